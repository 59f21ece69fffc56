// Reconciliation of the bank lines of the open financial account with its
// bookings: lines whose booking is gone are reopened, and the open lines of
// a day whose bank total and count equal the day's bookings are marked as
// probably booked by hand. Day totals are added up exactly in ten-thousandths.

#include "evaluation/Unit_Buch_Bank.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"

void TFrame_Buch_Bank::Bank_Finkto_Aktualisieren()
{
    Database& db = Form_DataCon->FDConnection;
    const QVariantList pk{AktVereinsstammID, AktFinanzkontoID};
    Transaction t(db);
    db.exec(QStringLiteral("update bankdaten set buchungen_id = null, status = null where vereinsstamm_id = ? and "
                           "fin_kto_id = ? and buchungen_id is not null and not exists (select 1 from buchungen "
                           "where buchungen.id = bankdaten.buchungen_id and buchungen.geloescht = 2)"),
            pk);
    db.exec(QStringLiteral("update bankdaten set status = 'offen' where (status is null or status = 'manuell?') and "
                           "vereinsstamm_id = ? and fin_kto_id = ?"),
            pk);
    db.exec(QStringLiteral(
                "update bankdaten set status = 'manuell?' where status = 'offen' and vereinsstamm_id = ? and "
                "fin_kto_id = ? and datum in (select b.datum from (select datum, sum(cast(round(betrag * 10000) as "
                "integer)) as summe, count(id) as anzahl from bankdaten where vereinsstamm_id = ? and fin_kto_id = ? "
                "and datum in (select datum from bankdaten where status = 'offen' and vereinsstamm_id = ? and "
                "fin_kto_id = ?) group by datum) b inner join (select datum, sum(cast(round(betrag_eingabe * 10000) as "
                "integer)) as summe, count(id) as anzahl from buchungen where vereinsstamm_id = ? and "
                "finkto_ktoplan_id = ? and geloescht = 2 group by datum) k on k.datum = b.datum and k.summe = b.summe "
                "and k.anzahl = b.anzahl)"),
            {AktVereinsstammID, AktFinanzkontoID, AktVereinsstammID, AktFinanzkontoID, AktVereinsstammID,
             AktFinanzkontoID, AktVereinsstammID, AktFinanzkontoID});
    t.commit();
}
