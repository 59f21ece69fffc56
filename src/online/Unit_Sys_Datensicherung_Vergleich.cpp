// A period restore against the data it replaces, table by table: what the
// data here hold that the backup lacks or holds otherwise, named by kind
// and count before the user answers.

#include "online/Unit_Sys_Datensicherung.h"

#include "data/Unit_DataVar.h"
#include "platform/Money.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <array>
#include <limits>
#include <tuple>

namespace datensicherung_vergleich_detail {

// How the rows of one table are told apart and compared.
struct Art {
    QString tabelle;
    QString schluessel;          // empty: rows compared by content alone
    QString lebend;              // column whose 2 marks a live row; empty: every row is
    QStringList ohne;            // what the program derives again by itself
    QStringList nullIstNull;     // NULL and 0 alike (a later step fills in the 0)
    QStringList werte;           // kept to name the row
    QString bedingung;           // which rows count, on the table's columns
    QStringList bedingungsSpalten;
    QString klasse = {};         // asset class column: the pooled classes compare alike
    bool kopie = false;          // a change writes a new row: a row never gets a new stamp
};

// Written with every change of a row, not its content.
const QStringList kStempel = {QStringLiteral("erstell_zeit"), QStringLiteral("erstell_user"),
                              QStringLiteral("aender_zeit"),  QStringLiteral("aender_user"),
                              QStringLiteral("loesch_zeit"),  QStringLiteral("loesch_user")};

QStringList kstSpalten()
{
    QStringList s;
    for (int k = 1; k <= 5; ++k)
        s << QStringLiteral("kst%1_id").arg(k) << QStringLiteral("kst%1proz").arg(k);
    return s;
}

QStringList namen(std::initializer_list<const char*> l)
{
    QStringList n;
    for (const char* s : l)
        n << QString::fromLatin1(s);
    return n;
}

const QList<Art>& arten()
{
    static const QList<Art> a = [] {
        QList<Art> l;
        const auto ohne = [](const char* tabelle) { return Abgeleitet(QString::fromLatin1(tabelle)).spalten; };
        const auto zeilen = [](const char* tabelle) { return Abgeleitet(QString::fromLatin1(tabelle)).zeilen; };
        // The distribution is its own group. A change writes a new row with a
        // new counter and, for a transfer, the new mirror's id; the row and
        // the one it replaced compare by what they book.
        l << Art{QStringLiteral("buchungen"), QStringLiteral("id"), QStringLiteral("geloescht"),
                 ohne("buchungen") + kstSpalten() + namen({"zaehler_verein_per", "finkto_referenz"}),
                 namen({"mwst_prozent", "mwst_betrag"}), namen({"datum", "finkto_ktoplan_id"}) + kstSpalten(),
                 zeilen("buchungen"), namen({"art", "erstell_user", "bemerkung"}), {}, true};
        l << Art{QStringLiteral("kstplan"), QStringLiteral("id"), {}, {}, {}, namen({"kstnummer", "kstbezeichnung"}),
                 {}, {}};
        l << Art{QStringLiteral("kstbuchungen"), {}, {}, ohne("kstbuchungen"), {},
                 namen({"kst_kstplan_id", "buch_man_budget"}), zeilen("kstbuchungen"), namen({"buch_man_budget"})};
        // A deleted asset keeps its row, marked. A pooled item moves between
        // the working class and the class of its year as the ledger or the
        // reports open; the year follows from the start of depreciation.
        l << Art{QStringLiteral("anlagenstammsatz"), QStringLiteral("id"), QStringLiteral("geloescht_satz"), {}, {},
                 namen({"anlagennummer", "bezeichnung1"}), {}, {}, QStringLiteral("anlagenklasser_id")};
        // Rows replaced by a recalculation are kept marked deleted.
        l << Art{QStringLiteral("anlagenbuchungen"), {}, {}, ohne("anlagenbuchungen"), {},
                 namen({"anlagenstammsatz_id"}), QStringLiteral("geloescht = 2"), namen({"geloescht"})};
        l << Art{QStringLiteral("spenden"), QStringLiteral("id"), QStringLiteral("geloescht_ja_nein"), {}, {},
                 namen({"datum", "betrag", "spender_organisation", "spender_nachname", "spender_vorname"}), {}, {}, {},
                 true};
        l << Art{QStringLiteral("bankdaten"), QStringLiteral("id"), {}, ohne("bankdaten"), {}, namen({"fin_kto_id"}),
                 {}, {}};
        // The own-plan mark the program sets on every booked account is
        // compared on its own.
        l << Art{QStringLiteral("ktoplan"), QStringLiteral("id"), {}, ohne("ktoplan"), {},
                 namen({"ktonummer", "ktobezeichnung", "eigener_plan"}), {}, {}};
        // The document store's settings stay over a restore.
        l << Art{QStringLiteral("sonstige_angaben"), QStringLiteral("referenz"), {}, {}, {}, {},
                 QStringLiteral("substr(referenz, 1, 3) <> 'DO_'"), namen({"referenz"})};
        // The online version stamps go back after a restore.
        l << Art{QStringLiteral("vereinsstamm"), QStringLiteral("id"), {}, ohne("vereinsstamm"), {}, {}, {}, {}};
        return l;
    }();
    return a;
}

const Art* artVon(const QString& tabelle)
{
    for (const Art& a : arten())
        if (a.tabelle == tabelle)
            return &a;
    return nullptr;
}

// One row as it compares: its key, its content, the values that name it.
struct Satz {
    QString schluessel;
    QString inhalt;
    QVariantMap werte;
    QString nutzer;  // erstell_user
    QString stempel; // erstell_user and erstell_zeit, as both sides compare them
};

// The user who saved a row, where that is not the user at the program now;
// empty for the user's own rows and those that name nobody.
QString andererNutzer(const Satz& s)
{
    return s.nutzer.isEmpty() || s.nutzer == AktNutzer.trimmed() ? QString() : s.nutzer;
}

QString gespeichertVon(const QString& nutzer)
{
    return nutzer.isEmpty() ? QString() : QStringLiteral(", gespeichert von ") + nutzer;
}

// Rows of one table on both sides, live ones only, and what differs.
struct Tabelle {
    QList<Satz> hier;
    QList<Satz> sicherung;
    QHash<QString, qsizetype> hierNach;      // key → index, keyed tables
    QHash<QString, qsizetype> sicherungNach;
    QList<const Satz*> entfallen;            // here only
    QList<QPair<const Satz*, const Satz*>> geaendert; // here, backup
    QList<const Satz*> zurueck;              // backup only
    bool kopie = false;                      // see Art
};

// A row here that the backup holds otherwise under its key and that is not
// its row changed by the user at the program (another user's change or row,
// or, where a change writes a new row, any other row under the id): the
// restore drops it and brings the backup's back. A row with the backup's
// stamp was changed in place, by no one's entry.
bool andereZeile(const Tabelle& t, const Satz& hier, const Satz& sicherung)
{
    return hier.stempel != sicherung.stempel && (t.kopie || !andererNutzer(hier).isEmpty());
}

constexpr qint64 kOhneZeit = std::numeric_limits<qint64>::min();

// A stamp "yyyy-mm-dd hh:nn:ss" in seconds, kOhneZeit where there is none.
qint64 sekunden(const QVariant& stempel)
{
    const QString text = stempel.toString();
    const QDate tag = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime zeit = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
    if (!tag.isValid() || !zeit.isValid())
        return kOhneZeit;
    return tag.toJulianDay() * 86400 + zeit.msecsSinceStartOfDay() / 1000;
}

// A booking row as far as it tells which change wrote it, from either side,
// deleted rows too.
struct Verlauf {
    qint64 zaehler = 0;
    qint64 finanzkonto = 0;
    QString spiegel;                // the other row of a transfer
    QString erstellt;               // by whom
    qint64 erstelltUm = kOhneZeit;
    QString geloescht;              // by whom
    qint64 geloeschtUm = kOhneZeit; // kOhneZeit: live
    QString inhalt;
};

// Which row a change put in the place of which. A change marks the old row
// deleted and writes the new one at the same moment, by the same user, on
// the same financial account and with a later counter; the clock may tick
// once in between. Where several rows were changed at once, the nearest in
// time and then in content belong together.
struct Nachfolge {
    QHash<QString, QString> nach; // old → new
    QHash<QString, QString> vor;  // new → old
};

qsizetype aehnlichkeit(const QString& a, const QString& b)
{
    const QStringList x = a.split(QChar(0x1f));
    const QStringList y = b.split(QChar(0x1f));
    qsizetype gleich = 0;
    for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i)
        gleich += x[i] == y[i] ? 1 : 0;
    return gleich;
}

Nachfolge nachfolgeBestimmen(const QHash<QString, Verlauf>& verlauf)
{
    const auto wann = [](const QString& wer, qint64 konto, qint64 um) {
        return wer + QChar(0x1f) + QString::number(konto) + QChar(0x1f) + QString::number(um);
    };
    QHash<QString, QStringList> geschrieben;
    for (auto it = verlauf.cbegin(); it != verlauf.cend(); ++it)
        if (it->erstelltUm != kOhneZeit)
            geschrieben[wann(it->erstellt, it->finanzkonto, it->erstelltUm)] << it.key();
    struct Kandidat {
        qint64 abstand;
        qsizetype aehnlich;
        qint64 neuZaehler;
        qint64 altZaehler;
        QString alt;
        QString neu;
    };
    QList<Kandidat> kandidaten;
    for (auto it = verlauf.cbegin(); it != verlauf.cend(); ++it) {
        if (it->geloeschtUm == kOhneZeit)
            continue;
        for (qint64 abstand = -1; abstand <= 1; ++abstand)
            for (const QString& id : geschrieben.value(wann(it->geloescht, it->finanzkonto, it->geloeschtUm + abstand))) {
                const Verlauf& neu = *verlauf.constFind(id);
                if (id != it.key() && neu.zaehler > it->zaehler)
                    kandidaten << Kandidat{std::abs(abstand), aehnlichkeit(it->inhalt, neu.inhalt), neu.zaehler,
                                           it->zaehler, it.key(), id};
            }
    }
    std::sort(kandidaten.begin(), kandidaten.end(), [](const Kandidat& a, const Kandidat& b) {
        return std::tie(a.abstand, b.aehnlich, a.neuZaehler, a.altZaehler, a.alt, a.neu)
            < std::tie(b.abstand, a.aehnlich, b.neuZaehler, b.altZaehler, b.alt, b.neu);
    });
    Nachfolge f;
    for (const Kandidat& k : std::as_const(kandidaten))
        if (!f.nach.contains(k.alt) && !f.vor.contains(k.neu)) {
            f.nach.insert(k.alt, k.neu);
            f.vor.insert(k.neu, k.alt);
        }
    return f;
}

QString anzahlText(qsizetype n, const char* einzahl, const char* mehrzahl)
{
    return QString::number(n) + u' ' + QString::fromUtf8(n == 1 ? einzahl : mehrzahl);
}

QString datumText(const QVariant& iso)
{
    const QDate d = QDate::fromString(iso.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : iso.toString();
}

QString betragText(const QVariant& v)
{
    return formatAmount(Money::fromDouble(v.toDouble(), Rounding::HalfAwayFromZero)) + QStringLiteral(" €");
}

qint64 zahl(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

// What the restore does to the rows of one line, in the order "entfällt",
// "zurückgesetzt", "kommt zurück", each with its count; the first names
// what is counted when a noun is given.
QString wasGeschieht(const std::array<qsizetype, 3>& anzahl, const char* einzahl = nullptr,
                     const char* mehrzahl = nullptr)
{
    static const char* const verben[3][2] = {
        {"entfällt", "entfallen"}, {"zurückgesetzt", "zurückgesetzt"}, {"kommt zurück", "kommen zurück"}};
    QStringList teile;
    for (size_t i = 0; i < anzahl.size(); ++i) {
        const qsizetype n = anzahl[i];
        if (n == 0)
            continue;
        teile << (teile.isEmpty() && einzahl ? anzahlText(n, einzahl, mehrzahl) : QString::number(n)) + u' '
                + QString::fromUtf8(verben[i][n == 1 ? 0 : 1]);
    }
    return teile.join(QStringLiteral(", "));
}

// A changed row named by number and description: set back to the backup's
// description where only that differs.
QString zurueckgesetzt(const QVariantMap& hier, const QVariantMap& sicherung, const QString& nummer,
                       const QString& text)
{
    const QString alt = sicherung.value(text).toString().trimmed();
    return Vergleichswert(hier.value(nummer)) == Vergleichswert(sicherung.value(nummer))
            && hier.value(text).toString().trimmed() != alt
        ? QStringLiteral("zurückgesetzt auf „%1“").arg(alt)
        : QStringLiteral("zurückgesetzt");
}

// A name of an account, a cost centre or an asset: its number and its
// description, as the data here name it, else as the backup does.
struct Namen {
    QMap<qint64, QPair<qint64, QString>> nachId; // id → number, description

    void aufnehmen(const QList<Satz>& saetze, const QString& nummer, const QString& text)
    {
        for (const Satz& s : saetze) {
            const qint64 id = s.schluessel.toLongLong();
            if (!nachId.contains(id))
                nachId.insert(id, qMakePair(zahl(s.werte.value(nummer)), s.werte.value(text).toString().trimmed()));
        }
    }
    qint64 nummer(qint64 id) const { return nachId.value(id).first; }
    QString text(qint64 id, const QString& ohneName) const
    {
        const auto it = nachId.constFind(id);
        if (it == nachId.constEnd())
            return ohneName.arg(id);
        return QString::number(it->first) + (it->second.isEmpty() ? QString() : u' ' + it->second);
    }
};

// Lines per account, cost centre or asset, in the order of their numbers.
struct Zaehler {
    struct Posten {
        qint64 ordnung = 0;
        QString name;
        QMap<int, qsizetype> anzahl; // by what happens to the rows
        QString letztes;             // latest date
        QString nutzer;              // another user who saved them
    };
    QMap<std::tuple<qint64, qint64, QString>, Posten> posten;

    Posten& von(qint64 ordnung, qint64 id, const QString& name, const QString& nutzer = {})
    {
        Posten& p = posten[{ordnung, id, nutzer}];
        p.ordnung = ordnung;
        p.name = name;
        p.nutzer = nutzer;
        return p;
    }
};

} // namespace datensicherung_vergleich_detail

struct PeriodenVergleich::Daten {
    Database& db;
    qint64 periode;
    QHash<QString, datensicherung_vergleich_detail::Tabelle> tabellen;
    QSet<QString> sammelposten;   // the pooled asset classes
    QSet<qint64> bebuchtSicherung; // accounts a booking of the backup names, any booking
    // Every booking row on either side, by id.
    QHash<QString, datensicherung_vergleich_detail::Verlauf> verlauf;
    // A booking changed since: the row here → the backup's row it replaced.
    QHash<QString, const datensicherung_vergleich_detail::Satz*> vorgaenger;
    // What the restore sets back: bookings changed since, and the other row
    // of a transfer that a change added or removed.
    QList<const datensicherung_vergleich_detail::Satz*> zurueckgesetzt;
    // Bookings here that are not the backup's booking of the same id.
    QSet<QString> andereUnterId;

    Daten(Database& d, qint64 p) : db(d), periode(p) {}

    bool zaehlt(const datensicherung_vergleich_detail::Art& a, const QVariantMap& zeile);
    datensicherung_vergleich_detail::Satz satz(const datensicherung_vergleich_detail::Art& a,
                                                const QStringList& spalten, const QVariantMap& zeile) const;
    void hierLesen(const datensicherung_vergleich_detail::Art& a);
    static void vergleichen(const datensicherung_vergleich_detail::Art& a, datensicherung_vergleich_detail::Tabelle& t);
    void verlaufAufnehmen(const QVariantMap& zeile, const QString& inhalt, bool hier);
    // Pairs each booking changed since with the backup's row it replaced.
    void aenderungenErkennen();

    QStringList spaltenVon(const datensicherung_vergleich_detail::Art& a) const;
    QHash<QString, QStringList> spalten;
    // Accounts a booking of the period here names, any booking.
    QSet<qint64> bebuchtHier();
};

PeriodenVergleich::PeriodenVergleich(Database& db, qint64 periode) : d(std::make_unique<Daten>(db, periode))
{
    for (const auto& a : datensicherung_vergleich_detail::arten())
        d->spalten.insert(a.tabelle, d->spaltenVon(a));
    Dataset q(db);
    q.setSql(QStringLiteral("select id from anlagenklassen where sonderfunktion like 'SAMMELPOSTE%'"));
    for (q.open(); !q.eof(); q.next())
        d->sammelposten.insert(Vergleichswert(q.field(0).value()));
    q.close();
}

PeriodenVergleich::~PeriodenVergleich() = default;

QStringList PeriodenVergleich::tabellen()
{
    QStringList t;
    for (const auto& a : datensicherung_vergleich_detail::arten())
        t << a.tabelle;
    return t;
}

QStringList PeriodenVergleich::Daten::spaltenVon(const datensicherung_vergleich_detail::Art& a) const
{
    using namespace datensicherung_vergleich_detail;
    QStringList s;
    for (const QString& spalte : db.columnNames(a.tabelle))
        if (spalte != a.schluessel && !a.ohne.contains(spalte, Qt::CaseInsensitive)
            && !kStempel.contains(spalte, Qt::CaseInsensitive))
            s << spalte;
    return s;
}

// The same condition as for the rows here, on the backup's values.
bool PeriodenVergleich::Daten::zaehlt(const datensicherung_vergleich_detail::Art& a, const QVariantMap& zeile)
{
    if (a.bedingung.isEmpty())
        return true;
    QStringList felder;
    QVariantList werte;
    for (const QString& s : a.bedingungsSpalten) {
        felder << QStringLiteral("? as ") + Database::quoted(s);
        werte << zeile.value(s);
    }
    return db.scalar(QStringLiteral("select (") + a.bedingung + QStringLiteral(") from (select ") + felder.join(u',')
                         + QStringLiteral(") as ") + Database::quoted(a.tabelle),
                     werte)
        .toBool();
}

datensicherung_vergleich_detail::Satz PeriodenVergleich::Daten::satz(const datensicherung_vergleich_detail::Art& a,
                                                                     const QStringList& verglichen,
                                                                     const QVariantMap& zeile) const
{
    datensicherung_vergleich_detail::Satz s;
    if (!a.schluessel.isEmpty())
        s.schluessel = Vergleichswert(zeile.value(a.schluessel));
    QStringList inhalt;
    for (const QString& spalte : verglichen) {
        const QVariant w = zeile.value(spalte);
        if (spalte == a.klasse && sammelposten.contains(Vergleichswert(w)))
            inhalt << QStringLiteral("Sammelposten");
        else
            inhalt << (w.isNull() && a.nullIstNull.contains(spalte) ? QStringLiteral("0") : Vergleichswert(w));
    }
    s.inhalt = inhalt.join(QChar(0x1f));
    for (const QString& w : a.werte)
        s.werte.insert(w, zeile.value(w));
    const QVariant nutzer = zeile.value(QStringLiteral("erstell_user"));
    s.nutzer = nutzer.toString().trimmed();
    s.stempel = Vergleichswert(nutzer) + QChar(0x1f) + Vergleichswert(zeile.value(QStringLiteral("erstell_zeit")));
    return s;
}

void PeriodenVergleich::sicherungszeile(const QString& tabelle, const QVariantMap& zeile)
{
    using datensicherung_vergleich_detail::zahl;
    // The program marks every account a booking names as the club's own.
    if (tabelle == QLatin1String("buchungen"))
        for (const char* konto : {"finkto_ktoplan_id", "gegenkto_ktoplan_id"})
            d->bebuchtSicherung.insert(zahl(zeile.value(QString::fromLatin1(konto))));
    const datensicherung_vergleich_detail::Art* a = datensicherung_vergleich_detail::artVon(tabelle);
    if (!a)
        return;
    const bool lebend = a->lebend.isEmpty() || zahl(zeile.value(a->lebend)) == 2;
    const bool buchung = tabelle == QLatin1String("buchungen");
    if ((!lebend && !buchung) || !d->zaehlt(*a, zeile))
        return;
    const datensicherung_vergleich_detail::Satz s = d->satz(*a, d->spalten.value(tabelle), zeile);
    if (buchung)
        d->verlaufAufnehmen(zeile, s.inhalt, false);
    if (lebend)
        d->tabellen[tabelle].sicherung << s;
}

void PeriodenVergleich::Daten::verlaufAufnehmen(const QVariantMap& zeile, const QString& inhalt, bool hier)
{
    using namespace datensicherung_vergleich_detail;
    Verlauf v;
    v.zaehler = zahl(zeile.value(QStringLiteral("zaehler_verein_per")));
    v.finanzkonto = zahl(zeile.value(QStringLiteral("finkto_ktoplan_id")));
    v.spiegel = Vergleichswert(zeile.value(QStringLiteral("finkto_referenz")));
    v.erstellt = zeile.value(QStringLiteral("erstell_user")).toString();
    v.erstelltUm = sekunden(zeile.value(QStringLiteral("erstell_zeit")));
    if (zahl(zeile.value(QStringLiteral("geloescht"))) != 2) {
        v.geloescht = zeile.value(QStringLiteral("loesch_user")).toString();
        v.geloeschtUm = sekunden(zeile.value(QStringLiteral("loesch_zeit")));
    }
    v.inhalt = inhalt;
    const QString id = Vergleichswert(zeile.value(QStringLiteral("id")));
    const auto it = verlauf.find(id);
    if (it == verlauf.end())
        verlauf.insert(id, v);
    else if (v.geloeschtUm != kOhneZeit && (hier || it->geloeschtUm == kOhneZeit)) {
        // Deleted on one side only: when, tells which change replaced it.
        it->geloescht = v.geloescht;
        it->geloeschtUm = v.geloeschtUm;
    }
}

void PeriodenVergleich::Daten::hierLesen(const datensicherung_vergleich_detail::Art& a)
{
    Dataset q(db);
    const QString periodenSpalte =
        a.tabelle == QLatin1String("vereinsstamm") ? QStringLiteral("id") : QStringLiteral("vereinsstamm_id");
    // The deleted bookings tell which rows a change replaced.
    const bool buchung = a.tabelle == QLatin1String("buchungen");
    QString sql = QStringLiteral("select * from ") + Database::quoted(a.tabelle) + QStringLiteral(" where ")
        + periodenSpalte + QStringLiteral(" = ?");
    if (!a.lebend.isEmpty() && !buchung)
        sql += QStringLiteral(" and ") + a.lebend + QStringLiteral(" = 2");
    if (!a.bedingung.isEmpty())
        sql += QStringLiteral(" and (") + a.bedingung + u')';
    q.setSql(sql);
    q.setParams({periode});
    q.setUnidirectional(true);
    q.open();
    const QStringList namen = q.fieldNames();
    const QStringList verglichen = spalten.value(a.tabelle);
    const QString verweis = QStringLiteral("buchungen_id");
    auto& t = tabellen[a.tabelle];
    QVariantMap zeile;
    for (; !q.eof(); q.next()) {
        for (int i = 0; i < namen.size(); ++i)
            zeile.insert(namen[i], q.field(i).value());
        // A link that followed a changed booking to its new row names the
        // row the restore sets back.
        if (const auto it = zeile.find(verweis); !buchung && it != zeile.end())
            if (const datensicherung_vergleich_detail::Satz* alt = vorgaenger.value(Vergleichswert(*it)))
                *it = alt->schluessel.toLongLong();
        datensicherung_vergleich_detail::Satz s = satz(a, verglichen, zeile);
        if (buchung) {
            verlaufAufnehmen(zeile, s.inhalt, true);
            if (datensicherung_vergleich_detail::zahl(zeile.value(a.lebend)) != 2)
                continue;
        }
        t.hier << std::move(s);
    }
    q.close();
}

QSet<qint64> PeriodenVergleich::Daten::bebuchtHier()
{
    QSet<qint64> konten;
    Dataset q(db);
    q.setSql(QStringLiteral("select finkto_ktoplan_id, gegenkto_ktoplan_id from buchungen where vereinsstamm_id = ?"));
    q.setParams({periode});
    q.setUnidirectional(true);
    for (q.open(); !q.eof(); q.next())
        konten << datensicherung_vergleich_detail::zahl(q.field(0).value())
               << datensicherung_vergleich_detail::zahl(q.field(1).value());
    q.close();
    return konten;
}

void PeriodenVergleich::Daten::vergleichen(const datensicherung_vergleich_detail::Art& a,
                                           datensicherung_vergleich_detail::Tabelle& t)
{
    t.kopie = a.kopie;
    if (a.schluessel.isEmpty()) {
        // Without a key: the same content is the same row, as often as it is.
        QHash<QString, QList<qsizetype>> offen;
        for (qsizetype i = 0; i < t.sicherung.size(); ++i)
            offen[t.sicherung[i].inhalt] << i;
        for (const auto& s : std::as_const(t.hier)) {
            auto it = offen.find(s.inhalt);
            if (it != offen.end() && !it->isEmpty())
                it->removeLast();
            else
                t.entfallen << &s;
        }
        QList<qsizetype> rest;
        for (const auto& l : std::as_const(offen))
            rest << l;
        std::sort(rest.begin(), rest.end());
        for (qsizetype i : std::as_const(rest))
            t.zurueck << &t.sicherung[i];
        return;
    }
    for (qsizetype i = 0; i < t.hier.size(); ++i)
        t.hierNach.insert(t.hier[i].schluessel, i);
    for (qsizetype i = 0; i < t.sicherung.size(); ++i)
        t.sicherungNach.insert(t.sicherung[i].schluessel, i);
    for (const auto& s : std::as_const(t.hier)) {
        const auto it = t.sicherungNach.constFind(s.schluessel);
        if (it == t.sicherungNach.constEnd())
            t.entfallen << &s;
        else if (t.sicherung[*it].inhalt != s.inhalt)
            t.geaendert << qMakePair(&s, &t.sicherung[*it]);
    }
    for (const auto& s : std::as_const(t.sicherung))
        if (!t.hierNach.contains(s.schluessel))
            t.zurueck << &s;
}

void PeriodenVergleich::Daten::aenderungenErkennen()
{
    using namespace datensicherung_vergleich_detail;
    Tabelle& t = tabellen[QStringLiteral("buchungen")];
    const Nachfolge folge = nachfolgeBestimmen(verlauf);
    QHash<QString, const Satz*> neuHier;
    for (const Satz* s : std::as_const(t.entfallen))
        neuHier.insert(s->schluessel, s);
    // The row live here at the end of a chain of changes; none where the
    // chain ends deleted (changed, then deleted) or at a row both sides hold.
    const auto ende = [&](QString id, const QHash<QString, QString>& schritt) -> const Satz* {
        for (qsizetype n = 0; n <= verlauf.size(); ++n) {
            id = schritt.value(id);
            if (id.isEmpty())
                return nullptr;
            if (t.hierNach.contains(id))
                return neuHier.value(id);
        }
        return nullptr;
    };
    // Changed here since the backup, or (a backup written after the data
    // here) changed there.
    QSet<QString> ersetzt; // the backup's rows
    for (const Satz* alt : std::as_const(t.zurueck)) {
        const Satz* neu = ende(alt->schluessel, folge.nach);
        if (neu && !andererNutzer(*neu).isEmpty())
            continue; // another user's change: dropped, the backup's row comes back
        if (!neu)
            neu = ende(alt->schluessel, folge.vor);
        if (!neu || vorgaenger.contains(neu->schluessel))
            continue;
        vorgaenger.insert(neu->schluessel, alt);
        ersetzt.insert(alt->schluessel);
        if (alt->inhalt != neu->inhalt)
            zurueckgesetzt << alt;
    }
    // A transfer's other row that the change removed or added goes with it.
    QSet<const Satz*> teile;
    for (const Satz* alt : std::as_const(t.zurueck))
        if (!ersetzt.contains(alt->schluessel) && ersetzt.contains(verlauf.value(alt->schluessel).spiegel))
            teile.insert(alt);
    for (const Satz* neu : std::as_const(t.entfallen))
        if (!vorgaenger.contains(neu->schluessel) && vorgaenger.contains(verlauf.value(neu->schluessel).spiegel))
            teile.insert(neu);
    const auto weg = [&](QList<const Satz*>& l) {
        l.removeIf([&](const Satz* s) {
            if (teile.contains(s)) {
                zurueckgesetzt << s;
                return true;
            }
            return ersetzt.contains(s->schluessel) || vorgaenger.contains(s->schluessel);
        });
    };
    weg(t.zurueck);
    weg(t.entfallen);
    t.geaendert.removeIf([&](const QPair<const Satz*, const Satz*>& paar) {
        if (!andereZeile(t, *paar.first, *paar.second)) {
            zurueckgesetzt << paar.second;
            return false;
        }
        t.entfallen << paar.first;
        t.zurueck << paar.second;
        andereUnterId.insert(paar.first->schluessel);
        return true;
    });
}

QList<ListenGruppe> PeriodenVergleich::gruppen()
{
    using namespace datensicherung_vergleich_detail;
    for (const Art& a : arten()) {
        d->hierLesen(a);
        Daten::vergleichen(a, d->tabellen[a.tabelle]);
        if (a.tabelle == QLatin1String("buchungen"))
            d->aenderungenErkennen();
    }
    const Tabelle& buchungen = d->tabellen[QStringLiteral("buchungen")];

    Namen konten;
    konten.aufnehmen(d->tabellen[QStringLiteral("ktoplan")].hier, QStringLiteral("ktonummer"),
                     QStringLiteral("ktobezeichnung"));
    konten.aufnehmen(d->tabellen[QStringLiteral("ktoplan")].sicherung, QStringLiteral("ktonummer"),
                     QStringLiteral("ktobezeichnung"));
    Namen kostenstellen;
    kostenstellen.aufnehmen(d->tabellen[QStringLiteral("kstplan")].hier, QStringLiteral("kstnummer"),
                            QStringLiteral("kstbezeichnung"));
    kostenstellen.aufnehmen(d->tabellen[QStringLiteral("kstplan")].sicherung, QStringLiteral("kstnummer"),
                            QStringLiteral("kstbezeichnung"));
    Namen anlagen;
    anlagen.aufnehmen(d->tabellen[QStringLiteral("anlagenstammsatz")].hier, QStringLiteral("anlagennummer"),
                      QStringLiteral("bezeichnung1"));
    anlagen.aufnehmen(d->tabellen[QStringLiteral("anlagenstammsatz")].sicherung, QStringLiteral("anlagennummer"),
                      QStringLiteral("bezeichnung1"));
    const QString ohneKonto = QStringLiteral("Konto %1");

    // Bookings per financial account, in account order, with the latest date;
    // those that another user saved per user, after the user's own.
    const auto jeFinanzkonto = [&](const QList<const Satz*>& saetze, const QString& kopf, bool jeNutzer = false) {
        Zaehler z;
        for (const Satz* s : saetze) {
            const qint64 konto = zahl(s->werte.value(QStringLiteral("finkto_ktoplan_id")));
            auto& p = z.von(konten.nachId.contains(konto) ? konten.nummer(konto) : konto, konto,
                            konten.text(konto, ohneKonto), jeNutzer ? andererNutzer(*s) : QString());
            ++p.anzahl[0];
            p.letztes = std::max(p.letztes, s->werte.value(QStringLiteral("datum")).toString());
        }
        ListenGruppe g;
        g.kopf = kopf.arg(anzahlText(saetze.size(), "Buchung", "Buchungen"));
        for (const auto& p : std::as_const(z.posten)) {
            const qsizetype n = p.anzahl.value(0);
            g.zeilen << QStringLiteral("- ") + p.name + QStringLiteral(": ") + anzahlText(n, "Buchung", "Buchungen")
                    + (n == 1 ? QStringLiteral(" vom ") : QStringLiteral(", die letzte vom ")) + datumText(p.letztes)
                    + gespeichertVon(p.nutzer);
        }
        return g;
    };
    QList<ListenGruppe> gruppen;
    // Added since, or another user's in place of the backup's: the restore
    // drops them; changed: it sets them back; not here (deleted, dropped by
    // an earlier restore, or in the place of another user's): it brings them
    // back.
    gruppen << jeFinanzkonto(buchungen.entfallen, QStringLiteral("Entfallen – %1, je Finanzkonto:"), true);
    gruppen << jeFinanzkonto(d->zurueckgesetzt,
                             QStringLiteral("Zurückgesetzt – %1, seit der Sicherung geändert, je Finanzkonto:"));
    gruppen << jeFinanzkonto(buchungen.zurueck, QStringLiteral("Kommen zurück – %1, je Finanzkonto:"));

    // Rows with a key: what happens to each, in the order of their numbers;
    // a row another user saved names that user. Rows of the same name each
    // keep their line.
    using Paare = QList<QPair<const Satz*, const Satz*>>;
    const auto jeSatz = [](const Tabelle& t, const Paare& geaenderte,
                           const std::function<QPair<qint64, QString>(const Satz&)>& name,
                           const std::function<QString(const Satz&, const Satz&)>& geaendert) {
        QMap<std::tuple<qint64, QString, int>, QString> zeilen;
        const auto zeile = [&](const Satz& s, int wohin, const QString& was) {
            const auto [ordnung, text] = name(s);
            zeilen.insert({ordnung, text, wohin}, was);
        };
        const auto entfaellt = [&](const Satz& s) {
            zeile(s, 0, QStringLiteral("entfällt") + gespeichertVon(andererNutzer(s)));
        };
        const QString kommtZurueck = QStringLiteral("kommt zurück");
        for (const Satz* s : t.entfallen)
            entfaellt(*s);
        for (const auto& [hier, sicherung] : geaenderte)
            if (andereZeile(t, *hier, *sicherung)) {
                entfaellt(*hier);
                zeile(*sicherung, 2, kommtZurueck);
            } else {
                zeile(*hier, 1, geaendert(*hier, *sicherung));
            }
        for (const Satz* s : t.zurueck)
            zeile(*s, 2, kommtZurueck);
        QStringList l;
        for (auto it = zeilen.cbegin(); it != zeilen.cend(); ++it)
            l << QStringLiteral("- ") + std::get<1>(it.key()) + QStringLiteral(": ") + it.value();
        return l;
    };

    const Tabelle& plan = d->tabellen[QStringLiteral("kstplan")];
    ListenGruppe kst;
    kst.zeilen = jeSatz(
        plan, plan.geaendert,
        [](const Satz& s) {
            const qint64 n = zahl(s.werte.value(QStringLiteral("kstnummer")));
            const QString b = s.werte.value(QStringLiteral("kstbezeichnung")).toString().trimmed();
            return qMakePair(n, QString::number(n) + (b.isEmpty() ? QString() : u' ' + b));
        },
        [](const Satz& hier, const Satz& sicherung) {
            return zurueckgesetzt(hier.werte, sicherung.werte, QStringLiteral("kstnummer"),
                                  QStringLiteral("kstbezeichnung"));
        });
    kst.kopf = QStringLiteral("Kostenstellenplan – %1 seit der Sicherung angelegt, geändert oder gelöscht:")
                   .arg(anzahlText(kst.zeilen.size(), "Kostenstelle", "Kostenstellen"));
    gruppen << kst;

    // Distributions: every live booking here whose cost centres and shares
    // are not those of its live row in the backup; per cost centre, its
    // share goes, is set back or comes back.
    const auto anteile = [](const Satz* s) {
        QMap<qint64, QString> je;
        if (s)
            for (int k = 1; k <= 5; ++k)
                if (const qint64 id = zahl(s->werte.value(QStringLiteral("kst%1_id").arg(k))); id != 0)
                    je[id] += Vergleichswert(s->werte.value(QStringLiteral("kst%1proz").arg(k))) + u';';
        return je;
    };
    {
        Zaehler z;
        QSet<QString> verteilt;
        for (const Satz& s : buchungen.hier) {
            const auto it = buchungen.sicherungNach.constFind(s.schluessel);
            const Satz* gesichert = d->andereUnterId.contains(s.schluessel) ? nullptr
                : it == buchungen.sicherungNach.constEnd()                  ? d->vorgaenger.value(s.schluessel)
                                                                            : &buchungen.sicherung[*it];
            const QMap<qint64, QString> hier = anteile(&s);
            const QMap<qint64, QString> dort = anteile(gesichert);
            if (hier == dort)
                continue;
            verteilt.insert(s.schluessel);
            QMap<qint64, int> stellen; // what happens to the share on each
            for (auto a = hier.cbegin(); a != hier.cend(); ++a)
                if (!dort.contains(a.key()))
                    stellen.insert(a.key(), 0);
                else if (dort.value(a.key()) != a.value())
                    stellen.insert(a.key(), 1);
            for (auto a = dort.cbegin(); a != dort.cend(); ++a)
                if (!hier.contains(a.key()))
                    stellen.insert(a.key(), 2);
            for (auto a = stellen.cbegin(); a != stellen.cend(); ++a)
                ++z.von(kostenstellen.nummer(a.key()), a.key(),
                        kostenstellen.text(a.key(), QStringLiteral("Kostenstelle %1")))
                      .anzahl[a.value()];
        }
        // The cost rows derived from them go with them.
        qsizetype abgeleitet = 0;
        {
            Dataset q(d->db);
            q.setSql(QStringLiteral("select buchungen_id from kstbuchungen where vereinsstamm_id = ? and "
                                    "buch_man_budget = 1"));
            q.setParams({d->periode});
            q.setUnidirectional(true);
            for (q.open(); !q.eof(); q.next())
                if (verteilt.contains(Vergleichswert(q.field(0).value())))
                    ++abgeleitet;
            q.close();
        }
        ListenGruppe g;
        g.kopf = QStringLiteral("Verteilungen auf Kostenstellen – %1%2, seit der Sicherung verteilt oder geändert:")
                     .arg(anzahlText(verteilt.size(), "Buchung", "Buchungen"),
                          abgeleitet == 0 ? QString()
                                          : QStringLiteral(" mit ")
                                  + anzahlText(abgeleitet, "Kostenstellenbuchung", "Kostenstellenbuchungen"));
        for (const auto& p : std::as_const(z.posten))
            g.zeilen << QStringLiteral("- ") + p.name + QStringLiteral(": ")
                    + wasGeschieht({p.anzahl.value(0), p.anzahl.value(1), p.anzahl.value(2)}, "Verteilung",
                                   "Verteilungen");
        gruppen << g;
    }

    // Manual cost bookings and budget values per cost centre: rows here
    // that the backup lacks go, the backup's that are not here come back.
    {
        const Tabelle& t = d->tabellen[QStringLiteral("kstbuchungen")];
        Zaehler z;
        const auto zaehlen = [&](const QList<const Satz*>& saetze, int wohin) {
            for (const Satz* s : saetze) {
                const qint64 id = zahl(s->werte.value(QStringLiteral("kst_kstplan_id")));
                const int art = static_cast<int>(zahl(s->werte.value(QStringLiteral("buch_man_budget"))));
                ++z.von(kostenstellen.nummer(id), id, kostenstellen.text(id, QStringLiteral("Kostenstelle %1")))
                      .anzahl[wohin * 10 + art];
            }
        };
        zaehlen(t.entfallen, 1);
        zaehlen(t.zurueck, 2);
        const auto teile = [](const Zaehler::Posten& p, int wohin) {
            const qsizetype manuell = p.anzahl.value(wohin * 10 + 2);
            const qsizetype budget = p.anzahl.value(wohin * 10 + 3);
            QStringList arten;
            if (manuell > 0)
                arten << anzahlText(manuell, "manuelle Buchung", "manuelle Buchungen");
            if (budget > 0)
                arten << anzahlText(budget, "Budgetwert", "Budgetwerte");
            return qMakePair(arten.join(QStringLiteral(", ")), manuell + budget);
        };
        ListenGruppe g;
        for (const auto& p : std::as_const(z.posten)) {
            QStringList was;
            if (const auto [text, n] = teile(p, 1); n > 0)
                was << text + (n == 1 ? QStringLiteral(" entfällt") : QStringLiteral(" entfallen"));
            if (const auto [text, n] = teile(p, 2); n > 0)
                was << text + (n == 1 ? QStringLiteral(" kommt zurück") : QStringLiteral(" kommen zurück"));
            g.zeilen << QStringLiteral("- ") + p.name + QStringLiteral(": ") + was.join(QStringLiteral("; "));
        }
        g.kopf = QStringLiteral("Manuelle Kostenbuchungen und Budgetwerte – %1 seit der Sicherung erfasst, geändert "
                                "oder gelöscht:")
                     .arg(anzahlText(t.entfallen.size() + t.zurueck.size(), "Eintrag", "Einträge"));
        gruppen << g;
    }

    // Assets: master data, or their live asset bookings.
    {
        const Tabelle& stamm = d->tabellen[QStringLiteral("anlagenstammsatz")];
        const Tabelle& abuch = d->tabellen[QStringLiteral("anlagenbuchungen")];
        QSet<qint64> buchungenAnders;
        for (const QList<const Satz*>* l : {&abuch.entfallen, &abuch.zurueck})
            for (const Satz* s : *l)
                buchungenAnders.insert(zahl(s->werte.value(QStringLiteral("anlagenstammsatz_id"))));
        Paare geaendert = stamm.geaendert;
        // An asset whose master data stayed but whose bookings did not.
        for (const Satz& s : stamm.hier) {
            const auto it = stamm.sicherungNach.constFind(s.schluessel);
            if (it != stamm.sicherungNach.constEnd() && stamm.sicherung[*it].inhalt == s.inhalt
                && buchungenAnders.contains(s.schluessel.toLongLong()))
                geaendert << qMakePair(&s, &stamm.sicherung[*it]);
        }
        ListenGruppe g;
        g.zeilen = jeSatz(
            stamm, geaendert,
            [&anlagen](const Satz& s) {
                const qint64 id = s.schluessel.toLongLong();
                return qMakePair(anlagen.nummer(id), anlagen.text(id, QStringLiteral("Anlage %1")));
            },
            [](const Satz& hier, const Satz& sicherung) {
                return hier.inhalt == sicherung.inhalt ? QStringLiteral("Anlagenbuchungen zurückgesetzt")
                                                       : QStringLiteral("zurückgesetzt");
            });
        g.kopf = QStringLiteral("Anlagen – %1 seit der Sicherung angelegt, geändert oder gelöscht:")
                     .arg(anzahlText(g.zeilen.size(), "Anlage", "Anlagen"));
        gruppen << g;
    }

    // Donations, each by date, donor and amount.
    {
        const Tabelle& t = d->tabellen[QStringLiteral("spenden")];
        ListenGruppe g;
        g.zeilen = jeSatz(
            t, t.geaendert,
            [](const Satz& s) {
                const QDate tag = QDate::fromString(s.werte.value(QStringLiteral("datum")).toString().left(10),
                                                    QStringLiteral("yyyy-MM-dd"));
                QStringList name;
                for (const char* spalte : {"spender_organisation", "spender_nachname", "spender_vorname"}) {
                    const QString teil = s.werte.value(QString::fromLatin1(spalte)).toString().trimmed();
                    if (!teil.isEmpty())
                        name << teil;
                }
                return qMakePair(tag.isValid() ? tag.toJulianDay() : 0,
                                 datumText(s.werte.value(QStringLiteral("datum"))) + u' '
                                     + (name.isEmpty() ? QStringLiteral("ohne Namen") : name.join(QStringLiteral(", ")))
                                     + QStringLiteral(", ") + betragText(s.werte.value(QStringLiteral("betrag"))));
            },
            [](const Satz&, const Satz&) { return QStringLiteral("zurückgesetzt"); });
        g.kopf = QStringLiteral("Zuwendungen – %1 seit der Sicherung erfasst, geändert oder gelöscht:")
                     .arg(anzahlText(g.zeilen.size(), "Zuwendung", "Zuwendungen"));
        gruppen << g;
    }

    // Bank lines per financial account.
    {
        const Tabelle& t = d->tabellen[QStringLiteral("bankdaten")];
        Zaehler z;
        const auto zaehlen = [&](const Satz* s, int wohin) {
            const qint64 konto = zahl(s->werte.value(QStringLiteral("fin_kto_id")));
            ++z.von(konten.nachId.contains(konto) ? konten.nummer(konto) : konto, konto, konten.text(konto, ohneKonto))
                  .anzahl[wohin];
        };
        for (const Satz* s : t.entfallen)
            zaehlen(s, 0);
        for (const auto& [hier, sicherung] : t.geaendert)
            zaehlen(hier, 1);
        for (const Satz* s : t.zurueck)
            zaehlen(s, 2);
        ListenGruppe g;
        for (const auto& p : std::as_const(z.posten))
            g.zeilen << QStringLiteral("- ") + p.name + QStringLiteral(": ")
                    + wasGeschieht({p.anzahl.value(0), p.anzahl.value(1), p.anzahl.value(2)});
        g.kopf = QStringLiteral("Kontoumsätze – %1 seit der Sicherung eingelesen, zugeordnet oder gelöscht, je "
                                "Finanzkonto:")
                     .arg(anzahlText(t.entfallen.size() + t.geaendert.size() + t.zurueck.size(), "Umsatz",
                                     "Umsätze"));
        gruppen << g;
    }

    // The chart of accounts, account by account, and the period's settings.
    {
        const Tabelle& kontenplan = d->tabellen[QStringLiteral("ktoplan")];
        Paare geaenderteKonten = kontenplan.geaendert;
        // The own-plan mark counts where the user set or removed it, not
        // where the program set it because a booking names the account.
        const QString eigen = QStringLiteral("eigener_plan");
        const QSet<qint64> bebuchtHier = d->bebuchtHier();
        for (const Satz& s : kontenplan.hier) {
            const auto it = kontenplan.sicherungNach.constFind(s.schluessel);
            if (it == kontenplan.sicherungNach.constEnd() || kontenplan.sicherung[*it].inhalt != s.inhalt)
                continue;
            const Satz& gesichert = kontenplan.sicherung[*it];
            const qint64 markeHier = zahl(s.werte.value(eigen));
            const qint64 markeGesichert = zahl(gesichert.werte.value(eigen));
            const qint64 id = s.schluessel.toLongLong();
            if (markeHier != markeGesichert && !(markeHier == 1 && bebuchtHier.contains(id))
                && !(markeGesichert == 1 && d->bebuchtSicherung.contains(id)))
                geaenderteKonten << qMakePair(&s, &gesichert);
        }
        ListenGruppe g;
        g.kopf = QStringLiteral("Weitere Daten der Buchungsperiode:");
        g.zeilen = jeSatz(
            kontenplan, geaenderteKonten,
            [](const Satz& s) {
                const qint64 n = zahl(s.werte.value(QStringLiteral("ktonummer")));
                const QString b = s.werte.value(QStringLiteral("ktobezeichnung")).toString().trimmed();
                return qMakePair(n, QStringLiteral("Konto %1").arg(n) + (b.isEmpty() ? QString() : u' ' + b));
            },
            [](const Satz& hier, const Satz& sicherung) {
                return zurueckgesetzt(hier.werte, sicherung.werte, QStringLiteral("ktonummer"),
                                      QStringLiteral("ktobezeichnung"));
            });
        // Each setting of the period row counts on its own.
        const Tabelle& angaben = d->tabellen[QStringLiteral("sonstige_angaben")];
        std::array<qsizetype, 3> einstellungen{angaben.entfallen.size(), angaben.geaendert.size(),
                                               angaben.zurueck.size()};
        const Tabelle& periode = d->tabellen[QStringLiteral("vereinsstamm")];
        for (const auto& [hier, sicherung] : periode.geaendert) {
            const QStringList a = hier->inhalt.split(QChar(0x1f));
            const QStringList b = sicherung->inhalt.split(QChar(0x1f));
            for (qsizetype i = 0; i < a.size(); ++i)
                if (a.value(i) != b.value(i))
                    ++einstellungen[1];
        }
        if (const QString was = wasGeschieht(einstellungen); !was.isEmpty())
            g.zeilen << QStringLiteral("- Einstellungen der Buchungsperiode: ") + was;
        gruppen << g;
    }
    return gruppen;
}
