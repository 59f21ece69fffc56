// The buttons that belong to an entry field (a magnifier that opens a pick
// list or a search, "…" that opens a chooser, "Betrag" and "Rest" of a
// share) are no Tab stops: a user who
// types through a screen with Tab goes from field to field, and what he
// types into the next field, blanks included, stays there; no pick list
// opens and no other field takes the keys.

#include "AlsNutzer.h"
#include "KostenBildschirmFixture.h"

#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "costs/Unit_Kosten_FinBuchung.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Stammdaten.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>

namespace {

class Feldknoepfe : public KostenBildschirmTest {
protected:
    void SetUp() override
    {
        KostenBildschirmTest::SetUp();
        AktNutzer = QStringLiteral("Kassenwart");
        QApplication::setActiveWindow(Form_Master);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
    }

    TFrame_Kosten_Auswahl* kst() { return Frame_Kosten_Auswahl; }

    // The booking screen in manual entry, an amount typed.
    void buchungErfassen()
    {
        Form_DataCon->CallSubroutine(1101);
        alsNutzer::klicken(b->SB_Buch_Man);
        alsNutzer::tippen(b->EditBetrag, QStringLiteral("-100"));
    }

    // The ledger of cost centre 10, as the cost area opens it.
    static void kostenstelleZeigen()
    {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        KstAuswahlModus = QStringLiteral("Aufruf Kostenstellenrechnung");
        AktKstID = Form_DataCon->GetKstID(10);
        Form_DataCon->CallSubroutine(1301);
    }

    static void panelZeigen(QWidget* panel) { RechteckSignalSenden(panel, 0.5); }

    // A field with its button: `oeffnen` shows it as the user meets it, the
    // user clicks into the field, types `eingabe` in place of what it held
    // and leaves it with Tab. The focus is then in `weiter`, where `text` is
    // typed; a line edit holds it there.
    struct Fall {
        const char* name;
        std::function<void()> oeffnen;
        TEdit* feld;
        QAbstractButton* knopf;
        const char* eingabe;
        QWidget* weiter;
        const char* text;
    };

    void pruefen(const Fall& f)
    {
        SCOPED_TRACE(f.name);
        f.oeffnen();
        ASSERT_TRUE(f.feld->isVisible());
        ASSERT_TRUE(f.knopf->isVisible());
        // The button lies inside its field.
        EXPECT_EQ(f.knopf->parentWidget(), f.feld);
        alsNutzer::klicken(f.feld);
        ASSERT_EQ(QApplication::focusWidget(), f.feld);
        // What the field holds goes first.
        alsNutzer::taste(Qt::Key_A, Qt::ControlModifier);
        alsNutzer::taste(Qt::Key_Delete);
        alsNutzer::tippen(f.feld, QString::fromUtf8(f.eingabe));
        QWidget* const panel = overlayPanel();
        meldungenLeeren();
        alsNutzer::feldVerlassen();
        QWidget* fokus = QApplication::focusWidget();
        EXPECT_EQ(fokus, f.weiter) << "Fokus in " << (fokus ? fokus->objectName().toStdString() : "keinem Feld");
        // Tab selects the next field's text: the typed text replaces it.
        if (fokus && *f.text)
            alsNutzer::tippen(fokus, QString::fromUtf8(f.text));
        if (auto* zeile = qobject_cast<QLineEdit*>(f.weiter)) {
            EXPECT_EQ(zeile->text(), QString::fromUtf8(f.text));
        }
        EXPECT_EQ(f.feld->text(), QString::fromUtf8(f.eingabe));
        EXPECT_EQ(overlayPanel(), panel);
        EXPECT_EQ(meldungen(), QStringList());
        RechteckSignalSenden(nullptr, SignalDeckkraft);
    }
};

TEST_F(Feldknoepfe, TabFromAFieldWithItsButtonGoesToTheNextFieldAndTheKeysStayThere)
{
    TFrame_Spenden_Stammdaten* sp = Frame_Spenden_Stammdaten;
    TFrame_Buch_Ktoplan* kp = Frame_Buch_Ktoplan;
    TFrame_Anlage_Buchungen* an = Frame_Anlage_Buchungen;
    TFrame_Anlage_Uebersicht* um = Frame_Anlage_Uebersicht;
    TFrame_Buch_Elster_Stammdaten* el = Frame_Buch_Elster_Stammdaten;
    const auto stammdaten = [&] {
        Form_DataCon->CallSubroutine(1401);
        alsNutzer::klicken(Frame_Spenden_Master->SB_STammdaten);
        ASSERT_EQ(overlayPanel(), sp->Rect_Spenden_Stamm);
    };
    const auto verteilung = [&] {
        buchungErfassen();
        alsNutzer::klicken(b->EllipsesEditButtonKstverteilen);
        ASSERT_EQ(overlayPanel(), kst()->Rect_Kst_Verteilen);
    };
    const auto manuell = [&] {
        kostenstelleZeigen();
        alsNutzer::klicken(Frame_Kosten_Manuell->SB_Kst_Manuell);
        ASSERT_EQ(overlayPanel(), kst()->Rect_Kst_Budget_Erfassen);
    };
    const auto kontenplan = [&] {
        Form_DataCon->CallSubroutine(1101);
        kp->BildschirmVerwaltenBereiten();
        panelZeigen(kp->Rect_KontoAnpassen);
    };
    // Account 600 of the chart, chosen for a change.
    const auto kontoAendern = [&] {
        kontenplan();
        TStringGrid* g = kp->StringGrid_KontenVerwalten;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->cells(0, r) == QLatin1String("600"))
                alsNutzer::zeileKlicken(g, r);
        alsNutzer::klicken(kp->CornerButtonKontoAendern);
    };
    const std::vector<Fall> faelle = {
        {"donation master data: purpose", stammdaten, sp->C_Forderungstext, sp->SEB_FoerderText,
         "Förderung des Sports", sp->E_Finanzamt, "Finanzamt Musterstadt"},
        {"cost distribution: first row", verteilung, kst()->EditKst_[0], kst()->SearchEditButtonKst_[0], "10",
         kst()->EditProz_[0], "100"},
        {"cost distribution: last row", verteilung, kst()->EditKst_[4], kst()->SearchEditButtonKst_[4], "11",
         kst()->EditProz_[4], "40"},
        {"cost distribution: share with its amount button", verteilung, kst()->EditProz_[0], kst()->EB_B[0], "+60,00",
         kst()->EditKst_[1], "11"},
        {"cost distribution: share with its rest button", verteilung, kst()->EditProz_[3], kst()->EB_R[3], "+10,00",
         kst()->EditKst_[4], "10"},
        {"manual cost booking: contra account", manuell, kst()->Edit_Kst_Man_Kto, kst()->BT_Such_GegenKto, "600",
         kst()->Edit_Kst_Man_Bemerkung, "Miete Halle Mai"},
        {"booking: contra account", [&] { buchungErfassen(); }, b->EditGegenkonto, b->BT_Such_GegenKto, "600",
         b->EditBemerkung, "Miete Halle Mai"},
        {"chart: VAT key of income", kontoAendern, kp->Edit_UStSchluessel, kp->SearchEditButton_USt, "",
         kp->Edit_VSt_Schluessel, "9"},
        {"chart: EÜR line of income", kontoAendern, kp->Edit_EUER_Einn, kp->SearchEditButton1, "",
         kp->Edit_EUER_Ausg, "25"},
        {"asset: class", [&] {
             an->BildschirmbereitenAlteAnlage();
             panelZeigen(an->Rect_Alte_Anlage);
         },
         an->Edit_anl_klasse, an->BT_Such_AnlageKlasse, "410", an->Edit_Ansch_wert, "1190"},
        {"asset transfer: giving asset", [&] {
             um->Bildschirmbereiten_Umbuchung();
             panelZeigen(um->Rect_Umbuchung);
         },
         um->Edit_Umbuch_Anl_Abgang, um->BT_Such_Umbuch_Anl_Abgang, "", um->Edit_Umbuch_Anl_Zugang, "100001"},
        {"cost-centre picker: search", [&] {
             buchungErfassen();
             alsNutzer::klicken(b->SearchEditButton2);
             ASSERT_EQ(overlayPanel(), kst()->Rect_Kst_Auswaehlen);
         },
         kst()->Edit_Such_Kst, kst()->SearchEditButton_Kst, "Tennis", kst()->StringGridKostenstelle, ""},
        {"cost-centre plan: search", [&] {
             kostenstelleZeigen();
             alsNutzer::klicken(Frame_Kosten_Manuell->SB_Kst_Verwalten);
             ASSERT_EQ(overlayPanel(), kst()->Rect_Kst_Anpassen);
         },
         kst()->EditKst_bearb_such, kst()->SearchEditButtonkstbearb, "Tennis", kst()->StringGridKstbearbeiten, ""},
        {"cost ledger: search", [&] { kostenstelleZeigen(); }, Frame_Kosten_Manuell->Edit_Such_Kto,
         Frame_Kosten_Manuell->SearchEditButton_Such_kto, "Miete", Frame_Kosten_Manuell->StringGrid_Kostenbuchungen,
         ""},
        {"coverage list: search", [&] { Form_DataCon->CallSubroutine(1302); }, Frame_Kosten_FinBuchung->Edit_Such_Kto,
         Frame_Kosten_FinBuchung->SearchEditButton_Such_kto, "Miete",
         Frame_Kosten_FinBuchung->StringGrid_KostenbuchungenFibu, ""},
        {"donations: search", [&] { Form_DataCon->CallSubroutine(1401); }, Frame_Spenden_Master->Edit_Such_Spende,
         Frame_Spenden_Master->SearchEditButton_Such_kto, "Müller", Frame_Spenden_Master->G_Spenden, ""},
        {"booking list: search", [] { Form_DataCon->CallSubroutine(1101); }, b->Edit_Such_Kto,
         b->SearchEditButton_Such_kto, "Miete", b->StringGrid_Buchungen2, ""},
        {"chart: search", kontenplan, kp->Edit_KtoVerwalt_Suche, kp->ButtonKtoVerwalt_Suche, "Miete",
         kp->StringGrid_KontenVerwalten, ""},
        {"ELSTER master data: certificate file", [&] { el->Bildschirmbereiten_ElsterStamm(); }, el->ED_EL_ZERT_PFAD,
         el->BT_Zertladen, "/home/kasse/zertifikat.pfx", el->ED_EL_U_Bezeichnung, "Sportverein Musterstadt"},
    };
    for (const Fall& f : faelle)
        pruefen(f);
}

// The issuer data of the donation receipts typed with Tab alone from the
// first field to the last, then saved: each text is stored in its column,
// and the purpose is the one typed, not one of the pick list.
TEST_F(Feldknoepfe, TheDonationMasterDataTypedWithTabAloneAreSavedAsTyped)
{
    TFrame_Spenden_Stammdaten* sp = Frame_Spenden_Stammdaten;
    Form_DataCon->CallSubroutine(1401);
    alsNutzer::klicken(Frame_Spenden_Master->SB_STammdaten);
    ASSERT_EQ(overlayPanel(), sp->Rect_Spenden_Stamm);
    const std::pair<const char*, const char*> eingaben[] = {
        {"sp_aussteller_organisation", "TSV Musterstadt 1920 e.V."},
        {"sp_aussteller_name", "Erika Mustermann"},
        {"sp_aussteller_strasse", "Am Sportplatz 3"},
        {"sp_aussteller_plz", "12345"},
        {"sp_aussteller_ort", "Musterstadt"},
        {"sp_foerdergrund_text", "Förderung des Sports"},
        {"sp_finanzamt", "Finanzamt Musterstadt"},
        {"sp_steuernummer", "12/345/67890"},
        {"sp_datum_beschein", "15.03.2022"},
        {"sp_veranlagungszeitraum", "2019 bis 2021"},
        {"sp_bestaetigung_text", "Es handelt sich nicht um den Verzicht auf Erstattung von Aufwendungen."},
    };
    meldungenLeeren();
    alsNutzer::klicken(sp->E_Verein);
    bool erstes = true;
    for (const auto& [spalte, text] : eingaben) {
        SCOPED_TRACE(spalte);
        if (!erstes)
            alsNutzer::feldVerlassen();
        erstes = false;
        alsNutzer::tippen(QApplication::focusWidget(), QString::fromUtf8(text));
        EXPECT_EQ(overlayPanel(), sp->Rect_Spenden_Stamm);
    }
    alsNutzer::klicken(sp->BT_Stamm_Speichern);
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(overlayPanel(), nullptr);
    for (const auto& [spalte, text] : eingaben) {
        const QString gespeichert =
            wert(QStringLiteral("select %1 from vereinsstamm where id = ?").arg(QLatin1String(spalte)),
                 {AktVereinsstammID})
                .toString();
        EXPECT_EQ(gespeichert, QString::fromLatin1(spalte) == QLatin1String("sp_datum_beschein")
                                   ? QStringLiteral("2022-03-15")
                                   : QString::fromUtf8(text))
            << spalte;
    }
}

// No button in an entry field of the program is a Tab stop, and no search
// button ("⌕", "…") stands outside its field, where Tab would reach it.
TEST_F(Feldknoepfe, EveryButtonInAFieldIsNoTabStopAndEverySearchButtonLiesInItsField)
{
    // Every screen of the areas and every panel shown over the window: each
    // frame is made at its first use. The booking screen makes the document
    // archive.
    for (const int routine : {1101, 1102, 1103, 1104, 1201, 1202, 1301, 1302, 1303, 1401, 1402, 1403, 1404})
        Form_DataCon->CallSubroutine(routine);
    (void)Form_Master->overlayPanels();
    QStringList fehler;
    int inFeldern = 0;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* knopf = qobject_cast<QAbstractButton*>(w);
        if (!knopf)
            continue;
        const QString name = knopf->objectName() + QStringLiteral(" in ") + knopf->parentWidget()->objectName();
        if (qobject_cast<QLineEdit*>(knopf->parentWidget())) {
            ++inFeldern;
            if (knopf->focusPolicy() & Qt::TabFocus)
                fehler << name + QStringLiteral(": a Tab stop");
        } else if (knopf->text() == QStringLiteral("⌕") || knopf->text() == QStringLiteral("…")) {
            fehler << name + QStringLiteral(": beside its field");
        }
    }
    ASSERT_GT(inFeldern, 0);
    fehler.sort();
    EXPECT_EQ(fehler, QStringList());
}

} // namespace
