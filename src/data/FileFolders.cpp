/*
 * Each chooser here takes its start from fileStartFolder, shows its dialog and hands a non-empty
 * result to rememberFileFolder, so the next chooser of that kind opens where this one ended. The
 * folders sit in one static map without a lock, lost when the program ends.
 */
#include "data/FileFolders.h"

#include "data/Unit_DataVar.h"
#include "platform/Seams.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogService.h"

#include <QDir>
#include <QFileInfo>
#include <map>

namespace file_folders_detail {

std::map<FileKind, QString>& lastFolders()
{
    static std::map<FileKind, QString> folders;
    return folders;
}

QString withoutTrailingSlash(QString folder)
{
    // The size check keeps a lone "/" from becoming empty; "/daten//" becomes "/daten".
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

std::optional<QString> remembered(FileKind kind, const std::optional<QString>& chosen, bool isFolder = false)
{
    // A blank path counts as cancelled and leaves the folder noted before untouched.
    if (!chosen || chosen->trimmed().isEmpty())
        return std::nullopt;
    rememberFileFolder(kind, *chosen, isFolder);
    return chosen;
}

} // namespace file_folders_detail

QString fileStartFolder(FileKind kind)
{
    namespace d = file_folders_detail;
    const auto last = d::lastFolders().find(kind);
    // The folder may have vanished since it was noted, so it is checked on each call; the entry
    // stays and counts again once the folder is back.
    if (last != d::lastFolders().end() && QFileInfo(last->second).isDir())
        return last->second;
    const QString data = d::withoutTrailingSlash(Datenpfad);
    if (data.isEmpty() || !QFileInfo(data).isDir())
        return seams().homeFolder();
    const QString backup = data + QStringLiteral("/Backup");
    if (kind == FileKind::Backup && QFileInfo(backup).isDir())
        return backup;
    return data;
}

void rememberFileFolder(FileKind kind, const QString& chosenPath, bool isFolder)
{
    const QFileInfo info(chosenPath);
    // For a file "/a/b/x.csv" this gives "/a/b"; a chosen folder "/a/b" must be kept whole, or its
    // parent "/a" would be noted.
    const QString folder = isFolder ? info.absoluteFilePath() : info.absolutePath();
    if (!chosenPath.isEmpty() && QFileInfo(folder).isDir())
        file_folders_detail::lastFolders()[kind] = file_folders_detail::withoutTrailingSlash(folder);
}

void forgetFileFolders()
{
    file_folders_detail::lastFolders().clear();
}

std::optional<QString> chooseSaveFile(FileKind kind, const QString& caption, const QString& proposedName,
                                      const QString& filter, const QString& suffix)
{
    std::optional<QString> chosen = file_folders_detail::remembered(
        kind, dialogs().saveFileName(caption, fileStartFolder(kind) + u'/' + proposedName, filter));
    // With suffix "csv", "liste" becomes "liste.csv", while "liste.txt" stays as typed.
    if (chosen && !suffix.isEmpty() && QFileInfo(*chosen).suffix().isEmpty())
        *chosen += u'.' + suffix;
    return chosen;
}

bool chooseSaveFile(TSaveDialog& dialog, FileKind kind)
{
    // An absolute name already carries its folder, so putting the start folder before it would
    // break the path.
    if (!QFileInfo(dialog.FileName).isAbsolute())
        dialog.FileName = fileStartFolder(kind) + u'/' + dialog.FileName;
    if (!dialog.Execute())
        return false;
    rememberFileFolder(kind, dialog.FileName);
    return true;
}

std::optional<QString> chooseOpenFile(FileKind kind, const QString& caption, const QString& filter)
{
    return file_folders_detail::remembered(kind, dialogs().openFileName(caption, fileStartFolder(kind), filter));
}

QStringList chooseOpenFiles(FileKind kind, const QString& caption, const QString& filter)
{
    const QStringList chosen = dialogs().openFileNames(caption, fileStartFolder(kind), filter);
    // The first file's folder stands for the whole selection; an empty list changes nothing.
    if (!chosen.isEmpty())
        rememberFileFolder(kind, chosen.first());
    return chosen;
}

std::optional<QString> chooseFolder(FileKind kind, const QString& caption)
{
    return file_folders_detail::remembered(kind, dialogs().existingFolder(caption, fileStartFolder(kind)), true);
}

QString fileWrittenNotice(const QString& path, const QString& whatWasDone)
{
    const QString lead = whatWasDone.isEmpty() ? QStringLiteral("Die Datei wurde gespeichert.") : whatWasDone;
    return lead + QStringLiteral("\r\rSpeicherort:\r") + QDir::toNativeSeparators(path);
}
