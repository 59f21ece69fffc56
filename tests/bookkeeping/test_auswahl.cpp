// The pickers of the chart screen: contra account in booking and cost-centre
// mode, VAT keys by date, income-statement lines by the non-deductible
// switch, key figures by date and kind, the tax area; the exit checks of the
// key fields; and the direct key-figure block of VAT key 880.

#include "KtoplanFixture.h"

#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "shell/Unit_Master.h"

#include <QApplication>

namespace {

// Opens the pickers the way the chart and booking screens do and checks where the choice ends up.
// Pickers serve several callers, which are told apart by shared state such as AuswahlAufrufer, so
// the tests check or set that state as well as the fields.
class AuswahlTest : public KtoplanTest {
protected:
    static void zeileWaehlen(TStringGrid* g, const QString& nummer)
    {
        // The row is searched before selecting, since its position depends on the chart and the
        // current filter. A missing number fails here, but the calling test still goes on.
        const int r = zeile(g, nummer.toLongLong());
        ASSERT_GE(r, 0) << nummer.toStdString();
        g->selectRow(r);
    }
    // The chart panel in edit mode on the account.
    void bearbeiten(qint64 nummer)
    {
        // The order matters: the panel fills its list, the account is selected in it, and only
        // then does the edit button have an account to work on.
        verwalten();
        auswaehlen(nummer);
        k()->CornerButtonKontoAendernClick(nullptr);
    }
    // Manual entry on the booking screen with VAT key 880.
    void direkt()
    {
        buchungsbildschirm();
        b->SB_Buch_ManClick(nullptr);
        tippen(b->Edit_UStSchluessel, QStringLiteral("880"));
        // isHidden looks at the block's own flag, so the check holds even when the main window is
        // not on screen.
        ASSERT_FALSE(b->RectUStDirekt->isHidden());
        // Messages from setting up are dropped, so the tests can compare the complete list with
        // what their own steps caused.
        meldungenLeeren();
    }
    const QString kKeineBemessung =
        QStringLiteral("Die eingegebene Umsatzsteuerkennzahl existiert als Bemessungsgrundlage nicht.");
};

// ---- contra account ----------------------------------------------------------------

TEST_F(AuswahlTest, TheContraPickerListsBookableAccountsAndLeavesOutFinancialOnesForCostCentres)
{
    periodeMitPlan();
    // Only 100 is opened; 110 stays unopened for the label check below.
    finanzkontoOeffnen(100);
    TStringGrid* g = k()->StringGridGegenkto;
    // 1 asks for the booking mode, 0 further down for the cost-centre mode.
    k()->BildschirmGegenktoBereiten(1);
    QStringList liste = nummern(g);
    EXPECT_TRUE(liste.contains(QStringLiteral("110")));
    EXPECT_TRUE(liste.contains(QStringLiteral("605")));
    EXPECT_FALSE(liste.contains(QStringLiteral("199"))) << "not bookable by hand";
    EXPECT_EQ(g->cells(2, zeile(g, 110)), QStringLiteral("Finanzkonto - nicht eröffnet"));
    EXPECT_EQ(g->cells(2, zeile(g, 605)), QStringLiteral("AUSGABEN - KONTEN   MATERIALAUFWAND / WARENEINKAUF"));
    EXPECT_FALSE(k()->CornerButtonFinKtoEröffnen->isHidden());
    EXPECT_FALSE(k()->Text_FinktoEroeffnen->isHidden());
    EXPECT_EQ(g->selectedRow(), 0);

    // The own plan: marked accounts and every account the period has used.
    env->db().exec(QStringLiteral("update ktoplan set eigener_plan = 1 where id = ?"), {Form_DataCon->GetKtoPlanID(605)});
    k()->RadioButton1->setChecked(true);
    // 605 is here because it was marked, 100 because its opening booking counts as use in this
    // period. 110 has neither and drops out.
    EXPECT_EQ(nummern(g), (QStringList{QStringLiteral("100"), QStringLiteral("605")}));
    k()->RadioButton_alle->setChecked(true);
    EXPECT_GT(g->rowCount(), 50);

    k()->BildschirmGegenktoBereiten(0);
    liste = nummern(g);
    EXPECT_FALSE(liste.contains(QStringLiteral("100")));
    EXPECT_FALSE(liste.contains(QStringLiteral("110")));
    EXPECT_TRUE(liste.contains(QStringLiteral("605")));
    EXPECT_TRUE(k()->CornerButtonFinKtoEröffnen->isHidden());
    EXPECT_TRUE(k()->Text_FinktoEroeffnen->isHidden());
    // The option keeps the mode.
    k()->RadioButton1->setChecked(true);
    // 100 was in the own plan in booking mode but is left out now, so the filter is applied on top
    // of the mode and does not replace it.
    EXPECT_EQ(nummern(g), QStringList{QStringLiteral("605")});
    k()->RadioButton_alle->setChecked(true);
}

TEST_F(AuswahlTest, InCostCentreModeAnyListedAccountIsHandedBackWithoutTheBookingCheck)
{
    periodeMitPlan();
    // The command is what the cost-centre screen sends, so the picker learns its mode as in the
    // program and not from a direct call.
    ProzessSignalSenden(QStringLiteral("KST_GegenKtoAuswaehlen"));
    ASSERT_EQ(overlayPanel(), k()->Rect_GegenKontoAuswahl);
    TStringGrid* g = k()->StringGridGegenkto;
    zeileWaehlen(g, QStringLiteral("605"));
    k()->StringGridGegenktoCellDblClick(0, g->selectedRow());
    EXPECT_EQ(overlayPanel(), k()->Rect_GegenKontoAuswahl) << "a double click does nothing here";
    k()->CornerButtonKtoUebernehmenClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(Frame_Kosten_Auswahl->Edit_Kst_Man_Kto->text(), QStringLiteral("605"));
    EXPECT_EQ(Frame_Kosten_Auswahl->Text_Kst_Man_Kto->text(), QStringLiteral("Wareneinkauf"));
    EXPECT_EQ(overlayPanel(), Frame_Kosten_Auswahl->Rect_Kst_Budget_Erfassen);
    // After handing over, the grid is cut back to two rows and no longer holds the long list.
    EXPECT_EQ(g->rowCount(), 2);

    ProzessSignalSenden(QStringLiteral("KST_GegenKtoAuswaehlen"));
    k()->CornerButtonKontenVerwaltenClick(nullptr);
    // The chart panel remembers who opened it. The cost-centre path has a value of its own, while
    // the booking path in the next test leaves "Gegenkto_Auswahl".
    EXPECT_EQ(KontenplanAufrufer, QStringLiteral("Gegenkto_Auswahl_aus_Kst"));
    EXPECT_EQ(overlayPanel(), k()->Rect_KontoAnpassen);
    ProzessSignalSenden(QStringLiteral("KST_GegenKtoAuswaehlen"));
    k()->CB_GegenktoAbbrechenClick(nullptr);
    EXPECT_EQ(overlayPanel(), Frame_Kosten_Auswahl->Rect_Kst_Budget_Erfassen);
}

TEST_F(AuswahlTest, InBookingModeTheContraAccountMustPassTheBookingCheck)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    b->BT_Such_GegenKtoClick(nullptr);
    ASSERT_EQ(overlayPanel(), k()->Rect_GegenKontoAuswahl);
    TStringGrid* g = k()->StringGridGegenkto;
    // 110 is not opened and 100 is the account being booked on. Each refusal leaves the picker
    // open for another choice, and the order here fixes the order of the two messages expected
    // below.
    for (const char* nummer : {"110", "100"}) {
        zeileWaehlen(g, QString::fromLatin1(nummer));
        k()->CornerButtonKtoUebernehmenClick(nullptr);
        EXPECT_EQ(overlayPanel(), k()->Rect_GegenKontoAuswahl);
    }
    EXPECT_EQ(meldungen(),
              (QStringList{QStringLiteral("Das ausgewählte Finanzkonto ist nicht eröffnet und kann daher nicht "
                                          "bebucht werden."),
                           QStringLiteral("Das ausgewählte Gegenkonto ist das selbe wie das Finanzkonto auf dem Sie "
                                          "eben buchen. Bitte wählen Sie ein anderes Gegenkonto aus.")}));
    EXPECT_TRUE(b->EditGegenkonto->text().isEmpty());
    zeileWaehlen(g, QStringLiteral("605"));
    // In booking mode a double click takes the account over, unlike in cost-centre mode, where it
    // does nothing.
    k()->StringGridGegenktoCellDblClick(0, g->selectedRow());
    EXPECT_EQ(b->EditGegenkonto->text(), QStringLiteral("605"));
    EXPECT_EQ(b->Text_Gegenkonto->text(), QStringLiteral("Wareneinkauf"));
    EXPECT_EQ(overlayPanel(), nullptr);
    EXPECT_EQ(g->rowCount(), 2);

    b->BT_Such_GegenKtoClick(nullptr);
    k()->CornerButtonKontenVerwaltenClick(nullptr);
    EXPECT_EQ(KontenplanAufrufer, QStringLiteral("Gegenkto_Auswahl"));
    b->BT_Such_GegenKtoClick(nullptr);
    k()->CB_GegenktoAbbrechenClick(nullptr);
    EXPECT_EQ(overlayPanel(), nullptr);
    // Cancelling keeps the account chosen earlier; the picker must not clear the field on its way
    // out.
    EXPECT_EQ(b->EditGegenkonto->text(), QStringLiteral("605"));
}

TEST_F(AuswahlTest, TheContraPickerSearchesNumberAndName)
{
    periodeMitPlan();
    k()->BildschirmGegenktoBereiten(0);
    k()->EditSearchGegenktoEnter();
    // Folding turns this into "getrÄnke", which does not match the "ä" of the account name, so the
    // selection stays on the first row. The lower-case text below finds 512.
    k()->EditSearchGegenkto->setText(QStringLiteral("GETRÄNKE"));
    k()->EditSearchGegenktoKeyDown(13);
    // Only A to Z are folded: the umlaut must match as typed.
    EXPECT_EQ(k()->StringGridGegenkto->selectedRow(), 0);
    k()->EditSearchGegenkto->setText(QStringLiteral("getränke"));
    // The search button runs the same search that Enter started above.
    k()->SearchEditButtonGegenktoClick(nullptr);
    EXPECT_EQ(k()->StringGridGegenkto->cells(0, k()->StringGridGegenkto->selectedRow()), QStringLiteral("512"));
}

// ---- VAT keys and income-statement lines -----------------------------------------------

TEST_F(AuswahlTest, TheVatPickerListsTheKeysOfTheChartValidAtTheDate)
{
    periodeMitPlan();
    k()->BildschirmUST(QDate(2024, 6, 1));
    const QStringList liste = nummern(k()->StringGrid_USt);
    EXPECT_TRUE(liste.contains(QStringLiteral("53")));
    EXPECT_TRUE(liste.contains(QStringLiteral("880")));
    // Both ends of the validity count, so a key whose first or last day is the date asked for is
    // in the list.
    EXPECT_EQ(liste.size(), wert(QStringLiteral("select count(*) from mwstschluessel where vereinsart_id = 10 and "
                                                "gueltig_ab <= '2024-06-01' and gueltig_bis >= '2024-06-01'"))
                                .toInt());
    EXPECT_EQ(k()->StringGrid_USt->horizontalHeaderItem(0)->text(), QStringLiteral("Schlüssel"));
    // No key in the reference data reaches into 2025, so the list is empty and has no placeholder
    // row.
    k()->BildschirmUST(QDate(2025, 1, 1));
    EXPECT_EQ(k()->StringGrid_USt->rowCount(), 0);
}

TEST_F(AuswahlTest, APickedVatKeyGoesIntoTheFieldThatOpenedThePicker)
{
    periodeMitPlan();
    bearbeiten(605);
    k()->SearchEditButton_VStClick(nullptr);
    // Both VAT fields share one picker, and this value decides which of them receives the key.
    EXPECT_EQ(AuswahlAufrufer, QStringLiteral("VST Ausgaben aus Kontenverwalten"));
    ASSERT_EQ(overlayPanel(), k()->Rect_USt_Ausw);
    zeileWaehlen(k()->StringGrid_USt, QStringLiteral("53"));
    k()->StringGrid_UStCellDblClick(0, k()->StringGrid_USt->selectedRow());
    EXPECT_EQ(k()->Edit_VSt_Schluessel->text(), QStringLiteral("53"));
    EXPECT_EQ(k()->Text_VSt_Schluessel->text(), QStringLiteral("KZ81 Erlöse 19 % USt"));
    // The other VAT field keeps the 58 stored for account 605, which proves that the key went only
    // into the field that asked for it.
    EXPECT_EQ(k()->Edit_UStSchluessel->text(), QStringLiteral("58"));
    EXPECT_EQ(overlayPanel(), k()->Rect_KontoAnpassen);
    EXPECT_EQ(k()->StringGrid_USt->rowCount(), 2);
    k()->SearchEditButton_UStClick(nullptr);
    k()->CB_UST_AbbrechenClick(nullptr);
    EXPECT_EQ(overlayPanel(), k()->Rect_KontoAnpassen);
    EXPECT_EQ(k()->Edit_UStSchluessel->text(), QStringLiteral("58"));

    // Booking entry: the picker hands the key over by its command.
    finanzkontoOeffnen(100);
    Form_DataCon->CallSubroutine(1101);
    b->SB_Buch_ManClick(nullptr);
    b->SearchEditButtonUStClick(nullptr);
    zeileWaehlen(k()->StringGrid_USt, QStringLiteral("53"));
    k()->CB_USt_UebernehmenClick(nullptr);
    EXPECT_EQ(b->Edit_UStSchluessel->text(), QStringLiteral("53"));
    EXPECT_EQ(overlayPanel(), nullptr);
}

TEST_F(AuswahlTest, TheNonDeductibleSwitchDecidesWhichLinesThePickerOffers)
{
    periode(60);
    bearbeiten(6300);
    // The picker is opened anew in each pass, because the switch is read when the list is built.
    // 25164 appears only with the switch on and 25100 only with it off.
    for (const bool nichtAbzug : {false, true}) {
        k()->CheckBox_Steuerpflichtig->setChecked(nichtAbzug);
        k()->SearchEditButton2Click(nullptr);
        ASSERT_EQ(overlayPanel(), k()->Rect_EUER_Auswahl);
        const QStringList lang = [&] {
            QStringList l;
            // Column 1 holds the five-digit line numbers compared here; the fixture's nummern
            // would read column 0.
            for (int r = 0; r < k()->StringGridEuer->rowCount(); ++r)
                l << k()->StringGridEuer->cells(1, r);
            return l;
        }();
        EXPECT_EQ(lang.contains(QStringLiteral("25164")), nichtAbzug);
        EXPECT_EQ(lang.contains(QStringLiteral("25100")), !nichtAbzug);
        EXPECT_FALSE(lang.contains(QStringLiteral("20015"))) << "a sum line";
        k()->CB_EUER_AbbrechenClick(nullptr);
    }
    k()->SearchEditButton1Click(nullptr);
    TStringGrid* g = k()->StringGridEuer;
    // Only the two number columns are searched.
    k()->Edit_Such_Euer->setText(QStringLiteral("Geschenke"));
    // The row is noted first, so the check holds wherever the selection stood: a search without a
    // hit must not move it.
    const int vorher = g->selectedRow();
    k()->Edit_Such_EuerKeyDown(13);
    EXPECT_EQ(g->selectedRow(), vorher);
    k()->Edit_Such_Euer->setText(QStringLiteral("165"));
    k()->SearchEditButton_EuerClick(nullptr);
    EXPECT_EQ(g->cells(1, g->selectedRow()), QStringLiteral("25165"));
    const QString name = g->cells(2, g->selectedRow());
    k()->CB_EUER_UebernehmenClick(nullptr);
    EXPECT_EQ(k()->Edit_EUER_Einn->text(), QStringLiteral("25165"));
    EXPECT_EQ(k()->Text_EUER_Einn->text(), name);
    EXPECT_EQ(overlayPanel(), k()->Rect_KontoAnpassen);
}

TEST_F(AuswahlTest, TypedKeysAreCheckedOnLeavingTheirField)
{
    periodeMitPlan();
    bearbeiten(605);
    // Member pointers let one loop run over fields of the same kind. The cases cover a valid VAT
    // key, an unknown one, a sum line that may not be chosen, and a valid expense line.
    const struct {
        TEdit* TFrame_Buch_Ktoplan::*feld;
        TText* TFrame_Buch_Ktoplan::*text;
        const char* eingabe;
        const char* name; // empty: refused
    } faelle[] = {
        {&TFrame_Buch_Ktoplan::Edit_UStSchluessel, &TFrame_Buch_Ktoplan::Text_UStSchluessel, "53", "KZ81 Erlöse 19 % USt"},
        {&TFrame_Buch_Ktoplan::Edit_VSt_Schluessel, &TFrame_Buch_Ktoplan::Text_VSt_Schluessel, "999", ""},
        {&TFrame_Buch_Ktoplan::Edit_EUER_Einn, &TFrame_Buch_Ktoplan::Text_EUER_Einn, "20015", ""},
        {&TFrame_Buch_Ktoplan::Edit_EUER_Ausg, &TFrame_Buch_Ktoplan::Text_EUER_Ausg, "25110", "Bezogene Fremdleistungen"},
    };
    for (const auto& f : faelle) {
        TEdit* feld = k()->*f.feld;
        TText* text = k()->*f.text;
        // The old name makes both outcomes visible: an accepted key has to replace it and a
        // refused one has to clear it.
        text->setText(QStringLiteral("alt"));
        meldungenLeeren();
        tippen(feld, QString::fromLatin1(f.eingabe));
        if (*f.name) {
            EXPECT_EQ(meldungen(), QStringList());
            EXPECT_EQ(feld->text(), QString::fromLatin1(f.eingabe));
            EXPECT_TRUE(text->text().startsWith(QString::fromUtf8(f.name))) << text->text().toStdString();
        } else {
            EXPECT_EQ(meldungen().size(), 1);
            EXPECT_TRUE(feld->text().isEmpty());
            EXPECT_TRUE(text->text().isEmpty());
        }
    }
    // An empty field and a field of the view mode are not checked.
    meldungenLeeren();
    tippen(k()->Edit_UStSchluessel, QString());
    k()->CB_Aenderung_AbbrechenClick(nullptr);
    k()->Edit_UStSchluessel->setText(QStringLiteral("999"));
    // The handler is called directly with an unknown key. In edit mode 999 is refused with a
    // message, so silence here shows that view mode skips the check.
    k()->Edit_UStSchluesselExit();
    EXPECT_EQ(meldungen(), QStringList());
}

// ---- key figures and tax area -----------------------------------------------------

TEST_F(AuswahlTest, TheKeyFigurePickerListsTheKindValidAtTheDate)
{
    periodeMitPlan();
    // Each case names figures that must be listed and figures that must not. 35 and 48 belong to
    // the tax base and 66 to input tax, so the first two cases exclude each other's figures.
    const struct {
        const char* art;
        QDate tag;
        QStringList mit;
        QStringList ohne;
        const char* titel;
    } faelle[] = {
        {"Bemessung", QDate(2024, 6, 1), {"81", "35", "48"}, {"66", "36"},
         "Liste der Umsatzsteuerkennzahlen für die Bemessungsgrundlage"},
        {"Vorsteuer", QDate(2024, 6, 1), {"66"}, {"35", "48"},
         "Liste der Kennzahlen für die Vorsteuer und sonstige Positionen"},
        {"Bemessung", QDate(2025, 1, 1), {}, {"81"}, "Liste der Umsatzsteuerkennzahlen für die Bemessungsgrundlage"},
    };
    for (const auto& f : faelle) {
        k()->BildschirmUSTKZ(QString::fromLatin1(f.art), f.tag);
        const QStringList liste = nummern(k()->StringGridUSTKZ);
        for (const QString& n : f.mit)
            EXPECT_TRUE(liste.contains(n)) << n.toStdString();
        for (const QString& n : f.ohne)
            EXPECT_FALSE(liste.contains(n)) << n.toStdString();
        EXPECT_EQ(k()->TextUSTKZUeberschrift->text(), QString::fromUtf8(f.titel));
    }
    // This looks at the grid left by the last case, the one in 2025, so that case has to stay
    // last.
    EXPECT_EQ(k()->StringGridUSTKZ->rowCount(), 0);
}

TEST_F(AuswahlTest, TheTaxAreaPickerWantsAChoiceAndHandsItBack)
{
    periode(40, 2022);
    for (const char* code : {"", "0", "7"}) {
        // The chart knows the areas 1, 2, 3, 4 and 9. Another code, or none, has to clear all
        // buttons and not leave an earlier choice standing.
        k()->SteuerbereichSetzen(QString::fromLatin1(code));
        for (TRadioButton* r : {k()->RadioButton_Bereich_1, k()->RadioButton_Bereich_2, k()->RadioButton_Bereich_3,
                                k()->RadioButton_Bereich_4, k()->RadioButton_Bereich_9})
            EXPECT_FALSE(r->isChecked()) << code;
    }
    // The panel is shown without its button here, so the caller is entered by hand.
    AuswahlAufrufer = QStringLiteral("Bereich aus Kontenplan");
    RechteckSignalSenden(k()->Rect__Bereich_SKR42, 0.5);
    k()->CB_Bereich_OKClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Bitte wählen Sie einen Steuerbereich aus.")});
    EXPECT_EQ(overlayPanel(), k()->Rect__Bereich_SKR42);

    bearbeiten(40000);
    ASSERT_FALSE(k()->Layout_Bereich_SKR42->isHidden());
    EXPECT_EQ(k()->Edit_Vorschl_Bereich->text(), QStringLiteral("1"));
    EXPECT_EQ(k()->Text_Vorschl_Bereich->text(), QStringLiteral("ideeller Bereich"));
    k()->SearchEditButton_BereichClick(nullptr);
    // The picker starts on the area already in the field, so OK without a click would keep it.
    EXPECT_TRUE(k()->RadioButton_Bereich_1->isChecked());
    k()->RadioButton_Bereich_3->setChecked(true);
    k()->CB_Bereich_OKClick(nullptr);
    EXPECT_EQ(k()->Edit_Vorschl_Bereich->text(), QStringLiteral("3"));
    EXPECT_EQ(k()->Text_Vorschl_Bereich->text(), QStringLiteral("Zweck- betrieb"));
    EXPECT_EQ(overlayPanel(), k()->Rect_KontoAnpassen);
    tippen(k()->Edit_Vorschl_Bereich, QStringLiteral("9"));
    EXPECT_EQ(k()->Text_Vorschl_Bereich->text(), QStringLiteral("Sammel- posten"));
    // An area code the chart does not know fails the save check.
    k()->Edit_Vorschl_Bereich->setText(QStringLiteral("5"));
    meldungenLeeren();
    k()->CB_Aenderung_speichernClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Bitte vervollständigen Sie Ihre Angaben")});
    k()->Edit_Vorschl_Bereich->setText(QStringLiteral("4"));
    k()->CB_Aenderung_speichernClick(nullptr);
    // In this chart mode the area code is stored in prozent_i, the column that holds a percentage
    // in other modes: 4 means area 4, not 4 percent.
    EXPECT_DOUBLE_EQ(konto(40000, QStringLiteral("prozent_i")).toDouble(), 4.0);

    // From booking entry the code goes to the booking screen by its command.
    AuswahlAufrufer = QStringLiteral("Bereich aus Buchhaltung");
    k()->SteuerbereichSetzen(QStringLiteral("2"));
    k()->CB_Bereich_OKClick(nullptr);
    EXPECT_EQ(b->Edit_Bereich->text(), QStringLiteral("2"));
    EXPECT_EQ(b->Text_Bereich->text(), QStringLiteral("Vermögens- verwaltung"));
    EXPECT_EQ(overlayPanel(), nullptr);
}

// ---- key 880 -----------------------------------------------------------------------------

TEST_F(AuswahlTest, ABaseKeyFigureFillsItsOutputTaxComputedOrTyped)
{
    direkt();
    tippen(b->Edit_MWSTBemUstBetrag, QStringLiteral("1000"));
    EXPECT_EQ(b->Edit_MWSTBemUstBetrag->text(), QStringLiteral("+1000,00"));
    tippen(b->Edit_MWSTBemUstKZ, QStringLiteral("81"));
    EXPECT_EQ(b->Text_MWSTBemUstKZ->text(), QStringLiteral("Steuerpfl. Umsätze 19% "));
    EXPECT_EQ(b->Edit_MWSTUstKZ->text(), QStringLiteral("81"));
    // 19 percent of 1000 is 190. The amount is computed, so the field is locked against typing.
    EXPECT_EQ(b->Edit_MWSTUstBetrag->text(), QStringLiteral("+190,00"));
    EXPECT_FALSE(b->Edit_MWSTUstBetrag->isEnabled());
    tippen(b->Edit_MWSTBemUstBetrag, QStringLiteral("2000,5"));
    // A changed base recomputes the tax: 2000.50 * 0.19 = 380.095, rounded up to 380.10.
    EXPECT_EQ(b->Edit_MWSTUstBetrag->text(), QStringLiteral("+380,10"));

    // The tax of key figure 35 is typed into key figure 36.
    tippen(b->Edit_MWSTBemUstKZ, QStringLiteral("35"));
    EXPECT_EQ(b->Edit_MWSTUstKZ->text(), QStringLiteral("36"));
    EXPECT_EQ(b->Text_MWSTUstKZ->text(), QStringLiteral("Steuerpfl. Umsätze andere Steuersätze"));
    EXPECT_TRUE(b->Edit_MWSTUstBetrag->isEnabled());
    EXPECT_TRUE(b->Edit_MWSTUstBetrag->text().isEmpty());
    tippen(b->Edit_MWSTUstBetrag, QStringLiteral("12,3"));
    EXPECT_EQ(b->Edit_MWSTUstBetrag->text(), QStringLiteral("+12,30"));
    // Leaving it with the number it had does nothing.
    tippen(b->Edit_MWSTBemUstKZ, QStringLiteral("35"));
    EXPECT_EQ(b->Edit_MWSTUstBetrag->text(), QStringLiteral("+12,30"));
    EXPECT_EQ(meldungen(), QStringList());

    // An input-tax key figure is no base.
    tippen(b->Edit_MWSTBemUstKZ, QStringLiteral("66"));
    EXPECT_EQ(meldungen(), QStringList{kKeineBemessung});
    // A refused figure empties the whole group, so no amount is left without a figure to belong
    // to.
    for (TEdit* e : {b->Edit_MWSTBemUstKZ, b->Edit_MWSTBemUstBetrag, b->Edit_MWSTUstKZ, b->Edit_MWSTUstBetrag})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_TRUE(b->Text_MWSTBemUstKZ->text().isEmpty());

    // A valid figure is entered first so that there is something to undo: emptying the field takes
    // the tax figure away and locks its amount again.
    tippen(b->Edit_MWSTBemUstKZ, QStringLiteral("35"));
    tippen(b->Edit_MWSTBemUstKZ, QString());
    EXPECT_TRUE(b->Edit_MWSTUstKZ->text().isEmpty());
    EXPECT_FALSE(b->Edit_MWSTUstBetrag->isEnabled());
}

TEST_F(AuswahlTest, AnInputTaxKeyFigureShowsItsNameAndAPositiveAmountTheSignHint)
{
    direkt();
    tippen(b->Edit_MWSTVstKZ, QStringLiteral("66"));
    EXPECT_EQ(b->Text_MWSTVstKZ->text(), QStringLiteral("Vorsteuer automatisch errechnet "));
    // Input tax is expected with a minus sign. A positive amount below only brings a hint and is
    // kept, since the user may mean it.
    tippen(b->Edit_MWSTVstBetrag, QStringLiteral("-100"));
    EXPECT_EQ(b->Edit_MWSTVstBetrag->text(), QStringLiteral("-100,00"));
    EXPECT_EQ(meldungen(), QStringList());
    tippen(b->Edit_MWSTVstBetrag, QStringLiteral("100"));
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Hinweis zur Erfassung der Vorsteuer")));
    EXPECT_EQ(b->Edit_MWSTVstBetrag->text(), QStringLiteral("+100,00"));
    meldungenLeeren();
    // 81 is valid as a base but not as input tax. The refusal uses the same message as the base
    // field and clears figure, amount and name.
    tippen(b->Edit_MWSTVstKZ, QStringLiteral("81"));
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Die eingegebene Umsatzsteuerkennzahl existiert als "
                                                      "Bemessungsgrundlage nicht.")});
    EXPECT_TRUE(b->Edit_MWSTVstKZ->text().isEmpty());
    EXPECT_TRUE(b->Edit_MWSTVstBetrag->text().isEmpty());
    EXPECT_TRUE(b->Text_MWSTVstKZ->text().isEmpty());
}

TEST_F(AuswahlTest, KeyFiguresAreLookedUpAtTheBookingDateOrThePeriodsFirstDay)
{
    direkt();
    // A figure valid in January only tells the two dates apart: the period's first day,
    // 2024-01-01, lies inside its range and the booking date of 15 March outside.
    env->db().exec(QStringLiteral("insert into mwstkennzahlen (kennzahl, version, id, bezeichnung, art, gueltig_ab, "
                                  "gueltig_bis) values (901, 100, 90101100, 'Nur im Januar', 'Bemessung ohne Steuer', "
                                  "'2024-01-01', '2024-01-31')"));
    b->EditDatum->clear();
    tippen(b->Edit_MWSTBemUstKZ, QStringLiteral("901"));
    EXPECT_EQ(b->Text_MWSTBemUstKZ->text(), QStringLiteral("Nur im Januar"));
    b->EditDatum->setText(QStringLiteral("15.03.2024"));
    // 901 is still in the field, and leaving it with an unchanged number skips the lookup. Going
    // through 48 first makes the second 901 a change that is checked at the new date.
    tippen(b->Edit_MWSTBemUstKZ, QStringLiteral("48"));
    tippen(b->Edit_MWSTBemUstKZ, QStringLiteral("901"));
    EXPECT_EQ(meldungen(), QStringList{kKeineBemessung});
}

TEST_F(AuswahlTest, TheKeyFigurePickerHandsThePickedFigureToTheDirectBlock)
{
    direkt();
    tippen(b->Edit_MWSTBemUstBetrag, QStringLiteral("100"));
    b->SearchUSTKZ_BemClick(nullptr);
    EXPECT_EQ(AuswahlAufrufer, QStringLiteral("BemessungsKZ"));
    ASSERT_EQ(overlayPanel(), k()->Rect_USt_Kennz_auswahl);
    EXPECT_DOUBLE_EQ(SignalDeckkraft, 0.5);
    zeileWaehlen(k()->StringGridUSTKZ, QStringLiteral("86"));
    k()->StringGridUSTKZCellDblClick(0, k()->StringGridUSTKZ->selectedRow());
    EXPECT_EQ(b->Edit_MWSTBemUstKZ->text(), QStringLiteral("86"));
    // The base of 100 was typed before the figure was picked, so the handover also has to compute
    // the tax: 7 percent of 100 is 7,00.
    EXPECT_EQ(b->Edit_MWSTUstBetrag->text(), QStringLiteral("+7,00"));
    EXPECT_EQ(overlayPanel(), nullptr);
    EXPECT_EQ(k()->StringGridUSTKZ->rowCount(), 2);

    b->SearchEditButton_USKZVorsteuerClick(nullptr);
    // Base and input tax share this picker too, and the caller value sends the figure to the right
    // field.
    EXPECT_EQ(AuswahlAufrufer, QStringLiteral("VorsteuerKZ"));
    k()->Edit_Such_USTKZ->setText(QStringLiteral("66"));
    k()->Edit_Such_USTKZKeyDown(13);
    k()->CB_USTKZ_UebernehmenClick(nullptr);
    EXPECT_EQ(b->Edit_MWSTVstKZ->text(), QStringLiteral("66"));
    EXPECT_EQ(b->Text_MWSTVstKZ->text(), QStringLiteral("Vorsteuer automatisch errechnet "));

    // Cancel hands nothing back.
    b->SearchEditButton_USKZVorsteuerClick(nullptr);
    k()->CB_USTKZ_AbbrechenClick(nullptr);
    EXPECT_EQ(overlayPanel(), nullptr);
    EXPECT_EQ(b->Edit_MWSTVstKZ->text(), QStringLiteral("66"));
}

TEST_F(AuswahlTest, TheAreaBoxesStayWholeBesideTheTallerDirectBlockInTheSmallestWindow)
{
    Form_Master->resize(1020, 620);
    direkt();
    // Events are processed first so that the layout has settled. The lower edge is then mapped
    // into the surrounding panel, where it can be compared directly with that panel's height.
    const auto unterkante = [&] {
        QApplication::processEvents();
        return b->Rec_Bereich_Base->mapTo(b->RectBuchungen, QPoint(0, b->Rec_Bereich_Base->height())).y();
    };
    EXPECT_LE(unterkante(), b->RectBuchungen->height());
    // Measured while the direct block is shown. Key 53 hides the block, and the panel has to give
    // back exactly the 36 pixels it had gained.
    const int oben = b->RectTop->height();
    tippen(b->Edit_UStSchluessel, QStringLiteral("53"));
    ASSERT_TRUE(b->RectUStDirekt->isHidden());
    EXPECT_LE(unterkante(), b->RectBuchungen->height());
    EXPECT_EQ(b->RectTop->height(), oben - 36);
    // The booking screen set up again keeps the panel's height in step.
    tippen(b->Edit_UStSchluessel, QStringLiteral("880"));
    Form_DataCon->CallSubroutine(1101);
    // The check leaves open whether the block is still shown after the routine; what counts is
    // that height and block agree, so the 36 pixels are neither added twice nor lost.
    EXPECT_EQ(b->RectTop->height(), b->RectUStDirekt->isHidden() ? oben - 36 : oben);
}

} // namespace
