#include "data/Eroeffnungsabgleich.h"

#include "data/Unit_DataCon.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QDate>
#include <set>
#include <tuple>

const QString UebernahmeKnopfText = QStringLiteral("Datenübernahme aus Vorjahr nachträglich nochmals aktualisieren");

namespace eroeffnungsabgleich_detail {

// The later period of each pair is the next one of the club by number, as
// the carry-over finds its previous period; it counts as having taken the
// balances over when it keeps the chart variant and has openings.
const QString kPaar = QStringLiteral(
    "select p.id, n.id, p.begin_wj, p.ende_wj, n.begin_wj, n.ende_wj from vereinsstamm p "
    "join vereinsstamm n on n.vereinsnummer = p.vereinsnummer and n.periode = (select min(x.periode) from "
    "vereinsstamm x where x.vereinsnummer = p.vereinsnummer and x.periode > p.periode) "
    "where %1.id = ? and p.vereinsart_id is n.vereinsart_id and exists (select 1 from buchungen b where "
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

std::optional<Saldenuebernahme> paar(Database& db, const QString& seite, qint64 periode)
{
    const QVariantList z = db.firstRow(kPaar.arg(seite), {periode});
    if (z.isEmpty())
        return std::nullopt;
    Saldenuebernahme u;
    u.vorperiode = z[0].toLongLong();
    u.folgeperiode = z[1].toLongLong();
    u.vorjahr = jahrText(z[2].toString(), z[3].toString());
    u.folgejahr = jahrText(z[4].toString(), z[5].toString());
    Dataset q(db);
    q.setSql(kAbweichungen);
    q.setParams({u.vorperiode, u.folgeperiode});
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        EroeffnungsAbweichung a;
        a.schlussbestand = Money::fromRaw(q.field(2).toInt64()).rounded(2, Rounding::HalfAwayFromZero);
        a.eroeffnung = Money::fromRaw(q.field(3).toInt64());
        if (a.schlussbestand == a.eroeffnung)
            continue;
        a.ktonummer = q.field(0).toInt64();
        a.bezeichnung = q.field(1).toString();
        u.abweichungen << a;
    }
    q.close();
    return u;
}

// A difference as told: later period, account number and the opening it
// had then. Further bookings in the earlier year only move the closing
// balance; a new opening (the carry-over run again) makes it news again.
using Meldung = std::tuple<qint64, qint64, qint64>;

std::set<Meldung>& gemeldet()
{
    static std::set<Meldung> s;
    return s;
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
    const std::optional<Saldenuebernahme> u = SaldenuebernahmeInFolgeperiode(Form_DataCon->FDConnection, periode);
    namespace d = eroeffnungsabgleich_detail;
    if (!u)
        return QString();
    std::set<d::Meldung>& gemeldet = d::gemeldet();
    // A click refused after this still has its notice to come.
    PutBackOnError::keep(gemeldet);
    bool neu = false;
    std::set<d::Meldung> jetzt;
    for (const EroeffnungsAbweichung& a : u->abweichungen) {
        const d::Meldung m{u->folgeperiode, a.ktonummer, a.eroeffnung.raw()};
        neu = neu || !gemeldet.count(m);
        jetzt.insert(m);
    }
    // What is mended is forgotten.
    std::erase_if(gemeldet, [&](const d::Meldung& m) { return std::get<0>(m) == u->folgeperiode && !jetzt.count(m); });
    gemeldet.insert(jetzt.begin(), jetzt.end());
    if (!neu)
        return QString();
    const QString jahr = QStringLiteral("Buchungsjahr ") + u->folgejahr;
    return QStringLiteral("Die Schlussbestände dieses Buchungsjahres wurden bereits in das %1 übernommen. Nach "
                          "dieser Änderung stimmen die Eröffnungsbestände dort nicht mehr mit den "
                          "Schlussbeständen überein:\r\r%2\r\rBitte wechseln Sie in das %1 und klicken Sie unter "
                          "\"Buchungsjahre verwalten\" auf \"%3\".")
        .arg(jahr, u->zeilen().join(u'\r'), UebernahmeKnopfText);
}

void UebernommeneEroeffnungenMelden(const QString& hinweis)
{
    // A write committed inside another one (a booking posted from the asset
    // dialogs) tells once that one is committed too.
    if (!hinweis.isEmpty())
        showMessageAfterCommit(Form_DataCon->FDConnection, hinweis);
}

void UebernommeneEroeffnungenPruefen(qint64 periode)
{
    UebernommeneEroeffnungenMelden(UebernommeneEroeffnungenHinweis(periode));
}

void UebernommeneEroeffnungenVergessen()
{
    eroeffnungsabgleich_detail::gemeldet().clear();
}
