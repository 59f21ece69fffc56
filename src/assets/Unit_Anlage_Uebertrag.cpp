// The carry-over of assets into the next booking year: master record,
// opening row from last year's closing row, repeated manual depreciation,
// recalculation. Every value is bound; the asset id of the new period is the
// period id followed by the asset number.

#include "assets/Unit_Anlage_Uebertrag.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

#include <QDate>
#include <QVariantList>
#include <vector>

namespace anlage_uebertrag_detail {

Database& db()
{
    return Form_DataCon->FDConnection;
}

QString zeitstempel(const AssetContext& k)
{
    return k.jetzt().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString isoTag(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A null column becomes a default Money instead of passing through the conversion to double;
// anything else is rounded half away from zero.
Money betragAus(const QVariant& v)
{
    return v.isNull() ? Money() : Money::fromDouble(v.toDouble(), Rounding::HalfAwayFromZero);
}

// The master record's columns that the copy takes over when they are set.
const char* const kUebernommeneSpalten[] = {
    "bezeichnung2", "abgang_ja_nein", "anlagenklasser_id", "anschaffungsdatum", "datum_afa_begin", "afa_jahre",
    "afa_prozent", "afa_man_auto_keine", "nutzung_proz_i", "nutzung_proz_v", "nutzung_proz_z", "nutzung_proz_w",
};

} // namespace anlage_uebertrag_detail

// Copies the master record in two steps: a basic row is inserted, or a deleted one revived, and
// then a second update brings in the source's values. Both steps share one transaction, so no
// half-filled record remains if the second fails. An unknown source id throws before anything is
// written.
void AnlagenstammsatzInNachperiodeSchreiben(qint64 quellAnlageId, qint64 quellPeriodeId, bool umstellungSKR49aufSKR42)
{
    namespace d = anlage_uebertrag_detail;
    Database& db = d::db();
    Dataset q(db);
    q.setSql(QStringLiteral("select * from anlagenstammsatz where id = ?"));
    q.setParams({quellAnlageId});
    q.open();
    if (q.eof())
        throw AppError(QStringLiteral("Anlage ID nicht gültig"));
    const AssetContext k = AssetContext::aktuell();
    const qint64 nummer = q.fieldByName(QStringLiteral("anlagennummer")).toInt64();
    // The id is built from the current period, while vereinsstamm_id below comes from the
    // successor of the source period. The new period must therefore already be the current one, or
    // id and period would not match.
    const qint64 ziel = Form_DataCon->GetAnlagenID(nummer, k.periode);
    const qint64 nachperiode = Form_DataCon->GetNachperioden_ID_Vereinstamm(quellPeriodeId);

    Transaction t(db);
    // Both branches bind this one list, so their placeholders must keep its order. The id stands
    // last because it closes the update as its where condition; the insert names its columns in
    // the same order for that reason.
    const QVariantList neu{nachperiode, nummer, q.fieldByName(QStringLiteral("anlagenklasser_id")).value(),
                           d::zeitstempel(k), k.nutzer, ziel};
    if (db.scalar(QStringLiteral("select 1 from anlagenstammsatz where id = ? and geloescht_satz = 1"), {ziel})
            .isValid()) {
        // The asset deleted in the new period keeps its id: its deleted rows
        // and its history refer to it. It comes back in place, as the insert
        // below would make it, the deleted version kept in the history.
        AnlagenstammsatzHistorieSchreiben(ziel);
        // The second update leaves out empty source values, so anything not emptied here would
        // survive from the deleted version. The two skipped columns are assigned directly in the
        // statement below and would otherwise appear in it twice.
        QStringList leer{QStringLiteral("bezeichnung1 = null")};
        for (const char* spalte : d::kUebernommeneSpalten)
            if (qstrcmp(spalte, "abgang_ja_nein") != 0 && qstrcmp(spalte, "anlagenklasser_id") != 0)
                leer << QString::fromLatin1(spalte) + QStringLiteral(" = null");
        db.exec(QStringLiteral("update anlagenstammsatz set vereinsstamm_id = ?, anlagennummer = ?, "
                               "anlagenklasser_id = ?, abgang_ja_nein = 2, geloescht_satz = 2, erstell_zeit = ?, "
                               "erstell_user = ?, ")
                    + leer.join(QStringLiteral(", ")) + QStringLiteral(" where id = ?"),
                neu);
    } else {
        db.exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, anlagennummer, anlagenklasser_id, "
                               "erstell_zeit, erstell_user, id, abgang_ja_nein, geloescht_satz) values (?, ?, ?, ?, ?, "
                               "?, 2, 2)"),
                neu);
    }

    // One update with the source's values; empty ones are left out.
    QStringList zuweisungen{QStringLiteral("bezeichnung1 = ?")};
    QVariantList werte{q.fieldByName(QStringLiteral("bezeichnung1")).value()};
    for (const char* spalte : d::kUebernommeneSpalten) {
        const QString name = QString::fromLatin1(spalte);
        if (umstellungSKR49aufSKR42 && name == QLatin1String("nutzung_proz_i")) {
            // The SKR42 chart keeps the area code in the I share: the
            // economic area.
            zuweisungen << QStringLiteral("nutzung_proz_i = 4");
            continue;
        }
        const QVariant wert = q.fieldByName(name).value();
        if (wert.isNull() || wert.toString().isEmpty())
            continue;
        zuweisungen << name + QStringLiteral(" = ?");
        werte << wert;
    }
    // These replace the time and user stamped in the first step with those of the source, empty or
    // not. The deleted mark is taken over too, so a source marked 1 yields a copy marked 1. The
    // target id comes last, for the where condition.
    zuweisungen << QStringLiteral("erstell_zeit = ?") << QStringLiteral("erstell_user = ?")
                << QStringLiteral("geloescht_satz = ?");
    werte << q.fieldByName(QStringLiteral("erstell_zeit")).value() << q.fieldByName(QStringLiteral("erstell_user")).value()
          << q.fieldByName(QStringLiteral("geloescht_satz")).value() << ziel;
    db.exec(QStringLiteral("update anlagenstammsatz set ") + zuweisungen.join(QStringLiteral(", "))
                + QStringLiteral(" where id = ?"),
            werte);
    t.commit();
}

// Clears the target asset so that a carry-over can be repeated. Live rows are marked deleted with
// time and user and stay in the table.
void NachperiodeBuchungenLeeren(qint64 anlage)
{
    namespace d = anlage_uebertrag_detail;
    Database& db = d::db();
    const AssetContext k = AssetContext::aktuell();
    Transaction t(db);
    db.exec(QStringLiteral("update anlagenbuchungen set geloescht = 1, loesch_zeit = ?, loesch_user = ? "
                           "where anlagenstammsatz_id = ? and geloescht = 2"),
            {d::zeitstempel(k), k.nutzer, anlage});
    // Automatic depreciation and closing rows are removed outright. There is no condition on
    // geloescht, so this takes the rows just marked as well as those marked earlier.
    db.exec(QStringLiteral("delete from anlagenbuchungen where anlagenstammsatz_id = ? and buchungsart in "
                           "('Abschreibung automatisch', 'Periodenabschluss')"),
            {anlage});
    t.commit();
}

// Writes the row that the new year's calculation starts from. If last year has no closing row, the
// list is empty, value(0) and value(1) give invalid variants, and both amounts are stored as null.
void PeriodeneroeffnungSchreiben(qint64 quellAnlageId, qint64 zielAnlageId)
{
    namespace d = anlage_uebertrag_detail;
    Database& db = d::db();
    const AssetContext k = AssetContext::aktuell();
    // Without a closing row the asset starts the year with no value.
    const QVariantList abschluss =
        db.firstRow(QStringLiteral("select wert_anschaffung, wert_wj_ende from anlagenbuchungen where "
                                   "anlagenstammsatz_id = ? and buchungsart = 'Periodenabschluss'"),
                    {quellAnlageId});
    // Last year's end value becomes this year's opening value: a closing row with 5000 acquisition
    // value and 3200 at year end gives an opening row with 5000 and 3200 in wert_wj_begin. Period
    // and date come from the current context, so the new period must be current here too.
    db.exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, buchungsdatum, anlagenstammsatz_id, "
                           "buchungsart, wert_anschaffung, wert_wj_begin, reihenfolge, erstell_zeit, erstell_user, "
                           "geloescht) values (?, ?, ?, 'Periodeneröffnung', ?, ?, 1, ?, ?, 2)"),
            {k.periode, d::isoTag(k.beginn), zielAnlageId, abschluss.value(0), abschluss.value(1), d::zeitstempel(k),
             k.nutzer});
}

// Moves a date on by a year and back to the first of its month. The days beyond 365 cover leap
// years: 1 March 2023 plus 365 days is 29 February 2024 and would give 1 February, while plus 370
// it is 5 March and gives 1 March. The last days of a month move on: 30 June 2022 becomes 5 July
// 2023 and so 1 July.
QDate ManuelleAfaFolgedatum(const QDate& datum)
{
    const QDate spaeter = datum.addDays(370);
    return QDate(spaeter.year(), spaeter.month(), 1);
}

// Repeats last year's manual depreciation in the new year, but only if the target's master record
// has 1 in afa_man_auto_keine. That record must therefore be in place first; a missing row or an
// empty column reads as 0 and ends the method.
void ManuelleAfaUebertragen(qint64 quellAnlageId, qint64 zielAnlageId)
{
    namespace d = anlage_uebertrag_detail;
    Database& db = d::db();
    if (db.scalar(QStringLiteral("select afa_man_auto_keine from anlagenstammsatz where id = ?"), {zielAnlageId})
            .toInt()
        != 1)
        return;
    struct Manuell {
        QDate datum;
        Money betrag;
        QString bemerkung;
    };
    // The rows are copied out and the dataset ends with its block before the engine starts to work
    // over the same connection.
    std::vector<Manuell> zeilen;
    {
        Dataset q(db);
        q.setSql(QStringLiteral("select buchungsdatum, wert_afa_normal, bemerkung from anlagenbuchungen where "
                                "anlagenstammsatz_id = ? and buchungsart = 'Abschreibung manuell' and geloescht = 2"));
        q.setParams({quellAnlageId});
        for (q.open(); !q.eof(); q.next())
            zeilen.push_back({q.field(0).toDate(), d::betragAus(q.field(1).value()), q.field(2).toString()});
    }
    AssetEngine e(db, AssetContext::aktuell());
    for (const Manuell& m : zeilen) {
        const QDate neu = ManuelleAfaFolgedatum(m.datum);
        // Both ends of the booking year count as inside. A row whose new date falls outside is
        // left out without a message.
        if (neu >= e.kontext().beginn && neu <= e.kontext().ende) {
            e.ManuelleAfaVormerken(zielAnlageId, m.bemerkung, neu, DezimalRunden(m.betrag, 2));
            // A depreciation the value no longer bears is not carried.
            if (!e.AnlageNeuBerechnen(zielAnlageId, 0, 0).isNegative())
                e.AnlagenbuchungenBestaetigen();
        }
        // Runs on every pass, whether the row was confirmed, refused or out of range, so that
        // nothing staged for one row is left for the next.
        e.AnlagenbuchungenVerwerfen();
    }
}

// Carries the bookings of one asset over. It does not create the master record: a record with the
// same number must already exist in the current period, or the call throws before any write.
void AnlageInNachperiodeUebertragen(qint64 quellAnlageId)
{
    namespace d = anlage_uebertrag_detail;
    Database& db = d::db();
    const QVariant nummer =
        db.scalar(QStringLiteral("select anlagennummer from anlagenstammsatz where id = ?"), {quellAnlageId});
    if (!nummer.isValid())
        throw AppError(QStringLiteral("Anlage ID nicht gültig"));
    const QVariant ziel = db.scalar(QStringLiteral("select id from anlagenstammsatz where anlagennummer = ? and "
                                                   "vereinsstamm_id = ?"),
                                    {nummer, AktVereinsstammID});
    if (!ziel.isValid())
        throw AppError(QStringLiteral("Anlage ID nicht gültig"));
    const qint64 zielId = ziel.toLongLong();

    // The order matters. Clearing after the opening row was written would mark that row deleted,
    // and the manual depreciation is tested against the value the opening row brings in. The full
    // recalculation comes after both, and one transaction spans all the steps.
    Transaction t(db);
    NachperiodeBuchungenLeeren(zielId);
    PeriodeneroeffnungSchreiben(quellAnlageId, zielId);
    ManuelleAfaUebertragen(quellAnlageId, zielId);
    // A refused asset keeps its opening row and is told of once the
    // carry-over is committed.
    if (AnlageNeuBerechnen(zielId, 1, 1).isNegative())
        showMessageAfterCommit(db, QStringLiteral("Fehler bei Übernahme der Anlage ") + QString::number(zielId));
    // Comes after the recalculation and also runs for an asset that was refused above, as the
    // negative result does not end the method.
    AbgangKennzeichenAbgleichen(zielId);
    t.commit();
}
