// A period restore against the data it replaces, table by table: what the
// data here hold that the backup lacks or holds otherwise, named by kind
// and count before the user answers.

#include "online/Unit_Sys_Datensicherung_Vergleich_Daten.h"

#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <limits>
#include <tuple>

namespace datensicherung_vergleich_detail {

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

} // namespace datensicherung_vergleich_detail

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

void PeriodenVergleich::Daten::alleVergleichen()
{
    using namespace datensicherung_vergleich_detail;
    for (const Art& a : arten()) {
        hierLesen(a);
        vergleichen(a, tabellen[a.tabelle]);
        if (a.tabelle == QLatin1String("buchungen"))
            aenderungenErkennen();
    }
}
