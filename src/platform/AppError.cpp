#include "platform/AppError.h"

AppError::AppError(QString text)
    : m_text(std::move(text)), m_utf8(m_text.toStdString())
{
}

SqlError::SqlError(const QString& engineMessage, const QString& statement, int code)
    : AppError(QStringLiteral("Fehler in der Datenbank: %1").arg(engineMessage)),
      m_engineMessage(engineMessage), m_statement(statement), m_code(code)
{
}
