// The bookings the evaluation writes itself: removed for the current period
// and written again from the asset data and settings on every pass, so that
// they always mirror the fixed-asset module.

#include "evaluation/Unit_Buch_Berechnung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Seams.h"
#include "platform/ui/MessageService.h"

#include <optional>

namespace buch_generiert_detail {

// Constant-initialised: the condition below may be asked for from anywhere,
// also while other units set up their statics.
constexpr QLatin1String kVzUser("automatisch generiert (Basis USt.S.VZ)");
constexpr QLatin1String kVzBemerkung("USt- Sondervorauszahlung (automatisch)");

} // namespace buch_generiert_detail

const QString& TForm_Buch_Berechnung::AutomatischeSondervorauszahlung()
{
    namespace d = buch_generiert_detail;
    // "is" rather than "=": a column left NULL makes the condition false,
    // never NULL, so that its negation keeps such a row.
    static const QString bedingung =
        QStringLiteral("(buchungen.art is 'Sachkontenbuchung' and buchungen.erstell_user is '%1' and "
                       "buchungen.bemerkung is '%2')")
            .arg(d::kVzUser, d::kVzBemerkung);
    return bedingung;
}

const QString TForm_Buch_Berechnung::kGenerierteBuchungen =
    QStringLiteral("(buchungen.art = 'Abschreibungen' or buchungen.art = 'Analgenperiodeneroeffnung' or "
                   "buchungen.art = 'Anlagenzugang' or buchungen.art = 'AnlagenVorsteuerAufwand' or "
                   "buchungen.art = 'AnlagenEÜRNichtAbzugsfAfa' or ")
    + TForm_Buch_Berechnung::AutomatischeSondervorauszahlung() + QStringLiteral(")");

void TForm_Buch_Berechnung::AfaBuchungenUebernehmen()
{
    TForm_DataCon& dc = *Form_DataCon;
    Database& db = dc.FDConnection;
    Transaction t(db);
    // A read cursor left open by a failed earlier pass would keep the work
    // tables from being dropped.
    Qu_B.close();
    Qu_BS.close();

    if (AnzahlVerBereiche == 5)
        AnlagenbuchungenIVWZErgaenzen_SKR42();
    else
        AnlagenbuchungenIVWZErgaenzen();

    // Every generated asset kind goes, whatever its deleted mark; the
    // special prepayment only when it is the automatic one. One pass over
    // the period's bookings finds both.
    db.exec(QStringLiteral("delete from buchungen where vereinsstamm_id = ? and ") + kGenerierteBuchungen,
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


void TForm_Buch_Berechnung::USTSonderVorauszahlung()
{
    namespace d = buch_generiert_detail;
    TForm_DataCon& dc = *Form_DataCon;
    // The special prepayment belongs to a calendar year only.
    if (BeginnWJ.toString(QStringLiteral("ddMM")) != QLatin1String("0101") ||
        EndeWJ.toString(QStringLiteral("ddMM")) != QLatin1String("3112"))
        return;
    const QString text = dc.lesen_inhalt_sonstige_angaben(AktVereinsstammID, QStringLiteral("UST_VZ_Betrag"));
    if (text.isEmpty())
        return;
    const std::optional<Money> gelesen =
        Money::tryParse(text, QLatin1Char(','), QLatin1Char('.'), Rounding::HalfAwayFromZero);
    if (!gelesen) {
        // A stored text that is no amount must not block every evaluation;
        // the pass goes on and tells once it is committed.
        showMessageAfterCommit(dc.FDConnection,
                               QStringLiteral("Der gespeicherte Betrag der Umsatzsteuer-Sondervorauszahlung „%1“ ist "
                                              "keine gültige Zahl. Die Sondervorauszahlung wird nicht gebucht. Bitte "
                                              "speichern Sie den Betrag in der Umsatzsteuer-Voranmeldung erneut.")
                                   .arg(text));
        return;
    }
    if (gelesen->isZero())
        return;

    const qint64 finkto = dc.GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANL_VST_GEGEN"));
    const qint64 gegenkto = dc.GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("UST_MANUELL"));
    const qint64 id = dc.GetTMPBuchungenID(GenerierteBuchungenZaehler);
    ++GenerierteBuchungenZaehler;

    Dataset& q = dc.Qu_buchungen;
    if (!q.isOpen())
        dc.TabOeffnen(q, QStringLiteral("select * from buchungen where id = 0"));
    q.append();
    auto feld = [&q](const char* name, const QVariant& v) { q.fieldByName(QString::fromLatin1(name)).setValue(v); };
    const bool skr42 = AnzahlVerBereiche == 5;
    feld("vereinsstamm_id", AktVereinsstammID);
    feld("zaehler_verein_per", 0);
    feld("id", id);
    feld("art", QStringLiteral("Sachkontenbuchung"));
    feld("belegnummer", 999011);
    feld("datum", EndeWJ.toString(QStringLiteral("yyyy")) + QStringLiteral("-12-31"));
    feld("betrag_eingabe", 0);
    feld("finkto_ktoplan_id", finkto);
    feld("gegenkto_ktoplan_id", gegenkto);
    feld("bemerkung", QString(d::kVzBemerkung));
    feld("prozent_v", 0);
    feld("prozent_z", 0);
    // Chart mode 5 keeps the area code of W in prozent_i.
    feld("prozent_i", skr42 ? 4 : 0);
    feld("prozent_w", skr42 ? 0 : 100);
    feld("mwst_beruecks_w", skr42 ? 0 : 1);
    feld("mwst_beruecks_i", 0);
    feld("mwst_beruecks_v", 0);
    feld("mwst_beruecks_z", 0);
    // A key missing from the reference data is told once the pass is
    // committed; the row is written without it.
    feld("vst_steuer_mwstlennzahlen_id", dc.CheckMWSTKZ(39, EndeWJ, LookupMessage::AfterCommit));
    feld("mwstschluessel_id",
         dc.CheckUstSchluessel(880, QDate(EndeWJ.year(), 12, 31), true, LookupMessage::AfterCommit));
    feld("vst_steuer_wert", QVariant::fromValue(DezimalRunden(*gelesen, 2)));
    feld("bank_man_uebern", 1);
    feld("geloescht", 2);
    feld("erstell_zeit", currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    feld("erstell_user", QString(d::kVzUser));
    q.post();
}

void TForm_Buch_Berechnung::AfaBuchungen_VSTErtraegeEinKto()
{
    TForm_DataCon& dc = *Form_DataCon;
    Database& db = dc.FDConnection;
    const qint64 finkto = dc.GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANL_VST_GEGEN"));
    const qint64 gegenkto = dc.GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANL_VST"));

    dc.Qu_Help.close();
    db.exec(QStringLiteral("drop table if exists tmp_tabelle"));
    db.exec(QStringLiteral("create temp table tmp_tabelle as select * from buchungen where art = 'Anlagenkauf' and "
                           "vereinsstamm_id = ?"),
            {AktVereinsstammID});
    QList<qint64> zeilen;
    {
        Dataset q(db);
        q.setSql(QStringLiteral("select rowid from tmp_tabelle order by rowid"));
        for (q.open(); !q.eof(); q.next())
            zeilen << q.field(0).toInt64();
    }
    PreparedStatement kopie(db, QStringLiteral("update tmp_tabelle set id = ?, art = 'AnlagenVorsteuerAufwand', "
                                               "gegenkto_ktoplan_id = ?, finkto_ktoplan_id = ?, splitt_referenz = NULL, "
                                               "splitt_reihenfolge = NULL where rowid = ?"));
    // Every purchase takes a counter value, also one without VAT whose copy
    // is dropped below: the ids stay the same from run to run.
    for (const qint64 zeile : zeilen) {
        kopie.bind(1, dc.GetTMPBuchungenID(GenerierteBuchungenZaehler));
        ++GenerierteBuchungenZaehler;
        kopie.bind(2, gegenkto);
        kopie.bind(3, finkto);
        kopie.bind(4, zeile);
        kopie.exec();
    }
    db.exec(QStringLiteral("delete from tmp_tabelle where mwst_betrag is null or mwst_betrag = 0"));
    db.exec(QStringLiteral("insert into buchungen select * from tmp_tabelle"));
    db.exec(QStringLiteral("drop table tmp_tabelle"));
}
