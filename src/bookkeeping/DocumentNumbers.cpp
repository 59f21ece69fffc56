#include "bookkeeping/DocumentNumbers.h"

#include "data/Unit_DataCon.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

std::optional<qint64> freieBelegnummer(Database& db, qint64 periode, qint64 from, qint64 upTo)
{
    if (from > upTo)
        return std::nullopt;
    // One pass over the taken numbers in order: the first gap is the answer.
    Dataset q(db);
    q.setSql(QStringLiteral("select distinct belegnummer from buchungen where vereinsstamm_id = ? and geloescht = 2 "
                            "and belegnummer between ? and ? order by belegnummer"));
    q.setParams({periode, from, upTo});
    q.open();
    qint64 n = from;
    for (; !q.eof() && q.field(0).toInt64() == n; q.next()) {
        if (n == upTo)
            return std::nullopt;
        ++n;
    }
    return n;
}

qint64 eroeffnungsBelegnummer(Database& db, qint64 periode, qint64 kontonummer)
{
    const qint64 serie = TForm_DataCon::idFromDigits(QString::number(kontonummer) + QStringLiteral("0001"));
    // None only when every number up to the 64-bit limit is taken.
    return freieBelegnummer(db, periode, serie).value_or(serie);
}
