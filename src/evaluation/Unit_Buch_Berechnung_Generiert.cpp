// The bookings the evaluation writes itself: removed for the current period
// and written again from the asset data and settings on every pass, so that
// they always mirror the fixed-asset module.

#include "evaluation/Unit_Buch_Berechnung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"

void TForm_Buch_Berechnung::AfaBuchungenUebernehmen()
{
    TForm_DataCon& dc = *Form_DataCon;
    Database& db = dc.FDConnection;
    Transaction t(db);

    if (AnzahlVerBereiche == 5)
        AnlagenbuchungenIVWZErgaenzen_SKR42();
    else
        AnlagenbuchungenIVWZErgaenzen();

    // Every generated asset kind goes, whatever its deleted mark; the
    // special prepayment only when it is the automatic one.
    db.exec(QStringLiteral("delete from buchungen where vereinsstamm_id = ? and (art = 'Abschreibungen' or "
                           "art = 'Analgenperiodeneroeffnung' or art = 'Anlagenzugang' or "
                           "art = 'AnlagenVorsteuerAufwand' or art = 'AnlagenEÜRNichtAbzugsfAfa')"),
            {AktVereinsstammID});
    db.exec(QStringLiteral("delete from buchungen where vereinsstamm_id = ? and art = 'Sachkontenbuchung' and "
                           "erstell_user = 'automatisch generiert (Basis USt.S.VZ)' and "
                           "bemerkung = 'USt- Sondervorauszahlung (automatisch)'"),
            {AktVereinsstammID});

    dc.TabOeffnen(dc.Qu_buchungen, QStringLiteral("select * from buchungen where id = 0"));
    GenerierteBuchungenZaehler = 0;

    USTSonderVorauszahlung();
    AfaBuchungenPeriodeneroeffnung();
    AfaBuchungenZugang();
    if (AnzahlVerBereiche == 5) {
        AfaBuchungenAbgang_SKR42();
        AfaBuchungenSonderAfa_SKR42();
        AfaBuchungenSammelposten_SKR42();
        AfaBuchungenGWG_SKR42();
        AfaBuchungenNormalAfa_SKR42();
    } else {
        AfaBuchungenAbgang();
        AfaBuchungenSonderAfa();
        AfaBuchungenSammelposten();
        AfaBuchungenGWG();
        AfaBuchungenNormalAfa();
    }
    AfaBuchungen_VSTErtraegeEinKto();

    if (dc.Qu_buchungen.isOpen())
        dc.Tabschreiben(dc.Qu_buchungen, true);
    t.commit();
}

// The generators of the asset bookings and of the automatic special
// prepayment come with the asset evaluation; until then a pass writes no
// generated rows.
void TForm_Buch_Berechnung::USTSonderVorauszahlung() {}
void TForm_Buch_Berechnung::AfaBuchungenPeriodeneroeffnung() {}
void TForm_Buch_Berechnung::AfaBuchungenZugang() {}
void TForm_Buch_Berechnung::AfaBuchungenAbgang() {}
void TForm_Buch_Berechnung::AfaBuchungenAbgang_SKR42() {}
void TForm_Buch_Berechnung::AfaBuchungenSonderAfa() {}
void TForm_Buch_Berechnung::AfaBuchungenSonderAfa_SKR42() {}
void TForm_Buch_Berechnung::AfaBuchungenSammelposten() {}
void TForm_Buch_Berechnung::AfaBuchungenSammelposten_SKR42() {}
void TForm_Buch_Berechnung::AfaBuchungenGWG() {}
void TForm_Buch_Berechnung::AfaBuchungenGWG_SKR42() {}
void TForm_Buch_Berechnung::AfaBuchungenNormalAfa() {}
void TForm_Buch_Berechnung::AfaBuchungenNormalAfa_SKR42() {}
void TForm_Buch_Berechnung::AfaBuchungen_VSTErtraegeEinKto() {}
void TForm_Buch_Berechnung::AnlagenbuchungenIVWZErgaenzen() {}
void TForm_Buch_Berechnung::AnlagenbuchungenIVWZErgaenzen_SKR42() {}
void TForm_Buch_Berechnung::AnlagenbuchungenAbgaengeZugaengeMitUmbuchungenErgaenzen() {}
