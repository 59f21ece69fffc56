#pragma once

#include "platform/ui/DialogService.h"
#include "platform/ui/MessageService.h"

#include <QPixmap>
#include <QStringList>
#include <deque>
#include <functional>

class QWidget;

// The window with a dialog shown over it, where the dialog stands on the
// screen (pictures of messages as a user meets them).
QPixmap fensterMitDialog(QWidget* fenster, QWidget* dialog);

// What a message, question or file dialog shown while the program's write
// transaction holds the data file does: by default a critical line on the
// log; the test executables make it a failure of the running test.
void setMessageUnderWriteLockHandler(std::function<void(const QString&)> handler);

// Keeps every text the program shows or asks, exactly as given, and answers
// questions from a script. Without a scripted answer a question takes its
// default button and a text prompt is cancelled.
class RecordingMessageService : public MessageService {
public:
    struct Question {
        QString text;
        Kind kind;
        Buttons buttons;
        Button defaultButton;
    };

    void showMessage(const QString& text) override;
    Button ask(const QString& text, Kind kind, Buttons buttons, Button defaultButton) override;
    std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& value,
                                   bool password) override;
    TextEntry askTextEntry(const QString& caption, const QString& prompt, const QString& value,
                           bool password) override;
    bool openDocument(const QString& pathOrUrl) override;
    // Forgets what was shown and asked, and the answers not yet given.
    void clear();

    QStringList texts;              // every message and question, in order
    QStringList messagesShown;      // showMessage only
    std::vector<Question> questions;
    QStringList prompts;
    QStringList promptCaptions;           // the dialog titles of the text prompts
    std::vector<bool> promptMasked;       // whether each text prompt hid what was typed
    QStringList opened;
    std::deque<Button> answers;                 // for ask()
    std::deque<std::optional<QString>> textAnswers; // for askText()
    std::deque<TextEntry> textEntries;  // for askTextEntry(); without one it answers as askText()
    bool openSucceeds = true;
    // Runs on every shown message, e.g. to fail a test on an unexpected one.
    std::function<void(const QString&)> onMessage;
    // Runs on every question before its answer: what happens on the machine
    // while the user reads it.
    std::function<void(const QString&)> onAsk;
    // With KVR_MELDUNGSBILDER set: the name of the pictures of the messages
    // (the test's), numbered.
    QString bildname;
};

class RecordingDialogService : public DialogService {
public:
    std::optional<QString> saveFileName(const QString& caption, const QString& proposedPath,
                                        const QString& filter) override;
    std::optional<QString> openFileName(const QString& caption, const QString& folder,
                                        const QString& filter) override;
    std::optional<QString> existingFolder(const QString& caption, const QString& folder) override;
    // Answered from fileLists; without one as a cancel.
    QStringList openFileNames(const QString& caption, const QString& folder, const QString& filter) override;

    QStringList captions;
    QStringList proposals;
    QStringList filters;
    std::deque<std::optional<QString>> answers; // the chosen path, or cancel
    std::deque<QStringList> fileLists;          // for openFileNames()
    // Runs while a file dialog is open, before its answer: what happens on
    // the machine while the user looks for a file.
    std::function<void()> whileOpen;
};
