// Checks of the asset area that other areas run: the SKR42 work copy of the
// asset rows, every class mapped to a line of the asset schedule, and last
// year's closing values against this year's openings.

#include "assets/Unit_Anlage_Auswertungen.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"

void AnlagenbuchungenAuswSKR42Anlegen()
{
    Database& db = Form_DataCon->FDConnection;
    db.exec(QStringLiteral("DROP TABLE IF EXISTS anlagenbuchungen_ausw_skr42"));
    db.exec(QStringLiteral("create table anlagenbuchungen_ausw_skr42 as select * from anlagenbuchungen"));
    db.exec(QStringLiteral("ALTER TABLE anlagenbuchungen_ausw_skr42 ADD COLUMN wert_afa_normal_s real"));
    db.exec(QStringLiteral("ALTER TABLE anlagenbuchungen_ausw_skr42 ADD COLUMN wert_afa_sonder_s real"));
    db.exec(QStringLiteral("ALTER TABLE anlagenbuchungen_ausw_skr42 ADD COLUMN wert_abgang_s real"));
}

bool AnlageklassenEuerCheck()
{
    Database& db = Form_DataCon->FDConnection;
    // Every class of the table, whatever its chart variant or validity.
    const qint64 klassen =
        db.scalar(QStringLiteral("select count(*) from anlagenklassen where id <> 9911990")).toLongLong();
    const qint64 zugeordnet =
        db.scalar(QStringLiteral("select count(*) from anlagenklassen inner join euerschluessel_av on "
                                 "euerschluessel_av.id = anlagenklassen.euerschlussel_av_id"))
            .toLongLong();
    if (klassen == zugeordnet)
        return true;
    messages().showMessage(QStringLiteral(
        "Bei der Verarbeitung ist ein Fehler aufgetreten. Bitte kontaktieren Sie unsere Hotline und teilen Sie "
        "folgenden Fehlercode mit: Es existiert eine Anlagenklasse ohne Zuordnung zu einer EÜR Position."));
    return false;
}

bool AnlagenPeriodenCheck()
{
    Database& db = Form_DataCon->FDConnection;
    const qint64 vorperiode = Form_DataCon->GetVorperioden_ID_Vereinstamm(AktVereinsstammID);
    if (vorperiode == -1)
        return false;
    // The work tables count only together with the rows read from them.
    Transaction t(db);
    db.exec(QStringLiteral("drop table if exists tmp_anlage_periode_check"));
    db.exec(QStringLiteral("drop table if exists tmp_table"));
    if (!db.scalar(QStringLiteral("select 1 from anlagenbuchungen where vereinsstamm_id = ? limit 1"), {vorperiode})
             .isValid()) {
        t.commit();
        return false;
    }

    db.exec(QStringLiteral("create temp table tmp_table (anlagenstammsatz_id INTEGER, anlagennummer INTEGER, "
                           "bezeichnung1 TEXT, bezeichnung2 TEXT, wert_vorjahr REAL, wert_folgejahr REAL)"));
    db.exec(QStringLiteral("insert into tmp_table (anlagenstammsatz_id, wert_vorjahr) select anlagenstammsatz_id, "
                           "sum(wert_wj_ende) from anlagenbuchungen where buchungsart = 'Periodenabschluss' and "
                           "vereinsstamm_id = ? and geloescht = 2 group by anlagenstammsatz_id"),
            {vorperiode});
    db.exec(QStringLiteral("insert into tmp_table (anlagenstammsatz_id, wert_folgejahr) select anlagenstammsatz_id, "
                           "sum(wert_wj_begin) from anlagenbuchungen where buchungsart = 'Periodeneröffnung' and "
                           "vereinsstamm_id = ? and geloescht = 2 group by anlagenstammsatz_id"),
            {AktVereinsstammID});
    db.exec(QStringLiteral("update tmp_table set wert_vorjahr = 0 where wert_vorjahr is null"));
    db.exec(QStringLiteral("update tmp_table set wert_folgejahr = 0 where wert_folgejahr is null"));
    db.exec(QStringLiteral(
        "update tmp_table set "
        "anlagennummer = (select anlagennummer from anlagenstammsatz where id = tmp_table.anlagenstammsatz_id), "
        "bezeichnung1 = (select bezeichnung1 from anlagenstammsatz where id = tmp_table.anlagenstammsatz_id), "
        "bezeichnung2 = (select bezeichnung2 from anlagenstammsatz where id = tmp_table.anlagenstammsatz_id)"));
    // An asset's records of both years (two ids, one number) meet in one row;
    // the difference is rounded to cents so that sums of amounts stored as
    // binary fractions do not leave a difference of nothing.
    db.exec(QStringLiteral("create table tmp_anlage_periode_check as select anlagennummer, max(bezeichnung1) as "
                           "bezeichnung1, max(bezeichnung2) as bezeichnung2, sum(wert_vorjahr) as wert_vorjahr, "
                           "sum(wert_folgejahr) as wert_folgejahr, round(sum(wert_vorjahr) - sum(wert_folgejahr), 2) "
                           "as wert_differenz from tmp_table group by anlagennummer"));
    db.exec(QStringLiteral("drop table if exists tmp_table"));

    // Left open for the report of the differences.
    Dataset& q = Frame_Sys_Drucken_1->Qu_frei;
    q.close();
    q.setSql(QStringLiteral("select * from tmp_anlage_periode_check where wert_differenz <> 0 order by anlagennummer"));
    q.setParams({});
    q.open();
    t.commit();
    return !q.isEmpty();
}
