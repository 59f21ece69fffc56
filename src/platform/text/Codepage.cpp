/*
 * Converts between UTF-16 text and Windows-1252 bytes, and chooses between that code page and
 * UTF-8 when reading. Both directions rest on one table for 0x80 to 0x9F, since the other bytes
 * equal their code points; the reverse map is derived from it. Windows-1252 serves as the fallback
 * because its decoding here accepts every byte.
 */
#include "platform/text/Codepage.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 marks the five unused bytes,
// which are read as the C1 control of the same number.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

char16_t cp1252ToUnicode(unsigned char b)
{
    if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0)
        return kCp1252High[b - 0x80];
    return b;
}

const QHash<char16_t, char>& cp1252Reverse()
{
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        for (int b = 0x80; b < 0xA0; ++b)
            if (kCp1252High[b - 0x80] != 0)
                t.insert(kCp1252High[b - 0x80], static_cast<char>(b));
        return t;
    }();
    return table;
}

} // namespace

namespace Codepage {

QByteArray toWindows1252(QStringView text)
{
    std::string out;
    appendWindows1252(out, text);
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

void appendWindows1252(std::string& out, QStringView text)
{
    const QChar* s = text.data();
    const qsizetype n = text.size();
    const size_t alt = out.size();
    // A UTF-16 unit yields at most one byte, so n is enough room, and the surplus is cut off at
    // the end. What out already held stays in front.
    out.resize(alt + static_cast<size_t>(n));
    char* d = out.data() + alt;
    size_t k = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            d[k++] = static_cast<char>(c);
            continue;
        }
        const auto& rev = cp1252Reverse();
        if (auto it = rev.constFind(c); it != rev.constEnd()) {
            d[k++] = *it;
        } else {
            // A surrogate pair is one character and gives one "?": "A€" followed by an emoji has
            // four units and becomes the three bytes 0x41, 0x80, 0x3F.
            if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate())
                ++i;
            d[k++] = '?';
        }
    }
    out.resize(alt + k);
}

QString fromWindows1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(cp1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

bool hasUtf8Bom(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}

bool isValidUtf8(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // input.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = dec.decode(bytes);
    return !dec.hasError();
}

QString decodeUtf8OrWindows1252(QByteArrayView bytes)
{
    if (hasUtf8Bom(bytes))
        bytes = bytes.sliced(3);
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = dec.decode(bytes);
    if (!dec.hasError())
        return text;
    // One bad sequence sends the whole input through the fallback: the bytes C3 A4 read as "ä"
    // above, and a lone E4 becomes "ä" here.
    return fromWindows1252(bytes);
}

QString decodeWindows1252OrBomUtf8(QByteArrayView bytes)
{
    // Without the mark even valid UTF-8 is read as Windows-1252, so C3 A4 gives the two characters
    // "Ã¤".
    if (hasUtf8Bom(bytes))
        return decodeUtf8OrWindows1252(bytes);
    return fromWindows1252(bytes);
}

} // namespace Codepage
