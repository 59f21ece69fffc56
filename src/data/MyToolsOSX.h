#pragma once

// The helper library's platform class: what the library needs of the
// operating system it runs on.

#include "data/MyToolsParams.h"

#include <QString>

class MyToolsPlatform {
public:
    // The bundle's version text split at "."; a part that is no number
    // leaves it and the parts after it at 0.
    static TMyVersion getVersionNR();
    // Ending other programs is not offered on this platform.
    static bool ExeKill(const QString& AExeName);
    static bool TaskKill(const QString& AExeName);
    // Opens a file, folder or web address with the desktop's program for it
    // (the open service, never a shell); false when nothing could open it.
    static bool FileOpen(const QString& APath);
    // The login name of the user running the program.
    static QString getUsername();
    // The computer's network host name; a failing system call raises.
    static QString getComputername();
};
