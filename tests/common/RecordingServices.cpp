/*
 * Replaces the program's message and file dialogs in tests: what would be shown is stored in
 * lists, and the reply comes from the front of a queue the test has filled. Before recording, the
 * dialog methods check that the data file's write transaction is not held, and report through a
 * replaceable handler if it is. Messages and questions can also be saved as pictures. Callbacks
 * run after the recording and before the reply is taken, so they can still change what is
 * answered.
 */
#include "RecordingServices.h"

#include "data/Unit_DataCon.h"

#include <QApplication>
#include <QDir>
#include <sqlite3.h>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

namespace recording_detail {

// The window a message belongs to: the active one, else the largest shown.
QWidget* fensterDerMeldung()
{
    if (QWidget* aktiv = QApplication::activeWindow())
        return aktiv;
    QWidget* groesstes = nullptr;
    // Size means area: 800x600 (480000) beats 1000x400 (400000). On a tie the window met first
    // stays, and with no visible window the result is null.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (!groesstes || w->width() * w->height() > groesstes->width() * groesstes->height()))
            groesstes = w;
    return groesstes;
}

// With KVR_MELDUNGSBILDER naming a folder, each message and question is also
// shown as the program shows it, over its window, and kept there as a
// picture named after the test: to read the texts as a user meets them.
void meldungsbild(const QString& bildname, const QString& text, MessageService::Kind kind,
                  MessageService::Buttons buttons, MessageService::Button defaultButton, bool question)
{
    // Both are static: the folder is read once, at the first call, and the number keeps counting
    // through the whole process, so two pictures from one run never share a name.
    static const QString ordner = qEnvironmentVariable("KVR_MELDUNGSBILDER");
    static int nummer = 0;
    // Widgets need a QApplication; under a plain QCoreApplication no picture is made.
    if (ordner.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QWidget* fenster = fensterDerMeldung();
    const auto box = messageBox(text, kind, buttons, defaultButton, question);
    // Passing the flags keeps the box a window of its own. The one-argument setParent() would drop
    // the window type and embed the box in its parent.
    if (fenster && box->parentWidget() != fenster)
        box->setParent(fenster, box->windowFlags());
    box->show();
    // Lets the pending show and layout events run before the picture is taken.
    QApplication::processEvents();
    const QPixmap bild = fenster ? fensterMitDialog(fenster, box.get()) : box->grab();
    box->hide();
    // Without a name (a program of its own): the program and its process.
    QString test = bildname.isEmpty() ? QStringLiteral("%1_%2")
                                            .arg(QCoreApplication::applicationName())
                                            .arg(QCoreApplication::applicationPid())
                                      : bildname;
    // Replaces characters that do not belong in a file name, above all the slash, which would
    // point to a subfolder: "Suite/Case.0" becomes "Suite_Case.0". If it is the third picture of
    // the process, the file is "Suite_Case.0_003.png".
    test.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    QDir().mkpath(ordner);
    bild.save(QStringLiteral("%1/%2_%3.png").arg(ordner, test).arg(++nummer, 3, 10, QChar(u'0')));
}

// Takes the next scripted answer. An empty queue and a scripted cancel both give nullopt, but only
// the cancel uses up an entry.
std::optional<QString> take(std::deque<std::optional<QString>>& answers)
{
    if (answers.empty())
        return std::nullopt;
    // The front entry is copied out first, because pop_front() destroys it.
    const bool cancelled = !answers.front().has_value();
    const QString value = answers.front().value_or(QString());
    answers.pop_front();
    if (cancelled)
        return std::nullopt;
    return value;
}

// Holds the handler in a function-local static, which exists from its first use on, whatever the
// order of static initialisation.
std::function<void(const QString&)>& meldungBeiSchreibsperre()
{
    static std::function<void(const QString&)> melden;
    return melden;
}

// A message or question shown while the program's write transaction holds
// the data file keeps every other program (and the next click) out of it
// for as long as the user reads: each one fails the test that shows it.
void schreibsperrePruefen(const QString& text)
{
    if (!Form_DataCon || !Form_DataCon->FDConnection.isOpen())
        return;
    // Only a write transaction on the main database counts; a read transaction or a write to an
    // attached database passes.
    if (sqlite3_txn_state(Form_DataCon->FDConnection.handle(), "main") != SQLITE_TXN_WRITE)
        return;
    if (const auto& melden = meldungBeiSchreibsperre())
        melden(text);
    else
        qCritical("Meldung bei gehaltener Schreibtransaktion: %s", qPrintable(text));
}

} // namespace recording_detail

void setMessageUnderWriteLockHandler(std::function<void(const QString&)> handler)
{
    recording_detail::meldungBeiSchreibsperre() = std::move(handler);
}

QPixmap fensterMitDialog(QWidget* fenster, QWidget* dialog)
{
    // The picture covers both rectangles. A window at (100,100) of 800x600 and a dialog at
    // (850,300) of 300x200 give 1050x600, with the dialog drawn at (750,200). The parts neither
    // covers stay dark gray.
    const QRect flaeche = fenster->geometry().united(dialog->geometry());
    QPixmap bild(flaeche.size());
    bild.fill(Qt::darkGray);
    QPainter maler(&bild);
    maler.drawPixmap(fenster->geometry().topLeft() - flaeche.topLeft(), fenster->grab());
    // Drawn second, so that the dialog lies over the window.
    maler.drawPixmap(dialog->geometry().topLeft() - flaeche.topLeft(), dialog->grab());
    return bild;
}

void RecordingMessageService::showMessage(const QString& text)
{
    recording_detail::schreibsperrePruefen(text);
    texts << text;
    messagesShown << text;
    recording_detail::meldungsbild(bildname, text, Kind::Information, QMessageBox::Ok, QMessageBox::Ok, false);
    if (onMessage)
        onMessage(text);
}

MessageService::Button RecordingMessageService::ask(const QString& text, Kind kind, Buttons buttons,
                                                    Button defaultButton)
{
    recording_detail::schreibsperrePruefen(text);
    texts << text;
    questions.push_back({text, kind, buttons, defaultButton});
    recording_detail::meldungsbild(bildname, text, kind, buttons, defaultButton, true);
    // Runs before the queue is examined, so the callback may itself add the answer to this
    // question.
    if (onAsk)
        onAsk(text);
    if (answers.empty())
        return defaultButton;
    const Button b = answers.front();
    answers.pop_front();
    return b;
}

// The proposed value is ignored: without a scripted answer the prompt is cancelled, not accepted
// with its default.
std::optional<QString> RecordingMessageService::askText(const QString& caption, const QString& prompt,
                                                        const QString& value, bool password)
{
    (void)value;
    recording_detail::schreibsperrePruefen(prompt);
    texts << prompt;
    prompts << prompt;
    promptCaptions << caption;
    promptMasked.push_back(password);
    return recording_detail::take(textAnswers);
}

MessageService::TextEntry RecordingMessageService::askTextEntry(const QString& caption, const QString& prompt,
                                                                const QString& value, bool password)
{
    // Passes the call on before anything is recorded here, so a prompt that then goes through
    // askText() is listed only once.
    if (textEntries.empty())
        return MessageService::askTextEntry(caption, prompt, value, password);
    recording_detail::schreibsperrePruefen(prompt);
    texts << prompt;
    prompts << prompt;
    promptCaptions << caption;
    promptMasked.push_back(password);
    TextEntry e = textEntries.front();
    textEntries.pop_front();
    return e;
}

// Opens nothing; it notes the target and reports the success the test has set.
bool RecordingMessageService::openDocument(const QString& pathOrUrl)
{
    opened << pathOrUrl;
    return openSucceeds;
}

// The callbacks, bildname and openSucceeds keep their values.
void RecordingMessageService::clear()
{
    texts.clear();
    messagesShown.clear();
    questions.clear();
    prompts.clear();
    promptCaptions.clear();
    promptMasked.clear();
    opened.clear();
    answers.clear();
    textAnswers.clear();
    textEntries.clear();
}

std::optional<QString> RecordingDialogService::saveFileName(const QString& caption, const QString& proposedPath,
                                                            const QString& filter)
{
    recording_detail::schreibsperrePruefen(caption);
    captions << caption;
    proposals << proposedPath;
    filters << filter;
    if (whileOpen)
        whileOpen();
    return recording_detail::take(answers);
}

std::optional<QString> RecordingDialogService::openFileName(const QString& caption, const QString& folder,
                                                            const QString& filter)
{
    recording_detail::schreibsperrePruefen(caption);
    captions << caption;
    proposals << folder;
    filters << filter;
    if (whileOpen)
        whileOpen();
    return recording_detail::take(answers);
}

std::optional<QString> RecordingDialogService::existingFolder(const QString& caption, const QString& folder)
{
    recording_detail::schreibsperrePruefen(caption);
    captions << caption;
    proposals << folder;
    // The empty entry keeps captions, proposals and filters at the same index for the same dialog.
    filters << QString();
    return recording_detail::take(answers);
}

QStringList RecordingDialogService::openFileNames(const QString& caption, const QString& folder, const QString& filter)
{
    recording_detail::schreibsperrePruefen(caption);
    captions << caption;
    proposals << folder;
    filters << filter;
    // Several files are answered from a queue of their own; answers is not touched.
    if (fileLists.empty())
        return {};
    QStringList l = fileLists.front();
    fileLists.pop_front();
    return l;
}
