#include "evaluation/ExportTextDatei.h"

#include "platform/report/ReportExport.h"
#include "platform/text/Codepage.h"

void ExportTextDatei::zeile(QStringView text)
{
    m_inhalt += Codepage::toWindows1252(text);
    m_inhalt += '\n';
}

void ExportTextDatei::schreiben(const QString& dateiname) const
{
    ReportExport::writeFileWhole(dateiname, m_inhalt);
}

QString ExportTextBereinigen(QString text)
{
    for (QChar& c : text)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return text;
}
