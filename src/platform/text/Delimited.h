#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Reading of delimited text files (bank CSV exports).
namespace Delimited {

// Splits a text at CR LF, LF or CR. A final line break adds no empty line.
QList<QStringView> lines(QStringView text);

// Splits one line at the separator. A field that starts with the quote
// character runs to the next lone quote; a doubled quote inside stands for
// one. Blanks are part of the fields and never separate.
QStringList fields(QStringView line, QChar separator, QChar quote = u'"');

} // namespace Delimited
