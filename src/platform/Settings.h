#pragma once

#include <QString>

// Settings of one installation: the file KVR_Einstellungen.ini in the data
// folder, read once at start. Built-in passwords, keys, access codes and
// server addresses live here instead of in the code; a missing file or key
// gives the built-in default, which callers pass at the place of use.
namespace Settings {

void load(const QString& dataFolder);   // reads <dataFolder>KVR_Einstellungen.ini
// Reads the named file of the same form (the online-mode server's
// configuration); false when it cannot be read.
bool loadFile(const QString& path);
void clear();                           // back to built-in defaults only
QString value(const QString& key, const QString& builtInDefault);
QString fileName();                     // "KVR_Einstellungen.ini"

} // namespace Settings
