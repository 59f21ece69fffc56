#include "evaluation/ExportTextDatei.h"

#include "platform/report/ReportExport.h"
#include "platform/text/Codepage.h"

void ExportTextDatei::zeile(QStringView text)
{
    Codepage::appendWindows1252(m_inhalt, text);
    m_inhalt.push_back('\n');
}

void ExportTextDatei::schreiben(const QString& dateiname) const
{
    ReportExport::writeFileWhole(dateiname, inhalt());
}

QString ExportTextBereinigen(QString text)
{
    for (QChar& c : text)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return text;
}
