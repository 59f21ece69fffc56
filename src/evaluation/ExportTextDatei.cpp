/*
 * Turns lines into Windows-1252 bytes gathered in m_inhalt. Without a target they wait there until
 * schreiben() hands them over whole; with one, zeile() passes them on through leeren() whenever a
 * piece is full, and schreiben() sends the rest and commits. Whether m_datei is set decides
 * between the two ways.
 */
#include "evaluation/ExportTextDatei.h"

#include "platform/AppError.h"
#include "platform/report/ReportExport.h"
#include "platform/text/Codepage.h"

#include <QDir>
#include <QSaveFile>

namespace export_text_datei_detail {

// Lines of a streamed file are handed on in pieces of this size.
constexpr size_t kStueck = size_t(1) << 20;

[[noreturn]] void schreibfehler(const QString& name, const QString& grund)
{
    throw AppError(QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(name), grund));
}

} // namespace export_text_datei_detail

ExportTextDatei::ExportTextDatei() = default;

ExportTextDatei::ExportTextDatei(const QString& ziel) : m_datei(std::make_unique<QSaveFile>(ziel)), m_ziel(ziel)
{
    namespace d = export_text_datei_detail;
    if (!m_datei->open(QIODevice::WriteOnly))
        d::schreibfehler(ziel, m_datei->errorString());
    // The spare 4096 bytes take the line that carries the buffer past kStueck, so lines up to that
    // length cause no new allocation.
    m_inhalt.reserve(d::kStueck + 4096);
}

// Without schreiben() a streamed file is dropped and the target stays.
ExportTextDatei::~ExportTextDatei() = default;

void ExportTextDatei::leeren()
{
    namespace d = export_text_datei_detail;
    const auto n = static_cast<qint64>(m_inhalt.size());
    if (n > 0 && m_datei->write(m_inhalt.data(), n) != n)
        d::schreibfehler(m_ziel, m_datei->errorString());
    m_inhalt.clear();
}

void ExportTextDatei::zeile(QStringView text)
{
    Codepage::appendWindows1252(m_inhalt, text);
    m_inhalt.push_back('\n');
    if (m_datei && m_inhalt.size() >= export_text_datei_detail::kStueck)
        leeren();
}

void ExportTextDatei::schreiben(const QString& dateiname)
{
    namespace d = export_text_datei_detail;
    if (!m_datei) {
        // fromRawData() copies nothing, so m_inhalt must stay unchanged during the call.
        ReportExport::writeFileWhole(dateiname, QByteArray::fromRawData(m_inhalt.data(),
                                                                        static_cast<qsizetype>(m_inhalt.size())));
        return;
    }
    // The last piece has not reached kStueck and is still in memory; without this step the
    // committed file would lack its end.
    leeren();
    if (!m_datei->commit())
        d::schreibfehler(m_ziel, m_datei->errorString());
    m_datei.reset();
}

QString ExportTextBereinigen(QString text)
{
    for (QChar& c : text)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return text;
}
