/*
 * Builds the screen for entering bookings with Qt widgets: button bars, a balance strip, a panel
 * with three rows of entry fields, a list of bank lines and the list of the account's bookings.
 * The constructor first creates the controls, then connects them to handler methods, fixes the
 * keyboard order and last calls BereicheAnordnen and ZweiteZeileAnordnen. These two place the
 * movable parts from the controls' hidden flags, so they have to run again after fields are shown
 * or hidden. The hidden flags of Rec_Buch_beenden and Rec_Bankinfos also steer the keys: the first
 * tells whether an entry is running, the second whether bank lines are in use.
 */
#include "bookkeeping/Unit_Buch_Master.h"

#include "data/Unit_DataVar.h"
#include "platform/ui/FieldButton.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PutBack.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>

FrameZeiger<TFrame_Buch_Master> Frame_Buch_Master;
int GemerkteGridZeile = 0;

namespace buch_master_detail {

// An entry field starts 22 pixels below the top of its row and so ends at 48, which leaves 4
// pixels of the 52 in kZeileHoehe free.
constexpr int kFeldHoehe = 26;
// Also the normal height from which ZweiteZeileAnordnen works out how much the top panel must
// grow, so the row and that calculation have to use the same constant.
constexpr int kZeileHoehe = 52;

// A caption written from bottom to top, for the narrow bars beside the lists.
class BuchMasterSenkrechterText : public TText {
public:
    using TText::TText;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(argb(fontColor()));
        p.setFont(font());
        // The order matters: the origin first moves to the lower left corner, then the turn by -90
        // degrees makes the x axis run upwards. Turning first would make the shift act along the
        // turned axes and push the text out of the widget.
        p.translate(0, height());
        p.rotate(-90);
        // In the turned system the widget's height is the length of the line and its width is the
        // line height, hence the swapped arguments.
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
    }
};

// Starts from a copy of the widget's current font, so the family and other traits stay and just
// size and weight change. Callers that size a control by its text set this font before they ask
// for sizeHint.
QFont schrift(const QWidget* w, double punkte, bool fett = false)
{
    QFont f = w->font();
    f.setPointSizeF(punkte);
    f.setBold(fett);
    return f;
}

TText* beschriftung(QWidget* parent, const char* name, const QString& text, int x, int y, int breite)
{
    auto* t = makeControl<TText>(parent, name, text);
    // Font and word wrap are set before sizeHint is read below. With the old font or with wrapping
    // on, the hint would not be the width of the caption on one line.
    t->setFont(schrift(t, 9));
    t->setWordWrap(false);
    // A caption is never cut: it may reach beyond its field.
    t->setGeometry(x, y, std::max(breite, t->sizeHint().width()), 18);
    return t;
}

// An entry field with its caption above it.
TEdit* feld(QWidget* parent, const char* name, const char* beschriftungsname, const QString& text, int x, int breite,
            const QString& zeichen, int laenge)
{
    // The caption covers 2 to 20 in height and so ends two pixels above the field at 22. The help
    // buttons find it again by its object name, so that name must stay in step with the lookups in
    // the constructor.
    beschriftung(parent, beschriftungsname, text, x, 2, breite);
    auto* e = makeControl<TEdit>(parent, name);
    e->setGeometry(x, 22, breite, kFeldHoehe);
    e->setFilterChar(zeichen);
    // A length of 0 means that the caller sets no limit here; passing 0 on to setMaxLength would
    // ask for a field that holds no characters.
    if (laenge > 0)
        e->setMaxLength(laenge);
    return e;
}

TText* nameText(QWidget* parent, const char* name, int x, int y, int breite)
{
    auto* t = makeControl<TText>(parent, name);
    t->setFont(schrift(t, 9));
    // A long name (of an account, a VAT key) ends in "…" with the whole name as tooltip.
    t->setElideToFit(true);
    t->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Four pixels taller than an entry field. Placed two pixels above one, it has the same centre:
    // a field from 22 to 48 and a text from 20 to 50 both centre on 35, so the text lines up with
    // the number beside it.
    t->setGeometry(x, y, breite, kFeldHoehe + 4);
    return t;
}

TSpeedButton* leistenknopf(QWidget* parent, const char* name, const QString& text, int breite)
{
    auto* b = makeControl<TSpeedButton>(parent, name, text);
    b->setFont(schrift(b, 9));
    // Without a focus policy a click leaves the keyboard focus in the entry field, so the user can
    // go on typing there after using the bar.
    b->setFocusPolicy(Qt::NoFocus);
    b->resize(breite, 56);
    setAlign(b, TAlignLayout::Left);
    return b;
}

TSpeedButton* hilfeknopf(QWidget* parent, const char* name, int x, int y)
{
    auto* b = makeControl<TSpeedButton>(parent, name, QStringLiteral("?"));
    b->setFocusPolicy(Qt::NoFocus);
    // The same height as a caption, so the button fits beside one. Callers that know the caption's
    // text width move it there later.
    b->setGeometry(x, y, 18, 18);
    return b;
}

// A group of a field, its caption and its name text that is placed as one.
TLayout* gruppe(QWidget* parent, const char* name, int breite)
{
    auto* g = makeControl<TLayout>(parent, name);
    // The fields inside use positions relative to the group, so ZweiteZeileAnordnen can shift
    // field, caption and name text together by moving the group alone.
    g->resize(breite, kZeileHoehe);
    return g;
}

} // namespace buch_master_detail

// The order of the sections counts. Controls are created before handlers take their pointers,
// RectUStDirekt and Rec_Bankinfos are hidden before the layout is worked out, and the two placing
// methods come last because they read the final hidden flags.
TFrame_Buch_Master::TFrame_Buch_Master(QWidget* parent) : TFrame(parent)
{
    using namespace buch_master_detail;
    setObjectName(QStringLiteral("Frame_Buch_Master"));
    Layout_BackBack = makeControl<TLayout>(this, "Layout_BackBack");
    setAlign(Layout_BackBack, TAlignLayout::Client);
    QWidget* basis = Layout_BackBack;

    // ---- button bars across the top
    Layout_Knoepfe = makeControl<TLayout>(basis, "Layout_Knoepfe");
    Layout_Knoepfe->resize(1000, 60);
    setMargins(Layout_Knoepfe, QMargins(8, 4, 8, 0));
    setAlign(Layout_Knoepfe, TAlignLayout::Top);

    auto* links = makeControl<TLayout>(Layout_Knoepfe, "Layout_Knoepfe_Links");
    links->resize(207, 56);
    setAlign(links, TAlignLayout::Left);
    Rec_Buch_Erfass = makeControl<TRectangle>(links, "Rec_Buch_Erfass");
    Rec_Buch_Erfass->setFillColor(Farbe::Transparent);
    setAlign(Rec_Buch_Erfass, TAlignLayout::Client);
    SB_Buch_Man = leistenknopf(Rec_Buch_Erfass, "SB_Buch_Man", QStringLiteral("Buchung manuell erfassen"), 103);
    SB_Buch_Bank = leistenknopf(Rec_Buch_Erfass, "SB_Buch_Bank", QStringLiteral("Buchung aus Bankkonto lesen"), 103);

    // Shares the client area of its holder with Rec_Buch_Erfass, so the two bars take the same
    // place. Its hidden flag is more than looks: focusNextPrevChild and keyPressEvent treat the
    // entry as running while this bar is not hidden.
    Rec_Buch_beenden = makeControl<TRectangle>(links, "Rec_Buch_beenden");
    Rec_Buch_beenden->setFillColor(Farbe::Transparent);
    setAlign(Rec_Buch_beenden, TAlignLayout::Client);
    SB_Betrag_Splitten = leistenknopf(Rec_Buch_beenden, "SB_Betrag_Splitten", QStringLiteral("Betrag splitten"), 88);
    SB_Bankpos_manuell =
        leistenknopf(Rec_Buch_beenden, "SB_Bankpos_manuell", QStringLiteral("Als manuell markieren"), 100);
    SB_Buch_Speichern = leistenknopf(Rec_Buch_beenden, "SB_Buch_Speichern", QStringLiteral("Buchung speichern"), 88);
    SB_Erfass_Beenden = leistenknopf(Rec_Buch_beenden, "SB_Erfass_Beenden", QString(), 88);
    // The button itself has an empty caption; this label lies over its whole area and carries the
    // text, with wrapping turned on so that it can break into two lines.
    TextBeenden = makeControl<TText>(SB_Erfass_Beenden, "TextBeenden", QStringLiteral("Erfassung beenden"));
    TextBeenden->setFont(schrift(TextBeenden, 9));
    TextBeenden->setAlignment(Qt::AlignCenter);
    TextBeenden->setWordWrap(true);
    setAlign(TextBeenden, TAlignLayout::Client);
    Line_Bank = makeControl<TRectangle>(Rec_Buch_beenden, "Line_Bank");
    Line_Bank->setFillColor(0xFFB4B4B4);
    Line_Bank->resize(1, 56);
    setMargins(Line_Bank, QMargins(8, 6, 8, 6));
    setAlign(Line_Bank, TAlignLayout::Left);
    SB_Bank_loeschen = leistenknopf(Rec_Buch_beenden, "SB_Bank_loeschen", QStringLiteral("Kontoumsätze löschen"), 100);
    SB_Bank_Umsatz = leistenknopf(Rec_Buch_beenden, "SB_Bank_Umsatz", QStringLiteral("Kontoumsätze laden"), 100);
    Layout_Bemerkung = makeControl<TLayout>(Rec_Buch_beenden, "Layout_Bemerkung");
    Layout_Bemerkung->resize(330, 56);
    setMargins(Layout_Bemerkung, QMargins(12, 0, 0, 0));
    setAlign(Layout_Bemerkung, TAlignLayout::Left);
    Text_Bemerkung_fuellen = beschriftung(Layout_Bemerkung, "Text_Bemerkung_fuellen",
                                          QStringLiteral("Bemerkung füllen aus:"), 0, 2, 200);
    RB_Bemerkung_Historie =
        makeControl<TRadioButton>(Layout_Bemerkung, "RB_Bemerkung_Historie", QStringLiteral("Buchungshistorie"));
    RB_Bemerkung_Beguenstigter =
        makeControl<TRadioButton>(Layout_Bemerkung, "RB_Bemerkung_Beguenstigter", QStringLiteral("Begünstigter"));
    RB_Bemerkung_Verwendungszweck = makeControl<TRadioButton>(Layout_Bemerkung, "RB_Bemerkung_Verwendungszweck",
                                                              QStringLiteral("Verwendungszweck"));
    // Running left edge of the next radio button. With captions 120, 90 and 130 wide, the buttons
    // start at 0, 128 and 226, and x ends at 364.
    int x = 0;
    for (TRadioButton* rb : {RB_Bemerkung_Historie, RB_Bemerkung_Beguenstigter, RB_Bemerkung_Verwendungszweck}) {
        // The font has to be in place before sizeHint is read for the width.
        rb->setFont(schrift(rb, 9));
        rb->setFocusPolicy(Qt::NoFocus);
        // Each button as wide as its caption, so no caption is cut.
        const int breite = rb->sizeHint().width();
        rb->setGeometry(x, 24, breite, 24);
        x += breite + 8;
    }
    // Widens the group when the captions need more than its 330 pixels. An end value of 364 gives
    // a width of 364, while 300 leaves it at 330.
    Layout_Bemerkung->resize(std::max(Layout_Bemerkung->width(), x), Layout_Bemerkung->height());
    RB_Bemerkung_Historie->setChecked(true);

    Rect_right_Base = makeControl<TRectangle>(Layout_Knoepfe, "Rect_right_Base");
    Rect_right_Base->setFillColor(Farbe::Transparent);
    setAlign(Rect_right_Base, TAlignLayout::Right);
    // Holds the address of the member beside its object name and caption, so one loop can create
    // the buttons and store the pointers in the members. The rows stand in the order in which the
    // buttons are created.
    const struct {
        TSpeedButton** knopf;
        const char* name;
        const char* text;
    } rechts[] = {
        {&SB_Finkto_Wechsel, "SB_Finkto_Wechsel", "Finanzkonto wechseln"},
        {&SB_Konten_Anpassen, "SB_Konten_Anpassen", "Kontenplan anpassen"},
        {&SB_Buch_loeschen, "SB_Buch_loeschen", "Buchung löschen"},
        {&SB_Buch_kopieren, "SB_Buch_kopieren", "Buchung kopieren"},
        {&SB_Buch_aender, "SB_Buch_aender", "Buchung ändern"},
        {&SB_Verteilung, "SB_Verteilung", "Verteilungen ändern"},
        {&SB_Sortieren, "SB_Sortieren", "Einstellungen"},
        {&SB_Hilfe, "SB_Hilfe", "Hilfe"},
    };
    for (const auto& k : rechts)
        *k.knopf = leistenknopf(Rect_right_Base, k.name, QString::fromUtf8(k.text), 92);
    // The factor 8 is the number of rows in the table and 92 the width given to leistenknopf, 736
    // pixels together. A new row in the table needs a larger factor, or its button has no room.
    Rect_right_Base->resize(8 * 92, 56);

    // ---- balance strip
    RectSaldeninfo = makeControl<TRectangle>(basis, "RectSaldeninfo");
    RectSaldeninfo->setFillColor(Farbe::Transparent);
    RectSaldeninfo->resize(1000, 24);
    setMargins(RectSaldeninfo, QMargins(16, 2, 16, 0));
    setAlign(RectSaldeninfo, TAlignLayout::Top);
    TextBuchungsjahr = makeControl<TText>(RectSaldeninfo, "TextBuchungsjahr");
    TextBuchungsjahr->hide();
    TextFinKto = makeControl<TText>(RectSaldeninfo, "TextFinKto");
    TextFinKto->setFont(schrift(TextFinKto, 11, true));
    TextFinKto->setFontColor(Farbe::Dunkelrot);
    TextFinKto->resize(420, 24);
    setAlign(TextFinKto, TAlignLayout::Left);
    TextSaldoGesamt = makeControl<TText>(RectSaldeninfo, "TextSaldoGesamt");
    TextSaldoGesamt->setFont(schrift(TextSaldoGesamt, 10, true));
    TextSaldoGesamt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TextSaldoGesamt->resize(230, 24);
    setAlign(TextSaldoGesamt, TAlignLayout::Right);
    TextSaldoZeile = makeControl<TText>(RectSaldeninfo, "TextSaldoZeile");
    TextSaldoZeile->setFont(schrift(TextSaldoZeile, 10));
    TextSaldoZeile->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TextSaldoZeile->resize(260, 24);
    setAlign(TextSaldoZeile, TAlignLayout::Right);

    // ---- top panel with the entry fields
    RectTop = makeControl<TRectangle>(basis, "RectTop");
    RectTop->setFillColor(Farbe::Transparent);
    // Base height of the panel. The remainder bar and the direct VAT block each add their own
    // share on top of it and take it away again, so neither may set an absolute height.
    RectTop->resize(1000, 255);
    setAlign(RectTop, TAlignLayout::Top);
    Rect_Splitt = makeControl<TRectangle>(RectTop, "Rect_Splitt");
    Rect_Splitt->setFillColor(0xFFFAF3F3);
    Rect_Splitt->resize(880, 24);
    setAlign(Rect_Splitt, TAlignLayout::Bottom);
    TextSplitttext = makeControl<TText>(Rect_Splitt, "TextSplitttext", QStringLiteral("Restbetrag Splittbuchung:"));
    TextSplitttext->setFont(schrift(TextSplitttext, 10, true));
    TextSplitttext->setFontColor(Farbe::Dunkelrot);
    TextSplitttext->resize(220, 24);
    setMargins(TextSplitttext, QMargins(16, 0, 0, 0));
    setAlign(TextSplitttext, TAlignLayout::Left);
    TextSplittbetrag = makeControl<TText>(Rect_Splitt, "TextSplittbetrag", QStringLiteral("Restbetrag Splittbuchung:"));
    TextSplittbetrag->setFont(schrift(TextSplittbetrag, 10, true));
    TextSplittbetrag->resize(200, 24);
    setAlign(TextSplittbetrag, TAlignLayout::Left);

    // The remainder bar of a split lies below the entry fields: the panel
    // grows by its height while it is shown.
    onShownOrHidden(Rect_Splitt, [this, zuschlag = 0]() mutable {
        // Asks for isHidden and not for isVisible, because a child also counts as not visible
        // while its parent is not on screen; the panel would then lose height merely because the
        // frame is closed or in the background.
        const int neu = Rect_Splitt->isHidden() ? 0 : Rect_Splitt->height();
        // Works with the difference from what was added before, so repeated calls do no harm. From
        // 255 the first showing gives 255 + 24 - 0 = 279, a second call 279 + 24 - 24 = 279, and
        // hiding 279 + 0 - 24 = 255.
        RectTop->resize(RectTop->width(), RectTop->height() + neu - zuschlag);
        // Kept inside the lambda from call to call, which is why it is mutable. Since just the
        // bar's own share is remembered, the growth made by ZweiteZeileAnordnen stays untouched.
        zuschlag = neu;
    });

    RectBuchungen = makeControl<TRectangle>(RectTop, "RectBuchungen");
    RectBuchungen->setFillColor(Farbe::Schneeweiss);
    RectBuchungen->setStrokeColor(0xFF8F8F8F);
    RectBuchungen->setStrokeVisible(true);
    RectBuchungen->setCornerRadius(4);
    RectBuchungen->resize(880, 240);
    setMargins(RectBuchungen, QMargins(0, 4, 0, 4));
    setAlign(RectBuchungen, TAlignLayout::Left);
    RectBuchungen->setFont(schrift(RectBuchungen, 10));
    // Created after RectBuchungen, so Qt stacks it above that panel; at this position it would
    // otherwise be covered by it.
    Text6 = makeControl<TText>(RectTop, "Text6", QStringLiteral("Diese Bankposition wurde bereits verbucht"));
    Text6->setFont(schrift(Text6, 11, true));
    Text6->setFontColor(Farbe::Dunkelrot);
    Text6->setGeometry(560, 6, 320, 20);
    Text6->hide();

    // First row: document number, date, amount, contra account, remark.
    Layout_Buch1 = makeControl<TLayout>(RectBuchungen, "Layout_Buch1");
    Layout_Buch1->resize(880, kZeileHoehe);
    setMargins(Layout_Buch1, QMargins(8, 2, 12, 0));
    setAlign(Layout_Buch1, TAlignLayout::Top);
    const QString ziffern = QStringLiteral("0123456789");
    // Digits, the decimal comma and the signs. There is no dot in the set, so an amount is written
    // as 1234,56 and not as 1.234,56.
    const QString betragszeichen = QStringLiteral("0123456789,-+");
    // The x positions in this row are running sums and have to be moved together. Fields stand 8
    // pixels apart: 0 + 90 + 8 = 98, 98 + 92 + 8 = 198, and so on, with 4 pixels around the
    // account name. The row ends at 796 + 62 = 858, just inside the 860 that remain of 880 after
    // the side margins of 8 and 12.
    EditBeleg = feld(Layout_Buch1, "EditBeleg", "Text_Cap_Beleg", QStringLiteral("Belegnummer"), 0, 90, ziffern, 9);
    EditDatum = feld(Layout_Buch1, "EditDatum", "Text_Cap_Datum", QStringLiteral("Datum"), 98, 92,
                     QStringLiteral("0123456789."), 0);
    EditBetrag = feld(Layout_Buch1, "EditBetrag", "Text_Cap_Betrag", QStringLiteral("Betrag"), 198, 108,
                      betragszeichen, 15);
    EditBetrag->setAlignment(Qt::AlignRight);
    EditGegenkonto = feld(Layout_Buch1, "EditGegenkonto", "Text_Cap_Gegenkonto", QStringLiteral("Gegenkonto"), 314,
                          84, ziffern, 6);
    BT_Such_GegenKto = makeFieldButton(EditGegenkonto, "BT_Such_GegenKto", QStringLiteral("⌕"));
    Text_Gegenkonto = nameText(Layout_Buch1, "Text_Gegenkonto", 402, 20, 170);
    EditBemerkung =
        feld(Layout_Buch1, "EditBemerkung", "Text_Cap_Bemerkung", QStringLiteral("Bemerkung"), 576, 212, QString(), 45);
    CornerButtonBelege = makeControl<TCornerButton>(Layout_Buch1, "CornerButtonBelege", QStringLiteral("Belege"));
    CornerButtonBelege->setFont(schrift(CornerButtonBelege, 9));
    CornerButtonBelege->setFocusPolicy(Qt::NoFocus);
    CornerButtonBelege->setGeometry(796, 22, 62, kFeldHoehe);

    // Second row: area code, VAT key, rate and amount, cost centre, or the
    // direct key-figure block; placed by ZweiteZeileAnordnen.
    Layout_Buch2 = makeControl<TLayout>(RectBuchungen, "Layout_Buch2");
    Layout_Buch2->resize(880, kZeileHoehe);
    setMargins(Layout_Buch2, QMargins(8, 0, 12, 0));
    setAlign(Layout_Buch2, TAlignLayout::Top);

    Layout_Bereich = gruppe(Layout_Buch2, "Layout_Bereich", 196);
    // Takes a single character out of 0 to 4 and 9. The hidden flag of this field, not of its
    // group, is what ZweiteZeileAnordnen goes by.
    Edit_Bereich = feld(Layout_Bereich, "Edit_Bereich", "Text_Cap_Bereich", QStringLiteral("Bereich / Sphäre"), 0, 56,
                        QStringLiteral("012349"), 1);
    SearchEditButtonBereich = makeFieldButton(Edit_Bereich, "SearchEditButtonBereich", QStringLiteral("⌕"));
    SpeedButton1 = hilfeknopf(Layout_Bereich, "SpeedButton1", 0, 1);
    Text_Bereich = nameText(Layout_Bereich, "Text_Bereich", 60, 20, 134);

    // The group's parts end at 342 + 100 = 442, within its 446 pixels. A wider part needs a wider
    // group, because the next group is placed by this width.
    Layout_USt = gruppe(Layout_Buch2, "Layout_USt", 446);
    Edit_UStSchluessel = feld(Layout_USt, "Edit_UStSchluessel", "Text_Cap_UStSchluessel",
                              QStringLiteral("USt. Schlüssel"), 0, 74, ziffern, 0);
    SearchEditButtonUSt = makeFieldButton(Edit_UStSchluessel, "SearchEditButtonUSt", QStringLiteral("⌕"));
    SB_Help_UST1 = hilfeknopf(Layout_USt, "SB_Help_UST1", 0, 1);
    Text_UStSchluessel = nameText(Layout_USt, "Text_UStSchluessel", 78, 20, 148);
    Edit_UStSatz = feld(Layout_USt, "Edit_UStSatz", "Text_Cap_UStSatz", QStringLiteral("USt/VSt Satz in %"), 230, 100,
                        betragszeichen, 0);
    Edit_UStSatz->setAlignment(Qt::AlignRight);
    EditUStBetrag = feld(Layout_USt, "EditUStBetrag", "Text_Cap_UStBetrag", QStringLiteral("USt/VSt Betrag"), 342, 100,
                         betragszeichen, 0);
    EditUStBetrag->setAlignment(Qt::AlignRight);

    RectUStDirekt = makeControl<TRectangle>(Layout_Buch2, "RectUStDirekt");
    RectUStDirekt->setFillColor(Farbe::Transparent);
    // The height is three lines of 28 pixels, as stepped through by the loop below, and the width
    // is the right edge of the name text, 480 + 134. ZweiteZeileAnordnen uses both to place the
    // cost centre.
    RectUStDirekt->resize(614, 84);
    // One row per line of the block: caption, key-figure field, name text and amount field. The
    // fields are given by the addresses of the members, which the loop fills, so they are usable
    // only after it has run.
    const struct {
        const char* beschriftung;
        const char* text;
        TEdit** kz;
        const char* kzName;
        TText** name;
        const char* nameName;
        TEdit** betrag;
        const char* betragName;
    } direkt[] = {
        {"Text_Cap_MWSTBem", "Betrag und Kennziffer für Bemessungsgrundlage", &Edit_MWSTBemUstKZ, "Edit_MWSTBemUstKZ",
         &Text_MWSTBemUstKZ, "Text_MWSTBemUstKZ", &Edit_MWSTBemUstBetrag, "Edit_MWSTBemUstBetrag"},
        {"Text_Cap_MWSTUst", "Betrag und Kennziffer für Umsatzsteuer", &Edit_MWSTUstKZ, "Edit_MWSTUstKZ",
         &Text_MWSTUstKZ, "Text_MWSTUstKZ", &Edit_MWSTUstBetrag, "Edit_MWSTUstBetrag"},
        {"Text_Cap_MWSTVst", "Betrag und Kennziffer für Vorsteuer und Sonstiges", &Edit_MWSTVstKZ, "Edit_MWSTVstKZ",
         &Text_MWSTVstKZ, "Text_MWSTVstKZ", &Edit_MWSTVstBetrag, "Edit_MWSTVstBetrag"},
    };
    // Top of the current line: 0, 28 and 56. A field starts one pixel below it and is 26 high,
    // which leaves one pixel free above and below. The name text starts one pixel above it and is
    // 30 high, so both centre on y + 14.
    int y = 0;
    for (const auto& d : direkt) {
        beschriftung(RectUStDirekt, d.beschriftung, QString::fromUtf8(d.text), 0, y + 5, 280);
        *d.betrag = makeControl<TEdit>(RectUStDirekt, d.betragName);
        (*d.betrag)->setGeometry(326, y + 1, 82, kFeldHoehe);
        (*d.betrag)->setFilterChar(betragszeichen);
        (*d.betrag)->setMaxLength(10);
        (*d.betrag)->setAlignment(Qt::AlignRight);
        *d.kz = makeControl<TEdit>(RectUStDirekt, d.kzName);
        (*d.kz)->setGeometry(414, y + 1, 62, kFeldHoehe);
        (*d.kz)->setFilterChar(ziffern);
        *d.name = nameText(RectUStDirekt, d.nameName, 480, y - 1, 134);
        y += 28;
    }
    SB_Help_UST2 = hilfeknopf(RectUStDirekt, "SB_Help_UST2", 0, 61);
    // Puts the button behind the text of the third caption, whose top is 56 + 5 = 61. The lookup
    // goes by object name and its result is used at once, so the name has to match the one in the
    // table above.
    SB_Help_UST2->move(findChild<TText*>(QStringLiteral("Text_Cap_MWSTVst"))->sizeHint().width() + 4, 61);
    SearchUSTKZ_Bem = makeFieldButton(Edit_MWSTBemUstKZ, "SearchUSTKZ_Bem", QStringLiteral("⌕"));
    SearchEditButton_USKZVorsteuer =
        makeFieldButton(Edit_MWSTVstKZ, "SearchEditButton_USKZVorsteuer", QStringLiteral("⌕"));
    // This key figure cannot be typed in. It therefore has no search button here and does not
    // appear in m_eingabefolge, while the amount beside it does.
    Edit_MWSTUstKZ->setEnabled(false);
    // Hidden before the layout is worked out at the end of the constructor, so the frame starts
    // with the row of normal height.
    RectUStDirekt->hide();

    Layout_Kst = gruppe(Layout_Buch2, "Layout_Kst", 232);
    EditKst = feld(Layout_Kst, "EditKst", "Text_Cap_Kst", QStringLiteral("Kostenstelle"), 0, 72, ziffern, 2);
    EllipsesEditButtonKstverteilen = makeFieldButton(EditKst, "EllipsesEditButtonKstverteilen", QStringLiteral("…"),
                                                     QStringLiteral("Buchung auf mehrere Kostenstellen verteilen"));
    SearchEditButton2 =
        makeFieldButton(EditKst, "SearchEditButton2", QStringLiteral("⌕"), QStringLiteral("Kostenstelle suchen"));
    Text_Kst = nameText(Layout_Kst, "Text_Kst", 76, 20, 156);
    // The help buttons follow their captions.
    for (const auto& [knopf, beschriftungsname] :
         {std::pair{SB_Help_UST1, "Text_Cap_UStSchluessel"}, std::pair{SpeedButton1, "Text_Cap_Bereich"}}) {
        // Uses the width of the text and not of the label, since beschriftung makes a label at
        // least as wide as its field. With a text 60 wide over a field of 74, the button lands at
        // 64 instead of 78. The search starts at the button's own group, so the caption must be in
        // the same one.
        const auto* b = knopf->parentWidget()->findChild<TText*>(QString::fromLatin1(beschriftungsname));
        knopf->move(b->x() + b->sizeHint().width() + 4, 1);
    }

    // Third row: the area block with its shares.
    Layout_Buch3 = makeControl<TLayout>(RectBuchungen, "Layout_Buch3");
    setMargins(Layout_Buch3, QMargins(8, 2, 12, 4));
    setAlign(Layout_Buch3, TAlignLayout::Client);
    Rec_Bereich_Base = makeControl<TRectangle>(Layout_Buch3, "Rec_Bereich_Base");
    Rec_Bereich_Base->setFillColor(Farbe::Transparent);
    // A starting size; BereicheAnordnen replaces it at the end of the constructor. What must stay
    // is the position 0, 0, on which the placing of the share fields relies.
    Rec_Bereich_Base->setGeometry(0, 0, 4 * 174, 105);
    const struct {
        TRectangle** rect;
        const char* rectName;
        const char* titel;
        TText** betrag;
        const char* betragName;
        TCheckBox** haken;
        const char* hakenName;
        TText** ust;
        const char* ustName;
        TEdit** anteil;
        const char* anteilName;
        TSpeedButton** x;
        const char* xName;
    } bereiche[] = {
        {&RectIdeell, "RectIdeell", "Ideeller Bereich", &TextIdeellBetrag2, "TextIdeellBetrag2", &CheckB_USt_I,
         "CheckB_USt_I", &Text_USt_I, "Text_USt_I", &EditIdeellAnteil, "EditIdeellAnteil", &EB_I100, "EB_I100"},
        {&RectVermoegen, "RectVermoegen", "Vermögensverwaltung", &TextVermogenBetrag2, "TextVermogenBetrag2",
         &CheckB_USt_V, "CheckB_USt_V", &Text_USt_V, "Text_USt_V", &EditVermoegenAnteil, "EditVermoegenAnteil",
         &EB_V100, "EB_V100"},
        {&RectWirtschaftlich, "RectWirtschaftlich", "Wirtschaftlicher Bereich", &TextWirtschaftlichBetrag2,
         "TextWirtschaftlichBetrag2", &CheckB_USt_W, "CheckB_USt_W", &Text_USt_W, "Text_USt_W",
         &EditWirtschaftlichAnteil, "EditWirtschaftlichAnteil", &EB_W100, "EB_W100"},
        {&RectZweck, "RectZweck", "Zweckbetrieb", &TextZweckBetrag2, "TextZweckBetrag2", &CheckB_USt_Z, "CheckB_USt_Z",
         &Text_USt_Z, "Text_USt_Z", &EditZweckAnteil, "EditZweckAnteil", &EB_Z100, "EB_Z100"},
    };
    // The share fields are children of Layout_Buch3 and not of their boxes. They lie above the
    // boxes because they are created after Rec_Bereich_Base, and they neither move nor hide along
    // with a box, so BereicheAnordnen moves them itself. They get a size here but no position.
    for (const auto& b : bereiche) {
        auto* r = makeControl<TRectangle>(Rec_Bereich_Base, b.rectName);
        r->setFillColor(Farbe::Weiss);
        r->setStrokeColor(0xFFD0D0D0);
        r->setStrokeVisible(true);
        r->setCornerRadius(3);
        *b.rect = r;
        // Title and share caption have the same object names in all four boxes, so a search by
        // name has to start at the wanted box and not at the frame.
        auto* titel = makeControl<TText>(r, "Text_Titel_Bereich", QString::fromUtf8(b.titel));
        titel->setFont(schrift(titel, 9, true));
        titel->setWordWrap(false);
        titel->setFontColor(Farbe::Dunkelrot);
        titel->setGeometry(8, 3, 166, 18);
        beschriftung(r, "Text_Cap_Anteil", QStringLiteral("Anteil %"), 8, 22, 80);
        *b.betrag = makeControl<TText>(r, b.betragName, QStringLiteral("0,00"));
        (*b.betrag)->setFont(schrift(*b.betrag, 10));
        (*b.betrag)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*b.betrag)->setGeometry(96, 42, 76, kFeldHoehe);
        *b.haken = makeControl<TCheckBox>(r, b.hakenName, QStringLiteral("USt/VSt berücks."));
        (*b.haken)->setFont(schrift(*b.haken, 8));
        (*b.haken)->setGeometry(6, 74, 112, 24);
        *b.ust = makeControl<TText>(r, b.ustName, QStringLiteral("0,00"));
        (*b.ust)->setFont(schrift(*b.ust, 9));
        (*b.ust)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*b.ust)->setGeometry(118, 74, 54, 24);
        *b.anteil = makeControl<TEdit>(Layout_Buch3, b.anteilName);
        (*b.anteil)->setFilterChar(QStringLiteral("0123456789,"));
        (*b.anteil)->setAlignment(Qt::AlignRight);
        (*b.anteil)->resize(86, kFeldHoehe);
        *b.x = makeFieldButton(*b.anteil, b.xName, QStringLiteral("X"));
    }
    // Gets no geometry here, since its place depends on how many area boxes are shown;
    // BereicheAnordnen puts it to the right of the last one.
    TextVerteilung = makeControl<TText>(Layout_Buch3, "TextVerteilung", QStringLiteral("noch zu verteilen: "));
    TextVerteilung->setFont(schrift(TextVerteilung, 10, true));
    TextVerteilung->setFontColor(0xFFE00000);
    TextVerteilung->setWordWrap(true);

    // ---- bank lines (bank-assisted entry)
    Rec_Bankinfos = makeControl<TRectangle>(basis, "Rec_Bankinfos");
    Rec_Bankinfos->setFillColor(Farbe::Transparent);
    setAlign(Rec_Bankinfos, TAlignLayout::Client);
    auto* bankleiste = makeControl<BuchMasterSenkrechterText>(Rec_Bankinfos, "Text_Bankkonto", QStringLiteral("Bankkonto"));
    bankleiste->setFont(schrift(bankleiste, 10, true));
    bankleiste->setFontColor(Farbe::Dunkelrot);
    bankleiste->resize(24, 100);
    setAlign(bankleiste, TAlignLayout::Left);
    Layout_Bank_Grind = makeControl<TLayout>(Rec_Bankinfos, "Layout_Bank_Grind");
    setAlign(Layout_Bank_Grind, TAlignLayout::Client);
    StringGrid_Bank = makeControl<TStringGrid>(Layout_Bank_Grind, "StringGrid_Bank", 7);
    StringGrid_Bank->resize(1390, 300);
    setMargins(StringGrid_Bank, QMargins(5, 0, 0, 4));
    setAlign(StringGrid_Bank, TAlignLayout::Client);
    // Starts hidden, which focusNextPrevChild reads as entry without bank lines: Tab then runs in
    // a circle through the entry fields.
    Rec_Bankinfos->hide();

    // ---- the account's bookings
    RectGridBase = makeControl<TRectangle>(basis, "RectGridBase");
    RectGridBase->setFillColor(Farbe::Transparent);
    RectGridBase->resize(1000, 120);
    setAlign(RectGridBase, TAlignLayout::Client);
    Layout_Buchhaltung = makeControl<TLayout>(RectGridBase, "Layout_Buchhaltung");
    Layout_Buchhaltung->resize(24, 100);
    setAlign(Layout_Buchhaltung, TAlignLayout::Left);
    auto* buchleiste =
        makeControl<BuchMasterSenkrechterText>(Layout_Buchhaltung, "Text_Buchhaltung", QStringLiteral("Buchhaltung"));
    buchleiste->setFont(schrift(buchleiste, 10, true));
    buchleiste->setFontColor(Farbe::Dunkelrot);
    setAlign(buchleiste, TAlignLayout::Client);
    Layout_Buchhaltung->hide();
    Layout_Suche = makeControl<TLayout>(RectGridBase, "Layout_Suche");
    Layout_Suche->resize(880, 34);
    setAlign(Layout_Suche, TAlignLayout::Top);
    Edit_Such_Kto = makeControl<TEdit>(Layout_Suche, "Edit_Such_Kto");
    // The prompt stands in grey until the field is entered; the field is
    // wide enough to show it whole.
    Edit_Such_Kto->setText(QStringLiteral("Konto, Betrag, Datum oder Bemerkung suchen"));
    // The prompt is real text of the field and not a Qt placeholder, so text() returns it as long
    // as nothing has replaced it. Code that reads a search term has to tell the two apart.
    Edit_Such_Kto->setFont(schrift(Edit_Such_Kto, 10));
    Edit_Such_Kto->setStyleSheet(QStringLiteral("color: grey;"));
    // A line edit scrolls to its cursor. Setting it to the start keeps the beginning of the prompt
    // in view if the field should be too narrow.
    Edit_Such_Kto->setCursorPosition(0);
    Edit_Such_Kto->resize(320, 28);
    setMargins(Edit_Such_Kto, QMargins(0, 3, 0, 3));
    setAlign(Edit_Such_Kto, TAlignLayout::Left);
    SearchEditButton_Such_kto = makeFieldButton(Edit_Such_Kto, "SearchEditButton_Such_kto", QStringLiteral("⌕"));
    Layout_Grid = makeControl<TLayout>(RectGridBase, "Layout_Grid");
    setMargins(Layout_Grid, QMargins(0, 0, 0, 8));
    setAlign(Layout_Grid, TAlignLayout::Client);
    StringGrid_Buchungen2 = makeControl<TGridView>(Layout_Grid, "StringGrid_Buchungen2", 11);
    StringGrid_Buchungen2->resize(840, 300);
    setAlign(StringGrid_Buchungen2, TAlignLayout::Left);

    // ---- handlers
    const auto klick = [](TCustomButton* b, auto handler) { onUserClick(b, b, handler); };
    // The button's pointer is passed at once, so the button must exist by now, while the handler
    // reads the members through this when the click comes. The sender goes along as an argument
    // because some handlers serve several buttons.
    klick(SB_Buch_Man, [this] { SB_Buch_ManClick(SB_Buch_Man); });
    klick(SB_Buch_Bank, [this] { SB_Buch_BankClick(SB_Buch_Bank); });
    klick(SB_Bank_Umsatz, [this] { SB_Bank_UmsatzClick(SB_Bank_Umsatz); });
    klick(SB_Erfass_Beenden, [this] { SB_Erfass_BeendenClick(SB_Erfass_Beenden); });
    klick(SB_Finkto_Wechsel, [this] { SB_Finkto_WechselClick(SB_Finkto_Wechsel); });
    klick(SB_Konten_Anpassen, [this] { SB_Konten_AnpassenClick(SB_Konten_Anpassen); });
    klick(SB_Sortieren, [this] { SB_SortierenClick(SB_Sortieren); });
    klick(SB_Verteilung, [this] { SB_VerteilungClick(SB_Verteilung); });
    klick(SB_Hilfe, [this] { SB_HilfeClick(SB_Hilfe); });
    klick(CornerButtonBelege, [this] { CornerButtonBelegeClick(CornerButtonBelege); });
    klick(BT_Such_GegenKto, [this] { BT_Such_GegenKtoClick(BT_Such_GegenKto); });
    klick(SearchEditButtonUSt, [this] { SearchEditButtonUStClick(SearchEditButtonUSt); });
    klick(SB_Help_UST1, [this] { SB_Help_UST1Click(SB_Help_UST1); });
    // Both help buttons of the second row run the same method, and the argument is what tells it
    // which one was clicked.
    klick(SpeedButton1, [this] { SB_Help_UST1Click(SpeedButton1); });
    klick(SB_Help_UST2, [this] { SB_Help_UST2Click(SB_Help_UST2); });
    klick(SearchEditButtonBereich, [this] { SearchEditButtonBereichClick(SearchEditButtonBereich); });
    // The four buttons share one handler. Here b is captured by value: the loop variable is gone
    // once the loop ends, and a reference to it would dangle by the time of the click.
    for (TSpeedButton* b : {EB_I100, EB_V100, EB_W100, EB_Z100})
        klick(b, [this, b] { EB_I100Click(b); });

    EditDatum->setDateEntry(true);
    EditDatum->onEnter = [this] { EditDatumEnter(); };
    EditDatum->onKeyDown = [this](int key) { EditDatumKeyDown(key); };
    EditDatum->onExit = [this] { EditDatumExit(); };
    EditBetrag->onEnter = [this] { EditBetragEnter(); };
    EditBetrag->onExit = [this] { EditBetragExit(); };
    EditGegenkonto->onEnter = [this] { EditGegenkontoEnter(); };
    EditGegenkonto->onExit = [this] { EditGegenkontoExit(); };
    EditBemerkung->onKeyDown = [this](int key) { EditBemerkungKeyDown(key); };
    Edit_UStSchluessel->onEnter = [this] { Edit_UStSchluesselEnter(); };
    Edit_UStSchluessel->onExit = [this] { Edit_UStSchluesselExit(); };
    Edit_UStSatz->onEnter = [this] { Edit_UStSatzEnter(); };
    Edit_UStSatz->onExit = [this] { Edit_UStSatzExit(); };
    EditUStBetrag->onEnter = [this] { EditUStBetragEnter(); };
    EditUStBetrag->onExit = [this] { EditUStBetragExit(); };
    EditKst->onExit = [this] { EditKstExit(); };
    Edit_Bereich->onExit = [this] { Edit_BereichExit(); };
    EditIdeellAnteil->onEnter = [this] { EditIdeellAnteilEnter(); };
    EditIdeellAnteil->onExit = [this] { EditIdeellAnteilExit(); };
    EditVermoegenAnteil->onExit = [this] { EditVermoegenAnteilExit(); };
    EditWirtschaftlichAnteil->onExit = [this] { EditWirtschaftlichAnteilExit(); };
    EditWirtschaftlichAnteil->onKeyDown = [this](int key) { EditWirtschaftlichAnteilKeyDown(key); };
    EditZweckAnteil->onExit = [this] { EditZweckAnteilExit(); };
    EditZweckAnteil->onKeyDown = [this](int key) { EditZweckAnteilKeyDown(key); };

    // Enter and Tab move through the fields row by row and through the
    // shares as the screen shows them; the last share offers to save. The
    // save button follows the last field: the keyboard reaches it, a click
    // leaves the focus where it is.
    SB_Buch_Speichern->setFocusPolicy(Qt::TabFocus);
    // Contains fields that may be hidden or disabled at the moment, because focusNextPrevChild
    // picks the reachable ones at each key press. A new entry field has to be inserted at its
    // place here; a widget that is not in the list gets Qt's own tab handling.
    m_eingabefolge = {
        EditBeleg,          EditDatum,           EditBetrag,         EditGegenkonto,           EditBemerkung,
        Edit_Bereich,       Edit_UStSchluessel,  Edit_UStSatz,       EditUStBetrag,            Edit_MWSTBemUstBetrag,
        Edit_MWSTBemUstKZ,  Edit_MWSTUstBetrag,  Edit_MWSTVstBetrag, Edit_MWSTVstKZ,           EditKst,
        EditIdeellAnteil,   EditVermoegenAnteil, EditWirtschaftlichAnteil, EditZweckAnteil,
        CheckB_USt_I,       CheckB_USt_V,        CheckB_USt_W,       CheckB_USt_Z,             SB_Buch_Speichern};
    // Links neighbours in pairs, starting at 1 so that i - 1 is valid: first to second, second to
    // third, and so on. This is the chain Qt follows when focusNextPrevChild hands the key on to
    // the base class.
    for (qsizetype i = 1; i < m_eingabefolge.size(); ++i)
        QWidget::setTabOrder(m_eingabefolge[i - 1], m_eingabefolge[i]);

    DirektBlockVerbinden();
    ListenUndBankVerbinden();
    BereicheAnordnen();
    ZweiteZeileAnordnen();
}

// The second part of the wiring, for the lists, the bank lines and the buttons around them. It
// needs the controls to exist and is meant to run once, from the constructor: another call would
// build a second menu and replace the pointer to the first.
void TFrame_Buch_Master::ListenUndBankVerbinden()
{
    const auto klick = [](QAbstractButton* b, auto handler) { onUserClick(b, b, handler); };
    klick(SB_Buch_aender, [this] { SB_Buch_aenderClick(SB_Buch_aender); });
    klick(SB_Buch_kopieren, [this] { SB_Buch_kopierenClick(SB_Buch_kopieren); });
    klick(SB_Buch_loeschen, [this] { SB_Buch_loeschenClick(SB_Buch_loeschen); });
    klick(SB_Betrag_Splitten, [this] { SB_Betrag_SplittenClick(SB_Betrag_Splitten); });
    klick(SB_Bankpos_manuell, [this] { SB_Bankpos_manuellClick(SB_Bankpos_manuell); });
    klick(SB_Bank_loeschen, [this] { SB_Bank_loeschenClick(SB_Bank_loeschen); });
    klick(SearchEditButton_Such_kto, [this] { SearchEditButton_Such_ktoClick(SearchEditButton_Such_kto); });
    klick(SearchEditButton2, [this] { SearchEditButton2Click(SearchEditButton2); });
    klick(EllipsesEditButtonKstverteilen,
          [this] { EllipsesEditButtonKstverteilenClick(EllipsesEditButtonKstverteilen); });
    klick(RB_Bemerkung_Historie, [this] { RB_Bemerkung_HistorieClick(RB_Bemerkung_Historie); });
    klick(RB_Bemerkung_Beguenstigter, [this] { RB_Bemerkung_BeguenstigterClick(RB_Bemerkung_Beguenstigter); });
    klick(RB_Bemerkung_Verwendungszweck,
          [this] { RB_Bemerkung_VerwendungszweckClick(RB_Bemerkung_Verwendungszweck); });

    Edit_Such_Kto->onEnter = [this] { Edit_Such_KtoEnter(); };
    Edit_Such_Kto->onExit = [this] { Edit_Such_KtoExit(); };
    Edit_Such_Kto->onKeyDown = [this](int key) { Edit_Such_KtoKeyDown(key); };
    EditKst->onKeyDown = [this](int key) { EditKstKeyDown(key); };

    TGridView* g = StringGrid_Buchungen2;
    g->onSelChanged = [this] { StringGrid_Buchungen2SelChanged(StringGrid_Buchungen2); };
    g->onCellDblClick = [this](int col, int row) { StringGrid_Buchungen2CellDblClick(col, row); };
    g->onDrawColumnCell = [this](QPainter* p, const QRect& r, int col, int row, bool) {
        StringGrid_Buchungen2DrawColumnCell(p, r, col, row);
    };
    g->onDrawColumnHeader = [this](QPainter* p, const QRect& r, int col) {
        StringGrid_Buchungen2DrawColumnHeader(p, r, col);
    };
    g->horizontalHeader()->setMinimumHeight(26);

    TStringGrid* bank = StringGrid_Bank;
    bank->setHorizontalHeaderLabels({QStringLiteral("Status"), QStringLiteral("Belegnr."), QStringLiteral("Datum"),
                                     QStringLiteral("Betrag"), QStringLiteral("Begünstigter/Zahlungspflichtiger"),
                                     QStringLiteral("Verwendungszweck"), QString()});
    // The seven widths, the seven header labels and the column count given when the grid was
    // created belong together; a further column has to be added in all of these places and in the
    // loop's limit.
    const int breiten[] = {80, 90, 90, 100, 330, 560, 0};
    for (int c = 0; c < 7; ++c)
        bank->setColumnWidth(c, breiten[c]);
    // The last column has no header text and stays out of sight, but its cells can still be read
    // and written by their index.
    bank->setColumnHidden(6, true);
    // Qt also sends this signal when just the column changes, and the handler is wanted for a new
    // row alone. Moving from row 3, column 1 to column 4 is dropped; moving on to row 4 goes
    // through. A change to -1, Qt's value for no current cell, counts as a new row too.
    onUserSignal(bank, &QTableWidget::currentCellChanged, this, [this](int zeile, int, int vorher, int) {
        if (zeile != vorher)
            StringGrid_BankZeileGewechselt();
    });
    // The grid is the menu's parent and deletes it together with itself; the actions created by
    // addAction belong to the menu in turn.
    PopupMenuBank = new QMenu(bank);
    PopupMenuBank->setObjectName(QStringLiteral("PopupMenuBank"));
    Men_Details = PopupMenuBank->addAction(QStringLiteral("Details zu Zeile anzeigen"));
    Men_Details->setObjectName(QStringLiteral("Men_Details"));
    Men_Manuell = PopupMenuBank->addAction(QStringLiteral("Als manuell markieren"));
    Men_Manuell->setObjectName(QStringLiteral("Men_Manuell"));
    onUserSignal(Men_Details, &QAction::triggered, this, [this] { Men_DetailsClick(Men_Details); });
    // Menu entry and button lead to the same method, so marking works alike from both; the
    // argument tells where the call came from.
    onUserSignal(Men_Manuell, &QAction::triggered, this, [this] { SB_Bankpos_manuellClick(Men_Manuell); });
    // Without this policy Qt does not send the signal connected next.
    bank->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view such as this grid the signal gives the point relative to the viewport,
    // so the viewport has to convert it. Going through the grid itself would shift the menu by the
    // height of the header.
    onUserSignal(bank, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& p) { PopupMenuBank->popup(StringGrid_Bank->viewport()->mapToGlobal(p)); });
}

void TFrame_Buch_Master::resizeEvent(QResizeEvent* e)
{
    // The base class handles the event first, and the frame's own adjustment then follows with the
    // new size.
    TFrame::resizeEvent(e);
    Layout_BackBackResized(this);
}

// Qt calls this for Tab and Shift+Tab; returning true means that the focus has been dealt with.
// The method looks for the next reachable widget in m_eingabefolge, in either direction, and
// leaves the move to the base class when the list does not apply or has no target.
bool TFrame_Buch_Master::focusNextPrevChild(bool next)
{
    // Gives -1 when the focus is outside the list or on no widget at all, which the next condition
    // catches.
    const qsizetype von = m_eingabefolge.indexOf(QApplication::focusWidget());
    if (von < 0 || Rec_Buch_beenden->isHidden())
        return TFrame::focusNextPrevChild(next);
    // In bank-assisted entry Tab goes on from the save button to the bank
    // lines, as before.
    const bool rund = Rec_Bankinfos->isHidden();
    const qsizetype n = m_eingabefolge.size();
    const auto ziel = [this, von, n, next, rund]() -> QWidget* {
        // Starts at 1 and stops before n, so each other widget is tried once and the current one
        // is never its own target. If none of them can take the focus, the loop ends with a null
        // result instead of running on.
        for (qsizetype k = 1; k < n; ++k) {
            const qsizetype i = von + (next ? k : -k);
            if (!rund && (i < 0 || i >= n))
                return nullptr;
            // Adding n before the remainder keeps the index from going negative. With 24 entries,
            // going back from the first gives (-1 + 24) % 24 = 23, the save button, and going on
            // from the last gives (24 + 24) % 24 = 0.
            if (QWidget* w = m_eingabefolge[(i + n) % n]; keyboard::isTabTarget(w))
                return w;
        }
        return nullptr;
    };
    // A trial run. Without a target, for instance on leaving the save button forwards during
    // bank-assisted entry, the key goes to Qt's own chain.
    if (!ziel())
        return TFrame::focusNextPrevChild(next);
    // Hands over the search itself and not the widget just found, so that the target can be worked
    // out again when the focus moves. The starting index is captured by value and stays the same
    // even if the focus has changed by then.
    keyboard::moveFocusOn(ziel, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TFrame_Buch_Master::keyPressEvent(QKeyEvent* e)
{
    // Escape stands in for the end button, so it works under the button's own conditions: the
    // entry bar and the button are not hidden and the button is enabled. With a modifier key held,
    // or outside an entry, the key goes on to the base class.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && !Rec_Buch_beenden->isHidden()
        && !SB_Erfass_Beenden->isHidden() && SB_Erfass_Beenden->isEnabled()) {
        // Marks the key as used, so that it does not travel on to the parent widget, where Escape
        // could close something else.
        e->accept();
        ErfassungMitEscapeBeenden();
        return;
    }
    TFrame::keyPressEvent(e);
}

// Moves the area boxes that are not hidden together from the left without gaps, takes their share
// fields along and puts the remainder text behind them. It depends on the hidden flags and on
// UStAktiv, so it has to run after either changes.
void TFrame_Buch_Master::BereicheAnordnen()
{
    // The taller value has room for the row with the VAT tick, which reaches down to 74 + 24 = 98.
    // The lower one still covers the share field, which ends at 42 + 26 = 68.
    const int hoehe = UStAktiv ? 105 : 85;
    const int breite = 180;
    QList<TRectangle*> spalten;
    for (TRectangle* r : {RectIdeell, RectVermoegen, RectWirtschaftlich, RectZweck})
        if (!r->isHidden())
            spalten << r;
    // This list and the next run in parallel: a box's index here is the index of its share field
    // there. A change to the order of one has to be made in the other.
    const QList<TRectangle*> alle = {RectIdeell, RectVermoegen, RectWirtschaftlich, RectZweck};
    const QList<TEdit*> anteile = {EditIdeellAnteil, EditVermoegenAnteil, EditWirtschaftlichAnteil, EditZweckAnteil};
    int x = 0;
    for (TRectangle* r : spalten) {
        r->setGeometry(x, 0, breite - 6, hoehe);
        // The field is no child of the box, so the box's x is added by hand. This is right only
        // because Rec_Bereich_Base sits at 0, 0 in Layout_Buch3, which makes the coordinates of
        // both parents equal.
        anteile[alle.indexOf(r)]->move(x + 8, 42);
        // The step is 180 for a box of 174, so 6 pixels stay free. With the second area hidden,
        // the others stand at 0, 180 and 360 and x ends at 540. With all four it ends at 720, and
        // the remainder text from 724 to 860 just fills the row.
        x += breite;
    }
    // With no box shown x is 0, and the base keeps the width of one column instead of shrinking to
    // nothing.
    Rec_Bereich_Base->setGeometry(0, 0, std::max(x, breite), hoehe);
    // The remainder sits below the VAT ticks, or higher up without them.
    TextVerteilung->setGeometry(x + 4, UStAktiv ? 62 : 42, 136, 40);
}

// Lines up the groups of the second row from left to right and fits the heights of the row and the
// top panel to the direct block. It has to run after a field of the row or the block has been
// shown or hidden.
void TFrame_Buch_Master::ZweiteZeileAnordnen()
{
    // The groups follow their fields: a hidden field hides its group.
    Layout_Bereich->setVisible(!Edit_Bereich->isHidden());
    // Reads the field's own flag, which stays as it was when the group around it is hidden. With
    // isVisible, a group once hidden would report its field as not visible and could not come
    // back.
    Layout_USt->setVisible(!Edit_UStSchluessel->isHidden());
    // Left edge of the next group. With both groups shown the VAT group starts at 196 + 8 = 204
    // and the cost centre at 204 + 446 + 8 = 658; without the area group the cost centre starts at
    // 454.
    int x = 0;
    if (!Layout_Bereich->isHidden()) {
        Layout_Bereich->move(x, 0);
        x += Layout_Bereich->width() + 8;
    }
    const bool direkt = !RectUStDirekt->isHidden();
    if (!Layout_USt->isHidden()) {
        Layout_USt->move(x, 0);
        x += Layout_USt->width() + 8;
    }
    if (direkt) {
        // The cost centre's top becomes 2 + 84 - 52 + 4 = 38. Its field, 22 pixels further down,
        // is then at 60, within a pixel of the fields in the block's last line at 2 + 56 + 1 = 59.
        RectUStDirekt->move(x, 2);
        // The cost centre sits beside the block's last line.
        Layout_Kst->move(x + RectUStDirekt->width() + 8, RectUStDirekt->y() + RectUStDirekt->height() - buch_master_detail::kZeileHoehe + 4);
    } else {
        Layout_Kst->move(x, 0);
    }
    // Gives 84 + 4 = 88 with the direct block and 52 without it. The height has to be set before
    // the growth is worked out from it below.
    Layout_Buch2->resize(Layout_Buch2->width(), direkt ? RectUStDirekt->height() + 4 : buch_master_detail::kZeileHoehe);
    // The taller row of the direct block would push the area boxes out of
    // the top panel: the panel grows by as much while the block is shown.
    const int zuschlag = Layout_Buch2->height() - buch_master_detail::kZeileHoehe;
    // Acts on a change alone, so the method can be called any number of times. Showing the block
    // gives 88 - 52 = 36 and takes the panel from 255 to 291, a second call changes nothing, and
    // hiding it brings back 255.
    if (zuschlag != m_direktZuschlag) {
        RectTop->resize(RectTop->width(), RectTop->height() + zuschlag - m_direktZuschlag);
        // Remembers the share now contained in the panel's height. The split bar keeps a count of
        // its own, so with both shown the panel is 255 + 36 + 24 = 315 high, and either can go
        // first.
        m_direktZuschlag = zuschlag;
    }
}
