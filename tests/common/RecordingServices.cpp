#include "RecordingServices.h"

namespace recording_detail {

std::optional<QString> take(std::deque<std::optional<QString>>& answers)
{
    if (answers.empty())
        return std::nullopt;
    const bool cancelled = !answers.front().has_value();
    const QString value = answers.front().value_or(QString());
    answers.pop_front();
    if (cancelled)
        return std::nullopt;
    return value;
}

} // namespace recording_detail

void RecordingMessageService::showMessage(const QString& text)
{
    texts << text;
    messagesShown << text;
    if (onMessage)
        onMessage(text);
}

MessageService::Button RecordingMessageService::ask(const QString& text, Kind kind, Buttons buttons,
                                                    Button defaultButton)
{
    texts << text;
    questions.push_back({text, kind, buttons, defaultButton});
    if (answers.empty())
        return defaultButton;
    const Button b = answers.front();
    answers.pop_front();
    return b;
}

std::optional<QString> RecordingMessageService::askText(const QString& caption, const QString& prompt,
                                                        const QString& value, bool password)
{
    (void)value;
    texts << prompt;
    prompts << prompt;
    promptCaptions << caption;
    promptMasked.push_back(password);
    return recording_detail::take(textAnswers);
}

MessageService::TextEntry RecordingMessageService::askTextEntry(const QString& caption, const QString& prompt,
                                                                const QString& value, bool password)
{
    if (textEntries.empty())
        return MessageService::askTextEntry(caption, prompt, value, password);
    texts << prompt;
    prompts << prompt;
    promptCaptions << caption;
    promptMasked.push_back(password);
    TextEntry e = textEntries.front();
    textEntries.pop_front();
    return e;
}

bool RecordingMessageService::openDocument(const QString& pathOrUrl)
{
    opened << pathOrUrl;
    return openSucceeds;
}


std::optional<QString> RecordingDialogService::saveFileName(const QString& caption, const QString& proposedPath,
                                                            const QString& filter)
{
    captions << caption;
    proposals << proposedPath;
    filters << filter;
    return recording_detail::take(answers);
}

std::optional<QString> RecordingDialogService::openFileName(const QString& caption, const QString& folder,
                                                            const QString& filter)
{
    captions << caption;
    proposals << folder;
    filters << filter;
    return recording_detail::take(answers);
}

std::optional<QString> RecordingDialogService::existingFolder(const QString& caption, const QString& folder)
{
    captions << caption;
    proposals << folder;
    filters << QString();
    return recording_detail::take(answers);
}

QStringList RecordingDialogService::openFileNames(const QString& caption, const QString& folder, const QString& filter)
{
    captions << caption;
    proposals << folder;
    filters << filter;
    if (fileLists.empty())
        return {};
    QStringList l = fileLists.front();
    fileLists.pop_front();
    return l;
}
