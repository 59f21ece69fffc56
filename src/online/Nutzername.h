#pragma once

// How a user name is kept, shared by the program and the online-mode server:
// without blanks at either end, so that a name typed or pasted with a blank
// around it names the same user wherever it is compared.

#include <QChar>
#include <QString>

// A blank of a user name: a control character or the ordinary blank
// (U+0000 to U+0020), and every other space of Unicode: U+0085, U+00A0,
// U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000 (the
// non-breaking ones among them U+00A0, U+2007 and U+202F). Trimming and the
// check for names that differ only in blanks count the same characters.
bool isUserNameBlank(QChar c);

// A user name without blanks at either end; blanks inside stay as typed.
QString trimmedUserName(const QString& name);
