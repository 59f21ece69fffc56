// The entry fields of the screens: text, date and memo fields, choice boxes,
// check and radio buttons, group boxes and sliders. A field that is made
// read-only looks read-only.

#include "platform/ui/Controls.h"
#include "platform/ui/ControlsDetail.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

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

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent)
{
    controls_detail::watchAlignment(this);
    connect(this, &QComboBox::currentTextChanged, this, [this] { updateToolTip(); });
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

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    controls_detail::watchAlignment(this);
    // Text set by the program passes the same filter as typed text.
    QObject::connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString f = filtered(text);
        if (f != text)
            QLineEdit::setText(f);
    });
}

QString TEdit::filtered(const QString& text) const
{
    if (m_filter.isEmpty())
        return text;
    QString f;
    f.reserve(text.size());
    for (const QChar c : text)
        if (m_filter.contains(c))
            f += c;
    return f;
}

void TEdit::setText(const QString& text)
{
    QLineEdit::setText(filtered(text));
}

void TEdit::setFilterChar(const QString& chars)
{
    m_filter = chars;
    const QString f = filtered(text());
    if (f != text())
        QLineEdit::setText(f);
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
        controls_felder_detail::leseLook(this, isReadOnly());
    }
}

void TEdit::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::ReadOnlyChange)
        applyLook();
}

void TEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (onEnter)
        onEnter();
}

void TEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (onExit)
        onExit();
}

void TEdit::keyPressEvent(QKeyEvent* e)
{
    // A typed character outside the set is dropped where it is typed,
    // keeping the cursor where it was.
    const QString t = e->text();
    if (!m_filter.isEmpty() && !t.isEmpty() && t.front().isPrint() && filtered(t) != t
        && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

TDateEdit::TDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
}

void TDateEdit::changeEvent(QEvent* e)
{
    QDateEdit::changeEvent(e);
    if (e->type() == QEvent::ReadOnlyChange)
        controls_felder_detail::leseLook(this, isReadOnly());
}

void TDateEdit::focusInEvent(QFocusEvent* e)
{
    QDateEdit::focusInEvent(e);
    if (onEnter)
        onEnter();
}

void TDateEdit::focusOutEvent(QFocusEvent* e)
{
    QDateEdit::focusOutEvent(e);
    if (onExit)
        onExit();
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    controls_detail::watchAlignment(this);
}

void TMemo::changeEvent(QEvent* e)
{
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::ReadOnlyChange)
        controls_felder_detail::leseLook(this, isReadOnly());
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

TRadioButton::TRadioButton(QWidget* parent, const QString& text) : QRadioButton(text, parent) {}

TCheckBox::TCheckBox(QWidget* parent, const QString& text) : QCheckBox(text, parent) {}

TGroupBox::TGroupBox(QWidget* parent, const QString& title) : QGroupBox(title, parent)
{
    controls_detail::watchAlignment(this);
}

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    QSlider::setRange(0, 1000);
    connect(this, &QSlider::valueChanged, this, [this] {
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
