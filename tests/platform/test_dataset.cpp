/*
 * Runs the database layer against real SQLite files in a temporary folder and checks what callers
 * rely on. The tests cover binding and reading values, writing through an open query, transactions
 * with their savepoints and follow-up work, and the German text of refused statements. Most start
 * from the fixture's small schema, act through a Dataset, a PreparedStatement or the Database
 * itself, and then ask the database with a separate query what was really stored. Errors are
 * checked twice over: by the exception, and by the state left behind.
 */
#include "platform/AppError.h"
#include "platform/Money.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Gives each test a new database file with three small tables, so no test sees the rows of
// another.
class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a folder there is no file to open, so setup stops here.
        ASSERT_TRUE(dir.isValid());
        db.open(dir.filePath(QStringLiteral("t.db")), Database::OpenMode::CreateIfMissing);
        // The tables differ on purpose: t has a key, a required column and a reference to parent,
        // while kv has no key of its own and can be addressed by rowid alone. The one parent row
        // is the valid target for references.
        db.execScript(QStringLiteral(
            "create table parent (id integer not null primary key, name text);"
            "create table t (id integer not null primary key, name text not null, betrag real, "
            "  parent_id integer references parent(id));"
            "create table kv (k text, v text);"
            "insert into parent values (1, 'eins');"));
    }

    // The table name is joined into the text because SQL can bind values but not names. It must
    // therefore be a name written in the test itself.
    int count(const char* table)
    {
        return static_cast<int>(
            db.scalar(QStringLiteral("select count(*) from ") + QString::fromLatin1(table)).toLongLong());
    }

    // Declared before the connection. Members are destroyed in reverse order, so the database is
    // closed before its folder is deleted, which Windows would otherwise refuse.
    QTemporaryDir dir;
    Database db;
};

} // namespace

TEST_F(DatasetTest, BindsHostileTextVerbatim)
{
    // Quotes, semicolons and comment signs would change the statement if the text were joined into
    // it; bound as values they are plain characters. The empty text and the lone byte-order mark
    // must stay different values.
    const QStringList texts = {
        QStringLiteral("O'Brien"), QStringLiteral("a; drop table t; --"), QStringLiteral("\"quoted\""),
        QStringLiteral("' or '1'='1"), QStringLiteral("Ümlaut ß €"), QStringLiteral(""),
        // A leading byte-order mark is part of the text, once or twice.
        QStringLiteral("\uFEFFVerein"), QStringLiteral("\uFEFF\uFEFFx"), QStringLiteral("\uFEFF"),
    };
    qint64 id = 1;
    for (const QString& s : texts)
        db.exec(QStringLiteral("insert into t (id, name) values (?, ?)"), {id++, s});

    Dataset q(db);
    q.setSql(QStringLiteral("select name from t where name = ?"));
    for (const QString& s : texts) {
        // The same query is opened again with a new value, without being closed in between.
        q.setParams({s});
        q.open();
        // Exactly one hit means that the text was stored and compared unchanged: a lost byte-order
        // mark, for instance, would make two of the rows equal. It also guards the field access in
        // the next line.
        ASSERT_EQ(q.recordCount(), 1) << s.toStdString();
        EXPECT_EQ(q.fieldByName(QStringLiteral("name")).toString(), s);
    }
    // The table still exists and holds all nine rows, so nothing inside the texts was executed.
    EXPECT_EQ(count("t"), texts.size());
}

TEST_F(DatasetTest, FailingStatementInTransactionLeavesDatabaseUnchanged)
{
    db.exec(QStringLiteral("insert into t (id, name) values (1, 'alt')"));
    try {
        // Declared inside the try block, so its destructor rolls back while the exception leaves
        // the block, before the checks run.
        Transaction tr(db);
        db.exec(QStringLiteral("insert into t (id, name) values (2, 'neu')"));
        db.exec(QStringLiteral("update t set name = 'geändert' where id = 1"));
        db.exec(QStringLiteral("insert into t (id, name) values (1, 'doppelt')")); // key taken
        tr.commit();
        FAIL() << "duplicate key was accepted";
    } catch (const SqlError& e) {
        EXPECT_FALSE(e.engineMessage().isEmpty());
    }
    // The insert and the update before the failing statement had succeeded on their own; both must
    // be gone.
    EXPECT_EQ(count("t"), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select name from t where id = 1")).toString(), QStringLiteral("alt"));
    // A depth above zero would make the next transaction a mere savepoint of one that nobody
    // commits.
    EXPECT_EQ(db.transactionDepth(), 0);
}

// A refused statement is told in German: the cause where the engine's code
// names one (a read-only database file above all), else the engine's text
// that names the table or column.
TEST_F(DatasetTest, ARefusedStatementIsToldInGerman)
{
    // The fixture's connection is closed first, so the read-only connection is the one that has
    // the file open.
    db.close();
    Database nurLesen;
    nurLesen.open(dir.filePath(QStringLiteral("t.db")), Database::OpenMode::ReadOnly);
    // The two cases stand for the two ways of wording: a cause known from the engine's code is
    // explained in German, and an unknown table keeps the engine's text because that names the
    // table.
    const struct {
        const char* fall;
        // Kept as a function so that it runs inside the try block of the loop and not while the
        // table is built.
        std::function<void()> anweisung;
        QString text;
    } faelle[] = {
        {"read-only file", [&] { nurLesen.exec(QStringLiteral("insert into t (id, name) values (5, 'x')")); },
         QStringLiteral("Fehler in der Datenbank: Die Datenbankdatei ist schreibgeschützt, es wurde nichts gespeichert. "
                        "Bitte prüfen Sie, ob die Datei und ihr Ordner beschrieben werden dürfen (Schreibrechte, kein "
                        "schreibgeschütztes Laufwerk). (Fehlercode 8)")},
        {"unknown table", [&] { nurLesen.exec(QStringLiteral("select * from gibtsnicht")); },
         QStringLiteral("Fehler in der Datenbank: no such table: gibtsnicht")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        try {
            f.anweisung();
            ADD_FAILURE() << "no error";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.text(), f.text);
        }
    }
    // The error object is made directly, because a real lock would need a second connection that
    // is writing at the same time. Only the start of the text is compared.
    EXPECT_TRUE(SqlError(QStringLiteral("database is locked"), QString(), SQLITE_BUSY)
                    .text()
                    .startsWith(QStringLiteral("Fehler in der Datenbank: Die Datenbank ist gerade durch einen anderen "
                                               "Vorgang gesperrt.")));
}

// A write that the data file's own rules refuse is told by what the user
// can change, never in the engine's words alone; a trigger's refusal keeps
// the text its author gave it.
TEST_F(DatasetTest, AWriteTheDataFilesRulesRefuseSaysWhatTheUserCanChange)
{
    // Adds the rules that the fixture's tables lack: a range check, a unique index and a trigger
    // that refuses each insert. Row 5 refers to parent 1, which the delete case below depends on.
    db.execScript(QStringLiteral("create table c (id integer primary key, prozent real check (prozent <= 100));"
                                 "create unique index c_prozent on c (prozent);"
                                 "insert into t (id, name, parent_id) values (5, 'fünf', 1);"
                                 "insert into c values (1, 50);"
                                 "create table g (id integer, text text);"
                                 "create trigger g_sperre before insert on g begin "
                                 "select raise(abort, 'Das Jahr ist abgeschlossen.'); end;"));
    const QString vorn = QStringLiteral("Fehler in der Datenbank: ");
    // The expected codes are SQLite's extended ones. The plain code is the same for each of these
    // refusals, so it could not tell a missing value from a duplicate.
    const struct {
        const char* fall;
        const char* sql;
        const char* anfang; // the German cause the message begins with
        int code;
    } faelle[] = {
        {"reference to a missing row", "insert into t (id, name, parent_id) values (6, 'x', 99)",
         "Die Eingabe verweist auf einen Schlüssel, ein Konto oder einen anderen Eintrag, den es in der Datenbank "
         "nicht (mehr) gibt, es wurde nichts gespeichert. Bitte wählen Sie",
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"a row still referred to", "delete from parent where id = 1",
         "Der Eintrag wird noch von anderen Daten (z. B. von Buchungen) verwendet und kann daher nicht gelöscht "
         "werden, es wurde nichts gelöscht.",
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"key taken", "insert into t (id, name) values (5, 'doppelt')",
         "Ein Eintrag mit derselben Nummer oder Bezeichnung ist bereits vorhanden, es wurde nichts gespeichert.",
         SQLITE_CONSTRAINT_PRIMARYKEY},
        {"unique value taken", "insert into c values (2, 50)",
         "Ein Eintrag mit derselben Nummer oder Bezeichnung ist bereits vorhanden, es wurde nichts gespeichert.",
         SQLITE_CONSTRAINT_UNIQUE},
        {"value missing", "insert into t (id, name) values (7, null)",
         "Eine notwendige Angabe fehlt, es wurde nichts gespeichert.", SQLITE_CONSTRAINT_NOTNULL},
        {"value out of range", "insert into c values (3, 150)",
         "Eine Angabe liegt außerhalb der erlaubten Werte, es wurde nichts gespeichert.", SQLITE_CONSTRAINT_CHECK},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        try {
            db.exec(QString::fromUtf8(f.sql));
            ADD_FAILURE() << "no error";
        } catch (const SqlError& e) {
            // Both foreign-key cases carry the same code, yet their texts differ: a refused insert
            // points at a missing entry, a refused delete at an entry still in use. The code alone
            // is thus not enough to choose the text.
            EXPECT_EQ(e.code(), f.code);
            EXPECT_TRUE(e.text().startsWith(vorn + QString::fromUtf8(f.anfang))) << e.text().toStdString();
            EXPECT_TRUE(e.text().endsWith(QStringLiteral("(Fehlercode %1)").arg(f.code))) << e.text().toStdString();
            // The user's text must be free of the engine's term, whatever its case, while the
            // engine's message a few lines below must still have it.
            EXPECT_FALSE(e.text().contains(QLatin1String("constraint"), Qt::CaseInsensitive)) << e.text().toStdString();
            // The engine's words stay for the log.
            EXPECT_TRUE(e.engineMessage().contains(QLatin1String("constraint failed"))) << e.engineMessage().toStdString();
        }
    }
    // The trigger's text follows the common opening directly, without an error code behind it.
    try {
        db.exec(QStringLiteral("insert into g values (1, 'x')"));
        ADD_FAILURE() << "no error";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.text(), vorn + QStringLiteral("Das Jahr ist abgeschlossen."));
    }
    // Still the one row of the setup in each table, so none of the refused writes left a trace.
    EXPECT_EQ(count("t"), 1);
    EXPECT_EQ(count("parent"), 1);
}

// A broken reference is told by where it was met: the entry written or
// deleted, or the whole operation whose keys are checked once at its end
// (its commit, or the release of the savepoint that began it), where no
// entry and no field can be named. Nothing is changed either way.
TEST_F(DatasetTest, ABrokenReferenceIsToldByTheStatementThatMetIt)
{
    // The one reference that is valid at the start. The state check after each case expects
    // exactly this row again.
    db.exec(QStringLiteral("insert into t (id, name, parent_id) values (5, 'fünf', 1)"));
    const QString eintrag = QStringLiteral(
        "Fehler in der Datenbank: Die Eingabe verweist auf einen Schlüssel, ein Konto oder einen anderen Eintrag, den "
        "es in der Datenbank nicht (mehr) gibt, es wurde nichts gespeichert. Bitte wählen Sie Schlüssel, Konten und "
        "Kostenstellen über die Lupe hinter dem Eingabefeld neu aus und speichern Sie erneut. Besteht der Fehler "
        "weiter, wenden Sie sich bitte an die Hotline. (Fehlercode 787)");
    const QString loeschen = QStringLiteral(
        "Fehler in der Datenbank: Der Eintrag wird noch von anderen Daten (z. B. von Buchungen) verwendet und kann "
        "daher nicht gelöscht werden, es wurde nichts gelöscht. Bitte ändern oder löschen Sie zuerst die Einträge, "
        "die ihn verwenden. (Fehlercode 787)");
    const QString vorgang = QStringLiteral(
        "Fehler in der Datenbank: Nach dem Vorgang hätten Daten auf Einträge verwiesen, die es in der Datenbank nicht "
        "(mehr) gibt, es wurde daher nichts geändert. Bitte versuchen Sie es erneut. Besteht der Fehler weiter, "
        "wenden Sie sich bitte an die Hotline. (Fehlercode 787)");
    // Besides the text, the refused statement is compared. For the last two cases that is the
    // commit or the release, not the delete that caused the trouble earlier.
    const struct {
        const char* fall;
        std::function<void()> schritte;
        const char* anweisung; // the statement refused
        QString text;
    } faelle[] = {
        {"insert", [&] { db.exec(QStringLiteral("insert into t (id, name, parent_id) values (6, 'x', 99)")); },
         "insert into t (id, name, parent_id) values (6, 'x', 99)", eintrag},
        {"update", [&] { db.exec(QStringLiteral("update t set parent_id = 99 where id = 5")); },
         "update t set parent_id = 99 where id = 5", eintrag},
        {"delete", [&] { db.exec(QStringLiteral("delete from parent where id = 1")); }, "delete from parent where id = 1",
         loeschen},
        {"commit",
         [&] {
             Transaction t(db);
             // Puts off the key check to the end of the transaction. SQLite switches this off
             // again by itself when the transaction ends, so the next case is not affected.
             db.exec(QStringLiteral("pragma defer_foreign_keys = on"));
             // Succeeds for now, although row 5 is left without its parent.
             db.exec(QStringLiteral("delete from parent where id = 1"));
             // SQLite refuses the commit and leaves the transaction open. The destructor of the
             // Transaction then has to roll it back, or the state checks below would fail.
             t.commit();
         },
         "commit", vorgang},
        {"release",
         [&] {
             // A savepoint set outside a transaction starts one, so its release counts as the
             // commit and checks the keys.
             db.exec(QStringLiteral("savepoint vorgang"));
             db.exec(QStringLiteral("pragma defer_foreign_keys = on"));
             db.exec(QStringLiteral("delete from parent where id = 1"));
             try {
                 // The refused release leaves the savepoint in place, with the delete still in
                 // effect.
                 db.exec(QStringLiteral("release vorgang"));
             } catch (const SqlError&) {
                 // Going back to the savepoint undoes the delete but does not remove the
                 // savepoint. The second release is needed to end the transaction, and it passes
                 // because the reference is whole again.
                 db.exec(QStringLiteral("rollback to vorgang"));
                 db.exec(QStringLiteral("release vorgang"));
                 // Passes on the first error, so the caller hears of the refused release and not
                 // of the tidying up.
                 throw;
             }
         },
         "release vorgang", vorgang},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        try {
            f.schritte();
            ADD_FAILURE() << "no error";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.statement(), QString::fromLatin1(f.anweisung));
            EXPECT_EQ(e.text(), f.text);
        }
        EXPECT_EQ(db.transactionDepth(), 0);
        // Asks SQLite itself. The savepoint was set by a plain statement, so the depth kept by the
        // Database object might not show a transaction left open.
        EXPECT_TRUE(sqlite3_get_autocommit(db.handle()));
        // Id and parent of each row joined into one text: "5:1" means a single row 5 that still
        // refers to parent 1.
        EXPECT_EQ(db.scalar(QStringLiteral("select group_concat(id || ':' || ifnull(parent_id, '-')) from t")).toString(),
                  QStringLiteral("5:1"));
        EXPECT_EQ(count("parent"), 1);
    }
}

// A row the database refuses when it is posted is dropped with the error:
// the action that posted it stops, and no later close of the query writes
// it or is refused by it again.
TEST_F(DatasetTest, ARowTheDatabaseRefusesAtPostIsNotPostedAgainAtClose)
{
    Dataset q(db);
    q.setSql(QStringLiteral("select * from t"));
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("id")).setValue(3);
    q.fieldByName(QStringLiteral("name")).setValue(QStringLiteral("drei"));
    // Parent 99 does not exist yet, so the row is refused when it is posted.
    q.fieldByName(QStringLiteral("parent_id")).setValue(99);
    EXPECT_THROW(q.post(), SqlError);
    // From here on the row would be accepted. If the close tried it once more, it would be stored
    // without an error, and the count after it would show that.
    db.exec(QStringLiteral("insert into parent values (99, 'später')"));
    EXPECT_NO_THROW(q.close());
    EXPECT_EQ(count("t"), 0);
    // The same for a changed row.
    db.exec(QStringLiteral("insert into t (id, name) values (4, 'vier')"));
    q.open();
    q.edit();
    // Parent 98 is missing in the same way. Here an existing row is changed, and after the refusal
    // the stored one must keep its null.
    q.fieldByName(QStringLiteral("parent_id")).setValue(98);
    EXPECT_THROW(q.post(), SqlError);
    db.exec(QStringLiteral("insert into parent values (98, 'später')"));
    EXPECT_NO_THROW(q.close());
    // Null shows that the dropped change was not written after parent 98 had appeared.
    EXPECT_TRUE(db.scalar(QStringLiteral("select parent_id from t where id = 4")).isNull());
}

TEST_F(DatasetTest, SavepointsNest)
{
    Transaction outer(db);
    db.exec(QStringLiteral("insert into t (id, name) values (1, 'außen')"));
    {
        // A transaction inside another is a savepoint, so its end without a commit undoes row 2
        // and leaves row 1 alone.
        Transaction inner(db);
        db.exec(QStringLiteral("insert into t (id, name) values (2, 'innen')"));
        // no commit: only the inner work is undone
    }
    {
        // A second savepoint at the same depth must work after the first was rolled back.
        Transaction inner(db);
        db.exec(QStringLiteral("insert into t (id, name) values (3, 'bleibt')"));
        inner.commit();
    }
    outer.commit();
    // Row 2 is missing, rows 1 and 3 are there: the outer commit keeps what the inner ones left.
    EXPECT_EQ(db.scalar(QStringLiteral("select group_concat(id) from t")).toString(), QStringLiteral("1,3"));
}

// Work that may only follow writes that count runs once the outermost
// transaction has committed, with the connection free, in the order given;
// the transaction or savepoint that rolls back takes its own work along,
// and only its own.
TEST_F(DatasetTest, WorkAfterTheCommitRunsOnlyOnceTheWritesCount)
{
    QStringList gelaufen;
    // Builds a piece of work that notes its name when it runs. The name is captured by value
    // because the inner function is called long after this one has returned; the list and the
    // database are captured by reference and outlive it.
    const auto arbeit = [&](const char* name) {
        return [&, name] {
            // Checked inside the work itself: it must be able to start a transaction of its own,
            // so the finished one has to be closed completely, by the object's count and by
            // SQLite's.
            EXPECT_EQ(db.transactionDepth(), 0) << name;
            EXPECT_TRUE(sqlite3_get_autocommit(db.handle())) << name;
            gelaufen << QString::fromUtf8(name);
        };
    };
    // With no transaction open there is nothing to wait for, so the work runs at once.
    db.afterCommit(arbeit("ohne Transaktion"));
    EXPECT_EQ(gelaufen, QStringList{QStringLiteral("ohne Transaktion")});
    gelaufen.clear();
    {
        Transaction aussen(db);
        db.afterCommit(arbeit("außen"));
        {
            // Ends without a commit, so its work is dropped together with its writes.
            Transaction weg(db);
            db.afterCommit(arbeit("zurückgerollt"));
        }
        {
            Transaction frei(db);
            db.afterCommit(arbeit("freigegeben"));
            // The commit of an inner transaction merely releases a savepoint. The work passes to
            // the outer one and waits on, since the outer could still roll back.
            frei.commit();
        }
        // A savepoint at the same depth that rolls back leaves the work of
        // the one released before it.
        {
            Transaction weg(db);
            db.afterCommit(arbeit("auch zurückgerollt"));
        }
        // Nothing has run up to here, even though one inner transaction was committed.
        EXPECT_TRUE(gelaufen.isEmpty());
        aussen.commit();
    }
    // In the order in which the work was given, across the levels, and without the two pieces that
    // were rolled back.
    EXPECT_EQ(gelaufen, (QStringList{QStringLiteral("außen"), QStringLiteral("freigegeben")}));
    gelaufen.clear();
    {
        // This outer transaction is not committed. The work of the inner one is lost with it
        // despite the inner commit, as its writes do not count either.
        Transaction aussen(db);
        {
            Transaction frei(db);
            db.afterCommit(arbeit("mit dem Ganzen zurückgerollt"));
            frei.commit();
        }
    }
    // Work that the work gives runs after its own commit.
    {
        Transaction t(db);
        db.afterCommit([&] {
            // The work opens a transaction of its own, which is possible because the first one is
            // already closed.
            Transaction weiter(db);
            db.afterCommit(arbeit("danach"));
            // The new piece has been given but must wait for the commit of this second
            // transaction, even though other follow-up work is just being carried out.
            EXPECT_TRUE(gelaufen.isEmpty());
            weiter.commit();
        });
        t.commit();
    }
    EXPECT_EQ(gelaufen, QStringList{QStringLiteral("danach")});
}

TEST_F(DatasetTest, EmptyResultIsOpenAtEndOfData)
{
    Dataset q(db);
    q.setSql(QStringLiteral("select * from t"));
    // A query without rows is no error: it is open and at its end, so a loop over eof() simply
    // does not run.
    q.open();
    EXPECT_TRUE(q.isOpen());
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recordCount(), 0);
    // The columns are known even without a row, and a field then reads as null. A name that is not
    // in the result is a mistake in the calling code and throws.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("name")).isNull());
    EXPECT_THROW(q.fieldByName(QStringLiteral("gibtsnicht")), SqlError);
}

TEST_F(DatasetTest, ReadsFieldsAsTheirKinds)
{
    // The id is larger than a double can hold exactly, so it shows whether a number takes a detour
    // through one. The sum 0.1 + 0.2 is 0.30000000000000004 in binary and must be read as 0.3.
    db.exec(QStringLiteral("insert into t values (?, ?, ?, ?)"),
            {Q_INT64_C(2401000004711000001), QStringLiteral("2024-03-31"), 0.1 + 0.2, QVariant()});
    Dataset q(db);
    q.setSql(QStringLiteral("select * from t"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("id")).toInt64(), Q_INT64_C(2401000004711000001));
    EXPECT_EQ(q.fieldByName(QStringLiteral("name")).toDate(), QDate(2024, 3, 31));
    EXPECT_EQ(q.fieldByName(QStringLiteral("betrag")).toMoney(),
              Money::fromSql(u"0.3", Rounding::HalfAwayFromZero));
    EXPECT_EQ(q.fieldByName(QStringLiteral("betrag")).toString(), QStringLiteral("0.3"));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("parent_id")).isNull());
    // A null reads as 0, so code for which the difference matters has to ask isNull() first.
    EXPECT_EQ(q.fieldByName(QStringLiteral("parent_id")).toInt64(), 0);
}

TEST_F(DatasetTest, AppendEditDeleteWriteThroughTheKey)
{
    Dataset q(db);
    q.setSql(QStringLiteral("select * from t order by id"));
    // Marks id and name as required. The column betrag is not listed but can still be written
    // below.
    q.setFieldDefs({{QStringLiteral("id"), FieldType::Int64, true},
                    {QStringLiteral("name"), FieldType::Text, true}});
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("id")).setValue(7);
    q.fieldByName(QStringLiteral("name")).setValue(QStringLiteral("sieben"));
    q.fieldByName(QStringLiteral("betrag")).setValue(QVariant::fromValue(
        Money::fromSql(u"12.34", Rounding::HalfAwayFromZero)));
    q.post();
    q.append();
    q.fieldByName(QStringLiteral("id")).setValue(8);
    // The missing name is reported as an AppError, and the row does not reach the table. The
    // cancel drops it before the query is used further.
    EXPECT_THROW(q.post(), AppError); // name is required
    q.cancel();
    EXPECT_EQ(count("t"), 1);
    // The amount arrives in the real column as the number 12.34.
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("select betrag from t where id = 7")).toDouble(), 12.34);

    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("name")).setValue(QStringLiteral("neu"));
    // A caller that moves on without a post does not lose the change, but may meet the database's
    // error at this call.
    q.next(); // moving on posts the change
    EXPECT_EQ(db.scalar(QStringLiteral("select name from t where id = 7")).toString(), QStringLiteral("neu"));

    q.first();
    q.deleteRow();
    EXPECT_EQ(count("t"), 0);
    // The deleted row was the last one, so the query stands at its end without a further move.
    EXPECT_TRUE(q.eof());
}

TEST_F(DatasetTest, RowidAddressesTablesWithoutId)
{
    // Two rows share the key text "a" and the table has no primary key, so k alone could not tell
    // them apart.
    db.exec(QStringLiteral("insert into kv values ('a', '1'), ('a', '2'), ('b', '3')"));
    Dataset q(db);
    // The rowid is selected explicitly so that a delete can address exactly one row. The star does
    // not include it in a table without an integer key.
    q.setSql(QStringLiteral("select rowid, * from kv where k = ?"));
    q.setParams({QStringLiteral("a")});
    q.open();
    // After a delete the query stands on the following row. A call of next() here would skip every
    // other row.
    while (!q.eof())
        q.deleteRow();
    EXPECT_EQ(count("kv"), 1);
}

TEST_F(DatasetTest, CachedUpdatesWaitForApply)
{
    Dataset q(db);
    // Set before the query is opened; from then on a post keeps the row in memory.
    q.setCachedUpdates(true);
    q.setSql(QStringLiteral("select * from t"));
    q.open();
    for (int i = 1; i <= 3; ++i) {
        q.append();
        q.fieldByName(QStringLiteral("id")).setValue(i);
        q.fieldByName(QStringLiteral("name")).setValue(QStringLiteral("x"));
        q.post();
    }
    // Asked through the database and not through the query, because the query itself would count
    // its waiting rows.
    EXPECT_EQ(count("t"), 0);
    EXPECT_EQ(q.pendingUpdates(), 3);
    // Writes the three waiting rows in one go.
    q.applyUpdates();
    EXPECT_EQ(count("t"), 3);
}

TEST_F(DatasetTest, UnidirectionalReadsOneRowAtATime)
{
    // One transaction around the thousand inserts spares a disk write for each of them.
    Transaction tr(db);
    for (int i = 1; i <= 1000; ++i)
        db.exec(QStringLiteral("insert into t (id, name) values (?, 'x')"), {i});
    tr.commit();
    Dataset q(db);
    // Rows are fetched one by one and not kept, which suits long results that are read once from
    // front to back.
    q.setUnidirectional(true);
    q.setSql(QStringLiteral("select id from t order by id"));
    q.open();
    qint64 sum = 0;
    int n = 0;
    for (; !q.eof(); q.next(), ++n)
        sum += q.fieldByName(QStringLiteral("id")).toInt64();
    EXPECT_EQ(n, 1000);
    // 1000 * 1001 / 2 = 500500. Together with the count this rules out a row that was skipped
    // while another was read twice.
    EXPECT_EQ(sum, 500500);
    // The number of rows is unknown when they are not kept, even after the last one; -1 says so. A
    // caller must not take it for a size.
    EXPECT_EQ(q.recordCount(), -1);
}

TEST_F(DatasetTest, ForeignKeysSwitchOnlyOutsideTransactions)
{
    EXPECT_TRUE(db.foreignKeysOn());
    // There is no parent 99. With the keys switched on the row is refused, while the same
    // statement goes through in the block below.
    EXPECT_THROW(db.exec(QStringLiteral("insert into t values (1, 'x', 0, 99)")), SqlError);
    {
        // Switches the check off for this block and on again in its destructor, so an exception
        // cannot leave it off.
        ForeignKeysOff off(db);
        EXPECT_FALSE(db.foreignKeysOn());
        db.exec(QStringLiteral("insert into t values (1, 'x', 0, 99)"));
        // The broken reference stays in the table. Switching the check on again does not look at
        // existing rows, so code that works this way must ask for violations itself.
        EXPECT_EQ(db.foreignKeyViolations().size(), 1);
    }
    EXPECT_TRUE(db.foreignKeysOn());
    Transaction tr(db);
    // SQLite silently ignores the switch inside a transaction. The error keeps a caller from
    // believing that the keys are off.
    EXPECT_THROW(db.setForeignKeys(false), AppError);
}

TEST(Database, MissingFileIsNeverCreated)
{
    QTemporaryDir dir;
    Database db;
    const QString path = dir.filePath(QStringLiteral("fehlt.db"));
    try {
        // SQLite would by default create a missing file, and a mistyped path would then look like
        // an empty database.
        db.open(path, Database::OpenMode::ExistingFile);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("wurde nicht gefunden")));
    }
    // Not even an empty file may be left at the path after the refusal.
    EXPECT_FALSE(QFileInfo::exists(path));

    // A file that is no database is refused at open.
    QFile f(dir.filePath(QStringLiteral("kaputt.db")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes without the header that a SQLite file starts with.
    f.write(QByteArray(4096, 'x'));
    // Closed first, so that the bytes are on disk and the file is free when the database opens it.
    f.close();
    // SQLite does not look into a file until the first access. An error at this point means that
    // open() itself reads from the file and does not leave the discovery to the first query.
    EXPECT_THROW(db.open(f.fileName(), Database::OpenMode::ExistingFile), AppError);
    EXPECT_FALSE(db.isOpen());
}

TEST_F(DatasetTest, ARefusedPendingRowDoesNotBlockClosing)
{
    db.exec(QStringLiteral("insert into t (id, name) values (1, 'eins')"));
    Dataset q(db);
    q.setSql(QStringLiteral("select * from t"));
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("id")).setValue(1); // key taken
    q.fieldByName(QStringLiteral("name")).setValue(QStringLiteral("doppelt"));
    // Closing posts the row that is still waiting, and the refusal is reported. The query is
    // closed nevertheless and the row is gone.
    EXPECT_THROW(q.close(), SqlError);
    EXPECT_FALSE(q.isOpen());
    // A second close has nothing left to write. Without that, cleaning up after the first error
    // would raise it again.
    EXPECT_NO_THROW(q.close());
    EXPECT_EQ(count("t"), 1);
}

TEST_F(DatasetTest, TheOrdinaryCallsRunExactlyOneStatement)
{
    // Blanks, a closing ";" and comments may follow the statement.
    const QString erlaubt[] = {
        QStringLiteral("insert into kv values ('a', '1')"),
        QStringLiteral("insert into kv values ('a', '1');"),
        QStringLiteral("insert into kv values ('a', '1') ; ;\n  -- Kommentar\n/* noch einer */ "),
    };
    for (const QString& sql : erlaubt) {
        SCOPED_TRACE(sql.toStdString());
        Dataset q(db);
        q.setSql(sql);
        // The result is the number of rows changed. Both the dataset and the connection must
        // accept the trailing signs.
        EXPECT_EQ(q.exec(), 1);
        EXPECT_EQ(db.exec(sql), 1);
    }
    // Three texts, each run twice. The refusals below are measured against these six rows.
    ASSERT_EQ(count("kv"), 6);

    // Anything after the first statement is refused before it runs, by
    // every call that takes SQL text, with parameters or without.
    const QString abgelehnt[] = {
        QStringLiteral("insert into kv values ('b', '2'); delete from kv"),
        QStringLiteral("insert into kv values ('b', '2'); delete from kv;"),
        QStringLiteral("insert into kv values ('b', '2');\n-- x\ndelete from kv"),
        QStringLiteral("insert into kv values ('b', '2'); kein sql"),
        QStringLiteral("insert into kv values ('b', ?); delete from kv"),
    };
    for (const QString& sql : abgelehnt) {
        SCOPED_TRACE(sql.toStdString());
        // Values are passed only for the text with a placeholder, so that a refusal is not caused
        // by a wrong number of values.
        const QVariantList params = sql.contains(u'?') ? QVariantList{QStringLiteral("2")} : QVariantList{};
        Dataset q(db);
        q.setSql(sql);
        q.setParams(params);
        EXPECT_THROW(q.exec(), SqlError);
        EXPECT_THROW(q.open(), SqlError);
        EXPECT_THROW(db.exec(sql, params), SqlError);
        EXPECT_THROW(db.scalar(sql, params), SqlError);
    }
    // The first statement is a proper query that would return a row. Opening it must fail all the
    // same, or the delete behind it would be dropped without notice.
    const QString abfrage = QStringLiteral("select count(*) from kv; delete from kv");
    Dataset q(db);
    q.setSql(abfrage);
    EXPECT_THROW(q.open(), SqlError);
    // Neither the first statement nor the second was carried out: an insert would have raised the
    // six, a delete lowered it.
    EXPECT_EQ(count("kv"), 6);
}

TEST_F(DatasetTest, ScriptsRunEveryStatementThroughTheirOwnCall)
{
    Dataset q(db);
    q.setSql(QStringLiteral("insert into kv values ('a', '1'); insert into kv values ('b', '2');\n"
                            "-- Kommentar\nupdate kv set v = 'x' where k = 'a';"));
    // Three statements that change one row each, with a comment between them that counts for
    // nothing.
    EXPECT_EQ(q.execScript(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("select group_concat(k || v, ',') from kv")).toString(),
              QStringLiteral("ax,b2"));
    // A script binds no values.
    q.setSql(QStringLiteral("insert into kv values (?, ?)"));
    q.setParams({QStringLiteral("c"), QStringLiteral("3")});
    // A placeholder in a script would have no value. It is refused instead of being stored as
    // null, and the count below shows that no row was added.
    EXPECT_THROW(q.execScript(), AppError);
    EXPECT_EQ(count("kv"), 2);
}

TEST_F(DatasetTest, AMoneyIsBoundOnlyWhenItReadsBackExactly)
{
    struct Case {
        const char* betrag;
        bool gespeichert;
    };
    // The column holds a double, which keeps 15 significant digits. 9999999999999.99 has exactly
    // 15 and is the largest amount accepted. Ten trillion lies one cent above it and is refused,
    // although a double could hold this round number.
    const Case faelle[] = {
        {"9999999999999.99", true},
        {"-9999999999999.99", true},
        {"0.01", true},
        {"10000000000000", false},
        {"922337203685477.58", false},
    };
    qint64 id = 1;
    for (const Case& f : faelle) {
        // A Money can hold all five amounts; the limit applies when one is bound for the database.
        const Money m = Money::fromSql(QString::fromLatin1(f.betrag), Rounding::HalfAwayFromZero);
        try {
            db.exec(QStringLiteral("insert into t (id, name, betrag) values (?, 'x', ?)"), {id, QVariant::fromValue(m)});
            // Reached only if the insert did not throw. The opposite check stands in the handler,
            // so each case is tested whichever way it goes.
            EXPECT_TRUE(f.gespeichert) << f.betrag;
            Dataset q(db);
            q.setSql(QStringLiteral("select betrag from t where id = ?"));
            q.setParams({id});
            q.open();
            EXPECT_EQ(q.fieldByName(QStringLiteral("betrag")).toMoney(), m) << f.betrag;
        } catch (const AppError& e) {
            EXPECT_FALSE(f.gespeichert) << f.betrag;
            EXPECT_TRUE(e.text().contains(Money::storableLimitText())) << e.text().toStdString();
        }
        // Also raised after a refusal, so a later case cannot fail because of a key already in
        // use.
        ++id;
    }
    EXPECT_EQ(count("t"), 3);
}

// Texts equal to the row above are shared while reading; each row still
// reads its own text, also where neighbours differ only in one character,
// an accent or a null, and an edit of one row leaves its neighbour alone.
TEST_F(DatasetTest, RepeatedTextsReadAsTheirOwnRows)
{
    // Each neighbourhood is a trap for sharing: equal texts, an accent, a null between two texts,
    // one changed letter, and empty texts, which must not be taken for null.
    const QVariant texte[] = {QStringLiteral("Bank"), QStringLiteral("Bank"), QStringLiteral("Bänk"),
                              QStringLiteral("Bänk"), QVariant(),           QStringLiteral("Bank"),
                              QStringLiteral("Bonk"), QStringLiteral(""),   QStringLiteral(""),
                              QStringLiteral("Bank")};
    // The numbers 0 to 9 are stored as text. With one digit each they sort in the same order as
    // numbers, so row i belongs to texte[i].
    for (int i = 0; i < 10; ++i)
        db.exec(QStringLiteral("insert into kv values (?, ?)"), {QString::number(i), texte[i]});
    Dataset q(db);
    q.setSql(QStringLiteral("select k, v from kv order by k"));
    q.open();
    int i = 0;
    for (; !q.eof(); q.next(), ++i) {
        // Null and empty both read as an empty text, so the null has to be asked for separately.
        EXPECT_EQ(q.fieldByName(QStringLiteral("v")).isNull(), texte[i].isNull()) << i;
        EXPECT_EQ(q.fieldByName(QStringLiteral("v")).toString(), texte[i].toString()) << i;
    }
    EXPECT_EQ(i, 10);

    q.setSql(QStringLiteral("select rowid, v from kv order by k"));
    // Names the table that edits are written to; the rowid in the query says which row.
    q.setUpdateTable(QStringLiteral("kv"));
    q.open();
    // The second row, since positions count from 0. It has the same text as the row above it, so
    // the two may share one copy when the edit begins.
    q.moveTo(1);
    q.edit();
    q.fieldByName(QStringLiteral("v")).setValue(QStringLiteral("Kasse"));
    q.post();
    q.first();
    // The row above must keep "Bank"; a change made in the shared copy would show up here.
    EXPECT_EQ(q.fieldByName(QStringLiteral("v")).toString(), QStringLiteral("Bank"));
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("v")).toString(), QStringLiteral("Kasse"));
}

// A value read from a prepared statement and bound again arrives as it was
// stored: its kind and its bytes, also an empty text or blob, a text that
// begins with a byte-order mark, and a number stored as text.
TEST_F(DatasetTest, StoredValuesAreBoundAgainUnchanged)
{
    // The column x has no type, so SQLite stores each value in the kind it was given and converts
    // nothing. That keeps the text '12' apart from a number.
    db.execScript(QStringLiteral("create table roh (n integer primary key, x);"
                                 "create table kopie (n integer primary key, x);"
                                 "insert into roh (x) values (null), (-7), (2.5), (''), ('Bänk'), (x''), "
                                 "(x'00ff'), ('12'), (char(65279) || 'Kasse');"));
    PreparedStatement lesen(db, QStringLiteral("select n, x from roh order by n"));
    PreparedStatement schreiben(db, QStringLiteral("insert into kopie (n, x) values (?, ?)"));
    std::vector<StoredValue> gelesen;
    while (lesen.next()) {
        // Columns are counted from 0, while the values bound below are counted from 1. The value
        // is used again after the statement has moved on, so it must not depend on the current
        // row.
        gelesen.push_back(lesen.stored(1));
        schreiben.bind(1, lesen.toInt64(0));
        schreiben.bind(2, gelesen.back());
        schreiben.exec();
    }
    // The operator "is" treats two nulls as equal, where "=" would lose that row. Comparing typeof
    // as well catches a text that came back as a number.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from roh r join kopie k on k.n = r.n and "
                                       "typeof(k.x) = typeof(r.x) and k.x is r.x")),
              QVariant(qint64{9}));
    // The loop below takes one query row per value, so the number must be right before it starts.
    ASSERT_EQ(gelesen.size(), 9u);
    // Read back as the connection reads a column.
    Dataset q(db);
    q.setSql(QStringLiteral("select x from roh order by n"));
    q.open();
    for (const StoredValue& v : gelesen) {
        const QVariant erwartet = q.field(0).value();
        // Compared before the values, because two QVariants of different numeric types can still
        // be equal.
        EXPECT_EQ(v.toVariant().typeId(), erwartet.typeId());
        EXPECT_EQ(v.toVariant(), erwartet);
        q.next();
    }
}

// A prepared query runs again with new values after its last row or after a
// reset, and reads its columns as a dataset's fields read them.
TEST_F(DatasetTest, PreparedQueriesRunAgainAndReadAsFields)
{
    db.execScript(QStringLiteral("insert into t values (1, 'a', 1.005, 1), (2, 'b', ' 7 ', null), "
                                 "(3, 'c', null, null);"));
    PreparedStatement q(db, QStringLiteral("select id, betrag, parent_id from t where id >= ? order by id"));
    // The second round binds a new value after the last row was read, without a reset in between.
    for (const qint64 ab : {qint64{1}, qint64{2}}) {
        q.bind(1, ab);
        // The same SQL in a dataset serves as the yardstick; both advance one row per pass, so
        // they must return the rows in the same order.
        Dataset d(db);
        d.setSql(QStringLiteral("select id, betrag, parent_id from t where id >= ? order by id"));
        d.setParams({ab});
        d.open();
        int zeilen = 0;
        while (q.next()) {
            ++zeilen;
            EXPECT_EQ(q.toInt64(0), d.field(0).toInt64());
            EXPECT_EQ(q.toMoney(1), d.field(1).toMoney());
            EXPECT_EQ(q.isNull(2), d.field(2).isNull());
            EXPECT_EQ(q.value(1), d.field(1).value());
            d.next();
        }
        // Of the three rows, 4 - 1 = 3 remain from id 1 on and 4 - 2 = 2 from id 2 on.
        EXPECT_EQ(zeilen, 4 - ab);
        EXPECT_TRUE(d.eof());
    }
    // Stopped after the first row, the next run starts from the beginning.
    q.bind(1, qint64{1});
    ASSERT_TRUE(q.next());
    // The run was left in the middle, and SQLite does not accept new values while a statement is
    // still stepping, so the reset must come before the bind.
    q.reset();
    q.bind(1, qint64{3});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt64(0), 3);
    // Row 3 is the last one, so the new run neither continued the old one nor repeated it.
    EXPECT_FALSE(q.next());

    PreparedStatement text(db, QStringLiteral("select 'x1'"));
    ASSERT_TRUE(text.next());
    try {
        // Reading 0 here would hide bad data; the error names the problem instead.
        text.toInt64(0);
        ADD_FAILURE() << "Text ohne Zahl gelesen";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("ist keine gültige Zahl"))) << e.text().toStdString();
    }
}

// Texts, dates and amounts bound directly are stored as the same values
// bound as QVariant are: a null text as an empty one, an invalid date as an
// empty text, and an amount beyond the limit refused.
TEST_F(DatasetTest, DirectBindingStoresWhatAVariantStores)
{
    db.execScript(QStringLiteral("create table werte (art text, x);"));
    // The two statements differ in the label and in how the value is bound. They take turns, so
    // each directly bound row is followed by its counterpart.
    PreparedStatement direkt(db, QStringLiteral("insert into werte values ('direkt', ?)"));
    PreparedStatement variante(db, QStringLiteral("insert into werte values ('variante', ?)"));
    // A null QString and an empty one must both be stored as an empty text. The long one would
    // show whether the length is limited.
    const QString texte[] = {QString(), QStringLiteral(""), QStringLiteral("Buchung Nr. 7"),
                             QStringLiteral("Kassenprüfung € ✓"), QString(300, u'a')};
    for (const QString& t : texte) {
        direkt.bindText(1, t);
        direkt.exec();
        variante.bind(1, QVariant(t));
        variante.exec();
    }
    // The last date is invalid and the middle one lies in year 1, where the year needs leading
    // zeros to sort properly as text.
    for (const QDate& d : {QDate(2024, 2, 29), QDate(1, 1, 1), QDate()}) {
        direkt.bind(1, d);
        direkt.exec();
        variante.bind(1, QVariant(d));
        variante.exec();
    }
    for (const char* betrag : {"0", "-1234.5678", "9999999999999.99"}) {
        const Money m = Money::fromSql(QString::fromLatin1(betrag), Rounding::HalfAwayFromZero);
        direkt.bind(1, m);
        direkt.exec();
        variante.bind(1, QVariant::fromValue(m));
        variante.exec();
    }
    // The rows are paired by neighbouring rowids, direct first and variant second. Five texts,
    // three dates and three amounts make 11 pairs that must agree in kind and value.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from werte d join werte v on v.rowid = d.rowid + 1 and "
                                       "typeof(v.x) = typeof(d.x) and v.x is d.x where d.art = 'direkt'")),
              QVariant(qint64{11}));
    // The null text and the invalid date were both stored as empty texts, so the column holds no
    // null.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from werte where x is null")), QVariant(qint64{0}));
    try {
        // One cent above the largest amount accepted in the loop. It is refused while binding,
        // before the statement runs.
        direkt.bind(1, Money::fromUnits(Q_INT64_C(10000000000000)));
        ADD_FAILURE() << "Betrag über der Grenze gebunden";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(Money::storableLimitText())) << e.text().toStdString();
    }
}
