#include "platform/AppError.h"

#include <sqlite3.h>

namespace app_error_detail {

// What the user is told of a refused statement: the cause in German where
// the engine's code names one the user can act on; otherwise the engine's
// own text, which names the table or column concerned.
QString sqlText(const QString& engineMessage, int code)
{
    const auto mitCode = [code](const QString& ursache) {
        return QStringLiteral("Fehler in der Datenbank: %1 (Fehlercode %2)").arg(ursache).arg(code);
    };
    switch (code & 0xff) {
    case SQLITE_READONLY:
        return mitCode(QStringLiteral("Die Datenbankdatei ist schreibgeschützt, es wurde nichts gespeichert. Bitte "
                                      "prüfen Sie, ob die Datei und ihr Ordner beschrieben werden dürfen "
                                      "(Schreibrechte, kein schreibgeschütztes Laufwerk)."));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return mitCode(QStringLiteral("Die Datenbank ist gerade durch einen anderen Vorgang gesperrt. Bitte versuchen "
                                      "Sie es in einem Moment erneut."));
    case SQLITE_FULL:
        return mitCode(QStringLiteral("Auf dem Laufwerk der Datenbank ist kein Platz mehr frei, es wurde nichts "
                                      "gespeichert."));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return mitCode(QStringLiteral("Die Datenbankdatei ist beschädigt oder keine Datenbank dieses Programms. Bitte "
                                      "wenden Sie sich an die Hotline."));
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return mitCode(QStringLiteral("Die Datenbankdatei lässt sich nicht öffnen; der Zugriff auf die Datei oder "
                                      "ihren Ordner ist nicht erlaubt."));
    case SQLITE_IOERR:
        return mitCode(QStringLiteral("Die Datenbankdatei lässt sich nicht lesen oder schreiben (Fehler des "
                                      "Laufwerks)."));
    default:
        return QStringLiteral("Fehler in der Datenbank: %1").arg(engineMessage);
    }
}

} // namespace app_error_detail

AppError::AppError(QString text)
    : m_text(std::move(text)), m_utf8(m_text.toStdString())
{
}

AppError::AppError(QString text, QObject* field) : AppError(std::move(text))
{
    m_field = field;
}

SqlError::SqlError(const QString& engineMessage, const QString& statement, int code)
    : AppError(app_error_detail::sqlText(engineMessage, code)),
      m_engineMessage(engineMessage), m_statement(statement), m_code(code)
{
}

bool SqlError::gesperrt() const noexcept
{
    return (m_code & 0xff) == SQLITE_BUSY || (m_code & 0xff) == SQLITE_LOCKED;
}
