// Loading a backup on the screen, its header checks, the period list and
// the restore of a period or of the donors, all or nothing.

#include "test_sicherung_fixture.h"

#include "FremdeSperre.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/ui/PutBack.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Shown before the file dialog opens, so it is the first text after a click on the load button.
// The tests compare it letter by letter, including the \r line breaks; a change of wording in the
// program has to be made here too.
const QString kAchtung = QStringLiteral(
    "Achtung: Wenn Sie Daten in das Programm zurücksichern, werden sämtliche Daten der entsprechenden "
    "Buchungsperiode im Programm überschrieben.\r\rBitte wählen Sie im folgenden Fenster die "
    "Datensicherungsdatei aus.");
// The closing question before a restore. Some tests expect it alone, others as the end of a longer
// text or followed by the sentence for clubs kept on the server.
const QString kFrage = QStringLiteral("Sind Sie sicher, dass Sie die im Programm befindlichen Daten überschreiben möchten?");

// Adds a filled club and helpers for building, altering and loading backup files. The tests share
// global state with the screen: SicherungsZeilen holds the loaded lines, AktVereinsstammID the
// open period and OnlineModus the mode, so a test that needs other values sets them itself before
// it acts.
class RuecksicherungTest : public SicherungTest {
protected:
    // The base class goes first, because filling the club needs the environment it prepares. The
    // later period, kP2, is left open with the dates of 2024; the proposed grid row and the
    // refusal of another period depend on these three values agreeing.
    void SetUp() override
    {
        SicherungTest::SetUp();
        vereinFuellen();
        AktVereinsstammID = kP2;
        BeginnWJ = QDate(2024, 1, 1);
        EndeWJ = QDate(2024, 12, 31);
        // The mode in which the question before a restore carries no sentence about the server.
        // The online tests switch to 1.
        OnlineModus = 2;
    }

    // The plain lines of a complete backup of the club as it is now.
    QStringList sicherungszeilen()
    {
        // Period 0 with a last argument of 1 writes the whole club with both periods; a period id
        // with 2, used further down, writes that period alone.
        const QString pfad = datei(QStringLiteral("klar"));
        EXPECT_TRUE(maske().SicherungSchreiben(pfad, QString(), 0, kVerein, 1));
        return klartextZeilen(pfad);
    }

    // Writes the lines as a backup file, lines from the fourth enciphered.
    QString verschluesselt(const QString& name, const QStringList& zeilen, const QString& schluessel)
    {
        // The result has the layout the loader expects: a UTF-8 byte order mark, then one line per
        // entry, ended by \n. Lines are enciphered one by one, so a test can alter a single plain
        // line first and still get a file that deciphers.
        AesStringCipher c;
        c.setKey(schluessel);
        QByteArray inhalt("\xEF\xBB\xBF");
        // Indexes 0 to 2 stay readable, among them the program version in index 2. Index 3, the
        // club number, is the first enciphered line, so a wrong key already shows there.
        for (int i = 0; i < zeilen.size(); ++i)
            inhalt += (i < 3 ? zeilen[i] : c.encrypt(zeilen[i])).toUtf8() + '\n';
        const QString pfad = datei(name);
        QFile f(pfad);
        // Truncate matters because a loop may write the same name again; without it a shorter file
        // would keep the tail of the previous one. The file is closed when f goes out of scope,
        // before the caller reads the path.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(inhalt);
        return pfad;
    }

    void ladenUeberMaske(const QString& pfad)
    {
        // The answer has to be queued before the click, since the handler asks for the file while
        // it runs.
        env->dialogs().answers.push_back(pfad);
        maske().CornerButtonHerstellenClick(maske().CornerButtonHerstellen);
    }

    QStringList gridZeilen()
    {
        // Column 1 holds the period id and column 0 the visible text, so a row reads as id, bar,
        // text. Comparing both shows that a text belongs to the right id.
        QStringList z;
        for (int r = 0; r < maske().StringGridJahre->rowCount(); ++r)
            z << maske().StringGridJahre->cells(1, r) + u'|' + maske().StringGridJahre->cells(0, r);
        return z;
    }

    void periodeWaehlen(qint64 id)
    {
        // Selects by the id in column 1, not by position. If no row carries the id, the selection
        // stays as it was and nothing is reported.
        for (int r = 0; r < maske().StringGridJahre->rowCount(); ++r)
            if (maske().StringGridJahre->cells(1, r) == QString::number(id))
                maske().StringGridJahre->selectRow(r);
    }

    // Also used to read single small values such as version stamps. The result is an int, so a
    // period id like 2401000004711 would not fit.
    int anzahl(const QString& sql) { return db().scalar(sql).toInt(); }
};

// Replaces the first line that satisfies the test (after the given line).
bool ersetzen(QStringList& z, const std::function<bool(const QString&)>& test, const QString& neu, int ab = 0)
{
    // The search includes the line at ab itself. The result tells the caller whether something was
    // replaced, so that a case which no longer finds its line fails instead of testing an
    // unaltered backup.
    for (int i = ab; i < z.size(); ++i)
        if (test(z[i])) {
            z[i] = neu;
            return true;
        }
    return false;
}

int zeilenIndex(const QStringList& z, const QString& zeile, int ab = 0)
{
    // Matches whole lines only and gives -1 when there is none. Do not pass such a -1 on as ab:
    // QList::indexOf counts a negative start from the end of the list.
    return static_cast<int>(z.indexOf(zeile, ab));
}

} // namespace

TEST_F(RuecksicherungTest, HeaderChecksRefuseAFileWithTheMessageOfTheFirstFailingTest)
{
    // One valid set of lines serves as the base. Each case alters a copy, enciphers it and loads
    // it through the screen, so the expected message comes from that change alone.
    const QStringList gut = sicherungszeilen();
    // An empty schluessel stands for the club's own key; only the last case brings a different
    // one.
    struct Fall {
        const char* name;
        std::function<void(QStringList&)> aendern;
        QString meldung;
        QString schluessel;
        bool mitHinweis = false; // the message goes on with how to restore another club's backup
    };
    const QList<Fall> faelle = {
        {"kein Kopf", [](QStringList& z) { z[0] = QStringLiteral("Kassenbuch"); }, SicherungMeldung::keineSicherungsdatei(), {}},
        {"Kopf und Mandant falsch",
         [](QStringList& z) {
             // Both the first line and the club number are wrong here, and the message about the
             // first line is expected. This pins the order of the two checks.
             z[0] = QStringLiteral("Kassenbuch");
             z[3] = QStringLiteral("4712");
         },
         SicherungMeldung::keineSicherungsdatei(), {}},
        {"anderer Mandant", [](QStringList& z) { z[3] = QStringLiteral("4712"); }, SicherungMeldung::andererMandant(), {}},
        {"neueres Programm", [](QStringList& z) { z[2] = QString::number(Programmversion + 1); },
         SicherungMeldung::neuereVersion(), {}},
        {"Zeilenzahl", [](QStringList& z) { z.last() = QString::number(z.size() + 1); }, SicherungMeldung::defekt(), {}},
        {"Version keine Zahl", [](QStringList& z) { z[2] = QStringLiteral("3.1"); }, SicherungMeldung::ladenFehlgeschlagen(), {}},
        {"ohne Beginn SQL",
         [](QStringList& z) {
             // The last line holds the number of lines, itself included. After the removal it is
             // set to the new size, otherwise the count check would answer with defekt() and the
             // missing mark would not be what is tested.
             z.removeAt(static_cast<int>(z.indexOf(QStringLiteral("Beginn SQL"))));
             z.last() = QString::number(z.size());
         },
         SicherungMeldung::ladenFehlgeschlagen(), {}},
        {"Schlüssel eines anderen Mandanten", [](QStringList&) {}, SicherungMeldung::ladenFehlgeschlagen(),
         passwort(kFremdVerein), true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QStringList z = gut;
        f.aendern(z);
        // Messages pile up across the cases, so they are cleared before each load.
        env->messages().texts.clear();
        ladenUeberMaske(verschluesselt(QStringLiteral("kopf"), z, f.schluessel.isEmpty() ? passwort() : f.schluessel));
        // With the key of another club the message is followed by an explanation, so only its
        // beginning, up to the blank line, is compared.
        if (f.mitHinweis) {
            ASSERT_EQ(env->messages().texts.size(), 2);
            EXPECT_EQ(env->messages().texts[0], kAchtung);
            EXPECT_TRUE(env->messages().texts[1].startsWith(f.meldung + QStringLiteral("\r\r")));
        } else {
            EXPECT_EQ(env->messages().texts, (QStringList{kAchtung, f.meldung}));
        }
        // A refused file must not leave periods in the grid that could then be chosen for a
        // restore.
        EXPECT_EQ(maske().StringGridJahre->rowCount(), 0);
        // Back on the start page, with nothing loaded.
        EXPECT_EQ(SignalPanel, maske().Rect_Background_Auswahl);
        EXPECT_EQ(maske().TabControl_Datensicherung->activeTab(), maske().TI_Auswahl);
        EXPECT_FALSE(SicherungsZeilen);
    }
    EXPECT_TRUE(SicherungMeldung::neuereVersion().contains(QStringLiteral("www.kvr-software.de herunterladen.")));
    // A damaged line in the middle.
    QStringList z = gut;
    env->messages().texts.clear();
    const QString pfad = verschluesselt(QStringLiteral("kaputt"), z, passwort());
    QFile f(pfad);
    f.open(QIODevice::ReadWrite);
    QByteArray b = f.readAll();
    // Swapping between A and B makes sure the byte really changes whatever stood there. The length
    // stays the same, so writing from position 0 replaces the whole file without truncating it.
    // The middle lies in the enciphered part, hence the expected loading error and not a wrong
    // line count.
    b[b.size() / 2] = b[b.size() / 2] == 'A' ? 'B' : 'A';
    f.seek(0);
    f.write(b);
    f.close();
    ladenUeberMaske(pfad);
    EXPECT_EQ(env->messages().texts, (QStringList{kAchtung, SicherungMeldung::ladenFehlgeschlagen()}));
}

TEST_F(RuecksicherungTest, TheGridListsThePeriodsOfTheLastFileLoaded)
{
    const QString alle = datei(QStringLiteral("alle.kvrb"));
    const QString eine = datei(QStringLiteral("eine.kvrb"));
    // The first file holds both periods, the second just the later one. Loading them in this order
    // shows that the second load replaces the rows and does not add to them.
    ASSERT_TRUE(maske().SicherungSchreiben(alle, passwort(), 0, kVerein, 1));
    ASSERT_TRUE(maske().SicherungSchreiben(eine, passwort(), kP2, kVerein, 2));
    ladenUeberMaske(alle);
    EXPECT_EQ(gridZeilen(), (QStringList{QString::number(kP1) + QStringLiteral("|Buchungsperiode: 01.01.2023 - 31.12.2023"),
                                         QString::number(kP2) + QStringLiteral("|Buchungsperiode: 01.01.2024 - 31.12.2024")}));
    // A successful load leads on to the restore page, while a refused one returns to the selection
    // page.
    EXPECT_EQ(SignalPanel, maske().Rect_Back_Ruecksich);
    // The open period is the one proposed.
    EXPECT_EQ(maske().StringGridJahre->selectedRow(), 1);
    // The id needed for the restore travels in the second column, which the user does not see.
    // Removing or showing that column would affect the code that reads the chosen period from it.
    EXPECT_EQ(maske().StringGridJahre->columnCount(), 2);
    EXPECT_TRUE(maske().StringGridJahre->isColumnHidden(1));
    ladenUeberMaske(eine);
    EXPECT_EQ(gridZeilen(), (QStringList{QString::number(kP2) + QStringLiteral("|Buchungsperiode: 01.01.2024 - 31.12.2024")}));
    // Two loads give two warnings and nothing else, so neither file met an error message.
    EXPECT_EQ(env->messages().texts, (QStringList{kAchtung, kAchtung}));
}

TEST_F(RuecksicherungTest, TheOpenDialogShowsTheSafetyBackupsOfTheClubUnderItsDefaultFilter)
{
    // Datenpfad already ends with a separator, which is why the folder name is appended directly.
    const QString ordner = Datenpfad + QStringLiteral("Backup");
    QDir().mkpath(ordner);
    // What the safety backup on close writes: the club number and a slot.
    const QString slot = ordner + QStringLiteral("/4711_3");
    ASSERT_TRUE(maske().SicherungSchreiben(slot, passwort(), 0, kVerein, 1));
    // Only the first two belong to the expected list. 4712_1 is from another club, and 47110_1
    // merely starts with the same digits, so the pattern has to include the underscore after the
    // club number.
    for (const char* name : {"4711_25", "eigene.kvrb", "4712_1", "notiz.txt", "47110_1"}) {
        QFile f(ordner + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // An empty answer stands for a cancelled dialog. The filter and the proposed folder are
    // recorded all the same, which is all this first click is for.
    env->dialogs().answers.push_back(std::nullopt);
    maske().CornerButtonHerstellenClick(maske().CornerButtonHerstellen);
    ASSERT_EQ(env->dialogs().filters.size(), 1);
    EXPECT_EQ(env->dialogs().proposals[0], ordner);
    // The patterns of the first filter, as the dialog applies them.
    const QString erster = env->dialogs().filters[0].section(QStringLiteral(";;"), 0, 0);
    // Takes the text between the brackets and splits it at the blanks. For "X (a b)" the brackets
    // stand at 2 and 6, so mid(3, 3) gives "a b" and the list is a and b.
    const qsizetype auf = erster.indexOf(u'(');
    const QStringList muster = erster.mid(auf + 1, erster.lastIndexOf(u')') - auf - 1).split(u' ');
    // The names are sorted as text, so 4711_25 comes before 4711_3.
    EXPECT_EQ(QDir(ordner).entryList(muster, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("4711_25"), QStringLiteral("4711_3"), QStringLiteral("eigene.kvrb")}));

    // The safety backup has no file extension. Loading it through the screen shows that the
    // program does not insist on .kvrb.
    env->dialogs().answers.push_back(slot);
    maske().CornerButtonHerstellenClick(maske().CornerButtonHerstellen);
    EXPECT_EQ(SignalPanel, maske().Rect_Back_Ruecksich);
    EXPECT_EQ(maske().StringGridJahre->rowCount(), 2);
}

TEST_F(RuecksicherungTest, ACancelledFileChoiceKeepsEverything)
{
    const QString alle = datei(QStringLiteral("alle.kvrb"));
    ASSERT_TRUE(maske().SicherungSchreiben(alle, passwort(), 0, kVerein, 1));
    ladenUeberMaske(alle);
    // The second dialog is cancelled, so the two periods from the first load must still be listed
    // and their lines still held.
    env->dialogs().answers.push_back(std::nullopt);
    maske().CornerButtonHerstellenClick(maske().CornerButtonHerstellen);
    EXPECT_EQ(maske().StringGridJahre->rowCount(), 2);
    ASSERT_TRUE(SicherungsZeilen);
    // Leaving the restore page is what drops the loaded lines; a cancelled file dialog does not.
    maske().CornerButtonAbbrechenClick(maske().CB_Abbrech_Ruecksich);
    EXPECT_FALSE(SicherungsZeilen);
    EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.tag(), 1901);
}

TEST_F(RuecksicherungTest, AFileWithoutBlocksOfThePeriodRestoresNothing)
{
    // The file holds the later period only; the earlier one is chosen.
    const QString eine = datei(QStringLiteral("eine.kvrb"));
    ASSERT_TRUE(maske().SicherungSchreiben(eine, passwort(), kP2, kVerein, 2));
    // Loaded directly and not through the screen, so the warning does not appear and the message
    // list holds the restore's answer alone.
    laden(eine, passwort());
    const auto vorher = abbild();
    // The arguments are the club, the period, what to restore (1 for the period, 2 for the donors)
    // and whether foreign keys are checked afterwards. The period is empty in the donor calls. A
    // missing period gets its own message, distinct from the one for a damaged file.
    EXPECT_FALSE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString::number(kP1), 1, 1));
    EXPECT_EQ(env->messages().texts, QStringList{SicherungMeldung::keineDatenDerPeriode()});
    EXPECT_EQ(abbild(), vorher);
}

// Each case breaks one rule for the content of a block. The altered lines go straight to the
// restore, past the checks made on loading, so the restore itself has to notice the change before
// anything in the database differs.
TEST_F(RuecksicherungTest, AFileThatDoesNotHaveTheFormOfABackupIsRefusedAndChangesNothing)
{
    const QStringList gut = sicherungszeilen();
    const QString p2 = QString::number(kP2);
    // The id is searched from Beginn SQL on, so an equal line before that mark is not mistaken for
    // the start of the block. The cases then search from here and leave the block of the earlier
    // period alone.
    const int p2Block = zeilenIndex(gut, p2, zeilenIndex(gut, QStringLiteral("Beginn SQL")));
    // aendern reports whether the change took place. Cases built on a text replacement compare the
    // line before and after, because a replacement that finds nothing would otherwise go
    // unnoticed.
    struct Fall {
        const char* name;
        int art;
        std::function<bool(QStringList&)> aendern;
    };
    const auto beginnt = [](const QString& praefix) {
        // The prefix is captured by value, since the returned test is used after the parameter of
        // the outer lambda is gone.
        return [praefix](const QString& z) { return z.startsWith(praefix); };
    };
    const QList<Fall> faelle = {
        {"fremde Tabelle", 1,
         [&](QStringList& z) {
             return ersetzen(z, beginnt(QStringLiteral("insert into buchungen")), QStringLiteral("insert into nutzer"),
                             p2Block);
         }},
        {"Tabelle zweimal", 1,
         [&](QStringList& z) {
             // The block already contains vereinsstamm, so renaming another insert gives the same
             // table twice. The name itself is permitted, which makes the repetition the only
             // reason to refuse.
             return ersetzen(z, beginnt(QStringLiteral("insert into ktoplan")), QStringLiteral("insert into vereinsstamm"),
                             p2Block);
         }},
        {"unbekannte Spalte", 1,
         [&](QStringList& z) {
             // In a block the insert line is followed by the line of column names; the first row
             // of values stands three lines after the insert. The offsets + 1 and + 3 in these
             // cases rest on that layout.
             const int i = zeilenIndex(z, QStringLiteral("insert into buchungen"), p2Block) + 1;
             const QString vorher = z[i];
             z[i].replace(QStringLiteral(",bemerkung,"), QStringLiteral(",bemerkung2,"));
             return z[i] != vorher;
         }},
        {"Anweisung statt Zeile", 1,
         [&](QStringList& z) {
             const int i = zeilenIndex(z, QStringLiteral("insert into buchungen"), p2Block) + 3;
             // The line begins like a row but goes on after the closing bracket. A row may consist
             // of one bracketed list of values and nothing more.
             z[i] = QStringLiteral("(1);delete from spender;--");
             return true;
         }},
        {"Anweisung im Text", 1,
         [&](QStringList& z) {
             const int i = zeilenIndex(z, QStringLiteral("insert into sonstige_angaben"), p2Block) + 3;
             // Here the text 'x' and the bracket end early, so what follows is outside the row
             // although the line ends like a proper one.
             z[i] = u'(' + p2 + QStringLiteral(",'x'),NULL,NULL);delete from spender;--,'a','b','c')");
             return true;
         }},
        {"Zeile einer anderen Periode", 1,
         [&](QStringList& z) {
             const int i = zeilenIndex(z, QStringLiteral("insert into sonstige_angaben"), p2Block) + 3;
             // Only the id at the start of the row changes. Columns and values stay valid, so the
             // refusal has to come from comparing the row's period with the one being restored.
             z[i].replace(u'(' + p2 + u',', u'(' + QString::number(kP1) + u',');
             return true;
         }},
        {"ein Wert zu wenig", 1,
         [&](QStringList& z) {
             const int i = zeilenIndex(z, QStringLiteral("insert into sonstige_angaben"), p2Block) + 3;
             // The full row has the period and three texts; this one has two.
             z[i] = u'(' + p2 + QStringLiteral(",'a','b'),");
             return true;
         }},
        {"Text ohne Ende", 1,
         [&](QStringList& z) {
             const int i = zeilenIndex(z, QStringLiteral("insert into sonstige_angaben"), p2Block) + 3;
             // The last text lacks its closing quote, so the bracket and the comma count as part
             // of the text and the row has no end.
             z[i] = u'(' + p2 + QStringLiteral(",'a','b','c),");
             return true;
         }},
        {"einzelnes Apostroph im Text", 1,
         [&](QStringList& z) {
             const int i = zeilenIndex(z, QStringLiteral("insert into sonstige_angaben"), p2Block) + 3;
             // In SQL an apostrophe inside a text is written twice. Here the text ends after a,
             // and the b that follows is neither a comma nor a bracket.
             z[i] = u'(' + p2 + QStringLiteral(",'a'b','c','d'),");
             return true;
         }},
        {"Periode eines anderen Vereins", 1,
         [&](QStringList& z) {
             const int i = zeilenIndex(z, QStringLiteral("insert into vereinsstamm"), p2Block) + 3;
             const QString vorher = z[i];
             // 4712 is a club that exists in this database. The foreign key would therefore hold,
             // and the restore has to compare the club number with its own argument.
             z[i].replace(u'(' + p2 + QStringLiteral(",4711,"), u'(' + p2 + QStringLiteral(",4712,"));
             return z[i] != vorher;
         }},
        {"Periode eines Vereins, den es nicht gibt", 1,
         [&](QStringList& z) {
             const int i = zeilenIndex(z, QStringLiteral("insert into vereinsstamm"), p2Block) + 3;
             const QString vorher = z[i];
             // No such club exists. The expected answer is still defekt() and not the message
             // about foreign keys, so the row is refused before the database would object.
             z[i].replace(u'(' + p2 + QStringLiteral(",4711,"), u'(' + p2 + QStringLiteral(",999999,"));
             return z[i] != vorher;
         }},
        {"Periode ohne Verein", 1,
         [&](QStringList& z) {
             const int i = zeilenIndex(z, QStringLiteral("insert into vereinsstamm"), p2Block) + 3;
             const QString vorher = z[i];
             // NULL satisfies a foreign key in SQL, so this row too can only be stopped by reading
             // the value.
             z[i].replace(u'(' + p2 + QStringLiteral(",4711,"), u'(' + p2 + QStringLiteral(",NULL,"));
             return z[i] != vorher;
         }},
        {"Periodenzeile einer anderen Periode", 1,
         [&](QStringList& z) {
             const int i = zeilenIndex(z, QStringLiteral("insert into vereinsstamm"), p2Block) + 3;
             const QString vorher = z[i];
             z[i].replace(u'(' + p2 + QStringLiteral(",4711,"), u'(' + QString::number(kP1) + QStringLiteral(",4711,"));
             return z[i] != vorher;
         }},
        {"Periodenzeile ohne Vereinsnummer", 1,
         [&](QStringList& z) {
             // The column left out of the block: the period would belong to no club.
             const int i = zeilenIndex(z, QStringLiteral("insert into vereinsstamm"), p2Block);
             const QString vorher = z[i + 1];
             // The column and its value are both removed, so the number of names and values still
             // agrees. What is left to refuse is the absence of the club number itself.
             z[i + 1].replace(QStringLiteral("(id,vereinsnummer,"), QStringLiteral("(id,"));
             z[i + 3].replace(u'(' + p2 + QStringLiteral(",4711,"), u'(' + p2 + u',');
             return z[i + 1] != vorher;
         }},
        {"Block ohne Ende", 1,
         [&](QStringList& z) {
             const int i = zeilenIndex(z, QStringLiteral("Spender"));
             // The line before the donor mark is overwritten, not removed, because the loop below
             // demands an unchanged number of lines.
             z[i - 1] = QStringLiteral("Ende der Periode");
             return zeilenIndex(z, QStringLiteral("insert into ktoplan"), p2Block) > 0;
         }},
        {"fremde Tabelle im Spenderblock", 2,
         [&](QStringList& z) {
             return ersetzen(z, beginnt(QStringLiteral("insert into spender")), QStringLiteral("insert into nutzer"));
         }},
        {"Spender eines anderen Vereins", 2,
         [&](QStringList& z) {
             const int i = zeilenIndex(z, QStringLiteral("insert into spender")) + 3;
             // The donor counterpart of the period cases: a donor row must carry the number of the
             // club being restored.
             z[i].replace(QStringLiteral(",4711,"), QStringLiteral(",4712,"));
             return true;
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QStringList z = gut;
        ASSERT_TRUE(f.aendern(z));
        // With the same number of lines as the valid backup, the refusal cannot come from a wrong
        // count.
        ASSERT_EQ(z.size(), gut.size());
        SicherungsZeilen = BackupLines::fromLines(z);
        const auto vorher = abbild();
        env->messages().texts.clear();
        EXPECT_FALSE(maske().DatenZuruecksichern(QStringLiteral("4711"), p2, f.art, 1));
        EXPECT_EQ(env->messages().texts, QStringList{SicherungMeldung::defekt()});
        EXPECT_EQ(abbild(), vorher);
        // A refusal must also leave the connection as it was: foreign keys enforced and no
        // transaction open. Later statements would otherwise run unchecked or stay uncommitted.
        EXPECT_TRUE(db().foreignKeysOn());
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    // The untouched lines do restore.
    SicherungsZeilen = BackupLines::fromLines(gut);
    // The counterpart to the cases above: since the unaltered lines restore, each refusal came
    // from the single change made to them.
    EXPECT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), p2, 1, 1));
}

TEST_F(RuecksicherungTest, AFailureHalfwayLeavesTheDatabaseAsBefore)
{
    const QString pfad = datei(QStringLiteral("alle.kvrb"));
    ASSERT_TRUE(maske().SicherungSchreiben(pfad, passwort(), 0, kVerein, 1));
    laden(pfad, passwort());
    // Booking ids are the period id times a million plus a running number, here
    // 2401000004711000001, which needs 64 bits. With one booking gone the database differs from
    // the backup, so a restore that stuck even partly would show in the snapshot.
    db().exec(QStringLiteral("delete from buchungen where id = ?"), {kP2 * 1000000 + 1});
    // A row outside the backup's tables that must survive the failed restore; it is counted
    // separately at the end.
    db().exec(QStringLiteral("insert into buchungen_statistik (buchungen_id) values (1)"));
    const auto vorher = abbild();
    // The third booking of the period fails to go in, after the deletes
    // and the first rows.
    db().exec(QStringLiteral("create trigger stoerung before insert on buchungen when new.id = %1 "
                             "begin select raise(abort, 'gestört'); end")
                  .arg(kP2 * 1000000 + 2));
    EXPECT_FALSE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString::number(kP2), 1, 1));
    // The file is in order and the database refuses a row, so the message is a different one from
    // that for a damaged file.
    EXPECT_EQ(env->messages().texts, QStringList{SicherungMeldung::ruecksicherungFehler()});
    EXPECT_EQ(abbild(), vorher);
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from buchungen_statistik")), 1);
    EXPECT_TRUE(db().foreignKeysOn());
}

TEST_F(RuecksicherungTest, ARestoreThatBreaksAForeignKeyIsRolledBack)
{
    QStringList z = sicherungszeilen();
    // Without the accounts of the later period its bookings point nowhere.
    const int block = zeilenIndex(z, QStringLiteral("insert into ktoplan"),
                                  zeilenIndex(z, QString::number(kP2), zeilenIndex(z, QStringLiteral("Beginn SQL"))));
    const int ende = zeilenIndex(z, QStringLiteral("Ende"), block);
    z.erase(z.begin() + block - 1, z.begin() + ende + 1);
    // Keeps the last line equal to the number of lines, so that the missing accounts are the only
    // thing wrong.
    z.last() = QString::number(z.size());
    SicherungsZeilen = BackupLines::fromLines(z);
    const auto vorher = abbild();
    EXPECT_FALSE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString::number(kP2), 1, 1));
    ASSERT_EQ(env->messages().texts.size(), 1);
    const QString m = env->messages().texts[0];
    // The rows go in one by one without complaint, and the break is found by the check at the end.
    // The message then names the table, the row and the parent table, which here has to be
    // ktoplan.
    EXPECT_TRUE(m.startsWith(QStringLiteral("Es ist ein Fehler aufgetreten. Die Datenbank ist nicht mehr konsistent. "
                                            "\r\rBitte kontaktieren Sie unsere Hotline und teilen Sie folgende "
                                            "Fehlermeldung mit: \r\rTabelle: ")));
    EXPECT_TRUE(m.contains(QStringLiteral("\rRowid: ")));
    EXPECT_TRUE(m.contains(QStringLiteral("\rparent: ktoplan")));
    EXPECT_EQ(abbild(), vorher);
    EXPECT_TRUE(db().foreignKeysOn());
}

// Another program taking the data file at any statement of the restore: a
// restore that meets the lock hands it on in its own words (the click it ends
// is put back), with no message about a restore gone wrong, and restores
// nothing; one that had committed before the lock came is whole.
TEST_F(RuecksicherungTest, ALockMetAtAnyStatementRefusesTheRestoreInItsOwnWords)
{
    QStringList z = sicherungszeilen();
    // The lines were taken while the donors still existed. Deleting them now gives the restore
    // real work, as donors equal to the backup would not be written again.
    db().exec(QStringLiteral("delete from spender"));
    SicherungsZeilen = BackupLines::fromLines(z);
    const auto vorher = abbild();
    sperrenSofortMelden(db());
    env->messages().texts.clear();
    bool zurueck = false;
    bool gesperrt = false;
    int getroffen = 0;
    beiJederAnweisungGesperrt(
        db(), env->databaseFile(),
        [&] {
            // The action runs once per lock position, so both flags are reset; a result from the
            // previous run would otherwise count for this one.
            zurueck = gesperrt = false;
            try {
                zurueck = maske().DatenZuruecksichern(QStringLiteral("4711"), QString(), 2, 1);
            } catch (const SqlError& e) {
                // An SqlError that is not about a lock leaves both flags false, and the check
                // below fails on it.
                gesperrt = e.gesperrt();
            }
        },
        [&](int n) {
            SCOPED_TRACE(testing::Message() << "gesperrt vor Anweisung " << n);
            EXPECT_EQ(env->messages().texts, QStringList());
            // There are two permitted outcomes: the lock was handed on as an error, or the restore
            // finished. A plain false, as a damaged file gives, is not among them.
            EXPECT_TRUE(gesperrt || zurueck);
            if (gesperrt) {
                ++getroffen;
                EXPECT_EQ(abbild(), vorher);
            } else {
                EXPECT_GT(anzahl(QStringLiteral("select count(*) from spender")), 0);
                // After a finished restore the donors are there again. Deleting them brings back
                // the starting state, on which both the next run and the snapshot comparison
                // depend.
                db().exec(QStringLiteral("delete from spender"));
            }
            EXPECT_TRUE(db().foreignKeysOn());
            env->messages().texts.clear();
        });
    // Without this the test would also pass if the lock had not hit a single statement of the
    // restore.
    EXPECT_GT(getroffen, 0);
}

TEST_F(RuecksicherungTest, CheckZeroLeavesForeignKeysOffForTheCaller)
{
    SicherungsZeilen = BackupLines::fromLines(sicherungszeilen());
    const auto vorher = abbild();
    // With 0 as the last argument the restore neither checks foreign keys nor turns them on again.
    // The caller takes over that duty, as the test does two lines further down.
    EXPECT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString::number(kP2), 1, 0));
    EXPECT_FALSE(db().foreignKeysOn());
    // Must come before the transaction below, because SQLite ignores this switch while a
    // transaction is open.
    db().setForeignKeys(true);
    EXPECT_EQ(abbild(), vorher);
    // Inside the caller's transaction it takes part in it.
    {
        // The transaction is left without a commit, so the deletion and the restore inside it are
        // both undone at the end of the block.
        Transaction t(db());
        db().exec(QStringLiteral("delete from spender"));
        EXPECT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString(), 2, 0));
    }
    EXPECT_EQ(abbild(), vorher);
}

TEST_F(RuecksicherungTest, OnlyTheOpenPeriodCanBeRestored)
{
    const QString alle = datei(QStringLiteral("alle.kvrb"));
    ASSERT_TRUE(maske().SicherungSchreiben(alle, passwort(), 0, kVerein, 1));
    ladenUeberMaske(alle);
    // Drops the warning from loading, so that the list holds nothing but the refusal.
    env->messages().texts.clear();
    periodeWaehlen(kP1);
    maske().CB_Buchungsperiode_ladenClick(maske().CB_Buchungsperiode_laden);
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Sie können nur die Buchungsdaten der aktuell aufgerufenen Buchungsperiode "
                                         "zurückladen.\r\rAktuell ist folgende Buchungsperiode aufgerufen: "
                                         "01.01.2024 - 31.12.2024")});
    // The refusal comes before the question: the user is not asked to confirm something that will
    // not happen.
    EXPECT_TRUE(env->messages().questions.empty());
}

TEST_F(RuecksicherungTest, ThePeriodComesBackOnlyWhenTheUserConfirms)
{
    const QString alle = datei(QStringLiteral("alle.kvrb"));
    ASSERT_TRUE(maske().SicherungSchreiben(alle, passwort(), 0, kVerein, 1));
    const auto gesichert = abbild();
    // One change in the period's tables and one in the donors. The two are restored by different
    // buttons, and each must undo its own change only.
    db().exec(QStringLiteral("delete from buchungen where id = ?"), {kP2 * 1000000 + 1});
    db().exec(QStringLiteral("update spender set nachname = 'Neu' where vereinsnummer = 4711"));
    const auto geaendert = abbild();
    ladenUeberMaske(alle);
    periodeWaehlen(kP2);

    env->messages().answers.push_back(QMessageBox::No);
    maske().CB_Buchungsperiode_ladenClick(maske().CB_Buchungsperiode_laden);
    ASSERT_EQ(env->messages().questions.size(), 1u);
    EXPECT_EQ(env->messages().questions[0].text, kFrage);
    // No is the default button, so pressing Enter by mistake overwrites nothing.
    EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(abbild(), geaendert);

    env->messages().texts.clear();
    env->messages().answers.push_back(QMessageBox::Yes);
    maske().CB_Buchungsperiode_ladenClick(maske().CB_Buchungsperiode_laden);
    // One copy after two clicks: the declined one made none, and the confirmed one saved the state
    // that was about to be replaced. The success message names that file.
    ASSERT_EQ(sicherheitskopien().size(), 1);
    EXPECT_EQ(env->messages().texts,
              (QStringList{kFrage, SicherungMeldung::erfolgreich()
                                       + SicherungMeldung::vorherGesichert(sicherheitskopien()[0])}));
    EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.tag(), 1901);
    // The expected state is the backup with the donors taken from the changed data, because
    // restoring a period must leave the donors alone.
    auto erwartet = gesichert;
    erwartet[QStringLiteral("spender")] = geaendert[QStringLiteral("spender")];
    EXPECT_EQ(abbild(), erwartet);

    // The donor button does not look at the selected row.
    maske().StringGridJahre->setCurrentCell(-1, -1);
    env->messages().answers.push_back(QMessageBox::Yes);
    maske().CB_Buchungsperiode_ladenClick(maske().CB_Spender_laden);
    EXPECT_EQ(abbild(), gesichert) << env->messages().texts.join(u'|').toStdString();
}

TEST_F(RuecksicherungTest, AChangedVatSwitchEndsTheProgramAfterTheRestore)
{
    const QString alle = datei(QStringLiteral("alle.kvrb"));
    ASSERT_TRUE(maske().SicherungSchreiben(alle, passwort(), 0, kVerein, 1));
    // The backup holds 1 and the database now 2, so the restore changes the switch back.
    db().exec(QStringLiteral("update vereinsstamm set ust_an_aus = 2 where id = ?"), {kP2});
    ladenUeberMaske(alle);
    periodeWaehlen(kP2);
    env->messages().texts.clear();
    env->messages().answers.push_back(QMessageBox::Yes);
    maske().CB_Buchungsperiode_ladenClick(maske().CB_Buchungsperiode_laden);
    ASSERT_EQ(env->messages().texts.size(), 2);
    EXPECT_TRUE(env->messages().texts[1].startsWith(SicherungMeldung::erfolgreich()));
    EXPECT_TRUE(env->messages().texts[1].contains(QStringLiteral("Umsatzsteuer")));
    // Tag 100 ends the program, in place of the 1901 that an ordinary restore leaves.
    EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.tag(), 100);
    EXPECT_EQ(anzahl(QStringLiteral("select ust_an_aus from vereinsstamm where id = 2401000004711")), 1);
}

TEST_F(RuecksicherungTest, RestoringDonorsFromABackupWithoutDonorsEmptiesTheRegister)
{
    const QString pfad = datei(QStringLiteral("periode.kvrb"));
    ASSERT_TRUE(maske().SicherungSchreiben(pfad, QString(), kP2, kVerein, 2));
    QStringList z = klartextZeilen(pfad);
    // A backup of one period gets the first line of a complete one. It then counts as a backup
    // that covers the donors although it brings none, and restoring it means an empty register.
    z[0] = QStringLiteral("Datensicherung des KVR Buchhalters (Versionierung der Sicherung / Versionierung des "
                          "Programms) - Offline (komplett)");
    laden(verschluesselt(QStringLiteral("ohne_spender.kvrb"), z, passwort()), passwort());
    EXPECT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString(), 2, 1));
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender where vereinsnummer = 4711")), 0);
    // Only the donors of the restored club are removed; the other club keeps its one donor.
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender where vereinsnummer = 4712")), 1);
}

TEST_F(RuecksicherungTest, OnlineTheRestoredRowsKeepTheVersionsTheyHadBefore)
{
    // Added only when missing, since SQLite reports an error for a column that already exists.
    if (!db().columnNames(QStringLiteral("vereinsstamm")).contains(QStringLiteral("server_version")))
        db().exec(QStringLiteral("alter table vereinsstamm add column server_version integer"));
    db().exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online, version_spender) "
                             "values (4711, 'online', 3)"));
    db().exec(QStringLiteral("update vereinsstamm set server_version = 7 where id = ?"), {kP2});
    const QString alle = datei(QStringLiteral("alle.kvrb"));
    ASSERT_TRUE(maske().SicherungSchreiben(alle, passwort(), 0, kVerein, 1));
    // The backup holds the stamps 7 and 3, the database now 9 and 5. The newer ones must survive,
    // because the stamps describe what this database has exchanged with the server and not what
    // the backup contained.
    db().exec(QStringLiteral("update vereinsstamm set server_version = 9 where id = ?"), {kP2});
    db().exec(QStringLiteral("update vereine set version_spender = 5"));
    // Donors that agree with the backup are not restored at all.
    db().exec(QStringLiteral("update spender set nachname = 'Neu' where vereinsnummer = 4711"));
    OnlineModus = 1;
    ladenUeberMaske(alle);
    periodeWaehlen(kP2);
    // Both stamps are checked after each button, so the period restore must not reset the donors'
    // stamp, nor the donor restore that of the period.
    for (TCornerButton* knopf : {maske().CB_Buchungsperiode_laden, maske().CB_Spender_laden}) {
        env->messages().answers.push_back(QMessageBox::Yes);
        maske().CB_Buchungsperiode_ladenClick(knopf);
        EXPECT_EQ(anzahl(QStringLiteral("select server_version from vereinsstamm where id = 2401000004711")), 9);
        EXPECT_EQ(anzahl(QStringLiteral("select version_spender from vereine where vereinsnummer = 4711")), 5);
    }
    const QStringList& texte = env->messages().texts;
    // Two success messages prove that both restores really took place. Stamps left alone by a
    // refused restore would prove nothing.
    EXPECT_EQ(std::count_if(texte.cbegin(), texte.cend(),
                            [](const QString& t) { return t.startsWith(SicherungMeldung::erfolgreich()); }),
              2);
}

// Another program that takes the data file right after the restore's
// commit: the restore goes in whole, with the version stamps it keeps, its
// mark of the note owed to the server's history and the end of the program
// that a changed VAT switch announces; its one message says so.
TEST_F(RuecksicherungTest, OnlineTheStampsTheMarkAndTheRestartGoInWithTheRestore)
{
    db().exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online, version_spender) "
                             "values (4711, 'online', 3)"));
    db().exec(QStringLiteral("update vereinsstamm set server_version = 7 where id = ?"), {kP2});
    const QString alle = datei(QStringLiteral("alle.kvrb"));
    ASSERT_TRUE(maske().SicherungSchreiben(alle, passwort(), 0, kVerein, 1));
    const auto gesichert = abbild();
    // Newer versions here since the backup.
    db().exec(QStringLiteral("update vereinsstamm set server_version = 9 where id = ?"), {kP2});
    db().exec(QStringLiteral("update vereine set version_spender = 5 where vereinsnummer = 4711"));
    OnlineModus = 1;
    NurLesen = 2;
    sperrenSofortMelden(db());
    struct Fall {
        const char* wozu;
        bool spender;        // the donors restored, else the period
        bool ustGeaendert;   // the VAT switch here differs from the backup's
    };
    const Fall faelle[] = {
        {"the period", false, false},
        {"the period with the VAT switch changed since the backup", false, true},
        {"the donors", true, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wozu);
        // Each case starts from changed bookings and donors, whatever the case before it restored.
        db().exec(QStringLiteral("update buchungen set bemerkung = 'Neu' where vereinsstamm_id = ?"), {kP2});
        db().exec(QStringLiteral("update spender set nachname = 'Neu' where vereinsnummer = 4711"));
        if (f.ustGeaendert)
            db().exec(QStringLiteral("update vereinsstamm set ust_an_aus = 2 where id = ?"), {kP2});
        ladenUeberMaske(alle);
        periodeWaehlen(kP2);
        env->messages().texts.clear();
        // Set to a value that no case expects, so the tag read at the end was written by this
        // restore.
        Form_DataCon->Rec_SubRoutinen.setTag(0);
        env->messages().answers.push_back(QMessageBox::Yes);
        {
            // From the restore's mark on, at the first statement outside
            // its transaction.
            SperreAb fremd(db(), env->databaseFile(),
                           [](const QString& sql) { return sql.contains(QLatin1String("rueckladung")); });
            runAsUserAction([&] {
                maske().CB_Buchungsperiode_ladenClick(f.spender ? maske().CB_Spender_laden
                                                                : maske().CB_Buchungsperiode_laden);
            });
            // If the other program had not got the lock, the checks below would say nothing about
            // a locked file. The block ends after this, so the lock object is gone before they
            // read the database.
            EXPECT_TRUE(fremd.genommen());
        }
        const QString tabelle = f.spender ? QStringLiteral("spender") : QStringLiteral("buchungen");
        // Only the table restored in this case is compared; the other one may still hold the
        // changed rows.
        EXPECT_EQ(abbild()[tabelle], gesichert[tabelle]);
        EXPECT_EQ(anzahl(QStringLiteral("select server_version from vereinsstamm where id = 2401000004711")), 9);
        EXPECT_EQ(anzahl(QStringLiteral("select version_spender from vereine where vereinsnummer = 4711")), 5);
        // The mark is kept in two places: for the donors as a time in the club's row, for a period
        // as a row of its own in ungemeldete_rueckladungen.
        EXPECT_EQ(anzahl(f.spender ? QStringLiteral("select count(*) from vereine where vereinsnummer = 4711 and "
                                                    "spender_rueckladung_zeitpunkt is not null")
                                   : QStringLiteral("select count(*) from ungemeldete_rueckladungen where "
                                                    "vereinsstamm_id = 2401000004711")),
                  1);
        // The question, then the restore's message alone.
        const QStringList& texte = env->messages().texts;
        ASSERT_EQ(texte.size(), 2) << texte.join(u'|').toStdString();
        EXPECT_TRUE(texte[1].startsWith(SicherungMeldung::erfolgreich())) << texte[1].toStdString();
        EXPECT_EQ(texte[1].contains(QStringLiteral("Umsatzsteuereinstellungen")), f.ustGeaendert);
        EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.tag(), f.ustGeaendert ? 100 : 1901);
        // Clears both marks, so the count of 1 in the next case comes from its own restore.
        db().exec(QStringLiteral("delete from ungemeldete_rueckladungen"));
        db().exec(QStringLiteral("update vereine set spender_rueckladung_nutzer = null, spender_rueckladung_zeitpunkt "
                                 "= null"));
    }
}

TEST_F(RuecksicherungTest, OnlineTheQuestionSaysThatTheRestoreReplacesTheClubsDataOnTheServer)
{
    const QString online = QStringLiteral(
        "\r\rIhr Mandant wird auf dem Server geführt: Die zurückgeladenen Daten werden beim nächsten Abgleich "
        "(Wechsel der Buchungsperiode oder Programmende) auf den Server übertragen und ersetzen dort die Daten des "
        "Mandanten für alle Arbeitsplätze.");
    const struct {
        int onlineModus;
        int nurLesen;
        QString frage;
    } faelle[] = {{2, 2, kFrage}, {1, 2, kFrage + online}};
    const QString alle = datei(QStringLiteral("alle.kvrb"));
    ASSERT_TRUE(maske().SicherungSchreiben(alle, passwort(), 0, kVerein, 1));
    // Makes the donors differ from the backup; equal donors would not be restored, and the donor
    // button would have nothing to ask.
    db().exec(QStringLiteral("update spender set nachname = 'Neu' where vereinsnummer = 4711"));
    ladenUeberMaske(alle);
    periodeWaehlen(kP2);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.onlineModus);
        OnlineModus = f.onlineModus;
        NurLesen = f.nurLesen;
        for (TCornerButton* knopf : {maske().CB_Buchungsperiode_laden, maske().CB_Spender_laden}) {
            env->messages().questions.clear();
            // Answering No leaves the data alone, so the same loaded backup serves both modes and
            // both buttons.
            env->messages().answers.push_back(QMessageBox::No);
            maske().CB_Buchungsperiode_ladenClick(knopf);
            ASSERT_EQ(env->messages().questions.size(), 1u);
            // The donors' question first lists the donors that differ.
            if (knopf == maske().CB_Buchungsperiode_laden)
                EXPECT_EQ(env->messages().questions[0].text, f.frage);
            else
                EXPECT_TRUE(env->messages().questions[0].text.endsWith(QStringLiteral("\r\r") + f.frage));
            EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::No);
        }
    }
}

TEST_F(RuecksicherungTest, SavingProposesTheClubNameAndWritesABackupThatLoadsAgain)
{
    // The first click is cancelled. It must pass without a message and serves to read the proposed
    // name.
    env->dialogs().answers.push_back(std::nullopt);
    maske().CornerButtonSichernClick(maske().CornerButtonSichern);
    EXPECT_TRUE(env->messages().texts.isEmpty());
    ASSERT_EQ(env->dialogs().proposals.size(), 1);
    // The proposal ends with date and time to the minute, 15 June 2024, 09:05. The comparison
    // relies on the test clock standing at that moment.
    EXPECT_EQ(env->dialogs().proposals[0], env->dataFolder() + QStringLiteral("Backup/TSV Grün-Weiß e_V__2024_06_15_09_05"));

    // Given without an extension. The program appends .kvrb, and the message has to name the file
    // as it was really written.
    const QString ziel = datei(QStringLiteral("meine_sicherung"));
    env->dialogs().answers.push_back(ziel);
    maske().CornerButtonSichernClick(maske().CornerButtonSichern);
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Die Daten des aufgerufenen Mandanten wurden erfolgreich gespeichert.\r\r"
                                         "Speicherort:\r")
                          + ziel + QStringLiteral(".kvrb")});
    EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.tag(), 1901);
    ASSERT_TRUE(QFile::exists(ziel + QStringLiteral(".kvrb")));
    laden(ziel + QStringLiteral(".kvrb"), passwort());
    // Reads the new file back with the club's key and runs the header checks, so saving and
    // loading are tested against each other.
    EXPECT_TRUE(maske().SicherungsdateiPruefen(QStringLiteral("4711")));
}

TEST_F(RuecksicherungTest, TheImportButtonShowsOnlyInTheClubEditionWithFourAreas)
{
    const struct {
        const char* edition;
        int bereiche;
        bool sichtbar;
    } faelle[] = {{"V", 4, true}, {"V", 2, false}, {"V", 5, false}, {"E", 4, false}};
    // The number of areas has to be exactly 4: 2 and 5 both hide the button, and so does another
    // edition with 4.
    for (const auto& f : faelle) {
        Edition = QString::fromLatin1(f.edition);
        AnzahlVerBereiche = f.bereiche;
        // Starts on the restore tab, so the last check in the loop shows that preparing the screen
        // goes back to the selection.
        maske().TabControl_Datensicherung->setActiveTab(maske().TI_Ruecksicherung);
        maske().Bildschirmbereiten();
        // isHidden() gives the widget's own setting. isVisible() would also be false merely
        // because the window around it is not shown.
        EXPECT_EQ(!maske().CB_Spender_Anlage->isHidden(), f.sichtbar) << f.edition << f.bereiche;
        EXPECT_EQ(!maske().Text_SPender_Analage->isHidden(), f.sichtbar);
        EXPECT_EQ(maske().TabControl_Datensicherung->activeTab(), maske().TI_Auswahl);
    }
    HilfeAn = true;
    // Clicking help while it is on switches it off, and HilfeButton remembers which of the help
    // buttons was used.
    maske().SB_Hilfe_DatensicherungClick(maske().SB_Hilfe_Ruecksich);
    EXPECT_FALSE(HilfeAn);
    EXPECT_EQ(HilfeButton, maske().SB_Hilfe_Ruecksich);
}
