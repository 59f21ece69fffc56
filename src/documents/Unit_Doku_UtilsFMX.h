#pragma once

// The checks a file passes before it is taken into the document store, and
// the free space of a disk.

#include <QString>
#include <QStringList>
#include <functional>

// True when any path, lower-cased, contains the extension of an executable
// file kind anywhere (also in a folder name).
bool EnthaeltAusfuehrbareDatei(const QStringList& pfade);
// True when the file exists and cannot be read now: not readable, or
// locked by another program.
bool DateiInBenutzung(const QString& pfad);
bool EineDateiInBenutzung(const QStringList& pfade);
// Free bytes of the file system holding the path; 0 when unknown.
qint64 FreierSpeicherplatz(const QString& pfad);
// Free bytes of the file system of the home folder.
qint64 FreierSpeicherplatzHome(const QString& pfad = QString());

// Replaces the free-space reading (tests); an empty function restores it.
void setFreierSpeicherplatzQuelle(std::function<qint64(const QString&)> quelle);
