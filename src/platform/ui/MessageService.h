#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>
#include <optional>

class Database;
class QWidget;

// Every message, question and "open" of the program goes through this one
// service. The program installs the modal Qt implementation; tests install
// a recording one that keeps every text and answers from a script.
class MessageService {
public:
    enum class Kind { Information, Question, Warning, Error };
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    virtual ~MessageService() = default;

    // A message with one OK button.
    virtual void showMessage(const QString& text) = 0;
    // A question; returns the button pressed (the default button when the
    // dialog is closed otherwise).
    virtual Button ask(const QString& text, Kind kind, Buttons buttons, Button defaultButton) = 0;
    // Asks for one line of text; no value when cancelled. A password field
    // does not show what is typed.
    virtual std::optional<QString> askText(const QString& caption, const QString& prompt,
                                           const QString& value, bool password) = 0;
    // Asks for one line of text and gives back what was typed, whichever
    // button closed the dialog; accepted tells whether it was OK.
    struct TextEntry {
        QString text;
        bool accepted = false;
    };
    virtual TextEntry askTextEntry(const QString& caption, const QString& prompt, const QString& value,
                                   bool password);
    // Opens a document, folder or web address with the desktop's program
    // for it; never through a shell. False when nothing could open it.
    virtual bool openDocument(const QString& pathOrUrl) = 0;
};

MessageService& messages();
// Installs a service and returns the one it replaces.
std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> service);

// The dialog of a message (without icon and with OK only) or of a question,
// parented to the active window; QtMessageService runs it.
std::unique_ptr<QMessageBox> messageBox(const QString& text, MessageService::Kind kind, MessageService::Buttons buttons,
                                        MessageService::Button defaultButton, bool question);

// Modal dialogs over the active window.
class QtMessageService : public MessageService {
public:
    void showMessage(const QString& text) override;
    Button ask(const QString& text, Kind kind, Buttons buttons, Button defaultButton) override;
    std::optional<QString> askText(const QString& caption, const QString& prompt,
                                   const QString& value, bool password) override;
    TextEntry askTextEntry(const QString& caption, const QString& prompt, const QString& value,
                           bool password) override;
    bool openDocument(const QString& pathOrUrl) override;
};

// Short forms used all over the program.
inline void showMessage(const QString& text) { messages().showMessage(text); }
// A message about what a write did or left out, while the write may still
// hold the data file: shown once its transaction has committed, so that the
// data file is free while the user reads it; at once outside a transaction.
// A write rolled back shows none (the error that undid it has its own).
void showMessageAfterCommit(Database& db, const QString& text);
// A message about what the user entered in a field: after it the focus is in
// that field, its text selected, so that the next keys correct it there.
void showMessageFor(QWidget* field, const QString& text);
// Gives the field the focus as a message about it does (nothing where the
// user cannot reach the field).
void focusField(QWidget* field);
