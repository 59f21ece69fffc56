#pragma once

#include <QPointer>
#include <QString>
#include <exception>
#include <string>

// The one error type of the program: it carries the German text the user
// sees. The handler at the top of a user action (the event loop) shows it
// once through the message service; code in between never catches it.
class AppError : public std::exception {
public:
    explicit AppError(QString text);
    // An error about what the user entered in a field: once the action is
    // put back and the text shown, the focus is in that field.
    AppError(QString text, QObject* field);
    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_utf8.c_str(); }
    QObject* field() const noexcept { return m_field.data(); }

private:
    QString m_text;
    std::string m_utf8;
    QPointer<QObject> m_field;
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
    // Another connection or program holds the data file: the same statement
    // can work a moment later.
    bool gesperrt() const noexcept;

private:
    QString m_engineMessage;
    QString m_statement;
    int m_code;
};
