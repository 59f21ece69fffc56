/*
 * Lets the user pick a cost centre for a booking, for one row of a split or for the cost-centre
 * accounts, and maintains the plan of centres. KstAuswahlModus must be set before the picker
 * opens, because it decides the help text and where the chosen number goes. The choice travels
 * through the globals KstVerteilung and AktKstID, which are put back when taking it over fails.
 * Maintenance writes to kstplan for the current AktVereinsstammID and reads its list again before
 * the commit, so that a change and its display succeed or fail together. Both pages fill their
 * grids through planLesen, whose column order the handlers rely on.
 */
#include "costs/Unit_Kosten_Auswahl.h"

#include "data/Unit_DataCon.h"
#include "platform/sql/Database.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/FieldButton.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QSignalBlocker>

FrameZeiger<TFrame_Kosten_Auswahl> Frame_Kosten_Auswahl;
// Decides what the picker does with a choice. The handlers compare it with "KST aus Buchhaltung",
// "KST aus Verteilung", "Aufruf Kostenstellenrechnung" and "Beenden"; the spelling must match
// exactly.
QString KstAuswahlModus;
// "Auswahl" while the maintenance page was opened from the picker; leaving that page then leads
// back to the picker.
QString KstVerwaltungAufruf;
// The centre currently opened; the maintenance page refuses to delete it.
qint64 AktKstID = 0;
int KstBuchungRowID = 0;
int KstBuchungsModus = 0;
// The split being edited. Picking a single centre writes slot 1 with 100 percent.
TKstVerteilung KstVerteilung;
int KstVerteilungAufrufer = 0;
// Row of the split, counted from 1, that a centre picked in the mode "KST aus Verteilung" goes
// into.
int KstVerteilungZeile = 0;

namespace kosten_auswahl_detail {

const QString kSuchPlatzhalter = QStringLiteral("Nummer oder Bezeichnung suchen");
// Ends in the middle of a sentence; BildschirmKStAuswahl appends the half that fits the mode.
const QString kHilfeAnfang = QStringLiteral(
    "Auf der linken Seite sehen Sie sämtliche Kostenstellen des aktuellen Buchungsjahres. Wählen Sie eine "
    "Kostenstelle aus und klicken Sie auf \"Kostenstelle auswählen\" (oder doppelklicken Sie auf die Zeile), ");
// Also half a sentence, completed by the callers with "angepasst werden." or "gelöscht werden.".
const QString kSystemKst = QStringLiteral(
    "Dies ist eine vom System vergebene Kostenstelle für die automatische Verbuchung der Abschreibungen und "
    "Abgänge. Die Kostenstelle kann daher nicht ");

TCornerButton* eckKnopf(QWidget* parent, const char* name, const QString& text, int x, int y, int w)
{
    auto* k = makeControl<TCornerButton>(parent, name, text);
    k->setGeometry(x, y, w, 36);
    return k;
}

TText* beschriftung(QWidget* parent, const char* name, const QString& text, int x, int y, int w)
{
    auto* t = makeControl<TText>(parent, name, text);
    t->setGeometry(x, y, w, 22);
    return t;
}

// A maxLaenge of 0 and an empty zeichen leave the input unrestricted.
TEdit* feld(QWidget* parent, const char* name, int x, int y, int w, int maxLaenge = 0, const QString& zeichen = {})
{
    auto* e = makeControl<TEdit>(parent, name);
    e->setGeometry(x, y, w, 28);
    if (maxLaenge > 0)
        e->setMaxLength(maxLaenge);
    if (!zeichen.isEmpty())
        e->setFilterChar(zeichen);
    return e;
}

// The help switch hides and shows the texts of the rectangle that holds
// its button: each panel keeps its help in such a rectangle.
TRectangle* hilfeBereich(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* r = makeControl<TRectangle>(parent, name);
    r->setGeometry(x, y, w, h);
    return r;
}

TSpeedButton* hilfeKnopf(QWidget* parent, const char* name)
{
    auto* h = makeControl<TSpeedButton>(parent, name, QStringLiteral("         Hilfe ausblenden"));
    h->setToolTip(QStringLiteral("Hilfe ein- oder ausblenden"));
    // Placed from the parent's right edge, so the parent needs its geometry first: in an area 328
    // wide the button starts at 148.
    h->setGeometry(parent->width() - 180, 0, 180, 30);
    return h;
}

// Gives the text at least the rest of the area below top and more if it wraps to more lines, then
// sets the area to match. The area can therefore grow but not shrink: one 78 high with top 36
// offers 42 before it grows.
TText* hilfeText(QWidget* parent, const char* name, const QString& text, int top)
{
    auto* t = makeControl<TText>(parent, name, text);
    t->setWordWrap(true);
    t->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The help area grows to its text.
    const int hoehe = std::max(parent->height() - top, t->heightForWidth(parent->width()) + t->topOverhang());
    t->setGeometry(0, top, parent->width(), hoehe);
    parent->resize(parent->width(), top + hoehe);
    return t;
}

TSpeedButton* lupe(TEdit* feld, const char* name)
{
    return makeFieldButton(feld, name, QStringLiteral("⌕"), QStringLiteral("Suchen"));
}

void suchfeldZuruecksetzen(TEdit* e)
{
    e->clear();
    e->setPlaceholderText(kSuchPlatzhalter);
}

// The cost-centre number of the selected row; none when no row is selected.
std::optional<int> gewaehlteNummer(TStringGrid* g)
{
    const int zeile = g->selectedRow();
    if (zeile < 0 || zeile >= g->rowCount())
        return std::nullopt;
    // Relies on planLesen putting kstnummer into column 0. A cell that holds no number counts as
    // no selection, so callers have a single case to handle.
    bool ok = false;
    const int nummer = g->cells(0, zeile).trimmed().toInt(&ok);
    return ok ? std::optional<int>(nummer) : std::nullopt;
}

} // namespace kosten_auswahl_detail

void kostenAuswahlVerteilungBauen(TFrame_Kosten_Auswahl* f);
void kostenAuswahlManuellBauen(TFrame_Kosten_Auswahl* f);

// Creates the controls once and connects them. The two lists stay empty here; they are read each
// time their page is opened, so they show the current plan.
TFrame_Kosten_Auswahl::TFrame_Kosten_Auswahl(QWidget* parent) : TFrame(parent)
{
    namespace d = kosten_auswahl_detail;
    setObjectName(QStringLiteral("Frame_Kosten_Auswahl"));

    // Picker.
    Rect_Kst_Auswaehlen = makePanel(this, "Rect_Kst_Auswaehlen", 900, 560);
    makeHeading(Rect_Kst_Auswaehlen, "Text_Kst_Auswahl_Titel", QStringLiteral("Kostenstelle auswählen"))
        ->setGeometry(24, 16, 700, 36);
    auto* hilfeAuswahl = d::hilfeBereich(Rect_Kst_Auswaehlen, "Rect_Hilfe_Auswahl", 548, 16, 328, 200);
    SB_Hilfe_Auswahl = d::hilfeKnopf(hilfeAuswahl, "SB_Hilfe_Auswahl");
    Edit_Such_Kst = d::feld(Rect_Kst_Auswaehlen, "Edit_Such_Kst", 24, 64, 500);
    SearchEditButton_Kst = d::lupe(Edit_Such_Kst, "SearchEditButton_Kst");
    StringGridKostenstelle = makeControl<TStringGrid>(Rect_Kst_Auswaehlen, "StringGridKostenstelle", 2);
    StringGridKostenstelle->setGeometry(24, 100, 500, 380);
    // Created empty because the wording depends on the mode and is set when the picker opens. The
    // height is measured before that, so the room comes from the 200 given to the area.
    Text_Kst_Auswahl_Hilfe = d::hilfeText(hilfeAuswahl, "Text_Kst_Auswahl_Hilfe", QString(), 40);
    CB_Kst_Uebernehmen = d::eckKnopf(Rect_Kst_Auswaehlen, "CB_Kst_Uebernehmen", QStringLiteral("Kostenstelle auswählen"),
                                     548, 228, 328);
    CB_KSt_verteilen = d::eckKnopf(Rect_Kst_Auswaehlen, "CB_KSt_verteilen",
                                   QStringLiteral("Buchung auf mehrere Kostenstellen verteilen"), 548, 276, 328);
    Text_KSt_verteilen = makeControl<TText>(Rect_Kst_Auswaehlen, "Text_KSt_verteilen",
                                            QStringLiteral("Eine Buchung kann auf bis zu fünf Kostenstellen verteilt "
                                                           "werden, nach Prozentsätzen oder Beträgen."));
    Text_KSt_verteilen->setWordWrap(true);
    Text_KSt_verteilen->setGeometry(548, 316, 328, 44);
    CB_KSt_bearbeiten = d::eckKnopf(Rect_Kst_Auswaehlen, "CB_KSt_bearbeiten",
                                    QStringLiteral("Kostenstellen verwalten (anlegen, ändern, löschen)"), 548, 372, 328);
    CB_Kst_Abbrechen = d::eckKnopf(Rect_Kst_Auswaehlen, "CB_Kst_Abbrechen", QStringLiteral("Abbrechen"), 716, 500, 160);

    // Plan maintenance.
    Rect_Kst_Anpassen = makePanel(this, "Rect_Kst_Anpassen", 900, 560);
    makeHeading(Rect_Kst_Anpassen, "Text_Kst_Anpassen_Titel", QStringLiteral("Kostenstellen verwalten"))
        ->setGeometry(24, 16, 700, 36);
    auto* hilfeAnpassen = d::hilfeBereich(Rect_Kst_Anpassen, "Rect_Hilfe_Anpassen", 548, 16, 328, 78);
    SB_Hilfe_Anpassen = d::hilfeKnopf(hilfeAnpassen, "SB_Hilfe_Anpassen");
    d::hilfeText(hilfeAnpassen, "Text_Hilfe_Anpassen",
                 QStringLiteral("Nummern von 10 bis 98 stehen Ihnen frei; die 99 vergibt das Programm für "
                                "Abschreibungen und Abgänge."),
                 36);
    EditKst_bearb_such = d::feld(Rect_Kst_Anpassen, "EditKst_bearb_such", 24, 64, 500);
    SearchEditButtonkstbearb = d::lupe(EditKst_bearb_such, "SearchEditButtonkstbearb");
    StringGridKstbearbeiten = makeControl<TStringGrid>(Rect_Kst_Anpassen, "StringGridKstbearbeiten", 2);
    StringGridKstbearbeiten->setGeometry(24, 100, 500, 380);
    CB_KSt_anlegen = d::eckKnopf(Rect_Kst_Anpassen, "CB_KSt_anlegen", QStringLiteral("Neue Kostenstelle anlegen"), 548,
                                 104, 328);
    CB_KST_aendern = d::eckKnopf(Rect_Kst_Anpassen, "CB_KST_aendern",
                                 QStringLiteral("Kostenstellenbezeichnung ändern"), 548, 148, 328);
    CB_kst_loeschen = d::eckKnopf(Rect_Kst_Anpassen, "CB_kst_loeschen", QStringLiteral("Kostenstelle löschen"), 548,
                                  196, 328);
    CB_KST_bearb_beenden = d::eckKnopf(Rect_Kst_Anpassen, "CB_KST_bearb_beenden", QStringLiteral("Beenden"), 716, 500,
                                       160);
    Rect_Kst_bearb = makeControl<TRectangle>(Rect_Kst_Anpassen, "Rect_Kst_bearb");
    Rect_Kst_bearb->setGeometry(548, 252, 328, 200);
    d::beschriftung(Rect_Kst_bearb, "Text_EditKst", QStringLiteral("Kostenstellennummer (10 bis 99)"), 8, 4, 312);
    // Two characters, digits only: this bounds the input at 99, while the lower limit of 10 is
    // checked on saving.
    EditKst = d::feld(Rect_Kst_bearb, "EditKst", 8, 28, 80, 2, QStringLiteral("0123456789"));
    d::beschriftung(Rect_Kst_bearb, "Text_KstBezeichnung", QStringLiteral("Bezeichnung"), 8, 62, 312);
    KstBezeichnung = d::feld(Rect_Kst_bearb, "KstBezeichnung", 8, 86, 312);
    CB_Kst_bearb_Speichern = d::eckKnopf(Rect_Kst_bearb, "CB_Kst_bearb_Speichern", QStringLiteral("Speichern"), 8,
                                         140, 150);
    CB_Kst_bearb_Abbrechen = d::eckKnopf(Rect_Kst_bearb, "CB_Kst_bearb_Abbrechen", QStringLiteral("Abbrechen"), 170,
                                         140, 150);
    // Hidden until a centre is to be created or renamed.
    Rect_Kst_bearb->hide();

    // Run after the controls of both panels exist and before the handlers below are connected.
    kostenAuswahlVerteilungBauen(this);
    kostenAuswahlManuellBauen(this);

    // One table pairs each button with its handler, so a new button needs just a line here. Both
    // help buttons share a handler, which tells them apart by the sender.
    const std::pair<QAbstractButton*, void (TFrame_Kosten_Auswahl::*)(QObject*)> handler[] = {
        {CB_Kst_Uebernehmen, &TFrame_Kosten_Auswahl::CB_Kst_UebernehmenClick},
        {CB_KSt_verteilen, &TFrame_Kosten_Auswahl::CB_KSt_verteilenClick},
        {CB_KSt_bearbeiten, &TFrame_Kosten_Auswahl::CB_KSt_bearbeitenClick},
        {CB_Kst_Abbrechen, &TFrame_Kosten_Auswahl::CB_Kst_AbbrechenClick},
        {SearchEditButton_Kst, &TFrame_Kosten_Auswahl::SearchEditButton_KstClick},
        {CB_KSt_anlegen, &TFrame_Kosten_Auswahl::CB_KSt_anlegenClick},
        {CB_KST_aendern, &TFrame_Kosten_Auswahl::CB_KST_aendernClick},
        {CB_kst_loeschen, &TFrame_Kosten_Auswahl::CB_kst_loeschenClick},
        {CB_KST_bearb_beenden, &TFrame_Kosten_Auswahl::CB_KST_bearb_beendenClick},
        {CB_Kst_bearb_Speichern, &TFrame_Kosten_Auswahl::CB_Kst_bearb_SpeichernClick},
        {CB_Kst_bearb_Abbrechen, &TFrame_Kosten_Auswahl::CB_Kst_bearb_AbbrechenClick},
        {SearchEditButtonkstbearb, &TFrame_Kosten_Auswahl::SearchEditButtonkstbearbClick},
        {SB_Hilfe_Auswahl, &TFrame_Kosten_Auswahl::SB_Hilfe_ErfassenClick},
        {SB_Hilfe_Anpassen, &TFrame_Kosten_Auswahl::SB_Hilfe_ErfassenClick},
    };
    // Button and handler are copied into the lambda, because the loop variables are gone by the
    // time of the first click. The button is passed on as sender.
    for (const auto& [knopf, h] : handler)
        onUserClick(knopf, this, [this, k = knopf, f = h] { (this->*f)(k); });
    onUserSignal(StringGridKostenstelle, &QTableWidget::cellDoubleClicked, this,
                 [this] { CB_Kst_UebernehmenClick(StringGridKostenstelle); });
    // Both search fields share one start row, so entering either sets it back to 0 and a search
    // does not go on from a row reached in the other list. Enter runs the same search as the
    // magnifier button.
    for (TEdit* such : {Edit_Such_Kst, EditKst_bearb_such}) {
        such->onEnter = [] { Form_DataCon->GridsucheStartzeile = 0; };
        such->onKeyDown = [this, such](int key) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                (such == Edit_Such_Kst ? SearchEditButton_KstClick(such) : SearchEditButtonkstbearbClick(such));
        };
    }
}

// Fills a grid with the centres of the current AktVereinsstammID, ordered by number. It uses the
// shared dataset Qu_Help, so the rows must be in the grid before the dataset is closed. An
// exception from the read reaches the caller, which has not shown its page by then.
void TFrame_Kosten_Auswahl::planLesen(TStringGrid* grid)
{
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from kstplan where vereinsstamm_id = ? order by kstnummer"),
                             {AktVereinsstammID});
    // The order matters: gewaehlteNummer reads the number from column 0 and CB_KST_aendernClick
    // the name from column 1.
    Form_DataCon->FillGrid(grid, q, QStringLiteral("KSt. - Nummer"), QStringLiteral("kstnummer"), 120,
                           QStringLiteral("Bezeichnung"), QStringLiteral("kstbezeichnung"), 365, {}, {}, 0, {}, {}, 0,
                           {}, {}, 0, {}, {}, 0, {}, {}, 0);
    q.close();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The first row is preselected so that the buttons have a centre to work on. An empty plan has
    // no selection, and gewaehlteNummer then returns none.
    if (grid->rowCount() > 0)
        grid->selectRow(0);
}

// Opens the picker. Only the value 1 offers splitting the booking; other values hide that button
// and its text.
void TFrame_Kosten_Auswahl::BildschirmKStAuswahl(int mitVerteilung)
{
    namespace d = kosten_auswahl_detail;
    const bool verteilen = mitVerteilung == 1;
    CB_KSt_verteilen->setVisible(verteilen);
    Text_KSt_verteilen->setVisible(verteilen);
    // A centre picked for a row of a split also belongs to a booking, so it gets the assigning
    // text although no further split is offered.
    const bool zuordnen = verteilen || KstAuswahlModus == QLatin1String("KST aus Verteilung");
    Text_Kst_Auswahl_Hilfe->setText(d::kHilfeAnfang
                                    + (zuordnen ? QStringLiteral("um diese Ihrer Buchung zuzuordnen.")
                                                : QStringLiteral("um die entsprechende Kostenstelle zu bearbeiten.")));
    d::suchfeldZuruecksetzen(Edit_Such_Kst);
    // The page is shown only once its list is read: a read that fails (the
    // data file locked by another program) leaves the screen from which it
    // was called, not a page with an empty list.
    planLesen(StringGridKostenstelle);
    RechteckSignalSenden(Rect_Kst_Auswaehlen, SignalDeckkraft);
    HilfeUmschalten(SB_Hilfe_Auswahl);
}

// Takes the selected centre over in the way KstAuswahlModus asks for. In a mode other than the
// three tested here nothing is changed and the page stays open.
void TFrame_Kosten_Auswahl::CB_Kst_UebernehmenClick(QObject*)
{
    namespace d = kosten_auswahl_detail;
    // Clicks during the messages must not start it a second time.
    const QSignalBlocker sperre(CB_Kst_Uebernehmen);
    const std::optional<int> nummer = d::gewaehlteNummer(StringGridKostenstelle);
    if (!nummer) {
        showMessage(QStringLiteral("Es wurde keine Kostenstelle ausgewählt.\r\rHinweis: Über den Button "
                                   "\"Kostenstellen verwalten\" können Sie ggf. neue Kostenstellen anlegen."));
        return;
    }
    // A choice that cannot be taken over (the data file locked) leaves the
    // centre and the split that the page below works on.
    PutBackOnError::keep(SeitenmenueAktiv);
    PutBackOnError::keep(AktKstID);
    PutBackOnError::keep(KstVerteilung);
    // The single centre takes the whole booking: slot 1 with 100 percent. The split is filled
    // before the signal is sent, so it is complete when the signal goes out.
    if (KstAuswahlModus == QLatin1String("KST aus Buchhaltung")) {
        SeitenmenueAktiv = 0;
        KstVerteilung.KstNr1 = *nummer;
        KstVerteilung.KstProz1 = Money::fromUnits(100);
        ProzessSignalSenden(QStringLiteral("KST_inBuchhaltungUebernehmen"));
        RechteckSignalSenden(nullptr, SignalDeckkraft);
    } else if (KstAuswahlModus == QLatin1String("KST aus Verteilung")) {
        SeitenmenueAktiv = 0;
        // Turns the row, counted from 1, into an array index and holds it in range: 0 gives index
        // 0, 3 gives 2 and 7 gives 4.
        const int i = std::clamp(KstVerteilungZeile, 1, 5) - 1;
        EditKst_[i]->setText(QString::number(*nummer));
        const qint64 id = Form_DataCon->CheckKst(*nummer);
        // A negative id means there is no name to look up, so the field is emptied instead of
        // keeping the previous centre's name.
        TextBezKst_[i]->setText(id < 0 ? QString() : Form_DataCon->GetKstbezeichnung(id));
        RechteckSignalSenden(Rect_Kst_Verteilen, SignalDeckkraft);
    } else if (KstAuswahlModus == QLatin1String("Aufruf Kostenstellenrechnung")) {
        SeitenmenueAktiv = 0;
        // Set before the subroutine is called, so that the new centre is already the current one
        // when it runs.
        AktKstID = Form_DataCon->GetKstID(*nummer);
        Form_DataCon->CallSubroutine(1301);
        RechteckSignalSenden(nullptr, SignalDeckkraft);
    }
}

// Opens the split page. With a row selected, that centre starts the split in slot 1 with 100
// percent; without one the page opens on the split as it stands.
void TFrame_Kosten_Auswahl::CB_KSt_verteilenClick(QObject*)
{
    const std::optional<int> nummer = kosten_auswahl_detail::gewaehlteNummer(StringGridKostenstelle);
    PutBackOnError::keep(KstVerteilung);
    if (nummer) {
        KstVerteilung.KstNr1 = *nummer;
        KstVerteilung.KstProz1 = Money::fromUnits(100);
        verteilungZeigen();
    }
    RechteckSignalSenden(Rect_Kst_Verteilen, SignalDeckkraft);
}

// Leaves the picker without touching the split or the current centre. SeitenmenueAktiv decides the
// way out; a takeover sets it to 0 before it closes.
void TFrame_Kosten_Auswahl::CB_Kst_AbbrechenClick(QObject*)
{
    if (SeitenmenueAktiv == 1)
        Form_DataCon->CallSubroutine(1901);
    else
        RechteckSignalSenden(nullptr, SignalDeckkraft);
}

void TFrame_Kosten_Auswahl::SearchEditButton_KstClick(QObject*)
{
    Form_DataCon->Gridsuche(StringGridKostenstelle, Edit_Such_Kst->text(), true, true, false, false, false, false,
                            false, false, false, false, false, false, false, false, false, false, false, false);
}

void TFrame_Kosten_Auswahl::SearchEditButtonkstbearbClick(QObject*)
{
    Form_DataCon->Gridsuche(StringGridKstbearbeiten, EditKst_bearb_such->text(), true, true, false, false, false,
                            false, false, false, false, false, false, false, false, false, false, false, false, false);
}

void TFrame_Kosten_Auswahl::SB_Hilfe_ErfassenClick(QObject* sender)
{
    // The button itself is handed on, since it identifies the help area to switch.
    HilfeKnopfGedrueckt(qobject_cast<QWidget*>(sender));
}

// ---- plan maintenance

void TFrame_Kosten_Auswahl::CB_KSt_bearbeitenClick(QObject*)
{
    // Write permission is checked before the page opens and again on saving and deleting.
    if (!SchreibrechtePruefen())
        return;
    // Opening the page reads the list and can fail. The old value then returns, so the marker does
    // not claim a maintenance page that never appeared.
    PutBackOnError::keep(KstVerwaltungAufruf);
    KstVerwaltungAufruf = QStringLiteral("Auswahl");
    BildschirmKStbearbeiten();
}

// Shows the maintenance page with a fresh list. Saving and deleting call it inside their
// transaction, so an exception here skips their commit. The selection returns to the first row and
// an open entry panel is closed.
void TFrame_Kosten_Auswahl::BildschirmKStbearbeiten()
{
    // As the choice: shown once its list is read.
    Rect_Kst_bearb->hide();
    kosten_auswahl_detail::suchfeldZuruecksetzen(EditKst_bearb_such);
    planLesen(StringGridKstbearbeiten);
    RechteckSignalSenden(Rect_Kst_Anpassen, SignalDeckkraft);
    HilfeUmschalten(SB_Hilfe_Anpassen);
}

void TFrame_Kosten_Auswahl::CB_KSt_anlegenClick(QObject*)
{
    EditKst->clear();
    // The enabled number field also marks the entry as a new centre: CB_Kst_bearb_SpeichernClick
    // reads this state to choose between insert and update.
    EditKst->setEnabled(true);
    EditKst->setReadOnly(false);
    KstBezeichnung->clear();
    Rect_Kst_bearb->show();
}

// Opens the entry panel for renaming. Only the name can change; the number 99 is refused.
void TFrame_Kosten_Auswahl::CB_KST_aendernClick(QObject*)
{
    namespace d = kosten_auswahl_detail;
    TStringGrid* g = StringGridKstbearbeiten;
    const std::optional<int> nummer = d::gewaehlteNummer(g);
    if (!nummer)
        return;
    if (*nummer == 99) {
        showMessage(d::kSystemKst + QStringLiteral("angepasst werden."));
        return;
    }
    EditKst->setText(QString::number(*nummer));
    // Locks the number, which is the key of the update, and thereby marks the entry as an existing
    // centre.
    EditKst->setEnabled(false);
    KstBezeichnung->setText(g->cells(1, g->selectedRow()));
    Rect_Kst_bearb->show();
}

// Checks the input, then inserts or renames. The checks come before the transaction starts, so a
// refused entry writes nothing and stays on screen for correction.
void TFrame_Kosten_Auswahl::CB_Kst_bearb_SpeichernClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    bool ok = false;
    const int nummer = EditKst->text().trimmed().toInt(&ok);
    // An empty field fails the conversion and gets the same message. 9 is refused, 10 is accepted.
    if (!ok || nummer < 10 || nummer > 99) {
        showMessageFor(EditKst, QStringLiteral("Die eingegebene Kostenstellennummer ist nicht gültig. Kostenstellen "
                                               "müssen eine Nummer zwischen 10 und 99 haben."));
        return;
    }
    if (KstBezeichnung->text().isEmpty()) {
        showMessageFor(KstBezeichnung, QStringLiteral("Bitte geben Sie eine Bezeichnung der Kostenstelle ein."));
        return;
    }
    // Read now, along with the key, because the outcome of the next query is judged by it: a new
    // centre must not exist yet, a renamed one must.
    const bool neu = EditKst->isEnabled();
    Database& db = Form_DataCon->FDConnection;
    // Number and AktVereinsstammID form the key together, so the same number can exist under
    // another AktVereinsstammID.
    const QVariantList schluessel{nummer, AktVereinsstammID};
    const int vorhanden =
        db.scalar(QStringLiteral("select count(*) from kstplan where kstnummer = ? and vereinsstamm_id = ?"), schluessel)
            .toInt();
    if (neu && vorhanden > 0) {
        showMessageFor(EditKst, QStringLiteral("Die eingegebene Kostenstelle existiert bereits, bitte wählen Sie eine "
                                               "andere Kostenstellennummer aus."));
        return;
    }
    // Renaming needs exactly one matching row. If the centre has disappeared since the list was
    // read, the update would change nothing and still look like a success.
    if (!neu && vorhanden != 1)
        throw AppError(QStringLiteral("Es ist ein Fehler aufgetreten, bitte wiederholen Sie den Vorgang."));
    // The field shows what is stored.
    KstBezeichnung->setText(Form_DataCon->AlleSonderzeichenEntfernen(KstBezeichnung->text()));
    // The centre counts only together with the list that shows it: a lock
    // between the two would leave a saved centre behind a refused click.
    Transaction t(db);
    if (neu) {
        // The id is supplied here through GetKstID, not left to the database. Deleting looks the
        // id up with the same call.
        db.exec(QStringLiteral("insert into kstplan (kstnummer, vereinsstamm_id, id, kstbezeichnung) "
                               "values (?, ?, ?, ?)"),
                {nummer, AktVereinsstammID, Form_DataCon->GetKstID(nummer), KstBezeichnung->text()});
    } else {
        db.exec(QStringLiteral("update kstplan set kstbezeichnung = ? where kstnummer = ? and vereinsstamm_id = ?"),
                {KstBezeichnung->text(), nummer, AktVereinsstammID});
    }
    BildschirmKStbearbeiten();
    // Last step on purpose: if reading the list throws, this line is not reached and the change is
    // not committed.
    t.commit();
    Rect_Kst_bearb->hide();
}

void TFrame_Kosten_Auswahl::CB_Kst_bearb_AbbrechenClick(QObject*)
{
    Rect_Kst_bearb->hide();
}

// Deletes a centre that is neither used nor currently open. The usage check follows the question,
// so a refusal appears only after the user has confirmed.
void TFrame_Kosten_Auswahl::CB_kst_loeschenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = kosten_auswahl_detail;
    const std::optional<int> nummer = d::gewaehlteNummer(StringGridKstbearbeiten);
    if (!nummer)
        return;
    if (*nummer == 99) {
        showMessage(d::kSystemKst + QStringLiteral("gelöscht werden."));
        return;
    }
    const qint64 id = Form_DataCon->GetKstID(*nummer);
    if (messages().ask(QStringLiteral("Möchten Sie die Kostenstelle %1 löschen?").arg(*nummer),
                       MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    Database& db = Form_DataCon->FDConnection;
    // The loop asks for the five centre columns one by one and stops at the first hit. The column
    // number goes into the SQL text because a column name cannot be bound; the id is bound.
    bool benutzt = false;
    // Deleted bookings count as well: their rows may be restored.
    for (int k = 1; k <= 5 && !benutzt; ++k)
        benutzt = !db.firstRow(QStringLiteral("select id from buchungen where kst%1_id = ? limit 1").arg(k), {id})
                       .isEmpty();
    // Cost rows are checked as well, because kstbuchungen names its centre in a column of its own,
    // apart from the five in buchungen. One row is enough, hence the limit.
    if (!benutzt)
        benutzt = !db.firstRow(QStringLiteral("select vereinsstamm_id from kstbuchungen where kst_kstplan_id = ? "
                                              "limit 1"),
                               {id})
                       .isEmpty();
    if (benutzt)
        showMessage(QStringLiteral("Auf dieser Kostenstelle wurden in der aktuellen Buchungsperiode (Buchungsjahr) "
                                   "bereits Buchungen durchgeführt. Insofern kann die Kostenstelle in dieser "
                                   "Buchungsperiode nicht mehr gelöscht werden."));
    else if (id == AktKstID)
        showMessage(QStringLiteral("Diese Kostenstelle kann nicht gelöscht werden, da diese Kostenstelle aktuell "
                                   "aufgerufen ist. Bitte wechseln Sie zuerst auf eine andere Kostenstelle, um diese "
                                   "Kostenstelle zu löschen."));
    else {
        // As when saving: the deletion counts with the list without it.
        Transaction t(db);
        // The id alone selects the row, so it must be the one looked up from the selected number
        // above.
        db.exec(QStringLiteral("delete from kstplan where id = ?"), {id});
        BildschirmKStbearbeiten();
        t.commit();
        // The list has already been read inside the transaction; the call below serves the refused
        // cases.
        return;
    }
    // After a refusal the list is read again, so it matches the stored plan.
    BildschirmKStbearbeiten();
}

// Leaves the maintenance page for the place it was opened from. The two tests are independent of
// each other; when neither applies, the page stays.
void TFrame_Kosten_Auswahl::CB_KST_bearb_beendenClick(QObject*)
{
    // The picker does not keep whether it offered splitting, so the offer is worked out again from
    // the mode: 1 for "KST aus Buchhaltung", otherwise 0.
    if (KstVerwaltungAufruf == QLatin1String("Auswahl"))
        BildschirmKStAuswahl(KstAuswahlModus == QLatin1String("KST aus Buchhaltung") ? 1 : 0);
    if (KstAuswahlModus == QLatin1String("Beenden"))
        RechteckSignalSenden(nullptr, SignalDeckkraft);
}
