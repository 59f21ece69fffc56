// The VAT fields of the bookings, derived again from their VAT key before
// every evaluation; a booking whose fields are complete already is left as
// it is. Key 880 keeps the key figures and values the user entered on the
// booking; only the key's attributes are copied to it.

#include "evaluation/Unit_Buch_Berechnung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"

#include <utility>

namespace buch_berechnung_ust_detail {

// "spalte = wert, ..." and the condition that one of them differs: a row
// that holds every value already is not written again.
struct Zuweisungen {
    QString setzen, anders;
    void add(const QString& spalte, const QString& wert)
    {
        const QString trenner = setzen.isEmpty() ? QString() : QStringLiteral(", ");
        setzen += trenner + spalte + QStringLiteral(" = ") + wert;
        anders += (anders.isEmpty() ? QString() : QStringLiteral(" or ")) + QStringLiteral("buchungen.") + spalte
                  + QStringLiteral(" is not ") + wert;
    }
};

} // namespace buch_berechnung_ust_detail

void TForm_Buch_Berechnung::BuchungenVervollstaendigen()
{
    namespace d = buch_berechnung_ust_detail;
    Database& db = Form_DataCon->FDConnection;
    Transaction t(db);
    // Keys other than 880: key figures and attributes from the key; each value
    // from the booking where the key has that key figure (base: the amount,
    // less the VAT when the key's amounts are entered gross), else 0. Rows
    // marked deleted are completed too.
    d::Zuweisungen schluessel;
    schluessel.add(QStringLiteral("ust_bemess_mwstkennzahlen_id"), QStringLiteral("m.ust_bem_mwstkennzahlen_id"));
    schluessel.add(QStringLiteral("ust_steuer_mwstkennzahlen_id"), QStringLiteral("m.ust_steuer_mwstkennzahlen_id"));
    schluessel.add(QStringLiteral("vst_steuer_mwstlennzahlen_id"), QStringLiteral("m.vst_steuer_mwstkennzahlen_id"));
    schluessel.add(QStringLiteral("ust_bemess_wert"),
                   QStringLiteral("(case when m.ust_bem_mwstkennzahlen_id is not null "
                                  "and m.ust_bem_mwstkennzahlen_id <> 0 then case m.brutto_netto "
                                  "when 2 then buchungen.betrag_eingabe "
                                  "when 1 then buchungen.betrag_eingabe - buchungen.mwst_betrag else 0 end else 0 end)"));
    schluessel.add(QStringLiteral("ust_steuer_wert"),
                   QStringLiteral("(case when m.ust_steuer_mwstkennzahlen_id is not null "
                                  "and m.ust_steuer_mwstkennzahlen_id <> 0 then buchungen.mwst_betrag else 0 end)"));
    schluessel.add(QStringLiteral("vst_steuer_wert"),
                   QStringLiteral("(case when m.vst_steuer_mwstkennzahlen_id is not null "
                                  "and m.vst_steuer_mwstkennzahlen_id <> 0 then buchungen.mwst_betrag else 0 end)"));
    schluessel.add(QStringLiteral("multiplikator_ust"), QStringLiteral("m.multiplikator_ust"));
    schluessel.add(QStringLiteral("brutto_netto"), QStringLiteral("m.brutto_netto"));
    schluessel.add(QStringLiteral("ust_0_bereich_100"), QStringLiteral("m.ust_0_bereich_100"));
    schluessel.add(QStringLiteral("mwst_einnahme_ausgabe"), QStringLiteral("m.einnahme_ausgabe"));
    db.exec(QStringLiteral("update buchungen set %1 from mwstschluessel m where m.id = buchungen.mwstschluessel_id "
                           "and m.schluessel <> 880 and buchungen.vereinsstamm_id = ? and (%2)")
                .arg(schluessel.setzen, schluessel.anders),
            {AktVereinsstammID});
    // Key 880 and bookings without a valid key: only the attributes, empty
    // when the key is not found.
    d::Zuweisungen attribute;
    for (const auto& [spalte, quelle] : {std::pair{"multiplikator_ust", "multiplikator_ust"},
                                         std::pair{"brutto_netto", "brutto_netto"},
                                         std::pair{"ust_0_bereich_100", "ust_0_bereich_100"},
                                         std::pair{"mwst_einnahme_ausgabe", "einnahme_ausgabe"}})
        attribute.add(QLatin1String(spalte),
                      QStringLiteral("(select m.%1 from mwstschluessel m where m.id = buchungen.mwstschluessel_id)")
                          .arg(QLatin1String(quelle)));
    db.exec(QStringLiteral("update buchungen set %1 where buchungen.vereinsstamm_id = ? and not exists (select 1 "
                           "from mwstschluessel m where m.id = buchungen.mwstschluessel_id and m.schluessel <> 880) "
                           "and (%2)")
                .arg(attribute.setzen, attribute.anders),
            {AktVereinsstammID});
    t.commit();
}
