/*
 * Runs the program's start against temporary folders and checks what it leaves in files, global
 * variables and the database. Most tests place files first, call start and then inspect the data
 * folder; some start a second time to see what is done only once. The later tests also prepare the
 * connection that is opened ahead, which the data module then takes over or must refuse. Another
 * run on the same data folder blocks both.
 */
#include "ProgramEnvironment.h"
#include "data/Startvorrat.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& content, const QDateTime& mtime = QDateTime())
{
    QFile f(path);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
    // The content has to be on disk before the time is set, since a buffered write at closing
    // would change the modification time again.
    f.flush();
    if (mtime.isValid())
        f.setFileTime(mtime, QFileDevice::FileModificationTime);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // The marker text lets a comparison tell a missing file from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// Selects the income statement edition, whose database is KVR_LM.DB; without these options the
// tests run the club edition with KVR_KS.DB.
ProgramEnvironment::Options lumeno()
{
    ProgramEnvironment::Options o;
    o.executable = QStringLiteral("KVRLumeno");
    return o;
}

} // namespace

TEST(DataConStart, FirstStartOfTheClubEditionTakesOverTheTemplate)
{
    ProgramEnvironment env;
    // Only the template is installed, so the start itself has to turn it into KVR_KS.DB.
    env.installDatabase(QStringLiteral("KVR_KS_INST.DB"));
    writeFile(env.startUpFolder() + QStringLiteral("Reports/Journal.fr3"), "journal");
    // Lies beside a report but has another extension, so it must not be copied.
    writeFile(env.startUpFolder() + QStringLiteral("Reports/liesmich.txt"), "kein Bericht");
    writeFile(env.startUpFolder() + QStringLiteral("Reports_Anp/Spende.fr3"), "spende");
    // writeFile creates no folders. The report placed in this subfolder shows that copying does
    // not descend below Reports_Anp.
    QDir().mkpath(env.startUpFolder() + QStringLiteral("Reports_Anp/4711"));
    writeFile(env.startUpFolder() + QStringLiteral("Reports_Anp/4711/Eigen.fr3"), "eigen");

    env.start();

    const QString d = env.dataFolder();
    EXPECT_EQ(Datenpfad, d);
    EXPECT_EQ(Programmversion, 30100);
    EXPECT_TRUE(SKR42Angeboten);
    EXPECT_TRUE(MacVersion);
    EXPECT_EQ(PfadTrenner, QStringLiteral("/"));
    EXPECT_EQ(ProgrammPfad, QFileInfo(env.executablePath()).absolutePath() + u'/');
    EXPECT_TRUE(Form_DataCon->VorlageUebernommen);
    EXPECT_FALSE(Form_DataCon->KonvertierungFehlgeschlagen);
    // The template is used up: gone under its own name, present as the working database.
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("KVR_KS_INST.DB")));
    EXPECT_TRUE(QFileInfo::exists(d + QStringLiteral("KVR_KS.DB")));
    EXPECT_TRUE(Form_DataCon->FDConnection.isOpen());
    EXPECT_TRUE(Form_DataCon->FDConnection.hasTable(QStringLiteral("buchungen")));

    // The file name carries the program version, which is how a later start recognises that this
    // version has already copied its reports.
    EXPECT_EQ(readFile(d + QStringLiteral("30100.AktVersion")), QByteArray("Aktuelle Version merken\n"));
    EXPECT_EQ(readFile(d + QStringLiteral("Reports/Journal.fr3")), QByteArray("journal"));
    EXPECT_EQ(readFile(d + QStringLiteral("Reports_Anp/Spende.fr3")), QByteArray("spende"));
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("Reports/liesmich.txt")));
    EXPECT_FALSE(QFileInfo::exists(d + QStringLiteral("Reports_Anp/4711")));
    EXPECT_TRUE(env.messages().texts.isEmpty());
}

TEST(DataConStart, IncomeStatementEditionDiscardsATemplateBesideItsDatabase)
{
    ProgramEnvironment env(lumeno());
    env.installDatabase(QStringLiteral("KVR_LM.DB"));
    env.installDatabase(QStringLiteral("KVR_LM_INST.DB"));
    // Puts a recognisable row into the existing database. If the template replaced that file, the
    // row would be gone.
    Database marker;
    marker.open(env.databaseFile(), Database::OpenMode::ExistingFile);
    marker.exec(QStringLiteral("insert into vereinsstamm (id, vereinsname) values (1, 'bleibt')"));
    // Closed before the start, so that the data module does not meet a second open connection.
    marker.close();
    QDir().mkpath(env.startUpFolder() + QStringLiteral("Reports_Anp"));
    writeFile(env.startUpFolder() + QStringLiteral("Reports_Anp/Spende.fr3"), "nur Vereinsausgabe");

    env.start();

    // The flag is also set when the template is merely discarded, because the reference data still
    // has to be reloaded.
    EXPECT_TRUE(Form_DataCon->VorlageUebernommen);
    EXPECT_FALSE(QFileInfo::exists(env.dataFolder() + QStringLiteral("KVR_LM_INST.DB")));
    EXPECT_EQ(env.db().scalar(QStringLiteral("select vereinsname from vereinsstamm")).toString(),
              QStringLiteral("bleibt"));
    // This edition does not copy Reports_Anp, although the source file is there.
    EXPECT_FALSE(QFileInfo::exists(env.dataFolder() + QStringLiteral("Reports_Anp/Spende.fr3")));

    // The next start finds no template: no reload of the reference data.
    env.start();
    EXPECT_FALSE(Form_DataCon->VorlageUebernommen);
}

TEST(DataConStart, TemplatesAreCopiedOncePerVersionAndOnlyWhenChanged)
{
    ProgramEnvironment env;
    env.installDatabase();
    const QDateTime t1(QDate(2024, 1, 2), QTime(3, 4, 5));
    const QString src = env.startUpFolder() + QStringLiteral("Reports/");
    const QString dst = env.dataFolder() + QStringLiteral("Reports/");
    writeFile(src + QStringLiteral("Gleich.fr3"), "neu", t1);
    writeFile(dst + QStringLiteral("Gleich.fr3"), "vom Benutzer", t1);          // same time: kept
    writeFile(src + QStringLiteral("Anders.fr3"), "neu", t1);
    writeFile(dst + QStringLiteral("Anders.fr3"), "alt", t1.addDays(-1));     // other time: replaced
    writeFile(src + QStringLiteral("Fehlt.fr3"), "neu", t1);                  // missing: copied
    writeFile(dst + QStringLiteral("Eigene.fr3"), "ohne Quelle");              // no source: left alone

    // The decision rests on the modification time, not on the content: Gleich.fr3 differs in text
    // but has the same time, so the user's version stays.
    env.start();
    EXPECT_EQ(readFile(dst + QStringLiteral("Gleich.fr3")), QByteArray("vom Benutzer"));
    EXPECT_EQ(readFile(dst + QStringLiteral("Anders.fr3")), QByteArray("neu"));
    EXPECT_EQ(readFile(dst + QStringLiteral("Fehlt.fr3")), QByteArray("neu"));
    EXPECT_EQ(readFile(dst + QStringLiteral("Eigene.fr3")), QByteArray("ohne Quelle"));
    // The copy takes over the time of its source. With the current time instead, it would count as
    // changed at the next comparison.
    EXPECT_EQ(QFileInfo(dst + QStringLiteral("Fehlt.fr3")).lastModified(), t1);

    // Second start of the same version: the marker stops every copy.
    const QString marker = env.dataFolder() + QStringLiteral("30100.AktVersion");
    const QDateTime markerTime = QFileInfo(marker).lastModified();
    // Removed on purpose: if the second start copied anything, this file would come back.
    QFile::remove(dst + QStringLiteral("Fehlt.fr3"));
    env.start();
    EXPECT_FALSE(QFileInfo::exists(dst + QStringLiteral("Fehlt.fr3")));
    // An unchanged time shows that the marker was not written again.
    EXPECT_EQ(QFileInfo(marker).lastModified(), markerTime);
}

TEST(DataConStart, ProtocolFileIsEmptiedAndGetsTheFirstLine)
{
    ProgramEnvironment env;
    env.installDatabase();
    const QString log = env.dataFolder() + QStringLiteral("Protokoll.txt");
    // The mere presence of this file turns logging on; its old content is not kept.
    writeFile(log, "alter Inhalt\nnoch mehr\n");
    env.start();
    EXPECT_TRUE(Protokoll_an);
    // Compares the whole file, so both the emptying and the single first line are checked. The
    // time is the fixed one of the test environment.
    EXPECT_EQ(readFile(log), QByteArray("09:05, DataCon OnCreate: DB Pfade gelesen\n"));

    QFile::remove(log);
    env.start();
    // Without the file logging stays off, and the start does not create it.
    EXPECT_FALSE(Protokoll_an);
    EXPECT_FALSE(QFileInfo::exists(log));
}

TEST(DataConStart, SecondInstanceOfTheSameEditionDoesNothing)
{
    ProgramEnvironment env;
    env.installDatabase(QStringLiteral("KVR_KS_INST.DB"));
    // The returned object stands for the other run and must stay in a variable, since that run
    // ends when it is destroyed.
    const auto andererLauf = anotherRunOn(env.dataFolder());
    env.start();
    EXPECT_FALSE(Form_DataCon->FDConnection.isOpen());
    // The start gave up before setting its global values, so version and data path are still
    // empty.
    EXPECT_EQ(Programmversion, 0);
    EXPECT_TRUE(Datenpfad.isEmpty());
    // The template stays for the next proper start.
    EXPECT_TRUE(QFileInfo::exists(env.dataFolder() + QStringLiteral("KVR_KS_INST.DB")));
    EXPECT_FALSE(QFileInfo::exists(env.dataFolder() + QStringLiteral("30100.AktVersion")));
}

// A run on another data folder leaves this one free: the other edition's,
// or the same edition's under another home folder.
TEST(DataConStart, ARunOnAnotherDataFolderDoesNotBlockTheStart)
{
    QTemporaryDir zweitesHeim;
    ASSERT_TRUE(zweitesHeim.isValid());
    struct Case { bool imZweitenHeim; const char* ordner; };
    // The first case is the other edition's folder in the same home, the second the same edition's
    // folder in another home. Each gets a fresh environment, so nothing carries over.
    for (const Case& c : {Case{false, "/KVR_LM_Data/"}, Case{true, "/KVR_KS_Data/"}}) {
        ProgramEnvironment env;
        env.installDatabase();
        const QString anderer = (c.imZweitenHeim ? zweitesHeim.path() : env.home()) + QLatin1String(c.ordner);
        const auto andererLauf = anotherRunOn(anderer);
        env.start();
        EXPECT_TRUE(Form_DataCon->FDConnection.isOpen()) << anderer.toStdString();
        EXPECT_TRUE(env.messages().texts.isEmpty());
    }
}

TEST(DataConStart, MissingDataFolderOrDatabaseEndsWithAMessage)
{
    {
        ProgramEnvironment::Options o;
        o.createDataFolder = false;
        ProgramEnvironment env(o);
        try {
            env.start();
            // FAIL records the error and returns from the test; it is not caught by the handler
            // below.
            FAIL() << "start without data folder";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Der Datenordner"))) << e.text().toStdString();
        }
        // The start reports the missing folder and must not create it.
        EXPECT_FALSE(QFileInfo::exists(env.dataFolder()));
    }
    {
        ProgramEnvironment env;
        try {
            env.start();
            FAIL() << "start without database";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("KVR_KS.DB"))) << e.text().toStdString();
        }
        // SQLite can create a file when it opens one. An empty database left here would hide the
        // loss at the next start.
        EXPECT_FALSE(QFileInfo::exists(env.databaseFile()));
    }
}

// The connection the start opens ahead on its helper thread goes to the data
// module only while the path still names the file it was opened to, and
// never to a database the data module first sets up from the template.
TEST(DataConStart, TheConnectionOpenedAheadIsHandedOverOnlyForTheFileItWasOpenedTo)
{
    {
        ProgramEnvironment env;
        env.installDatabase(QStringLiteral("KVR_KS.DB"));
        StartvorratAnlegen();
        Database ziel;
        // The first request gets the open connection, which then belongs to ziel.
        EXPECT_TRUE(StartverbindungUebernehmen(ziel, env.databaseFile()));
        EXPECT_TRUE(ziel.isOpen());
        EXPECT_TRUE(ziel.hasTable(QStringLiteral("buchungen")));
        Database nochmal;
        // A connection can be handed over once; a second request comes away empty and has to open
        // its own.
        EXPECT_FALSE(StartverbindungUebernehmen(nochmal, env.databaseFile())) << "handed over twice";
    }
    {
        ProgramEnvironment env;
        env.installDatabase(QStringLiteral("KVR_KS.DB"));
        StartvorratAnlegen();
        // Another file in its place, with a row the first one lacks.
        const QString andere = env.dataFolder() + QStringLiteral("andere.db");
        ASSERT_TRUE(QFile::copy(env.databaseFile(), andere));
        {
            // The block closes this connection before the file is renamed.
            Database d;
            d.open(andere, Database::OpenMode::ExistingFile);
            d.exec(QStringLiteral("insert into vereinsstamm (id, vereinsname) values (7, 'ersetzt')"));
        }
        // QFile::rename does not overwrite, so the old file has to go first. The connection opened
        // ahead still refers to that removed file, and reading through it would not find row 7.
        ASSERT_TRUE(QFile::remove(env.databaseFile()));
        ASSERT_TRUE(QFile::rename(andere, env.databaseFile()));
        env.start();
        EXPECT_EQ(Form_DataCon->FDConnection.scalar(QStringLiteral("select vereinsname from vereinsstamm where id = 7")),
                  QVariant(QStringLiteral("ersetzt")));
    }
    {
        ProgramEnvironment env;
        env.installDatabase(QStringLiteral("KVR_KS.DB"));
        env.installDatabase(QStringLiteral("KVR_KS_INST.DB"));
        StartvorratAnlegen();
        Database ziel;
        // With a template present the database may still be changed by the data module, so no
        // connection is given out for it.
        EXPECT_FALSE(StartverbindungUebernehmen(ziel, env.databaseFile()));
        // Preparing the start leaves the template alone; dealing with it is up to the data module.
        EXPECT_TRUE(QFileInfo::exists(env.dataFolder() + QStringLiteral("KVR_KS_INST.DB")));
    }
}

TEST(DataConStart, TheStartRunsOnTheConnectionAndHashesTakenAhead)
{
    ProgramEnvironment env;
    env.installDatabase(QStringLiteral("KVR_KS.DB"));
    // A complete first run does the one-time work, so the second one is an ordinary start.
    env.start();
    env.stop();
    StartvorratAnlegen();
    env.start();
    EXPECT_TRUE(Form_DataCon->FDConnection.isOpen());
    EXPECT_FALSE(Form_DataCon->KonvertierungFehlgeschlagen);
    EXPECT_TRUE(env.messages().texts.isEmpty());
    Database nochmal;
    // Had the data module opened its own connection, the prepared one would still be waiting and
    // this call would succeed.
    EXPECT_FALSE(StartverbindungUebernehmen(nochmal, env.databaseFile())) << "the data module did not take it over";
}

// While another run holds the data folder, the start leaves the database
// alone: that run may be writing, and this one ends at once.
TEST(DataConStart, NothingIsOpenedAheadWhileAnotherRunHoldsTheDataFolder)
{
    ProgramEnvironment env;
    env.installDatabase(QStringLiteral("KVR_KS.DB"));
    Database ziel;
    {
        // The block limits how long the other run lasts; at its end the data folder is free again.
        const auto andererLauf = anotherRunOn(env.dataFolder());
        StartvorratAnlegen();
        EXPECT_FALSE(StartverbindungUebernehmen(ziel, env.databaseFile()));
    }
    // The next run, after the other one ended.
    resetProgramWideState();
    StartvorratAnlegen();
    // The same target can be used again, because the refused request left it without a connection.
    EXPECT_TRUE(StartverbindungUebernehmen(ziel, env.databaseFile()));
}
