// The reader of the member product's database on databases that the tests
// write with the SQLite C API, as that product lays them out.

#include "ProgramEnvironment.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/crypto/Components.h"
#include "shell/Unit_Sys_Connect_TV.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The tests compare whole message texts, so a changed wording in the form has to be repeated here.
const QString kKeineInstallation = QStringLiteral(
    "Es konnte keine Installation des KVR Tarviks auf diesem PC gefunden werden. Stellen Sie sicher, dass der KVR "
    "Tarvik auf diesem PC installiert ist.");
// One text serves both an unknown name and a wrong password, so the login cases cannot tell the
// two apart by the message.
const QString kFalsch = QStringLiteral(
    "Der eingegebene Nutzername ist nicht vorhanden oder das eingegebene Passwort ist falsch, bitte korrigieren Sie "
    "Ihre Eingabe und versuchen Sie es erneut.");

// Writes SQL into a new database file through the C API.
class Mitgliederdatenbank {
public:
    // Removes a file left at that path, since its tables would make the create statements fail.
    // The collation is registered on this connection before any SQL runs, because SQLite refuses a
    // create table that names an unknown one.
    explicit Mitgliederdatenbank(const QString& datei)
    {
        QDir().mkpath(QFileInfo(datei).absolutePath());
        QFile::remove(datei);
        sqlite3_open_v2(datei.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The product declares its name columns with its own collation.
        sqlite3_create_collation(m_db, "KVR_Col", SQLITE_UTF8, nullptr,
                                 [](void*, int n1, const void* a, int n2, const void* b) {
                                     // Compares the common length bytewise, and on a tie the
                                     // shorter text comes first: "Demo" against "Demo Verein" ties
                                     // over four bytes and gives 4 - 11 = -7.
                                     const int c = std::memcmp(a, b, static_cast<size_t>(std::min(n1, n2)));
                                     return c != 0 ? c : n1 - n2;
                                 });
    }
    ~Mitgliederdatenbank() { sqlite3_close(m_db); }

    // May hold several statements separated by semicolons; sqlite3_exec stops at the first one
    // that fails, and the expectation then prints the whole text.
    void sql(const char* text) { EXPECT_EQ(sqlite3_exec(m_db, text, nullptr, nullptr, nullptr), SQLITE_OK) << text; }
    // Adds a row on each call, even for a name that is already there. The login test relies on
    // this and on the order of the calls.
    void nutzer(const char* nummer, const QString& name, const QString& verschl)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db, "insert into KVRTV_LOC_NUTZER (VEREINSNUMMER, BENUTZER, PASSWORT_VERSCHL) values (?, ?, ?)",
                           -1, &st, nullptr);
        const QByteArray n = name.toUtf8(), v = verschl.toUtf8();
        sqlite3_bind_text(st, 1, nummer, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, n.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, v.constData(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }

private:
    sqlite3* m_db = nullptr;
};

// Runs the form on its own, without the main window or the other screens. The form reads the
// global settings, so each test gets its own settings file and its own environment.
class ConnectTvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<ProgramEnvironment>();
        QFile f(env->dataFolder() + Settings::fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These are the parts from which the form builds the club key. The key test expects the
        // key to begin with the value of Schluessel_Teil7, so the two must be changed together.
        f.write("[Mitgliederdatenbank]\nSchluessel_Konstante=31415926\nSchluessel_Faktor=13\n"
                "Schluessel_Rahmen15=\"abcdefghij!@#$%\"\nSchluessel_Rahmen17=ABCDEFGHIJKLMNOPQ\n"
                "Schluessel_Teil7=1234567\nSchluessel_Teil6=qwerty\nSchluessel_Teil5=zxcvb\n"
                "Schluessel_Stelle5=3\nSchluessel_Stelle3=40\nSchluessel_Stelle6=120\n");
        f.close();
        Settings::load(env->dataFolder());
        form = std::make_unique<TForm_Sys_Connect_TV>();
    }
    void TearDown() override
    {
        // The form and its database connection go before the environment. The settings are global
        // and would otherwise still be loaded in the next test.
        form.reset();
        Settings::clear();
        env.reset();
    }

    QString datei() const { return env->home() + QStringLiteral("/KVR_TV_Data/KVR_TV_X.DB"); }

    // The club's cipher as the member product writes its passwords.
    QString verschluesselt(const QString& nummer, const QString& passwort)
    {
        // The key comes from the form's own method, so the stored passwords follow any change in
        // how it is built. The login cases therefore check that both sides fit together, not that
        // the key has a fixed value.
        AesStringCipher c;
        c.setKey(form->MitgliederVereinsSchluessel(nummer));
        return c.encrypt(passwort);
    }

    // Needs the form from SetUp for the passwords. The local db closes the file on return, before
    // a test lets the form open it.
    void standarddatenbank()
    {
        Mitgliederdatenbank db(datei());
        // Club 4711 has two members marked N, Anna and Clara; Bernd is marked J and Dora belongs
        // to club 815. The member count of 2 expected further down rests on these rows.
        db.sql("create table KVRTV_VEREIN_STAMM (VEREINSNUMMER integer, VEREINSNAME text collate KVR_Col);"
               "create table KVRTV_LOC_NUTZER (VEREINSNUMMER text, BENUTZER text, PASSWORT_VERSCHL text);"
               "create table KVRTV_MITGLIEDER (ORGANISATION text, VORNAME text, NACHNAME text, STRASSE text, PLZ text,"
               " ORT text, GEBURTSDATUM text, GELADENEVERNUMMER integer, AUSGESCHIEDEN text);"
               "insert into KVRTV_VEREIN_STAMM values (4711, 'TSV Musterstadt'), (815, 'Demo Verein');"
               "insert into KVRTV_MITGLIEDER values ('', 'Anna', 'A', '', '', '', '', 4711, 'N'),"
               " ('', 'Bernd', 'B', '', '', '', '', 4711, 'J'), ('', 'Clara', 'C', '', '', '', '', 4711, 'N'),"
               " ('', 'Dora', 'D', '', '', '', '', 815, 'N');");
        // The same user twice, "alt" first and "neu" second: swapping these lines would turn the
        // expected logins around.
        db.nutzer("4711", QStringLiteral("Erika Muster"), verschluesselt(QStringLiteral("4711"), QStringLiteral("alt")));
        db.nutzer("4711", QStringLiteral("Erika Muster"), verschluesselt(QStringLiteral("4711"), QStringLiteral("neu")));
        db.nutzer("815", QStringLiteral("Demo"), verschluesselt(QStringLiteral("815"), QStringLiteral("demo")));
    }

    // Only fills in the fields; the test clicks the button itself. The argument verein is the
    // position in the list, 0 for club 4711 and 1 for club 815, so Button1 must have filled the
    // list before.
    void anmelden(int verein, const QString& name, const QString& passwort)
    {
        form->ComboBoxVereine->setCurrentIndex(verein);
        form->Edit_Start_Benutzername->setText(name);
        form->Edit_Start_Anwednungspasswort->setText(passwort);
    }

    std::unique_ptr<ProgramEnvironment> env;
    std::unique_ptr<TForm_Sys_Connect_TV> form;
};

} // namespace

TEST_F(ConnectTvTest, WithoutTheProductNothingHappensButTheMessage)
{
    // SetUp writes only the settings, so there is no database file at datei() here.
    form->Button1->click();
    EXPECT_EQ(env->messages().texts, QStringList{kKeineInstallation});
    EXPECT_FALSE(form->FDConnection_KVRTV.isOpen());
    EXPECT_EQ(form->ComboBoxVereine->count(), 0);
}

TEST_F(ConnectTvTest, ClubsAreListedInTheirOrderAndTheFirstIsChosen)
{
    standarddatenbank();
    form->Button1->click();
    ASSERT_EQ(form->ComboBoxVereine->count(), 2);
    // Sorting by number or by name would put club 815 first, so this order tells those two apart
    // from the expected one.
    EXPECT_EQ(form->ComboBoxVereine->itemText(0), QStringLiteral("4711, TSV Musterstadt"));
    EXPECT_EQ(form->ComboBoxVereine->itemText(1), QStringLiteral("815, Demo Verein"));
    EXPECT_EQ(form->ComboBoxVereine->currentIndex(), 0);
    EXPECT_TRUE(env->messages().texts.isEmpty());
    // Read only: the connection writes nothing.
    EXPECT_THROW(form->FDConnection_KVRTV.exec(QStringLiteral("delete from KVRTV_MITGLIEDER")), AppError);
}

TEST_F(ConnectTvTest, ADatabaseWithoutClubsSaysSo)
{
    {
        // The inner block closes the writing connection before the form opens the file.
        Mitgliederdatenbank db(datei());
        db.sql("create table KVRTV_VEREIN_STAMM (VEREINSNUMMER integer, VEREINSNAME text)");
    }
    form->Button1->click();
    EXPECT_EQ(form->ComboBoxVereine->count(), 0);
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Im KVR Tarvik sind aktuell keine Vereine registriert.")});
}

TEST_F(ConnectTvTest, AnEncipheredDatabaseIsReportedAsUnreadable)
{
    QDir().mkpath(QFileInfo(datei()).absolutePath());
    QFile f(datei());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A SQLite file starts with a fixed header, which these bytes lack. SQLite notices that only
    // when it first reads the file, not when it opens it.
    f.write(QByteArray(4096, '\x5A'));
    f.close();
    form->Button1->click();
    // An ASSERT, because first() must not be called on an empty list.
    ASSERT_EQ(env->messages().texts.size(), 1);
    EXPECT_TRUE(env->messages().texts.first().contains(QStringLiteral("verschlüsselt")));
    EXPECT_FALSE(form->FDConnection_KVRTV.isOpen());
}

// The list is loaded once and the cases then run one after another on the same open form, so a
// refused login must not spoil the one after it. The name is matched with its case, and a name
// made of SQL has to be taken as plain text.
TEST_F(ConnectTvTest, TheLoginChecksTheLastUserRowAndEveryClubNeedsItsPassword)
{
    standarddatenbank();
    form->Button1->click();
    const struct {
        int verein;
        const char* name;
        const char* passwort;
        bool ok;
    } faelle[] = {
        {0, "Erika Muster", "neu", true},
        {0, "Erika Muster", "alt", false},   // the last of two rows counts
        {0, "Erika Muster", "NEU", false},
        {0, "erika muster", "neu", false},
        {0, " Erika Muster\t", "neu", true}, // blanks around the name do not count
        {0, "' or '1'='1", "neu", false},
        {1, "Demo", "falsch", false},        // a "Demo" club is no exception
        {1, "Jemand", "", false},
        {1, "Demo", "demo", true},
    };
    for (const auto& f : faelle) {
        // Each case must see only its own message, as the comparison below is with the whole list.
        env->messages().texts.clear();
        anmelden(f.verein, QString::fromUtf8(f.name), QString::fromUtf8(f.passwort));
        form->Zugriff->click();
        EXPECT_EQ(env->messages().texts, QStringList{f.ok ? QStringLiteral("OK") : kFalsch}) << f.name << "/" << f.passwort;
    }
    EXPECT_FALSE(form->FDQuery_KVRTV.isOpen());
}

TEST_F(ConnectTvTest, TheTableCountsTheActiveMembersOfTheClub)
{
    standarddatenbank();
    form->Button1->click();
    anmelden(0, QStringLiteral("Erika Muster"), QStringLiteral("neu"));
    form->Tabelle->click();
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Anzahl gefundener Datensätze: 2")});
    env->messages().texts.clear();
    // With the outdated password only the refusal may appear, without a count beside it.
    anmelden(0, QStringLiteral("Erika Muster"), QStringLiteral("alt"));
    form->Tabelle->click();
    EXPECT_EQ(env->messages().texts, QStringList{kFalsch});
}

TEST_F(ConnectTvTest, TheClubKeyComesFromTheSettingsAndNoClubKeyStaysInTheCipher)
{
    const QString a = form->MitgliederVereinsSchluessel(QStringLiteral("4711"));
    EXPECT_EQ(a.size(), 32);
    EXPECT_TRUE(a.startsWith(QStringLiteral("1234567")));
    // A difference of one digit in the club number must already give another key.
    EXPECT_NE(a, form->MitgliederVereinsSchluessel(QStringLiteral("4712")));
    const QString geheim = verschluesselt(QStringLiteral("4711"), QStringLiteral("Kennwort"));
    // Encrypted by a separate cipher object and decrypted by the form, so this also shows that the
    // two work alike.
    EXPECT_EQ(form->AnwendungspasswortEntschluesseln(geheim, QStringLiteral("4711")), QStringLiteral("Kennwort"));
    // The component now holds the placeholder key.
    AesStringCipher platzhalter;
    platzhalter.setKey(QStringLiteral("73917391739173917391739173917391"));
    // If the club key were still set in the component, the placeholder cipher could not turn its
    // output back into "x".
    EXPECT_EQ(platzhalter.decrypt(form->AESEncryption_Master.encrypt(QStringLiteral("x"))), QStringLiteral("x"));

    Settings::clear();
    // Without settings the method has to throw rather than return a key made from missing parts.
    EXPECT_THROW(form->MitgliederVereinsSchluessel(QStringLiteral("4711")), AppError);
}
