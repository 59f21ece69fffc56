#pragma once

// The report template: pages, bands and the objects on them, as read from
// and written to our XML format (FORMAT.md). A template is data only; it
// can describe what to print but never run anything.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

enum class ReportHAlign { Left, Center, Right, Justify };
enum class ReportVAlign { Top, Center, Bottom };

// How an object looks; prepared pages keep a copy of it per object.
struct ReportStyle {
    QString fontFamily = QStringLiteral("Lato");
    double fontSize = 10.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = QColor(0, 0, 0);
    QColor fill;            // invalid: transparent
    ReportHAlign align = ReportHAlign::Left;
    ReportVAlign valign = ReportVAlign::Top;
    bool wordWrap = true;
    bool frameLeft = false;
    bool frameTop = false;
    bool frameRight = false;
    bool frameBottom = false;
    double frameWidth = 0.2; // mm; also the width of a line object
    QColor frameColor = QColor(0, 0, 0);
    bool keepAspect = true;  // images

    bool hasFrame() const { return frameLeft || frameTop || frameRight || frameBottom; }
};

struct ReportObject {
    enum class Kind { Text, Line, Image };
    Kind kind = Kind::Text;
    QString name;
    QString tag;            // a mark by which screens find objects
    QString visibleIf;      // printed only when this condition holds (empty: always)
    double left = 0, top = 0, width = 0, height = 0; // mm, relative to the band
    QString text;           // text objects: literal text and [expressions]
    QString format;         // text objects: mask for the values in the text
    bool grow = false;      // text objects: taller, with their band, where the text needs it
    ReportStyle style;
    QString imageFile;      // images: a file beside the template
    QByteArray imageData;   // images: the encoded picture embedded in the template
    QImage image;           // images: the decoded picture

    // Replaces the text by a literal one: brackets in it print as they are.
    void setLiteralText(const QString& literal);
};

enum class ReportBandType { ReportTitle, PageHeader, PageFooter, GroupHeader, MasterData, GroupFooter, Summary };

struct ReportBand {
    ReportBandType type = ReportBandType::ReportTitle;
    QString name;
    double height = 0; // mm
    std::vector<ReportObject> objects;
};

// One grouping level: a new group starts whenever the value of `by`
// ("dataset.field") differs from the row before.
struct ReportGroup {
    QString by;
    bool newPage = false;      // each group after the first starts a new page
    std::optional<ReportBand> header;
    std::optional<ReportBand> footer;
};

// A master data band with the group levels around it, outermost first.
struct ReportDataSection {
    std::vector<ReportGroup> groups;
    QString dataset;
    ReportBand data;
};

struct ReportPage {
    QString name;
    QString size = QStringLiteral("A4"); // A4 or A5
    bool landscape = false;
    double marginLeft = 15, marginTop = 12, marginRight = 15, marginBottom = 12; // mm
    std::optional<ReportBand> reportTitle;
    std::optional<ReportBand> pageHeader;
    std::optional<ReportBand> pageFooter;
    std::optional<ReportBand> summary;
    std::vector<ReportDataSection> sections;

    double paperWidth() const;  // mm, orientation applied
    double paperHeight() const;
    double contentWidth() const { return paperWidth() - marginLeft - marginRight; }
    // Every band of the page in print order (title, header, sections, summary, footer).
    std::vector<ReportBand*> bands();
};

struct ReportTemplate {
    QString name;
    QString title; // what a reader calls the report; exports propose it as file name
    std::vector<ReportPage> pages;

    ReportObject* findObject(const QString& name);
    std::vector<ReportObject*> objects();
};

QString reportBandTypeName(ReportBandType type); // the XML element name
QString reportBandCaption(ReportBandType type);  // German, for the layout editor

// The most group levels one data band may have.
inline constexpr std::size_t reportMaxGroupDepth = 64;

// Reads a template. `fileName` names the file in messages; images given by
// file name are read from `folder`. A template that is not well-formed, uses
// an element or attribute the format does not have, or holds a script is
// refused with an AppError that names the file; so is one whose groups nest
// deeper than reportMaxGroupDepth.
ReportTemplate readReportTemplate(const QByteArray& xml, const QString& fileName, const QString& folder);
QByteArray writeReportTemplate(const ReportTemplate& t);
