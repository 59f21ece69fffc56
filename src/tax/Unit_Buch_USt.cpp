/*
 * Builds the VAT screen and runs it: a row of menu buttons above a print area that holds the
 * period panel or the special-prepayment panel beside the shared report frame. A change of the
 * period locks both send buttons and, if the report frame sits in this screen, empties the preview
 * and repeats step 1 of the panel in use. ZeitraumWirdEingerichtet keeps changes the screen makes
 * itself from starting that step again. The prepayment panel also derives one eleventh of the
 * entered sum and stores the last reported amount together with the bookings.
 */
#include "tax/Unit_Buch_USt.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/Seams.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/FrameTitle.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "services/Unit_Sys_Hilfe.h"
#include "services/FelderMerken.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"

#include <QLabel>
#include <QScrollArea>
#include <QScopedValueRollback>

FrameZeiger<TFrame_Buch_USt> Frame_Buch_USt;

namespace buch_ust_maske_detail {

// With the default width of 116 a step of 120 leaves a gap of 4: the button at 120 ends at 236,
// the next starts at 240. A wider button means moving those to its right.
TSpeedButton* menueKnopf(QWidget* parent, const char* name, const char* text, int x, int breite = 116)
{
    auto* k = makeControl<TSpeedButton>(parent, name, QString::fromUtf8(text));
    k->setGeometry(x, 4, breite, 48);
    // The tooltip repeats the caption, so it can be read even where the button is too narrow for
    // it.
    k->setToolTip(k->text());
    return k;
}

// Starting at 12 with a width of 326, the button ends at 338 and leaves 12 on the right of the 350
// wide panel.
TCornerButton* knopf(QWidget* parent, const char* name, const char* text, int y, int hoehe = 42)
{
    auto* k = makeControl<TCornerButton>(parent, name, QString::fromUtf8(text));
    k->setGeometry(12, y, 326, hoehe);
    k->setToolTip(k->text());
    return k;
}

// These labels all get the same object name, so a search by name cannot tell them apart.
TText* beschriftung(QWidget* parent, const char* text, int y, int hoehe)
{
    auto* t = makeControl<TText>(parent, "Text_Beschriftung", QString::fromUtf8(text));
    t->setGeometry(12, y, 326, hoehe);
    // Word wrap also has to be on for heightForWidth, which the constructor uses to size the
    // notice of the last report.
    t->setWordWrap(true);
    return t;
}

// Both side panels come from here and dock to the left of the same parent; the menu handlers show
// one and hide the other.
TRectangle* seitenfeld(QWidget* parent, const char* name)
{
    auto* r = makeControl<TRectangle>(parent, name);
    r->setFillColor(Farbe::Schneeweiss);
    r->resize(350, 600);
    setMargins(r, QMargins(0, 0, 8, 0));
    setAlign(r, TAlignLayout::Left);
    return r;
}

// An amount in the program's number format: decimal comma, no grouping;
// none beyond what is stored exactly.
std::optional<Money> betragLesen(const QString& text)
{
    const auto betrag =
        Money::tryParse(text, processFormat().decimalSeparator, QChar(), Rounding::HalfAwayFromZero);
    // The range test uses the amount rounded to cents, but the caller receives it unrounded.
    // EditUStBetragExit relies on that to round a single time.
    if (!betrag || !betrag->rounded(2, Rounding::HalfAwayFromZero).isStorable())
        return std::nullopt;
    return betrag;
}

} // namespace buch_ust_maske_detail

TFrame_Buch_USt::TFrame_Buch_USt(QWidget* parent) : TFrame(parent)
{
    namespace d = buch_ust_maske_detail;
    setObjectName(QStringLiteral("Frame_Buch_USt"));
    makeFrameTitle(this, QStringLiteral("Umsatzsteuer / Voranmeldung"));

    auto* knoepfe = makeControl<TLayout>(this, "Layout_Buttons");
    knoepfe->resize(1000, 56);
    setMargins(knoepfe, QMargins(16, 4, 16, 4));
    setAlign(knoepfe, TAlignLayout::Top);
    // Wide enough for the longest word of a caption at the window's initial width.
    SB_Voranmeld_Formular = d::menueKnopf(knoepfe, "SB_Voranmeld_Formular", "USt. Voranmeldung", 0);
    SB_Elser_Stamm = d::menueKnopf(knoepfe, "SB_Elser_Stamm", "Elster Stammdaten", 120);
    SB_Sondervorausz = d::menueKnopf(knoepfe, "SB_Sondervorausz", "USt. Sonder- vorauszahlung", 240);
    SB_USTKennJournal = d::menueKnopf(knoepfe, "SB_USTKennJournal", "USt. Journal Kennzahlen", 372);
    SB_USTSachJournal = d::menueKnopf(knoepfe, "SB_USTSachJournal", "USt. Journal Sachkonten", 492);
    SB_USTSachSalden = d::menueKnopf(knoepfe, "SB_USTSachSalden", "USt.  Salden Sachkonten", 612);
    SB_UST_Finanzkonten = d::menueKnopf(knoepfe, "SB_UST_Finanzkonten", "USt. Journal Finanzkonten", 732);
    SB_USTSteuerbreich = d::menueKnopf(knoepfe, "SB_USTSteuerbreich", "USt. Steuer - bereiche", 852);

    Rect_Print_Back = makeControl<TRectangle>(this, "Rect_Print_Back");
    Rect_Print_Back->setFillColor(0xFFF2F2F2);
    setMargins(Rect_Print_Back, QMargins(8, 8, 16, 16));
    setAlign(Rect_Print_Back, TAlignLayout::Client);

    // ---- period panel
    Rect_UST_Zeitraum = d::seitenfeld(Rect_Print_Back, "Rect_UST_Zeitraum");
    auto* titel = makeControl<TText>(Rect_UST_Zeitraum, "Text_Zeitraum",
                                     QStringLiteral("Zeitraum für die Auswertungen festlegen"));
    titel->setGeometry(12, 8, 326, 22);
    // The bold copy is reused for the headings of the account list and the prepayment panel.
    QFont fett = titel->font();
    fett.setBold(true);
    titel->setFont(fett);
    CB_Jahr = makeControl<TComboBox>(Rect_UST_Zeitraum, "CB_Jahr");
    CB_Jahr->setToolTip(QStringLiteral("Auswahl des Kalenderjahrs"));
    RB_Jaehrlich = makeControl<TRadioButton>(Rect_UST_Zeitraum, "RB_Jaehrlich",
                                             QStringLiteral("Jährliche Angaben aufbereiten"));
    RB_Quartal = makeControl<TRadioButton>(Rect_UST_Zeitraum, "RB_Quartal",
                                           QStringLiteral("Quartalsmäßige Angaben aufbereiten"));
    RB_Monat = makeControl<TRadioButton>(Rect_UST_Zeitraum, "RB_Monat", QStringLiteral("Monatliche Angaben aufbereiten"));
    CB_Quartal = makeControl<TComboBox>(Rect_UST_Zeitraum, "CB_Quartal");
    // Index 0 is the first quarter; RB_QuartalChange computes its preselection from this order.
    for (int q = 1; q <= 4; ++q)
        CB_Quartal->addItem(QString::number(q) + QStringLiteral(".Quartal"));
    CB_Monat = makeControl<TComboBox>(Rect_UST_Zeitraum, "CB_Monat");
    // Index 0 is January. RB_MonatChange depends on this order.
    CB_Monat->addItems({QStringLiteral("Januar"), QStringLiteral("Februar"), QStringLiteral("März"),
                        QStringLiteral("April"), QStringLiteral("Mai"), QStringLiteral("Juni"), QStringLiteral("Juli"),
                        QStringLiteral("August"), QStringLiteral("September"), QStringLiteral("Oktober"),
                        QStringLiteral("November"), QStringLiteral("Dezember")});
    CB_UST_Bericht_Aufrufen = d::knopf(Rect_UST_Zeitraum, "CB_UST_Bericht_Aufrufen", "Bericht aktualisieren", 220);
    CornerButton_Anlagenzugaenge = d::knopf(Rect_UST_Zeitraum, "CornerButton_Anlagenzugaenge",
                                            "Journal über die Anlagenzugänge", 266);
    TextKontenAuswahlTopic = makeControl<TText>(Rect_UST_Zeitraum, "TextKontenAuswahlTopic",
                                                QStringLiteral("Kontenauswahl"));
    // The heading holds the account list below its text, shown and hidden
    // with it, and takes the height the column leaves.
    TextKontenAuswahlTopic->setGeometry(12, 312, 326, 240);
    TextKontenAuswahlTopic->setWordWrap(false);
    TextKontenAuswahlTopic->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TextKontenAuswahlTopic->setFont(fett);
    StringGrid_KontenAuswahl = makeControl<TStringGrid>(TextKontenAuswahlTopic, "StringGrid_KontenAuswahl", 3);
    // The top margin of 26 keeps the heading's own text free, as the grid otherwise fills the
    // whole control.
    setMargins(StringGrid_KontenAuswahl, QMargins(0, 26, 0, 0));
    setAlign(StringGrid_KontenAuswahl, TAlignLayout::Client);
    // As a child of the heading the grid would inherit its bold font; the panel's normal font is
    // set explicitly.
    StringGrid_KontenAuswahl->setFont(Rect_UST_Zeitraum->font());
    StringGrid_KontenAuswahl->setSelectionBehavior(QAbstractItemView::SelectRows);
    CornerButtonMarkiertesKto = d::knopf(Rect_UST_Zeitraum, "CornerButtonMarkiertesKto",
                                         "Journal zum markierten Konto aktualisieren", 558);
    // The year list, the radio buttons and the two period lists have no position until this call,
    // and all of them must exist by now.
    ZeitraumLayout();

    // ---- VAT return panel
    // Lies in the period panel, below the period choice, in place of the
    // report buttons.
    Rect_Voranmeldung = makeControl<TRectangle>(Rect_UST_Zeitraum, "Rect_Voranmeldung");
    Rect_Voranmeldung->setFillColor(Farbe::Schneeweiss);
    // The panel starts at 206, where the month list ends (178 + 28), and covers the report buttons
    // from 220 on. Whoever shows it has to hide those, as SB_Voranmeld_FormularClick does.
    Rect_Voranmeldung->setGeometry(0, 206, 350, 180);
    CB_UST_Voranmeld_Aktualisieren = d::knopf(Rect_Voranmeldung, "CB_UST_Voranmeld_Aktualisieren",
                                              "Schritt 1: Daten aktualisieren (auf Basis des gewählten Zeitraums)", 6);
    CB_UST_Voranmeld_Testen = d::knopf(Rect_Voranmeldung, "CB_UST_Voranmeld_Testen",
                                       "Schritt 2: Daten prüfen (ELSTER- Protokoll anfordern ohne Daten zu versenden)",
                                       54);
    CB_UST_Voranmeld_Senden = d::knopf(Rect_Voranmeldung, "CB_UST_Voranmeld_Senden",
                                       "Schritt 3: Daten über ELSTER versenden", 102);
    CeckB_Berichtigte_Voranmeldung = makeControl<TCheckBox>(Rect_Voranmeldung, "CeckB_Berichtigte_Voranmeldung",
                                                            QStringLiteral("Berichtigte Meldung"));
    CeckB_Berichtigte_Voranmeldung->setGeometry(12, 152, 326, 24);
    Rect_Voranmeldung->hide();
    // The period panel follows what it shows and scrolls where the window is low.
    stackAsColumn(Rect_UST_Zeitraum, TextKontenAuswahlTopic);

    // ---- special-prepayment panel
    // Taller than the window's initial height leaves: its content scrolls.
    Rect_Sondervorausz = d::seitenfeld(Rect_Print_Back, "Rect_Sondervorausz");
    auto* rollen = new QScrollArea(Rect_Sondervorausz);
    rollen->setObjectName(QStringLiteral("Scroll_Sondervorausz"));
    rollen->setFrameShape(QFrame::NoFrame);
    rollen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rollen->viewport()->setAutoFillBackground(false);
    setAlign(rollen, TAlignLayout::Client);
    // Created without a parent on purpose of the call below: setWidget makes the scroll area its
    // owner.
    auto* sv = new QWidget;
    sv->setObjectName(QStringLiteral("Inhalt_Sondervorausz"));
    // A starting size; the final height is set once the last control is placed. The loop at the
    // end cuts controls that reach beyond 324: a button from 12 to 338 becomes 312 wide.
    sv->resize(336, 620);
    rollen->setWidget(sv);
    // The panel's own colour shows through (setWidget fills the content).
    sv->setAutoFillBackground(false);
    auto* stitel = makeControl<TText>(sv, "Text_Sondervorausz", QStringLiteral("Umsatzsteuer Sondervorauszahlung"));
    stitel->setGeometry(12, 8, 326, 22);
    stitel->setFont(fett);
    ComboBox_Jahr_Sondervorausz = makeControl<TComboBox>(sv, "ComboBox_Jahr_Sondervorausz");
    ComboBox_Jahr_Sondervorausz->setGeometry(12, 36, 110, 28);
    ComboBox_Jahr_Sondervorausz->setToolTip(QStringLiteral("Auswahl des Kalenderjahrs"));
    CeckB_Berichtigte_Sondervorausz = makeControl<TCheckBox>(sv, "CeckB_Berichtigte_Sondervorausz",
                                                             QStringLiteral("Berichtigte Meldung"));
    CeckB_Berichtigte_Sondervorausz->setGeometry(140, 38, 190, 24);
    d::beschriftung(sv,
                    "1. Summe der verbleibenden Umsatzsteuer-Vorauszahlung zuzüglich der angerechneten "
                    "Sondervorauszahlung für das Vorjahr (volle Euro)",
                    68, 80);
    EditUStBetrag = makeControl<TEdit>(sv, "EditUStBetrag");
    EditUStBetrag->setGeometry(12, 150, 160, 28);
    // Digits and signs but no decimal comma, since the form asks for whole euros. A sign in the
    // wrong place gets through and is caught on leaving the field.
    EditUStBetrag->setFilterChar(QStringLiteral("0123456789+-"));
    EditUStBetrag->setText(QStringLiteral("0"));
    d::beschriftung(sv,
                    "2. Davon 1/11 = Sondervorauszahlung für das laufende Jahr  / wird automatisch berechnet "
                    "(volle Euro)",
                    184, 60);
    Edit1_11_Betrag = makeControl<TEdit>(sv, "Edit1_11_Betrag");
    Edit1_11_Betrag->setGeometry(12, 246, 160, 28);
    Edit1_11_Betrag->setText(QStringLiteral("0"));
    // Filled by EditUStBetragExit and not meant for typing.
    Edit1_11_Betrag->setEnabled(false);
    CB_SondervorauszAktualisieren = d::knopf(sv, "CB_SondervorauszAktualisieren",
                                             "Schritt 1: Daten aktualisieren (auf Basis der obigen Angaben)", 282);
    CB_SondervorauszPruefen = d::knopf(sv, "CB_SondervorauszPruefen",
                                       "Schritt 2:Daten prüfen (ELSTER- Protokoll anfordern ohne Daten zu versenden)",
                                       330);
    CB_SondervorauszSenden = d::knopf(sv, "CB_SondervorauszSenden", "Schritt 3: Daten über ELSTER versenden", 378);
    GroupBoxLetzteMeldung = makeControl<TGroupBox>(sv, "GroupBoxLetzteMeldung", QStringLiteral("Letzte Meldung"));
    GroupBoxLetzteMeldung->setGeometry(8, 428, 320, 150);
    // The group and what lies below it follow the lines of its notice.
    auto* hinweis = d::beschriftung(GroupBoxLetzteMeldung,
                                    "Sofern im ausgewählten Kalenderjahr bereits eine Sondervorauszahlung gemeldet "
                                    "wurde, wird dieser im folgenden Feld hinterlegt. Dieser Betrag wird automatisch "
                                    "in die USt. Voranmeldung Dezember übernommen.",
                                    20, 76);
    hinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The height comes from the wrapped text at a width of 300, so a larger font pushes the fields
    // below down instead of covering them.
    hinweis->setGeometry(8, 20, 300, hinweis->heightForWidth(300));
    // In Qt bottom() is y + height - 1, so 9 gives a gap of 8: a notice from 20 with height 76 has
    // its bottom at 95, and the field starts at 104.
    const int feldZeile = hinweis->geometry().bottom() + 9;
    Edit_LetzteMeldung = makeControl<TEdit>(GroupBoxLetzteMeldung, "Edit_LetzteMeldung");
    Edit_LetzteMeldung->setGeometry(8, feldZeile, 140, 28);
    // No minus sign can be typed; LetzteMeldungSpeichern adds it.
    Edit_LetzteMeldung->setFilterChar(QStringLiteral("0123456789,"));
    Edit_LetzteMeldung->setText(QStringLiteral("0"));
    CB_LetztMeldungSchreiben = makeControl<TCornerButton>(GroupBoxLetzteMeldung, "CB_LetztMeldungSchreiben",
                                                          QStringLiteral("Betrag übernehmen"));
    CB_LetztMeldungSchreiben->setGeometry(156, feldZeile, 152, 28);
    GroupBoxLetzteMeldung->resize(GroupBoxLetzteMeldung->width(), feldZeile + 28 + 18);
    SB_Help_UST1 = makeControl<TSpeedButton>(sv, "SB_Help_UST1", QStringLiteral("Erläuterungen zur USt. Sondervorauszahlung"));
    SB_Help_UST1->setGeometry(12, GroupBoxLetzteMeldung->geometry().bottom() + 7, 312, 30);
    // The scroll area does not resize its content, so this height decides how far the panel
    // scrolls.
    sv->resize(sv->width(), SB_Help_UST1->geometry().bottom() + 7);
    // Room for the scroll bar on the right.
    for (QWidget* w : sv->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->x() + w->width() > 324)
            w->resize(324 - w->x(), w->height());
    Rect_Sondervorausz->hide();

    // Sending needs a successful check first.
    CB_UST_Voranmeld_Senden->setEnabled(false);
    CB_SondervorauszSenden->setEnabled(false);

    onUserClick(SB_Voranmeld_Formular, this, [this] { SB_Voranmeld_FormularClick(nullptr); });
    // This button and the tax-area button share one handler and pass themselves along, so it can
    // tell them apart.
    onUserClick(SB_USTKennJournal, this, [this] { SB_USTKennJournalClick(SB_USTKennJournal); });
    onUserClick(SB_USTSteuerbreich, this,
            [this] { SB_USTKennJournalClick(SB_USTSteuerbreich); });
    onUserClick(SB_USTSachSalden, this, [this] { SB_USTSachSaldenClick(nullptr); });
    onUserClick(SB_USTSachJournal, this, [this] { SB_USTSachJournalClick(nullptr); });
    onUserClick(SB_UST_Finanzkonten, this, [this] { SB_UST_FinanzkontenClick(nullptr); });
    // The three report buttons share a handler too. The button is captured by value, as the loop
    // variable is gone when the click comes.
    for (TCornerButton* k : {CB_UST_Bericht_Aufrufen, CornerButtonMarkiertesKto, CornerButton_Anlagenzugaenge})
        onUserClick(k, this, [this, k] { CB_UST_Bericht_AufrufenClick(k); });
    onUserClick(SB_Sondervorausz, this, [this] { SB_SondervorauszClick(nullptr); });
    // toggled fires for the button that goes off as well as the one that goes on. One choice thus
    // runs two handlers, and each hides or shows its own list.
    onUserSignal(RB_Jaehrlich, &QRadioButton::toggled, this, [this] { RB_JaehrlichChange(RB_Jaehrlich); });
    onUserSignal(RB_Quartal, &QRadioButton::toggled, this, [this] { RB_QuartalChange(RB_Quartal); });
    onUserSignal(RB_Monat, &QRadioButton::toggled, this, [this] { RB_MonatChange(RB_Monat); });
    // The lock is a separate call because ZeitraumGeaendert returns early while the screen is
    // being set up or when the report frame sits elsewhere.
    for (TComboBox* c : {CB_Jahr, CB_Quartal, CB_Monat, ComboBox_Jahr_Sondervorausz})
        onUserSignal(c, &QComboBox::currentIndexChanged, this, [this, c] {
            ComboBox_Jahr_SondervorauszChange(c);
            ZeitraumGeaendert();
        });
    // The check boxes and amounts lock sending but do not rebuild the preview; that waits for step
    // 1.
    for (TCheckBox* c : {CeckB_Berichtigte_Voranmeldung, CeckB_Berichtigte_Sondervorausz})
        onUserSignal(c, &QCheckBox::toggled, this, [this, c] { ComboBox_Jahr_SondervorauszChange(c); });
    for (TEdit* e : {EditUStBetrag, Edit1_11_Betrag})
        onUserSignal(e, &QLineEdit::textChanged, this, [this, e] { ComboBox_Jahr_SondervorauszChange(e); });
    EditUStBetrag->onEnter = [this] { EditUStBetragEnter(EditUStBetrag); };
    EditUStBetrag->onExit = [this] { EditUStBetragExit(EditUStBetrag); };
    EditUStBetrag->onKeyDown = [this](int key) { EditUStBetragKeyDown(key); };
    Edit1_11_Betrag->onEnter = [this] { EditUStBetragEnter(Edit1_11_Betrag); };
    Edit_LetzteMeldung->onExit = [this] { Edit_LetzteMeldungExit(Edit_LetzteMeldung); };
    onUserClick(CB_LetztMeldungSchreiben, this, [this] { CB_LetztMeldungSchreibenClick(nullptr); });
    onUserClick(SB_Help_UST1, this, [this] { SB_Help_UST1Click(nullptr); });
    onUserClick(CB_UST_Voranmeld_Aktualisieren, this,
            [this] { CB_UST_Voranmeld_AktualisierenClick(nullptr); });
    onUserClick(CB_SondervorauszAktualisieren, this,
            [this] { CB_SondervorauszAktualisierenClick(nullptr); });
    // The ELSTER transmission does not exist on this platform: the checks and
    // the master data show the notice, the forms are printed instead.
    onUserClick(SB_Elser_Stamm, this, [] {
        // The printed forms carry the tax number, tax office and addresses
        // kept there. They are read before the notice: a refused read gives
        // the one message.
        Frame_Buch_Elster_Stammdaten->Bildschirmbereiten_ElsterStamm();
        ElsterNurWindowsMeldung(1);
    });
    onUserClick(CB_UST_Voranmeld_Testen, this, [] { ElsterNurWindowsMeldung(1); });
    onUserClick(CB_SondervorauszPruefen, this, [] { ElsterNurWindowsMeldung(2); });
    onUserClick(CB_UST_Voranmeld_Senden, this,
            [this] { CB_UST_Voranmeld_SendenClick(nullptr); });
    onUserClick(CB_SondervorauszSenden, this, [this] { CB_SondervorauszSendenClick(nullptr); });
}

void TFrame_Buch_USt::ZeitraumLayout()
{
    // The year list at the top, each list under its radio button.
    CB_Jahr->setGeometry(12, 36, 110, 28);
    RB_Jaehrlich->setGeometry(12, 70, 326, 24);
    RB_Quartal->setGeometry(12, 96, 326, 24);
    CB_Quartal->setGeometry(32, 120, 150, 28);
    RB_Monat->setGeometry(12, 154, 326, 24);
    // Ends at 206, where Rect_Voranmeldung begins; moving this list means moving that panel.
    CB_Monat->setGeometry(32, 178, 150, 28);
}

// Offers the years in which the club period begins and ends, one entry if they are the same. A
// period from 01.07.2023 to 30.06.2024 gives 2023 and 2024.
void TFrame_Buch_USt::JahreFuellen(TComboBox* liste)
{
    listenMerken({liste});
    // Clearing and refilling would otherwise fire currentIndexChanged and rebuild the preview on
    // half-filled lists. As the list stays silent, the callers run step 1 themselves afterwards.
    const QSignalBlocker still(liste);
    liste->clear();
    liste->addItem(BeginnWJ.toString(QStringLiteral("yyyy")));
    const QString endeJahr = EndeWJ.toString(QStringLiteral("yyyy"));
    if (endeJahr != liste->itemText(0))
        liste->addItem(endeJahr);
    liste->setCurrentIndex(0);
    if (liste->count() == 2) {
        // With two years the later one is preselected once 1 February of that year, 00:00, has
        // passed. For 2023/2024 a start on 15.01.2024 selects 2023, one on 02.02.2024 selects
        // 2024.
        const QDateTime stichtag(QDate::fromString(QStringLiteral("01.02.") + endeJahr, QStringLiteral("dd.MM.yyyy")),
                                 QTime(0, 0));
        if (currentDateTime() > stichtag)
            liste->setCurrentIndex(1);
    }
}

// Locks both buttons whichever panel the change came from, so neither can send data that differ
// from what was checked.
void TFrame_Buch_USt::SendenSperren()
{
    CB_UST_Voranmeld_Senden->setEnabled(false);
    CB_SondervorauszSenden->setEnabled(false);
}

// The report frame in the view's print area. An ELSTER master-data frame
// shown there is taken out of the window; none is made for it.
void TFrame_Buch_USt::DruckbereichZeigen()
{
    if (QWidget* stamm = Frame_Buch_Elster_Stammdaten.vorhanden()) {
        // Detaching does not delete the frame; it stays available for the next opening. Without
        // the detachment it would remain a child of the print area beside the report.
        stamm->setParent(nullptr);
        stamm->hide();
    }
    // This parent is what ZeitraumGeaendert tests to see whether the preview belongs to this
    // screen. Qt hides a widget when its parent changes, hence the show() at the end.
    Frame_Sys_Drucken_1->setParent(Rect_Print_Back);
    setAlign(Frame_Sys_Drucken_1, TAlignLayout::Client);
    Frame_Sys_Drucken_1->show();
}

// Switches the period panel from the report buttons to the VAT return, resets the period to yearly
// and builds the form once at the end.
void TFrame_Buch_USt::SB_Voranmeld_FormularClick(QObject*)
{
    DruckbereichZeigen();
    Rect_UST_Zeitraum->show();
    Rect_Voranmeldung->show();
    Rect_Sondervorausz->hide();
    // Takes the account list with it, since the grid is a child of this heading.
    TextKontenAuswahlTopic->hide();
    CB_UST_Bericht_Aufrufen->hide();
    CornerButton_Anlagenzugaenge->hide();
    CornerButtonMarkiertesKto->hide();
    JahreFuellen(CB_Jahr);
    {
        // While the flag is up, ZeitraumGeaendert returns at once, so choosing the yearly period
        // does not build the form a first time. The block ends before step 1 below, which restores
        // the flag.
        const QScopedValueRollback einrichten(ZeitraumWirdEingerichtet, true);
        // setChecked(true) on a button already checked emits no signal, so the handler is called
        // directly in that case.
        if (RB_Jaehrlich->isChecked())
            RB_JaehrlichChange(RB_Jaehrlich);
        else
            RB_Jaehrlich->setChecked(true);
        // Stands inside the block, so the flag is put back even if an error leaves from here; step
        // 1 is then skipped.
        throwPendingError();
    }
    CB_UST_Voranmeld_AktualisierenClick(nullptr);
}

void TFrame_Buch_USt::RB_QuartalChange(QObject*)
{
    if (RB_Quartal->isChecked()) {
        CB_Quartal->show();
        // The quarter before the current one; in January to March the last
        // quarter (of the year chosen in the list).
        const int monat = currentDateTime().date().month();
        listenMerken({CB_Quartal});
        // Without the blocker a changed index would refresh the preview once by signal and again
        // by the call below. The explicit call is needed because an unchanged index sends no
        // signal.
        const QSignalBlocker still(CB_Quartal);
        // Zero-based: in February the result is 3, the fourth quarter; in April (4 - 1) / 3 - 1 =
        // 0, the first; in December 11 / 3 - 1 = 2, the third.
        CB_Quartal->setCurrentIndex(monat <= 3 ? 3 : (monat - 1) / 3 - 1);
        ZeitraumGeaendert();
    } else {
        CB_Quartal->hide();
    }
    // Runs in both directions and after the refresh, so a rebuilt preview still leaves sending
    // locked.
    SendenSperren();
}

void TFrame_Buch_USt::RB_MonatChange(QObject*)
{
    if (RB_Monat->isChecked()) {
        CB_Monat->show();
        const int monat = currentDateTime().date().month();
        listenMerken({CB_Monat});
        const QSignalBlocker still(CB_Monat);
        // Selects the previous month. As the list starts at 0, March (3) gives 1, which is
        // February; January has to wrap to 11, December, and the chosen year stays as it is.
        CB_Monat->setCurrentIndex(monat == 1 ? 11 : monat - 2);
        ZeitraumGeaendert();
    } else {
        CB_Monat->hide();
    }
    SendenSperren();
}

void TFrame_Buch_USt::RB_JaehrlichChange(QObject*)
{
    if (RB_Jaehrlich->isChecked()) {
        // Both lists are hidden here and not just by their own buttons: at the first opening
        // neither of those has been toggled, so their handlers have not run.
        CB_Monat->hide();
        CB_Quartal->hide();
        ZeitraumGeaendert();
    }
    SendenSperren();
}

// Common refresh after a change of year, quarter, month or kind of period. When neither the
// prepayment nor the VAT return panel is in use, the preview stays empty until a report button is
// pressed.
void TFrame_Buch_USt::ZeitraumGeaendert()
{
    // Only the preview this screen shows; another screen may hold the frame.
    if (ZeitraumWirdEingerichtet || Frame_Sys_Drucken_1->parentWidget() != Rect_Print_Back)
        return;
    // Keeps changes that step 1 makes to the lists from coming back here while it runs; the old
    // value returns even if it throws.
    const QScopedValueRollback einrichten(ZeitraumWirdEingerichtet, true);
    // Emptied first: a year without its form keeps no other year's figures.
    Frame_Sys_Drucken_1->emptyPreview();
    // The order matters. Opening the prepayment panel hides the period panel but not
    // Rect_Voranmeldung inside it, and isHidden looks at the widget's own state, not its parent's.
    // Asked first, the VAT return would win although it cannot be seen.
    if (!Rect_Sondervorausz->isHidden())
        CB_SondervorauszAktualisierenClick(nullptr);
    else if (!Rect_Voranmeldung->isHidden())
        CB_UST_Voranmeld_AktualisierenClick(nullptr);
}

// Shared by the lists, check boxes and amount fields; the sender plays no part.
void TFrame_Buch_USt::ComboBox_Jahr_SondervorauszChange(QObject*)
{
    SendenSperren();
}

void TFrame_Buch_USt::EditUStBetragEnter(QObject*)
{
    // Entering a field already locks sending, even if nothing is typed.
    SendenSperren();
}

// No setup flag is needed here: JahreFuellen fills the year list silently, and the form is built
// once by the last call.
void TFrame_Buch_USt::SB_SondervorauszClick(QObject*)
{
    Rect_Sondervorausz->show();
    Rect_UST_Zeitraum->hide();
    DruckbereichZeigen();
    JahreFuellen(ComboBox_Jahr_Sondervorausz);
    // The last report is offered when the period runs from 01.01. to 31.12.; a period from 01.07.
    // to 30.06. hides the group.
    if (BeginnWJ.toString(QStringLiteral("ddMM")) == QStringLiteral("0101")
        && EndeWJ.toString(QStringLiteral("ddMM")) == QStringLiteral("3112")) {
        GroupBoxLetzteMeldung->show();
        texteMerken({Edit_LetzteMeldung});
        // Stands as the default when no amount has been stored.
        Edit_LetzteMeldung->setText(QStringLiteral("0,00"));
        QString gespeichert = Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID,
                                                                          QStringLiteral("UST_VZ_Betrag"));
        // The setting holds the amount with one leading "-"; the field shows
        // it without, so that storing it again does not double the sign.
        while (gespeichert.startsWith(u'-'))
            gespeichert.remove(0, 1);
        if (!gespeichert.isEmpty())
            Edit_LetzteMeldung->setText(gespeichert);
    } else {
        GroupBoxLetzteMeldung->hide();
    }
    CB_SondervorauszAktualisierenClick(nullptr);
}

// Recomputes the eleventh from the entered sum. Text that is no valid amount, an empty field
// included, sets both fields to 0, so no old eleventh remains beside a rejected sum.
void TFrame_Buch_USt::EditUStBetragExit(QObject*)
{
    namespace d = buch_ust_maske_detail;
    const std::optional<Money> betrag = d::betragLesen(EditUStBetrag->text());
    if (!betrag) {
        EditUStBetrag->setText(QStringLiteral("0"));
        Edit1_11_Betrag->setText(QStringLiteral("0"));
        return;
    }
    // One rounding, from the exact eleventh to whole euros.
    const Money elftel =
        Money::mulDiv(*betrag, Money::fromUnits(1), Money::fromUnits(11), 0, Rounding::HalfAwayFromZero);
    // An entry of 1000 gives 90.909..., shown as 91; -1000 gives -91, and 5 gives 0.
    Edit1_11_Betrag->setText(QString::number(elftel.wholeUnits()));
}

void TFrame_Buch_USt::EditUStBetragKeyDown(int key)
{
    // Gives the same result as leaving the field, while the cursor stays in it.
    if (key == 13)
        EditUStBetragExit(EditUStBetrag);
}

void TFrame_Buch_USt::Edit_LetzteMeldungExit(QObject*)
{
    // Nothing to do on leaving: the amount is stored by its button.
}

void TFrame_Buch_USt::CB_LetztMeldungSchreibenClick(QObject*)
{
    // Checked before anything is touched: without the right to write, neither the field nor the
    // setting changes.
    if (!SchreibrechtePruefen())
        return;
    LetzteMeldungSpeichern();
}

// Stores the amount of the last report and has the bookings rebuilt. An empty field counts as
// 0,00.
void TFrame_Buch_USt::LetzteMeldungSpeichern()
{
    namespace d = buch_ust_maske_detail;
    if (Edit_LetzteMeldung->text().isEmpty())
        Edit_LetzteMeldung->setText(QStringLiteral("0,00"));
    // Works on a copy: signs are stripped for the test and for storing, while the field keeps what
    // it shows.
    QString text = Edit_LetzteMeldung->text();
    while (text.startsWith(u'-'))
        text.remove(0, 1);
    const bool gueltig = d::betragLesen(text).has_value();
    if (!gueltig)
        showMessageFor(Edit_LetzteMeldung,
                       amountRefusedMessage(
                           QStringLiteral("Der eingegebene Betrag im Bereich \"Letzte Meldung\" ist ungültig."), text));
    const Beschaeftigt beschaeftigt;
    // The amount and the booking made from it are stored together or not
    // at all.
    Transaction t(Form_DataCon->FDConnection);
    // Exactly one minus is put in front: "12,50" and "-12,50" are both stored as "-12,50", and
    // SB_SondervorauszClick takes it off again for display. An invalid amount leaves the stored
    // setting as it was.
    if (gueltig)
        Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QStringLiteral("UST_VZ_Betrag"), QString(),
                                                 QStringLiteral("-") + text);
    // Runs after the write, so the bookings are made from the new amount, and within the same
    // transaction. It also runs when the amount was refused.
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    // An exception in either step above skips this line, so neither change is committed.
    t.commit();
}

void TFrame_Buch_USt::SB_Help_UST1Click(QObject*)
{
    // The tab is chosen before the help area is signalled, so the right page is already in front.
    Frame_Sys_Hilfe->TabControl_Hilfe->setActiveTab(Frame_Sys_Hilfe->TI_UST_S_VZ);
    RechteckSignalSenden(Frame_Sys_Hilfe->Rect_Hilfe, 0.5);
}
