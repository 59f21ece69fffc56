#pragma once

#include "TestPrinters.h"

// Test helpers that write and read rows whatever further columns other areas
// give a table: required columns the test does not name get a neutral value.

#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QStringList>
#include <QVariantMap>
#include <ostream>


namespace tabellen_hilfen {

// Inserts one row; NOT NULL columns without default that the map does not
// name get 0 (numbers) or an empty text.
inline void zeileEinfuegen(Database& db, const QString& tabelle, const QVariantMap& werte)
{
    QStringList spalten;
    QStringList marken;
    QVariantList params;
    for (auto it = werte.begin(); it != werte.end(); ++it) {
        spalten << Database::quoted(it.key());
        marken << QStringLiteral("?");
        params << it.value();
    }
    Dataset info(db);
    info.setSql(QStringLiteral("select name, type, \"notnull\", dflt_value from pragma_table_info(?)"));
    info.setParams({tabelle});
    info.open();
    for (; !info.eof(); info.next()) {
        const QString name = info.fieldByName(QStringLiteral("name")).toString();
        if (werte.contains(name) || info.fieldByName(QStringLiteral("notnull")).toInt() == 0
            || !info.fieldByName(QStringLiteral("dflt_value")).isNull())
            continue;
        const QString typ = info.fieldByName(QStringLiteral("type")).toString().toLower();
        spalten << Database::quoted(name);
        marken << QStringLiteral("?");
        params << (typ.contains(QStringLiteral("int")) || typ.contains(QStringLiteral("real"))
                       ? QVariant(qint64(0))
                       : QVariant(QStringLiteral("")));
    }
    db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(Database::quoted(tabelle), spalten.join(u','), marken.join(u',')),
            params);
}

// Creates the table when it is missing and adds the named columns it lacks,
// so that a lookup can be tried before every area has declared its tables.
inline void spaltenSicherstellen(Database& db, const QString& tabelle, const QStringList& spaltenMitTyp)
{
    if (!db.hasTable(tabelle))
        db.exec(QStringLiteral("create table %1 (%2)").arg(Database::quoted(tabelle), spaltenMitTyp.join(u',')));
    const QStringList vorhanden = db.columnNames(tabelle);
    for (const QString& s : spaltenMitTyp) {
        if (!vorhanden.contains(s.section(u' ', 0, 0), Qt::CaseInsensitive))
            db.exec(QStringLiteral("alter table %1 add column %2").arg(Database::quoted(tabelle), s));
    }
}

// Every row of a table in rowid order, each as its list of values.
inline QList<QVariantList> zeilen(Database& db, const QString& tabelle)
{
    Dataset q(db);
    q.setSql(QStringLiteral("select * from %1 order by rowid").arg(Database::quoted(tabelle)));
    q.open();
    QList<QVariantList> alle;
    for (; !q.eof(); q.next()) {
        QVariantList z;
        for (int i = 0; i < q.fieldCount(); ++i)
            z << q.field(i).value();
        alle << z;
    }
    return alle;
}

} // namespace tabellen_hilfen
