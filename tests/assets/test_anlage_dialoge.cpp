// The asset dialogs as a treasurer meets them: every field visible and
// reachable at the smallest window with and without help, the usage split
// of a purchase over several areas, and the help switch of their panels.

#include "BuchungsFixture.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Master.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "bookkeeping/Unit_Buch_Verteilung.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "shell/Unit_Master.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <functional>

namespace {

// The two captions of a help button. Each names what the next click does, so the text for hiding
// means that the help is showing.
const QString kAus = QStringLiteral("Hilfe ausblenden");
const QString kEin = QStringLiteral("Hilfe einblenden");

// Unlike tests that only read tables, these measure real widgets. The main window has to be sized
// and a panel shown before any position or width can be relied on.
class AnlagenDialogTest : public BuchungTest {
protected:
    void SetUp() override
    {
        BuchungTest::SetUp();
        buchungsbildschirm();
        AktNutzer = QStringLiteral("Kassenwart");
        d = Frame_Anlage_Buchungen;
    }

    // The pending events are handled at once, so that layouts have settled before a test measures
    // anything.
    void fenster(const QSize& groesse)
    {
        Form_Master->resize(groesse);
        QApplication::processEvents();
    }

    // The help texts of the column that holds the help button.
    static QList<TText*> hilfetexte(TSpeedButton* knopf)
    {
        // Only texts directly in the button's own column count; those nested deeper or in other
        // columns are left out.
        return knopf->parentWidget()->findChildren<TText*>(Qt::FindDirectChildrenOnly);
    }
    static int sichtbar(const QList<TText*>& texte)
    {
        // Asks each text for its own hidden flag, so the count does not depend on whether the
        // surrounding panel is shown.
        return static_cast<int>(std::count_if(texte.begin(), texte.end(), [](TText* t) { return !t->isHidden(); }));
    }

    // Every input, button and field label the panel shows lies wholly inside
    // the window and inside each widget that holds it (nothing cut off by a
    // group), beside the help columns, and shows its whole text.
    void allesErreichbar(QWidget* panel)
    {
        // Layout work still queued from opening the dialog or from the help button is finished
        // first. A failed assertion leaves only this method, so the caller goes on with its next
        // dialog.
        QApplication::processEvents();
        ASSERT_TRUE(panel->isVisible());
        const QRect imFenster(panel->mapTo(Form_Master, QPoint()), panel->size());
        EXPECT_TRUE(Form_Master->rect().contains(imFenster)) << imFenster.x() << "," << imFenster.y();
        QList<QRect> hilfen;
        // The help columns are recognised by the start of their object names and must be direct
        // children of the panel. At least one has to be visible even when its texts are switched
        // off, because the column also holds the button that brings them back.
        for (auto* r : panel->findChildren<TRectangle*>(Qt::FindDirectChildrenOnly))
            if (r->isVisible() && r->objectName().startsWith(QLatin1String("Rect_Hilfe")))
                hilfen << r->geometry();
        ASSERT_FALSE(hilfen.isEmpty());
        int geprueft = 0;
        // The search goes through all levels, so fields inside group boxes are checked as well.
        // Widgets that are hidden in the current mode are skipped.
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            const auto* text = dynamic_cast<TText*>(w);
            const bool beschriftung = text && w->objectName().startsWith(QLatin1String("Text_Cap_"));
            const bool eingabe = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)
                || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w);
            if (!w->isVisible() || !(eingabe || beschriftung))
                continue;
            bool inHilfe = false;
            // The walk starts at the widget itself and climbs to the panel, so a field nested
            // anywhere inside a help column is recognised.
            for (QWidget* a = w; a != panel; a = a->parentWidget())
                inHilfe = inHilfe || a->objectName().startsWith(QLatin1String("Rect_Hilfe"));
            // The help button, and the parts of a date field or a grid.
            if (inHilfe || w->parentWidget()->inherits("QAbstractSpinBox")
                || qobject_cast<QAbstractItemView*>(w->parentWidget()->parentWidget()))
                continue;
            const std::string name = w->objectName().toStdString();
            const QRect r(w->mapTo(panel, QPoint()), w->size());
            // Lying inside the panel is not enough: a group box cuts off whatever sticks out of
            // it. The field is therefore compared with every holder up to the panel, all in the
            // panel's coordinates.
            for (QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
                EXPECT_TRUE(QRect(a->mapTo(panel, QPoint()), a->size()).contains(r) || a->isWindow()) << name;
                if (a == panel)
                    break;
            }
            for (const QRect& h : hilfen)
                EXPECT_FALSE(h.intersects(r)) << name << " lies under the help column";
            // A label that wraps may be narrower than its text; one on a single line must have
            // room for all of it.
            if (beschriftung && !text->wordWrap()) {
                EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->width()) << name;
            }
            // Radio buttons and check boxes draw their own text, so the width they ask for,
            // including the mark, is compared with the width they got.
            if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
                EXPECT_LE(w->sizeHint().width(), w->width()) << name;
            }
            ++geprueft;
        }
        // Guards against an empty success: if the filters above skipped nearly everything, no
        // expectation would fail.
        EXPECT_GT(geprueft, 3);
    }

    // Number 100000 is fixed, so this is called once in a test. It makes the asset current but
    // does not recalculate it; tests that fill a ledger or a picker do that themselves.
    qint64 anlage()
    {
        const qint64 id = Form_DataCon->GetAnlagenID(100000, AktVereinsstammID);
        env->db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                      "anlagenklasser_id, bezeichnung1, bezeichnung2, datum_afa_begin, afa_jahre, "
                                      "afa_man_auto_keine, nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, "
                                      "nutzung_proz_w, abgang_ja_nein, geloescht_satz) values (?, ?, 100000, 9910410, "
                                      "'Schrank', 'Büro', '2024-01-01', 5, 1, 100, 0, 0, 0, 2, 2)"),
                       {AktVereinsstammID, id});
        env->db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, "
                                      "buchungsdatum, buchungsart, wert_anschaffung, wert_wj_begin, reihenfolge, "
                                      "geloescht) values (?, ?, '2024-01-01', 'Periodeneröffnung', 800, 800, 1, 2)"),
                       {AktVereinsstammID, id});
        AktAnlageID = id;
        return id;
    }

    // The create dialog as the booking screen hands over a purchase booked
    // wholly in the economic area.
    void kaufUebergeben()
    {
        // The shares are passed as text with a decimal comma, the way the edit fields show them.
        // Together they make 100, all of it in the last one.
        d->BilschirmBereiten_NeueAnlage(Money::fromUnits(1000), QStringLiteral("0,00"), QStringLiteral("0,00"),
                                        QStringLiteral("0,00"), QStringLiteral("100,00"), QDate(2024, 3, 1));
    }

    // One panel can serve two dialogs that differ in their help, so each entry names its own help
    // button. The panel and the button are only referred to, not owned, and oeffnen prepares the
    // dialog without bringing it to the front.
    struct Dialog {
        const char* name;
        std::function<void()> oeffnen;
        QWidget* panel;
        TSpeedButton* hilfe;
    };

    TFrame_Anlage_Buchungen* d = nullptr;
};

TEST_F(AnlagenDialogTest, EveryFieldOfEveryAssetDialogIsReachableWithAndWithoutHelp)
{
    // The change, depreciation and disposal dialogs work on the current asset, so it has to exist
    // before any of them is opened.
    anlage();
    // The functions are stored here and run later, once for each window size and chart mode, so
    // every round prepares the dialog again.
    const Dialog dialoge[] = {
        {"create, old asset", [&] { d->BildschirmbereitenAlteAnlage(); }, d->Rect_Alte_Anlage, d->SB_Help_Anl_Manual},
        {"create, purchase", [&] { kaufUebergeben(); }, d->Rect_Alte_Anlage, d->SB_Help_Anl_Zugang},
        {"change", [&] { d->Bildschrim_Bereiten_Anlage_aendern(); }, d->Rect_Anlage_Aendern, d->SB_ANlage_Aendern},
        {"class picker", [&] { d->BildschirmbereitenAnlageKlassen(); }, d->Rect_Anlagenklasse, d->SB_Help_Anlageklasse},
        {"special depreciation", [&] { d->BildschirmbereitenSonderAfa(); }, d->Rect_Sonderabschreibung,
         d->SB_Help_SonderAfa},
        {"manual depreciation", [&] { d->BildschirmbereitenAfaManuell(); }, d->Rect_Manuelle_Afa,
         d->SB_Help_Manuelle_Afa},
        {"disposal", [&] { d->BildschirmbereitenAbgang(); }, d->Rect_Abgang, d->SB_Help_Abgang},
        {"opening correction", [&] { d->Bildschirmbereiten_PeriodenEroeffnung(); }, d->Rect_PerEroeffKorrektur,
         d->SB_Korr_Per},
    };
    // Two sizes, three modes and eight dialogs give 48 openings, each measured twice.
    for (const QSize groesse : {QSize(1020, 620), QSize(1280, 800)}) {
        fenster(groesse);
        for (const int modus : {4, 2, 5}) {
            // The mode is set before the dialog is prepared, since it influences which share
            // fields are shown.
            AnzahlVerBereiche = modus;
            for (const auto& dlg : dialoge) {
                SCOPED_TRACE(::testing::Message() << dlg.name << " at " << groesse.width() << "x" << groesse.height()
                                                  << ", chart mode " << modus);
                dlg.oeffnen();
                RechteckSignalSenden(dlg.panel, 0.5);
                allesErreichbar(dlg.panel);
                // The click switches the help over, so the two checks cover both states whichever
                // of them the dialog opened with.
                dlg.hilfe->click();
                allesErreichbar(dlg.panel);
            }
        }
    }
}

TEST_F(AnlagenDialogTest, TheAssetGridsShowWholeHeadingsAndCells)
{
    fenster(QSize(1020, 620));
    // The recalculation comes before the grid is filled, so that the ledger also has the
    // calculated rows to measure. The asset helper has set AktAnlageID by then, which the next
    // line uses.
    AnlageNeuBerechnen(anlage(), 0, 1);
    Frame_Anlage_Master->PrepareGrid_Anlage(AktAnlageID);
    UebersichtModus = QStringLiteral("Bearbeiten");
    Frame_Anlage_Uebersicht->BildschirmBereitenUebersicht();
    d->BildschirmbereitenAnlageKlassen();
    for (QTableWidget* g : std::initializer_list<QTableWidget*>{Frame_Anlage_Master->SG_Anlag_Buchungen,
                                                                 Frame_Anlage_Uebersicht->StringGridAnlagen,
                                                                 d->StringGridAnlageKlassen}) {
        SCOPED_TRACE(g->objectName().toStdString());
        ASSERT_GT(g->rowCount(), 0);
        // Headings are measured in bold, so that they still fit when a heading is drawn that way.
        QFont fett = g->horizontalHeader()->font();
        fett.setBold(true);
        for (int c = 0; c < g->columnCount(); ++c) {
            // Columns that are hidden or have no width hold data not meant to be read, and their
            // texts would fail the comparison.
            if (g->isColumnHidden(c) || g->columnWidth(c) == 0)
                continue;
            EXPECT_LT(QFontMetrics(fett).horizontalAdvance(g->horizontalHeaderItem(c)->text()), g->columnWidth(c))
                << g->horizontalHeaderItem(c)->text().toStdString();
            for (int r = 0; r < g->rowCount(); ++r) {
                // A cell that was never filled has no item and is passed over.
                if (const QTableWidgetItem* i = g->item(r, c)) {
                    EXPECT_LT(g->fontMetrics().horizontalAdvance(i->text()), g->columnWidth(c))
                        << i->text().toStdString();
                }
            }
        }
    }
}

// Long names wrap in their columns: the value and the date of acquisition
// stay in view beside them, each row as high as its lines.
TEST_F(AnlagenDialogTest, ThePickerKeepsValueAndDateInViewBesideLongNames)
{
    fenster(QSize(1020, 620));
    AnlageNeuBerechnen(anlage(), 0, 1);
    // No condition is needed because the table holds just the one asset. The long name is set
    // before the list is prepared, as row heights are worked out from the text.
    env->db().exec(QStringLiteral("update anlagenstammsatz set bezeichnung1 = 'Aufsitzrasenmäher mit Mulchkit und "
                                  "Grasfangkorb', bezeichnung2 = 'Sportplatz Nord (Hauptfeld)', "
                                  "anschaffungsdatum = '2024-01-01'"));
    UebersichtModus = QStringLiteral("Auswahl");
    Frame_Anlage_Uebersicht->BildschirmBereitenUebersicht();
    TStringGrid* g = Frame_Anlage_Uebersicht->StringGridAnlagen;
    ASSERT_EQ(g->rowCount(), 1);
    // Columns 3 and 4 hold the value and the date, which a wide name column would push out of view
    // first.
    for (int spalte : {3, 4}) {
        SCOPED_TRACE(g->horizontalHeaderItem(spalte)->text().toStdString());
        // The right edge of the column is compared with the width of the grid less its frame on
        // both sides, so the column must be visible without scrolling sideways.
        EXPECT_LE(g->columnViewportPosition(spalte) + g->columnWidth(spalte), g->width() - 2 * g->frameWidth());
    }
    EXPECT_EQ(g->cells(4, 0), QStringLiteral("01.01.2024"));
    EXPECT_GE(g->rowHeight(0), 2 * g->fontMetrics().lineSpacing()) << "the long name takes two lines";
}

TEST_F(AnlagenDialogTest, TheReportListKeepsItsButtonsInsideTheSmallestWindow)
{
    const QString ziel = env->dataFolder() + QStringLiteral("Reports/");
    // The report templates are copied into the data folder of the test before the report screen is
    // opened. A file already there is not overwritten.
    for (const QFileInfo& f : QDir(QStringLiteral(KVR_VORLAGEN)).entryInfoList({QStringLiteral("*.fr3")}))
        QFile::copy(f.filePath(), ziel + f.fileName());
    anlage();
    fenster(QSize(1020, 620));
    TFrame_Anlage_Auswertungen* a = Frame_Anlage_Auswertungen;
    a->SB_Spiegel_AnlagenlisteClick(nullptr);
    Form_DataCon->CallSubroutine(1202);
    QApplication::processEvents();
    // The list and its two buttons are checked in window coordinates, because a button can lie
    // inside its own frame and still be below the edge of the window.
    for (QWidget* w : std::initializer_list<QWidget*>{a->StringGrid_KontenAuswahl, a->CornerButtonAlleAnlagen_anlag,
                                                       a->CornerButtonMarkiertesKto_Anlag}) {
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(Form_Master->rect().contains(QRect(w->mapTo(Form_Master, QPoint()), w->size())))
            << w->objectName().toStdString();
    }
}

TEST_F(AnlagenDialogTest, APurchaseForSeveralAreasIsSplitInTheAssetDialogAndStored)
{
    fenster(QSize(1020, 620));
    // A purchase booked wholly in the economic area ...
    anlagenkaufUebergeben();
    ASSERT_EQ(SignalPanel, d->Rect_Alte_Anlage);
    // False means the dialog is in its purchase form, although it uses the same panel as the entry
    // of an old asset.
    ASSERT_FALSE(d->AlteAnlageModus());
    EXPECT_EQ(d->Edit_nutzung_proz_w->text(), QStringLiteral("100,00"));

    // ... is used half by the ideal area and half by the asset management:
    // the treasurer sees and changes every share.
    const struct {
        TEdit* feld;
        const char* text;
        const char* rest;
    } schritte[] = {
        {d->Edit_nutzung_proz_i, "50", "noch zu verteilen: -50% "},
        {d->Edit_nutzung_proz_w, "0", "noch zu verteilen: 50% "},
        {d->Edit_nutzung_proz_v, "50", "noch zu verteilen: 0% "},
    };
    for (const auto& s : schritte) {
        SCOPED_TRACE(s.text);
        ASSERT_TRUE(s.feld->isVisible());
        // Measured against the group box and not the window, as the box would cut off a share
        // field that does not fit.
        const QRect r(s.feld->mapTo(d->GroupBox_Bereiche, QPoint()), s.feld->size());
        EXPECT_TRUE(d->GroupBox_Bereiche->rect().contains(r));
        tippen(s.feld, QString::fromLatin1(s.text));
        EXPECT_EQ(d->TextVerteilung->text(), QString::fromLatin1(s.rest));
    }
    // Name, class and years are filled in as well, so that the OK has no missing entry to complain
    // about and the split alone decides.
    tippen(d->Edit_anl_bez1, QStringLiteral("Beamer"));
    tippen(d->Edit_anl_klasse, QStringLiteral("410"));
    tippen(d->Edit_afa_jahre, QStringLiteral("3"));
    meldungenLeeren();
    d->CB_OK_Alte_Analagen->click();

    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(wert(QStringLiteral("select nutzung_proz_i || ' ' || nutzung_proz_v || ' ' || nutzung_proz_z || ' ' || "
                                  "nutzung_proz_w from anlagenstammsatz where bezeichnung1 = 'Beamer'"))
                  .toString(),
              QStringLiteral("50.0 50.0 0.0 0.0"));
    // Just one booking has a counter above 1 afterwards: sharing the use between two areas does
    // not make a booking for each area.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen where zaehler_verein_per > 1")).toInt(), 1);
}

TEST_F(AnlagenDialogTest, HelpButtonsHideTheHelpTheirPanelShows)
{
    fenster(QSize(1020, 620));
    TFrame_Buch_Ktoplan* k = Frame_Buch_Ktoplan;
    TFrame_Buch_Verteilung* v = Frame_Buch_Verteilung;
    const Dialog faelle[] = {
        // The purchase dialog keeps the help it was built with.
        {"asset purchase", [&] { kaufUebergeben(); }, d->Rect_Alte_Anlage, d->SB_Help_Anl_Zugang},
        {"old asset", [&] { d->BildschirmbereitenAlteAnlage(); }, d->Rect_Alte_Anlage, d->SB_Help_Anl_Manual},
        {"financial accounts", [&] { k->BildschirmFinKtoBereiten(); }, k->Rect_FinktoAUswahl, k->SB_Help},
        {"area split", [&] { v->Bildschirmbereiten_Sachkonten(); }, v->Rect_SachAuswahl, v->SB_Help1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The help is on when the panel is prepared; the overlay then clears
        // the program-wide switch while the panel still shows its help.
        HilfeAn = true;
        f.oeffnen();
        RechteckSignalSenden(f.panel, 0.5);
        QApplication::processEvents();
        // The texts are collected once and counted again after each click, so the same widgets are
        // compared throughout.
        const QList<TText*> texte = hilfetexte(f.hilfe);
        ASSERT_FALSE(texte.isEmpty());
        ASSERT_EQ(sichtbar(texte), texte.size());
        ASSERT_EQ(f.hilfe->text().trimmed(), kAus);
        ASSERT_FALSE(HilfeAn);

        // The click must go by what the panel shows. At this point the help is visible while
        // HilfeAn is false, so merely inverting the switch would turn the help on and leave the
        // texts where they are.
        f.hilfe->click();
        EXPECT_EQ(sichtbar(texte), 0);
        EXPECT_EQ(f.hilfe->text().trimmed(), kEin);
        EXPECT_FALSE(HilfeAn);
        EXPECT_TRUE(f.panel->isVisible());

        // The second click brings back every text and also sets HilfeAn, so from here on the
        // switch and the panel agree.
        f.hilfe->click();
        EXPECT_EQ(sichtbar(texte), texte.size());
        EXPECT_EQ(f.hilfe->text().trimmed(), kAus);
        EXPECT_TRUE(HilfeAn);
    }
}

} // namespace
