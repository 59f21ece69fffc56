#include "online/Nutzername.h"

bool isUserNameBlank(QChar c)
{
    // QChar::isSpace covers the tab to the carriage return, U+0085, U+00A0
    // and the Unicode space, line and paragraph separators.
    return c.unicode() <= 0x20 || c.isSpace();
}

QString trimmedUserName(const QString& name)
{
    // A name typed with a blank, tab or line break at either end, or pasted
    // from a document with a non-breaking space, still names the same user.
    qsizetype anfang = 0;
    qsizetype ende = name.size();
    while (anfang < ende && isUserNameBlank(name.at(anfang)))
        ++anfang;
    while (ende > anfang && isUserNameBlank(name.at(ende - 1)))
        --ende;
    return name.mid(anfang, ende - anfang);
}
