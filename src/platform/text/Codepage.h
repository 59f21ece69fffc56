#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <string>

// The single-byte code page of German Windows and macOS exports (Windows-1252)
// and the choice between it and UTF-8 for files from outside.
namespace Codepage {

// Characters outside the code page become "?".
QByteArray toWindows1252(QStringView text);
// The same, appended to a growing buffer.
void appendWindows1252(std::string& out, QStringView text);
QString fromWindows1252(QByteArrayView bytes);

bool hasUtf8Bom(QByteArrayView bytes);
bool isValidUtf8(QByteArrayView bytes);

// A file expected in UTF-8: read as UTF-8 (a byte-order mark is dropped);
// bytes that are not valid UTF-8 are read as Windows-1252.
QString decodeUtf8OrWindows1252(QByteArrayView bytes);
// A file expected in Windows-1252: read as such unless it starts with a
// UTF-8 byte-order mark.
QString decodeWindows1252OrBomUtf8(QByteArrayView bytes);

} // namespace Codepage
