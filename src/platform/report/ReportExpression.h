#pragma once

// The little language inside a text object: literal text with values in
// square brackets. It names data and page numbers only; it has no operators,
// calls or variables, so a template can never compute or run anything.
//
//   [dataset.field]        the field of the dataset's current row
//   [SUM(dataset.field)]   sum over the rows of the group, page or report
//   [COUNT(dataset)]       number of those rows
//   [Page] [TotalPages]    page number and page count of the prepared report
//   [Date]                 the day the report is prepared
//   [...|mask]             the value formatted with a number or date mask
//   [[                     a literal "["

#include "platform/Money.h"

#include <QString>
#include <QVariant>
#include <vector>

struct ReportSegment {
    enum class Kind { Literal, Field, Sum, Count, Page, TotalPages, Date };
    Kind kind = Kind::Literal;
    QString literal;  // Literal
    QString dataset;  // Field, Sum, Count
    QString field;    // Field, Sum
    QString mask;     // empty: the object's format
};

// Splits a text into segments; on a syntax error returns false and a German
// description in `error`.
bool parseReportText(const QString& text, std::vector<ReportSegment>& out, QString& error);
QString escapeReportText(const QString& literal);

// The condition under which an object prints: "dataset.field=value" or
// "dataset.field<>value". The value is literal text (it may be empty); a
// field compares as a number when both sides read as numbers, else as text
// (null is the empty text).
struct ReportCondition {
    QString dataset;
    QString field;
    QString value;
    bool notEqual = false;
};
bool parseReportCondition(const QString& text, ReportCondition& out, QString& error);
bool reportConditionHolds(const ReportCondition& c, const QVariant& fieldValue);

bool isDateMask(const QString& mask);
// A field value as a report shows it: with a number mask as an amount, with a
// date mask as a date, without mask numbers with a decimal comma and texts
// as they are. Null is empty.
QString formatReportValue(const QVariant& value, const QString& mask);
QString formatReportMoney(Money value, const QString& mask);
