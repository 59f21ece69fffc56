// Layout of the asset dialogs and the binding of their handlers.

#include "assets/Unit_Anlage_Buchungen.h"

#include "assets/Unit_Anlage_Maske.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/ui/PutBack.h"

#include <QVBoxLayout>

// Builds the asset dialogs as panels of one tab control, at fixed pixel positions, and connects
// their controls to the frame's handler methods. The layout steps fill the member pointers and the
// binding step reads them, so binding comes last. Helpers build the parts that both master-data
// dialogs need and hand the new controls back through pointer arguments. What a shared handler
// needs to know comes from the sender it is given, from the text remembered in EingabeAlt, and
// from the help column that is not hidden.
FrameZeiger<TFrame_Anlage_Buchungen> Frame_Anlage_Buchungen;

namespace anlage_buchungen_layout {

// Character set for class numbers and years: whole numbers without sign or separator. Amount and
// percentage fields take m::kBetragZeichen instead.
const QString kZiffern = QStringLiteral("0123456789");

// The master-data dialogs fit the smallest main window (1020 x 620): fields
// on the left, the kind of depreciation and the usage split in the middle,
// the help column on the right, none under another. The middle column is
// as wide as its longest choice and the usage split's title.
constexpr int kStammBreite = 1000;
// Fields start at 24 + 160 = 184. The widest ones measure 220 and end at 404, ten pixels before
// the middle column; a wider label or field would run into it.
constexpr int kLx = 24;           // left column: label, then field
constexpr int kLb = 160;          // label width of the left column
// The middle column ends at 414 + 358 = 772, twelve pixels before the help column. That one ends
// at 784 + 200 = 984 and leaves a margin of 16 in the panel width of 1000, so changing one of
// these values means checking the others.
constexpr int kRx = 414;          // middle column
constexpr int kMitteBreite = 358; // up to the help column
constexpr int kHilfeX = 784;
constexpr int kHilfeBreite = 200;

// The four kinds of depreciation, one below the other; a hidden one leaves
// no gap.
QWidget* afaArten(QWidget* parent, const char* name, const QRect& lage, TRadioButton** linear, TRadioButton** degressiv,
                  TRadioButton** manuell, TRadioButton** keine, const char* nLinear, const char* nDegressiv,
                  const char* nManuell, const char* nKeine)
{
    // The buttons are children of this container and not of the panel, so the layout can close up
    // when one is hidden. The caller receives them through the pointer arguments, in the same
    // order as their object names: linear, degressive, manual, none.
    auto* w = makeControl<TLayout>(parent, name);
    w->setGeometry(lage);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    *linear = makeControl<TRadioButton>(w, nLinear, QStringLiteral("Afa linear zukünftig automatisch berechnen"));
    *degressiv =
        makeControl<TRadioButton>(w, nDegressiv, QStringLiteral("Afa degressiv zukünftig automatisch berechnen"));
    *manuell = makeControl<TRadioButton>(w, nManuell, QStringLiteral("Afa zukünftig manuell eingeben"));
    *keine = makeControl<TRadioButton>(w, nKeine, QStringLiteral("zukünftig keine Afa berücksichtigen"));
    // The casts give the list one element type. The order here is the order on the screen.
    for (QWidget* b : {static_cast<QWidget*>(*linear), static_cast<QWidget*>(*degressiv),
                       static_cast<QWidget*>(*manuell), static_cast<QWidget*>(*keine)})
        l->addWidget(b);
    // The stretch takes up the spare height below the last button; without it the visible buttons
    // would be spread over the whole area when one is hidden.
    l->addStretch(1);
    return w;
}

// The usage split: I and V in the first line, Z and W in the second.
TGroupBox* anteile(QWidget* parent, const char* name, const QRect& lage, TEdit** i, TEdit** v, TEdit** z, TEdit** w,
                   TText** rest, const char* nI, const char* nV, const char* nZ, const char* nW, const char* nRest)
{
    namespace m = anlage_maske;
    // Child positions count from the group's own corner, so the group can be placed anywhere
    // without changing them.
    auto* g = makeControl<TGroupBox>(parent, name, QStringLiteral("Verteilung in die steuerlichen Vereinsbereiche"));
    g->setGeometry(lage);
    const QString zeichen = m::kBetragZeichen;
    // Two pairs of label and field side by side: the group must be at least
    // 2 * (kLabel + kFeld) + 32 wide.
    constexpr int kLabel = 80;
    constexpr int kFeld = 62;
    // The second pair starts at 10 + 80 + 62 + 12 = 164 and ends at 306. The minimum width is 2 *
    // 142 + 32 = 316, and both dialogs pass 358.
    constexpr int x2 = 10 + kLabel + kFeld + 12;
    *i = m::feld(g, nI, QStringLiteral("Anteil % I"), 10, 30, kLabel, kFeld, zeichen, 6);
    *v = m::feld(g, nV, QStringLiteral("Anteil V %"), x2, 30, kLabel, kFeld, zeichen, 6);
    *z = m::feld(g, nZ, QStringLiteral("Anteil Z %"), 10, 66, kLabel, kFeld, zeichen, 6);
    *w = m::feld(g, nW, QStringLiteral("Anteil W %"), x2, 66, kLabel, kFeld, zeichen, 6);
    *rest = m::beschriftung(g, nRest, QStringLiteral("noch zu verteilen: 100%"), QRect(10, 102, lage.width() - 20, 24),
                            9, true);
    // The group is returned so that a dialog can show or hide the whole split at once; the five
    // controls inside are reached through the pointers filled above.
    return g;
}

// The area code of chart mode 5 with its caption and legend.
TLayout* steuerbereich(QWidget* parent, const char* name, const QRect& lage, TEdit** feld, TText** text,
                       const char* nFeld, const char* nText)
{
    namespace m = anlage_maske;
    // A plain container, so that caption, field and legend appear and disappear together. The
    // legend ends at 76 + 48 = 124, within the 130 pixels of height both dialogs give it.
    auto* l = makeControl<TLayout>(parent, name);
    l->setGeometry(lage);
    m::beschriftung(l, "Text_Cap_Bereich", QStringLiteral("Steuerbereich, bzw. Sphäre für die Abschreibungen"),
                    QRect(0, 0, lage.width(), 38), 9, true);
    *feld = m::feld(l, nFeld, QStringLiteral("Bereich / Sphäre"), 0, 42, 130, 40, QStringLiteral("012349"), 1);
    (*feld)->setToolTip(QStringLiteral("Es können nur die Zahlen 1,2,3,4 und 9 eingegeben werden."));
    *text = m::beschriftung(l, nText, QString(), QRect(180, 42, lage.width() - 180, 28), 9);
    m::beschriftung(l, "Text_Legende_Bereich",
                    QStringLiteral("(1=ideell, 2=Vermögensverwaltung, 3=Zweckbetrieb, 4= wirtschaftlicher Bereich, 9 = "
                                   "Sammelposten)"),
                    QRect(0, 76, lage.width(), 48), 8);
    // The field ends at 130 + 40 = 170 and the explaining text starts at 180, so the code and its
    // meaning stand in one line. That text starts out empty.
    return l;
}

} // namespace anlage_buchungen_layout

// The tab control has to exist before the layout methods run, as they hand it to m::panel as the
// place for their panels. The shared information group is created inside buchungsdialogeLayout, so
// the binding step finds every pointer it uses once the four layout methods are done.
TFrame_Anlage_Buchungen::TFrame_Anlage_Buchungen(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Anlage_Buchungen"));
    TabControl = makeControl<TTabControl>(this, "TabControl", false);
    setAlign(TabControl, TAlignLayout::Client);
    stammdatenLayout();
    klassenLayout();
    aendernLayout();
    buchungsdialogeLayout();
    handlerBinden();
}

// One dialog for two tasks: entering an asset the association already owned, and taking over an
// acquisition from a booking. The fields are the same; the two help columns at the end differ and
// stand for the mode that AlteAnlageModus reports.
void TFrame_Anlage_Buchungen::stammdatenLayout()
{
    namespace m = anlage_maske;
    namespace l = anlage_buchungen_layout;
    Rect_Alte_Anlage = m::panel(TabControl, "TI_Alte_Anlage", "Rect_Alte_Anlage", QStringLiteral("Anlage anlegen"),
                                l::kStammBreite, 540);
    QWidget* p = Rect_Alte_Anlage;
    // The rows follow each other at a distance of 36 pixels. The class needs more room, as its
    // description stands below the field from 198 to 232; the next row therefore starts at 240.
    const int lx = l::kLx;
    const int lb = l::kLb;
    Edit_anl_num = m::feld(p, "Edit_anl_num", QStringLiteral("Anlagennummer (automatisch vergeben)"), lx, 60, lb, 110);
    // The number is assigned by the program, so the field just displays it. Disabling also takes
    // it out of the tab order, which leaves Bezeichnung 1 as the first field to receive the focus.
    Edit_anl_num->setReadOnly(true);
    Edit_anl_num->setEnabled(false);
    Edit_anl_bez1 = m::feld(p, "Edit_anl_bez1", QStringLiteral("Bezeichnung 1"), lx, 96, lb, 220, QString(), 25);
    Edit_anl_bez2 = m::feld(p, "Edit_anl_bez2", QStringLiteral("Bezeichnung 2"), lx, 132, lb, 220, QString(), 25);
    Edit_anl_klasse = m::feld(p, "Edit_anl_klasse", QStringLiteral("Anlageklasse"), lx, 168, lb, 90, l::kZiffern, 3);
    BT_Such_AnlageKlasse = m::lupe(Edit_anl_klasse, "BT_Such_AnlageKlasse");
    // Aligned with the field, not with its label, and left empty until a class is known.
    Text_Klasse = m::beschriftung(p, "Text_Klasse", QString(), QRect(lx + lb, 198, 220, 34), 8);
    Edit_Ansch_wert =
        m::feld(p, "Edit_Ansch_wert", QStringLiteral("Anschaffungswert"), lx, 240, lb, 140, m::kBetragZeichen, 15);
    DateEdit_Anschaffung = m::datumsfeld(p, "DateEdit_Anschaffung", QStringLiteral("Anschaffungsdatum"), lx, 276, lb);
    DateEdit_Afa_Begin = m::datumsfeld(p, "DateEdit_Afa_Begin", QStringLiteral("AfA Beginn (Datum)"), lx, 312, lb);
    Edit_afa_jahre = m::feld(p, "Edit_afa_jahre", QStringLiteral("AfA Dauer (Jahre)"), lx, 348, lb, 60, l::kZiffern, 3);
    // The help text promises a suggested value here that the user may overwrite, so the field
    // stays editable, unlike the asset number.
    Edit_Wert_Per_beginn = m::feld(p, "Edit_Wert_Per_beginn", QStringLiteral("Wert Periodenbeginn"), lx, 384, lb,
                                   140, m::kBetragZeichen, 15);

    const int rx = l::kRx;
    const int rb = l::kMitteBreite;
    m::beschriftung(p, "Text_Afa_Art", QStringLiteral("Abschreibungsart"), QRect(rx, 60, rb, 24), 9, true);
    // The four target pointers and the four names have to follow the same order. A swap would
    // still compile, but the member would then point to a button with another caption.
    l::afaArten(p, "Layout_Afa_Art", QRect(rx, 86, rb, 108), &RB_Afa_Automatisch_linear, &RB_Afa_Automatisch_degressiv,
                &RB_Afa_Manuell, &RB_Afa_Keine, "RB_Afa_Automatisch_linear", "RB_Afa_Automatisch_degressiv",
                "RB_Afa_Manuell", "RB_Afa_Keine");
    Edit_afa_prozent = m::feld(p, "Edit_afa_prozent", QStringLiteral("AfA in %"), rx, 200, 80, 60, m::kBetragZeichen, 3);
    // Top and left edge are the same as for the tax area below, because just one of the two is
    // meant to be visible at a time.
    GroupBox_Bereiche = l::anteile(p, "GroupBox_Bereiche", QRect(rx, 240, rb, 136), &Edit_nutzung_proz_i,
                                   &Edit_nutzung_proz_v, &Edit_nutzung_proz_z, &Edit_nutzung_proz_w, &TextVerteilung,
                                   "Edit_nutzung_proz_i", "Edit_nutzung_proz_v", "Edit_nutzung_proz_z",
                                   "Edit_nutzung_proz_w", "TextVerteilung");
    Layout_Steuerbereich_SKR42 = l::steuerbereich(p, "Layout_Steuerbereich_SKR42", QRect(rx, 240, rb, 130),
                                                  &Edit_Anl_Bereich, &Text_Anl_Bereich, "Edit_Anl_Bereich",
                                                  "Text_Anl_Bereich");
    // In the place of the usage split in the chart modes without it; opening
    // the dialog shows the one the chart mode uses.
    Layout_Steuerbereich_SKR42->hide();
    // The buttons end at 476 + 40 = 516 and stay inside the panel height of 540. They stand in the
    // middle column, clear of the help column.
    CB_OK_Alte_Analagen =
        m::knopf(p, "CB_OK_Alte_Analagen", QStringLiteral("OK (Speichern)"), QRect(rx, 476, 150, 40));
    Abbrechen_alte_Anlagen =
        m::knopf(p, "Abbrechen_alte_Anlagen", QStringLiteral("Abbrechen"), QRect(rx + 160, 476, 110, 40));

    // Both help columns get this same rectangle and lie on top of each other, so one of them has
    // to be hidden at any time. It ends at 16 + 508 = 524, which leaves the same margin of 16 at
    // the bottom as at the top.
    const QRect hilfe(l::kHilfeX, 16, l::kHilfeBreite, 508);
    Rect_Hilfe_Manuel = m::hilfespalte(
        Rect_Alte_Anlage, "Rect_Hilfe_Manuel", QStringLiteral("Anlagen manuell anlegen"), "SB_Help_Anl_Manual",
        &SB_Help_Anl_Manual, hilfe,
        {QStringLiteral("Hier erfassen Sie Anlagegüter, die der Verein bereits vor Beginn der aktuellen "
                        "Buchungsperiode besessen hat, mit ihren Werten zum Periodenbeginn."),
         QStringLiteral("Tragen Sie Anschaffungswert, Anschaffungsdatum, AfA-Beginn und AfA-Dauer ein: das Programm "
                        "schlägt daraus den Wert zum Periodenbeginn vor. Sie können ihn überschreiben, z.B. mit dem "
                        "Wert aus dem Anlagenverzeichnis des Vorjahres."),
         QStringLiteral("Anlagegüter, die Sie im laufenden Jahr kaufen, buchen Sie bitte in der Finanzbuchhaltung auf "
                        "das Anlagenkonto: das Programm legt die Anlage dann aus der Buchung an."),
         QStringLiteral("Die Verteilung auf die Vereinsbereiche bestimmt, in welchem Bereich die Abschreibungen "
                        "wirken; sie muss 100 % ergeben.")});
    Rect_Hilfe_Zugang = m::hilfespalte(
        Rect_Alte_Anlage, "Rect_Hilfe_Zugang", QStringLiteral("Zugang auf neue Anlage buchen"), "SB_Help_Anl_Zugang",
        &SB_Help_Anl_Zugang, hilfe,
        {QStringLiteral("Die Buchung auf dem Anlagenkonto wird als Zugang auf eine neue Anlage übernommen. "
                        "Anschaffungswert ist der Nettobetrag der Buchung. Als Anschaffungsdatum gilt der Erste "
                        "des Buchungsmonats, da die Abschreibung monatsweise berechnet wird."),
         QStringLiteral("Geben Sie eine Bezeichnung und die Anlageklasse an und legen Sie fest, wie die Anlage "
                        "abgeschrieben wird. Der AfA-Beginn darf nicht vor Beginn der Buchungsperiode liegen."),
         QStringLiteral("Erst nach \"OK (Speichern)\" wird die Buchung in der Finanzbuchhaltung gespeichert. Mit "
                        "\"Abbrechen\" bleibt die Buchung ungespeichert im Buchungsbildschirm stehen.")});
    // With this the dialog starts in the mode for assets already owned. Code that switches the
    // help columns switches the mode along with them.
    Rect_Hilfe_Zugang->hide();
}

// The class list has a panel of its own, as large as the master-data dialog, so a change between
// the two does not alter the size. The table is created empty here, with four columns.
void TFrame_Anlage_Buchungen::klassenLayout()
{
    namespace m = anlage_maske;
    namespace l = anlage_buchungen_layout;
    Rect_Anlagenklasse = m::panel(TabControl, "TI_Anlagenklasse", "Rect_Anlagenklasse",
                                  QStringLiteral("Anlageklasse auswählen"), l::kStammBreite, 540);
    m::beschriftung(Rect_Anlagenklasse, "Text_Cap_Klassen", QStringLiteral("Liste der Anlageklassen"),
                    QRect(24, 52, 300, 24), 10, true);
    // The width of 784 - 40 = 744 lets the table end at 768, sixteen pixels before the help
    // column.
    StringGridAnlageKlassen =
        m::grid(Rect_Anlagenklasse, "StringGridAnlageKlassen", 4, QRect(24, 80, l::kHilfeX - 40, 384));
    // Whole single rows are selected because the choice is a class and not a cell: a click in
    // whichever column marks the same class, and there is at most one to take over.
    StringGridAnlageKlassen->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridAnlageKlassen->setSelectionMode(QAbstractItemView::SingleSelection);
    CB_Anlag_klasse_OK =
        m::knopf(Rect_Anlagenklasse, "CB_Anlag_klasse_OK", QStringLiteral("Übernehmen"), QRect(24, 478, 150, 40));
    CB_Anlag_klasse_Abbrechen =
        m::knopf(Rect_Anlagenklasse, "CB_Anlag_klasse_Abbrechen", QStringLiteral("Abbrechen"), QRect(184, 478, 120, 40));
    // The returned column is not kept, since this dialog has a single help text and nothing to
    // switch. The help button is kept, because handlerBinden connects it.
    m::hilfespalte(Rect_Anlagenklasse, "Rect_Hilfe_Anlageklasse", QStringLiteral("Anlageklassen auswählen"),
                   "SB_Help_Anlageklasse", &SB_Help_Anlageklasse, QRect(l::kHilfeX, 16, l::kHilfeBreite, 508),
                   {QStringLiteral("Die Anlageklasse bestimmt, in welcher Zeile des Anlagenverzeichnisses zur EÜR die "
                                   "Anlage erscheint und welche Abschreibungen zulässig sind."),
                    QStringLiteral("Geringwertige Wirtschaftsgüter werden in einem Jahr, Sammelposten über fünf Jahre "
                                   "abgeschrieben; Grund und Boden wird nicht abgeschrieben."),
                    QStringLiteral("Markieren Sie die Klasse und klicken Sie auf \"Übernehmen\" (oder doppelt auf die "
                                   "Zeile).")});
}

// The counterpart of the entry dialog for an existing asset, with members of its own marked by a 2
// in the name. Acquisition data and opening value are missing on purpose: they belong to the
// correction of the opening. The start date therefore moves up to the row at 240.
void TFrame_Anlage_Buchungen::aendernLayout()
{
    namespace m = anlage_maske;
    namespace l = anlage_buchungen_layout;
    Rect_Anlage_Aendern = m::panel(TabControl, "TI_Anlage_Aendern", "Rect_Anlage_Aendern",
                                   QStringLiteral("Anlagedaten ändern"), l::kStammBreite, 480);
    QWidget* p = Rect_Anlage_Aendern;
    const int lx = l::kLx;
    const int lb = l::kLb;
    Edit_anl_num_2 = m::feld(p, "Edit_anl_num_2", QStringLiteral("Anlagennummer (automatisch vergeben)"), lx, 60, lb, 110);
    // As in the entry dialog, the number identifies the asset and is shown without being editable.
    Edit_anl_num_2->setReadOnly(true);
    Edit_anl_num_2->setEnabled(false);
    Edit_anl_bez1_2 = m::feld(p, "Edit_anl_bez1_2", QStringLiteral("Bezeichnung 1"), lx, 96, lb, 220, QString(), 25);
    Edit_anl_bez2_2 = m::feld(p, "Edit_anl_bez2_2", QStringLiteral("Bezeichnung 2"), lx, 132, lb, 220, QString(), 25);
    Edit_anl_klasse_2 =
        m::feld(p, "Edit_anl_klasse_2", QStringLiteral("Anlageklasse"), lx, 168, lb, 90, l::kZiffern, 3);
    // This button has its own handler, separate from the one in the entry dialog, so the chosen
    // class can return to the right field.
    SearchEditButton_Kalsse2 = m::lupe(Edit_anl_klasse_2, "SearchEditButton_Kalsse2");
    Text_Klasse_2 = m::beschriftung(p, "Text_Klasse_2", QString(), QRect(lx + lb, 198, 220, 34), 8);
    DateEdit_Afa_Begin_2 = m::datumsfeld(p, "DateEdit_Afa_Begin_2", QStringLiteral("AfA Beginn (Datum)"), lx, 240, lb);
    Edit_afa_jahre_2 =
        m::feld(p, "Edit_afa_jahre_2", QStringLiteral("AfA Dauer (Jahre)"), lx, 276, lb, 60, l::kZiffern, 3);

    const int rx = l::kRx;
    const int rb = l::kMitteBreite;
    m::beschriftung(p, "Text_Afa_Art_2", QStringLiteral("Abschreibungsart"), QRect(rx, 60, rb, 24), 9, true);
    // The same helper as in the entry dialog, so both show the same choices in the same order. The
    // pointers go to the second set of members; a pointer of the first set here would redirect the
    // other dialog to these buttons.
    l::afaArten(p, "Layout_Afa_Art_2", QRect(rx, 86, rb, 108), &RB_Afa_linear_Automatisch_2,
                &RB_Afa_degressiv_Automatisch_2, &RB_Afa_Manuell_2, &RB_Afa_Keine_2, "RB_Afa_linear_Automatisch_2",
                "RB_Afa_degressiv_Automatisch_2", "RB_Afa_Manuell_2", "RB_Afa_Keine_2");
    Edit_afa_prozent_2 =
        m::feld(p, "Edit_afa_prozent_2", QStringLiteral("AfA in %"), rx, 200, 80, 60, m::kBetragZeichen, 3);
    // Tax area and usage split share this place as in the entry dialog, 240 pixels from the top.
    GroupBoxBereiche2 = l::anteile(p, "GroupBoxBereiche2", QRect(rx, 240, rb, 136), &Edit_nutzung_proz_i2,
                                   &Edit_nutzung_proz_v2, &Edit_nutzung_proz_z2, &Edit_nutzung_proz_w2,
                                   &TextVerteilung2, "Edit_nutzung_proz_i2", "Edit_nutzung_proz_v2",
                                   "Edit_nutzung_proz_z2", "Edit_nutzung_proz_w2", "TextVerteilung2");
    Layout_Steuerbereich_SKR42_2 = l::steuerbereich(p, "Layout_Steuerbereich_SKR42_2", QRect(rx, 240, rb, 130),
                                                    &Edit_Anl_Bereich_2, &Text_Anl_Bereich_2, "Edit_Anl_Bereich_2",
                                                    "Text_Anl_Bereich_2");
    // Starts hidden like its counterpart, so that the usage split is visible until a chart mode
    // asks for the area code.
    Layout_Steuerbereich_SKR42_2->hide();
    // This panel is 60 pixels lower than the entry dialog, 480 instead of 540, and the buttons
    // move up by the same amount, from 476 to 416.
    CB_OK_AnlageAendern = m::knopf(p, "CB_OK_AnlageAendern", QStringLiteral("OK (Speichern)"), QRect(rx, 416, 150, 40));
    Abbrechen_Anlagen_aendern =
        m::knopf(p, "Abbrechen_Anlagen_aendern", QStringLiteral("Abbrechen"), QRect(rx + 160, 416, 110, 40));
    m::hilfespalte(p, "Rect_Hilfe_Aendern", QStringLiteral("Anlagedaten ändern"), "SB_ANlage_Aendern",
                   &SB_ANlage_Aendern, QRect(l::kHilfeX, 16, l::kHilfeBreite, 448),
                   {QStringLiteral("Hier ändern Sie Bezeichnungen, Anlageklasse, Abschreibung und die Verteilung auf "
                                   "die Vereinsbereiche."),
                    QStringLiteral("Neue Abschreibungswerte werden zuerst probeweise berechnet; ergäbe sich ein "
                                   "negativer Anlagewert, bleibt die Anlage unverändert."),
                    QStringLiteral("Anschaffungskosten und Wert zum Periodenbeginn ändern Sie über den Button "
                                   "\"Eröffnung korrigieren\" in der Anlagenübersicht.")});
}

// The four booking dialogs have the same frame: the asset's data on top, up to three input rows at
// 234, 270 and 306, the buttons at 376 and the help column on the right. A change to one of these
// positions has to be made in all four to keep them alike.
void TFrame_Anlage_Buchungen::buchungsdialogeLayout()
{
    namespace m = anlage_maske;
    // The asset's data, taken into the panel of whichever dialog is shown.
    GroupBox_Info_Anlage = makeControl<TGroupBox>(this, "GroupBox_Info_Anlage", QStringLiteral("Angaben zur Anlage"));
    // The group ends at 52 + 166 = 218, above the first input row at 234, and at 24 + 450 = 474,
    // left of the help column at 512. Other dialogs can therefore take it in at the same position.
    GroupBox_Info_Anlage->setGeometry(24, 52, 450, 166);
    const int lb = 200;
    // The names speak of the special depreciation, but these four fields belong to the shared
    // group and show the asset in the other booking dialogs too.
    Edit_SonderAfa_Anlagennummer = m::feld(GroupBox_Info_Anlage, "Edit_SonderAfa_Anlagennummer",
                                           QStringLiteral("Anlagennummer (automatisch vergeben)"), 10, 28, lb, 110);
    Edit_SonderAfa_Bez1 =
        m::feld(GroupBox_Info_Anlage, "Edit_SonderAfa_Bez1", QStringLiteral("Bezeichnung 1"), 10, 62, lb, 220);
    Edit_SonderAfa_Bez2 =
        m::feld(GroupBox_Info_Anlage, "Edit_SonderAfa_Bez2", QStringLiteral("Bezeichnung 2"), 10, 96, lb, 220);
    Edit_SonderAfa_Klasse =
        m::feld(GroupBox_Info_Anlage, "Edit_SonderAfa_Klasse", QStringLiteral("Anlageklasse"), 10, 130, lb, 90);
    // The group just identifies the asset that is being booked on. Names and class are changed in
    // the master-data dialog, so no input is accepted here.
    for (TEdit* e : {Edit_SonderAfa_Anlagennummer, Edit_SonderAfa_Bez1, Edit_SonderAfa_Bez2, Edit_SonderAfa_Klasse})
        e->setEnabled(false);

    // One rectangle for four panels of 780 x 440: it ends at 764 and at 424, which leaves a margin
    // of 16 on the right and at the bottom.
    const QRect hilfe(512, 16, 252, 408);
    const int lx = 24;
    // The long captions need more than the 160 pixels of the master-data dialogs. Fields start at
    // 24 + 240 = 264, and the remark field with its 230 pixels ends at 494, still left of the help
    // column.
    const int fb = 240; // label width of the fields below the group
    Rect_Sonderabschreibung = m::panel(TabControl, "TI_Sonderabschreibung", "Rect_Sonderabschreibung",
                                       QStringLiteral("Sonderabschreibung buchen"), 780, 440);
    // The user enters the amount as a positive number, while the calculation adds the stored
    // special depreciation with its sign. A write-off therefore has to reach the table as a
    // negative value.
    Edit_SonderAfa_Wert = m::feld(Rect_Sonderabschreibung, "Edit_SonderAfa_Wert",
                                  QStringLiteral("Wert der Sonderabschreibung"), lx, 234, fb, 140, m::kBetragZeichen, 15);
    // The allowed days are the start of a month or the end of the period. The last day has a
    // meaning of its own in the calculation: a special depreciation on that day is left out of the
    // monthly value and appears in the closing row.
    DateEditt_SonderAfa_Datum =
        m::datumsfeld(Rect_Sonderabschreibung, "DateEditt_SonderAfa_Datum", QStringLiteral("Buchungsdatum"), lx, 270, fb);
    Edit_SonderAfa_Bemerkung =
        m::feld(Rect_Sonderabschreibung, "Edit_SonderAfa_Bemerkung", QStringLiteral("Bemerkung zur Sonderabschreibung"),
                lx, 306, fb, 230, QString(), 30);
    CB_SonderAfa_Klasse_OK = m::knopf(Rect_Sonderabschreibung, "CB_SonderAfa_Klasse_OK",
                                      QStringLiteral("OK (Speichern)"), QRect(lx, 376, 150, 40));
    CB_SonderAfa_Klasse_Abbrechen = m::knopf(Rect_Sonderabschreibung, "CB_SonderAfa_Klasse_Abbrechen",
                                             QStringLiteral("Abbrechen"), QRect(lx + 160, 376, 110, 40));
    m::hilfespalte(Rect_Sonderabschreibung, "Rect_Hilfe_SonderAfa", QStringLiteral("Sonderabschreibung"),
                   "SB_Help_SonderAfa", &SB_Help_SonderAfa, hilfe,
                   {QStringLiteral("Eine Sonderabschreibung (z.B. nach § 7g EStG oder wegen eines Schadens) mindert "
                                   "den Wert der Anlage zusätzlich zur normalen Abschreibung."),
                    QStringLiteral("Geben Sie den Betrag positiv ein. Als Datum ist nur ein Monatsanfang oder das "
                                   "Ende der Buchungsperiode zulässig."),
                    QStringLiteral("Der Wert der Anlage darf dadurch nicht negativ werden.")});

    Rect_Manuelle_Afa = m::panel(TabControl, "TI_Manuelle_Afa", "Rect_Manuelle_Afa",
                                 QStringLiteral("Manuelle Abschreibung buchen"), 780, 440);
    // As with the special depreciation the input is positive; in the rows, normal depreciation is
    // negative and lowers the asset's value.
    Edit_AfaManuell_Wert = m::feld(Rect_Manuelle_Afa, "Edit_AfaManuell_Wert",
                                   QStringLiteral("Wert der manuellen Abschreibung"), lx, 234, fb, 140,
                                   m::kBetragZeichen, 15);
    DateEdit_Afa_Manuell =
        m::datumsfeld(Rect_Manuelle_Afa, "DateEdit_Afa_Manuell", QStringLiteral("Buchungsdatum"), lx, 270, fb);
    Edit_AfaManuell_Bemerkung = m::feld(Rect_Manuelle_Afa, "Edit_AfaManuell_Bemerkung",
                                        QStringLiteral("Bemerkung zur manuellen Abschreibung"), lx, 306, fb, 230,
                                        QString(), 30);
    CB_AfaManuell_OK =
        m::knopf(Rect_Manuelle_Afa, "CB_AfaManuell_OK", QStringLiteral("OK (Speichern)"), QRect(lx, 376, 150, 40));
    CB_AfaManuell_Abbrechen = m::knopf(Rect_Manuelle_Afa, "CB_AfaManuell_Abbrechen", QStringLiteral("Abbrechen"),
                                       QRect(lx + 160, 376, 110, 40));
    m::hilfespalte(Rect_Manuelle_Afa, "Rect_Hilfe_Manuelle_Afa", QStringLiteral("Manuelle Abschreibung"),
                   "SB_Help_Manuelle_Afa", &SB_Help_Manuelle_Afa, hilfe,
                   {QStringLiteral("Bei Anlagen mit der Abschreibungsart \"Afa manuell eingeben\" erfassen Sie die "
                                   "Abschreibungsbeträge hier selbst."),
                    QStringLiteral("Geben Sie den Betrag positiv ein; als Datum ist nur ein Monatsanfang zulässig."),
                    QStringLiteral("Manuelle Abschreibungen werden beim Anlegen des Folgejahres in das neue Jahr "
                                   "übernommen, soweit der Wert der Anlage reicht.")});

    // There is no field for an amount. The remaining value follows from the asset's rows, and
    // PeriodenabschlussErstellen works it out when it writes the closing row.
    Rect_Abgang = m::panel(TabControl, "TI_Abgang", "Rect_Abgang", QStringLiteral("Anlagenabgang buchen"), 780, 440);
    DateEdit_abgangsdatum = m::datumsfeld(Rect_Abgang, "DateEdit_abgangsdatum", QStringLiteral("Abgangsdatum"), lx, 234, fb);
    // The remark field is created and hidden straight away, without a caption. The member stays a
    // valid pointer for code that reads or clears it, although the user does not see the field.
    Edit_ABgangbemerkung = m::feld(Rect_Abgang, "Edit_ABgangbemerkung", QString(), lx, 270, fb, 230, QString(), 30);
    Edit_ABgangbemerkung->hide();
    CB_OK_Abgang = m::knopf(Rect_Abgang, "CB_OK_Abgang", QStringLiteral("OK (Speichern)"), QRect(lx, 376, 150, 40));
    CornerButton1 = m::knopf(Rect_Abgang, "CornerButton1", QStringLiteral("Abbrechen"), QRect(lx + 160, 376, 110, 40));
    m::hilfespalte(Rect_Abgang, "Rect_Hilfe_Abgang", QStringLiteral("Anlagenabgang buchen"), "SB_Help_Abgang",
                   &SB_Help_Abgang, hilfe,
                   {QStringLiteral("Mit dem Abgang scheidet die Anlage aus dem Vermögen des Vereins aus (Verkauf, "
                                   "Verschrottung, Diebstahl)."),
                    QStringLiteral("Die Abschreibung läuft bis zum Abgangsmonat; der dann noch vorhandene Wert wird als "
                                   "Abgang gebucht. Als Datum ist nur ein Monatsanfang zulässig."),
                    QStringLiteral("Einen Verkaufserlös buchen Sie bitte in der Finanzbuchhaltung.")});

    // Corrects the starting point of the calculation. The opening value is what the monthly
    // depreciation builds on, whereas acquisition value and date are carried along for
    // information, as the help text says.
    Rect_PerEroeffKorrektur = m::panel(TabControl, "TI_PerEroeffKorrektur", "Rect_PerEroeffKorrektur",
                                       QStringLiteral("Korrektur der Periodeneröffnung"), 780, 440);
    DateEdit_Periode_Anschlaffungsdatum = m::datumsfeld(Rect_PerEroeffKorrektur, "DateEdit_Periode_Anschlaffungsdatum",
                                                        QStringLiteral("Anschaffungsdatum"), lx, 234, fb);
    Edit_Periode_Anschaffungswert =
        m::feld(Rect_PerEroeffKorrektur, "Edit_Periode_Anschaffungswert", QStringLiteral("Anschaffungswert"), lx, 270,
                fb, 140, m::kBetragZeichen, 12);
    // This value goes into the opening row, which WertPeriodenbeginn reads, so a change here
    // affects the depreciation of the whole period.
    Edit_Periode_Eroeffnung = m::feld(Rect_PerEroeffKorrektur, "Edit_Periode_Eroeffnung",
                                      QStringLiteral("Wert Periodenbeginn"), lx, 306, fb, 140, m::kBetragZeichen, 15);
    CB_Periode_OK =
        m::knopf(Rect_PerEroeffKorrektur, "CB_Periode_OK", QStringLiteral("OK (Speichern)"), QRect(lx, 376, 150, 40));
    CornerButton3 =
        m::knopf(Rect_PerEroeffKorrektur, "CornerButton3", QStringLiteral("Abbrechen"), QRect(lx + 160, 376, 110, 40));
    m::hilfespalte(Rect_PerEroeffKorrektur, "Rect_Hilfe_Korr_Per", QStringLiteral("Korrektur der Periodeneröffnung"),
                   "SB_Korr_Per", &SB_Korr_Per, hilfe,
                   {QStringLiteral("Hier korrigieren Sie Anschaffungsdatum, Anschaffungswert und den Wert der Anlage "
                                   "zu Beginn der Buchungsperiode."),
                    QStringLiteral("Der Wert zum Periodenbeginn sollte dem Schlusswert des Vorjahres entsprechen; "
                                   "Abweichungen weist der Bericht \"Anlagespiegel und Auswertungen\" aus."),
                    QStringLiteral("Anschaffungswert und -datum dienen der Information; berechnet wird aus dem Wert "
                                   "zum Periodenbeginn, dem AfA-Beginn und der AfA-Dauer.")});
}

// Gathers the connections in one place, so the layout methods stay free of behaviour. It reads the
// members directly without testing them and must therefore not run before the layout is complete.
void TFrame_Anlage_Buchungen::handlerBinden()
{
    // Takes the button and a member function and passes the button on as sender. Several controls
    // can so share one handler that still knows which of them was used. Both values are captured
    // by copy, as the lambda outlives this call.
    const auto klick = [this](QAbstractButton* b, void (TFrame_Anlage_Buchungen::*h)(QObject*)) {
        onUserClick(b, this, [this, b, h] { (this->*h)(b); });
    };
    klick(CB_OK_Alte_Analagen, &TFrame_Anlage_Buchungen::CB_OK_Alte_AnalagenClick);
    // Both master-data dialogs are cancelled through the same handler; saving, in contrast, has a
    // handler for each of them.
    klick(Abbrechen_alte_Anlagen, &TFrame_Anlage_Buchungen::Abbrechen_alte_AnlagenClick);
    klick(Abbrechen_Anlagen_aendern, &TFrame_Anlage_Buchungen::Abbrechen_alte_AnlagenClick);
    klick(CB_OK_AnlageAendern, &TFrame_Anlage_Buchungen::CB_OK_AnlageAendernClick);
    klick(BT_Such_AnlageKlasse, &TFrame_Anlage_Buchungen::BT_Such_AnlageKlasseClick);
    klick(SearchEditButton_Kalsse2, &TFrame_Anlage_Buchungen::SearchEditButton_Kalsse2Click);
    klick(CB_Anlag_klasse_OK, &TFrame_Anlage_Buchungen::CB_Anlag_klasse_OKClick);
    klick(CB_Anlag_klasse_Abbrechen, &TFrame_Anlage_Buchungen::CB_Anlag_klasse_AbbrechenClick);
    // One handler serves the whole choice in the entry dialog, as the fields to be shown depend on
    // which button was pressed, and the sender tells that.
    for (TRadioButton* r : {RB_Afa_Manuell, RB_Afa_Automatisch_linear, RB_Afa_Keine, RB_Afa_Automatisch_degressiv})
        klick(r, &TFrame_Anlage_Buchungen::RB_Afa_Automatisch_linearClick);
    for (TRadioButton* r : {RB_Afa_linear_Automatisch_2, RB_Afa_degressiv_Automatisch_2, RB_Afa_Keine_2})
        klick(r, &TFrame_Anlage_Buchungen::RB_Afa_linear_Automatisch_2Click);
    // The help buttons of all dialogs meet in one method. A new help button has to be added to
    // this list, otherwise a click on it does nothing.
    for (TSpeedButton* h : {SB_Help_Anl_Manual, SB_Help_Anl_Zugang, SB_Help_Anlageklasse, SB_ANlage_Aendern,
                            SB_Help_SonderAfa, SB_Help_Manuelle_Afa, SB_Help_Abgang, SB_Korr_Per})
        klick(h, &TFrame_Anlage_Buchungen::SB_Help_Anl_ManualClick);
    // Saving is bound separately for each booking, since the four dialogs write different kinds of
    // rows or correct the opening.
    klick(CB_SonderAfa_Klasse_OK, &TFrame_Anlage_Buchungen::CB_SonderAfa_Klasse_OKClick);
    klick(CB_AfaManuell_OK, &TFrame_Anlage_Buchungen::CB_AfaManuell_OKClick);
    klick(CB_OK_Abgang, &TFrame_Anlage_Buchungen::CB_OK_AbgangClick);
    klick(CB_Periode_OK, &TFrame_Anlage_Buchungen::CB_Periode_OKClick);
    // Leaving without saving is the same in the four booking dialogs, so one handler is enough.
    // CornerButton1 belongs to the disposal and CornerButton3 to the correction of the opening.
    for (TCornerButton* b : {CB_SonderAfa_Klasse_Abbrechen, CB_AfaManuell_Abbrechen, CornerButton1, CornerButton3})
        klick(b, &TFrame_Anlage_Buchungen::CB_SonderAfa_Klasse_AbbrechenClick);
    // A double click on a row takes the class over exactly like the button. The sender is the
    // table in that case, so the handler must not assume that it is a button.
    onUserSignal(StringGridAnlageKlassen, &QTableWidget::cellDoubleClicked, this,
                     [this] { CB_Anlag_klasse_OKClick(StringGridAnlageKlassen); });

    // Fields that remember their text when they get the focus.
    for (TEdit* e : {Edit_anl_klasse, Edit_Ansch_wert, Edit_afa_jahre, Edit_afa_prozent, Edit_anl_klasse_2,
                     Edit_afa_jahre_2, Edit_afa_prozent_2})
        e->onEnter = [this, e] { EingabeAlt = e->text(); };
    // Text fields and date fields share the one variable EingabeAlt. That works because a single
    // field has the focus at a time: entering the next field replaces the remembered text, so an
    // exit handler has to use it before that.
    for (TDateEdit* d : {DateEdit_Anschaffung, DateEdit_Afa_Begin, DateEdit_Afa_Begin_2})
        d->onEnter = [this, d] { EingabeAlt = d->text(); };

    // Works like klick, but for leaving a field. The assignment replaces whatever onExit held
    // before, so each field can have one exit handler; a second call for the same field would
    // silently drop the first.
    const auto verlassen = [this](TEdit* e, void (TFrame_Anlage_Buchungen::*h)(QObject*)) {
        e->onExit = [this, e, h] { (this->*h)(e); };
    };
    // The same for date fields, which are a type of their own and cannot be passed to the helper
    // above.
    const auto datumVerlassen = [this](TDateEdit* d, void (TFrame_Anlage_Buchungen::*h)(QObject*)) {
        d->onExit = [this, d, h] { (this->*h)(d); };
    };
    // The dates that steer depreciation or the day of a booking are handled when the field is
    // left, once the input is complete, and not while the user is still typing.
    datumVerlassen(DateEdit_Afa_Begin, &TFrame_Anlage_Buchungen::DateEdit_Afa_BeginExit);
    datumVerlassen(DateEdit_Afa_Begin_2, &TFrame_Anlage_Buchungen::DateEdit_Afa_Begin_2Exit);
    datumVerlassen(DateEditt_SonderAfa_Datum, &TFrame_Anlage_Buchungen::DateEditt_SonderAfa_DatumExit);
    datumVerlassen(DateEdit_Afa_Manuell, &TFrame_Anlage_Buchungen::DateEdit_Afa_ManuellExit);
    datumVerlassen(DateEdit_abgangsdatum, &TFrame_Anlage_Buchungen::DateEdit_abgangsdatumExit);
    verlassen(Edit_anl_klasse, &TFrame_Anlage_Buchungen::Edit_anl_klasseExit);
    verlassen(Edit_anl_klasse_2, &TFrame_Anlage_Buchungen::Edit_anl_klasse_2Exit);
    // The acquisition value has its own handler instead of the general one for amounts, because
    // the suggested value at the start of the period is derived from it together with the dates
    // and the useful life.
    verlassen(Edit_Ansch_wert, &TFrame_Anlage_Buchungen::Edit_Ansch_wertExit);
    verlassen(Edit_afa_jahre, &TFrame_Anlage_Buchungen::Edit_afa_jahreExit);
    verlassen(Edit_afa_jahre_2, &TFrame_Anlage_Buchungen::Edit_afa_jahre_2Exit);
    verlassen(Edit_afa_prozent, &TFrame_Anlage_Buchungen::Edit_afa_prozentExit);
    verlassen(Edit_afa_prozent_2, &TFrame_Anlage_Buchungen::Edit_afa_prozent_2Exit);
    // For these amounts no dependent handler of their own is bound, so one common method is enough
    // for the three dialogs they are spread over.
    for (TEdit* e : {Edit_Wert_Per_beginn, Edit_SonderAfa_Wert, Edit_AfaManuell_Wert, Edit_Periode_Anschaffungswert,
                     Edit_Periode_Eroeffnung})
        verlassen(e, &TFrame_Anlage_Buchungen::BetragsfeldExit);
    // The fields of both dialogs share one handler. It has to find out from the sender whether the
    // first or the second set is meant, since the remaining percentage is shown in a separate text
    // for each dialog.
    for (TEdit* e : {Edit_nutzung_proz_i, Edit_nutzung_proz_v, Edit_nutzung_proz_z, Edit_nutzung_proz_w,
                     Edit_nutzung_proz_i2, Edit_nutzung_proz_v2, Edit_nutzung_proz_z2, Edit_nutzung_proz_w2})
        verlassen(e, &TFrame_Anlage_Buchungen::Edit_nutzung_proz_Exit);
    for (TEdit* e : {Edit_Anl_Bereich, Edit_Anl_Bereich_2})
        e->onKeyDown = [this, e](int key) {
            // Keys without a character (Enter, Tab, arrows ...) count as control codes.
            const bool zeichen = key > 0 && key < 0x01000000 && key != 13;
            // The handler receives the typed character as text, or an empty string for a key
            // without one. The key 3 has the code 0x33 and arrives as "3"; Tab has 0x01000001 in
            // Qt, falls outside the range and arrives empty. The value 13 is excluded separately,
            // as it lies within the range but is a carriage return.
            Edit_Anl_BereichKeyDown(e, zeichen ? QString(QChar(key)) : QString());
        };
}

// The mode is not stored in a variable but read from the help column. isHidden() asks whether the
// column itself was hidden explicitly; isVisible() would also be false while the panel or its tab
// is not on the screen, and the answer would then depend on the moment of the call.
bool TFrame_Anlage_Buchungen::AlteAnlageModus() const
{
    return !Rect_Hilfe_Manuel->isHidden();
}

// The cast yields a null pointer when the sender is not a widget. Through handlerBinden it is the
// pressed help button, whose identity is what HilfeKnopfGedrueckt gets to work with.
void TFrame_Anlage_Buchungen::SB_Help_Anl_ManualClick(QObject* sender)
{
    HilfeKnopfGedrueckt(qobject_cast<QWidget*>(sender));
}
