// Layout of the chart-of-accounts screen's panels and the binding of their
// handlers.

#include "bookkeeping/Unit_Buch_Ktoplan.h"

#include "bookkeeping/Unit_Buch_Ktoplan_Intern.h"
#include "data/Unit_DataCon.h"
#include "platform/Seams.h"
#include "platform/ui/FieldButton.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

// Builds the chart-of-accounts frame in code and connects its controls to the frame's handlers.
// The constructor makes the tab pages, then fills them panel by panel with small builder functions
// that return a widget or write it into the member whose address they get. It ends with the
// binding step, which works on those members and so needs the widgets to exist. The functions at
// the end serve the handlers with search field styling, grid filling, a yes/no question and date
// texts. Positions are fixed pixels within each panel, so moving or widening one control means
// checking its neighbours by hand.
FrameZeiger<TFrame_Buch_Ktoplan> Frame_Buch_Ktoplan;
// These strings are module-wide instead of members of the frame, so their values outlive a frame
// that is closed and made again. They start empty and keep the last value written, so code that
// branches on one has to set it before each use.
QString KontenplanAufrufer;
QString AuswahlAufrufer;
QString EroeffnungAufrufer;

namespace buch_ktoplan_detail {

// Starts from the font the widget already has, so family and other traits stay and just size and
// weight change. Bold is set in both directions: leaving out the last argument turns bold off even
// if the widget had it.
QFont ktoplanSchrift(const QWidget* w, double punkte, bool fett = false)
{
    QFont f = w->font();
    f.setPointSizeF(punkte);
    f.setBold(fett);
    return f;
}

// Gives a page its panel and the heading at the common left margin of 24. The headings share one
// object name across the panels, so a lookup by that name has to start at the panel, not at the
// frame.
TRectangle* ktoplanPanel(TTabItem* seite, const char* name, const QString& titel, int breite, int hoehe)
{
    TRectangle* r = makePanel(seite, name, breite, hoehe);
    makeHeading(r, "Text_Titel", titel)->move(24, 12);
    return r;
}

// A field for help texts with its help button at the top right; the texts
// lie one below the other.
TRectangle* ktoplanHilfefeld(TRectangle* panel, const char* name, const char* knopfName, TSpeedButton** knopf,
                             const QRect& lage, const QStringList& texte)
{
    // The help text area is built in two layers: the texts go through a column layout, while the
    // button is placed by hand over the top strip. The button takes no focus, so a click on it
    // leaves the cursor in the field being edited and does not count as leaving that field.
    auto* r = makeControl<TRectangle>(panel, name);
    r->setFillColor(Farbe::Rauchweiss);
    r->setGeometry(lage);
    auto* spalte = new QVBoxLayout(r);
    // The top margin of 28 keeps the first text clear of the button, which starts at 2 and is 26
    // high. The button sits 6 pixels from the right edge: in an area 560 wide it runs from 364 to
    // 554.
    spalte->setContentsMargins(12, 28, 12, 3);
    spalte->setSpacing(4);
    // One text widget per string gives the paragraphs the column's spacing of 4 between them. They
    // share an object name, so a search by name finds the first of them.
    for (const QString& t : texte) {
        auto* text = makeControl<TText>(r, "Text_Hilfe", t);
        text->setFont(ktoplanSchrift(text, 9));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        spalte->addWidget(text);
    }
    // The stretch takes up the height the texts leave over; without it the layout would spread
    // them over the whole area.
    spalte->addStretch(1);
    *knopf = makeControl<TSpeedButton>(r, knopfName, QStringLiteral("         Hilfe ausblenden"));
    (*knopf)->setFont(ktoplanSchrift(*knopf, 9));
    (*knopf)->setFocusPolicy(Qt::NoFocus);
    (*knopf)->setGeometry(lage.width() - 196, 2, 190, 26);
    return r;
}

// Makes a caption of one line with a fixed height of 18 and no wrapping, so the given width has to
// fit the text. The widget is returned because some callers go on to rename it, colour it or
// enlarge it for a second line.
TText* ktoplanBeschriftung(QWidget* parent, const char* name, const QString& text, int x, int y, int breite,
                           double punkte = 9, bool fett = false)
{
    auto* t = makeControl<TText>(parent, name, text);
    t->setFont(ktoplanSchrift(t, punkte, fett));
    t->setWordWrap(false);
    t->setGeometry(x, y, breite, 18);
    return t;
}

// Makes an input field with the characters it accepts and its maximum length. Fields for free
// text, such as the account name and the search fields, pass an empty character set, while number
// fields pass the digits and, for amounts, the comma.
TEdit* ktoplanFeld(QWidget* parent, const char* name, const QRect& lage, const QString& zeichen, int laenge)
{
    auto* e = makeControl<TEdit>(parent, name);
    e->setGeometry(lage);
    e->setFilterChar(zeichen);
    // A length of 0 means that no limit is set here. Handing the 0 on would ask for a field that
    // holds no characters at all.
    if (laenge > 0)
        e->setMaxLength(laenge);
    return e;
}

// The magnifier inside a field, at its right end.
TSpeedButton* ktoplanLupe(TEdit* feld, const char* name)
{
    return makeFieldButton(feld, name, QStringLiteral("⌕"));
}

// A name or description beside a field, up to two lines.
TText* ktoplanNamenstext(QWidget* parent, const char* name, const QRect& lage)
{
    // The text starts empty and wraps, because the descriptions shown beside a key can be longer
    // than one line. The small font of 8 points lets two lines fit the usual height of 34.
    auto* t = makeControl<TText>(parent, name);
    t->setFont(ktoplanSchrift(t, 8));
    t->setWordWrap(true);
    t->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    t->setGeometry(lage);
    return t;
}

TCornerButton* ktoplanKnopf(QWidget* parent, const char* name, const QString& text, const QRect& lage)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setFont(ktoplanSchrift(b, 9.5));
    b->setGeometry(lage);
    return b;
}

// Makes a grid with a fixed number of columns and as many headings as the list holds. The list may
// be shorter than the column count: the account chooser has seven columns and three headings, and
// the key pickers start with none. The last column stretches to the right edge unless the caller
// turns that off again.
TStringGrid* ktoplanGrid(QWidget* parent, const char* name, int spalten, const QRect& lage,
                         const QStringList& koepfe)
{
    auto* g = makeControl<TStringGrid>(parent, name, spalten);
    g->setGeometry(lage);
    g->setHorizontalHeaderLabels(koepfe);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setDefaultSectionSize(24);
    // Scrolling by pixel keeps a wide description readable, because a step does not jump over a
    // whole column.
    g->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    g->horizontalHeader()->setFont(ktoplanSchrift(g, 8, true));
    return g;
}

// Returns the field and hands the magnifier back through the pointer, since both have to be bound
// to handlers later. The field accepts letters as well as digits and has no length limit, because
// the search covers numbers and names.
TEdit* ktoplanSuchfeld(QWidget* parent, const char* name, const char* knopfName, TSpeedButton** knopf,
                       const QRect& lage)
{
    TEdit* e = ktoplanFeld(parent, name, lage, QString(), 0);
    e->setPlaceholderText(QStringLiteral("Nummer oder Bezeichnung suchen"));
    *knopf = ktoplanLupe(e, knopfName);
    return e;
}

// A block of the settings beside the account list with its heading.
TLayout* ktoplanBlock(QWidget* parent, const char* name, const QString& titel, const QRect& lage)
{
    // Children of the block are placed relative to its own corner, so the block can be moved,
    // shown or hidden as a whole. The heading takes the first 18 pixels, and the contents of a
    // block start at 18 or below.
    auto* l = makeControl<TLayout>(parent, name);
    l->setGeometry(lage);
    ktoplanBeschriftung(l, "Text_Block", titel, 0, 0, lage.width(), 8.5, true);
    return l;
}

} // namespace buch_ktoplan_detail

// Runs in three stages: the pages, then the panels on them, then the binding of handlers. Nothing
// is loaded here; grids and name texts stay without data until a handler fills them. A new control
// has to be created above the closing call, because the binding uses the member pointers directly.
TFrame_Buch_Ktoplan::TFrame_Buch_Ktoplan(QWidget* parent) : TFrame(parent)
{
    using namespace buch_ktoplan_detail;
    setObjectName(QStringLiteral("Frame_Buch_Ktoplan"));
    TabControl_Ktoplan = makeControl<TTabControl>(this, "TabControl_Ktoplan", false);
    setAlign(TabControl_Ktoplan, TAlignLayout::Client);
    TI_Kto_verwalten = TabControl_Ktoplan->addTab(QStringLiteral("TI_Kto_verwalten"));
    TI_Neues_kto = TabControl_Ktoplan->addTab(QStringLiteral("TI_Neues_kto"));
    // Three panels are placed on this page: the account chooser, the opening of an account and the
    // correction of an opening. Switching to the page therefore does not by itself say which of
    // them is meant.
    TI_FinKto = TabControl_Ktoplan->addTab(QStringLiteral("TI_FinKto"));
    TI_UST = TabControl_Ktoplan->addTab(QStringLiteral("TI_UST"));
    TI_EUER = TabControl_Ktoplan->addTab(QStringLiteral("TI_EUER"));
    TI_Gegenkto = TabControl_Ktoplan->addTab(QStringLiteral("TI_Gegenkto"));
    TI_USTKZ = TabControl_Ktoplan->addTab(QStringLiteral("TI_USTKZ"));
    TI_Bereich = TabControl_Ktoplan->addTab(QStringLiteral("TI_Bereich"));
    // The character set shared by the fields that take whole numbers. The panel builder for the
    // openings further down captures it by reference, which holds because that builder is used
    // within this constructor alone.
    const QString ziffern = QStringLiteral("0123456789");

    // ---- chart management: the list left, the selected account right
    Rect_KontoAnpassen = ktoplanPanel(TI_Kto_verwalten, "Rect_KontoAnpassen", QStringLiteral("Kontenplan verwalten"),
                                      1000, 600);
    QWidget* p = Rect_KontoAnpassen;
    Edit_KtoVerwalt_Suche = ktoplanSuchfeld(p, "Edit_KtoVerwalt_Suche", "ButtonKtoVerwalt_Suche",
                                            &ButtonKtoVerwalt_Suche, QRect(24, 54, 360, 28));
    // Five columns are made with three named headings. The empty strings blank the headings of the
    // last two, which would otherwise show the column numbers.
    StringGrid_KontenVerwalten =
        ktoplanGrid(p, "StringGrid_KontenVerwalten", 5, QRect(24, 90, 560, 290),
                    {QStringLiteral("Kontonummer"), QStringLiteral("Bezeichnung"), QStringLiteral("Bereich / Status"),
                     QString(), QString()});
    // Takes back the stretching that the grid builder switched on. The last column is hidden
    // below, so stretching it would serve no purpose, and the visible columns keep the widths they
    // are given.
    StringGrid_KontenVerwalten->horizontalHeader()->setStretchLastSection(false);
    StringGrid_KontenVerwalten->setColumnWidth(3, 28);
    // The hidden column still holds its cells, so code can read a value from the selected row that
    // the user does not see. Inserting a column before it shifts this index.
    StringGrid_KontenVerwalten->setColumnHidden(4, true);
    Rect_Hilfe_Kto_Aendern = ktoplanHilfefeld(
        Rect_KontoAnpassen, "Rect_Hilfe_Kto_Aendern", "SB_Help_Kto_Aendern", &SB_Help_Kto_Aendern,
        QRect(24, 388, 560, 148),
        {QStringLiteral("Die Liste zeigt alle Konten der Buchungsperiode. Ein „E“ kennzeichnet die Konten Ihres "
                        "eigenen Kontenplans; nur diese bietet die Gegenkontenauswahl unter „Nur Konten aus eigenem "
                        "Kontenplan“ an."),
         QStringLiteral("„Konto anpassen“ ändert Bezeichnung und Vorschlagswerte des markierten Kontos. Konten mit "
                        "einer automatischen Funktion können Sie nur in den eigenen Kontenplan aufnehmen oder daraus "
                        "entfernen. Ein bebuchtes Konto kann nicht gelöscht werden.")});

    // The right half of the panel starts at 600, 16 pixels after the list, which ends at 24 + 560
    // = 584. With a width of 376 it ends at 976, which leaves the margin of 24 in the panel of
    // 1000.
    const int rx = 600;
    const int rb = 376;
    ktoplanBeschriftung(p, "Text_Cap_Ktonummer", QStringLiteral("Kontonummer"), rx, 50, 120);
    // This field shows the number of the selected account and is disabled, because the number is
    // not edited here. It needs no length limit for the same reason.
    Editktonummer = ktoplanFeld(p, "Editktonummer", QRect(rx, 68, 110, 26), ziffern, 0);
    Editktonummer->setEnabled(false);
    ktoplanBeschriftung(p, "Text_Cap_Kontenbezeichnung", QStringLiteral("Kontenbezeichnung"), rx, 98, 200);
    Edit_Kontenbezeichnung = ktoplanFeld(p, "Edit_Kontenbezeichnung", QRect(rx, 116, rb, 26), QString(), 70);
    CheckBox_eigener = makeControl<TCheckBox>(p, "CheckBox_eigener", QStringLiteral("Eigener Kontenplan"));
    CheckBox_eigener->setGeometry(rx, 146, rb, 24);

    Layout_USt = ktoplanBlock(p, "Layout_USt", QStringLiteral("Vorschlagswerte für Umsatz- und Vorsteuerschlüssel"),
                              QRect(rx, 174, rb, 88));
    ktoplanBeschriftung(Layout_USt, "Text_Cap_UStEinn", QStringLiteral("Einnahmen"), 0, 26, 70);
    Edit_UStSchluessel = ktoplanFeld(Layout_USt, "Edit_UStSchluessel", QRect(72, 22, 78, 26), ziffern, 5);
    SearchEditButton_USt = ktoplanLupe(Edit_UStSchluessel, "SearchEditButton_USt");
    // The text starts 4 pixels above its field and is 8 pixels higher, so both are centred on the
    // same line: the field runs from 22 to 48 and the text from 18 to 52, each with its middle at
    // 35. The other name texts of these blocks follow the same pattern.
    Text_UStSchluessel = ktoplanNamenstext(Layout_USt, "Text_UStSchluessel", QRect(156, 18, rb - 156, 34));
    ktoplanBeschriftung(Layout_USt, "Text_Cap_VStAusg", QStringLiteral("Ausgaben"), 0, 60, 70);
    Edit_VSt_Schluessel = ktoplanFeld(Layout_USt, "Edit_VSt_Schluessel", QRect(72, 56, 78, 26), ziffern, 5);
    SearchEditButton_VSt = ktoplanLupe(Edit_VSt_Schluessel, "SearchEditButton_VSt");
    Text_VSt_Schluessel = ktoplanNamenstext(Layout_USt, "Text_VSt_Schluessel", QRect(156, 52, rb - 156, 34));

    Layout_EUER = ktoplanBlock(p, "Layout_EUER", QStringLiteral("Zuordnung in der Anlage EÜR (Finanzamt)"),
                               QRect(rx, 264, rb, 88));
    ktoplanBeschriftung(Layout_EUER, "Text_Cap_EuerEinn", QStringLiteral("Einnahmen"), 0, 26, 70);
    Edit_EUER_Einn = ktoplanFeld(Layout_EUER, "Edit_EUER_Einn", QRect(72, 22, 92, 26), ziffern, 8);
    SearchEditButton1 = ktoplanLupe(Edit_EUER_Einn, "SearchEditButton1");
    Text_EUER_Einn = ktoplanNamenstext(Layout_EUER, "Text_EUER_Einn", QRect(170, 18, rb - 170, 34));
    ktoplanBeschriftung(Layout_EUER, "Text_Cap_EuerAusg", QStringLiteral("Ausgaben"), 0, 60, 70);
    Edit_EUER_Ausg = ktoplanFeld(Layout_EUER, "Edit_EUER_Ausg", QRect(72, 56, 92, 26), ziffern, 8);
    SearchEditButton2 = ktoplanLupe(Edit_EUER_Ausg, "SearchEditButton2");
    Text_EUER_Ausg = ktoplanNamenstext(Layout_EUER, "Text_EUER_Ausg", QRect(170, 52, rb - 170, 34));

    // This block and the tax-area block below have the same rectangle. They are alternatives for
    // different chart types, so code that shows one has to hide the other, or they cover each
    // other.
    Layout_Bereiche = ktoplanBlock(p, "Layout_Bereiche",
                                   QStringLiteral("Vorschlagswerte für die Vereinsbereichsaufteilung"),
                                   QRect(rx, 356, rb, 102));
    // Two by two: I and V above, W and Z below; chart mode 2 keeps the left column.
    const struct {
        // The address of the frame's member, so that the loop below can store the new field there.
        TEdit** feld;
        const char* name;
        const char* beschriftung;
        int spalte;
        int zeile;
    } anteile[] = {
        {&Edit_vorschl_i, "Edit_vorschl_i", "ideeller Bereich", 0, 0},
        {&Edit_vorschl_v, "Edit_vorschl_v", "Vermögensverwalt.", 1, 0},
        {&Edit_vorschl_w, "Edit_vorschl_w", "wirtschaftl. Bereich", 0, 1},
        {&Edit_vorschl_z, "Edit_vorschl_z", "Zweckbetrieb", 1, 1},
    };
    // Column and row of the table become pixels: columns are 190 apart and rows 30, below the
    // heading. The last entry, column 1 and row 1, gets x = 190 and y = 52; its field runs from
    // 304 to 374 and just fits the block's width of 376. Six characters are enough for a full
    // share written as 100,00.
    for (const auto& a : anteile) {
        const int x = a.spalte * 190;
        const int y = 22 + a.zeile * 30;
        *a.feld = ktoplanFeld(Layout_Bereiche, a.name, QRect(x + 114, y, 70, 26), QStringLiteral("0123456789,"), 6);
        (*a.feld)->setAlignment(Qt::AlignRight);
        // The caption shows and hides with its field (Text_Cap_<field>).
        ktoplanBeschriftung(Layout_Bereiche, "Text_Cap_Anteil", QString::fromUtf8(a.beschriftung), x, y + 4, 112, 8.5)
            ->setObjectName(QStringLiteral("Text_Cap_") + QString::fromLatin1(a.name));
    }
    // The line for the rest starts below the second row of fields, which ends at 78, and its 18
    // pixels fill the block exactly to its height of 102. Another row of fields would need a
    // higher block.
    Text_Noch_zu_verteilen = ktoplanBeschriftung(Layout_Bereiche, "Text_Noch_zu_verteilen",
                                                 QStringLiteral("noch zu verteilen: "), 0, 84, rb, 9, true);
    Text_Noch_zu_verteilen->setFontColor(0xFFE00000);

    Layout_Bereich_SKR42 = ktoplanBlock(p, "Layout_Bereich_SKR42",
                                        QStringLiteral("Vorschlagswerte für den Steuerbereich, bzw. die Sphäre"),
                                        QRect(rx, 356, rb, 102));
    ktoplanBeschriftung(Layout_Bereich_SKR42, "Text_Cap_Vorschl_Bereich", QStringLiteral("Bereich / Sphäre"), 0, 22,
                        120, 8);
    // One digit is the whole entry. The set of characters matches the choices 1 to 4 and 9 of the
    // tax-area picker and also lets a 0 be typed, for which the picker has no button.
    Edit_Vorschl_Bereich = ktoplanFeld(Layout_Bereich_SKR42, "Edit_Vorschl_Bereich", QRect(0, 40, 60, 26),
                                       QStringLiteral("012349"), 1);
    SearchEditButton_Bereich = ktoplanLupe(Edit_Vorschl_Bereich, "SearchEditButton_Bereich");
    Text_Vorschl_Bereich =
        ktoplanNamenstext(Layout_Bereich_SKR42, "Text_Vorschl_Bereich", QRect(68, 38, rb - 68, 30));

    Layout_StreuerPflichtig = makeControl<TLayout>(p, "Layout_StreuerPflichtig");
    // The caption breaks into a second line where the system's font is wider.
    CheckBox_Steuerpflichtig = makeControl<TWrappingCheckBox>(
        Layout_StreuerPflichtig, "CheckBox_Steuerpflichtig",
        QStringLiteral("Konto wird in Steuerberechnung nicht berücksichtigt"));
    // The height follows the caption as it wraps at this width, with 40 as the minimum. The
    // surrounding layout adds 4, which leaves 2 pixels above and below. It starts at 462 and the
    // button row at 548, so the caption may need up to 82 before the two touch.
    const int steuerHoehe = std::max(40, wrappedChoiceHeight(CheckBox_Steuerpflichtig, rb));
    CheckBox_Steuerpflichtig->setGeometry(0, 2, rb, steuerHoehe);
    Layout_StreuerPflichtig->setGeometry(rx, 462, rb, steuerHoehe + 4);

    // Two button rows share one place: this one for looking through the list and the next one for
    // editing an account. The second is hidden at the end of its setup, so the screen starts in
    // the state for looking; a change of state has to switch both rows.
    Layout_Btn_Ktoplan_veralten_Normal = makeControl<TLayout>(p, "Layout_Btn_Ktoplan_veralten_Normal");
    Layout_Btn_Ktoplan_veralten_Normal->setGeometry(24, 548, 952, 40);
    const struct {
        TCornerButton** knopf;
        const char* name;
        const char* text;
    } normal[] = {
        {&CornerButtonAbbrechen, "CornerButtonAbbrechen", "Beenden"},
        {&CornerButtonKontoAendern, "CornerButtonKontoAendern", "Konto anpassen"},
        {&CornerButtonKontoloeschen, "CornerButtonKontoloeschen", "Konto löschen"},
        {&CornerButtonKtoNeuesKonto, "CornerButtonKtoNeuesKonto", "Neues Konto anlegen"},
        {&CB_Kto_Gesamt_PDF, "CB_Kto_Gesamt_PDF", "Gesamter Kontenplan als PDF"},
        {&CB_Kto_Eigen_PDF, "CB_Kto_Eigen_PDF", "Eigener Kontenplan als PDF"},
    };
    // Buttons are 152 wide with gaps of 8, so each step is 160. The sixth starts at 800 and ends
    // at 952, the full width of the row; a seventh would lie outside it. This variable is separate
    // from the one inside the loop over the shares.
    int x = 0;
    for (const auto& k : normal) {
        *k.knopf = ktoplanKnopf(Layout_Btn_Ktoplan_veralten_Normal, k.name, QString::fromUtf8(k.text),
                                QRect(x, 0, 152, 40));
        x += 160;
    }
    Layout_Btn_Ktoplan_veralten_Speichern = makeControl<TLayout>(p, "Layout_Btn_Ktoplan_veralten_Speichern");
    Layout_Btn_Ktoplan_veralten_Speichern->setGeometry(24, 548, 952, 40);
    CB_Aenderung_speichern = ktoplanKnopf(Layout_Btn_Ktoplan_veralten_Speichern, "CB_Aenderung_speichern",
                                          QStringLiteral("Änderung speichern"), QRect(592, 0, 200, 40));
    // Placed at 800 with a width of 152, so it covers the same spot as the last button of the
    // normal row.
    CB_Aenderung_Abbrechen = ktoplanKnopf(Layout_Btn_Ktoplan_veralten_Speichern, "CB_Aenderung_Abbrechen",
                                          QStringLiteral("Abbrechen"), QRect(800, 0, 152, 40));
    Layout_Btn_Ktoplan_veralten_Speichern->hide();

    // ---- number entry of a new account: the classes and accounts above
    Rect_NeuesKto =
        ktoplanPanel(TI_Neues_kto, "Rect_NeuesKto", QStringLiteral("Neues Konto anlegen"), 720, 584);
    Rect_Hilfe_Neues = ktoplanHilfefeld(
        Rect_NeuesKto, "Rect_Hilfe_Neues", "SB_Help_Neues", &SB_Help_Neues, QRect(24, 52, 672, 84),
        {QStringLiteral("Die Nummer eines neuen Kontos muss im Nummernbereich einer Kontenklasse liegen, in der "
                        "eigene Konten erlaubt sind. Die Liste zeigt die Kontenklassen mit ihren Bereichen und die "
                        "vorhandenen Konten. Die Vorschlagswerte des neuen Kontos stammen aus seiner Kontenklasse.")});
    ktoplanBeschriftung(Rect_NeuesKto, "Text_Cap_TV_kto", QStringLiteral("Auflistung der bereits vorhandenen Konten "),
                        24, 144, 400, 9, true);
    TV_kto = makeControl<QTreeWidget>(Rect_NeuesKto, "TV_kto");
    TV_kto->setGeometry(24, 164, 672, 290);
    // The tree shows one unnamed list of classes and accounts, so its header row would just take
    // space.
    TV_kto->setHeaderHidden(true);
    ktoplanBeschriftung(Rect_NeuesKto, "Text_Cap_Neue_ktonummer",
                        QStringLiteral("Kontonummer des neu anzulegenden Kontos"), 24, 466, 300);
    // Limits the number to five digits while typing. This is a limit of form; whether the number
    // lies in a permitted class and is still free has to be checked when the button is clicked.
    Edit_Neue_ktonummer = ktoplanFeld(Rect_NeuesKto, "Edit_Neue_ktonummer", QRect(24, 486, 140, 28), ziffern, 5);
    CornerButton_Neu_Ok = ktoplanKnopf(Rect_NeuesKto, "CornerButton_Neu_Ok", QStringLiteral("Neue Kontonummer anlegen"),
                                       QRect(316, 528, 220, 40));
    CornerButton_Neu_Abbrechen =
        ktoplanKnopf(Rect_NeuesKto, "CornerButton_Neu_Abbrechen", QStringLiteral("Abbrechen"), QRect(548, 528, 148, 40));

    // ---- financial-account chooser
    Rect_FinktoAUswahl =
        ktoplanPanel(TI_FinKto, "Rect_FinktoAUswahl", QStringLiteral("Finanzkonto auswählen"), 900, 560);
    Rect_Hilfe_Finkto = ktoplanHilfefeld(
        Rect_FinktoAUswahl, "Rect_Hilfe_Finkto", "SB_Help", &SB_Help, QRect(24, 52, 852, 84),
        {QStringLiteral("Wählen Sie das Finanzkonto (Kasse, Bank …), auf dem Sie buchen möchten, und klicken Sie auf "
                        "„Finanzkonto bebuchen“. Ein Konto mit dem Status „nicht eröffnet“ eröffnen Sie zuerst mit "
                        "seinem Anfangsbestand („Finanzkonto eröffnen“)."),
         QStringLiteral("Neue Finanzkonten legen Sie unter „Kontenplan anpassen“ an.")});
    // Seven columns match the number of column descriptions that the grid filling helper passes
    // on. Headings are given for the first three.
    StringGridFinanzktos2 = ktoplanGrid(Rect_FinktoAUswahl, "StringGridFinanzktos2", 7, QRect(24, 144, 852, 336),
                                        {QStringLiteral("Kontonummer"), QStringLiteral("Bezeichnung"),
                                         QStringLiteral("Status")});
    CB_Finkto_Bebuchen = ktoplanKnopf(Rect_FinktoAUswahl, "CB_Finkto_Bebuchen", QStringLiteral("Finanzkonto bebuchen"),
                                      QRect(24, 496, 200, 40));
    CB_Finkto_Eroeffnen = ktoplanKnopf(Rect_FinktoAUswahl, "CB_Finkto_Eroeffnen",
                                       QStringLiteral("Finanzkonto eröffnen"), QRect(232, 496, 200, 40));
    CB_Finkto_Anapssen = ktoplanKnopf(Rect_FinktoAUswahl, "CB_Finkto_Anapssen", QStringLiteral("Kontenplan anpassen"),
                                      QRect(440, 496, 200, 40));
    CB_Finkto_Abbrechen =
        ktoplanKnopf(Rect_FinktoAUswahl, "CB_Finkto_Abbrechen", QStringLiteral("Abbrechen"), QRect(728, 496, 148, 40));

    // ---- opening and correction of an opening booking
    const auto eroeffnungsPanel = [&](const char* name, const QString& titel, const char* hilfeName,
                                      const char* knopfName, TSpeedButton** knopf, const QStringList& hilfe,
                                      const char* nrName, TText** nr, const char* bezName, TText** bez,
                                      const char* betragName, TEdit** betrag, const char* datumName, TEdit** datum,
                                      const char* belegName, TEdit** beleg) {
        // Builds the shared form of the opening and the correction, which differ in names, title,
        // help text and the members they fill. Each pointer parameter is the address of a member,
        // and the two calls have to pass different ones, or the second panel would take over the
        // widgets of the first. The action buttons are added by the caller.
        TRectangle* r = ktoplanPanel(TI_FinKto, name, titel, 640, 360);
        ktoplanHilfefeld(r, hilfeName, knopfName, knopf, QRect(24, 52, 592, 110), hilfe);
        *nr = ktoplanBeschriftung(r, nrName, QString(), 24, 176, 100, 10.5, true);
        *bez = ktoplanBeschriftung(r, bezName, QString(), 130, 176, 486, 10.5, true);
        // Each caption stands 20 pixels above its field at the same x. The amount takes digits,
        // the comma and a minus for an overdrawn account, but no dot, so thousands are typed
        // without a separator. The voucher number is shown and disabled.
        ktoplanBeschriftung(r, "Text_Cap_Saldo", QStringLiteral("Eröffnungssaldo"), 24, 212, 160);
        ktoplanBeschriftung(r, "Text_Cap_Datum", QStringLiteral("Eröffnungsdatum"), 200, 212, 160);
        ktoplanBeschriftung(r, "Text_Cap_Beleg", QStringLiteral("Belegnummer Eröffnungsbuchung"), 376, 212, 240);
        *betrag = ktoplanFeld(r, betragName, QRect(24, 232, 160, 28), QStringLiteral("0123456789,-"), 20);
        (*betrag)->setAlignment(Qt::AlignRight);
        *datum = ktoplanFeld(r, datumName, QRect(200, 232, 160, 28), QStringLiteral("1234567890."), 20);
        *beleg = ktoplanFeld(r, belegName, QRect(376, 232, 160, 28), ziffern, 0);
        (*beleg)->setEnabled(false);
        return r;
    };
    Rect_FinKtoEroeff = eroeffnungsPanel(
        "Rect_FinKtoEroeff", QStringLiteral("Finanzkonto eröffnen"), "Rect_Hilfe_FinktoEroeff", "SB_Hilfe_FinktoEroeff",
        &SB_Hilfe_FinktoEroeff,
        {QStringLiteral("Geben Sie den Bestand des Kontos zu Beginn der Buchungsperiode ein, bei einem Bankkonto den "
                        "Kontostand laut Kontoauszug. Ein negativer Bestand (zum Beispiel ein überzogenes Girokonto) "
                        "erhält ein Minuszeichen."),
         QStringLiteral("Das Programm bucht den Betrag als Eröffnungsbuchung gegen das Saldenvortragskonto. Über "
                        "„Buchung ändern“ können Sie die Eröffnungsbuchung später korrigieren.")},
        "TextKontoNr", &TextKontoNr, "TextKontoBezeichnung", &TextKontoBezeichnung, "Edit_EroeffBetrag",
        &Edit_EroeffBetrag, "EditDatum", &EditDatum, "EditBelegnummer", &EditBelegnummer);
    // The builder returns the panel but not its help area, so the area is looked up by object
    // name. The string has to equal the one passed in the call above; after a rename in one place
    // the lookup yields a null pointer without any message.
    Rect_Hilfe_FinktoEroeff = Rect_FinKtoEroeff->findChild<TRectangle*>(QStringLiteral("Rect_Hilfe_FinktoEroeff"));
    CB_Eroeffnen_durchfuehren = ktoplanKnopf(Rect_FinKtoEroeff, "CB_Eroeffnen_durchfuehren",
                                             QStringLiteral("Konto eröffnen"), QRect(288, 296, 180, 40));
    CB_Eroffnen_abbrechen =
        ktoplanKnopf(Rect_FinKtoEroeff, "CB_Eroffnen_abbrechen", QStringLiteral("Abbrechen"), QRect(476, 296, 140, 40));

    Rect_Eroeffn_korrigieren = eroeffnungsPanel(
        "Rect_Eroeffn_korrigieren", QStringLiteral("Eröffnungsbuchung korrigieren"), "Rect_Hilfe_EroeffKorreg",
        "SB_Hilfe_EroeffKorreg", &SB_Hilfe_EroeffKorreg,
        {QStringLiteral("Korrigieren Sie den Eröffnungssaldo oder das Datum der Eröffnungsbuchung. Das Programm legt "
                        "die Buchung mit den neuen Werten neu an und kennzeichnet die bisherige Buchung als gelöscht; "
                        "die Belegnummer bleibt erhalten.")},
        "Text_korr_eroeff_Ktonum", &Text_korr_eroeff_Ktonum, "Text_korr_eroeff_Ktobez", &Text_korr_eroeff_Ktobez,
        "Edit_korr_eroeff_Saldo", &Edit_korr_eroeff_Saldo, "Edit_korr_eroeff_Datum", &Edit_korr_eroeff_Datum,
        "Edit_korr_eroeff_Beleg", &Edit_korr_eroeff_Beleg);
    // Same lookup as for the opening panel, started at the correction panel and bound to the name
    // given in its call.
    Rect_Hilfe_EroeffKorreg =
        Rect_Eroeffn_korrigieren->findChild<TRectangle*>(QStringLiteral("Rect_Hilfe_EroeffKorreg"));
    CB_Eroeffkorreg = ktoplanKnopf(Rect_Eroeffn_korrigieren, "CB_Eroeffkorreg",
                                   QStringLiteral("Eröffnungsbuchung korrigieren"), QRect(228, 296, 240, 40));
    CB_Eroeff_korreg_Abbrechen = ktoplanKnopf(Rect_Eroeffn_korrigieren, "CB_Eroeff_korreg_Abbrechen",
                                              QStringLiteral("Abbrechen"), QRect(476, 296, 140, 40));

    // ---- VAT key and income-statement line pickers
    const auto schluesselPicker = [&](TTabItem* seite, const char* name, const QString& titel, const char* hilfeName,
                                      const char* knopfName, TSpeedButton** knopf, const QString& hilfe,
                                      const QString& liste, const char* suchName, const char* lupeName,
                                      TSpeedButton** lupe, TEdit** such, const char* gridName, TStringGrid** grid,
                                      const char* okName, TCornerButton** ok, const char* abbrName,
                                      TCornerButton** abbr) {
        // Builds the shared form of the VAT key and income-statement pickers: help area, search
        // field at the right, grid and two buttons. The caption ends at 448 and the search field
        // runs from 456 to 776, level with the right edge of the grid. The grid gets no headings
        // here, since they come with the data.
        TRectangle* r = ktoplanPanel(seite, name, titel, 800, 560);
        TRectangle* h = ktoplanHilfefeld(r, hilfeName, knopfName, knopf, QRect(24, 52, 752, 66), {hilfe});
        ktoplanBeschriftung(r, "Text_Liste", liste, 24, 132, 424, 9.5, true);
        *such = ktoplanSuchfeld(r, suchName, lupeName, lupe, QRect(456, 126, 320, 28));
        *grid = ktoplanGrid(r, gridName, 7, QRect(24, 162, 752, 322), {});
        *ok = ktoplanKnopf(r, okName, QStringLiteral("Auswahl übernehmen"), QRect(460, 500, 168, 40));
        *abbr = ktoplanKnopf(r, abbrName, QStringLiteral("Abbrechen"), QRect(636, 500, 140, 40));
        // Returns the panel together with its help area, so the callers can store both in one step
        // and need no lookup by name.
        return std::pair{r, h};
    };
    // The tie assigns the returned pair to the two members; the remaining widgets have been stored
    // through the pointer arguments by then.
    std::tie(Rect_USt_Ausw, Rect_Hilfe_Ust) = schluesselPicker(
        TI_UST, "Rect_USt_Ausw", QStringLiteral("USt. und VSt. Konto auswählen"), "Rect_Hilfe_Ust", "SB_Help_Ust",
        &SB_Help_Ust,
        QStringLiteral("Markieren Sie den gewünschten Umsatz- bzw. Vorsteuerschlüssel und klicken Sie auf „Auswahl "
                       "übernehmen“, oder doppelklicken Sie die Zeile. Das Suchfeld findet einen Schlüssel nach "
                       "Nummer oder Bezeichnung."),
        QStringLiteral("Liste der Umsatzsteuer- und Vorsteuerschlüssel"), "Edit_Such_Ust", "SearchEditButton_Such_USt",
        &SearchEditButton_Such_USt, &Edit_Such_Ust, "StringGrid_USt", &StringGrid_USt, "CB_USt_Uebernehmen",
        &CB_USt_Uebernehmen, "CB_UST_Abbrechen", &CB_UST_Abbrechen);
    std::tie(Rect_EUER_Auswahl, Rect_Hilfe_EUER) = schluesselPicker(
        TI_EUER, "Rect_EUER_Auswahl", QStringLiteral("Position für die Anlage EÜR auswählen"), "Rect_Hilfe_EUER",
        "SB_Help_EUER", &SB_Help_EUER,
        QStringLiteral("Markieren Sie die Position der Anlage EÜR, der das Konto zugeordnet wird, und klicken Sie auf "
                       "„Auswahl übernehmen“. Das Suchfeld durchsucht die kurze und die lange Nummer der Positionen."),
        QStringLiteral("Liste der Positionen aus der Anlage EÜR"), "Edit_Such_Euer", "SearchEditButton_Euer",
        &SearchEditButton_Euer, &Edit_Such_Euer, "StringGridEuer", &StringGridEuer, "CB_EUER_Uebernehmen",
        &CB_EUER_Uebernehmen, "CB_EUER_Abbrechen", &CB_EUER_Abbrechen);

    // ---- contra-account picker
    Rect_GegenKontoAuswahl =
        ktoplanPanel(TI_Gegenkto, "Rect_GegenKontoAuswahl", QStringLiteral("Gegenkonto auswählen"), 900, 584);
    Rect_Hilfe_Gegenkto = ktoplanHilfefeld(
        Rect_GegenKontoAuswahl, "Rect_Hilfe_Gegenkto", "SB_Gegenkto_auswaehlen", &SB_Gegenkto_auswaehlen,
        QRect(24, 52, 852, 58),
        {QStringLiteral("Markieren Sie das Gegenkonto und klicken Sie auf „Gegenkonto übernehmen“ oder doppelklicken "
                        "Sie die Zeile. Das Suchfeld findet Konten nach Nummer oder Bezeichnung.")});
    EditSearchGegenkto = ktoplanSuchfeld(Rect_GegenKontoAuswahl, "EditSearchGegenkto", "SearchEditButtonGegenkto",
                                         &SearchEditButtonGegenkto, QRect(24, 126, 300, 28));
    GroupBox_Anzeigeoptionen =
        makeControl<TGroupBox>(Rect_GegenKontoAuswahl, "GroupBox_Anzeigeoptionen", QStringLiteral("Anzeigeoptionen"));
    GroupBox_Anzeigeoptionen->setGeometry(340, 114, 536, 46);
    RadioButton_alle =
        makeControl<TRadioButton>(GroupBox_Anzeigeoptionen, "RadioButton_alle", QStringLiteral("Alle Konten anzeigen"));
    RadioButton_alle->setGeometry(10, 18, RadioButton_alle->sizeHint().width(), 24);
    // The default choice is set before the handlers are bound, so it does not start a reload of
    // the list while the frame is still being built.
    RadioButton_alle->setChecked(true);
    // This button is placed after the first one with a gap of 16 pixels. Qt's right edge of a
    // rectangle is x + width - 1, hence the 17: with a first button 150 wide starting at 10, the
    // right edge is 159 and this one starts at 176.
    RadioButton1 = makeControl<TRadioButton>(GroupBox_Anzeigeoptionen, "RadioButton1",
                                             QStringLiteral("Nur Konten aus eigenem Kontenplan"));
    // Each choice as wide as its caption.
    RadioButton1->setGeometry(RadioButton_alle->geometry().right() + 17, 18, RadioButton1->sizeHint().width(), 24);
    StringGridGegenkto = ktoplanGrid(Rect_GegenKontoAuswahl, "StringGridGegenkto", 3, QRect(24, 168, 852, 300),
                                     {QStringLiteral("Kontonummer"), QStringLiteral("Kontenbezeichnung"),
                                      QStringLiteral("Bereich / Status")});
    Text_FinktoEroeffnen = makeControl<TText>(
        Rect_GegenKontoAuswahl, "Text_FinktoEroeffnen",
        QStringLiteral("Ein Finanzkonto, das noch nicht eröffnet ist, eröffnen Sie mit „Finanzkonto eröffnen“; danach "
                       "können Sie es als Gegenkonto einer Umbuchung zwischen Finanzkonten verwenden."));
    Text_FinktoEroeffnen->setFont(ktoplanSchrift(Text_FinktoEroeffnen, 9));
    Text_FinktoEroeffnen->setWordWrap(true);
    // The height of 36 holds two lines of this small font, and the text ends at 510, 10 pixels
    // above the buttons.
    Text_FinktoEroeffnen->setGeometry(24, 474, 852, 36);
    CornerButtonKtoUebernehmen = ktoplanKnopf(Rect_GegenKontoAuswahl, "CornerButtonKtoUebernehmen",
                                              QStringLiteral("Gegenkonto übernehmen"), QRect(24, 520, 200, 40));
    // The member and its object name both contain an umlaut. The file has to be saved in the same
    // encoding as the header that declares the member, or the name no longer matches.
    CornerButtonFinKtoEröffnen = ktoplanKnopf(Rect_GegenKontoAuswahl, "CornerButtonFinKtoEröffnen",
                                              QStringLiteral("Finanzkonto eröffnen"), QRect(232, 520, 200, 40));
    CornerButtonKontenVerwalten = ktoplanKnopf(Rect_GegenKontoAuswahl, "CornerButtonKontenVerwalten",
                                               QStringLiteral("Kontenplan anpassen"), QRect(440, 520, 200, 40));
    CB_GegenktoAbbrechen = ktoplanKnopf(Rect_GegenKontoAuswahl, "CB_GegenktoAbbrechen", QStringLiteral("Abbrechen"),
                                        QRect(728, 520, 148, 40));

    // ---- key-figure picker
    Rect_USt_Kennz_auswahl =
        ktoplanPanel(TI_USTKZ, "Rect_USt_Kennz_auswahl", QStringLiteral("Kennzahl auswählen"), 800, 560);
    Rect_Hilfe_UstKZ = ktoplanHilfefeld(
        Rect_USt_Kennz_auswahl, "Rect_Hilfe_UstKZ", "SB_Help_UstKZ", &SB_Help_UstKZ, QRect(24, 52, 752, 66),
        {QStringLiteral("Markieren Sie die Kennzahl der Umsatzsteuervoranmeldung und klicken Sie auf „Auswahl "
                        "übernehmen“. Die Liste zeigt die Kennzahlen, die am Buchungsdatum gelten.")});
    TextUSTKZUeberschrift = ktoplanBeschriftung(Rect_USt_Kennz_auswahl, "TextUSTKZUeberschrift", QString(), 24, 122,
                                                420, 9.5, true);
    // The caption builder makes a single line of 18 pixels, but this heading is set later and may
    // need two. Wrapping is therefore turned on and the height raised to 38, so it ends at 160,
    // just above the grid at 162.
    TextUSTKZUeberschrift->setWordWrap(true);
    TextUSTKZUeberschrift->resize(420, 38);
    Edit_Such_USTKZ = ktoplanSuchfeld(Rect_USt_Kennz_auswahl, "Edit_Such_USTKZ", "SearchEditButtonUStKZ",
                                      &SearchEditButtonUStKZ, QRect(456, 126, 320, 28));
    StringGridUSTKZ = ktoplanGrid(Rect_USt_Kennz_auswahl, "StringGridUSTKZ", 7, QRect(24, 162, 752, 322), {});
    CB_USTKZ_Uebernehmen = ktoplanKnopf(Rect_USt_Kennz_auswahl, "CB_USTKZ_Uebernehmen",
                                        QStringLiteral("Auswahl übernehmen"), QRect(460, 500, 168, 40));
    CB_USTKZ_Abbrechen = ktoplanKnopf(Rect_USt_Kennz_auswahl, "CB_USTKZ_Abbrechen", QStringLiteral("Abbrechen"),
                                      QRect(636, 500, 140, 40));

    // ---- tax-area picker
    Rect__Bereich_SKR42 =
        ktoplanPanel(TI_Bereich, "Rect__Bereich_SKR42", QStringLiteral("Steuerbereich auswählen"), 560, 400);
    Rect_Hilfe_Bereich = ktoplanHilfefeld(
        Rect__Bereich_SKR42, "Rect_Hilfe_Bereich", "SB_Hilfe_Bereich", &SB_Hilfe_Bereich, QRect(24, 52, 512, 80),
        {QStringLiteral("Wählen Sie den Steuerbereich (die Sphäre), dem die Buchung oder das Konto zugeordnet wird. "
                        "„9 - Sammelposten“ steht für Beträge, die noch auf die Bereiche zu verteilen sind.")});
    // The digit at the start of each caption is the value of the area, and the member names carry
    // the same digit. The order of the rows decides the order on the screen.
    const struct {
        TRadioButton** knopf;
        const char* name;
        const char* text;
    } bereiche[] = {
        {&RadioButton_Bereich_1, "RadioButton_Bereich_1", "1 - ideeller Bereich"},
        {&RadioButton_Bereich_2, "RadioButton_Bereich_2", "2 - Vermögensverwaltung"},
        {&RadioButton_Bereich_3, "RadioButton_Bereich_3", "3 - Zweckbetrieb"},
        {&RadioButton_Bereich_4, "RadioButton_Bereich_4", "4 - wirtschaftlicher Geschäftsbetrieb"},
        {&RadioButton_Bereich_9, "RadioButton_Bereich_9", "9 - Sammelposten (noch zu verteilen)"},
    };
    // The choices lie 34 apart from 146 on: 146, 180, 214, 248 and 282. The last ends at 308 and
    // the buttons start at 340, so one more choice would run into them unless the panel is changed
    // too. None is checked here, so the opening code has to set the current one.
    int y = 146;
    for (const auto& b : bereiche) {
        *b.knopf = makeControl<TRadioButton>(Rect__Bereich_SKR42, b.name, QString::fromUtf8(b.text));
        (*b.knopf)->setGeometry(40, y, 460, 26);
        y += 34;
    }
    CB_Bereich_OK = ktoplanKnopf(Rect__Bereich_SKR42, "CB_Bereich_OK", QStringLiteral("OK"), QRect(248, 340, 140, 40));
    CB_Bereich_Abbrechen =
        ktoplanKnopf(Rect__Bereich_SKR42, "CB_Bereich_Abbrechen", QStringLiteral("Abbrechen"), QRect(396, 340, 140, 40));

    // Has to stay last: it dereferences the widget members, and those are set by the code above.
    verbinden();
}

// Connects each control in one of two ways: buttons and grids through the user-signal helpers, and
// the fields through callback members for entering, leaving and key presses. A callback member
// holds one function, so a later assignment to the same member replaces the one made here. It is
// meant to run once per frame, as a second run would connect the signals again.
void TFrame_Buch_Ktoplan::verbinden()
{
    // Passes the clicked button on to the handler as its argument. That is what lets one handler
    // serve several buttons, as with the help buttons and the two PDF buttons. The handler pointer
    // is captured by value, because the connection outlives this function.
    const auto klick = [this](QAbstractButton* b, void (TFrame_Buch_Ktoplan::*handler)(QObject*)) {
        onUserClick(b, this, [this, b, handler] { (this->*handler)(b); });
    };
    // Qt reports a double click as row and column, while the frame's handlers take column and row,
    // so the two are swapped here. A double click in row 4, column 1 calls the handler with (1,
    // 4).
    const auto doppelklick = [this](TStringGrid* g, void (TFrame_Buch_Ktoplan::*handler)(int, int)) {
        onUserSignal(g, &QTableWidget::cellDoubleClicked, this,
                         [this, handler](int zeile, int spalte) { (this->*handler)(spalte, zeile); });
    };
    using K = TFrame_Buch_Ktoplan;

    // chart management
    onUserSignal(StringGrid_KontenVerwalten, &QTableWidget::currentCellChanged, this,
                     [this](int zeile, int, int alteZeile, int) {
                         // Qt sends this signal for each change of the current cell, also within
                         // one row. The comparison lets through a change of the row alone: going
                         // from row 3, column 0 to row 3, column 2 does nothing, and the details
                         // at the right are not loaded again over what they show.
                         if (zeile != alteZeile)
                             StringGrid_KontenVerwaltenSelChanged();
                     });
    klick(CornerButtonAbbrechen, &K::CornerButtonAbbrechenClick);
    klick(CornerButtonKontoAendern, &K::CornerButtonKontoAendernClick);
    klick(CornerButtonKontoloeschen, &K::CornerButtonKontoloeschenClick);
    klick(CornerButtonKtoNeuesKonto, &K::CornerButtonKtoNeuesKontoClick);
    klick(CB_Aenderung_speichern, &K::CB_Aenderung_speichernClick);
    klick(CB_Aenderung_Abbrechen, &K::CB_Aenderung_AbbrechenClick);
    klick(CornerButton_Neu_Ok, &K::CornerButton_Neu_OkClick);
    klick(CornerButton_Neu_Abbrechen, &K::CornerButton_Neu_AbbrechenClick);
    klick(ButtonKtoVerwalt_Suche, &K::ButtonKtoVerwalt_SucheClick);
    Edit_KtoVerwalt_Suche->onEnter = [this] { Edit_KtoVerwalt_SucheEnter(); };
    Edit_KtoVerwalt_Suche->onKeyDown = [this](int key) { Edit_KtoVerwalt_SucheKeyDown(key); };
    // The four share fields have one handler, which gets no argument. It cannot tell from the call
    // which field was left, so it has to work from the fields together.
    for (TEdit* e : {Edit_vorschl_i, Edit_vorschl_v, Edit_vorschl_w, Edit_vorschl_z})
        e->onExit = [this] { Edit_vorschl_iExit(); };
    // Both PDF buttons lead to the same handler, which can tell the full chart from the user's own
    // by the button it receives.
    klick(CB_Kto_Gesamt_PDF, &K::CB_Kto_Gesamt_PDFClick);
    klick(CB_Kto_Eigen_PDF, &K::CB_Kto_Gesamt_PDFClick);

    // key pickers of the chart panel
    klick(SearchEditButton_USt, &K::SearchEditButton_UStClick);
    klick(SearchEditButton_VSt, &K::SearchEditButton_VStClick);
    klick(SearchEditButton1, &K::SearchEditButton1Click);
    klick(SearchEditButton2, &K::SearchEditButton2Click);
    // Leaving a key field has its own handler beside the magnifier's, because a key can be typed
    // without opening the picker.
    Edit_UStSchluessel->onExit = [this] { Edit_UStSchluesselExit(); };
    Edit_VSt_Schluessel->onExit = [this] { Edit_VSt_SchluesselExit(); };
    Edit_EUER_Einn->onExit = [this] { Edit_EUER_EinnExit(); };
    Edit_EUER_Ausg->onExit = [this] { Edit_EUER_AusgExit(); };
    klick(CB_USt_Uebernehmen, &K::CB_USt_UebernehmenClick);
    doppelklick(StringGrid_USt, &K::StringGrid_UStCellDblClick);
    klick(CB_UST_Abbrechen, &K::CB_UST_AbbrechenClick);
    Edit_Such_Ust->onEnter = [this] { Edit_Such_UstEnter(); };
    Edit_Such_Ust->onKeyDown = [this](int key) { Edit_Such_UstKeyDown(key); };
    klick(SearchEditButton_Such_USt, &K::SearchEditButton_Such_UStClick);
    klick(CB_EUER_Uebernehmen, &K::CB_EUER_UebernehmenClick);
    doppelklick(StringGridEuer, &K::StringGridEuerCellDblClick);
    klick(CB_EUER_Abbrechen, &K::CB_EUER_AbbrechenClick);
    Edit_Such_Euer->onEnter = [this] { Edit_Such_EuerEnter(); };
    Edit_Such_Euer->onKeyDown = [this](int key) { Edit_Such_EuerKeyDown(key); };
    klick(SearchEditButton_Euer, &K::SearchEditButton_EuerClick);

    // chooser, opening, correction
    klick(CB_Finkto_Bebuchen, &K::CB_Finkto_BebuchenClick);
    doppelklick(StringGridFinanzktos2, &K::StringGridFinanzktos2CellDblClick);
    klick(CB_Finkto_Eroeffnen, &K::CB_Finkto_EroeffnenClick);
    klick(CB_Finkto_Anapssen, &K::CB_Finkto_AnapssenClick);
    klick(CB_Finkto_Abbrechen, &K::CB_Finkto_AbbrechenClick);
    klick(CB_Eroeffnen_durchfuehren, &K::CB_Eroeffnen_durchfuehrenClick);
    klick(CB_Eroffnen_abbrechen, &K::CB_Eroffnen_abbrechenClick);
    // Both date fields are switched to date entry before their handlers for entering and leaving
    // are set below.
    for (TEdit* datum : {EditDatum, Edit_korr_eroeff_Datum})
        datum->setDateEntry(true);
    // Enter in the opening (and its correction) is its OK.
    keyboard::setDefaultButton(CB_Eroeffnen_durchfuehren);
    keyboard::setDefaultButton(CB_Eroeffkorreg);
    EditDatum->onEnter = [this] { EditDatumEnter(); };
    EditDatum->onExit = [this] { EditDatumExit(); };
    Edit_EroeffBetrag->onExit = [this] { Edit_EroeffBetragExit(); };
    klick(CB_Eroeffkorreg, &K::CB_EroeffkorregClick);
    klick(CB_Eroeff_korreg_Abbrechen, &K::CB_Eroeff_korreg_AbbrechenClick);
    Edit_korr_eroeff_Datum->onEnter = [this] { Edit_korr_eroeff_DatumEnter(); };
    Edit_korr_eroeff_Datum->onExit = [this] { Edit_korr_eroeff_DatumExit(); };
    Edit_korr_eroeff_Saldo->onExit = [this] { Edit_korr_eroeff_SaldoExit(); };
    // The list names the button of each help area built in the constructor. A new help area needs
    // its button added here, or a click on it does nothing.
    for (TSpeedButton* b : {SB_Help_Kto_Aendern, SB_Help_Neues, SB_Help, SB_Hilfe_FinktoEroeff, SB_Hilfe_EroeffKorreg,
                            SB_Help_Ust, SB_Help_EUER, SB_Gegenkto_auswaehlen, SB_Help_UstKZ, SB_Hilfe_Bereich})
        klick(b, &K::SB_HelpClick);

    // contra-account, key-figure and tax-area pickers
    klick(CornerButtonKtoUebernehmen, &K::CornerButtonKtoUebernehmenClick);
    doppelklick(StringGridGegenkto, &K::StringGridGegenktoCellDblClick);
    klick(CB_GegenktoAbbrechen, &K::CB_GegenktoAbbrechenClick);
    // One signal for a change of either button of the group.
    onUserSignal(RadioButton_alle, &QAbstractButton::toggled, this,
                     [this] { RadioButton_alleChange(RadioButton_alle); });
    klick(SearchEditButtonGegenkto, &K::SearchEditButtonGegenktoClick);
    EditSearchGegenkto->onEnter = [this] { EditSearchGegenktoEnter(); };
    EditSearchGegenkto->onKeyDown = [this](int key) { EditSearchGegenktoKeyDown(key); };
    klick(CornerButtonFinKtoEröffnen, &K::CornerButtonFinKtoEröffnenClick);
    klick(CornerButtonKontenVerwalten, &K::CornerButtonKontenVerwaltenClick);
    klick(CB_USTKZ_Uebernehmen, &K::CB_USTKZ_UebernehmenClick);
    doppelklick(StringGridUSTKZ, &K::StringGridUSTKZCellDblClick);
    klick(CB_USTKZ_Abbrechen, &K::CB_USTKZ_AbbrechenClick);
    klick(SearchEditButtonUStKZ, &K::SearchEditButtonUStKZClick);
    Edit_Such_USTKZ->onEnter = [this] { Edit_Such_USTKZEnterEnter(); };
    Edit_Such_USTKZ->onKeyDown = [this](int key) { Edit_Such_USTKZKeyDown(key); };
    klick(CB_Bereich_OK, &K::CB_Bereich_OKClick);
    klick(CB_Bereich_Abbrechen, &K::CB_Eroeff_korreg_AbbrechenClick);
    klick(SearchEditButton_Bereich, &K::SearchEditButton_BereichClick);
    Edit_Vorschl_Bereich->onExit = [this] { Edit_Vorschl_BereichExit(); };
}

// ---------------------------------------------------------------- shared helpers

namespace buch_ktoplan_intern {

// Puts a search field into its resting state: emptied, at 10 points and with a grey hint text.
// Font and palette are copied, changed and set again, because Qt hands them out as values that
// cannot be changed in place. Clearing comes first, so the hint is visible afterwards.
void suchfeldBereiten(TEdit* feld)
{
    feld->clear();
    QFont f = feld->font();
    f.setPointSize(10);
    feld->setFont(f);
    QPalette pal = feld->palette();
    pal.setColor(QPalette::PlaceholderText, argb(0xFF696969));
    feld->setPalette(pal);
}

// The counterpart for the moment the cursor enters: larger type at 12 points and black text. What
// is already in the field stays, so a user can come back to a search and continue it. The grey of
// the hint is not touched.
void suchfeldBetreten(TEdit* feld)
{
    QFont f = feld->font();
    f.setPointSize(12);
    feld->setFont(f);
    QPalette pal = feld->palette();
    pal.setColor(QPalette::Text, argb(Farbe::Schwarz));
    feld->setPalette(pal);
}

// Turns a short list of column descriptions into the fixed argument list of the data module, which
// takes seven columns of heading, field and width. A caller names just the columns it needs, in
// the order they should appear.
void gridFuellen(QTableWidget* grid, Dataset& abfrage, std::initializer_list<Spalte> spalten)
{
    // Entries that the caller does not give keep what their type starts with. With three columns
    // given, the places 3 to 6 are passed on in that state, so the type has to define a usable
    // start value for heading, field and width.
    Spalte s[7];
    int k = 0;
    // The limit protects the array: an eighth description is dropped without a message, so a grid
    // that needs more columns requires a change here and in the call below.
    for (const Spalte& sp : spalten)
        if (k < 7)
            s[k++] = sp;
    // The arguments are positional, with heading, field and width repeated per column. A swap of
    // heading and field may still compile if both are texts, so the order needs care when this
    // call is changed.
    Form_DataCon->FillGrid(grid, abfrage, s[0].kopf, s[0].feld, s[0].breite, s[1].kopf, s[1].feld, s[1].breite,
                           s[2].kopf, s[2].feld, s[2].breite, s[3].kopf, s[3].feld, s[3].breite, s[4].kopf,
                           s[4].feld, s[4].breite, s[5].kopf, s[5].feld, s[5].breite, s[6].kopf, s[6].feld,
                           s[6].breite);
}

// Asks a yes/no question and returns 6 for yes and 7 for anything else, so closing the dialog
// counts as a no. No is also the default button, which means that pressing Enter at once does not
// confirm. Both results are non-zero, so callers have to compare with 6 and must not test the
// value as a truth value.
int fragen(const QString& text)
{
    const auto antwort =
        messages().ask(text, MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return antwort == QMessageBox::Yes ? 6 : 7;
}

// Gives the current time as text with the largest unit first and leading zeros, so that comparing
// two such texts also compares the times. In the pattern, MM is the month and mm the minute, and
// HH counts to 24: five past two in the afternoon becomes 14:05:00.
QString jetzt()
{
    return currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Writes a day in the same form as the date part of the timestamp above, with month and day padded
// to two digits. An invalid date gives an empty string in Qt, so a caller has to check the date
// before the text goes into a query or a record.
QString isoTag(const QDate& tag)
{
    return tag.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace buch_ktoplan_intern
