/*
 * Builds XML text in memory and hands it out as bytes or writes it to a file. The writer feeds a
 * buffer that lies over the byte array, so all output gathers there in call order. Line breaks
 * come from lineEnd() alone, and start() and end() have to be paired by the caller. The free
 * functions supply namespaces, stored master data and header blocks, which write into the caller's
 * ElsterXmlFile.
 */
#include "tax/ElsterXml.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/report/ReportExport.h"

ElsterXmlFile::ElsterXmlFile()
{
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QXmlStreamWriter>(&m_buffer);
    // Automatic formatting would add its own breaks and indents to those of lineEnd().
    m_writer->setAutoFormatting(false);
}

ElsterXmlFile::~ElsterXmlFile() = default;

void ElsterXmlFile::declaration()
{
    m_writer->writeStartDocument(QStringLiteral("1.0"));
    lineEnd();
}

void ElsterXmlFile::start(const QString& name, const QList<Attribute>& attributes, bool line)
{
    m_writer->writeStartElement(name);
    for (const Attribute& a : attributes) {
        // Called after writeStartElement, so the namespace is declared on this element and holds
        // for its children.
        if (a.first == u"xmlns")
            m_writer->writeDefaultNamespace(a.second);
        else
            m_writer->writeAttribute(a.first, a.second);
    }
    if (line)
        lineEnd();
}

void ElsterXmlFile::end(const QString& name, bool line)
{
    // The writer closes the element opened last, whatever name is passed; wrong nesting is
    // therefore not noticed here.
    Q_UNUSED(name);
    m_writer->writeEndElement();
    if (line)
        lineEnd();
}

void ElsterXmlFile::element(const QString& name, const QString& value, bool line)
{
    m_writer->writeStartElement(name);
    m_writer->writeCharacters(value);
    m_writer->writeEndElement();
    if (line)
        lineEnd();
}

void ElsterXmlFile::emptyElement(const QString& name, const QList<Attribute>& attributes, bool line)
{
    m_writer->writeEmptyElement(name);
    for (const Attribute& a : attributes)
        m_writer->writeAttribute(a.first, a.second);
    if (line)
        lineEnd();
}

void ElsterXmlFile::text(const QString& chars)
{
    m_writer->writeCharacters(chars);
}

void ElsterXmlFile::lineEnd()
{
    m_writer->writeCharacters(QStringLiteral("\n"));
}

QByteArray ElsterXmlFile::bytes()
{
    m_buffer.close();
    // Append puts the position at the end, so writing can go on after a read. Plain WriteOnly
    // would start at 0 and overwrite the beginning.
    m_buffer.open(QIODevice::Append);
    return m_bytes;
}

void ElsterXmlFile::save(const QString& path)
{
    ReportExport::writeFileWhole(path, bytes());
}

QString ElsterEnvelopeNamespace()
{
    return QStringLiteral("http://www.elster.de/elsterxml/schema/v11");
}

QString ElsterUStVANamespace(int jahr)
{
    // The year becomes the version: 2021 gives a name ending in "v2021".
    return QStringLiteral("http://finkonsens.de/elster/elsteranmeldung/ustva/v%1").arg(jahr);
}

QString ElsterE77Namespace(int jahr)
{
    return QStringLiteral("http://finkonsens.de/elster/elstererklaerung/euer/e77/v%1").arg(jahr);
}

QString ElsterHerstellerID()
{
    return Settings::value(QStringLiteral("ELSTER/HerstellerID"), QStringLiteral("74931")).trimmed();
}

QString ElsterWert(const QString& schluessel)
{
    return Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, schluessel);
}

QString ElsterCut(const QString& wert, int n)
{
    return cutText(wert, n);
}

QString ElsterTrim(const QString& wert)
{
    // a and e enclose the kept part: for "\t 12 " a stops at 2 and e at 4, which gives "12". Text
    // of blanks alone ends with a equal to e and gives an empty string.
    qsizetype a = 0, e = wert.size();
    while (a < e && wert[a].unicode() <= 32)
        ++a;
    while (e > a && wert[e - 1].unicode() <= 32)
        --e;
    return wert.mid(a, e - a);
}

void WriteXmlEnvelopeStart(ElsterXmlFile& f)
{
    f.declaration();
    // The Elster element stays open; the caller has to end it.
    f.start(QStringLiteral("Elster"), {{QStringLiteral("xmlns"), ElsterEnvelopeNamespace()}});
}

namespace {

// Leaves NutzdatenHeader open so that each caller can add its own elements before closing it.
void elsterNdhAnfang(ElsterXmlFile& f)
{
    f.start(QStringLiteral("NutzdatenHeader"), {{QStringLiteral("version"), QStringLiteral("11")}});
    f.element(QStringLiteral("NutzdatenTicket"), QStringLiteral("1"));
    // No line feed here, as it would become part of the element's value.
    f.start(QStringLiteral("Empfaenger"), {{QStringLiteral("id"), QStringLiteral("F")}}, false);
    f.text(ElsterCut(ElsterWert(QStringLiteral("EL_STAMM_Finanzamt")), 4));
    f.end(QStringLiteral("Empfaenger"));
}

} // namespace

void WriteNutzdatenHeader(ElsterXmlFile& f)
{
    elsterNdhAnfang(f);
    f.end(QStringLiteral("NutzdatenHeader"));
}

void WriteNutzdatenHeaderHersteller(ElsterXmlFile& f, const QString& datenLieferant)
{
    elsterNdhAnfang(f);
    f.start(QStringLiteral("Hersteller"));
    f.element(QStringLiteral("ProduktName"), QStringLiteral("KVR Kasimo"));
    f.element(QStringLiteral("ProduktVersion"), QString::number(Programmversion));
    f.end(QStringLiteral("Hersteller"));
    if (!datenLieferant.isEmpty())
        f.element(QStringLiteral("DatenLieferant"), ElsterCut(datenLieferant, 256));
    f.end(QStringLiteral("NutzdatenHeader"));
}

QString ElsterTmpPfad(const QString& dateiname)
{
    return Datenpfad + QStringLiteral("Tmp") + PfadTrenner + dateiname;
}
