/*
 * Drives the service tool's form by its buttons and checks what reaches the database, the grid,
 * the clipboard and the message log. The tests share the fixture's database, the form and
 * env->messages(), where answers for a question have to be set before the click that asks it. Most
 * of the SQL tests first fill the grid from a small scratch table and then read that table back
 * past the form, so a wrong display cannot hide a wrong write. The later tests rename the club and
 * add a missing opening booking, working on real periods, accounts and bookings.
 */
#include "ShellFixture.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "shell/Unit_Sys_Servicetool.h"
#include "test_start_fixture.h"

#include <QApplication>
#include <QClipboard>

namespace {

// Holds the open period and the form under test, with helpers that write rows directly to the
// database. The helpers that insert accounts and bookings use periode, so they depend on SetUp
// having run.
class ServicetoolTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the period is opened and the global form pointer is
        // read on top of what it prepares.
        ShellTest::SetUp();
        periode = periodeOeffnen();
        tool = Form_Sys_Servicetool;
    }

    // Reads the scratch table straight from the database as "name|wert" in id order. A NULL turns
    // into an empty string, so the second row starts as "B|"; a test that must tell NULL from an
    // empty text has to ask the database itself.
    QStringList probe()
    {
        QStringList z;
        Dataset q(env->db());
        q.setSql(QStringLiteral("select id, name, wert from probe order by id"));
        q.open();
        for (; !q.eof(); q.next())
            z << q.fieldByName(QStringLiteral("name")).toString() + u'|' + q.fieldByName(QStringLiteral("wert")).toString();
        return z;
    }

    // Creates the scratch table and loads it into the grid with the select button, so Edit1 still
    // holds that select afterwards. It does not drop an older table: a second call in one test
    // needs a drop before it. The trigger makes any update that sets the name to 'Fehler' fail,
    // which gives the tests a write error in a row of their choice.
    void probeAnlegen()
    {
        env->db().execScript(QStringLiteral(
            "create table probe (id integer primary key, name text, wert integer);"
            "insert into probe values (1, 'A', 10), (2, 'B', NULL), (3, 'C', 30);"
            "create trigger probe_fehler before update on probe when new.name = 'Fehler' "
            "begin select raise(abort, 'Fehler beim Schreiben'); end;"));
        tool->Edit1->setText(QStringLiteral("select * from probe order by id"));
        tool->Button1->click();
    }

    // Adds one account to the open period under the id that GetKtoPlanID forms from its number, so
    // bookings can refer to it by number. Without a sonderfunktion the column is bound as NULL,
    // not as an empty text.
    void konto(qint64 nummer, const char* sonderfunktion = nullptr)
    {
        env->db().exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, "
                                      "gesperrt, aenderbar, manuel_bebuchbar, erstell_zeit, erstell_user, sonderfunktion) "
                                      "values (?, ?, ?, ?, 2, 2, 1, 1, '2024-01-01 00:00:00', 'T', ?)"),
                       {periode, nummer, Form_DataCon->GetKtoPlanID(nummer), QStringLiteral("Konto %1").arg(nummer),
                        sonderfunktion ? QVariant(QString::fromLatin1(sonderfunktion)) : QVariant()});
    }

    // Adds one booking of 12.5 to the open period. It puts no value in belegnummer, and the
    // accounts named here should have been made with konto before. The zaehler also forms the id,
    // so it must differ between the bookings of one test.
    void buchung(int zaehler, qint64 finkto, qint64 gegenkto)
    {
        env->db().exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, datum, "
                                      "betrag_eingabe, finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, "
                                      "erstell_zeit, erstell_user, geloescht, art) "
                                      "values (?, ?, ?, '2024-03-01', 12.5, ?, ?, 1, '2024-03-01 10:00:00', 'T', 2, 'B')"),
                       {periode, zaehler, Form_DataCon->GetBuchungenID(zaehler), Form_DataCon->GetKtoPlanID(finkto),
                        Form_DataCon->GetKtoPlanID(gegenkto)});
    }

    qint64 periode = 0;
    TForm_Sys_Servicetool* tool = nullptr;
};

} // namespace

TEST_F(ServicetoolTest, TablesAreListedAndASelectFillsTheGrid)
{
    probeAnlegen();
    tool->Button3->click();
    EXPECT_FALSE(tool->ListBox1->findItems(QStringLiteral("probe"), Qt::MatchExactly).isEmpty());
    EXPECT_FALSE(tool->ListBox1->findItems(QStringLiteral("vereinsstamm"), Qt::MatchExactly).isEmpty());
    ASSERT_EQ(tool->StringGrid1->rowCount(), 3);
    ASSERT_EQ(tool->StringGrid1->columnCount(), 3);
    EXPECT_EQ(tool->StringGrid1->horizontalHeaderItem(1)->text(), QStringLiteral("name"));
    // cells takes the column first and the row second, while item, used in the next test, takes
    // the row first. This is wert of the first row.
    EXPECT_EQ(tool->StringGrid1->cells(2, 0), QStringLiteral("10"));

    tool->Edit1->setText(QStringLiteral("select * from gibtsnicht"));
    tool->Button1->click();
    // A select that fails also empties the grid, so the three rows of the earlier result do not
    // stay behind as if they belonged to the new statement.
    EXPECT_EQ(tool->StringGrid1->rowCount(), 0);
    ASSERT_EQ(env->messages().texts.size(), 1);
    EXPECT_TRUE(env->messages().texts.first().contains(QStringLiteral("gibtsnicht")));
}

TEST_F(ServicetoolTest, WritingBackIsAllOrNothing)
{
    probeAnlegen();
    const QStringList vorher = probe();
    // Two valid changes stand before the one the trigger refuses. If the rows were written one by
    // one without a common transaction, A2 and 20 would stay in the table after the third row
    // fails.
    tool->StringGrid1->item(0, 1)->setText(QStringLiteral("A2"));
    tool->StringGrid1->item(1, 2)->setText(QStringLiteral("20"));
    tool->StringGrid1->item(2, 1)->setText(QStringLiteral("Fehler"));

    env->messages().answers = {QMessageBox::No};
    tool->Button4->click();
    // After No nothing is written, though the grid keeps the edits for the next attempt.
    EXPECT_EQ(probe(), vorher);

    env->messages().answers = {QMessageBox::Yes};
    tool->Button4->click();
    EXPECT_EQ(probe(), vorher);
    // messagesShown does not count the two questions asked so far; it holds the failure message
    // alone.
    ASSERT_EQ(env->messages().messagesShown.size(), 1);
    EXPECT_TRUE(env->messages().messagesShown.first().startsWith(
        QStringLiteral("Die Änderungen konnten nicht zurückgeschrieben werden; die Tabelle ist unverändert.")));
    EXPECT_TRUE(env->messages().messagesShown.first().contains(QStringLiteral("Fehler beim Schreiben")));

    // The changes are still there; corrected, they are written together.
    EXPECT_EQ(tool->StringGrid1->cells(1, 0), QStringLiteral("A2"));
    // The emptied cell replaces the refused name. It is written as NULL, for which the trigger's
    // comparison with 'Fehler' is not true, so all three rows go through.
    tool->StringGrid1->item(2, 1)->setText(QString());
    env->messages().answers = {QMessageBox::Yes};
    tool->Button4->click();
    EXPECT_EQ(env->messages().messagesShown.last(), QStringLiteral("Daten in Tabelle zurückgeschrieben"));
    EXPECT_EQ(probe(), (QStringList{QStringLiteral("A2|10"), QStringLiteral("B|20"), QStringLiteral("|30")}));
    // probe() would show "|30" for an empty text as well, so only this query proves that NULL was
    // stored.
    EXPECT_TRUE(env->db().scalar(QStringLiteral("select name from probe where id = 3")).isNull());
    EXPECT_EQ(env->messages().questions.front().text, QStringLiteral("Möchten Sie die Änderungen speichern?"));
    EXPECT_EQ(env->messages().questions.front().defaultButton, QMessageBox::Yes);
}

TEST_F(ServicetoolTest, AStatementRunsOnlyAfterYes)
{
    probeAnlegen();
    tool->Edit1->setText(QStringLiteral("delete from probe where id = 2"));
    const QString frage = QStringLiteral("Sind Sie sicher, dass SIe folgenden SQL Befehl ausführen möchten? \r\r"
                                         "delete from probe where id = 2");
    env->messages().answers = {QMessageBox::No};
    tool->Button6->click();
    EXPECT_EQ(probe().size(), 3);
    // After No the grid still shows the select's three rows; after a statement has run it is
    // empty, because its rows may no longer match the table.
    EXPECT_EQ(tool->StringGrid1->rowCount(), 3);
    env->messages().answers = {QMessageBox::Yes};
    tool->Button6->click();
    EXPECT_EQ(probe().size(), 2);
    EXPECT_EQ(tool->StringGrid1->rowCount(), 0);
    // texts keeps questions and plain messages together in the order they appeared: the question
    // answered No, the question answered Yes, then the confirmation.
    EXPECT_EQ(env->messages().texts, (QStringList{frage, frage, QStringLiteral("SQL ausgeführt")}));
}

TEST_F(ServicetoolTest, NothingIsWrittenWithoutTheWriteRightOrTheServersWriteLock)
{
    const QString ohneRecht = QStringLiteral("Für diese Funktion benötigen Sie Schreibrechte.\r\rSie können diese "
                                             "Funktion nicht aufrufen, da Sie sich mit Leserechten angemeldet haben.");
    const QString ohneSperre = QStringLiteral("Für diese Funktion benötigen Sie die Schreibrechte auf dem Server.\r\r"
                                              "Ihr Nutzer hält die Schreibrechte dieses Mandanten derzeit nicht, oder "
                                              "der Server ist nicht erreichbar. Es wurde nichts geändert.");
    // One combination of rights, mode and server answer. For nurLesen, 1 is read rights and 2
    // write rights; for onlineModus, 1 is a club held online and 2 one kept locally. aufrufe lists
    // the server calls that a single action is expected to make.
    struct Fall {
        const char* name;
        int nurLesen;
        int onlineModus;
        bool erreichbar;
        const char* sperre;
        const QString* meldung;  // the refusal; none: the changes are written
        QStringList aufrufe;
    };
    const QString p = QStringLiteral("ServerVerbindungPruefen");
    const QString s = QStringLiteral("ServerBlockierungPruefen");
    // Read rights refuse before the server is asked, even where the own user holds the lock, so
    // those rows expect no calls. An unreachable server stops after the first call and the lock is
    // not queried. The refused cases have to stay ahead of the written ones: the club's name is
    // not reset between rounds, and a refused round checks that it is not yet "Neuer Name".
    const Fall faelle[] = {
        {"read rights, club kept locally", 1, 2, true, "", &ohneRecht, {}},
        {"read rights, club held online", 1, 1, true, "Eigener Nutzer eingetragen", &ohneRecht, {}},
        {"online, another workstation holds the lock", 2, 1, true, "Anderer Nutzer: \tMax\tArbeitsplatz 2\t"
         "15.06.2024\t09:00:00", &ohneSperre, {p, s}},
        {"online, the lock was reset", 2, 1, true, "Kein Nutzer eingetragen", &ohneSperre, {p, s}},
        {"online, the server is gone", 2, 1, false, "", &ohneSperre, {p}},
        {"online, own lock", 2, 1, true, "Eigener Nutzer eingetragen", nullptr, {p, s}},
        {"write rights, club kept locally", 2, 2, true, "", nullptr, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // probeAnlegen creates the table anew in each round. Dropping it removes its trigger too,
        // so the trigger can be created again under the same name.
        env->db().execScript(QStringLiteral("drop table if exists probe;"));
        probeAnlegen();
        TestServer server;
        server.erreichbar = f.erreichbar;
        server.sperrePruefen = QString::fromUtf8(f.sperre);
        setLoginServer(server.alsLoginServer());
        NurLesen = f.nurLesen;
        OnlineModus = f.onlineModus;
        env->messages().texts.clear();
        // The Yes is prepared even for refused cases. That way a missing check would really write
        // and fail the comparison, rather than stop at an unanswered question.
        env->messages().answers = {QMessageBox::Yes};

        // the write-back of the grid
        tool->StringGrid1->item(0, 1)->setText(QStringLiteral("A2"));
        tool->Button4->click();
        // a statement
        env->messages().answers = {QMessageBox::Yes};
        tool->Edit1->setText(QStringLiteral("delete from probe where id = 2"));
        tool->Button6->click();
        // the club's name
        tool->Edit_NeuerMandantenname->setText(QStringLiteral("Neuer Name"));
        tool->Button_Name_aendern->click();

        const QString name = Form_DataCon->GetVereinsName(periode);
        if (f.meldung) {
            EXPECT_EQ(probe(), (QStringList{QStringLiteral("A|10"), QStringLiteral("B|"), QStringLiteral("C|30")}));
            EXPECT_NE(name, QStringLiteral("Neuer Name"));
            // Three actions give three refusals, and with no question asked: the rights are
            // checked before the user is asked to confirm.
            EXPECT_EQ(env->messages().texts, (QStringList{*f.meldung, *f.meldung, *f.meldung}));
            EXPECT_TRUE(env->messages().questions.empty());
        } else {
            EXPECT_EQ(probe(), (QStringList{QStringLiteral("A2|10"), QStringLiteral("C|30")}));
            EXPECT_EQ(name, QStringLiteral("Neuer Name"));
        }
        // The three actions check separately, so the calls expected for one appear three times
        // over. For an own lock that makes six calls, the pair repeated for each action.
        EXPECT_EQ(server.aufrufe, f.aufrufe + f.aufrufe + f.aufrufe);
        // Only texts is cleared at the start of a round, so the questions of a written case have
        // to go here before a refused case can expect none.
        env->messages().questions.clear();
        // The real server is put back before the round's TestServer goes out of scope.
        setLoginServer(LoginServer::real());
    }
}

TEST_F(ServicetoolTest, ASelectCannotChangeTheDatabase)
{
    probeAnlegen();
    tool->Edit1->setText(QStringLiteral("delete from probe"));
    tool->Button1->click();
    EXPECT_EQ(probe().size(), 3);
    // The one text is the refusal, so the select button neither asks a question nor reports
    // success for a statement that would write.
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Die Anweisung würde die Datenbank ändern; \"Select ausführen\" liest nur, es "
                                         "wurde nichts geändert.\r\rÄnderungen führen Sie mit \"SQL ausführen\" "
                                         "aus.")});
    // afterwards the database takes changes again
    env->messages().answers = {QMessageBox::Yes};
    // Edit1 still holds the delete, so the same statement that was just refused now runs through
    // the other button.
    tool->Button6->click();
    EXPECT_TRUE(probe().isEmpty());
}

TEST_F(ServicetoolTest, TheClipboardGetsTabSeparatedRowsWithAHeaderLine)
{
    probeAnlegen();
    // The name gets a tab and a line break, which would split the cell into further columns and
    // rows when pasted. The change goes past the form, so the select has to run again before
    // copying.
    env->db().exec(QStringLiteral("update probe set name = ? where id = 3"), {QStringLiteral("C\td\ne")});
    tool->Button1->click();
    tool->Button5->click();
    // Tab and line break inside a value become spaces, giving "C d e". The NULL of the second row
    // leaves its field empty but keeps the tab before it, and the last row ends in a line break
    // too.
    const QString erwartet = QStringLiteral("id\tname\twert\n1\tA\t10\n2\tB\t\n3\tC d e\t30\n");
    EXPECT_EQ(QApplication::clipboard()->text(), erwartet);
    EXPECT_EQ(tool->Zwischenablagetext(), erwartet);
    EXPECT_EQ(env->messages().texts.last(),
              QStringLiteral("Daten wurden in die Zwischenablage kopiert. Wechseln Sie nun in Ihr "
                             "Tabellenkalkulationsprogramm und wählen Sie dort den Befehl \"Einfügen\"."));
}

TEST_F(ServicetoolTest, TheClubIsRenamedInTheCurrentPeriodOnly)
{
    Periode vorjahr;
    vorjahr.begin = QDate(2023, 1, 1);
    vorjahr.ende = QDate(2023, 12, 31);
    // Opening the previous year makes it the current period, so the three globals that describe
    // the current one are set back by hand below.
    const qint64 alt = periodeOeffnen(vorjahr);
    // The current period again, as a period load leaves it.
    AktVereinsstammID = periode;
    BeginnWJ = QDate(2024, 1, 1);
    EndeWJ = QDate(2024, 12, 31);
    tool->TabControl1->setActiveTab(tool->TI_Mandantenname);
    EXPECT_EQ(tool->Text_Mandantenname->text(), QStringLiteral("Aktueller Mandantenname: TSV Musterstadt 1920 e.V."));
    EXPECT_EQ(tool->Text_Mandantennummer->text(), QStringLiteral("Mandantennummer: 4711"));
    EXPECT_EQ(tool->Text_Buchungsperiode->text(), QStringLiteral("Buchungsperiode: 01.01.2024 - 31.12.2024"));

    const struct {
        const char* eingabe;
        const char* gespeichert;
    } faelle[] = {
        {"X", nullptr},
        {"  ", nullptr},
        {"TV", "TV"},
        {"Turnverein O'Neill e.V.'; drop table vereinsstamm; --", "Turnverein O'Neill e.V.'; drop table vereinsstamm; --"},
    };
    for (const auto& f : faelle) {
        env->messages().texts.clear();
        tool->Edit_NeuerMandantenname->setText(QString::fromUtf8(f.eingabe));
        // Read before the click, since a refusal must leave whatever name the case before has
        // stored.
        const QString vorher = Form_DataCon->GetVereinsName(periode);
        tool->Button_Name_aendern->click();
        if (f.gespeichert) {
            // Only the first 45 characters are stored. The last entry has 53, so it is kept up to
            // "drop table vereinss"; "TV" is unaffected.
            EXPECT_EQ(Form_DataCon->GetVereinsName(periode), QString::fromUtf8(f.gespeichert).left(45));
            EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Name wurde in der ausgewählten Periode geändert")});
        } else {
            EXPECT_EQ(Form_DataCon->GetVereinsName(periode), vorher);
            EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Bitte geben Sie einen gültigen Vereinsnamen ein.")});
        }
    }
    // The previous year is another row of the same club and keeps its name, so the rename is bound
    // to the period and not to the club number.
    EXPECT_EQ(Form_DataCon->GetVereinsName(alt), QStringLiteral("TSV Musterstadt 1920 e.V."));
}

TEST_F(ServicetoolTest, TheOpeningBookingIsCheckedInOrderAndWritten)
{
    konto(100);
    konto(110);
    konto(120);
    konto(200);
    // The account marked SALDENVORTRAG is the contra account by which an opening booking is known:
    // 120 counts as opened through its booking against 991, while 100 has a booking against 200
    // only.
    konto(991, "SALDENVORTRAG");
    buchung(1, 100, 200);  // an ordinary payment
    buchung(2, 200, 120);  // account 200 has bookings but is no financial account
    buchung(3, 120, 991);  // account 120 has its opening booking
    const QString keineBuchungen = QStringLiteral(
        "Auf dem angegebenen Konto sind keine Buchungen vorhanden. Geben Sie ggf. eine Buchung über Buchungserfassung ein.");
    const struct {
        const char* konto;
        QString meldung;
    } faelle[] = {
        {"1x0", QStringLiteral("Bitte geben Sie als Finanzkonto eine Kontonummer ein (nur Ziffern).")},
        {"", QStringLiteral("Bitte geben Sie als Finanzkonto eine Kontonummer ein (nur Ziffern).")},
        {"110", keineBuchungen},  // a financial account without bookings: the first test refuses it
        {"200", QStringLiteral("Das eingegebene Konto ist kein Finanzkonto.")},
        {"120", QStringLiteral("Das Finanzkonto hat bereits eine Eröffnungsbuchung.")},
        {"100", QStringLiteral("Prüfung erfolgreich. Die fehlende Eröffnungsbuchung könnte angelegt werden.")},
    };
    for (const auto& f : faelle) {
        env->messages().texts.clear();
        tool->Edit_Finkto->setText(QString::fromLatin1(f.konto));
        tool->BT_CheckFinKto->click();
        EXPECT_EQ(env->messages().texts, QStringList{f.meldung}) << f.konto;
    }
    // Account 120 already has its opening, so preparing one must leave the number of bookings as
    // it is. The button repeats the check itself and does not rely on the check button having been
    // clicked.
    const QVariant vorher = env->db().scalar(QStringLiteral("select count(*) from buchungen"));
    tool->Edit_Finkto->setText(QStringLiteral("120"));
    tool->BT_PrepareBooking->click();
    EXPECT_EQ(env->db().scalar(QStringLiteral("select count(*) from buchungen")), vorher);

    env->messages().texts.clear();
    tool->Edit_Finkto->setText(QStringLiteral("100"));
    tool->BT_PrepareBooking->click();
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Buchung eingefügt")});
    Dataset q(env->db());
    q.setSql(QStringLiteral("select * from buchungen where finkto_ktoplan_id = ? and gegenkto_ktoplan_id = ?"));
    q.setParams({Form_DataCon->GetKtoPlanID(100), Form_DataCon->GetKtoPlanID(991)});
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    // The opening gets number 1000001, the first day of the period as its date and an amount of
    // zero, so it fills the gap without changing any balance.
    EXPECT_EQ(q.fieldByName(QStringLiteral("belegnummer")).toInt64(), 1000001);
    EXPECT_EQ(q.fieldByName(QStringLiteral("datum")).toString(), QStringLiteral("2024-01-01"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("betrag_eingabe")).toDouble(), 0.0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("vereinsstamm_id")).toInt64(), periode);

    env->messages().texts.clear();
    // The account that passed the check before is now refused, which shows that the check
    // recognises the booking the tool has just written.
    tool->BT_CheckFinKto->click();
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Das Finanzkonto hat bereits eine Eröffnungsbuchung.")});
}

// A number that a live booking of another account already carries is not
// given to the opening: it takes the next free one.
TEST_F(ServicetoolTest, TheOpeningBookingTakesTheNextFreeNumberWhereItsOwnIsTaken)
{
    konto(100);
    konto(110);
    konto(200);
    konto(991, "SALDENVORTRAG");
    buchung(1, 100, 200);
    buchung(2, 110, 200);
    buchung(3, 110, 200);
    // The two bookings of account 110 have counters 2 and 3, so they get numbers 1000001 and
    // 1000002. The first is the one the opening would otherwise take, and the next free one after
    // both is 1000003.
    env->db().exec(QStringLiteral("update buchungen set belegnummer = 999999 + zaehler_verein_per where "
                                  "finkto_ktoplan_id = ?"),
                   {Form_DataCon->GetKtoPlanID(110)});
    tool->Edit_Finkto->setText(QStringLiteral("100"));
    tool->BT_PrepareBooking->click();
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Buchung eingefügt")});
    EXPECT_EQ(env->db()
                  .scalar(QStringLiteral("select belegnummer from buchungen where finkto_ktoplan_id = ? and "
                                         "gegenkto_ktoplan_id = ?"),
                          {Form_DataCon->GetKtoPlanID(100), Form_DataCon->GetKtoPlanID(991)})
                  .toLongLong(),
              1000003);
}
