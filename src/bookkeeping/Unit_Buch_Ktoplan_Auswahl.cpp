// The contra-account picker (booking entry and cost centres), the key-figure
// picker of VAT key 880 and the tax-area picker. The choice travels back by
// a command whose handler reads it from the picker before the picker
// empties itself.

#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Ktoplan_Intern.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

namespace buch_ktoplan_auswahl_detail {

// AuswahlAufrufer holds one of these two while the tax-area picker is open. CB_Bereich_OKClick
// compares against them to choose the way back: a command for the booking entry, or a direct write
// into the fields of the account panel.
const QString kBereichAusBuchhaltung = QStringLiteral("Bereich aus Buchhaltung");
const QString kBereichAusKontenplan = QStringLiteral("Bereich aus Kontenplan");

} // namespace buch_ktoplan_auswahl_detail

// ---------------------------------------------------------------- contra account

void TFrame_Buch_Ktoplan::BildschirmGegenktoBereiten(int modus)
{
    // Mode 1 serves the booking entry; the cost-centre picker uses 0, and any value other than 1
    // is treated the same way. The mode decides three things: whether the financial-account states
    // are refreshed, whether financial accounts are listed, and whether the controls for opening
    // one are shown.
    TForm_DataCon* dc = Form_DataCon;
    TabControl_Ktoplan->setActiveTab(TI_Gegenkto);
    QString sql = QStringLiteral(
        "select ktoplan.ktonummer, ktoplan.ktobezeichnung, ktoplan.status_finkto, kontenklassen.klasse_bez1, "
        "kontenklassen.klasse_bez2, kontenklassen.finanzkto from ktoplan inner join kontenklassen on "
        "ktoplan.kontenklassen_id = kontenklassen.id where ktoplan.vereinsstamm_id = ? and ktoplan.manuel_bebuchbar = 1 "
        "and ktoplan.gesperrt = 2");
    // Each further condition is appended to the where clause, so the "order by" may only be added
    // when the query is opened.
    if (!RadioButton_alle->isChecked())
        sql += QStringLiteral(" and ktoplan.eigener_plan = 1");
    const bool buchung = modus == 1;
    // The markers brought up to date count only together with the list that
    // shows them.
    Transaction t(dc->FDConnection);
    if (buchung)
        dc->StatusFinanzKonto_nachtragen();
    else
        sql += QStringLiteral(" and kontenklassen.finanzkto = 2"); // cost bookings never go to a financial account
    // Every account used in the period counts as the club's own.
    dc->EigenerKtoPlanNachtragen();
    // The mode lives in the visibility of "Finanzkonto eröffnen".
    Text_FinktoEroeffnen->setVisible(buchung);
    // The other handlers of this picker ask this button for the mode, so hiding or showing it for
    // another reason would send their commands to the wrong screen.
    CornerButtonFinKtoEröffnen->setVisible(buchung);
    Dataset& q = dc->Qu_Help;
    // Opened only after EigenerKtoPlanNachtragen, because the eigener_plan filter has to see the
    // updated flags. The club is the single parameter; the optional conditions add none.
    dc->TabOeffnen(q, sql + QStringLiteral(" order by ktoplan.ktonummer"), {AktVereinsstammID});
    GegenkontenGridFuellen();
    q.close();
    t.commit();
    // Preselecting the first row gives gewaehlteNummer something to read straight away. An empty
    // list is left without a selection.
    if (StringGridGegenkto->rowCount() > 0)
        StringGridGegenkto->selectRow(0);
    HilfeEinAus(SB_Gegenkto_auswaehlen);
}

void TFrame_Buch_Ktoplan::CornerButtonKtoUebernehmenClick(QObject*)
{
    // isHidden() reports the button's own state, not whether the panel around it is on screen, so
    // the mode can be read even while the panel is not shown. In cost-centre mode the choice is
    // passed on without the existence and opening check made below.
    if (CornerButtonFinKtoEröffnen->isHidden()) {
        ProzessSignalSenden(QStringLiteral("KST_GegenKtoAuswaehlen_bestaetigen"));
        Form_DataCon->ClearGrid(StringGridGegenkto);
        return;
    }
    // A missing selection becomes number 0 and goes through the same check as a real number, so
    // there is no separate branch for it.
    const qint64 nummer = gewaehlteNummer(StringGridGegenkto).value_or(0);
    if (!Form_DataCon->CheckKtoExistiertundEroeffnet(nummer))
        return; // the check has said why; the picker stays open
    ProzessSignalSenden(QStringLiteral("Buch_GegenKontoInBuchungsBildschirmUebernehmen"));
    RechteckSignalSenden(nullptr, 1.0);
}

// Double-clicking accepts an account in booking mode only; in cost-centre mode it does nothing and
// the button has to be used.
void TFrame_Buch_Ktoplan::StringGridGegenktoCellDblClick(int, int)
{
    if (!CornerButtonFinKtoEröffnen->isHidden())
        CornerButtonKtoUebernehmenClick(StringGridGegenkto);
}

void TFrame_Buch_Ktoplan::CB_GegenktoAbbrechenClick(QObject*)
{
    if (!CornerButtonFinKtoEröffnen->isHidden()) {
        ProzessSignalSenden(QStringLiteral("Buch_GegenKontoInBuchungsBildschirmUebernehmen_Abbrechen"));
        RechteckSignalSenden(nullptr, 1.0);
    } else {
        ProzessSignalSenden(QStringLiteral("KST_GegenKtoAuswaehlen_abbrechen"));
        Form_DataCon->ClearGrid(StringGridGegenkto);
    }
}

// Rebuilds the list in the mode it already has. The new filter is not passed along, because
// BildschirmGegenktoBereiten reads RadioButton_alle itself.
void TFrame_Buch_Ktoplan::RadioButton_alleChange(QObject*)
{
    BildschirmGegenktoBereiten(CornerButtonFinKtoEröffnen->isHidden() ? 0 : 1);
}

void TFrame_Buch_Ktoplan::SearchEditButtonGegenktoClick(QObject*)
{
    suchen(StringGridGegenkto, EditSearchGegenkto);
}

void TFrame_Buch_Ktoplan::EditSearchGegenktoEnter()
{
    buch_ktoplan_intern::suchfeldBetreten(EditSearchGegenkto);
}

void TFrame_Buch_Ktoplan::EditSearchGegenktoKeyDown(int key)
{
    if (key == 13)
        SearchEditButtonGegenktoClick(EditSearchGegenkto);
}

void TFrame_Buch_Ktoplan::CornerButtonFinKtoEröffnenClick(QObject*)
{
    TForm_DataCon* dc = Form_DataCon;
    // The booking list also holds ordinary accounts, so the class of the marked one is looked up
    // here. Having no selection counts as not being a financial account and gives the same
    // message. Once past that message, nummer is known to hold a value and may be dereferenced.
    const auto nummer = gewaehlteNummer(StringGridGegenkto);
    const bool finanzkonto =
        nummer
        && dc->FDConnection
               .scalar(QStringLiteral("select 1 from ktoplan inner join kontenklassen on ktoplan.kontenklassen_id = "
                                      "kontenklassen.id where ktoplan.manuel_bebuchbar = 1 and ktoplan.gesperrt = 2 "
                                      "and kontenklassen.finanzkto = 1 and ktoplan.id = ?"),
                       {dc->GetKtoPlanID(*nummer)})
               .isValid();
    if (!finanzkonto) {
        showMessage(QStringLiteral("Beim markierten Konto handelt es sich um kein Finanzkonto. Sie können nur "
                                   "Finanzkonten eröffnen."));
        return;
    }
    if (finanzkontoEroeffnet(dc->GetKtoPlanID(*nummer))) {
        showMessage(QStringLiteral("Das ausgewählte Konto ist bereits eröffnet."));
        return;
    }
    PutBackOnError::keep(EroeffnungAufrufer);
    // eroeffnungZurueck reads this name to find the way back to this picker after the opening is
    // booked or cancelled, so the spelling must match there.
    EroeffnungAufrufer = QStringLiteral("Gegenkto_Auswahl");
    Bildschirm_FinktoEroeffnenBereiten(*nummer);
}

void TFrame_Buch_Ktoplan::CornerButtonKontenVerwaltenClick(QObject*)
{
    // The panel is prepared first; if that throws, KontenplanAufrufer still names the previous
    // caller.
    BildschirmVerwaltenBereiten();
    PutBackOnError::keep(KontenplanAufrufer);
    KontenplanAufrufer = CornerButtonFinKtoEröffnen->isHidden() ? QStringLiteral("Gegenkto_Auswahl_aus_Kst")
                                                                 : QStringLiteral("Gegenkto_Auswahl");
    RechteckSignalSenden(Rect_KontoAnpassen, SignalDeckkraft);
}

// ---------------------------------------------------------------- key figures

void TFrame_Buch_Ktoplan::BildschirmUSTKZ(const QString& art, const QDate& datum)
{
    // Lists the key figures valid on the given day, with both ends of the validity range included:
    // a key valid from 01.01. to 31.12. is offered on either day. An art other than the two tested
    // below still filters the list but leaves the heading as it was.
    TabControl_Ktoplan->setActiveTab(TI_USTKZ);
    if (art == QLatin1String("Bemessung"))
        TextUSTKZUeberschrift->setText(QStringLiteral("Liste der Umsatzsteuerkennzahlen für die Bemessungsgrundlage"));
    else if (art == QLatin1String("Vorsteuer"))
        TextUSTKZUeberschrift->setText(QStringLiteral("Liste der Kennzahlen für die Vorsteuer und sonstige Positionen"));
    buch_ktoplan_intern::suchfeldBereiten(Edit_Such_USTKZ);
    const QString tag = buch_ktoplan_intern::isoTag(datum);
    Dataset& q = Form_DataCon->Qu_Help;
    // The art is matched as a part of the column's text, so a row that serves several kinds can
    // appear in more than one list.
    Form_DataCon->TabOeffnen(q,
                             QStringLiteral("select kennzahl, bezeichnung from mwstkennzahlen where gueltig_ab <= ? and "
                                            "gueltig_bis >= ? and art like '%' || ? || '%' order by kennzahl"),
                             {tag, tag, art});
    buch_ktoplan_intern::gridFuellen(StringGridUSTKZ, q,
                                     {{QStringLiteral("Kennzahl"), QStringLiteral("kennzahl"), 100},
                                      {QStringLiteral("Bezeichnung"), QStringLiteral("bezeichnung"), 550}});
    q.close();
    HilfeEinAus(SB_Help_UstKZ);
}

void TFrame_Buch_Ktoplan::CB_USTKZ_UebernehmenClick(QObject*)
{
    // The same grid serves two target fields, and AuswahlAufrufer alone tells them apart. With any
    // other value no command is sent, yet the grid is still emptied and the panel closed.
    if (AuswahlAufrufer == QLatin1String("BemessungsKZ"))
        ProzessSignalSenden(QStringLiteral("Buch_USTKZBemessungInBuchhaltungUebernehmen"));
    else if (AuswahlAufrufer == QLatin1String("VorsteuerKZ"))
        ProzessSignalSenden(QStringLiteral("Buch_VSTKZSteuerInBuchhaltungUebernehmen"));
    Form_DataCon->ClearGrid(StringGridUSTKZ);
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}

void TFrame_Buch_Ktoplan::StringGridUSTKZCellDblClick(int, int)
{
    CB_USTKZ_UebernehmenClick(StringGridUSTKZ);
}

void TFrame_Buch_Ktoplan::CB_USTKZ_AbbrechenClick(QObject*)
{
    Form_DataCon->ClearGrid(StringGridUSTKZ);
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}

void TFrame_Buch_Ktoplan::SearchEditButtonUStKZClick(QObject*)
{
    suchen(StringGridUSTKZ, Edit_Such_USTKZ);
}

void TFrame_Buch_Ktoplan::Edit_Such_USTKZEnterEnter()
{
    buch_ktoplan_intern::suchfeldBetreten(Edit_Such_USTKZ);
}

void TFrame_Buch_Ktoplan::Edit_Such_USTKZKeyDown(int key)
{
    if (key == 13)
        SearchEditButtonUStKZClick(Edit_Such_USTKZ);
}

// ---------------------------------------------------------------- tax area

void TFrame_Buch_Ktoplan::SteuerbereichSetzen(const QString& bereich)
{
    TabControl_Ktoplan->setActiveTab(TI_Bereich);
    HilfeEinAus(SB_Hilfe_Bereich);
    const std::pair<TRadioButton*, const char*> knoepfe[] = {
        {RadioButton_Bereich_1, "1"}, {RadioButton_Bereich_2, "2"}, {RadioButton_Bereich_3, "3"},
        {RadioButton_Bereich_4, "4"}, {RadioButton_Bereich_9, "9"},
    };
    // Exactly the button whose code equals bereich ends up checked. With "4", buttons 1, 2, 3 and
    // 9 are cleared and button 4 is set; an empty or unknown code clears them all, and
    // CB_Bereich_OKClick then asks for a choice.
    for (const auto& [knopf, code] : knoepfe) {
        // Buttons of one group can only all be unchecked one by one.
        knopf->setAutoExclusive(false);
        knopf->setChecked(bereich == QLatin1String(code));
        knopf->setAutoExclusive(true);
    }
}

void TFrame_Buch_Ktoplan::SearchEditButton_BereichClick(QObject*)
{
    PutBackOnError::keep(AuswahlAufrufer);
    // AuswahlAufrufer is shared with the key-figure picker, so it has to be set each time the
    // panel is opened from here.
    AuswahlAufrufer = buch_ktoplan_auswahl_detail::kBereichAusKontenplan;
    SteuerbereichSetzen(Edit_Vorschl_Bereich->text());
    RechteckSignalSenden(Rect__Bereich_SKR42, SignalDeckkraft);
}

void TFrame_Buch_Ktoplan::CB_Bereich_OKClick(QObject*)
{
    namespace d = buch_ktoplan_auswahl_detail;
    QString code;
    const std::pair<const TRadioButton*, const char*> knoepfe[] = {
        {RadioButton_Bereich_1, "1"}, {RadioButton_Bereich_2, "2"}, {RadioButton_Bereich_3, "3"},
        {RadioButton_Bereich_4, "4"}, {RadioButton_Bereich_9, "9"},
    };
    // The isEmpty test keeps the first checked button, in the order of the table. The codes must
    // agree with those in SteuerbereichSetzen, or a stored area would not be shown again as the
    // one chosen.
    for (const auto& [knopf, c] : knoepfe)
        if (code.isEmpty() && knopf->isChecked())
            code = QString::fromLatin1(c);
    if (code.isEmpty()) {
        showMessage(QStringLiteral("Bitte wählen Sie einen Steuerbereich aus."));
        return;
    }
    // The command carries no code; on this path the local code only proves that a button is
    // checked.
    if (AuswahlAufrufer == d::kBereichAusBuchhaltung) {
        ProzessSignalSenden(QStringLiteral("Buch_Steuerbereich_in_Buchhaltung_uebernemen"));
        RechteckSignalSenden(nullptr, 1.0);
    } else if (AuswahlAufrufer == d::kBereichAusKontenplan) {
        // The description is set along with the code, since Edit_Vorschl_BereichExit refreshes it
        // only when the user leaves the field.
        Edit_Vorschl_Bereich->setText(code);
        Text_Vorschl_Bereich->setText(BereichsBezeichnungen(code));
        RechteckSignalSenden(Rect_KontoAnpassen, SignalDeckkraft);
    }
}

void TFrame_Buch_Ktoplan::Edit_Vorschl_BereichExit()
{
    Text_Vorschl_Bereich->setText(BereichsBezeichnungen(Edit_Vorschl_Bereich->text()));
}
