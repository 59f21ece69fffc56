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
    const QStringList scripts = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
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

} // namespace Schema
