/*
 * Shows messages and questions, asks for texts and opens documents through one replaceable service
 * whose default uses Qt dialogs. Callers reach it through messages(), and setMessageService()
 * returns the previous service to the caller. The Qt message boxes are built by messageBox(),
 * which normalises line breaks, fixes plain text, captions the buttons in German and then makes
 * over-long texts scroll. The helpers for fields and commits go through messages(), so they follow
 * whichever service is installed.
 */
#include "platform/ui/MessageService.h"

#include "platform/sql/Database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QUrl>
#include <algorithm>

namespace message_service_detail {

// Created on first use; the reference to the pointer lets setMessageService() exchange the
// service.
std::unique_ptr<MessageService>& current()
{
    static std::unique_ptr<MessageService> s = std::make_unique<QtMessageService>();
    return s;
}

QMessageBox::Icon iconFor(MessageService::Kind kind)
{
    switch (kind) {
    case MessageService::Kind::Information: return QMessageBox::Information;
    case MessageService::Kind::Question: return QMessageBox::Question;
    case MessageService::Kind::Warning: return QMessageBox::Warning;
    case MessageService::Kind::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// German captions for the standard buttons.
void translateButtons(QMessageBox& box)
{
    const struct { QMessageBox::StandardButton b; const char* text; } names[] = {
        {QMessageBox::Yes, "Ja"}, {QMessageBox::No, "Nein"}, {QMessageBox::Ok, "OK"},
        {QMessageBox::Cancel, "Abbrechen"}, {QMessageBox::Abort, "Abbrechen"},
        {QMessageBox::Retry, "Wiederholen"}, {QMessageBox::Ignore, "Ignorieren"},
        {QMessageBox::YesToAll, "Ja, alle"}, {QMessageBox::NoToAll, "Nein, keine"},
        {QMessageBox::Help, "Hilfe"}, {QMessageBox::Close, "Schließen"},
    };
    // button() gives null for a button the box does not have, so the table can list more than any
    // one box shows.
    for (const auto& n : names)
        if (QAbstractButton* b = box.button(n.b))
            b->setText(QString::fromUtf8(n.text));
}

// Texts keep the carriage returns of the program's messages; the dialog
// breaks lines on them.
QString display(const QString& text)
{
    QString t = text;
    // The pairs must go first: otherwise "a\r\nb" would turn into two line breaks and show an
    // empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

// What a box needs beside its text: title bar, margins, the row of buttons.
constexpr int kRahmenUndKnoepfe = 150;

// A text taller than the screen would push the buttons out of reach: it
// scrolls inside the box instead, at the width the box wraps texts to.
void langenTextRollen(QMessageBox& box)
{
    const QScreen* bildschirm = box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    // The name Qt gives the text label inside its message box. If it or the grid layout is not
    // found, the box stays as Qt built it.
    auto* eigenes = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!bildschirm || !grid || !eigenes)
        return;
    const QRect frei = bildschirm->availableGeometry();
    // With 1920 by 1040 pixels available, the width is min(960, 500) = 500 and the height left for
    // text is 1040 - 150 = 890.
    const int breite = std::min(frei.width() / 2, 500);
    const int platz = frei.height() - kRahmenUndKnoepfe;
    // A trial label with the box's text, font and flags, measured first; when the text fits, the
    // unique_ptr deletes it and the box is unchanged.
    auto text = std::make_unique<QLabel>(eigenes->text());
    text->setObjectName(QStringLiteral("Meldungstext"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(eigenes->textInteractionFlags());
    text->setFont(eigenes->font());
    // Applies the style before measuring, as it can change the font and with it the height.
    text->ensurePolished();
    if (text->heightForWidth(breite) <= platz)
        return;
    int zeile = 0, spalte = 0, zeilen = 1, spalten = 1;
    // The scroll area takes over the grid cells of the hidden label, so icon and buttons keep
    // their places.
    grid->getItemPosition(grid->indexOf(eigenes), &zeile, &spalte, &zeilen, &spalten);
    eigenes->hide();
    auto* rolle = new QScrollArea(&box);
    rolle->setObjectName(QStringLiteral("Meldungstext_Rolle"));
    rolle->setFrameShape(QFrame::NoFrame);
    rolle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolle->setWidgetResizable(true);
    // The scroll area takes ownership of the label, hence release().
    rolle->setWidget(text.release());
    // The scroll bar's width is added so that the text keeps the width it was measured at. On a
    // very low screen the area still gets 100 pixels.
    rolle->setFixedSize(breite + rolle->verticalScrollBar()->sizeHint().width(), std::max(platz, 100));
    grid->addWidget(rolle, zeile, spalte, zeilen, spalten);
}

} // namespace message_service_detail

MessageService& messages()
{
    return *message_service_detail::current();
}

std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> service)
{
    auto old = std::move(message_service_detail::current());
    message_service_detail::current() = std::move(service);
    return old;
}

// With question false, kind, buttons and defaultButton have no effect: the box has no icon and a
// single OK.
std::unique_ptr<QMessageBox> messageBox(const QString& text, MessageService::Kind kind, MessageService::Buttons buttons,
                                        MessageService::Button defaultButton, bool question)
{
    auto box = std::make_unique<QMessageBox>(question ? message_service_detail::iconFor(kind) : QMessageBox::NoIcon,
                                             QApplication::applicationDisplayName(),
                                             message_service_detail::display(text),
                                             question ? buttons : MessageService::Buttons(QMessageBox::Ok),
                                             QApplication::activeWindow());
    // Texts may come from files and peers: never read as markup.
    box->setTextFormat(Qt::PlainText);
    if (question)
        box->setDefaultButton(defaultButton);
    message_service_detail::translateButtons(*box);
    // Comes after setTextFormat() and the constructor's text, since it measures the label as it
    // stands and may replace it.
    message_service_detail::langenTextRollen(*box);
    return box;
}

void focusField(QWidget* field)
{
    if (!field || !field->isVisible() || !field->isEnabled() || field->focusPolicy() == Qt::NoFocus)
        return;
    field->setFocus(Qt::OtherFocusReason);
    // Selected so that the next typing replaces the rejected or old entry.
    if (auto* zeile = qobject_cast<QLineEdit*>(field))
        zeile->selectAll();
}

void showMessageFor(QWidget* field, const QString& text)
{
    // The Qt service returns only when the box is closed; focusing earlier would lose the focus to
    // the box.
    messages().showMessage(text);
    focusField(field);
}

void showMessageAfterCommit(Database& db, const QString& text)
{
    // The text is captured by value because the callback may outlive the caller's string; the
    // service is looked up when it runs.
    db.afterCommit([text] { messages().showMessage(text); });
}

void QtMessageService::showMessage(const QString& text)
{
    messageBox(text, Kind::Information, QMessageBox::Ok, QMessageBox::Ok, false)->exec();
}

MessageService::Button QtMessageService::ask(const QString& text, Kind kind, Buttons buttons,
                                             Button defaultButton)
{
    const int r = messageBox(text, kind, buttons, defaultButton, true)->exec();
    const auto pressed = static_cast<Button>(r);
    // A result that is not among the offered buttons counts as defaultButton, so callers need no
    // branch for it.
    return buttons.testFlag(pressed) ? pressed : defaultButton;
}

std::optional<QString> QtMessageService::askText(const QString& caption, const QString& prompt,
                                                 const QString& value, bool password)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                               password ? QLineEdit::Password : QLineEdit::Normal,
                                               value, &ok);
    // Keeps cancelling apart from an empty text confirmed with OK.
    if (!ok)
        return std::nullopt;
    return text;
}

// Built on askText(), so after a cancel the text is empty and the flag false.
MessageService::TextEntry MessageService::askTextEntry(const QString& caption, const QString& prompt,
                                                     const QString& value, bool password)
{
    const auto antwort = askText(caption, prompt, value, password);
    return {antwort.value_or(QString()), antwort.has_value()};
}

MessageService::TextEntry QtMessageService::askTextEntry(const QString& caption, const QString& prompt,
                                                         const QString& value, bool password)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The typed text is returned even after a cancel, unlike in the base version; callers must
    // look at the flag to tell the two apart.
    return {dialog.textValue(), ok};
}

bool QtMessageService::openDocument(const QString& pathOrUrl)
{
    const QUrl url = pathOrUrl.contains(QStringLiteral("://"))
        ? QUrl(pathOrUrl)
        : QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath());
    return QDesktopServices::openUrl(url);
}
