#include "data/Schema.h"

#include "platform/AppError.h"
#include "platform/sql/Database.h"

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

} // namespace Schema
