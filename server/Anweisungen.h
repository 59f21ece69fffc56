#pragma once

// Recognises the read statements the program sends and turns each into a
// statement of our own with bound values. Accepted are exactly the shapes
//
//   select <* | column, ...> from <table>
//     where vereinsnummer = <digits> [and <column> <op> <literal>]...
//     [order by <column> [asc | desc]]
//
// with a table and columns of the catalogue, <op> one of = <> != < <= > >=,
// a whole number for a number column and a '...' text ('' for an
// apostrophe, no control characters) for a text column. Key words may be in
// any case. Anything else (a second statement, union, a subselect, or, a
// comment, another column) is not recognised.

#include "Katalog.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

struct Abfrage {
    struct Bedingung {
        const KatalogSpalte* spalte = nullptr;
        QString vergleich;
        QVariant wert;
    };

    const KatalogTabelle* tabelle = nullptr;
    QList<const KatalogSpalte*> spalten;   // as selected; the key is added
    qint64 verein = 0;
    QList<Bedingung> bedingungen;
    const KatalogSpalte* ordnung = nullptr;
    bool absteigend = false;

    // The statement the server prepares, and its values ($1 the club).
    QString sql() const;
    QVariantList werte() const;
    // Names of the result's columns, cachedupdateid last.
    QList<const KatalogSpalte*> ergebnisSpalten() const;
    // Whether it reads blobs, and the statement that adds up their bytes
    // over the same rows (same values).
    bool mitBlob() const;
    QString groessenSql() const;

private:
    QString bedingungenSql() const;   // " from <table> where ..."
};

std::optional<Abfrage> abfrageErkennen(const QString& text);
