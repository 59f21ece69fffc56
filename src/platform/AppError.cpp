/*
 * Builds the German error text for a statement that SQLite refused and holds the constructors of
 * both error types. A SqlError sends the engine's message, the statement and the code through
 * sqlText, which picks a cause by the low byte of the code and leaves rule violations to
 * regelText. The result becomes the text of the AppError base, while the raw message, statement
 * and code stay beside it. Where no German cause is found, the engine's message goes into the text
 * instead.
 */
#include "platform/AppError.h"

#include <sqlite3.h>

namespace app_error_detail {

// A statement that closes what a whole operation wrote: a deferred key check
// fails there, for no entry in particular.
bool schliesstVorgangAb(const QString& statement)
{
    // Only the first keyword counts, in either case; trimming keeps leading blanks or line breaks
    // from hiding it.
    const QString s = statement.trimmed();
    return s.startsWith(QLatin1String("commit"), Qt::CaseInsensitive)
           || s.startsWith(QLatin1String("release"), Qt::CaseInsensitive);
}

// A write that the data file's own rules refuse (its keys, references and
// checks), told by what the user can change; a trigger's refusal keeps the
// text its author gave it.
QString regelText(const QString& statement, int code)
{
    // These labels are extended result codes, so code must arrive here unmasked. A bare
    // SQLITE_CONSTRAINT without the extended part lands in the default text.
    switch (code) {
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        // The same foreign key code has three meanings, told apart only by the statement: a
        // closing statement, a delete of something still in use, or else a write that refers to a
        // missing entry.
        if (schliesstVorgangAb(statement))
            return QStringLiteral("Nach dem Vorgang hätten Daten auf Einträge verwiesen, die es in der Datenbank "
                                  "nicht (mehr) gibt, es wurde daher nichts geändert. Bitte versuchen Sie es erneut. "
                                  "Besteht der Fehler weiter, wenden Sie sich bitte an die Hotline.");
        if (statement.trimmed().startsWith(QLatin1String("delete"), Qt::CaseInsensitive))
            return QStringLiteral("Der Eintrag wird noch von anderen Daten (z. B. von Buchungen) verwendet und kann "
                                  "daher nicht gelöscht werden, es wurde nichts gelöscht. Bitte ändern oder löschen "
                                  "Sie zuerst die Einträge, die ihn verwenden.");
        return QStringLiteral("Die Eingabe verweist auf einen Schlüssel, ein Konto oder einen anderen Eintrag, den es "
                              "in der Datenbank nicht (mehr) gibt, es wurde nichts gespeichert. Bitte wählen Sie "
                              "Schlüssel, Konten und Kostenstellen über die Lupe hinter dem Eingabefeld neu aus und "
                              "speichern Sie erneut. Besteht der Fehler weiter, wenden Sie sich bitte an die Hotline.");
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return QStringLiteral("Ein Eintrag mit derselben Nummer oder Bezeichnung ist bereits vorhanden, es wurde "
                              "nichts gespeichert. Bitte verwenden Sie eine andere Nummer oder Bezeichnung oder ändern "
                              "Sie den vorhandenen Eintrag.");
    case SQLITE_CONSTRAINT_NOTNULL:
        return QStringLiteral("Eine notwendige Angabe fehlt, es wurde nichts gespeichert. Bitte füllen Sie alle "
                              "Felder der Eingabe aus und speichern Sie erneut.");
    case SQLITE_CONSTRAINT_CHECK:
        return QStringLiteral("Eine Angabe liegt außerhalb der erlaubten Werte, es wurde nichts gespeichert. Bitte "
                              "prüfen Sie Ihre Eingaben (z. B. Beträge, Daten und Prozentsätze) und speichern Sie "
                              "erneut.");
    // The empty string is a signal to sqlText to use the engine's message, which for a trigger is
    // the text of its RAISE.
    case SQLITE_CONSTRAINT_TRIGGER:
        return {};
    default:
        return QStringLiteral("Die Eingabe widerspricht den Regeln der Datenbank, es wurde nichts gespeichert. Bitte "
                              "prüfen Sie Ihre Eingaben und speichern Sie erneut. Besteht der Fehler weiter, wenden "
                              "Sie sich bitte an die Hotline.");
    }
}

// What the user is told of a refused statement: the cause in German where
// the engine's code names one the user can act on; otherwise the engine's
// own text, which names the table or column concerned.
QString sqlText(const QString& engineMessage, const QString& statement, int code)
{
    // Shows the full code, extended part included. The second arg call also scans the inserted
    // cause, so no cause text may contain a percent sign followed by a digit.
    const auto mitCode = [code](const QString& ursache) {
        return QStringLiteral("Fehler in der Datenbank: %1 (Fehlercode %2)").arg(ursache).arg(code);
    };
    // The low byte is the primary code and the higher bits refine it: SQLITE_CONSTRAINT_FOREIGNKEY
    // is 787, and 787 & 0xff gives 19, SQLITE_CONSTRAINT. One label thus covers all refinements of
    // a failure.
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT: {
        const QString regel = regelText(statement, code);
        if (!regel.isEmpty())
            return mitCode(regel);
        // Leaves the switch for the engine's text at the end, as for a code without a label here.
        break;
    }
    case SQLITE_READONLY:
        return mitCode(QStringLiteral("Die Datenbankdatei ist schreibgeschützt, es wurde nichts gespeichert. Bitte "
                                      "prüfen Sie, ob die Datei und ihr Ordner beschrieben werden dürfen "
                                      "(Schreibrechte, kein schreibgeschütztes Laufwerk)."));
    // The same two codes make gesperrt() true; keep both places in step, so that the text and the
    // answer agree.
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
        break;
    }
    return QStringLiteral("Fehler in der Datenbank: %1").arg(engineMessage);
}

} // namespace app_error_detail

// The UTF-8 copy is made from m_text because text has already been moved from; this relies on
// m_text being declared before m_utf8. The copy gives what() a pointer that lives as long as the
// object.
AppError::AppError(QString text)
    : m_text(std::move(text)), m_utf8(m_text.toStdString())
{
}

// A delegating constructor may not initialise members itself, hence the assignment in the body.
// The QPointer turns null when the field is destroyed first, so field() can return null.
AppError::AppError(QString text, QObject* field) : AppError(std::move(text))
{
    m_field = field;
}

SqlError::SqlError(const QString& engineMessage, const QString& statement, int code)
    : AppError(app_error_detail::sqlText(engineMessage, statement, code)),
      m_engineMessage(engineMessage), m_statement(statement), m_code(code)
{
}

// Masks the code as sqlText does, so that refinements count too: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY.
bool SqlError::gesperrt() const noexcept
{
    return (m_code & 0xff) == SQLITE_BUSY || (m_code & 0xff) == SQLITE_LOCKED;
}
