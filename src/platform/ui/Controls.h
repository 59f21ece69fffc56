#pragma once

// The screen components the program's frames are built from. They keep the
// habits the screens rely on: a control is aligned inside its parent (top,
// client area, centre ...) with margins, rectangles carry a fill and a border
// colour that the edition colouring reads and rewrites, texts carry a font
// colour, tab controls announce a change of the active tab also when it is
// set from code, and a drawer panel slides in from the left.
//
// The handlers the components run themselves (onClick, onDoubleClick,
// onEnter, onExit, onChange of a tab control, a slider or a drawer's button)
// run as handlers of a user action, and what the components show is put
// back when the action stops with an error (PutBack.h).

#include <QAbstractButton>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/ui/ControlsDetail.h"
#include "platform/ui/PutBack.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>

class QTabBar;

// ---- what a user action that stops with an error puts back (PutBack.h) -----

// Shown or hidden during a user action that stops with an error, the
// component is hidden or shown again.
template <class Basis>
class RecordsShown : public Basis {
public:
    using Basis::Basis;
    void setVisible(bool visible) override
    {
        PutBackOnError::recordVisibility(this, visible);
        Basis::setVisible(visible);
    }
};

// A list or table whose marked row goes back with a user action that stops
// with an error (PutBack.h). The mark is recorded before any handler of the
// view's signals runs (the selection model tells the view first). Where the
// action is refused while Qt handles a press or a key in the view, what Qt
// does after the refusal (highlighting the row pressed) is undone as well,
// and the release of that press is no click: in the program the message
// shown over the window takes it.
template <class Basis>
class RecordsMarkedRow : public RecordsShown<Basis> {
public:
    using RecordsShown<Basis>::RecordsShown;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        controls_detail::recordMarkedCell(this, previous);
        Basis::currentChanged(current, previous);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        m_druckAbgelehnt = controls_detail::refusedInView(this, [&] { Basis::mousePressEvent(e); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        m_druckAbgelehnt = controls_detail::refusedInView(this, [&] { Basis::mouseDoubleClickEvent(e); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (std::exchange(m_druckAbgelehnt, false)) {
            this->setState(QAbstractItemView::NoState);
            e->accept();
            return;
        }
        Basis::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        controls_detail::refusedInView(this, [&] { Basis::keyPressEvent(e); });
    }

private:
    bool m_druckAbgelehnt = false;
};

// A button that can be checked: checked or unchecked during a user action
// that stops with an error (by a click or by code), it goes back, and the
// others of its exclusive group with it.
template <class Basis>
class RecordsChecked : public RecordsShown<Basis> {
public:
    using RecordsShown<Basis>::RecordsShown;

protected:
    // Every change but a click's passes here.
    void checkStateSet() override
    {
        Basis::checkStateSet();
        if (this->isChecked() != m_gesehen)
            PutBackOnError::recordChecked(this, m_gesehen);
        m_gesehen = this->isChecked();
    }
    // A click's change.
    void nextCheckState() override
    {
        const bool vorher = this->isChecked();
        Basis::nextCheckState();
        if (this->isChecked() != vorher)
            PutBackOnError::recordChecked(this, vorher);
        m_gesehen = this->isChecked();
    }

private:
    bool m_gesehen = false;
};

// ---- alignment inside the parent -------------------------------------------

enum class TAlignLayout { None, Top, Bottom, Left, Right, Client, Center, Contents };

// Alignment and margins are kept on the widget itself, so that any widget
// (also one of another unit) follows them once its parent is resized, a
// sibling is shown or hidden, or it is moved to another parent.
void setAlign(QWidget* w, TAlignLayout align);
TAlignLayout alignOf(const QWidget* w);
void setMargins(QWidget* w, const QMargins& m);
QMargins marginsOf(const QWidget* w);
// Left margin only (the one the width rules change).
void setLeftMargin(QWidget* w, int left);
// Lays out the aligned children of the parent now.
void realign(QWidget* parent);

// ---- colours ----------------------------------------------------------------

// 32-bit ARGB colours as the screens name them.
namespace Farbe {
constexpr quint32 Dunkelrot = 0xFF8B0000;
constexpr quint32 KVRRot = 0xFFBB3B3B;
constexpr quint32 Weiss = 0xFFFFFFFF;
constexpr quint32 Schwarz = 0xFF000000;
constexpr quint32 Schneeweiss = 0xFFFFFAFA;
constexpr quint32 Rauchweiss = 0xFFF5F5F5;
constexpr quint32 Transparent = 0x00FFFFFF;
} // namespace Farbe

QColor argb(quint32 c);

// ---- base of every screen frame ---------------------------------------------

// A screen that lives for the whole run and is only shown and hidden.
// Components inside a nested frame belong to that frame, not to this one.
class TFrame : public RecordsShown<QWidget> {
public:
    explicit TFrame(QWidget* parent = nullptr);
    // The frame's own components (descendants not inside a nested frame),
    // in creation order.
    QList<QWidget*> ownComponents() const;
};

// The components of a frame or form: its descendants that are neither
// inside a nested frame nor windows of their own, in creation order.
QList<QWidget*> ownComponents(const QWidget* root);

// ---- plain containers ---------------------------------------------------------

class TLayout : public RecordsShown<QWidget> {
public:
    explicit TLayout(QWidget* parent = nullptr);
    // Scale of everything inside: fonts follow it (1.0 = as designed).
    void setScale(double scale);
    double scale() const { return m_scale; }

private:
    double m_scale = 1.0;
    int m_baseFontSize = 0;
};

class TRectangle : public RecordsShown<QWidget> {
public:
    explicit TRectangle(QWidget* parent = nullptr);

    quint32 fillColor() const { return m_fill; }
    void setFillColor(quint32 c);
    quint32 strokeColor() const { return m_stroke; }
    void setStrokeColor(quint32 c);
    bool hasStroke() const { return m_strokeVisible; }
    void setStrokeVisible(bool on);
    void setCornerRadius(double r);
    void setShadow(bool on);
    // Opacity of the rectangle's own painting (a dimming layer).
    double opacity() const { return m_opacity; }
    void setOpacity(double o);

    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    quint32 m_fill = Farbe::Weiss;
    quint32 m_stroke = Farbe::Schwarz;
    bool m_strokeVisible = false;
    double m_radius = 0;
    bool m_shadow = false;
    double m_opacity = 1.0;
};

// ---- texts and images ------------------------------------------------------

class TText : public RecordsShown<QLabel> {
public:
    explicit TText(QWidget* parent = nullptr, const QString& text = QString());
    quint32 fontColor() const { return m_color; }
    void setFontColor(quint32 c);
    // The program's texts break lines at carriage returns.
    void setTextCR(const QString& text);
    // Shows the text wrapped in at most maxLines lines of the current width
    // and takes the height they need. A text that needs more lines ends in
    // "…" and carries the whole text as tooltip.
    void setTextFitting(const QString& text, int maxLines);
    // For free texts in a box of fixed size (names next to fields): the text
    // is wrapped in the lines the box holds; a text that needs more ends in
    // "…" and carries the whole text as tooltip.
    void setElideToFit(bool on);
    // What the label shows: its text, or the shortened text in the mode above.
    QString shownText() const;
    // A text aligned at the top or bottom of its parent takes the height its
    // wrapped lines need at the width it gets (help texts).
    void setFitHeight(bool on) { m_fitHeight = on; }
    bool fitsHeight() const { return m_fitHeight; }
    // How far below its top a top-aligned text starts: as far as the accents
    // of its first line (the dots of a capital umlaut) reach above the line.
    int topOverhang() const;
    // With room for that overhang.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    std::function<void()> onDoubleClick;
    std::function<void()> onClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    quint32 m_color = Farbe::Schwarz;
    bool m_elide = false;
    bool m_fitHeight = false;
    int topOverhangAt(int width) const;
    // The last overhang measured: measuring lays the whole text out, and the
    // paint asks again for the width the height was measured at.
    struct Ueberhang {
        QString text;
        QFont schrift;
        int breite = 0;
        bool umbruch = false;
        int wert = 0;
    };
    mutable std::optional<Ueberhang> m_ueberhang;
};

// The longest beginning of the text that, ended in "…", takes at most
// maxLines lines of that width in the font; the text itself when it fits.
QString elidedToLines(const QString& text, const QFont& font, int width, int maxLines);

class TImage : public RecordsShown<QLabel> {
public:
    explicit TImage(QWidget* parent = nullptr);
};

// A combo box whose chosen entry, when it is wider than the box, ends in
// "…" instead of being cut off; the whole entry is then its tooltip.
// Its open list never reaches beyond the window: an entry too long for it
// ends in "…" and shows whole as tooltip. Its entries and chosen entry,
// changed by a user action that stops with an error, go back (PutBack.h).
class TComboBox : public RecordsShown<QComboBox> {
public:
    explicit TComboBox(QWidget* parent = nullptr);
    ~TComboBox() override;
    // The width the open list takes.
    int listWidth() const;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QRect textRect() const;
    void updateToolTip();
    // Records the entries and the chosen one before they change, once per
    // action; and the chosen one at every change.
    void eintraegeMerken();
    void wahlMerken(int neu);
    int m_gewaehlt = -1;
    quint64 m_eintraegeGemerkt = 0;
};

// ---- buttons --------------------------------------------------------------------

// A button with a flat face; texts and images placed on it pass clicks on.
class TCustomButton : public RecordsChecked<QAbstractButton> {
public:
    explicit TCustomButton(QWidget* parent = nullptr, const QString& text = QString());
    QSize sizeHint() const override;
    // Where the caption is drawn, wrapped at blanks.
    QRect captionRect() const;
    // The font the caption is drawn in: the button's own, made smaller (down
    // to three quarters of it) where the wrapped caption would be cut.
    QFont captionFont() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void childEvent(QChildEvent* e) override;
    virtual double cornerRadius() const { return 0; }
    virtual bool framed() const { return false; }

private:
    bool unterDerMaus() const;
};

class TSpeedButton : public TCustomButton {
public:
    using TCustomButton::TCustomButton;
};

class TCornerButton : public TCustomButton {
public:
    using TCustomButton::TCustomButton;

protected:
    double cornerRadius() const override { return 4; }
    bool framed() const override { return true; }
};

// ---- entry fields ----------------------------------------------------------------

// The look of every read-only entry field (TEdit, TDateEdit, TMemo).
QColor readOnlyFieldBase();
QColor readOnlyFieldText();

// Entry fields run their enter and exit handlers when the focus comes and
// goes. A field that the keyboard or the program moves into has its text
// selected, so that typing replaces it; a click places the cursor.
//
// A field may restrict its characters: characters outside the set are
// dropped from every text that reaches the field, typed, pasted or set by the
// program, and the maximum length (QLineEdit's) cuts it afterwards, always
// between two characters (cutText). A typed character that the set or the
// full field refuses is named in a short hint under the field; so is what
// the set or the length leaves out of text pasted or dropped into it, and
// out of the user's text as the program rewrites it (setRewrittenText); text
// the program sets otherwise is taken silently.
//
// A set that holds the decimal comma makes a number field (amounts, rates,
// shares); the signs it lists can be typed. A number field never
// drops a character that would change its value: a point typed, as the
// numeric keypad types it, is the decimal comma while the field holds none
// (else a thousands point); text pasted or set passes numberFieldText
// ("1.234,56" keeps its value, "19.99" becomes 19,99, "1.500" stays for the
// reader to refuse); and no maximum length cuts it: a cut amount is another
// amount, so its reader refuses what is too long.
class TEdit : public RecordsShown<QLineEdit> {
public:
    explicit TEdit(QWidget* parent = nullptr);
    std::function<void()> onEnter;
    std::function<void()> onExit;
    // The field's own key handler; the window runs it before its own key
    // handling (key 13 for Enter, Qt key codes otherwise).
    std::function<void(int key)> onKeyDown;

    // Drops the characters outside the set first, then cuts to the maximum
    // length (the line edit alone would cut first). Set during a user action
    // that stops with an error, the text goes back (PutBack.h); text the
    // user types is not recorded.
    void setText(const QString& text);
    void clear() { setText(QString()); }
    // The user's text as the program rewrote it (cleaned when the field is
    // left): taken as setText takes it, and what the set or the length leaves
    // out of it is named under the field, as for pasted text. A number field
    // takes it by its own rule.
    void setRewrittenText(const QString& text);
    // Allowed characters; empty allows every character.
    void setFilterChar(const QString& chars);
    const QString& filterChar() const { return m_filter; }
    bool isNumberField() const;
    // The maximum length in UTF-16 units; a number field keeps it unused.
    void setMaxLength(int length);
    // A date typed as text (short or whole): a date typed whole
    // ("12.05.2022", "1.5.2022", "12052022") becomes the field's text
    // "12.05.2022" wherever the cursor stood when typing began.
    void setDateEntry(bool on);
    // A field whose text is typed anew rather than corrected (a name
    // remembered from the last start): the click that enters it selects its
    // text as the keyboard does.
    void setSelectedOnClick(bool on);
    // The named look of the field: "KVR_EditStyle" highlights it, any other
    // name is the normal look.
    void setStyleLookup(const QString& name);
    const QString& styleLookup() const { return m_style; }

protected:
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QString filtered(const QString& text) const;
    // Sets the text without recording it: what the user types.
    void textSetzen(const QString& text);
    // Text the user brings (pasted or dropped) at the cursor, in place of
    // the selection: what the set or the length leaves out of it is named
    // under the field.
    void bringIn(const QString& gebracht);
    // Of text brought into `frei` characters of room: what the field takes;
    // the parts left out and the rules that left them out are added.
    QString takenPart(const QString& gebracht, qsizetype frei, QStringList& teile, QStringList& regeln) const;
    // The hint naming the parts that the rules left out.
    void showLeftOut(const QStringList& teile, const QStringList& regeln);
    // Tells the user under the field that the typed text was not taken.
    void refuseTyped(const QString& regel, const QString& getippt);
    // A key the full field has no room for: named with the keys refused
    // right before it, while text and cursor stood still and the hint stands.
    void refuseTypedOverLength(const QString& getippt);
    // A typed decimal separator of a number field, at the cursor.
    void typeSeparator(QChar typed);
    void applyMaxLength();
    // Read-only look, or the highlight of the named look.
    void applyLook();

    QString m_filter;
    QString m_style;
    int m_maxLength = 32767;
    // Where a typed point became the decimal comma (-1: nowhere).
    int m_kommaAusPunkt = -1;
    bool m_datumsfeld = false;
    bool m_klickWaehltAus = false;
    // The focus came with a click that is not released yet.
    bool m_klickBetritt = false;
    // Typed since the cursor was last placed (date entry only).
    QString m_getippt;
    // The keys the full field refused in a row, the text and cursor they
    // met and the hint that named them.
    struct {
        QString zeichen;
        QString text;
        int cursor = -1;
        QString hinweis;
    } m_zuLang;
};

// A date field "dd.mm.yyyy" takes a date typed whole: "15.03.2023",
// "15032023" or "1.3.2023", wherever the cursor stood when typing began
// (after a click into any part, Home or End, a part selected or not).
// Reached by the keyboard or the program it has its day selected; a click
// selects the part clicked, so that typing replaces it. A point typed right
// after a part that filled itself moves nowhere. Its date, changed by a user
// action that stops with an error, goes back (PutBack.h).
class TDateEdit : public RecordsShown<QDateEdit> {
public:
    explicit TDateEdit(QWidget* parent = nullptr);
    std::function<void()> onEnter;
    std::function<void()> onExit;

protected:
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Records the date before each change.
    void datumMerken(QDate neu);
    QDate m_datum;
    // The last digit filled its part and moved on to the next one.
    bool m_weitergerueckt = false;
    // Typed since the cursor was last placed.
    QString m_getippt;
};

class TMemo : public RecordsShown<QPlainTextEdit> {
public:
    explicit TMemo(QWidget* parent = nullptr);
    int lineCount() const;
    void addLine(const QString& line);
    QStringList lines() const;

protected:
    void changeEvent(QEvent* e) override;
};

class TRadioButton : public RecordsChecked<QRadioButton> {
public:
    explicit TRadioButton(QWidget* parent = nullptr, const QString& text = QString());
};

class TCheckBox : public RecordsChecked<QCheckBox> {
public:
    explicit TCheckBox(QWidget* parent = nullptr, const QString& text = QString());
};

// A radio button or check box whose long caption breaks into lines beside
// its indicator; a click anywhere on it counts. Placed by hand, it is given
// the height that heightForWidth names for its width.
int wrappedChoiceHeight(const QAbstractButton* choice, int width);
void paintWrappedChoice(QAbstractButton* choice);
template <class Basis>
class TWrapping : public Basis {
public:
    // The property tells the layout check that the caption wraps.
    TWrapping(QWidget* parent, const QString& text) : Basis(parent, text) { this->setProperty("kvrUmbruch", true); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return wrappedChoiceHeight(this, width); }

protected:
    void paintEvent(QPaintEvent*) override { paintWrappedChoice(this); }
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};
using TWrappingRadioButton = TWrapping<TRadioButton>;
using TWrappingCheckBox = TWrapping<TCheckBox>;

class TGroupBox : public RecordsShown<QGroupBox> {
public:
    explicit TGroupBox(QWidget* parent = nullptr, const QString& title = QString());
};

// A slider with a fractional value.
class TTrackBar : public RecordsShown<QSlider> {
public:
    explicit TTrackBar(QWidget* parent = nullptr);
    void setRange(double min, double max);
    double value() const;
    void setValue(double v);
    std::function<void()> onChange;

private:
    double m_min = 0;
    double m_max = 1;
};

// ---- grids and lists ---------------------------------------------------------------

// Keeps every column of the table at least as wide as its heading: a width
// set from code or by the user that would cut the heading is widened to it
// (0 still hides a column). Call again after replacing the table's header.
void keepColumnsWideAsHeadings(QTableView* table);
// Ends it (a table that goes: its model may still report while it goes).
void stopKeepingColumnsWide(QTableView* table);
// The narrowest width at which the column's heading is seen whole.
int headingWidth(const QTableView* table, int col);

// Cleared or filled again by a user action that stops with an error, the
// grid gets back its rows and marked row (PutBack.h).
class TStringGrid : public RecordsMarkedRow<QTableWidget> {
public:
    explicit TStringGrid(QWidget* parent = nullptr, int columns = 7);
    ~TStringGrid() override;
    // Cell text of column col, row row (empty outside the grid).
    QString cells(int col, int row) const;
    void setCells(int col, int row, const QString& text);
    // The selected row (-1 = none).
    int selectedRow() const;
    void selectRow(int row);
    // Records the rows before they change, once per action. Clearing,
    // resizing, sorting and setCells call it; code that writes into the
    // cells of rows already there (setItem, an item's setText) calls it first.
    void rowsAboutToChange();

private:
    quint64 m_zeilenGemerkt = 0;
};

// A search box inside a list view filters its items by their text.
class TSearchBox : public RecordsShown<QLineEdit> {
public:
    explicit TSearchBox(QWidget* parent = nullptr);
};

// Items may carry a second line below their text (in slate grey); the
// search box finds an item by either line. Cleared or filled again by a user
// action that stops with an error, the list gets back its items and marked
// row (PutBack.h).
class TListView : public RecordsMarkedRow<QListWidget> {
public:
    explicit TListView(QWidget* parent = nullptr, bool withSearchBox = false);
    ~TListView() override;
    // Adds an item carrying a record key.
    QListWidgetItem* addItemWithTag(const QString& text, const QString& tagString);
    static QString tagString(const QListWidgetItem* item);
    // The second line of an item (empty: the item shows one line).
    static void setDetail(QListWidgetItem* item, const QString& detail);
    static QString detail(const QListWidgetItem* item);
    // Height of every item in pixels (0: as high as its lines need).
    void setItemHeight(int height);
    int itemHeight() const { return m_itemHeight; }
    TSearchBox* searchBox() const { return m_search; }
    // Filter text (empty = every item).
    void setFilter(const QString& text);
    // The index-th item that the filter lets through, or none.
    QListWidgetItem* visibleItem(int index) const;

protected:
    // The search box spans the list's width.
    void resizeEvent(QResizeEvent* e) override;

private:
    // Records the items before they change, once per action.
    void eintraegeMerken();
    TSearchBox* m_search = nullptr;
    int m_itemHeight = 0;
    quint64 m_eintraegeGemerkt = 0;
};

// ---- tab control ----------------------------------------------------------------

class TTabControl;

class TTabItem : public RecordsShown<QWidget> {
public:
    TTabItem(TTabControl* owner, const QString& name, const QString& text);
    QString text() const { return m_text; }
    TTabControl* tabControl() const { return m_owner; }

private:
    TTabControl* m_owner;
    QString m_text;
};

// Pages of which one is active. Setting the active page, by a click on its
// tab or from code, runs the change handler when the page really changes.
// A change whose handler stops with an error is taken back: the page shown
// before is active again, its tab marked, and what the handler changed on
// screen is put back (PutBackOnError); a click on the tab tries again.
class TTabControl : public RecordsShown<QWidget> {
public:
    explicit TTabControl(QWidget* parent = nullptr, bool tabsVisible = false);

    TTabItem* addTab(const QString& name, const QString& text = QString());
    const QList<TTabItem*>& tabs() const { return m_items; }
    TTabItem* activeTab() const;
    void setActiveTab(TTabItem* item);
    int tabIndex() const { return m_active; }
    void setTabVisible(TTabItem* item, bool visible);
    bool isTabVisible(TTabItem* item) const;
    QTabBar* tabBar() const { return m_bar; }
    // Tabs of a fixed width: their captions are broken into lines that fit
    // (at carriage returns first, then at blanks), in a font of that size.
    void setCaptionWidth(int width, int pointSize);

    std::function<void()> onChange;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    void layoutPages();
    void showActive();
    // Makes the page active and marks its tab, without the change handler.
    void showTab(int index);
    QString shownCaption(const QString& text) const;

    QTabBar* m_bar = nullptr;
    QList<TTabItem*> m_items;
    int m_active = -1;
    int m_captionWidth = 0;
    int m_captionPointSize = 0;
};

// ---- drawer ---------------------------------------------------------------------

// A panel that slides in over the left side of its parent when its master
// button is pressed and goes away on a click beside it. It reports itself
// shown at once and hidden when the action that closed it has finished.
// Opened or closed by a user action that stops with an error, it goes back.
class TMultiView : public QWidget {
public:
    explicit TMultiView(QWidget* parent);
    void setMasterButton(QAbstractButton* button);
    QAbstractButton* masterButton() const { return m_master; }
    bool isShowed() const { return m_showed; }
    void showMaster();
    void hideMaster();

    std::function<void()> onShown;
    std::function<void()> onHidden;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Shown or hidden without the handlers.
    void zeigen(bool an);
    QAbstractButton* m_master = nullptr;
    QMetaObject::Connection m_masterConnection;
    QWidget* m_catcher = nullptr;
    bool m_showed = false;
};

// ---- file chooser ----------------------------------------------------------------

// A save-file chooser as a component: the caller sets the proposed file
// name, runs it and reads the chosen one.
class TSaveDialog {
public:
    QString FileName;
    QString DefaultExt;   // without the dot
    QString Filter;       // Qt's form, e.g. "Datensicherung (*.kvrb)"
    QString Title;
    // True when the user chose a file; FileName then holds it (with the
    // default extension when none was typed).
    bool Execute();
};

// ---- building screens ------------------------------------------------------------

// Creates a component with its name; alignment and size are optional.
template <class T, class... Args>
T* makeControl(QWidget* parent, const char* name, Args&&... args)
{
    T* c = new T(parent, std::forward<Args>(args)...);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// A white panel with a border, centred when it is shown over the window.
TRectangle* makePanel(QWidget* parent, const char* name, int width, int height);
// Turns a panel whose controls were placed one below the other into a
// column that follows their texts: the controls keep their order, left
// edges, widths and the gaps between them, a wrapping text takes the lines
// it needs, a hidden control leaves no gap, `stretch` (if given) takes the
// height left over, and a column taller than the panel scrolls. Controls
// at the same height form a row. Call it once the panel's controls exist.
void stackAsColumn(QWidget* panel, QWidget* stretch = nullptr);

// Runs `changed` whenever the program shows or hides the widget.
void onShownOrHidden(QWidget* w, std::function<void()> changed);
// Runs `changed` whenever the widget changes its size.
void onResized(QWidget* w, std::function<void()> changed);

// A row of buttons placed side by side (aligned left) keeps them inside its
// width: when the row is narrower than their designed widths, the buttons
// narrow down to their captions' longest words and the captions wrap.
void fitButtonRow(QWidget* row);

// A heading text in the designed dark red.
TText* makeHeading(QWidget* parent, const char* name, const QString& text, int pointSize = 16);
