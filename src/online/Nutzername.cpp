#include "online/Nutzername.h"

QString trimmedUserName(const QString& name)
{
    // A name typed with a blank, tab or line break at either end still
    // names the same user.
    qsizetype anfang = 0;
    qsizetype ende = name.size();
    while (anfang < ende && name.at(anfang).unicode() <= 0x20)
        ++anfang;
    while (ende > anfang && name.at(ende - 1).unicode() <= 0x20)
        --ende;
    return name.mid(anfang, ende - anfang);
}
