#pragma once

#include <QString>
#include <exception>
#include <string>

// The one error type of the program: it carries the German text the user
// sees. The handler at the top of a user action (the event loop) shows it
// once through the message service; code in between never catches it.
class AppError : public std::exception {
public:
    explicit AppError(QString text);
    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_text;
    std::string m_utf8;
};

// A statement the database engine refused. The German text names the
// failure (in German where the engine's code names a cause such as a
// read-only file); the engine's own message and the statement are kept for
// the log.
class SqlError : public AppError {
public:
    SqlError(const QString& engineMessage, const QString& statement, int code);
    const QString& engineMessage() const noexcept { return m_engineMessage; }
    const QString& statement() const noexcept { return m_statement; }
    int code() const noexcept { return m_code; }

private:
    QString m_engineMessage;
    QString m_statement;
    int m_code;
};
