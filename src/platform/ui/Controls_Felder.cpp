// The entry fields of the screens: text, date and memo fields, choice boxes,
// check and radio buttons, group boxes and sliders. A field that is made
// read-only looks read-only.

#include "platform/ui/Controls.h"
#include "platform/ui/ControlsDetail.h"
#include "platform/text/Formats.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <functional>
#include <utility>

namespace controls_felder_detail {

// Read-only fields get a grey ground and a dimmer text, the same in every
// screen; made writable again they take the application's colours back.
void leseLook(QWidget* w, bool nurLesen)
{
    QPalette pal = w->palette();
    const QPalette app = QApplication::palette(w);
    pal.setColor(QPalette::Base, nurLesen ? readOnlyFieldBase() : app.color(QPalette::Base));
    pal.setColor(QPalette::Text, nurLesen ? readOnlyFieldText() : app.color(QPalette::Text));
    w->setPalette(pal);
}

// Focus that the keyboard (Tab, Enter as Tab) or the program gave: the
// field's text is selected, so that typing replaces it. Focus that comes
// back with the window stays as the user left it, unless the program moved
// the focus here while the window was inactive.
bool vonTastaturOderProgramm(QWidget* w, Qt::FocusReason grund)
{
    switch (grund) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    case Qt::ActiveWindowFocusReason:
        return !w->property("kvrFokusBeimVerlassen").toBool();
    default:
        return false;
    }
}

// Half of a surrogate pair is what remains when the line edit's own length
// cut splits an emoji that is typed or pasted: it is no character.
QString ohneHalbeZeichen(const QString& text)
{
    QString t;
    t.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            t += c;
            t += text[++i];
        } else if (!c.isSurrogate()) {
            t += c;
        }
    }
    return t;
}

// Remembers whether the field held the focus when its window went inactive.
void fokusVerlassen(QWidget* w, Qt::FocusReason grund)
{
    w->setProperty("kvrFokusBeimVerlassen", grund == Qt::ActiveWindowFocusReason);
}

// A field whose window gave the activation away (a message shown over it)
// was not left: coming back with the window is no entering either.
bool fensterZurueck(QWidget* w, Qt::FocusReason grund)
{
    return grund == Qt::ActiveWindowFocusReason && w->property("kvrFokusBeimVerlassen").toBool();
}

QString inAnfuehrung(QChar c)
{
    return u'"' + QString(c) + u'"';
}

// What a field with this set of characters takes, in words.
QString erlaubteZeichen(const QString& filter)
{
    const QString ziffern = QStringLiteral("0123456789");
    const bool alleZiffern = std::all_of(ziffern.begin(), ziffern.end(), [&](QChar c) { return filter.contains(c); });
    QStringList teile;
    if (alleZiffern)
        teile << QStringLiteral("Ziffern");
    for (const QChar c : filter)
        if (!(alleZiffern && c.isDigit()))
            teile << inAnfuehrung(c);
    if (teile.size() == 1)
        return teile.front();
    const QString letztes = teile.takeLast();
    return teile.join(QStringLiteral(", ")) + QStringLiteral(" und ") + letztes;
}

// A character left out of a text, as the hint names it.
QString benannt(QChar c)
{
    if (c == u'\n' || c == u'\r')
        return QStringLiteral("Zeilenumbruch");
    if (c == u'\t')
        return QStringLiteral("Tabulator");
    if (c.isSpace())
        return QStringLiteral("Leerzeichen");
    return inAnfuehrung(c);
}

// "a", "b" und "c": the parts of what was not taken.
QString aufgezaehlt(QStringList teile)
{
    if (teile.size() == 1)
        return teile.front();
    const QString letztes = teile.takeLast();
    return teile.join(QStringLiteral(", ")) + QStringLiteral(" und ") + letztes;
}

// The hint on text a field did not take whole: its rule, then what of the
// text was left out. A hidden entry (a password) names nothing of it.
QString nichtUebernommenHinweis(const QString& regel, const QStringList& teile, bool verborgen)
{
    const QString was = verborgen ? QStringLiteral("ein Teil des eingefügten Textes wurde")
                                  : aufgezaehlt(teile) + (teile.size() == 1 ? QStringLiteral(" wurde")
                                                                             : QStringLiteral(" wurden"));
    return regel + QStringLiteral("; ") + was + QStringLiteral(" nicht übernommen.");
}

// The characters of the text that a field's set refuses, each once, in
// their order; a long list ends in "weitere".
QStringList abgelehnteZeichen(const QString& text, const std::function<bool(QChar)>& nimmt)
{
    constexpr int kHoechstens = 8;
    QStringList teile;
    QString gesehen;
    bool weitere = false;
    for (const QChar c : text) {
        if (nimmt(c) || gesehen.contains(c))
            continue;
        gesehen += c;
        const QString name = benannt(c);
        if (teile.contains(name))
            continue;
        if (teile.size() < kHoechstens)
            teile << name;
        else
            weitere = true;
    }
    if (weitere)
        teile << QStringLiteral("weitere Zeichen");
    return teile;
}

// Text left out, as a hint shows it: shortened where it is long.
QString gekuerzt(const QString& text)
{
    constexpr int kHoechstens = 40;
    return text.size() > kHoechstens ? cutText(text, kHoechstens) + u'…' : text;
}

// The end of a text that a field's length cut off.
QString abgeschnittenesEnde(const QString& ende)
{
    return QStringLiteral("das Ende \"") + gekuerzt(ende) + u'"';
}

// The hint of a window: one at a time, under the field that refused a
// typed character. It takes no focus and no clicks, and goes after a few
// seconds or when the field is left.
QLabel* hinweis(QWidget* fenster, bool anlegen)
{
    auto* h = fenster->findChild<QLabel*>(QStringLiteral("kvrEingabeHinweis"), Qt::FindDirectChildrenOnly);
    if (h || !anlegen)
        return h;
    h = new QLabel(fenster);
    h->setObjectName(QStringLiteral("kvrEingabeHinweis"));
    h->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->setFocusPolicy(Qt::NoFocus);
    h->setStyleSheet(QStringLiteral("QLabel { background: #FFFBE6; color: #8B0000; border: 1px solid #B4B4B4; "
                                    "padding: 2px 6px; }"));
    auto* uhr = new QTimer(h);
    uhr->setObjectName(QStringLiteral("kvrEingabeHinweisUhr"));
    uhr->setSingleShot(true);
    uhr->setInterval(5000);
    QObject::connect(uhr, &QTimer::timeout, h, &QWidget::hide);
    return h;
}

void hinweisZeigen(QLineEdit* feld, const QString& text)
{
    QWidget* fenster = feld->window();
    QLabel* h = hinweis(fenster, true);
    h->setProperty("kvrFeld", QVariant::fromValue(static_cast<QObject*>(feld)));
    h->setText(text);
    h->setWordWrap(false);
    const int breite = std::min(h->sizeHint().width(), fenster->width());
    if (h->sizeHint().width() > breite)
        h->setWordWrap(true);
    const int hoehe = h->heightForWidth(breite) > 0 ? h->heightForWidth(breite) : h->sizeHint().height();
    // Below the field, or above it where the window ends; never beyond the
    // window's sides.
    const QPoint unten = feld->mapTo(fenster, QPoint(0, feld->height() + 2));
    const int y = unten.y() + hoehe <= fenster->height() ? unten.y() : feld->mapTo(fenster, QPoint()).y() - hoehe - 2;
    const int x = std::clamp(unten.x(), 0, std::max(0, fenster->width() - breite));
    h->setGeometry(x, std::max(0, y), breite, hoehe);
    h->show();
    h->raise();
    h->findChild<QTimer*>(QStringLiteral("kvrEingabeHinweisUhr"))->start();
}

// What the user typed into a date field since the cursor was last placed
// (by the focus coming, a click or a key that moves it): a date typed whole
// there is the field's date wherever the cursor stood when typing began.
void tastenMerken(QString& getippt, const QKeyEvent* e)
{
    const QString t = e->text();
    const bool befehl = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!befehl && !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isPrint(); })) {
        getippt += t;
        return;
    }
    if (e->key() == Qt::Key_Backspace && !befehl) {
        getippt.chop(1);
        return;
    }
    // A modifier pressed alone (Shift for a capital) moves nothing.
    switch (e->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return;
    default:
        getippt.clear();
    }
}

// "12.05.2022", "1.5.2022" (points or commas) or "12052022".
std::optional<QDate> ganzesDatum(const QString& getippt)
{
    static const QRegularExpression mitPunkten(QStringLiteral("^(\\d{1,2})[.,](\\d{1,2})[.,](\\d{4})$"));
    static const QRegularExpression ohnePunkte(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    QRegularExpressionMatch m = mitPunkten.match(getippt);
    if (!m.hasMatch())
        m = ohnePunkte.match(getippt);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

void hinweisSchliessen(QLineEdit* feld)
{
    QLabel* h = hinweis(feld->window(), false);
    if (h && h->property("kvrFeld").value<QObject*>() == feld)
        h->hide();
}

// A field's value (its chosen entry, its date) changes from `gesehen` to
// `neu`: how to give it back, with `setzen`, while its handlers stay still.
template <class Feld, class Wert, class Setzen>
void wertMerken(Feld* feld, Wert& gesehen, const Wert& neu, Setzen setzen)
{
    if (PutBackOnError::recording())
        PutBackOnError::record([feld = QPointer<Feld>(feld), wert = gesehen, setzen] {
            if (!feld)
                return;
            const QSignalBlocker still(feld);
            setzen(feld.data(), wert);
        });
    gesehen = neu;
}

} // namespace controls_felder_detail

QColor readOnlyFieldBase()
{
    return QColor(0xEE, 0xEE, 0xEE);
}

QColor readOnlyFieldText()
{
    return QColor(0x50, 0x50, 0x50);
}

// ---- combo box --------------------------------------------------------------------

TComboBox::TComboBox(QWidget* parent) : RecordsShown<QComboBox>(parent)
{
    controls_detail::watchAlignment(this);
    connect(this, &QComboBox::currentTextChanged, this, [this] { updateToolTip(); });
    controls_detail::beforeRowsChange(model(), this, [this] { eintraegeMerken(); });
    connect(this, &QComboBox::currentIndexChanged, this, [this](int neu) { wahlMerken(neu); });
}

void TComboBox::eintraegeMerken()
{
    if (!PutBackOnError::recording() || m_eintraegeGemerkt == PutBackOnError::stamp())
        return;
    m_eintraegeGemerkt = PutBackOnError::stamp();
    QList<std::pair<QString, QVariant>> eintraege;
    for (int i = 0; i < count(); ++i)
        eintraege.append({itemText(i), itemData(i)});
    PutBackOnError::record([box = QPointer(this), eintraege, gewaehlt = m_gewaehlt] {
        if (!box)
            return;
        const QSignalBlocker still(box);
        box->clear();
        for (const auto& [text, daten] : eintraege)
            box->addItem(text, daten);
        box->setCurrentIndex(gewaehlt);
        box->m_gewaehlt = gewaehlt;
    });
}

TComboBox::~TComboBox()
{
    // The model goes after the box; what it reports on its way is no change.
    disconnect(model(), nullptr, this, nullptr);
}

void TComboBox::wahlMerken(int neu)
{
    controls_felder_detail::wertMerken(this, m_gewaehlt, neu, [](TComboBox* box, int gewaehlt) {
        box->setCurrentIndex(gewaehlt);
        box->m_gewaehlt = gewaehlt;
    });
}

QRect TComboBox::textRect() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
}

void TComboBox::updateToolTip()
{
    const QString t = currentText();
    setToolTip(fontMetrics().horizontalAdvance(t) > textRect().width() ? t : QString());
}

void TComboBox::resizeEvent(QResizeEvent* e)
{
    QComboBox::resizeEvent(e);
    updateToolTip();
}

void TComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    p.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, textRect().width());
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

// ---- entry fields --------------------------------------------------------------------

TEdit::TEdit(QWidget* parent) : RecordsShown<QLineEdit>(parent)
{
    controls_detail::watchAlignment(this);
    // Text set by the program, pasted or typed passes the same filter; a
    // character the line edit's own length cut split is no character.
    QObject::connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString f = controls_felder_detail::ohneHalbeZeichen(filtered(text));
        if (f != text)
            QLineEdit::setText(f);
    });
}

bool TEdit::isNumberField() const
{
    return m_filter.contains(u',');
}

QString TEdit::filtered(const QString& text) const
{
    if (m_filter.isEmpty())
        return text;
    if (isNumberField())
        return numberFieldText(text, m_filter.contains(u'+'));
    QString f;
    f.reserve(text.size());
    for (const QChar c : text)
        if (m_filter.contains(c))
            f += c;
    return f;
}

void TEdit::setText(const QString& text)
{
    // What the program shows in the field goes back with an action that
    // stops with an error; what the user typed is his and stays.
    if (PutBackOnError::recording() && text != this->text())
        PutBackOnError::record([feld = QPointer(this), alt = this->text(), cursor = cursorPosition()] {
            if (!feld)
                return;
            const QSignalBlocker still(feld);
            feld->textSetzen(alt);
            feld->setCursorPosition(cursor);
        });
    textSetzen(text);
}

void TEdit::textSetzen(const QString& text)
{
    m_kommaAusPunkt = -1;
    QLineEdit::setText(cutText(filtered(text), maxLength()));
}

void TEdit::setFilterChar(const QString& chars)
{
    m_filter = chars;
    applyMaxLength();
    const QString f = filtered(text());
    if (f != text())
        QLineEdit::setText(f);
}

void TEdit::setMaxLength(int length)
{
    m_maxLength = length;
    applyMaxLength();
}

void TEdit::applyMaxLength()
{
    QLineEdit::setMaxLength(isNumberField() ? 32767 : m_maxLength);
}

void TEdit::setStyleLookup(const QString& name)
{
    m_style = name;
    applyLook();
}

void TEdit::applyLook()
{
    if (m_style == QLatin1String("KVR_EditStyle")) {
        QPalette p = palette();
        p.setColor(QPalette::Base, QColor(0xFF, 0xE3, 0xE3));
        p.setColor(QPalette::Text, QColor(0x8B, 0x00, 0x00));
        setPalette(p);
    } else {
        controls_felder_detail::leseLook(this, isReadOnly() || !isEnabled());
    }
}

void TEdit::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::ReadOnlyChange || e->type() == QEvent::EnabledChange) {
        applyLook();
        // A field closed for typing (an entry cancelled with Escape) has
        // nothing more to say about what was typed.
        if (isReadOnly() || !isEnabled())
            controls_felder_detail::hinweisSchliessen(this);
    }
}

void TEdit::setDateEntry(bool on)
{
    m_datumsfeld = on;
    m_getippt.clear();
}

void TEdit::setSelectedOnClick(bool on)
{
    m_klickWaehltAus = on;
}

void TEdit::focusInEvent(QFocusEvent* e)
{
    m_getippt.clear();
    const bool zurueck = controls_felder_detail::fensterZurueck(this, e->reason());
    QLineEdit::focusInEvent(e);
    if (onEnter && !PutBackOnError::puttingBack() && !zurueck)
        runUserHandler(onEnter);
    if (controls_felder_detail::vonTastaturOderProgramm(this, e->reason()))
        selectAll();
    m_klickBetritt = m_klickWaehltAus && e->reason() == Qt::MouseFocusReason;
}

void TEdit::mousePressEvent(QMouseEvent* e)
{
    m_getippt.clear();
    QLineEdit::mousePressEvent(e);
}

void TEdit::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle button pastes the selection where the system has one.
    QClipboard* ablage = QGuiApplication::clipboard();
    if (e->button() == Qt::MiddleButton && ablage->supportsSelection() && !isReadOnly()
        && rect().contains(e->position().toPoint())) {
        e->accept();
        deselect();
        bringIn(ablage->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
    // The click that entered the field selects its text, unless it dragged
    // a selection of its own; a further click places the cursor.
    if (std::exchange(m_klickBetritt, false) && !hasSelectedText())
        selectAll();
}

void TEdit::focusOutEvent(QFocusEvent* e)
{
    controls_felder_detail::fokusVerlassen(this, e->reason());
    controls_felder_detail::hinweisSchliessen(this);
    QLineEdit::focusOutEvent(e);
    if (onExit && !PutBackOnError::puttingBack() && e->reason() != Qt::ActiveWindowFocusReason)
        runUserHandler(onExit);
}

void TEdit::hideEvent(QHideEvent* e)
{
    // A hint that stayed after the field was left (its text cut when it was
    // rewritten) goes with the panel that closes.
    controls_felder_detail::hinweisSchliessen(this);
    QLineEdit::hideEvent(e);
}

void TEdit::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    const bool befehl = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (m_datumsfeld) {
        controls_felder_detail::tastenMerken(m_getippt, e);
        if (const auto d = controls_felder_detail::ganzesDatum(m_getippt); d && !isReadOnly()) {
            m_getippt.clear();
            e->accept();
            textSetzen(d->toString(QStringLiteral("dd.MM.yyyy")));
            controls_felder_detail::hinweisSchliessen(this);
            return;
        }
    }
    if (e->matches(QKeySequence::Paste)) {
        e->accept();
        bringIn(QGuiApplication::clipboard()->text());
        return;
    }
    if (!befehl && isNumberField() && !isReadOnly() && (t == QLatin1String(".") || t == QLatin1String(","))) {
        typeSeparator(t.front());
        e->accept();
        return;
    }
    // A typed character outside the set is dropped where it is typed,
    // keeping the cursor where it was; so is one a full field has no room
    // for. The user is told which, under the field.
    const bool zeichen = !t.isEmpty() && t.front().isPrint() && !befehl;
    if (zeichen && !m_filter.isEmpty()
        && !std::all_of(t.begin(), t.end(), [this](QChar c) { return m_filter.contains(c); })) {
        e->accept();
        if (!isReadOnly())
            refuseTyped(QStringLiteral("Hier sind nur %1 möglich").arg(controls_felder_detail::erlaubteZeichen(m_filter)),
                        t);
        return;
    }
    if (zeichen && !isReadOnly() && text().size() - selectedText().size() + t.size() > QLineEdit::maxLength()) {
        e->accept();
        refuseTypedOverLength(t);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TEdit::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's paste is the action bound to the line edit's own paste
    // (by name or by pointer, as the Qt version binds it).
    for (QAction* a : menu->actions())
        if (QObject::disconnect(a, SIGNAL(triggered()), this, SLOT(paste()))
            || QObject::disconnect(a, &QAction::triggered, this, &QLineEdit::paste))
            QObject::connect(a, &QAction::triggered, this, [this] { bringIn(QGuiApplication::clipboard()->text()); });
    menu->popup(e->globalPos());
}

void TEdit::dropEvent(QDropEvent* e)
{
    // Text moved inside the field keeps its length; what comes from
    // elsewhere is taken as a paste is.
    const QString gebracht = e->mimeData()->text();
    if (gebracht.isNull() || isReadOnly() || (e->source() == this && e->dropAction() == Qt::MoveAction)) {
        QLineEdit::dropEvent(e);
        return;
    }
    e->acceptProposedAction();
    setFocus(Qt::MouseFocusReason);
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    bringIn(gebracht);
}

void TEdit::bringIn(const QString& gebracht)
{
    namespace d = controls_felder_detail;
    if (isReadOnly())
        return;
    m_kommaAusPunkt = -1;
    const QString vorher = text();
    QStringList teile;
    QStringList regeln;
    if (isNumberField()) {
        // The field's own rule keeps the value: points become the comma,
        // what stands around the number goes. Named is what went.
        const auto zaehlen = [](const QString& t) {
            QHash<QChar, int> n;
            for (const QChar c : t)
                ++n[c];
            return n;
        };
        QString ohneAuswahl = vorher;
        if (hasSelectedText())
            ohneAuswahl.remove(selectionStart(), selectedText().size());
        const QHash<QChar, int> soll = zaehlen(ohneAuswahl + gebracht);
        // Without a number in it the text leaves the field as it was.
        if (!numberFieldText(gebracht, m_filter.contains(u'+')).isEmpty())
            insert(gebracht);
        const QHash<QChar, int> ist = zaehlen(text());
        teile = d::abgelehnteZeichen(gebracht, [&](QChar c) {
            return c == u'.' || c == u',' || ist.value(c) >= soll.value(c);
        });
        if (!teile.isEmpty())
            regeln << QStringLiteral("nur %1").arg(d::erlaubteZeichen(m_filter));
    } else {
        const qsizetype frei = std::max<qsizetype>(0, QLineEdit::maxLength() - (vorher.size() - selectedText().size()));
        const QString genommen = takenPart(gebracht, frei, teile, regeln);
        // Nothing taken leaves the text as it was, as a refused key does.
        if (!genommen.isEmpty())
            insert(genommen);
    }
    showLeftOut(teile, regeln);
}

QString TEdit::takenPart(const QString& gebracht, qsizetype frei, QStringList& teile, QStringList& regeln) const
{
    namespace d = controls_felder_detail;
    const auto nimmt = [this](QChar c) { return m_filter.isEmpty() || m_filter.contains(c); };
    const QStringList abgelehnt = d::abgelehnteZeichen(gebracht, nimmt);
    if (!abgelehnt.isEmpty()) {
        teile << abgelehnt;
        regeln << QStringLiteral("nur %1").arg(d::erlaubteZeichen(m_filter));
    }
    const QString passend = filtered(gebracht);
    const QString genommen = cutText(passend, frei);
    if (genommen.size() < passend.size()) {
        teile << d::abgeschnittenesEnde(passend.mid(genommen.size()));
        regeln << QStringLiteral("höchstens %1 Zeichen").arg(QLineEdit::maxLength());
    }
    return genommen;
}

void TEdit::showLeftOut(const QStringList& teile, const QStringList& regeln)
{
    namespace d = controls_felder_detail;
    if (teile.isEmpty())
        return;
    const QString regel = regeln.size() == 1
        ? QStringLiteral("Hier sind %1 möglich").arg(regeln.front())
        : QStringLiteral("Hier sind %1 möglich, %2").arg(regeln.front(), regeln.back());
    d::hinweisZeigen(this, d::nichtUebernommenHinweis(regel, teile, echoMode() != QLineEdit::Normal));
}

void TEdit::setRewrittenText(const QString& neu)
{
    if (isNumberField()) {
        setText(neu);
        return;
    }
    QStringList teile;
    QStringList regeln;
    const QString genommen = takenPart(neu, QLineEdit::maxLength(), teile, regeln);
    setText(genommen);
    // A field closed for typing has nothing to say about what was typed.
    if (!isReadOnly() && isEnabled())
        showLeftOut(teile, regeln);
}

void TEdit::refuseTyped(const QString& regel, const QString& getippt)
{
    // A hidden entry (a password) is not shown in the hint either.
    const QString was = echoMode() == QLineEdit::Normal ? QStringLiteral("\"") + getippt + QStringLiteral("\"")
                                                        : QStringLiteral("das Zeichen");
    controls_felder_detail::hinweisZeigen(this, regel + QStringLiteral("; ") + was
                                                    + QStringLiteral(" wurde nicht übernommen."));
}

void TEdit::refuseTypedOverLength(const QString& getippt)
{
    namespace d = controls_felder_detail;
    // A name typed on past the limit lost all that came after it, not only
    // its last key: the keys refused in a row are named together while
    // their hint stands and nothing else moved.
    QLabel* h = d::hinweis(window(), false);
    const bool weiter = h && h->isVisible() && h->property("kvrFeld").value<QObject*>() == this
        && h->text() == m_zuLang.hinweis && m_zuLang.text == text() && m_zuLang.cursor == cursorPosition();
    m_zuLang.zeichen = weiter ? m_zuLang.zeichen + getippt : getippt;
    m_zuLang.text = text();
    m_zuLang.cursor = cursorPosition();
    const QString regel = QStringLiteral("Hier sind höchstens %1 Zeichen möglich").arg(QLineEdit::maxLength());
    if (echoMode() != QLineEdit::Normal && m_zuLang.zeichen.size() > 1)
        d::hinweisZeigen(this, regel
                                   + QStringLiteral("; %1 Zeichen wurden nicht übernommen.")
                                         .arg(m_zuLang.zeichen.size()));
    else
        refuseTyped(regel, d::gekuerzt(m_zuLang.zeichen));
    m_zuLang.hinweis = d::hinweis(window(), false)->text();
}

void TEdit::typeSeparator(QChar typed)
{
    const QString t = text();
    const int cursor = cursorPosition();
    // A point that became the comma and has three digits behind it grouped
    // thousands ("1.234,56", "1.234.567"): it turns back into that point.
    const int komma = m_kommaAusPunkt;
    m_kommaAusPunkt = -1;
    if (!hasSelectedText() && komma >= 0 && komma + 4 == cursor && cursor <= t.size() && t[komma] == u','
        && t.count(u',') == 1
        && std::all_of(t.begin() + komma + 1, t.begin() + cursor, [](QChar c) { return c.isDigit(); })) {
        QString neu = t;
        neu[komma] = u'.';
        neu.insert(cursor, typed);
        textSetzen(neu);
        setCursorPosition(std::min<int>(cursor + 1 - (t.size() + 1 - text().size()), text().size()));
        return;
    }
    // The comma outside the selection that typing replaces.
    QString ohneAuswahl = t;
    if (hasSelectedText())
        ohneAuswahl.remove(selectionStart(), selectedText().size());
    if (ohneAuswahl.contains(u',')) {
        insert(QString(typed));
        return;
    }
    insert(QStringLiteral(","));
    if (typed == u'.')
        m_kommaAusPunkt = cursorPosition() - 1;
}

TDateEdit::TDateEdit(QWidget* parent) : RecordsShown<QDateEdit>(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    lineEdit()->installEventFilter(this);
    m_datum = date();
    connect(this, &QDateEdit::dateChanged, this, [this](QDate neu) { datumMerken(neu); });
}

void TDateEdit::datumMerken(QDate neu)
{
    controls_felder_detail::wertMerken(this, m_datum, neu, [](TDateEdit* feld, QDate datum) {
        feld->setDate(datum);
        feld->m_datum = datum;
    });
}

void TDateEdit::changeEvent(QEvent* e)
{
    QDateEdit::changeEvent(e);
    if (e->type() == QEvent::ReadOnlyChange || e->type() == QEvent::EnabledChange)
        controls_felder_detail::leseLook(this, isReadOnly() || !isEnabled());
}

void TDateEdit::focusInEvent(QFocusEvent* e)
{
    QDateEdit::focusInEvent(e);
    m_weitergerueckt = false;
    m_getippt.clear();
    if (onEnter && !PutBackOnError::puttingBack() && !controls_felder_detail::fensterZurueck(this, e->reason()))
        runUserHandler(onEnter);
    if (controls_felder_detail::vonTastaturOderProgramm(this, e->reason()))
        setSelectedSection(QDateTimeEdit::DaySection);
}

void TDateEdit::focusOutEvent(QFocusEvent* e)
{
    controls_felder_detail::fokusVerlassen(this, e->reason());
    QDateEdit::focusOutEvent(e);
    if (onExit && !PutBackOnError::puttingBack() && e->reason() != Qt::ActiveWindowFocusReason)
        runUserHandler(onExit);
}

void TDateEdit::keyPressEvent(QKeyEvent* e)
{
    controls_felder_detail::tastenMerken(m_getippt, e);
    const QString t = e->text();
    if (m_weitergerueckt && (t == QLatin1String(".") || t == QLatin1String(","))) {
        m_weitergerueckt = false;
        e->accept();
        return;
    }
    const Section vorher = currentSection();
    QDateEdit::keyPressEvent(e);
    m_weitergerueckt = t.size() == 1 && t.front().isDigit() && currentSection() != vorher;
    // The parts take the digits where the cursor stood, so a date typed
    // behind Home or into the month would come out mixed with the old one;
    // typed whole, it is the date.
    if (const auto d = controls_felder_detail::ganzesDatum(m_getippt); d && !isReadOnly()) {
        m_getippt.clear();
        m_weitergerueckt = false;
        setDate(*d);
        lineEdit()->setCursorPosition(lineEdit()->text().size());
    }
}

bool TDateEdit::eventFilter(QObject* o, QEvent* e)
{
    if (o == lineEdit() && e->type() == QEvent::MouseButtonPress)
        m_getippt.clear();
    // The part clicked is selected: typing replaces it instead of being
    // refused inside a full part.
    if (o == lineEdit() && e->type() == QEvent::MouseButtonRelease && !isReadOnly()) {
        m_weitergerueckt = false;
        setSelectedSection(currentSection());
    }
    return QDateEdit::eventFilter(o, e);
}

TMemo::TMemo(QWidget* parent) : RecordsShown<QPlainTextEdit>(parent)
{
    controls_detail::watchAlignment(this);
}

void TMemo::changeEvent(QEvent* e)
{
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::ReadOnlyChange || e->type() == QEvent::EnabledChange)
        controls_felder_detail::leseLook(this, isReadOnly() || !isEnabled());
}

int TMemo::lineCount() const
{
    if (document()->isEmpty())
        return 0;
    return document()->blockCount();
}

void TMemo::addLine(const QString& line)
{
    if (lineCount() == 0)
        setPlainText(line);
    else
        appendPlainText(line);
}

QStringList TMemo::lines() const
{
    if (lineCount() == 0)
        return {};
    return toPlainText().split(u'\n');
}

TRadioButton::TRadioButton(QWidget* parent, const QString& text) : RecordsChecked<QRadioButton>(text, parent) {}

TCheckBox::TCheckBox(QWidget* parent, const QString& text) : RecordsChecked<QCheckBox>(text, parent) {}

TGroupBox::TGroupBox(QWidget* parent, const QString& title) : RecordsShown<QGroupBox>(title, parent)
{
    controls_detail::watchAlignment(this);
}

TTrackBar::TTrackBar(QWidget* parent) : RecordsShown<QSlider>(Qt::Horizontal, parent)
{
    QSlider::setRange(0, 1000);
    onUserSignal(this, &QSlider::valueChanged, this, [this] {
        if (onChange)
            onChange();
    });
}

void TTrackBar::setRange(double min, double max)
{
    const double v = value();
    m_min = min;
    m_max = max;
    setValue(v);
}

double TTrackBar::value() const
{
    return m_min + (m_max - m_min) * QSlider::value() / 1000.0;
}

void TTrackBar::setValue(double v)
{
    const double span = m_max - m_min;
    const double clamped = std::clamp(v, m_min, m_max);
    QSlider::setValue(span > 0 ? qRound((clamped - m_min) / span * 1000.0) : 0);
}
