#pragma once

// The general helper library: classes of class-level functions grouped by
// topic; none of them is ever instantiated and none keeps state. Errors of
// the system, of file access and of conversions go to the caller as AppError.

#include "data/MyToolsOSX.h"
#include "data/MyToolsParams.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>

class Field;
class QIODevice;

class TMyToolsObjects {
public:
    // Frees the object when there is one and empties the reference.
    template <class T>
    static void free(T*& AObject)
    {
        delete AObject;
        AObject = nullptr;
    }
};

class TMytoolsColor {
public:
    // "red:green:blue" (three decimal numbers 0..255) as opaque 0xFFRRGGBB.
    static quint32 RGBtoAlphaColor(const QString& ARGB);
};

class TMyToolsDataSet {
public:
    // Moves to the first row when there is one; whether there are rows.
    static bool First(Dataset& ADataSet);
    // Sets the filter condition and filtering (on unless the text is
    // empty), reads an open dataset again, then First.
    static bool Filter(Dataset& ADataSet, const QString& AFilter);
    static bool AfterScrollReady(const Dataset& ADataSet);
    // "prefix.field" for every field of the dataset, joined with ",".
    static QString getSelectElemets(const Dataset& ADataSet, const QString& APrefix);
    // The distinct values of one field over all rows, sorted; time stamps
    // (the database's "yyyy-mm-dd hh:nn:ss") as "dd.mm.yyyy".
    static QStringList getGroupItems(Dataset& ADataSet, const QString& AFieldName);
};

class TMyToolsDate {
public:
    static QString CurrentYear();
};

class TMyToolsDirectory {
public:
    static QString GetExeFolder();
    static QString GetExePath();
};

class TMyToolsEXE {
public:
    // major + "_" + minor, release and build as two digits each.
    static QString getVersionNR();
    static QString getNameNoEX();
    static QString getNameWithEx();
    static bool isRunnig(const QString& AExeName);
    static bool TaskKill(const QString& AExeName);
    static bool ExeKill(const QString& AExeName);
    static void Start(const QString& AExeName);
};

class TMytoolsFile {
public:
    static QString getChecksum(const QString& AFileName);
    static bool canOpen(const QString& AFileName);
    static qint64 getSize(const QString& AFileName);
    // "100 Bytes", "1,5 Kb", "2,25 Mb", "1 Gb": mask "####0.##" with the
    // program's decimal separator.
    static QString getFormatSize(qint64 ASize);
    static bool Open(const QString& AFileName);
    // True when ANewVersion is newer than AOldVersion (both read by
    // VersionsnummerZerlegen, compared part by part).
    static bool isNewerVersion(const QString& AOldVersion, const QString& ANewVersion);
};

class TMyToolsHash {
public:
    // MD5 as lower-case hexadecimal text.
    static QString GetMD5(QIODevice& AStream);
    static QString GetMD5(const QString& AFileName);
    static QString GetMD5(const Field& ABlobField);
    static QString GetMD5FromString(const QString& AText);
};

// An in-memory table: its own connection and one dataset on it.
class TMyMemTable {
public:
    TMyMemTable();
    Database Connection;
    Dataset Table;
};

class TMytoolsMemTable {
public:
    static std::unique_ptr<TMyMemTable> CreateMem();
};

class TMyToolsPath {
public:
    static bool DirectoryExists(const QString& APath);
};

class TMyToolsStream {
public:
    static QString getChecksum(const Field& ABlobField);
    // The stream's content from its current position, as UTF-8 text.
    static QString ToString(QIODevice& AStream);
};

class TMyToolsStrings {
public:
    // A new unique identifier in the standard 38-character form with braces
    // and upper-case letters; with time, directly followed by the current
    // date and time in the program's short formats.
    static QString GetGui(bool AWithTime);
    static void Add(QString& AString, const QString& AText);
    static void SeperatedString(QString& AString, const QString& AText, const QString& ASeperator);
    static QString deleteZeroFromFront(const QString& AText);
    // The first web address (from "http://", "https://" or "www.") up to
    // the next blank; empty without a start or without a blank after it.
    static QString URLexists(const QString& AText);
    // 1..26 to "A".."Z"; other numbers leave AResult as it is.
    static void NumberToLetter(int ANumber, QString& AResult);
    static QString defString(const QString& AText, const QString& ADefault);
    static qint64 defInteger(const QString& AText, qint64 ADefault);
    static bool defBool(const QString& AText, bool ADefault);
    static QDateTime defDateTime(const QString& AText, const QDateTime& ADefault);
    // Split at every delimiter (blanks do not split); empty text, no items.
    static QStringList getStringList(const QString& AText, QChar ADelimiter);
    static void ReplaceSpecialCaracter(QString& AString, const QString& AReplacement, bool AWithDot);
};

class TMyToolsStringList {
public:
    static bool ValueInList(const QStringList& AList, const QString& AValue, bool AIgnoreCase);
};

class TMyToolsJSON {
public:
    // The JSON object of the text; a text that is no JSON object gives an
    // empty object and raises nothing.
    static QJsonObject CreateJSONObject(const QString& AText);
};

class TMyToolsSystem {
public:
    static QString getComputername();
    static QString getUsername();
};

class TMyToolsXML {
public:
    // AXml is one element; among its child elements other than the one at
    // AExceptIndex, the index of the first that has a child element named
    // ATagName holding AValue; -1 when none (or the text is no XML).
    static int FoundValueInTag(const QString& AXml, int AExceptIndex, const QString& ATagName,
                               const QString& AValue);
};

// Four two-digit numbers at the character positions 1, 4, 6 and 8 of a
// version text; a part that is no number counts as 0.
TMyVersion VersionsnummerZerlegen(const QString& AVersion);
