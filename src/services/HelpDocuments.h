#pragma once

// The help documents of the data folder's "Hilfe" folder, which the
// installation lays out, and the one way the screens open them.

#include <QString>
#include <QStringList>

// Opens the help document of that file name with the desktop's viewer. A
// document that is missing, or that nothing can open, is said in German
// instead of failing silently; false then.
bool openHelpDocument(const QString& fileName);

// The full path of a help document in the data folder.
QString helpDocumentPath(const QString& fileName);
