/*
 * Reads the bracket expressions of report texts and the visibility conditions of report objects,
 * and turns field values and sums into the text a report shows. Parsing and formatting are
 * separate halves that meet only in the mask: parseReportText cuts a template text into segments
 * and copies each mask unchecked, and formatReportValue or formatReportMoney later decides through
 * isDateMask how to apply it. Conditions take the same two steps, parsed once and then tested
 * against a field value. The functions share no state of their own; the decimal separator and date
 * settings come from processFormat().
 */
#include "platform/report/ReportExpression.h"

#include "platform/AppError.h"
#include "platform/text/Formats.h"

#include <QRegularExpression>

namespace report_expression_detail {

// Accepts ASCII letters, digits and underscores; a field name may also hold colons. Dots, spaces
// and umlauts are refused, so "a.b.c" fails in splitFieldRef because its field part would be
// "b.c".
bool isIdentifier(QStringView s, bool field)
{
    if (s.isEmpty())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const bool ok = (c.isLetterOrNumber() && c.unicode() < 128) || c == u'_' || (field && c == u':');
        if (!ok)
            return false;
    }
    return true;
}

// "dataset.field" into its two names.
bool splitFieldRef(QStringView ref, QString& dataset, QString& field)
{
    const qsizetype dot = ref.indexOf(u'.');
    // A dot at position 0 means an empty dataset name, so it fails like a missing dot. The outputs
    // are written only after both names have passed.
    if (dot <= 0)
        return false;
    const QStringView ds = ref.left(dot).trimmed();
    const QStringView f = ref.mid(dot + 1).trimmed();
    if (!isIdentifier(ds, false) || !isIdentifier(f, true))
        return false;
    dataset = ds.toString();
    field = f.toString();
    return true;
}

// "NAME( inner )" with NAME compared without case.
bool callOf(QStringView expr, QLatin1StringView name, QString& inner)
{
    if (!expr.startsWith(name, Qt::CaseInsensitive))
        return false;
    // Requiring the bracket right after the name keeps fields usable whose dataset merely starts
    // with it: "Summen.Betrag" leaves "men.Betrag", is no call, and is then read as a plain field.
    QStringView rest = expr.mid(name.size()).trimmed();
    if (!rest.startsWith(u'(') || !rest.endsWith(u')'))
        return false;
    inner = rest.mid(1, rest.size() - 2).trimmed().toString();
    return true;
}

// Reads what stands between the brackets, without the brackets themselves. The fixed words are
// tried first, then the calls, and what is left must be a field reference. On failure `seg` may
// already hold a mask and a kind, so the caller has to drop it.
bool parseExpression(const QString& content, ReportSegment& seg)
{
    QString expr = content;
    const qsizetype bar = content.indexOf(u'|');
    // The first bar ends the expression, so a mask may contain further bars. The mask is not
    // trimmed: its spaces are part of the format.
    if (bar >= 0) {
        expr = content.left(bar);
        seg.mask = content.mid(bar + 1);
    }
    expr = expr.trimmed();
    QString inner;
    if (expr.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0) {
        seg.kind = ReportSegment::Kind::Page;
    } else if (expr.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0) {
        seg.kind = ReportSegment::Kind::TotalPages;
    } else if (expr.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) {
        seg.kind = ReportSegment::Kind::Date;
    } else if (callOf(expr, QLatin1StringView("SUM"), inner)) {
        seg.kind = ReportSegment::Kind::Sum;
        return splitFieldRef(inner, seg.dataset, seg.field);
    } else if (callOf(expr, QLatin1StringView("COUNT"), inner)) {
        seg.kind = ReportSegment::Kind::Count;
        if (!isIdentifier(inner, false))
            return false;
        seg.dataset = inner;
    } else {
        seg.kind = ReportSegment::Kind::Field;
        return splitFieldRef(expr, seg.dataset, seg.field);
    }
    return true;
}

QString plainNumber(double d)
{
    // Fifteen significant digits hide the binary remainder of a double, so 0.1 + 0.2 gives "0,3"
    // with a comma as separator. From 1e15 upwards the 'g' format switches to an exponent.
    QString s = QString::number(d, 'g', 15);
    const QChar dec = processFormat().decimalSeparator.isNull() ? QChar(u',') : processFormat().decimalSeparator;
    s.replace(u'.', dec);
    return s;
}

} // namespace report_expression_detail

// Literal characters gather in `literal` until an expression or the end of the text flushes them
// as one segment: "Seite [Page]" becomes the literal "Seite " and a Page segment. On failure `out`
// keeps the segments read so far and must not be used.
bool parseReportText(const QString& text, std::vector<ReportSegment>& out, QString& error)
{
    using namespace report_expression_detail;
    out.clear();
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty()) {
            ReportSegment s;
            s.literal = literal;
            out.push_back(std::move(s));
            literal.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'[') {
            literal += c;
            continue;
        }
        // The doubled bracket has to be tested before an expression is looked for. "[[x]"
        // therefore gives the literal "[x]", as a closing bracket outside an expression is
        // ordinary text.
        if (i + 1 < text.size() && text[i + 1] == u'[') {
            literal += u'[';
            ++i;
            continue;
        }
        // The first closing bracket ends the expression, so a mask cannot contain one.
        const qsizetype end = text.indexOf(u']', i + 1);
        if (end < 0) {
            error = QStringLiteral("Die Klammer „[“ an Stelle %1 wird nicht geschlossen.").arg(i + 1);
            return false;
        }
        const QString content = text.mid(i + 1, end - i - 1);
        ReportSegment seg;
        if (!parseExpression(content, seg)) {
            error = QStringLiteral("Der Ausdruck „[%1]“ ist unbekannt. Erlaubt sind [Datenbestand.Feld], "
                                   "[SUM(Datenbestand.Feld)], [COUNT(Datenbestand)], [Page], [TotalPages] "
                                   "und [Date].")
                        .arg(content);
            return false;
        }
        // The pending literal goes out before the expression's segment, which keeps the segments
        // in text order.
        flush();
        out.push_back(std::move(seg));
        i = end;
    }
    flush();
    return true;
}

// The inverse of parseReportText for plain text. Only the opening bracket needs doubling: "a[b]"
// becomes "a[[b]" and is read back as "a[b]".
QString escapeReportText(const QString& literal)
{
    QString s = literal;
    s.replace(QStringLiteral("["), QStringLiteral("[["));
    return s;
}

bool parseReportCondition(const QString& text, ReportCondition& out, QString& error)
{
    ReportCondition c;
    // "<>" is searched before "=", so that a value may contain an equals sign: "a.b<>x=1" compares
    // with "x=1". `out` changes only on success.
    qsizetype op = text.indexOf(QLatin1String("<>"));
    qsizetype opLen = 2;
    if (op < 0) {
        op = text.indexOf(u'=');
        opLen = 1;
    } else {
        c.notEqual = true;
    }
    if (op < 0 || !report_expression_detail::splitFieldRef(QStringView(text).left(op), c.dataset, c.field)) {
        error = QStringLiteral("Die Bedingung „%1“ ist ungültig; erwartet wird Datenbestand.Feld=Wert oder "
                               "Datenbestand.Feld<>Wert.")
                    .arg(text);
        return false;
    }
    c.value = text.mid(op + opLen).trimmed();
    out = std::move(c);
    return true;
}

bool reportConditionHolds(const ReportCondition& c, const QVariant& fieldValue)
{
    bool equal = false;
    const QString text = fieldValue.isNull() ? QString() : fieldValue.toString();
    bool a = false;
    bool b = false;
    const double x = text.trimmed().toDouble(&a);
    const double y = c.value.toDouble(&b);
    if (a && b)
        equal = x == y;
    else
        equal = text == c.value;
    return c.notEqual ? !equal : equal;
}

// One unquoted 0 or # makes it a number mask at once, whatever letters surround it. Otherwise a
// single unquoted d, m, y, h, n or s is enough, so "dd.mm.yyyy" is a date mask, while an empty or
// fully quoted mask is not.
bool isDateMask(const QString& mask)
{
    bool dateToken = false;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (c == u'0' || c == u'#')
            return false;
        const QChar l = c.toLower();
        if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u'n' || l == u's')
            dateToken = true;
    }
    return dateToken;
}

QString formatReportMoney(Money value, const QString& mask)
{
    // A date mask has no meaning for an amount and is ignored.
    if (mask.isEmpty() || isDateMask(mask))
        return report_expression_detail::plainNumber(value.toDouble());
    return formatFloat(mask, value);
}

// The mask selects the path, and the value's type then selects the conversion. A value that does
// not fit the mask is shown as its own text instead of failing the report.
QString formatReportValue(const QVariant& value, const QString& mask)
{
    using namespace report_expression_detail;
    if (value.isNull() || !value.isValid())
        return QString();
    const int type = value.metaType().id();
    const bool isInt = type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::ULongLong
        || type == QMetaType::UInt;
    const bool isDouble = type == QMetaType::Double;
    if (mask.isEmpty()) {
        if (isInt)
            return QString::number(value.toLongLong());
        if (isDouble)
            return plainNumber(value.toDouble());
        if (type == QMetaType::QDate)
            return formatDate(value.toDate());
        return value.toString();
    }
    if (isDateMask(mask)) {
        if (type == QMetaType::QDate)
            return formatDatePattern(value.toDate(), QTime(0, 0), mask, processFormat());
        if (type == QMetaType::QDateTime)
            return formatDatePattern(value.toDateTime(), mask, processFormat());
        const QString s = value.toString();
        // The database's own forms are split as written: a QDateTime in local
        // time costs a time-zone lookup per value.
        QDate datum;
        QTime zeit;
        // Text is tried in the database's split form first, then as a full ISO date and time, then
        // as a date alone, which counts as midnight. Text that is none of these is returned
        // unchanged.
        if (splitIsoDateTime(s, datum, zeit))
            return formatDatePattern(datum, zeit, mask, processFormat());
        QDateTime dt;
        if (auto full = parseIsoDateTime(s))
            dt = *full;
        else if (auto d = parseIsoDate(s))
            dt = QDateTime(*d, QTime(0, 0));
        else
            return s;
        return formatDatePattern(dt, mask, processFormat());
    }
    // Numbers are brought to Money first, so number masks work on one type whether the value came
    // as an integer, a double, Money or text.
    try {
        Money m;
        if (isInt)
            m = Money::fromUnits(value.toLongLong());
        else if (isDouble)
            m = Money::fromDouble(value.toDouble(), Rounding::HalfAwayFromZero);
        else if (value.metaType() == QMetaType::fromType<Money>())
            m = value.value<Money>();
        else
            m = Money::fromSql(value.toString().trimmed(), Rounding::HalfAwayFromZero);
        return formatFloat(mask, m);
    } catch (const AppError&) {
        return value.toString(); // not a number: shown as it is
    }
}
