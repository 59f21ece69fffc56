// The VAT fields of the bookings, derived again from their VAT key before
// every evaluation. Key 880 keeps the key figures and values the user
// entered on the booking; only the key's attributes are copied to it.

#include "evaluation/Unit_Buch_Berechnung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"

void TForm_Buch_Berechnung::BuchungenVervollstaendigen()
{
    Database& db = Form_DataCon->FDConnection;
    Transaction t(db);
    // Keys other than 880: key figures and attributes from the key; each value
    // from the booking where the key has that key figure (base: the amount,
    // less the VAT when the key's amounts are entered gross), else 0. Rows
    // marked deleted are completed too.
    db.exec(QStringLiteral(
                "update buchungen set "
                "ust_bemess_mwstkennzahlen_id = m.ust_bem_mwstkennzahlen_id, "
                "ust_steuer_mwstkennzahlen_id = m.ust_steuer_mwstkennzahlen_id, "
                "vst_steuer_mwstlennzahlen_id = m.vst_steuer_mwstkennzahlen_id, "
                "ust_bemess_wert = case when m.ust_bem_mwstkennzahlen_id is not null "
                "and m.ust_bem_mwstkennzahlen_id <> 0 then case m.brutto_netto "
                "when 2 then buchungen.betrag_eingabe "
                "when 1 then buchungen.betrag_eingabe - buchungen.mwst_betrag else 0 end else 0 end, "
                "ust_steuer_wert = case when m.ust_steuer_mwstkennzahlen_id is not null "
                "and m.ust_steuer_mwstkennzahlen_id <> 0 then buchungen.mwst_betrag else 0 end, "
                "vst_steuer_wert = case when m.vst_steuer_mwstkennzahlen_id is not null "
                "and m.vst_steuer_mwstkennzahlen_id <> 0 then buchungen.mwst_betrag else 0 end, "
                "multiplikator_ust = m.multiplikator_ust, brutto_netto = m.brutto_netto, "
                "ust_0_bereich_100 = m.ust_0_bereich_100, mwst_einnahme_ausgabe = m.einnahme_ausgabe "
                "from mwstschluessel m "
                "where m.id = buchungen.mwstschluessel_id and m.schluessel <> 880 and buchungen.vereinsstamm_id = ?"),
            {AktVereinsstammID});
    // Key 880 and bookings without a valid key: only the attributes, empty
    // when the key is not found.
    db.exec(QStringLiteral(
                "update buchungen set "
                "multiplikator_ust = (select m.multiplikator_ust from mwstschluessel m "
                "where m.id = buchungen.mwstschluessel_id), "
                "brutto_netto = (select m.brutto_netto from mwstschluessel m where m.id = buchungen.mwstschluessel_id), "
                "ust_0_bereich_100 = (select m.ust_0_bereich_100 from mwstschluessel m "
                "where m.id = buchungen.mwstschluessel_id), "
                "mwst_einnahme_ausgabe = (select m.einnahme_ausgabe from mwstschluessel m "
                "where m.id = buchungen.mwstschluessel_id) "
                "where buchungen.vereinsstamm_id = ? and not exists (select 1 from mwstschluessel m "
                "where m.id = buchungen.mwstschluessel_id and m.schluessel <> 880)"),
            {AktVereinsstammID});
    t.commit();
}
