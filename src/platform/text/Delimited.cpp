/*
 * Cuts text into lines and a line into fields. The lines are views into the text passed in, so
 * that text must outlive them; the fields are copies, because doubled quotes have to be rewritten.
 */
#include "platform/text/Delimited.h"

namespace Delimited {

QList<QStringView> lines(QStringView text)
{
    QList<QStringView> out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        out.append(text.sliced(start, i - start));
        // CR LF counts as one break; without this skip it would add an empty line.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // "a\n\nb" gives "a", "" and "b".
    if (start < n)
        out.append(text.sliced(start));
    return out;
}

QStringList fields(QStringView line, QChar separator, QChar quote)
{
    QStringList out;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (true) {
        QString field;
        // The quote counts only at the very start of a field; elsewhere it is an ordinary
        // character.
        if (i < n && line[i] == quote) {
            ++i;
            while (i < n) {
                if (line[i] == quote) {
                    if (i + 1 < n && line[i + 1] == quote) {
                        field += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Text after the closing quote up to the separator belongs to the field.
            while (i < n && line[i] != separator)
                field += line[i++];
        } else {
            const qsizetype end = line.indexOf(separator, i);
            const qsizetype stop = end < 0 ? n : end;
            field = line.sliced(i, stop - i).toString();
            i = stop;
        }
        out.append(field);
        if (i >= n)
            break;
        ++i;  // the separator
        // A separator at the end opens one more, empty field: "a;" gives "a" and "".
        if (i == n) {
            out.append(QString());
            break;
        }
    }
    return out;
}

} // namespace Delimited
