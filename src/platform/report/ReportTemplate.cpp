#include "platform/report/ReportTemplate.h"

#include "platform/AppError.h"
#include "platform/report/ReportExpression.h"
#include "platform/text/XmlFehler.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

void ReportObject::setLiteralText(const QString& literal)
{
    QString t = literal;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    text = escapeReportText(t);
}

double ReportPage::paperWidth() const
{
    const bool a5 = size.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0;
    const double shortSide = a5 ? 148 : 210, longSide = a5 ? 210 : 297;
    return landscape ? longSide : shortSide;
}

double ReportPage::paperHeight() const
{
    const bool a5 = size.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0;
    const double shortSide = a5 ? 148 : 210, longSide = a5 ? 210 : 297;
    return landscape ? shortSide : longSide;
}

std::vector<ReportBand*> ReportPage::bands()
{
    std::vector<ReportBand*> out;
    if (reportTitle)
        out.push_back(&*reportTitle);
    if (pageHeader)
        out.push_back(&*pageHeader);
    for (ReportDataSection& s : sections) {
        for (ReportGroup& g : s.groups)
            if (g.header)
                out.push_back(&*g.header);
        out.push_back(&s.data);
        for (auto it = s.groups.rbegin(); it != s.groups.rend(); ++it)
            if (it->footer)
                out.push_back(&*it->footer);
    }
    if (summary)
        out.push_back(&*summary);
    if (pageFooter)
        out.push_back(&*pageFooter);
    return out;
}

ReportObject* ReportTemplate::findObject(const QString& objectName)
{
    for (ReportObject* o : objects())
        if (o->name.compare(objectName, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

std::vector<ReportObject*> ReportTemplate::objects()
{
    std::vector<ReportObject*> out;
    for (ReportPage& p : pages)
        for (ReportBand* b : p.bands())
            for (ReportObject& o : b->objects)
                out.push_back(&o);
    return out;
}

QString reportBandTypeName(ReportBandType type)
{
    switch (type) {
    case ReportBandType::ReportTitle: return QStringLiteral("reporttitle");
    case ReportBandType::PageHeader: return QStringLiteral("pageheader");
    case ReportBandType::PageFooter: return QStringLiteral("pagefooter");
    case ReportBandType::GroupHeader: return QStringLiteral("groupheader");
    case ReportBandType::MasterData: return QStringLiteral("masterdata");
    case ReportBandType::GroupFooter: return QStringLiteral("groupfooter");
    case ReportBandType::Summary: return QStringLiteral("summary");
    }
    return QString();
}

QString reportBandCaption(ReportBandType type)
{
    switch (type) {
    case ReportBandType::ReportTitle: return QStringLiteral("Berichtstitel");
    case ReportBandType::PageHeader: return QStringLiteral("Seitenkopf");
    case ReportBandType::PageFooter: return QStringLiteral("Seitenfuß");
    case ReportBandType::GroupHeader: return QStringLiteral("Gruppenkopf");
    case ReportBandType::MasterData: return QStringLiteral("Daten");
    case ReportBandType::GroupFooter: return QStringLiteral("Gruppenfuß");
    case ReportBandType::Summary: return QStringLiteral("Zusammenfassung");
    }
    return QString();
}

namespace report_template_detail {

class Reader {
public:
    Reader(const QByteArray& xml, QString fileName, QString folder)
        : m_xml(xml), m_fileName(std::move(fileName)), m_folder(std::move(folder))
    {
    }

    ReportTemplate read();

private:
    [[noreturn]] void fail(const QString& detail) const
    {
        throw AppError(QStringLiteral("Die Berichtsvorlage „%1“ ist fehlerhaft und wird nicht geladen "
                                      "(Zeile %2): %3")
                           .arg(m_fileName)
                           .arg(m_xml.lineNumber())
                           .arg(detail));
    }

    // Moves to the next child element of the current one; false at its end.
    bool nextChild();
    void checkAttributes(std::initializer_list<const char*> allowed);
    QString attr(const char* name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }
    bool hasAttr(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }
    double number(const char* name, double fallback, bool mayBeNegative = false);
    bool flag(const char* name, bool fallback);
    QColor color(const char* name, const QColor& fallback);
    QString fieldRef(const char* name);
    QString identifier(const char* name);

    void readPage(ReportPage& page);
    ReportBand readBand(ReportBandType type);
    void readGroup(ReportPage& page, ReportDataSection& section);
    ReportObject readText();
    ReportObject readLine();
    ReportObject readImage();
    void readGeometry(ReportObject& o);
    void checkText(const ReportObject& o);

    QXmlStreamReader m_xml;
    QString m_fileName;
    QString m_folder;
    QSet<QString> m_names;
};

bool Reader::nextChild()
{
    while (!m_xml.atEnd()) {
        const auto token = m_xml.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (m_xml.name().compare(QLatin1String("script"), Qt::CaseInsensitive) == 0)
                throw AppError(QStringLiteral("Die Berichtsvorlage „%1“ enthält ein Skript (Zeile %2). "
                                              "Berichtsvorlagen dürfen keine Skripte enthalten; die Vorlage "
                                              "wird nicht geladen und nichts davon ausgeführt.")
                                   .arg(m_fileName)
                                   .arg(m_xml.lineNumber()));
            return true;
        case QXmlStreamReader::EndElement:
            return false;
        case QXmlStreamReader::Characters:
            if (!m_xml.isWhitespace())
                fail(QStringLiteral("Text „%1“ steht an einer Stelle, an der nur Elemente erlaubt sind.")
                         .arg(m_xml.text().toString().trimmed().left(40)));
            break;
        case QXmlStreamReader::Comment:
            break;
        case QXmlStreamReader::DTD:
            fail(QStringLiteral("Dokumenttyp-Deklarationen sind nicht erlaubt."));
        case QXmlStreamReader::ProcessingInstruction:
            fail(QStringLiteral("Verarbeitungsanweisungen sind nicht erlaubt."));
        case QXmlStreamReader::Invalid:
            fail(xmlFehlerText(m_xml));
        default:
            break;
        }
    }
    if (m_xml.hasError())
        fail(xmlFehlerText(m_xml));
    return false;
}

void Reader::checkAttributes(std::initializer_list<const char*> allowed)
{
    for (const QXmlStreamAttribute& a : m_xml.attributes()) {
        bool ok = false;
        for (const char* name : allowed)
            ok = ok || a.name() == QLatin1String(name);
        if (!ok)
            fail(QStringLiteral("Das Element „%1“ kennt das Attribut „%2“ nicht.")
                     .arg(m_xml.name().toString(), a.name().toString()));
    }
}

double Reader::number(const char* name, double fallback, bool mayBeNegative)
{
    if (!hasAttr(name))
        return fallback;
    bool ok = false;
    const double v = attr(name).trimmed().toDouble(&ok);
    if (!ok || (!mayBeNegative && v < 0) || !std::isfinite(v) || std::abs(v) > 10000)
        fail(QStringLiteral("Der Wert „%1“ des Attributs „%2“ ist keine gültige Zahl.").arg(attr(name), QLatin1String(name)));
    return v;
}

bool Reader::flag(const char* name, bool fallback)
{
    if (!hasAttr(name))
        return fallback;
    const QString v = attr(name).trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("false") || v == QLatin1String("0"))
        return false;
    fail(QStringLiteral("Der Wert „%1“ des Attributs „%2“ muss true oder false sein.").arg(attr(name), QLatin1String(name)));
}

QColor Reader::color(const char* name, const QColor& fallback)
{
    if (!hasAttr(name))
        return fallback;
    const QString v = attr(name).trimmed();
    if (v.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return QColor();
    const QColor c(v);
    if (!c.isValid())
        fail(QStringLiteral("Die Farbe „%1“ des Attributs „%2“ ist ungültig.").arg(v, QLatin1String(name)));
    return c;
}

QString Reader::identifier(const char* name)
{
    const QString v = attr(name).trimmed();
    std::vector<ReportSegment> segs;
    QString err;
    if (v.isEmpty() || !parseReportText(QStringLiteral("[COUNT(%1)]").arg(v), segs, err))
        fail(QStringLiteral("Der Datenbestand „%1“ im Attribut „%2“ ist kein gültiger Name.").arg(v, QLatin1String(name)));
    return v;
}

QString Reader::fieldRef(const char* name)
{
    const QString v = attr(name).trimmed();
    std::vector<ReportSegment> segs;
    QString err;
    if (v.isEmpty() || v.contains(u'|') || !parseReportText(u'[' + v + u']', segs, err) || segs.size() != 1
        || segs[0].kind != ReportSegment::Kind::Field)
        fail(QStringLiteral("Das Attribut „%1“ muss ein Feld in der Form Datenbestand.Feld nennen, nicht „%2“.")
                 .arg(QLatin1String(name), v));
    return v;
}

ReportTemplate Reader::read()
{
    ReportTemplate t;
    if (!nextChild()) {
        if (m_xml.hasError())
            fail(xmlFehlerText(m_xml));
        fail(QStringLiteral("Die Datei enthält keine Berichtsvorlage."));
    }
    if (m_xml.name() != QLatin1String("report"))
        fail(QStringLiteral("Das Element „%1“ ist keine Berichtsvorlage im Format dieses Programms "
                            "(erwartet: „report“).")
                 .arg(m_xml.name().toString()));
    checkAttributes({"name", "title", "version"});
    if (hasAttr("version") && attr("version").trimmed() != QLatin1String("1"))
        fail(QStringLiteral("Die Formatversion „%1“ wird nicht unterstützt.").arg(attr("version")));
    t.name = attr("name");
    t.title = attr("title").simplified();
    while (nextChild()) {
        if (m_xml.name() != QLatin1String("page"))
            fail(QStringLiteral("Unbekanntes Element „%1“ (erwartet: „page“).").arg(m_xml.name().toString()));
        ReportPage page;
        readPage(page);
        t.pages.push_back(std::move(page));
    }
    // Nothing may follow the root element but comments and blanks.
    while (!m_xml.atEnd()) {
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::ProcessingInstruction
            || token == QXmlStreamReader::DTD)
            fail(QStringLiteral("Nach dem Element „report“ folgt weiterer Inhalt."));
    }
    if (m_xml.hasError())
        fail(xmlFehlerText(m_xml));
    return t;
}

void Reader::readPage(ReportPage& page)
{
    checkAttributes({"name", "size", "orientation", "marginleft", "margintop", "marginright", "marginbottom"});
    page.name = attr("name");
    if (hasAttr("size")) {
        const QString s = attr("size").trimmed().toUpper();
        if (s != QLatin1String("A4") && s != QLatin1String("A5"))
            fail(QStringLiteral("Das Papierformat „%1“ wird nicht unterstützt (A4 oder A5).").arg(attr("size")));
        page.size = s;
    }
    if (hasAttr("orientation")) {
        const QString o = attr("orientation").trimmed().toLower();
        if (o != QLatin1String("portrait") && o != QLatin1String("landscape"))
            fail(QStringLiteral("Die Ausrichtung „%1“ ist unbekannt (portrait oder landscape).").arg(attr("orientation")));
        page.landscape = o == QLatin1String("landscape");
    }
    page.marginLeft = number("marginleft", page.marginLeft);
    page.marginTop = number("margintop", page.marginTop);
    page.marginRight = number("marginright", page.marginRight);
    page.marginBottom = number("marginbottom", page.marginBottom);
    if (page.marginLeft + page.marginRight >= page.paperWidth()
        || page.marginTop + page.marginBottom >= page.paperHeight())
        fail(QStringLiteral("Die Ränder der Seite sind größer als das Papier."));

    auto single = [&](std::optional<ReportBand>& slot, ReportBandType type) {
        if (slot)
            fail(QStringLiteral("Das Band „%1“ kommt auf einer Seite mehrfach vor.").arg(reportBandTypeName(type)));
        slot = readBand(type);
    };
    while (nextChild()) {
        const auto n = m_xml.name();
        if (n == QLatin1String("reporttitle")) {
            single(page.reportTitle, ReportBandType::ReportTitle);
        } else if (n == QLatin1String("pageheader")) {
            single(page.pageHeader, ReportBandType::PageHeader);
        } else if (n == QLatin1String("pagefooter")) {
            single(page.pageFooter, ReportBandType::PageFooter);
        } else if (n == QLatin1String("summary")) {
            single(page.summary, ReportBandType::Summary);
        } else if (n == QLatin1String("masterdata")) {
            ReportDataSection s;
            s.dataset = identifier("dataset");
            s.data = readBand(ReportBandType::MasterData);
            page.sections.push_back(std::move(s));
        } else if (n == QLatin1String("group")) {
            ReportDataSection s;
            readGroup(page, s);
            page.sections.push_back(std::move(s));
        } else {
            fail(QStringLiteral("Unbekanntes Element „%1“ auf einer Seite.").arg(n.toString()));
        }
    }
}

void Reader::readGroup(ReportPage& page, ReportDataSection& section)
{
    // Each level costs a frame of this reader; far deeper than any report
    // needs, and shallow enough that no file can exhaust the stack.
    if (section.groups.size() >= reportMaxGroupDepth)
        fail(QStringLiteral("Die Gruppen sind tiefer als %1 Ebenen ineinander verschachtelt.")
                 .arg(reportMaxGroupDepth));
    checkAttributes({"by", "newpage"});
    ReportGroup g;
    g.by = fieldRef("by");
    g.newPage = flag("newpage", false);
    const size_t level = section.groups.size();
    section.groups.push_back(g);
    bool inner = false;
    while (nextChild()) {
        const auto n = m_xml.name();
        if (n == QLatin1String("groupheader")) {
            if (section.groups[level].header || inner)
                fail(QStringLiteral("Ein Gruppenkopf steht doppelt oder nach den Daten der Gruppe."));
            section.groups[level].header = readBand(ReportBandType::GroupHeader);
        } else if (n == QLatin1String("groupfooter")) {
            if (section.groups[level].footer || !inner)
                fail(QStringLiteral("Ein Gruppenfuß steht doppelt oder vor den Daten der Gruppe."));
            section.groups[level].footer = readBand(ReportBandType::GroupFooter);
        } else if (n == QLatin1String("group")) {
            if (inner)
                fail(QStringLiteral("Eine Gruppe darf nur eine innere Gruppe oder ein Datenband enthalten."));
            readGroup(page, section);
            inner = true;
        } else if (n == QLatin1String("masterdata")) {
            if (inner)
                fail(QStringLiteral("Eine Gruppe darf nur eine innere Gruppe oder ein Datenband enthalten."));
            section.dataset = identifier("dataset");
            section.data = readBand(ReportBandType::MasterData);
            inner = true;
        } else {
            fail(QStringLiteral("Unbekanntes Element „%1“ in einer Gruppe.").arg(n.toString()));
        }
    }
    if (!inner)
        fail(QStringLiteral("Die Gruppe nach „%1“ enthält kein Datenband.").arg(g.by));
    const QString groupDataset = g.by.section(u'.', 0, 0);
    if (groupDataset.compare(section.dataset, Qt::CaseInsensitive) != 0)
        fail(QStringLiteral("Die Gruppe nach „%1“ gehört nicht zum Datenbestand „%2“ ihres Datenbands.")
                 .arg(g.by, section.dataset));
}

ReportBand Reader::readBand(ReportBandType type)
{
    if (type == ReportBandType::MasterData)
        checkAttributes({"name", "height", "dataset"});
    else
        checkAttributes({"name", "height"});
    ReportBand band;
    band.type = type;
    band.name = attr("name");
    band.height = number("height", 0);
    while (nextChild()) {
        const auto n = m_xml.name();
        ReportObject o;
        if (n == QLatin1String("text"))
            o = readText();
        else if (n == QLatin1String("line"))
            o = readLine();
        else if (n == QLatin1String("image"))
            o = readImage();
        else
            fail(QStringLiteral("Unbekanntes Element „%1“ in einem Band.").arg(n.toString()));
        if (!o.name.isEmpty()) {
            if (m_names.contains(o.name.toLower()))
                fail(QStringLiteral("Der Objektname „%1“ kommt mehrfach vor.").arg(o.name));
            m_names.insert(o.name.toLower());
        }
        if (o.kind == ReportObject::Kind::Text)
            checkText(o);
        band.objects.push_back(std::move(o));
    }
    return band;
}

void Reader::checkText(const ReportObject& o)
{
    std::vector<ReportSegment> segs;
    QString err;
    if (!parseReportText(o.text, segs, err))
        fail(QStringLiteral("Im Textobjekt „%1“: %2").arg(o.name, err));
}

void Reader::readGeometry(ReportObject& o)
{
    o.name = attr("name").trimmed();
    o.tag = attr("tag");
    o.visibleIf = attr("visibleif").trimmed();
    if (!o.visibleIf.isEmpty()) {
        ReportCondition c;
        QString err;
        if (!parseReportCondition(o.visibleIf, c, err))
            fail(QStringLiteral("Im Objekt „%1“: %2").arg(o.name, err));
    }
    o.left = number("left", 0, true);
    o.top = number("top", 0, true);
    o.width = number("width", 0);
    o.height = number("height", 0);
}

ReportObject Reader::readText()
{
    checkAttributes({"name", "tag", "visibleif", "left", "top", "width", "height", "font", "size", "bold", "italic", "underline",
                     "color", "fill", "align", "valign", "wrap", "grow", "frame", "framewidth", "framecolor", "format"});
    ReportObject o;
    o.kind = ReportObject::Kind::Text;
    readGeometry(o);
    ReportStyle& s = o.style;
    if (hasAttr("font") && !attr("font").trimmed().isEmpty())
        s.fontFamily = attr("font").trimmed();
    s.fontSize = number("size", s.fontSize);
    if (s.fontSize < 1 || s.fontSize > 200)
        fail(QStringLiteral("Die Schriftgröße „%1“ ist ungültig.").arg(attr("size")));
    s.bold = flag("bold", false);
    s.italic = flag("italic", false);
    s.underline = flag("underline", false);
    s.color = color("color", s.color);
    s.fill = color("fill", QColor());
    s.wordWrap = flag("wrap", true);
    o.grow = flag("grow", false);
    s.frameWidth = number("framewidth", s.frameWidth);
    s.frameColor = color("framecolor", s.frameColor);
    o.format = attr("format");
    if (hasAttr("align")) {
        const QString a = attr("align").trimmed().toLower();
        if (a == QLatin1String("left"))
            s.align = ReportHAlign::Left;
        else if (a == QLatin1String("center"))
            s.align = ReportHAlign::Center;
        else if (a == QLatin1String("right"))
            s.align = ReportHAlign::Right;
        else if (a == QLatin1String("justify"))
            s.align = ReportHAlign::Justify;
        else
            fail(QStringLiteral("Die Ausrichtung „%1“ ist unbekannt (left, center, right, justify).").arg(attr("align")));
    }
    if (hasAttr("valign")) {
        const QString a = attr("valign").trimmed().toLower();
        if (a == QLatin1String("top"))
            s.valign = ReportVAlign::Top;
        else if (a == QLatin1String("center"))
            s.valign = ReportVAlign::Center;
        else if (a == QLatin1String("bottom"))
            s.valign = ReportVAlign::Bottom;
        else
            fail(QStringLiteral("Die Ausrichtung „%1“ ist unbekannt (top, center, bottom).").arg(attr("valign")));
    }
    if (hasAttr("frame")) {
        const QStringList sides = attr("frame").toLower().split(QRegularExpression(QStringLiteral("[\\s,]+")),
                                                                Qt::SkipEmptyParts);
        for (const QString& side : sides) {
            if (side == QLatin1String("all"))
                s.frameLeft = s.frameTop = s.frameRight = s.frameBottom = true;
            else if (side == QLatin1String("left"))
                s.frameLeft = true;
            else if (side == QLatin1String("top"))
                s.frameTop = true;
            else if (side == QLatin1String("right"))
                s.frameRight = true;
            else if (side == QLatin1String("bottom"))
                s.frameBottom = true;
            else if (side != QLatin1String("none"))
                fail(QStringLiteral("Die Rahmenseite „%1“ ist unbekannt (left, top, right, bottom, all).").arg(side));
        }
    }
    o.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (m_xml.error() == QXmlStreamReader::UnexpectedElementError)
        fail(QStringLiteral("Ein Textobjekt darf nur Text enthalten."));
    if (m_xml.hasError())
        fail(xmlFehlerText(m_xml));
    return o;
}

ReportObject Reader::readLine()
{
    checkAttributes({"name", "tag", "visibleif", "left", "top", "width", "height", "linewidth", "color"});
    ReportObject o;
    o.kind = ReportObject::Kind::Line;
    readGeometry(o);
    o.style.frameWidth = number("linewidth", o.style.frameWidth);
    o.style.frameColor = color("color", o.style.frameColor);
    if (nextChild())
        fail(QStringLiteral("Eine Linie darf keine Elemente enthalten."));
    return o;
}

ReportObject Reader::readImage()
{
    checkAttributes({"name", "tag", "visibleif", "left", "top", "width", "height", "src", "data", "keepaspect"});
    ReportObject o;
    o.kind = ReportObject::Kind::Image;
    readGeometry(o);
    o.style.keepAspect = flag("keepaspect", true);
    if (hasAttr("data")) {
        o.imageData = QByteArray::fromBase64(attr("data").toLatin1());
        if (!o.image.loadFromData(o.imageData))
            fail(QStringLiteral("Das eingebettete Bild „%1“ kann nicht gelesen werden.").arg(o.name));
    } else if (hasAttr("src")) {
        o.imageFile = attr("src").trimmed();
        // Only a file beside the template: a template cannot reach elsewhere.
        if (o.imageFile.isEmpty() || o.imageFile.contains(u'/') || o.imageFile.contains(u'\\')
            || o.imageFile.startsWith(u'.'))
            fail(QStringLiteral("Der Bildname „%1“ ist ungültig; erlaubt ist nur der Name einer Datei im "
                                "Ordner der Vorlage.")
                     .arg(o.imageFile));
        if (!m_folder.isEmpty())
            o.image.load(QDir(m_folder).filePath(o.imageFile)); // a missing picture prints nothing
    }
    if (nextChild())
        fail(QStringLiteral("Ein Bild darf keine Elemente enthalten."));
    return o;
}

// ---------------------------------------------------------------- writing

QString mm(double v)
{
    QString s = QString::number(v, 'f', 2);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString colorText(const QColor& c)
{
    return c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("none");
}

// Writes the XML with one element per line, indented by its depth up to a
// fixed cap: deeply nested groups then grow a file in step with their
// number, not with its square.
class TemplateWriter {
public:
    explicit TemplateWriter(QByteArray* out) : m_w(out) {}
    QXmlStreamWriter& xml() { return m_w; }

    void open(const QString& element)
    {
        newLine();
        m_w.writeStartElement(element);
        ++m_depth;
    }
    // Closes the innermost element; one that holds elements ends on a line
    // of its own, an empty one or a text in line.
    void close(bool onOwnLine)
    {
        --m_depth;
        if (onOwnLine)
            newLine();
        m_w.writeEndElement();
    }

private:
    void newLine()
    {
        static constexpr int maxIndentDepth = 12;
        m_w.writeCharacters(u'\n' + QString(2 * std::min(m_depth, maxIndentDepth), u' '));
    }

    QXmlStreamWriter m_w;
    int m_depth = 0;
};

void writeObject(TemplateWriter& tw, const ReportObject& o)
{
    QXmlStreamWriter& w = tw.xml();
    const ReportStyle def;
    const ReportStyle& s = o.style;
    const char* element = o.kind == ReportObject::Kind::Text ? "text"
        : o.kind == ReportObject::Kind::Line                 ? "line"
                                                             : "image";
    tw.open(QLatin1String(element));
    if (!o.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), o.name);
    if (!o.tag.isEmpty())
        w.writeAttribute(QStringLiteral("tag"), o.tag);
    if (!o.visibleIf.isEmpty())
        w.writeAttribute(QStringLiteral("visibleif"), o.visibleIf);
    w.writeAttribute(QStringLiteral("left"), mm(o.left));
    w.writeAttribute(QStringLiteral("top"), mm(o.top));
    w.writeAttribute(QStringLiteral("width"), mm(o.width));
    w.writeAttribute(QStringLiteral("height"), mm(o.height));
    if (o.kind == ReportObject::Kind::Line) {
        if (s.frameWidth != def.frameWidth)
            w.writeAttribute(QStringLiteral("linewidth"), mm(s.frameWidth));
        if (s.frameColor != def.frameColor)
            w.writeAttribute(QStringLiteral("color"), colorText(s.frameColor));
        tw.close(false);
        return;
    }
    if (o.kind == ReportObject::Kind::Image) {
        if (!s.keepAspect)
            w.writeAttribute(QStringLiteral("keepaspect"), QStringLiteral("false"));
        if (!o.imageData.isEmpty())
            w.writeAttribute(QStringLiteral("data"), QString::fromLatin1(o.imageData.toBase64()));
        else if (!o.imageFile.isEmpty())
            w.writeAttribute(QStringLiteral("src"), o.imageFile);
        tw.close(false);
        return;
    }
    if (s.fontFamily != def.fontFamily)
        w.writeAttribute(QStringLiteral("font"), s.fontFamily);
    if (s.fontSize != def.fontSize)
        w.writeAttribute(QStringLiteral("size"), mm(s.fontSize));
    if (s.bold)
        w.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
    if (s.italic)
        w.writeAttribute(QStringLiteral("italic"), QStringLiteral("true"));
    if (s.underline)
        w.writeAttribute(QStringLiteral("underline"), QStringLiteral("true"));
    if (s.color != def.color)
        w.writeAttribute(QStringLiteral("color"), colorText(s.color));
    if (s.fill.isValid())
        w.writeAttribute(QStringLiteral("fill"), colorText(s.fill));
    static const char* const aligns[] = {"left", "center", "right", "justify"};
    static const char* const valigns[] = {"top", "center", "bottom"};
    if (s.align != def.align)
        w.writeAttribute(QStringLiteral("align"), QLatin1String(aligns[static_cast<int>(s.align)]));
    if (s.valign != def.valign)
        w.writeAttribute(QStringLiteral("valign"), QLatin1String(valigns[static_cast<int>(s.valign)]));
    if (!s.wordWrap)
        w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("false"));
    if (o.grow)
        w.writeAttribute(QStringLiteral("grow"), QStringLiteral("true"));
    if (s.hasFrame()) {
        QStringList sides;
        if (s.frameLeft && s.frameTop && s.frameRight && s.frameBottom) {
            sides << QStringLiteral("all");
        } else {
            if (s.frameLeft)
                sides << QStringLiteral("left");
            if (s.frameTop)
                sides << QStringLiteral("top");
            if (s.frameRight)
                sides << QStringLiteral("right");
            if (s.frameBottom)
                sides << QStringLiteral("bottom");
        }
        w.writeAttribute(QStringLiteral("frame"), sides.join(u' '));
        if (s.frameWidth != def.frameWidth)
            w.writeAttribute(QStringLiteral("framewidth"), mm(s.frameWidth));
        if (s.frameColor != def.frameColor)
            w.writeAttribute(QStringLiteral("framecolor"), colorText(s.frameColor));
    }
    if (!o.format.isEmpty())
        w.writeAttribute(QStringLiteral("format"), o.format);
    w.writeCharacters(o.text);
    tw.close(false);
}

void writeBand(TemplateWriter& tw, const ReportBand& b, const QString& dataset = QString())
{
    QXmlStreamWriter& w = tw.xml();
    tw.open(reportBandTypeName(b.type));
    if (!b.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), b.name);
    if (!dataset.isEmpty())
        w.writeAttribute(QStringLiteral("dataset"), dataset);
    w.writeAttribute(QStringLiteral("height"), mm(b.height));
    for (const ReportObject& o : b.objects)
        writeObject(tw, o);
    tw.close(!b.objects.empty());
}

// The groups of a section, outermost first, around its data band; a loop,
// so that no depth of nesting costs stack.
void writeSection(TemplateWriter& tw, const ReportDataSection& s)
{
    QXmlStreamWriter& w = tw.xml();
    for (const ReportGroup& g : s.groups) {
        tw.open(QStringLiteral("group"));
        w.writeAttribute(QStringLiteral("by"), g.by);
        if (g.newPage)
            w.writeAttribute(QStringLiteral("newpage"), QStringLiteral("true"));
        if (g.header)
            writeBand(tw, *g.header);
    }
    writeBand(tw, s.data, s.dataset);
    for (auto it = s.groups.rbegin(); it != s.groups.rend(); ++it) {
        if (it->footer)
            writeBand(tw, *it->footer);
        tw.close(true);
    }
}

} // namespace report_template_detail

ReportTemplate readReportTemplate(const QByteArray& xml, const QString& fileName, const QString& folder)
{
    report_template_detail::Reader r(xml, fileName, folder);
    return r.read();
}

QByteArray writeReportTemplate(const ReportTemplate& t)
{
    using namespace report_template_detail;
    QByteArray out;
    TemplateWriter tw(&out);
    QXmlStreamWriter& w = tw.xml();
    w.writeStartDocument();
    tw.open(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!t.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), t.name);
    if (!t.title.isEmpty())
        w.writeAttribute(QStringLiteral("title"), t.title);
    for (const ReportPage& p : t.pages) {
        tw.open(QStringLiteral("page"));
        if (!p.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), p.name);
        w.writeAttribute(QStringLiteral("size"), p.size);
        w.writeAttribute(QStringLiteral("orientation"), p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        w.writeAttribute(QStringLiteral("marginleft"), mm(p.marginLeft));
        w.writeAttribute(QStringLiteral("margintop"), mm(p.marginTop));
        w.writeAttribute(QStringLiteral("marginright"), mm(p.marginRight));
        w.writeAttribute(QStringLiteral("marginbottom"), mm(p.marginBottom));
        const bool hasBands = p.reportTitle || p.pageHeader || !p.sections.empty() || p.summary || p.pageFooter;
        if (p.reportTitle)
            writeBand(tw, *p.reportTitle);
        if (p.pageHeader)
            writeBand(tw, *p.pageHeader);
        for (const ReportDataSection& s : p.sections)
            writeSection(tw, s);
        if (p.summary)
            writeBand(tw, *p.summary);
        if (p.pageFooter)
            writeBand(tw, *p.pageFooter);
        tw.close(hasBands);
    }
    tw.close(!t.pages.empty());
    w.writeEndDocument();
    out.append('\n');
    return out;
}
