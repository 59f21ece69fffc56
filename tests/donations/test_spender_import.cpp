// The import of the member product's export file into the donor register.

#include "SpendenFixture.h"

#include "data/Unit_DataCon.h"
#include "donations/Unit_Spenden_Spender.h"

#include <QFile>

namespace {

// Tests the member import in two layers: mitgliederdateiLesen alone, on bytes in memory, and the
// complete import into the donor register. For the second, ImportTest writes a file into the
// test's home directory and queues its path as the answer of the file dialog, since the dialog
// opens inside the call. Results are read from the recorded messages and from snapshots of the
// spender table. Imported donors carry the club number in tv_vereinsref, donors typed by hand have
// null there, and this mark decides which ones a later import replaces.
const QByteArray kKopf = "Mitgliedsnummer\tOrganisation\tAnrede\tTitel\tVorname\tNachname\tStrasse\tPLZ\tOrt\tE-Mail";

// Builds a complete member line of 13 tab-separated fields, the minimum the import accepts,
// although kKopf names only ten. It has no line end; the caller adds one.
QByteArray mitglied(const QByteArray& nummer, const QByteArray& nachname, const QByteArray& vorname = "Anna")
{
    return nummer + "\t\tFrau\t\t" + vorname + "\t" + nachname + "\tWeg 1\t12345\tStadt\tmail@example.org\t0301\t\t0171";
}

TEST(Mitgliederdatei, HeaderLinesAndShortLines)
{
    // The first line must begin with kKopf, capitals included; further column names may follow,
    // and a byte-order mark or CRLF line ends do no harm. With a wrong header no member is read,
    // even if the lines below are complete. Blank lines count neither as members nor as short. The
    // last case cuts a member line at its final tab, which leaves 12 fields.
    const struct {
        const char* fall;
        QByteArray inhalt;
        bool gueltig;
        int mitglieder;
        int kurz;
    } faelle[] = {
        {"header alone", kKopf + "\n", true, 0, 0},
        {"further names after the header", kKopf + "\tTelefon\tFax\tMobil\n" + mitglied("1", "A") + "\n", true, 1, 0},
        {"byte-order mark", "\xEF\xBB\xBF" + kKopf + "\r\n" + mitglied("1", "A") + "\r\n", true, 1, 0},
        {"other capitals", QByteArray(kKopf).replace("E-Mail", "E-mail") + "\n" + mitglied("1", "A"), false, 0, 0},
        {"empty file", "", false, 0, 0},
        {"empty lines are skipped", kKopf + "\n\n" + mitglied("1", "A") + "\n   \n" + mitglied("2", "B"), true, 2, 0},
        {"short lines are counted", kKopf + "\n1\tnur\tzwei\n" + mitglied("2", "B") + "\n3\t4\n", true, 1, 2},
        {"twelve fields are short", kKopf + "\n" + mitglied("1", "A").left(mitglied("1", "A").lastIndexOf('\t')), true,
         0, 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const Mitgliederdatei d = mitgliederdateiLesen(f.inhalt);
        EXPECT_EQ(d.kopfGueltig, f.gueltig);
        EXPECT_EQ(static_cast<int>(d.mitglieder.size()), f.mitglieder);
        EXPECT_EQ(d.kurzeZeilen, f.kurz);
    }
}

// The closing message of an import.
QString uebernommen(const QString& mitglieder, const QString& kurzeZeilen = QString())
{
    // The first parameter is the number with its noun, "1 Mitglied" or "2 Mitglieder". The
    // sentence on short lines goes between the two fixed parts and must bring its own leading
    // space.
    return QStringLiteral("Es wurden %1 aus dem KVR Tarvik als Spender übernommen.").arg(mitglieder) + kurzeZeilen
        + QStringLiteral("\r\rUm unterschiedliche Datenstände zwischen der Mitgliederverwaltung und der Buchhaltung "
                         "zu vermeiden, bleiben die übernommenen Spender nur so lange im Spenderregister, bis Sie das "
                         "Programm schließen oder eine Datensicherung anfertigen.");
}

// Runs the import against the real register screen. importieren goes through the button and so
// meets the notice first; einlesen calls the step behind it directly.
class ImportTest : public SpendenTest {
protected:
    void SetUp() override
    {
        SpendenTest::SetUp();
        Frame_Spenden_Spender->Bildschirmbereiten();
    }

    QString datei(const QByteArray& inhalt)
    {
        // Every call writes to the same path. Truncating keeps a shorter file from ending in the
        // remains of a longer one, and the QFile closes when it goes out of scope, so the content
        // is on disk before the import reads it.
        const QString pfad = env->home() + QStringLiteral("/mitglieder.txt");
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
        return pfad;
    }

    // The yes/no questions asked (the notice before the import is none).
    QStringList jaNeinFragen() const
    {
        // A question is recognised by its No button, which the notice does not have.
        QStringList texte;
        for (const auto& q : env->messages().questions)
            if (q.buttons.testFlag(QMessageBox::No))
                texte << q.text;
        return texte;
    }

    // The file chosen in the import itself, without the notice before it.
    void einlesen(const QByteArray& inhalt)
    {
        env->dialogs().answers.push_back(datei(inhalt));
        Frame_Spenden_Spender->MitgliederdateiEinlesen();
    }

    void importieren(const QByteArray& inhalt)
    {
        env->dialogs().answers.push_back(datei(inhalt));
        Frame_Spenden_Spender->BT_Spender_TV_LadenClick(Frame_Spenden_Spender->BT_Spender_TV_Laden);
    }
};

TEST_F(ImportTest, MembersBecomeDonorsAndASecondImportReplacesOnlyImportedOnes)
{
    // Takes counter 1, so the two imported members below become 4711000002 and 4711000003.
    const qint64 vonHand = spender(QStringLiteral("Handeingabe"), QStringLiteral("Hans"));
    // Has 14 fields: the surplus one is ignored. The quotation marks in the organisation are
    // ordinary characters and reach the table unchanged.
    const QByteArray zeile = "4711-17\tSportfreunde \"Nord\"\tHerr\t\tKarl\tMeier\tNordweg 5\t23456\tNordstadt\t"
                             "karl@example.org\t040 123\t\t0170 999\tüberzählig";
    importieren(kKopf + "\tTelefon\n" + zeile + "\n" + mitglied("2", "Zweiter") + "\n");
    EXPECT_TRUE(env->messages().texts.first().startsWith(
        QStringLiteral("In der Linux-Version des KVR Kasimo können Sie aus technischen Gründen nicht direkt")));
    // and what to do instead: the member product's export file
    EXPECT_TRUE(env->messages().texts.first().contains(QStringLiteral("\"Brief/Serienbrief externes Programm\"")));
    // Nothing to replace yet: no question, and the closing message says what
    // came in and how long it stays.
    EXPECT_TRUE(jaNeinFragen().isEmpty());
    // The two messages are the notice and the closing message.
    ASSERT_EQ(env->messages().texts.size(), 2);
    EXPECT_EQ(env->messages().texts.last(), uebernommen(QStringLiteral("2 Mitglieder")));
    // Rows appear in id order, the last column being tv_vereinsref: null for the donor typed by
    // hand, 4711 for the imported ones. The member number 4711-17 and the form of address are not
    // stored.
    EXPECT_EQ(abbild(QStringLiteral("spender")),
              (QStringList{
                  QStringLiteral("4711000001|1|4711||Handeingabe|Hans|Hauptstraße 1|12345|Musterstadt|<null>|<null>|<null>|"
                                 "<null>"),
                  QStringLiteral("4711000002|2|4711|Sportfreunde \"Nord\"|Meier|Karl|Nordweg 5|23456|Nordstadt|"
                                 "karl@example.org|040 123|0170 999|4711"),
                  QStringLiteral("4711000003|3|4711||Zweiter|Anna|Weg 1|12345|Stadt|mail@example.org|0301|0171|4711"),
              }));
    // The register shows the imported donors.
    EXPECT_EQ(Frame_Spenden_Spender->LV_Spender->count(), 3);

    // The same file again (its question taken with the default, Yes): each
    // member once, the donor typed by hand keeps its id.
    importieren(kKopf + "\n" + zeile + "\n" + mitglied("2", "Zweiter") + "\n");
    // One typed donor plus two members; if the first import had stayed, there would be five.
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender")), 3);
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender where nachname = 'Meier'")), 1);
    EXPECT_TRUE(spalte(QStringLiteral("spender"), vonHand, QStringLiteral("id")).isValid());
    EXPECT_TRUE(spalte(QStringLiteral("spender"), vonHand, QStringLiteral("tv_vereinsref")).isNull());
}

TEST_F(ImportTest, AFileWithoutMembersChangesNothingAndSaysSo)
{
    spender(QStringLiteral("Handeingabe"), QStringLiteral("Hans"));
    // Puts an imported donor into the register, so that a file without members would have
    // something to remove by mistake.
    importieren(kKopf + "\n" + mitglied("1", "Erster") + "\n");
    const QStringList vorher = abbild(QStringLiteral("spender"));
    // The second file also has a blank line after its short one; it is not counted, so the message
    // speaks of one line.
    const struct {
        const char* fall;
        QByteArray inhalt;
        QString meldung;
    } faelle[] = {
        {"header alone", kKopf + "\n", QStringLiteral("Die Datei enthält keine Mitglieder. Das Spenderregister bleibt "
                                                      "unverändert.")},
        {"short lines only", kKopf + "\n1\tkurz\n\n",
         QStringLiteral("Die Datei enthält keine Mitglieder. Das Spenderregister bleibt unverändert. Eine Zeile der "
                        "Datei enthält weniger als 13 Felder und wurde nicht eingelesen.")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        meldungenLeeren();
        importieren(f.inhalt);
        // No question is asked although an imported donor exists: a file without members is turned
        // down before that point.
        EXPECT_TRUE(jaNeinFragen().isEmpty());
        EXPECT_EQ(env->messages().texts.last(), f.meldung);
        EXPECT_EQ(abbild(QStringLiteral("spender")), vorher);
    }
}

TEST_F(ImportTest, ReplacingImportedDonorsSaysHowManyAndAsks)
{
    const qint64 vonHand = spender(QStringLiteral("Handeingabe"), QStringLiteral("Hans"));
    importieren(kKopf + "\n" + mitglied("1", "Erster") + "\n" + mitglied("2", "Zweiter") + "\n"
                + mitglied("3", "Dritter") + "\n");
    const QStringList vorher = abbild(QStringLiteral("spender"));
    // The question gives both numbers: 3 imported donors to go, without the one typed by hand, and
    // 1 member to come, in the singular.
    const QString frage = QStringLiteral("Im Spenderregister stehen 3 Spender aus einer früheren Übernahme aus dem KVR "
                                         "Tarvik. Sie werden entfernt und durch 1 Mitglied aus der gewählten Datei "
                                         "ersetzt; von Hand angelegte Spender bleiben erhalten.\r\rMöchten Sie die "
                                         "Mitglieder übernehmen?");

    // No: the register stays as it was and nothing more is said.
    meldungenLeeren();
    env->messages().answers = {QMessageBox::No};
    einlesen(kKopf + "\n" + mitglied("9", "Neuer") + "\n");
    EXPECT_EQ(jaNeinFragen(), QStringList{frage});
    // The question being the last message shows that no closing message follows a No.
    EXPECT_EQ(env->messages().texts.last(), frage);
    EXPECT_EQ(abbild(QStringLiteral("spender")), vorher);

    // Yes: the member of the file replaces the three.
    env->messages().answers = {QMessageBox::Yes};
    einlesen(kKopf + "\n" + mitglied("9", "Neuer") + "\n");
    EXPECT_EQ(env->messages().texts.last(), uebernommen(QStringLiteral("1 Mitglied")));
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender where tv_vereinsref = 4711")), 1);
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender where nachname = 'Neuer'")), 1);
    EXPECT_TRUE(spalte(QStringLiteral("spender"), vonHand, QStringLiteral("id")).isValid());
}

TEST_F(ImportTest, AWrongHeaderOrACancelledDialogChangesNothing)
{
    importieren(mitglied("1", "A"));
    const QStringList vorher = abbild(QStringLiteral("spender"));
    meldungenLeeren();
    // A single small letter in the header makes the file invalid, although its member line is
    // complete.
    importieren(QByteArray(kKopf).replace("Vorname", "vorname") + "\n" + mitglied("2", "B"));
    EXPECT_EQ(env->messages().texts.last(),
              QStringLiteral("Bei der Datei handelt es sich um keine Exportdatei aus dem KVR Tarvik"));
    EXPECT_EQ(abbild(QStringLiteral("spender")), vorher);

    // An empty optional stands for a file dialog closed without a choice.
    env->dialogs().answers.push_back(std::nullopt);
    Frame_Spenden_Spender->BT_Spender_TV_LadenClick(Frame_Spenden_Spender->BT_Spender_TV_Laden);
    EXPECT_EQ(abbild(QStringLiteral("spender")), vorher);
}

TEST_F(ImportTest, ShortLinesAreSkippedAndNamedInOneClosingMessage)
{
    // Only the lines with two and three fields count as short; the blank line before them does
    // not, hence 2 in the message.
    importieren(kKopf + "\n" + mitglied("1", "Erster") + "\n\n1\tkurz\n" + mitglied("2", "Zweiter") + "\n2\t3\t4\n");
    EXPECT_EQ(env->messages().texts.last(),
              uebernommen(QStringLiteral("2 Mitglieder"),
                          QStringLiteral(" 2 Zeilen der Datei enthalten weniger als 13 Felder und wurden nicht "
                                         "eingelesen.")));
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender where tv_vereinsref = 4711")), 2);
}

TEST_F(ImportTest, AFailureHalfwayLeavesTheEarlierImportInPlace)
{
    importieren(kKopf + "\n" + mitglied("1", "Erster") + "\n");
    const QStringList vorher = abbild(QStringLiteral("spender"));
    // This SQLite trigger makes the insert of "Zweiter" fail. He is the second member of the file,
    // so the import breaks off partway through and not at its start.
    env->db().exec(QStringLiteral("create trigger stoerung before insert on spender when new.nachname = 'Zweiter' "
                                  "begin select raise(abort, 'gestört'); end"));
    // The database error is not swallowed by the import but reaches the caller as an exception.
    EXPECT_ANY_THROW(importieren(kKopf + "\n" + mitglied("1", "Erster") + "\n" + mitglied("2", "Zweiter") + "\n"));
    // The snapshot includes the ids, so the earlier import must be back as it was, not merely with
    // the same names.
    EXPECT_EQ(abbild(QStringLiteral("spender")), vorher);
}

} // namespace
