#pragma once

// The text of every prepared page object with its kind, style and place,
// page by page: what two builds' output is compared by.

#include "platform/report/PreparedReport.h"

#include <QByteArray>
#include <QString>

inline QByteArray seitenText(const PreparedReport& r)
{
    QByteArray t;
    for (const PreparedPage& seite : r.pages) {
        t += QStringLiteral("Seite %1x%2 %3\n").arg(seite.width).arg(seite.height).arg(seite.landscape).toUtf8();
        for (const DrawnObject& o : seite.objects)
            t += QStringLiteral("%1|%2|%3,%4,%5,%6|%7\n")
                     .arg(int(o.kind))
                     .arg(o.style)
                     .arg(o.rect.left())
                     .arg(o.rect.top())
                     .arg(o.rect.width())
                     .arg(o.rect.height())
                     .arg(o.text)
                     .toUtf8();
    }
    return t;
}
