#pragma once

// The ELSTER XML files (VAT return, special prepayment, income statement):
// the one writer they share, the published namespaces, the envelope blocks
// and the ELSTER master data they read.

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QXmlStreamWriter>
#include <memory>

// Writes "lines" (followed by a line feed) and "pieces" (the next write
// continues the physical line) through QXmlStreamWriter, so that every value
// is escaped and none can add an element; clean values give the same bytes
// as plain text would.
class ElsterXmlFile {
public:
    using Attribute = QPair<QString, QString>;

    ElsterXmlFile();
    ~ElsterXmlFile();

    void declaration();
    // Start tag; an attribute named "xmlns" declares the default namespace.
    void start(const QString& name, const QList<Attribute>& attributes = {}, bool line = true);
    void end(const QString& name, bool line = true);
    // <name>value</name>
    void element(const QString& name, const QString& value, bool line = true);
    // <name a="…"/>
    void emptyElement(const QString& name, const QList<Attribute>& attributes, bool line = true);
    // Character data (a trailing blank, tabs of an indentation).
    void text(const QString& chars);
    void lineEnd();

    QByteArray bytes();
    // Replaces the file in one step (AppError with the reason on failure).
    void save(const QString& path);

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QXmlStreamWriter> m_writer;
};

// Published namespaces.
QString ElsterEnvelopeNamespace();                 // ELSTER XML envelope, version 11
QString ElsterUStVANamespace(int jahr);            // UStVA payload from 2021
QString ElsterE77Namespace(int jahr);              // Anlage EÜR (E77) from 2021

// The manufacturer id of ELSTER (setting "ELSTER/HerstellerID"; default:
// ELSTER's published id for testing).
QString ElsterHerstellerID();

// A master-data value of the current period; empty when absent.
QString ElsterWert(const QString& schluessel);
// The first n characters.
QString ElsterCut(const QString& wert, int n);
// Without leading and trailing blanks and control characters.
QString ElsterTrim(const QString& wert);

// Envelope blocks shared by the VAT and income-statement files.
void WriteXmlEnvelopeStart(ElsterXmlFile& f);
void WriteNutzdatenHeader(ElsterXmlFile& f);
// With the maker's product and, when not empty, the supplier of the data
// (at most 256 characters, as the envelope allows).
void WriteNutzdatenHeaderHersteller(ElsterXmlFile& f, const QString& datenLieferant);

// Path of a file in the data folder's "Tmp" folder.
QString ElsterTmpPfad(const QString& dateiname);
