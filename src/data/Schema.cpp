/*
 * Creates the SQLite tables from the SQL scripts built into the program and brings existing
 * databases in line with them. The scripts are the single source: addMissing, refreshIndexes and
 * rebuildToScript each run create on a fresh memory database and compare its sqlite_master with
 * the live one. Each function that changes the live database does so inside one Transaction and
 * commits as its last step, after its checks have passed.
 */
#include "data/Schema.h"

#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QDir>
#include <QFile>

namespace Schema {

void create(Database& db)
{
    const QDir dir(QStringLiteral(":/sql/schema"));
    // Sorting by name fixes the order in which the scripts run, so a script may rely on those
    // named before it.
    const QStringList scripts = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    // A missing folder gives an empty list and no error; without this check an empty database
    // would be committed as finished.
    if (scripts.isEmpty())
        throw AppError(QStringLiteral("Die Tabellenbeschreibungen fehlen im Programm."));
    Transaction t(db);
    for (const QString& name : scripts) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("Die Tabellenbeschreibung \"%1\" kann nicht gelesen werden.").arg(name));
        db.execScript(QString::fromUtf8(f.readAll()));
    }
    t.commit();
}

// Only adds: missing tables, columns, and indexes or triggers. Existing columns keep their
// definition, and columns unknown to the scripts stay.
void addMissing(Database& db)
{
    Database soll;
    soll.open(QStringLiteral(":memory:"), Database::OpenMode::CreateIfMissing);
    create(soll);

    struct Objekt {
        QString typ, name, tabelle, sql;
    };
    QList<Objekt> objekte;
    {
        // Entries without sql are indexes SQLite makes itself for keys and unique columns; they
        // arise with their table. Tables come first because the other objects need them, and rowid
        // keeps the order of creation within each group.
        const QString abfrage = QStringLiteral(
            "select type, name, tbl_name, sql from sqlite_master where sql is not null and name not like 'sqlite_%' "
            "order by case type when 'table' then 0 else 1 end, rowid");
        Dataset q(soll);
        q.setSql(abfrage);
        for (q.open(); !q.eof(); q.next())
            objekte.append({q.fieldByName(QStringLiteral("type")).toString(),
                            q.fieldByName(QStringLiteral("name")).toString(),
                            q.fieldByName(QStringLiteral("tbl_name")).toString(),
                            q.fieldByName(QStringLiteral("sql")).toString()});
    }

    // Names are compared without regard to case, as SQLite treats them; an exact comparison would
    // try to create an existing table again.
    auto vorhanden = [&db](const QString& typ, const QString& name) {
        return db.scalar(QStringLiteral("select count(*) from sqlite_master where type = ? and lower(name) = lower(?)"),
                         {typ, name})
                   .toLongLong()
            > 0;
    };

    Transaction t(db);
    for (const Objekt& o : objekte) {
        if (o.typ == QLatin1String("table")) {
            if (!vorhanden(o.typ, o.name)) {
                db.exec(o.sql);
                // A table just created already has its full set of columns.
                continue;
            }
            QStringList live;
            for (const QString& c : db.columnNames(o.name))
                live << c.toLower();
            Dataset spalten(soll);
            spalten.setSql(QStringLiteral("select name, type from pragma_table_info(?) order by cid"));
            spalten.setParams({o.name});
            for (spalten.open(); !spalten.eof(); spalten.next()) {
                const QString spalte = spalten.fieldByName(QStringLiteral("name")).toString();
                if (live.contains(spalte.toLower()))
                    continue;
                // Carries over name and type alone, not defaults or constraints, so rows already
                // present hold null in the new column.
                db.exec(QStringLiteral("alter table %1 add column %2 %3")
                            .arg(Database::quoted(o.name), Database::quoted(spalte),
                                 spalten.fieldByName(QStringLiteral("type")).toString()));
            }
        } else if (!vorhanden(o.typ, o.name) && vorhanden(QStringLiteral("table"), o.tabelle)) {
            db.exec(o.sql);
        }
    }
    t.commit();
}

// Replaces indexes whose definition differs from the script, for instance one over (a) that now
// covers (a, b). The table's rows are untouched, as an index is derived from them.
void refreshIndexes(Database& db)
{
    Database soll;
    soll.open(QStringLiteral(":memory:"), Database::OpenMode::CreateIfMissing);
    create(soll);
    QList<std::pair<QString, QString>> indizes;
    {
        Dataset q(soll);
        q.setSql(QStringLiteral("select name, sql from sqlite_master where type = 'index' and sql is not null "
                                "order by name"));
        for (q.open(); !q.eof(); q.next())
            indizes.append({q.field(0).toString(), q.field(1).toString()});
    }
    Transaction t(db);
    for (const auto& [name, sql] : std::as_const(indizes)) {
        const QVariant live = db.scalar(
            QStringLiteral("select sql from sqlite_master where type = 'index' and lower(name) = lower(?)"), {name});
        // Null means the index is not in the live database; creating it is left to addMissing. The
        // texts must match exactly, so even different spacing leads to a rebuild.
        if (live.isNull() || live.toString() == sql)
            continue;
        db.exec(QStringLiteral("drop index %1").arg(Database::quoted(name)));
        db.exec(sql);
    }
    t.commit();
}

// Reads the live database, not the scripts. The default comes as SQL text, so a text default keeps
// its quotes; a missing column and one without a default both give an empty result.
QString columnDefault(Database& db, const QString& table, const QString& column)
{
    const QVariant v = db.scalar(QStringLiteral("select dflt_value from pragma_table_info(?) where lower(name) = lower(?)"),
                                 {table, column});
    return v.isNull() ? QString() : v.toString();
}

// Gives a table the script's exact definition, including changes "alter table" cannot make, by
// filling a copy and putting it in the table's place. The table name must be spelled as in the
// script, since the lookup minds case.
void rebuildToScript(Database& db, const QString& table)
{
    Database soll;
    soll.open(QStringLiteral(":memory:"), Database::OpenMode::CreateIfMissing);
    create(soll);
    const QString kopie = QStringLiteral("tmp_umbau_") + table;
    QString createSql = soll.scalar(QStringLiteral("select sql from sqlite_master where type = 'table' and name = ?"),
                                    {table})
                            .toString();
    const qsizetype klammer = createSql.indexOf(u'(');
    if (createSql.isEmpty() || klammer < 0)
        throw AppError(QStringLiteral("Die Tabelle \"%1\" fehlt in den Tabellenbeschreibungen.").arg(table));
    // Everything from the first bracket on is kept and only the part before it replaced, so the
    // columns and constraints stay word for word while the table gets the copy's name.
    createSql = QStringLiteral("CREATE TABLE %1 ").arg(Database::quoted(kopie)) + createSql.mid(klammer);
    QStringList indizes;
    {
        Dataset q(soll);
        q.setSql(QStringLiteral("select sql from sqlite_master where type = 'index' and tbl_name = ? and sql is not "
                                "null order by name"));
        q.setParams({table});
        for (q.open(); !q.eof(); q.next())
            indizes << q.field(0).toString();
    }
    // Only columns present on both sides are copied. Those the script no longer has are dropped
    // with their data; new ones take the default from the script, or null.
    QStringList gemeinsam;
    const QStringList live = db.columnNames(table);
    for (const QString& spalte : soll.columnNames(table))
        for (const QString& l : live)
            if (l.compare(spalte, Qt::CaseInsensitive) == 0)
                gemeinsam << Database::quoted(spalte);
    const QString spalten = gemeinsam.join(QStringLiteral(", "));

    Transaction t(db);
    // Clears a leftover copy of the same name, which would make the creation fail.
    db.exec(QStringLiteral("drop table if exists %1").arg(Database::quoted(kopie)));
    db.exec(createSql);
    db.exec(QStringLiteral("insert into %1 (%2) select %2 from %3 order by rowid")
                .arg(Database::quoted(kopie), spalten, Database::quoted(table)));
    const qint64 vorher = db.scalar(QStringLiteral("select count(*) from %1").arg(Database::quoted(table))).toLongLong();
    const qint64 nachher = db.scalar(QStringLiteral("select count(*) from %1").arg(Database::quoted(kopie))).toLongLong();
    // Checked before the old table is dropped, while its rows still exist.
    if (vorher != nachher)
        throw AppError(QStringLiteral("Beim Umbau der Tabelle \"%1\" fehlen Zeilen; die Tabelle bleibt wie sie war.")
                           .arg(table));
    // The order matters: the old table must go before the copy can take its name. Its indexes
    // vanish with it, which also frees their names for the ones created below.
    db.exec(QStringLiteral("drop table %1").arg(Database::quoted(table)));
    db.exec(QStringLiteral("alter table %1 rename to %2").arg(Database::quoted(kopie), Database::quoted(table)));
    for (const QString& index : std::as_const(indizes))
        db.exec(index);
    t.commit();
}

} // namespace Schema
