/*
 * Turns dates, times and amounts into text and reads typed or stored text back. Date and time
 * output goes through one renderer that walks a pattern. Amount output takes a mask, parsed once
 * and cached per thread, and fills it from an unsigned magnitude, so the sign is handled apart
 * from the digits. The readers answer text they do not accept with an empty optional or false, and
 * numberFieldText leaves doubtful input as it stands. Calls without settings of their own share
 * the one object behind processFormat().
 */
#include "platform/text/Formats.h"

#include "platform/Seams.h"

#include <QHash>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace formats_detail {

// Translates our date/time pattern into pieces: tokens and literal text.
QString render(const QDate& d, const QTime& t, const QString& pattern, const FormatSettings& fs)
{
    QString out;
    // Literals leave this flag alone, so the "mm" in "hh:mm" is still the minute; each token other
    // than the hour clears it.
    bool lastWasHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        qsizetype n = 1;
        // A token is a run of the same letter in either case, and its length chooses the padding.
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
        if (c == u'd') {
            out += n >= 2 ? two(d.day()) : QString::number(d.day());
            lastWasHour = false;
        } else if (c == u'm') {
            // "m" after an hour is the minute, as in the classic patterns.
            if (lastWasHour)
                out += n >= 2 ? two(t.minute()) : QString::number(t.minute());
            else
                out += n >= 2 ? two(d.month()) : QString::number(d.month());
            lastWasHour = false;
        } else if (c == u'y') {
            // For 2024, "yy" gives "24"; three or more letters give the year with at least four
            // digits.
            out += n <= 2 ? two(d.year() % 100) : QString::number(d.year()).rightJustified(4, u'0');
            lastWasHour = false;
        } else if (c == u'h') {
            out += n >= 2 ? two(t.hour()) : QString::number(t.hour());
            lastWasHour = true;
        } else if (c == u'n') {
            out += n >= 2 ? two(t.minute()) : QString::number(t.minute());
            lastWasHour = false;
        } else if (c == u's') {
            out += n >= 2 ? two(t.second()) : QString::number(t.second());
            lastWasHour = false;
        } else if (c == u'z') {
            // 7 milliseconds give "007" for "zzz" and "7" for a shorter run.
            out += n >= 3 ? QString::number(t.msec()).rightJustified(3, u'0') : QString::number(t.msec());
            lastWasHour = false;
        } else {
            for (qsizetype k = 0; k < n; ++k) {
                // Read from the pattern again, because c is in lower case and the literal must
                // keep its own.
                const QChar lit = pattern[i + k];
                if (lit == u'/')
                    out += fs.dateSeparator.isNull() ? QChar(u'/') : fs.dateSeparator;
                else if (lit == u':')
                    out += fs.timeSeparator.isNull() ? QChar(u':') : fs.timeSeparator;
                else
                    out += lit;
            }
        }
        i += n;
    }
    return out;
}

// One section of a number mask, ready to be filled. "#,##0.00" gives minInt 1, minDec 2, maxDec 2
// and grouping, with prefix and suffix empty.
struct Section {
    QString prefix;
    QString suffix;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
    bool grouping = false;
};

Section parseSection(const QString& s)
{
    Section sec;
    bool seenDigit = false;
    bool afterPoint = false;
    QString literalAfter;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // Quoted text is taken whole, so a "0", "#" or "." in it is no placeholder. A quote that
        // is never closed takes the rest of the section.
        if (c == u'"' || c == u'\'') {
            const qsizetype end = s.indexOf(c, i + 1);
            const QString lit = s.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (seenDigit ? literalAfter : sec.prefix) += lit;
            i = end < 0 ? s.size() : end;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (!literalAfter.isEmpty() && !afterPoint) {
                // Literal text between digit placeholders is dropped.
                literalAfter.clear();
            }
            seenDigit = true;
            if (afterPoint) {
                ++sec.maxDec;
                // A "0" also makes the "#" places before it required: "0.0##" has minDec 1 and
                // maxDec 3, "0.##0" has 3 and 3.
                if (c == u'0')
                    sec.minDec = sec.maxDec;
            } else if (c == u'0') {
                ++sec.minInt;
            }
            continue;
        }
        // Only the first point is the decimal point; a later one is literal text. Setting
        // seenDigit sends the text that follows to the suffix, even when no digit stands before
        // the point.
        if (c == u'.' && !afterPoint) {
            afterPoint = true;
            seenDigit = true;
            continue;
        }
        if (c == u',' && !afterPoint) {
            sec.grouping = true;
            continue;
        }
        (seenDigit ? literalAfter : sec.prefix) += c;
    }
    sec.suffix = literalAfter;
    return sec;
}

// The magnitude of a raw amount (four decimals), so that the smallest amount
// of the money type has one too.
using Magnitude = unsigned long long;

// The negation is done in unsigned arithmetic, because the smallest qint64 has no positive
// counterpart and negating it as a signed number would overflow.
Magnitude magnitudeOf(Money value)
{
    const qint64 raw = value.raw();
    return raw < 0 ? 0ULL - static_cast<Magnitude>(raw) : static_cast<Magnitude>(raw);
}

// The magnitude rounded half away from zero to `places` decimals, counted in
// units of the last place. Unsigned 64 bits hold every magnitude and its
// rounding up, so the largest amounts round without overflow.
Magnitude roundedUnits(Magnitude magnitude, int places)
{
    // With all four places kept, the step is 1 and the remainder 0, so nothing is rounded up.
    places = std::clamp(places, 0, Money::Decimals);
    Magnitude step = 1;
    for (int i = places; i < Money::Decimals; ++i)
        step *= 10;
    // At two places the step is 100: raw 12350 (1.2350) leaves 50, and 50 * 2 reaches 100, so 123
    // becomes 124; raw 12349 stays at 123.
    return magnitude / step + (magnitude % step * 2 >= step ? 1 : 0);
}

// Fills a section with a magnitude. It writes no sign: formatFloat sets a minus in front, or the
// section's own text expresses it.
QString renderSection(const Section& sec, Magnitude magnitude, const FormatSettings& fs)
{
    // An amount has no more than four decimals to give; further places the mask demands are filled
    // with zeros below.
    const int places = std::min(sec.maxDec, Money::Decimals);
    const Magnitude units = roundedUnits(magnitude, places);
    Magnitude scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    QString intPart = QString::number(units / scale);
    QString decPart = places > 0 ? QString::number(units % scale).rightJustified(places, u'0') : QString();
    while (decPart.size() < sec.minDec)
        decPart += u'0';
    // Drops zeros that only "#" places asked for: 1.5 in "0.0##" starts as "500" and ends as "5".
    while (decPart.size() > sec.minDec && decPart.endsWith(u'0'))
        decPart.chop(1);
    // Without a "0" before the point a zero integer part is left out: 0.5 in "#.00" has no digit
    // before the separator.
    if (intPart == QLatin1String("0") && sec.minInt == 0)
        intPart.clear();
    while (intPart.size() < sec.minInt)
        intPart.prepend(u'0');
    // Runs after the zero filling, so filled zeros are grouped as well. A null thousands separator
    // turns grouping off.
    if (sec.grouping && intPart.size() > 3 && !fs.thousandSeparator.isNull()) {
        QString g;
        const qsizetype n = intPart.size();
        for (qsizetype i = 0; i < n; ++i) {
            g += intPart[i];
            // Counts the digits still to come: in "1234567" a separator follows the 1 (six left)
            // and the 4 (three left).
            const qsizetype left = n - i - 1;
            if (left > 0 && left % 3 == 0)
                g += fs.thousandSeparator;
        }
        intPart = g;
    }
    QString out = sec.prefix + intPart;
    // The separator is written only when decimals remain, so 5 in "0.##" is "5" with nothing after
    // it.
    if (!decPart.isEmpty())
        out += (fs.decimalSeparator.isNull() ? QChar(u'.') : fs.decimalSeparator) + decPart;
    return out + sec.suffix;
}

} // namespace formats_detail

FormatSettings localeFormatDefaults()
{
    FormatSettings fs;
    fs.decimalSeparator = u',';
    fs.thousandSeparator = u'.';
    fs.dateSeparator = u'.';
    fs.timeSeparator = u':';
    fs.shortDateFormat = QStringLiteral("dd.mm.yyyy");
    fs.longDateFormat = QStringLiteral("dddd, d. mmmm yyyy");
    fs.shortTimeFormat = QStringLiteral("hh:nn");
    fs.longTimeFormat = QStringLiteral("hh:nn:ss");
    fs.currencyString = QStringLiteral("€");
    fs.currencyFormat = 3;
    fs.negCurrFormat = 8;
    return fs;
}

// Built on the first call and handed out by reference: a change made through it affects every
// later conversion that relies on the default argument.
FormatSettings& processFormat()
{
    static FormatSettings fs = localeFormatDefaults();
    return fs;
}

// An invalid date gives an empty text. Midnight only fills the renderer's time parameter.
QString formatDate(const QDate& date, const FormatSettings& fs)
{
    if (!date.isValid())
        return QString();
    return formats_detail::render(date, QTime(0, 0), fs.shortDateFormat, fs);
}

// The date is a mere filler for the renderer; it would show only if the long time format held date
// tokens.
QString formatTime(const QTime& time, const FormatSettings& fs)
{
    if (!time.isValid())
        return QString();
    return formats_detail::render(QDate(2000, 1, 1), time, fs.longTimeFormat, fs);
}

// A part that is invalid stays empty, but the blank between the two is written regardless.
QString formatDateTime(const QDateTime& dt, const FormatSettings& fs)
{
    return formatDate(dt.date(), fs) + u' ' + formatTime(dt.time(), fs);
}

// Neither pattern overload checks validity, unlike formatDate and formatTime. Qt reports 0 for the
// parts of an invalid date and -1 for those of an invalid time, and these would be printed.
QString formatDatePattern(const QDateTime& dt, const QString& pattern, const FormatSettings& fs)
{
    return formats_detail::render(dt.date(), dt.time(), pattern, fs);
}

QString formatDatePattern(const QDate& date, const QTime& time, const QString& pattern, const FormatSettings& fs)
{
    return formats_detail::render(date, time, pattern, fs);
}

std::optional<QDate> parseDate(QStringView text, const FormatSettings& fs)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QChar sep = fs.dateSeparator.isNull() ? QChar(u'.') : fs.dateSeparator;
    const QList<QStringView> parts = t.split(sep);
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;

    // Order of day, month and year as the short date format gives it.
    const QString f = fs.shortDateFormat.toLower();
    const qsizetype pd = f.indexOf(u'd'), pm = f.indexOf(u'm'), py = f.indexOf(u'y');
    QList<QChar> order;
    // Sorting by position gives the reading order: "dd.mm.yyyy" puts d at 0, m at 3 and y at 6, so
    // day, month, year.
    QList<QPair<qsizetype, QChar>> pos = {{pd, u'd'}, {pm, u'm'}, {py, u'y'}};
    std::sort(pos.begin(), pos.end());
    for (const auto& p : pos)
        order << p.second;

    int day = -1, month = -1, year = -1;
    int idx = 0;
    for (const QChar which : order) {
        // Two parts are day and month in the format's own order, wherever the year would stand.
        if (which == u'y' && parts.size() == 2)
            continue; // year left out
        if (idx >= parts.size())
            return std::nullopt;
        const QStringView p = parts[idx++];
        // An empty part is refused too, so "24.12." with its final separator gives no date.
        if (p.isEmpty() || p.size() > (which == u'y' ? 4 : 2))
            return std::nullopt;
        // isDigit() also accepts the digits of other scripts, hence the second test. A sign is
        // shut out here as well, so -1 can safely mean "not given" below.
        for (const QChar c : p)
            if (!(c.isDigit() && c.unicode() < 128))
                return std::nullopt;
        const int v = p.toInt();
        if (which == u'd')
            day = v;
        else if (which == u'm')
            month = v;
        else {
            year = v;
            if (p.size() <= 2) {
                const int current = currentDate().year();
                // The first year of a window of one hundred. With 2025 as the current year it is
                // 1975: "80" becomes 1980, while "30" is first 1930, lies before the window and
                // becomes 2030.
                const int century = current - 50;
                year += century / 100 * 100;
                if (year < century)
                    year += 100;
            }
        }
    }
    if (year < 0)
        year = currentDate().year();
    // Day and month were checked for length only; QDate refuses a 31 February or a month 13.
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Looks at the first ten characters only and ignores what follows, so a stored date with a time
// gives its date. Callers that need the whole text checked must test the length themselves.
std::optional<QDate> parseIsoDate(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.size() < 10)
        return std::nullopt;
    // The stored form itself without Qt's format parser, which is slow on
    // the hundred thousand dates of an export.
    auto ziffer = [&t](int i) { return t[i].unicode() >= u'0' && t[i].unicode() <= u'9'; };
    if (ziffer(0) && ziffer(1) && ziffer(2) && ziffer(3) && t[4] == u'-' && ziffer(5) && ziffer(6) && t[7] == u'-'
        && ziffer(8) && ziffer(9)) {
        auto zahl = [&t](int i, int n) {
            int z = 0;
            for (int k = i; k < i + n; ++k)
                z = z * 10 + (t[k].unicode() - u'0');
            return z;
        };
        // The shape is right at this point, so an impossible date such as 2024-02-30 is refused at
        // once, without trying the slower parser.
        const QDate schnell(zahl(0, 4), zahl(5, 2), zahl(8, 2));
        if (!schnell.isValid())
            return std::nullopt;
        return schnell;
    }
    const QDate d = QDate::fromString(t.left(10).toString(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// A text of the wrong shape leaves date and time untouched. One of the right shape with impossible
// values has already overwritten them when false comes back.
bool splitIsoDateTime(QStringView text, QDate& date, QTime& time)
{
    const QStringView t = text.trimmed();
    // The exact lengths also keep every fixed index below within the text.
    if (t.size() != 10 && t.size() != 19)
        return false;
    // Positions of the digits in "yyyy-mm-dd hh:nn:ss"; the rest are separators.
    auto digits = [&t](qsizetype from, qsizetype count, int& value) {
        value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        return true;
    };
    // Hour, minute and second stay 0 for a date alone, which makes its time midnight.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!digits(0, 4, y) || t[4] != u'-' || !digits(5, 2, mo) || t[7] != u'-' || !digits(8, 2, d))
        return false;
    if (t.size() == 19
        && ((t[10] != u' ' && t[10] != u'T') || !digits(11, 2, h) || t[13] != u':' || !digits(14, 2, mi)
            || t[16] != u':' || !digits(17, 2, s)))
        return false;
    date = QDate(y, mo, d);
    time = QTime(h, mi, s);
    return date.isValid() && time.isValid();
}

std::optional<QDateTime> parseIsoDateTime(QStringView text)
{
    const QString t = text.trimmed().toString();
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!dt.isValid()) {
        const auto d = parseIsoDate(t);
        // parseIsoDate ignores anything after the tenth character, so the length is tested here;
        // otherwise a date with a malformed time would pass as midnight.
        if (!d || t.size() != 10)
            return std::nullopt;
        dt = QDateTime(*d, QTime(0, 0));
    }
    return dt;
}

namespace formats_detail {

// A number mask split into its sections, parsed once per mask: lists format
// every row with the same few masks.
struct ParsedMask {
    // Also serves negative amounts and zero when their own section is absent.
    Section positive;
    std::optional<Section> negative; // a second section that is not empty
    std::optional<Section> zero;     // a third section that is not empty
};

// Splits at semicolons outside quotes. The quotes stay in the pieces, because parseSection needs
// them to recognise literal text. Sections after the third are ignored.
ParsedMask parseMask(const QString& mask)
{
    QStringList sections;
    QString cur;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            sections << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    sections << cur;
    ParsedMask m;
    m.positive = parseSection(sections.value(0));
    // An empty section counts as absent: "0.00;;" formats every amount with the first one.
    if (sections.size() >= 2 && !sections[1].isEmpty())
        m.negative = parseSection(sections[1]);
    if (sections.size() >= 3 && !sections[2].isEmpty())
        m.zero = parseSection(sections[2]);
    return m;
}

// The reference points into this thread's cache and may dangle after the next call that adds a
// mask. formatFloat uses it up before any such call; do not store it.
const ParsedMask& cachedMask(const QString& mask)
{
    thread_local QHash<QString, ParsedMask> cache;
    auto it = cache.constFind(mask);
    if (it != cache.constEnd())
        return *it;
    // Bounds the memory when masks vary; emptying it costs no more than parsing the masks again.
    if (cache.size() >= 256)
        cache.clear();
    return *cache.insert(mask, parseMask(mask));
}

} // namespace formats_detail

QString formatFloat(const QString& mask, Money value, const FormatSettings& fs)
{
    using namespace formats_detail;
    const ParsedMask& m = cachedMask(mask);
    const Magnitude magnitude = magnitudeOf(value);
    // Tested before the sign, so that -0.004 in "0.00" shows as zero without a minus. The decimals
    // of the first section decide, even for a negative amount.
    if (roundedUnits(magnitude, m.positive.maxDec) == 0)
        return renderSection(m.zero ? *m.zero : m.positive, 0, fs);
    if (value.isNegative()) {
        // The negative section gets the bare magnitude and must show the sign itself, as the
        // brackets in "0.00;(0.00)" do.
        if (m.negative)
            return renderSection(*m.negative, magnitude, fs);
        return u'-' + renderSection(m.positive, magnitude, fs);
    }
    return renderSection(m.positive, magnitude, fs);
}

// With the German defaults 1234.5 gives "1.234,50".
QString formatAmount(Money value, const FormatSettings& fs)
{
    return formatFloat(QStringLiteral("#,##0.00"), value, fs);
}

// ---------------------------------------------------------------- field texts

QString cutText(const QString& text, qsizetype maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    if (maxUnits <= 0)
        return QString();
    QTextBoundaryFinder zeichen(QTextBoundaryFinder::Grapheme, text);
    zeichen.setPosition(maxUnits);
    // Steps back when the limit falls inside a character: "e" with a combining accent, cut to one
    // unit, gives an empty text rather than a bare "e".
    if (!zeichen.isAtBoundary())
        zeichen.toPreviousBoundary();
    return text.left(std::max<qsizetype>(0, zeichen.position()));
}

namespace formats_detail {

// Narrower than QChar::isDigit(), which also accepts the digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isNumberChar(QChar c)
{
    return isAsciiDigit(c) || c == u',' || c == u'.' || c == u'+' || c == u'-';
}

// Digits grouped by points as German amounts write them: "1.234", "12.345.678".
bool groupedByPoints(QStringView digits)
{
    const QList<QStringView> gruppen = digits.split(u'.');
    // The first group has one to three digits and each later one exactly three; at least one point
    // is required.
    if (gruppen.size() < 2 || gruppen[0].isEmpty() || gruppen[0].size() > 3)
        return false;
    for (qsizetype i = 0; i < gruppen.size(); ++i) {
        if (i > 0 && gruppen[i].size() != 3)
            return false;
        for (const QChar c : gruppen[i])
            if (!isAsciiDigit(c))
                return false;
    }
    return true;
}

// True for an empty text as well. numberFieldText relies on it to turn "12." into "12," and ".5"
// into ",5"; a caller that needs a digit must test for emptiness.
bool allDigits(QStringView s)
{
    return std::all_of(s.begin(), s.end(), isAsciiDigit);
}

} // namespace formats_detail

QString numberFieldText(QStringView text, bool keepPlus)
{
    using namespace formats_detail;
    qsizetype von = 0;
    qsizetype bis = text.size();
    // Only the ends are stripped. A foreign character between digits stays, so that "12a5" does
    // not turn into 125.
    while (von < bis && !isNumberChar(text[von]))
        ++von;
    while (bis > von && !isNumberChar(text[bis - 1]))
        --bis;
    QString t = text.mid(von, bis - von).toString();
    if (!keepPlus && t.startsWith(u'+'))
        t.remove(0, 1);
    if (!t.contains(u'.'))
        return t;

    // Sign before or after the number.
    qsizetype a = 0;
    qsizetype e = t.size();
    if (a < e && (t[a] == u'+' || t[a] == u'-'))
        ++a;
    if (e > a && (t[e - 1] == u'+' || t[e - 1] == u'-'))
        --e;
    // This view and those cut from it look into t, so t may change only after their last use; the
    // assignments below build the new text first.
    const QStringView zahl = QStringView(t).mid(a, e - a);
    const qsizetype komma = zahl.indexOf(u',');
    if (komma >= 0) {
        // Points only before a single comma, grouping its thousands.
        const QStringView nachkomma = zahl.mid(komma + 1);
        // "-1.234,56" becomes "-1234,56". In "1,234.56" no grouped points stand before the comma,
        // and a second comma fails the digit test; both texts stay.
        if (groupedByPoints(zahl.left(komma)) && allDigits(nachkomma))
            t = t.left(a) + zahl.left(komma).toString().remove(u'.') + u',' + nachkomma.toString() + t.mid(e);
        return t;
    }
    if (zahl.count(u'.') > 1) {
        // "1.234.567" becomes "1234567", while "1.23.4" has wrong groups and stays.
        if (groupedByPoints(zahl))
            t = t.left(a) + zahl.toString().remove(u'.') + t.mid(e);
        return t;
    }
    const qsizetype punkt = zahl.indexOf(u'.');
    const QStringView vorne = zahl.left(punkt);
    const QStringView hinten = zahl.mid(punkt + 1);
    if (!allDigits(vorne) || !allDigits(hinten))
        return t;
    // "1.500" may be fifteen hundred or one and a half: it stays for the
    // reader to refuse.
    if (hinten.size() == 3 && !vorne.isEmpty() && vorne.size() <= 3)
        return t;
    // punkt counts from the start of zahl, so a leading sign shifts it by a: in "-12.5" the point
    // is at 1 + 2.
    t[a + punkt] = u',';
    return t;
}

bool beyondStorableAmount(QStringView text)
{
    using namespace formats_detail;
    QStringView t = text.trimmed();
    if (!t.isEmpty() && (t.front() == u'+' || t.front() == u'-'))
        t = t.mid(1);
    else if (!t.isEmpty() && (t.back() == u'+' || t.back() == u'-'))
        t.chop(1);
    // The comma goes first. A point before it then remains in the integer part and fails the digit
    // test, so grouped amounts give false.
    qsizetype trenner = t.indexOf(u',');
    if (trenner < 0)
        trenner = t.indexOf(u'.');
    const QStringView ganz = trenner < 0 ? t : t.left(trenner);
    const QStringView rest = trenner < 0 ? QStringView() : t.mid(trenner + 1);
    if (ganz.isEmpty() || !allDigits(ganz) || !allDigits(rest))
        return false;
    qsizetype stellen = ganz.size();
    // Leading zeros do not count, but the last digit always does: "000" has one digit.
    for (qsizetype i = 0; i < ganz.size() - 1 && ganz[i] == u'0'; ++i)
        --stellen;
    // A different number of digits settles the question without parsing, however long the text is.
    // Only an equal number needs the exact value.
    if (stellen != QString::number(Money::MaxStorableUnits).size())
        return stellen > QString::number(Money::MaxStorableUnits).size();
    // Thirteen digits whose cents round up past the limit.
    const auto wert = Money::tryParse(t.toString().replace(u',', u'.'), u'.', QChar(),
                                      Rounding::HalfAwayFromZero);
    // Rounded to cents before the test, as the limit may be passed only by rounding up. A text
    // that cannot be parsed gives false.
    return wert && !wert->rounded(2, Rounding::HalfAwayFromZero).isStorable();
}

QString amountRefusedMessage(const QString& message, QStringView text)
{
    if (!beyondStorableAmount(text))
        return message;
    return message + QStringLiteral("\r\r") + Money::storableLimitText();
}
