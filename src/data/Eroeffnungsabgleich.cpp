#include "data/Eroeffnungsabgleich.h"

#include "data/Unit_DataCon.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"

#include <QDate>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

const QString UebernahmeKnopfText = QStringLiteral("Datenübernahme aus Vorjahr nachträglich nochmals aktualisieren");

namespace eroeffnungsabgleich_detail {

// The next period of the club by number, as the carry-over finds its
// previous period.
const QString kFolge = QStringLiteral(
    "select p.id, n.id, p.begin_wj, p.ende_wj, n.begin_wj, n.ende_wj from vereinsstamm p "
    "join vereinsstamm n on n.vereinsnummer = p.vereinsnummer and n.periode = (select min(x.periode) from "
    "vereinsstamm x where x.vereinsnummer = p.vereinsnummer and x.periode > p.periode) where %1.id = ?");
// It counts as having taken the balances over when it keeps the chart
// variant and has openings.
const QString kPaar = kFolge
    + QStringLiteral(" and p.vereinsart_id is n.vereinsart_id and exists (select 1 from buchungen b where "
                     "b.vereinsstamm_id = n.id and b.art = 'Finanzkonteneröffnung' and b.geloescht = 2)");

// Closing balances as the carry-over takes them (accounts without special
// function), summed exactly in ten-thousandths, against the later period's
// live openings. Only accounts the earlier period booked on, deleted
// bookings included: an opening of an account the earlier year never used
// was not taken from it.
const QString kAbweichungen = QStringLiteral(
    "with s as (select k.ktonummer as nr, max(k.ktobezeichnung) as bez, sum(case when b.geloescht = 2 then "
    "cast(round(b.betrag_eingabe * 10000) as integer) else 0 end) as betrag from buchungen b inner join ktoplan k "
    "on b.finkto_ktoplan_id = k.id where b.vereinsstamm_id = ?1 and (k.sonderfunktion = '' or k.sonderfunktion "
    "is null) group by k.ktonummer), "
    "e as (select k.ktonummer as nr, sum(cast(round(b.betrag_eingabe * 10000) as integer)) as betrag from "
    "buchungen b inner join ktoplan k on b.finkto_ktoplan_id = k.id where b.vereinsstamm_id = ?2 and "
    "b.geloescht = 2 and b.art = 'Finanzkonteneröffnung' group by k.ktonummer) "
    "select s.nr, s.bez, s.betrag, coalesce(e.betrag, 0) from s left join e on e.nr = s.nr order by s.nr");

// A calendar year by its number, any other period by its dates.
QString jahrText(const QString& beginn, const QString& ende)
{
    const QDate b = QDate::fromString(beginn.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate e = QDate::fromString(ende.left(10), QStringLiteral("yyyy-MM-dd"));
    if (b.isValid() && e.isValid() && b.year() == e.year() && b.month() == 1 && b.day() == 1 && e.month() == 12
        && e.day() == 31)
        return QString::number(b.year());
    return QStringLiteral("vom %1 bis %2")
        .arg(b.toString(QStringLiteral("dd.MM.yyyy")), e.toString(QStringLiteral("dd.MM.yyyy")));
}

QString euro(Money m)
{
    return formatFloat(QStringLiteral("#,##0.00"), m) + QStringLiteral(" €");
}

// The pair of periods the query finds, without its differences.
std::optional<Saldenuebernahme> perioden(Database& db, const QString& sql, qint64 periode)
{
    const QVariantList z = db.firstRow(sql, {periode});
    if (z.isEmpty())
        return std::nullopt;
    Saldenuebernahme u;
    u.vorperiode = z[0].toLongLong();
    u.folgeperiode = z[1].toLongLong();
    u.vorjahr = jahrText(z[2].toString(), z[3].toString());
    u.folgejahr = jahrText(z[4].toString(), z[5].toString());
    return u;
}

std::optional<Saldenuebernahme> paar(Database& db, const QString& seite, qint64 periode)
{
    std::optional<Saldenuebernahme> u = perioden(db, kPaar.arg(seite), periode);
    if (!u)
        return std::nullopt;
    Dataset q(db);
    q.setSql(kAbweichungen);
    q.setParams({u->vorperiode, u->folgeperiode});
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        EroeffnungsAbweichung a;
        a.schlussbestand = Money::fromRaw(q.field(2).toInt64()).rounded(2, Rounding::HalfAwayFromZero);
        a.eroeffnung = Money::fromRaw(q.field(3).toInt64());
        if (a.schlussbestand == a.eroeffnung)
            continue;
        a.ktonummer = q.field(0).toInt64();
        a.bezeichnung = q.field(1).toString();
        u->abweichungen << a;
    }
    q.close();
    return u;
}

// A difference as told: later period, account number and the opening it
// had then. Further bookings in the earlier year only move the closing
// balance; a new opening (the carry-over run again) makes it news again.
using Meldung = std::tuple<qint64, qint64, qint64>;
using Meldungen = std::set<Meldung>;

// What was shown.
Meldungen& gemeldet()
{
    static Meldungen s;
    return s;
}

Meldungen meldungen(const Saldenuebernahme& u)
{
    Meldungen m;
    for (const EroeffnungsAbweichung& a : u.abweichungen)
        m.insert({u.folgeperiode, a.ktonummer, a.eroeffnung.raw()});
    return m;
}

bool neu(const Meldungen& jetzt)
{
    return std::any_of(jetzt.begin(), jetzt.end(), [](const Meldung& m) { return !gemeldet().count(m); });
}

// What was told of the later period and is mended now is forgotten, so that
// it is news when it comes again.
void vergessenWasStimmt(qint64 folgeperiode, const Meldungen& jetzt)
{
    std::erase_if(gemeldet(),
                  [&](const Meldung& m) { return std::get<0>(m) == folgeperiode && !jetzt.count(m); });
}

// A notice read inside a write that has yet to commit and to be shown: it
// counts as told only once it is shown, so a write that fails at its commit
// (a full disk) leaves it to the next write that makes the same difference.
// Kept by its text, which names the year, the accounts and their openings.
struct Vormerkung {
    qint64 folgeperiode = 0;
    Meldungen jetzt;
    bool immer = false; // told even where it is no news (a restore)
};

std::map<QString, Vormerkung>& vorgemerkt()
{
    static std::map<QString, Vormerkung> v;
    return v;
}

// Read inside the write: the mended differences are forgotten once it is
// committed; a notice, if any, waits to be shown.
void vormerken(const QString& text, qint64 folgeperiode, const Meldungen& jetzt, bool immer)
{
    if (folgeperiode != 0)
        Form_DataCon->FDConnection.afterCommit([folgeperiode, jetzt] { vergessenWasStimmt(folgeperiode, jetzt); });
    if (!text.isEmpty())
        vorgemerkt()[text] = Vormerkung{folgeperiode, jetzt, immer};
}

// The marks of the notice about to be shown, taken from those waiting; none
// where the same write told it already (two bookings of one asset dialog)
// or where it is no news any more.
std::optional<Vormerkung> zuZeigen(const QString& text)
{
    const auto it = vorgemerkt().find(text);
    if (it == vorgemerkt().end())
        return std::nullopt;
    const Vormerkung v = it->second;
    vorgemerkt().erase(it);
    if (!v.immer && !neu(v.jetzt))
        return std::nullopt;
    return v;
}

void alsGemeldet(const Vormerkung& v)
{
    vergessenWasStimmt(v.folgeperiode, v.jetzt);
    gemeldet().insert(v.jetzt.begin(), v.jetzt.end());
}

QString saldenText(const Saldenuebernahme& u)
{
    const QString jahr = QStringLiteral("Buchungsjahr ") + u.folgejahr;
    return QStringLiteral("Die Schlussbestände dieses Buchungsjahres wurden bereits in das %1 übernommen. Nach "
                          "dieser Änderung stimmen die Eröffnungsbestände dort nicht mehr mit den "
                          "Schlussbeständen überein:\r\r%2\r\rBitte wechseln Sie in das %1 und klicken Sie unter "
                          "\"Buchungsjahre verwalten\" auf \"%3\".")
        .arg(jahr, u.zeilen().join(u'\r'), UebernahmeKnopfText);
}

// The later period's live assets against the earlier one's by number: the
// opening rows there against the closing rows here, and whether the earlier
// period has the asset (live) or had it at all.
const QString kAnlagen = QStringLiteral(
    "with z as (select a.id as id, a.anlagennummer as nr, a.bezeichnung1 as bez, (select max(v.id) from "
    "anlagenstammsatz v where v.vereinsstamm_id = ?1 and v.anlagennummer = a.anlagennummer and v.geloescht_satz = 2) "
    "as vor, exists (select 1 from anlagenstammsatz w where w.vereinsstamm_id = ?1 and w.anlagennummer = "
    "a.anlagennummer) as bekannt from anlagenstammsatz a where a.vereinsstamm_id = ?2 and a.geloescht_satz = 2) "
    "select nr, bez, vor, bekannt, (select sum(s.wert_wj_ende) from anlagenbuchungen s where s.anlagenstammsatz_id = "
    "z.vor and s.buchungsart = 'Periodenabschluss' and s.geloescht = 2), (select sum(e.wert_wj_begin) from "
    "anlagenbuchungen e where e.anlagenstammsatz_id = z.id and e.buchungsart = 'Periodeneröffnung' and e.geloescht = "
    "2) from z order by nr");

// Values kept as binary fractions, compared in cents.
Money cent(const QVariant& v)
{
    return Money::fromDouble(v.toDouble(), Rounding::HalfAwayFromZero).rounded(2, Rounding::HalfAwayFromZero);
}

// One line per asset of the earlier period (before the restore or now)
// whose opening in the later one is not its closing value now.
QStringList anlagenZeilen(Database& db, qint64 vorperiode, qint64 folgeperiode, const QSet<qint64>& vorher)
{
    QStringList zeilen;
    Dataset q(db);
    q.setSql(kAnlagen);
    q.setParams({vorperiode, folgeperiode});
    for (q.open(); !q.eof(); q.next()) {
        const qint64 nummer = q.field(0).toInt64();
        if (!vorher.contains(nummer) && q.field(3).toInt64() == 0)
            continue; // the later year's own
        const QString anlage = QStringLiteral("Anlage %1 %2: ").arg(QString::number(nummer), q.field(1).toString());
        const Money eroeffnung = cent(q.field(5).value());
        if (q.field(2).isNull()) {
            zeilen << anlage + QStringLiteral("in diesem Buchungsjahr nicht mehr vorhanden, Eröffnungsbestand ")
                    + euro(eroeffnung);
            continue;
        }
        const Money schluss = cent(q.field(4).value());
        if (schluss != eroeffnung)
            zeilen << anlage
                    + QStringLiteral("Schlussbestand %1, Eröffnungsbestand %2").arg(euro(schluss), euro(eroeffnung));
    }
    q.close();
    return zeilen;
}

// The assets the carry-over takes into the later period (live, not
// disposed) that it lacks there.
const QString kFehlend = QStringLiteral(
    "select a.anlagennummer, a.bezeichnung1, (select sum(s.wert_wj_ende) from anlagenbuchungen s where "
    "s.anlagenstammsatz_id = a.id and s.buchungsart = 'Periodenabschluss' and s.geloescht = 2) from anlagenstammsatz "
    "a where a.vereinsstamm_id = ?1 and a.abgang_ja_nein = 2 and a.geloescht_satz = 2 and not exists (select 1 from "
    "anlagenstammsatz f where f.vereinsstamm_id = ?2 and f.anlagennummer = a.anlagennummer and f.geloescht_satz = 2) "
    "order by a.anlagennummer");

// One line per asset the restore brought back that the later period lacks;
// the carry-over button takes it over there.
QStringList fehlendeAnlagen(Database& db, qint64 vorperiode, qint64 folgeperiode, const QSet<qint64>& vorher)
{
    QStringList zeilen;
    Dataset q(db);
    q.setSql(kFehlend);
    q.setParams({vorperiode, folgeperiode});
    for (q.open(); !q.eof(); q.next()) {
        if (vorher.contains(q.field(0).toInt64()))
            continue;
        zeilen << QStringLiteral("Anlage %1 %2: Schlussbestand %3")
                      .arg(QString::number(q.field(0).toInt64()), q.field(1).toString(), euro(cent(q.field(2).value())));
    }
    q.close();
    return zeilen;
}

QString fehlendText(const QString& folgejahr, const QStringList& zeilen)
{
    const QString jahr = QStringLiteral("Buchungsjahr ") + folgejahr;
    return QStringLiteral("Das %1 enthält diese Anlagen dieses Buchungsjahres nicht:\r\r%2\r\rSie werden übernommen, "
                          "wenn Sie im %1 unter \"Buchungsjahre verwalten\" auf \"%3\" klicken.")
        .arg(jahr, zeilen.join(u'\r'), UebernahmeKnopfText);
}

QString anlagenText(const QString& folgejahr, const QStringList& zeilen, bool auch)
{
    const QString jahr = QStringLiteral("Buchungsjahr ") + folgejahr;
    return QStringLiteral("%1 Anlagen dieses Buchungsjahres wurden bereits in das %2 übernommen. Nach dieser Änderung "
                          "stimmen die Eröffnungsbestände dort nicht mehr mit den Schlussbeständen überein:\r\r%3\r\r"
                          "Diese Differenzen gleicht \"%4\" nicht aus, da bei einer Anpassung des "
                          "Jahresanfangsbestandes eventuelle manuelle Anlagebuchungen (Umbuchungen, "
                          "Sonderabschreibungen oder manuelle Abschreibungen) individuell angepasst werden müssen. "
                          "Bitte korrigieren Sie diese Anlagen im %2 in der Anlagenverwaltung mit \"Eröffnung "
                          "korrigieren\"; eine Anlage, die dieses Buchungsjahr nicht mehr enthält, entfernen Sie dort "
                          "mit \"Anlage löschen\".")
        .arg(auch ? QStringLiteral("Auch die") : QStringLiteral("Die"), jahr, zeilen.join(u'\r'), UebernahmeKnopfText);
}

} // namespace eroeffnungsabgleich_detail

QStringList Saldenuebernahme::zeilen() const
{
    namespace d = eroeffnungsabgleich_detail;
    QStringList z;
    for (const EroeffnungsAbweichung& a : abweichungen)
        z << QStringLiteral("%1 %2: Schlussbestand %3, Eröffnungsbestand %4")
                 .arg(QString::number(a.ktonummer), a.bezeichnung, d::euro(a.schlussbestand), d::euro(a.eroeffnung));
    return z;
}

std::optional<Saldenuebernahme> SaldenuebernahmeInFolgeperiode(Database& db, qint64 periode)
{
    return eroeffnungsabgleich_detail::paar(db, QStringLiteral("p"), periode);
}

std::optional<Saldenuebernahme> SaldenuebernahmeAusVorperiode(Database& db, qint64 periode)
{
    return eroeffnungsabgleich_detail::paar(db, QStringLiteral("n"), periode);
}

QString UebernommeneEroeffnungenHinweis(qint64 periode)
{
    namespace d = eroeffnungsabgleich_detail;
    const std::optional<Saldenuebernahme> u = SaldenuebernahmeInFolgeperiode(Form_DataCon->FDConnection, periode);
    if (!u)
        return QString();
    const d::Meldungen jetzt = d::meldungen(*u);
    const QString text = d::neu(jetzt) ? d::saldenText(*u) : QString();
    d::vormerken(text, u->folgeperiode, jetzt, false);
    return text;
}

void UebernommeneEroeffnungenMelden(const QString& hinweis)
{
    namespace d = eroeffnungsabgleich_detail;
    if (hinweis.isEmpty())
        return;
    // A write committed inside another one (a booking posted from the asset
    // dialogs) tells once that one is committed too.
    Form_DataCon->FDConnection.afterCommit([hinweis] {
        const std::optional<d::Vormerkung> v = d::zuZeigen(hinweis);
        if (!v)
            return;
        messages().showMessage(hinweis);
        d::alsGemeldet(*v);
    });
}

void UebernommeneEroeffnungenPruefen(qint64 periode)
{
    UebernommeneEroeffnungenMelden(UebernommeneEroeffnungenHinweis(periode));
}

void UebernommeneEroeffnungenVergessen()
{
    eroeffnungsabgleich_detail::gemeldet().clear();
    eroeffnungsabgleich_detail::vorgemerkt().clear();
}

FolgejahrNachRuecksicherung::FolgejahrNachRuecksicherung(Database& db, qint64 periode) : m_db(db), m_periode(periode)
{
    Dataset q(db);
    q.setSql(QStringLiteral("select anlagennummer, max(abgang_ja_nein = 2 and geloescht_satz = 2) from "
                            "anlagenstammsatz where vereinsstamm_id = ? group by anlagennummer"));
    q.setParams({periode});
    for (q.open(); !q.eof(); q.next()) {
        m_anlagen.insert(q.field(0).toInt64());
        if (q.field(1).toInt64() == 1)
            m_weitergefuehrt.insert(q.field(0).toInt64());
    }
    q.close();
}

QString FolgejahrNachRuecksicherung::hinweis() const
{
    namespace d = eroeffnungsabgleich_detail;
    QString text;
    qint64 folgeperiode = 0;
    d::Meldungen jetzt;
    if (const std::optional<Saldenuebernahme> u = SaldenuebernahmeInFolgeperiode(m_db, m_periode)) {
        folgeperiode = u->folgeperiode;
        jetzt = d::meldungen(*u);
        if (!u->abweichungen.isEmpty())
            text = d::saldenText(*u);
    }
    const std::optional<Saldenuebernahme> folge = d::perioden(m_db, d::kFolge.arg(QStringLiteral("p")), m_periode);
    if (!folge) {
        d::vormerken(text, folgeperiode, jetzt, true);
        return text;
    }
    const QStringList anlagen = d::anlagenZeilen(m_db, m_periode, folge->folgeperiode, m_anlagen);
    const QStringList fehlend = d::fehlendeAnlagen(m_db, m_periode, folge->folgeperiode, m_weitergefuehrt);
    const auto anfuegen = [&text](const QString& teil) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\r");
        text += teil;
    };
    if (!anlagen.isEmpty())
        anfuegen(d::anlagenText(folge->folgejahr, anlagen, !text.isEmpty()));
    if (!fehlend.isEmpty())
        anfuegen(d::fehlendText(folge->folgejahr, fehlend));
    d::vormerken(text, folgeperiode, jetzt, true);
    return text;
}
