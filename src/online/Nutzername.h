#pragma once

// How a user name is kept, shared by the program and the online-mode server:
// without blanks and control characters at either end, so that a name typed
// with a blank around it names the same user wherever it is compared.

#include <QString>

// A user name without leading and trailing blanks and control characters.
QString trimmedUserName(const QString& name);
