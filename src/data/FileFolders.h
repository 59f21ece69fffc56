#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class TSaveDialog;

// Where the program's file choosers start, and what it says after writing a
// file the user chose. Every chooser of one kind starts in the folder last
// chosen for that kind in this run; before that in the data folder (backups
// in its "Backup" folder), where the program's own files are.
enum class FileKind {
    Export,        // DATEV, tax-audit and donation lists, report exports, audit reports
    Backup,        // the program's backups, saved and restored, and document backups
    BankStatement, // statement files of the bank readers
    Import,        // member lists, old-version backups, certificates
    Layout,        // report templates and donation-receipt layouts
    Document,      // receipts attached to bookings
};

QString fileStartFolder(FileKind kind);
// Notes the folder of a chosen file (or a chosen folder) for the kind.
void rememberFileFolder(FileKind kind, const QString& chosenPath, bool isFolder = false);
void forgetFileFolders();

// A save chooser proposing proposedName in the kind's start folder. The
// suffix (without dot) is added when the user typed none; no value when
// cancelled or left empty.
std::optional<QString> chooseSaveFile(FileKind kind, const QString& caption, const QString& proposedName,
                                      const QString& filter, const QString& suffix = QString());
// The save dialog component of a screen, with its proposed name placed in the
// kind's start folder; true when the user chose a file.
bool chooseSaveFile(TSaveDialog& dialog, FileKind kind);
std::optional<QString> chooseOpenFile(FileKind kind, const QString& caption, const QString& filter);
QStringList chooseOpenFiles(FileKind kind, const QString& caption, const QString& filter);
std::optional<QString> chooseFolder(FileKind kind, const QString& caption);

// The notice after a file was written where the user chose: what was done,
// then where the file lies.
QString fileWrittenNotice(const QString& path, const QString& whatWasDone = QString());
