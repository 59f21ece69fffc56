// The backup file: what it holds, its exact layout, its encipherment and
// the way back into the database.

#include "test_sicherung_fixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"

#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Checks the backup file in both directions: SicherungSchreiben turns the rows of a club into text
// lines, and DatenZuruecksichern brings loaded lines back into the database. The round trips take
// a snapshot with abbild(), write the file, empty the club, load the file and restore period by
// period and then the donors, until the snapshot is met again. The layout tests instead compare
// the lines with a list written out by hand. Loading has to come before restoring, because the
// restore reads the lines held in the global SicherungsZeilen. Failure cases check that the older
// file and the rows survive.
const QString kKopf = QStringLiteral("Datensicherung des KVR Buchhalters (Versionierung der Sicherung / "
                                     "Versionierung des Programms) - ");

// Reads without converting line ends, which the byte layout needs. A file that cannot be opened
// gives an empty array, so the comparison that follows fails plainly.
QByteArray dateiInhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the expected lines from literals given by column name. The column order comes from the
// database, so a new column appears here as NULL without a change to the lists.
class SicherungDateiTest : public SicherungTest {
protected:
    // The row line of the table as the file must hold it: the given
    // literals in the table's column order, NULL for every other column.
    QString zeile(const QString& tabelle, const QMap<QString, QString>& literale)
    {
        QStringList teile;
        for (const QString& s : db().columnNames(tabelle))
            teile << literale.value(s, QStringLiteral("NULL"));
        return u'(' + teile.join(u',') + u')';
    }
    QString spalten(const QString& tabelle) { return u'(' + db().columnNames(tabelle).join(u',') + u')'; }

    // One period with a period row, two settings rows and an account, and
    // one donor: every value form of the file once.
    QStringList kleinerVerein()
    {
        const QString p = QString::number(kP2);
        // The tab and the CR LF each become blanks in the file, one for each character, and the
        // apostrophe is doubled: 'O''Neil Verein  neu', with two blanks before "neu".
        db().exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, vereinsname, begin_wj, ende_wj) "
                                 "values (?, ?, ?, '2024-01-01', '2024-12-31')"),
                  {kP2, kVerein, QStringLiteral("O'Neil\tVerein\r\nneu")});
        // NULL and the empty text have to stay apart in the file, as NULL and ''. Two rows in one
        // table also show the comma that ends each row line but the last.
        db().exec(QStringLiteral("insert into sonstige_angaben (vereinsstamm_id, referenz, beschreibung, inhalt) "
                                 "values (?, 'Referenz', NULL, ''), (?, 'Zahl', 'Grüße', 'x')"),
                  {kP2, kP2});
        // The four percentages cover the number forms: 12.5 stays, -3.0 loses its fraction, and
        // 1e-7 and 1.5e20 are written as 1E-7 and 1.5E20.
        db().exec(QStringLiteral(
                      "insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, gesperrt, "
                      "aenderbar, manuel_bebuchbar, prozent_i, prozent_v, prozent_z, prozent_w, erstell_zeit, "
                      "erstell_user) values (?, 1000, ?, 'Kasse', 1, 2, 1, 1, 12.5, -3.0, 1e-7, 1.5e20, "
                      "'2024-01-02 10:00:00', 'Kassenwart')"),
                  {kP2, kP2 * 1000 + 1});
        db().exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, nachname, vorname) "
                                 "values (4711000001, 1, 4711, 'Müller', '')"));
        // Four head lines, a line for the period and "Beginn SQL" come first. Each block then has
        // its key line, the insert, the columns, "values", the rows and "Ende". The last line is
        // the number of lines with itself included: 6 + 6 + 7 + 6 + 6 + 1 = 32.
        return {
            kKopf + QStringLiteral("Offline (komplett)"),
            QStringLiteral("10000"),
            QString::number(Programmversion),
            QStringLiteral("4711"),
            p + QStringLiteral("~01.01.2024 - 31.12.2024"),
            QStringLiteral("Beginn SQL"),
            p,
            QStringLiteral("insert into vereinsstamm"),
            spalten(QStringLiteral("vereinsstamm")),
            QStringLiteral("values"),
            zeile(QStringLiteral("vereinsstamm"), {{QStringLiteral("id"), p},
                                                   {QStringLiteral("vereinsnummer"), QStringLiteral("4711")},
                                                   {QStringLiteral("vereinsname"), QStringLiteral("'O''Neil Verein  neu'")},
                                                   {QStringLiteral("begin_wj"), QStringLiteral("'2024-01-01'")},
                                                   {QStringLiteral("ende_wj"), QStringLiteral("'2024-12-31'")}}),
            QStringLiteral("Ende"),
            p,
            QStringLiteral("insert into sonstige_angaben"),
            QStringLiteral("(vereinsstamm_id,referenz,beschreibung,inhalt)"),
            QStringLiteral("values"),
            u'(' + p + QStringLiteral(",'Referenz',NULL,''),"),
            u'(' + p + QStringLiteral(",'Zahl','Grüße','x')"),
            QStringLiteral("Ende"),
            p,
            QStringLiteral("insert into ktoplan"),
            spalten(QStringLiteral("ktoplan")),
            QStringLiteral("values"),
            zeile(QStringLiteral("ktoplan"), {{QStringLiteral("vereinsstamm_id"), p},
                                              {QStringLiteral("ktonummer"), QStringLiteral("1000")},
                                              {QStringLiteral("id"), QString::number(kP2 * 1000 + 1)},
                                              {QStringLiteral("ktobezeichnung"), QStringLiteral("'Kasse'")},
                                              {QStringLiteral("eigener_plan"), QStringLiteral("1")},
                                              {QStringLiteral("gesperrt"), QStringLiteral("2")},
                                              {QStringLiteral("aenderbar"), QStringLiteral("1")},
                                              {QStringLiteral("manuel_bebuchbar"), QStringLiteral("1")},
                                              {QStringLiteral("prozent_i"), QStringLiteral("12.5")},
                                              {QStringLiteral("prozent_v"), QStringLiteral("-3")},
                                              {QStringLiteral("prozent_z"), QStringLiteral("1E-7")},
                                              {QStringLiteral("prozent_w"), QStringLiteral("1.5E20")},
                                              {QStringLiteral("erstell_zeit"), QStringLiteral("'2024-01-02 10:00:00'")},
                                              {QStringLiteral("erstell_user"), QStringLiteral("'Kassenwart'")}}),
            QStringLiteral("Ende"),
            QStringLiteral("Spender"),
            QStringLiteral("insert into spender"),
            spalten(QStringLiteral("spender")),
            QStringLiteral("values"),
            zeile(QStringLiteral("spender"), {{QStringLiteral("id"), QStringLiteral("4711000001")},
                                              {QStringLiteral("zaehler_verein"), QStringLiteral("1")},
                                              {QStringLiteral("vereinsnummer"), QStringLiteral("4711")},
                                              {QStringLiteral("nachname"), QStringLiteral("'Müller'")},
                                              {QStringLiteral("vorname"), QStringLiteral("''")}}),
            QStringLiteral("Ende"),
            QStringLiteral("32"),
        };
    }
};

} // namespace

TEST_F(SicherungDateiTest, RoundTripBringsBackEveryRowOfBothPeriodsAndTheDonors)
{
    vereinFuellen();
    const auto vorher = abbild();
    const QString pfad = datei(QStringLiteral("rund.kvrb"));
    // The period 0 together with mode 1 writes the whole club, both periods and the donors.
    ASSERT_TRUE(maske().SicherungSchreiben(pfad, passwort(), 0, kVerein, 1));
    vereinLeeren(kVerein);
    // Makes sure the rows are really gone. Otherwise the comparison at the end would hold without
    // any restore.
    ASSERT_NE(abbild(), vorher);

    // The derived statistics of every club go with a period restore.
    db().exec(QStringLiteral("insert into buchungen_statistik (buchungen_id) values (1)"));
    laden(pfad, passwort());
    // The third argument picks the part to restore: 1 for the period named, 2 for the donors,
    // where the period stays empty.
    EXPECT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString::number(kP1), 1, 1));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from buchungen_statistik")).toInt(), 0);
    EXPECT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString::number(kP2), 1, 1));
    EXPECT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString(), 2, 1));
    EXPECT_EQ(abbild(), vorher);
    EXPECT_TRUE(env->messages().texts.isEmpty()) << env->messages().texts.join(u'\n').toStdString();
    // The restores must leave the foreign key checks switched on for the work that follows.
    EXPECT_TRUE(db().foreignKeysOn());
}

TEST_F(SicherungDateiTest, PlainFileFollowsTheLayoutByteForByte)
{
    // The program's own number format has a decimal comma; the file does not.
    processFormat().decimalSeparator = u',';
    const QStringList erwartet = kleinerVerein();
    // Guards the hand-written list: its last entry claims 32 lines, and that has to be its real
    // length.
    ASSERT_EQ(erwartet.size(), 32);
    const QString pfad = datei(QStringLiteral("klein.kvrb"));
    ASSERT_TRUE(maske().SicherungSchreiben(pfad, QString(), 0, kVerein, 1));
    // A byte order mark, the lines joined by LF alone, and an LF after the last one too.
    const QByteArray soll = QByteArrayLiteral("\xEF\xBB\xBF") + erwartet.join(u'\n').toUtf8() + '\n';
    EXPECT_EQ(QString::fromUtf8(dateiInhalt(pfad)), QString::fromUtf8(soll));
    // Writing numbers with a point must not leave the program's own format changed.
    EXPECT_EQ(processFormat().decimalSeparator, u',');
}

TEST_F(SicherungDateiTest, EveryLineFromTheFourthIsEncipheredOnItsOwn)
{
    const QStringList erwartet = kleinerVerein();
    const QString a = datei(QStringLiteral("a.kvrb"));
    const QString b = datei(QStringLiteral("b.kvrb"));
    ASSERT_TRUE(maske().SicherungSchreiben(a, passwort(), 0, kVerein, 1));
    // The same data and password a second time, so that line by line the two files can be
    // compared.
    ASSERT_TRUE(maske().SicherungSchreiben(b, passwort(), 0, kVerein, 1));
    // The byte order mark and the line ends stay outside the encipherment. The file can therefore
    // be split into lines before a password is known.
    EXPECT_TRUE(dateiInhalt(a).startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(dateiInhalt(a).endsWith('\n'));
    const QStringList za = klartextZeilen(a);
    const QStringList zb = klartextZeilen(b);
    ASSERT_EQ(za.size(), erwartet.size());
    AesStringCipher c;
    c.setKey(passwort());
    // Hexadecimal digits contain no line end, so an enciphered line remains one line and the
    // number of lines does not change.
    const QRegularExpression hex(QStringLiteral("^[0-9A-F]+$"));
    for (int i = 0; i < za.size(); ++i) {
        SCOPED_TRACE(i);
        // Index 0 to 2, the heading and the two version numbers, are readable without the
        // password. From index 3, the club number, the lines are enciphered.
        if (i < 3) {
            EXPECT_EQ(za[i], erwartet[i]);
            EXPECT_EQ(zb[i], erwartet[i]);
            continue;
        }
        EXPECT_TRUE(hex.match(za[i]).hasMatch());
        // Equal plaintext gives different cipher text in the two files, yet both lines decipher to
        // the same text. The lines of both files go through one cipher object in turn, so none may
        // depend on the line before it.
        EXPECT_NE(za[i], zb[i]);
        EXPECT_EQ(c.decrypt(za[i]), erwartet[i]);
        EXPECT_EQ(c.decrypt(zb[i]), erwartet[i]);
    }
}

TEST_F(SicherungDateiTest, EachModeWritesItsPartsOfTheClub)
{
    vereinFuellen();
    struct Fall {
        int modus;
        qint64 periode;
        QString kopf;
        QStringList bloecke; // key lines in order
        bool beginnSql;
    };
    const QString p1 = QString::number(kP1);
    const QString p2 = QString::number(kP2);
    // Mode 2 needs the period it is to write; modes 1 and 3 get 0. Only modes 1 and 2 contain
    // periods and so "Beginn SQL".
    const QList<Fall> faelle = {
        {1, 0, kKopf + QStringLiteral("Offline (komplett)"), {p1, p2, QStringLiteral("Spender")}, true},
        {2, kP2, kKopf + QStringLiteral("Online - Periode (ohne Spender)"), {p2}, true},
        {3, 0, kKopf + QStringLiteral("Online - Spender (ohne Periode)"), {QStringLiteral("Spender")}, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.modus);
        const QString pfad = datei(QStringLiteral("modus%1").arg(f.modus));
        ASSERT_TRUE(maske().SicherungSchreiben(pfad, QString(), f.periode, kVerein, f.modus));
        const QStringList z = klartextZeilen(pfad);
        // Ensures that the indexed lines below exist.
        ASSERT_GT(z.size(), 5);
        EXPECT_EQ(z[0], f.kopf);
        EXPECT_EQ(z[3], QStringLiteral("4711"));
        EXPECT_EQ(z.last(), QString::number(z.size()));
        EXPECT_EQ(z.contains(QStringLiteral("Beginn SQL")), f.beginnSql);
        QStringList schluessel;
        QStringList tabellenFolge;
        // The line before an "insert into" is the key of its block, a period or "Spender". The
        // loop starts at 1 because it looks one line back.
        for (int i = 1; i < z.size(); ++i)
            if (z[i].startsWith(QStringLiteral("insert into "))) {
                // Consecutive tables of a period repeat its key. Only a change is noted, so mode 1
                // yields the two periods and "Spender" once each, while blocks mixed up between
                // periods would give extra entries.
                if (schluessel.isEmpty() || schluessel.last() != z[i - 1])
                    schluessel << z[i - 1];
                // The table names of one period are enough to check the order. mid(12) cuts off
                // "insert into " with its blank.
                if (z[i - 1] == p2)
                    tabellenFolge << z[i].mid(12);
            }
        EXPECT_EQ(schluessel, f.bloecke);
        // Every table of the period has rows here, so each has its block in order.
        if (f.modus != 3) {
            EXPECT_EQ(tabellenFolge, SicherungsTabellen());
        }
        // Nothing of the other club.
        EXPECT_FALSE(z.join(u'\n').contains(QStringLiteral("Anderer Verein")));
    }
}

TEST_F(SicherungDateiTest, AClubWithoutDonorsHasNoDonorBlock)
{
    periodeAnlegen(kP2, kVerein, 2024);
    const QString voll = datei(QStringLiteral("voll"));
    const QString spender = datei(QStringLiteral("spender"));
    ASSERT_TRUE(maske().SicherungSchreiben(voll, QString(), 0, kVerein, 1));
    ASSERT_TRUE(maske().SicherungSchreiben(spender, QString(), 0, kVerein, 3));
    // Without donors the block is left out altogether; there is no key line with an empty list of
    // rows.
    EXPECT_FALSE(klartextZeilen(voll).contains(QStringLiteral("Spender")));
    // A donor backup without donors is still a complete file: four head lines and the count, which
    // is 5 because it includes itself.
    EXPECT_EQ(klartextZeilen(spender),
              (QStringList{kKopf + QStringLiteral("Online - Spender (ohne Periode)"), QStringLiteral("10000"),
                           QString::number(Programmversion), QStringLiteral("4711"), QStringLiteral("5")}));
}

TEST_F(SicherungDateiTest, TextCleaningPutsABlankForEachCharacterThatWouldBreakALineAndDoublesApostrophes)
{
    // One apostrophe and 12000 letters must give 12002 characters, so long texts may not be cut.
    const QString lang = u'\'' + QString(12000, u'x');
    // Each offending character is replaced singly, so CR LF becomes two blanks and the length
    // changes only through apostrophes. A backslash followed by the letter n is ordinary text and
    // stays. The character 0x8C also counts as one that breaks a line.
    const struct {
        QString ein;
        QString aus;
    } faelle[] = {
        {QStringLiteral("O'Neil"), QStringLiteral("O''Neil")},
        {QStringLiteral("''"), QStringLiteral("''''")},
        {QStringLiteral("'\tx\n'"), QStringLiteral("'' x ''")},
        {QStringLiteral("C:\\Belege\\n"), QStringLiteral("C:\\Belege\\n")},
        {QStringLiteral("Zeile 1\r\nZeile 2"), QStringLiteral("Zeile 1  Zeile 2")},
        {QStringLiteral("a\tb\nc\rd"), QStringLiteral("a b c d")},
        {QStringLiteral("Ende") + QChar(0x8C), QStringLiteral("Ende ")},
        {QStringLiteral("Grüße, (Klammern) & \"Zitate\""), QStringLiteral("Grüße, (Klammern) & \"Zitate\"")},
        {QString(), QString()},
        {lang, QStringLiteral("''") + QString(12000, u'x')},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TextBereinigen(f.ein), f.aus) << f.ein.left(40).toStdString();
}

TEST_F(SicherungDateiTest, AwkwardTextsComeBackInEveryTextColumnOfEveryBlock)
{
    vereinFuellen();
    // Line breaks and tabs come back as blanks; every other character as it was.
    const QString texte[] = {
        QStringLiteral("Turnverein O'Neill e.V."), QStringLiteral("a''b"), QStringLiteral("'"), QStringLiteral("''"),
        QStringLiteral("'Anfang und Ende'"), QStringLiteral("C:\\Belege\\2024\\"), QStringLiteral("Grüße äöü ÄÖÜ ß €"),
        QStringLiteral("Zeile 1\nZeile 2\r\nZeile 3\tO'Neill"),
    };
    // Computes the expected texts independently of TextBereinigen, again with one blank for each
    // character.
    const auto zeilenumbruchFrei = [](QString t) {
        for (QChar c : {u'\t', u'\r', u'\n'})
            t.replace(c, u' ');
        return t;
    };
    // Every text column of the club's rows gets one of the texts (and the
    // row number, for columns whose values must differ).
    const auto beschriften = [&](const std::function<QString(const QString&)>& wandeln) {
        // Runs on across the tables, so the eight texts are dealt out in turn. A second call
        // visits the columns in the same order and gives each the same text, now converted.
        int n = 0;
        for (const QString& t : tabellen()) {
            Dataset spalten(db());
            spalten.setSql(QStringLiteral("select name from pragma_table_info(?) where lower(type) = 'text'"));
            spalten.setParams({t});
            for (spalten.open(); !spalten.eof(); spalten.next()) {
                const QString s = spalten.field(0).toString();
                // The period line shows these two as dates.
                if (s == QLatin1String("begin_wj") || s == QLatin1String("ende_wj"))
                    continue;
                // The donors and the club's master rows are found by the club number. The other
                // tables know only their period and are limited to the two of this club.
                const QString filter = t == QLatin1String("spender")        ? QStringLiteral("vereinsnummer = 4711")
                                       : t == QLatin1String("vereinsstamm") ? QStringLiteral("vereinsnummer = 4711")
                                                                            : QStringLiteral("vereinsstamm_id in (%1, %2)")
                                                                                  .arg(kP1)
                                                                                  .arg(kP2);
                // The row number goes behind the text, so rows of one table differ in each column,
                // as unique columns require.
                db().exec(QStringLiteral("update %1 set %2 = ? || rowid where %3")
                              .arg(Database::quoted(t), Database::quoted(s), filter),
                          {wandeln(texte[n++ % std::size(texte)])});
            }
        }
        return n;
    };
    // More than 40 columns means that each of the eight texts lands in at least five. The test
    // stops if the schema query found too few.
    ASSERT_GT(beschriften([](const QString& t) { return t; }), 40);
    const QString pfad = datei(QStringLiteral("texte.kvrb"));
    ASSERT_TRUE(maske().SicherungSchreiben(pfad, passwort(), 0, kVerein, 1));
    // Done after the file is written: the database now holds the texts as the restore should
    // produce them, and the snapshot serves as the expected state. Taken before, it would still
    // contain tabs and line breaks.
    beschriften(zeilenumbruchFrei);
    const auto erwartet = abbild();
    vereinLeeren(kVerein);

    laden(pfad, passwort());
    for (qint64 p : {kP1, kP2})
        EXPECT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString::number(p), 1, 1));
    EXPECT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString(), 2, 1));
    EXPECT_EQ(abbild(), erwartet);
    EXPECT_TRUE(env->messages().texts.isEmpty()) << env->messages().texts.join(u'\n').toStdString();
    // Checks one value outright, beside the snapshots. The first text column visited is
    // vereinsname, so it has the first text, followed by the row number, which equals the period's
    // id.
    EXPECT_EQ(db().scalar(QStringLiteral("select vereinsname from vereinsstamm where id = ?"), {kP1}).toString(),
              texte[0] + QString::number(kP1));
}

TEST_F(SicherungDateiTest, AFileOfAnEarlierVersionRestoresAsItWasWritten)
{
    // Earlier versions wrote a blank for an apostrophe: such a file has
    // none inside its texts.
    QStringList z = kleinerVerein();
    // Three lines after the insert come the columns, "values" and then the row: index 7 + 3 = 10.
    // The check on the next line stops the test if the layout has moved.
    const int i = static_cast<int>(z.indexOf(QStringLiteral("insert into vereinsstamm"))) + 3;
    ASSERT_TRUE(z[i].contains(QStringLiteral("'O''Neil Verein  neu'")));
    z[i].replace(QStringLiteral("'O''Neil Verein  neu'"), QStringLiteral("'O Neil Verein  neu'"));
    const auto geschrieben = [&] {
        return db().scalar(QStringLiteral("select vereinsname || '|' || (select group_concat(coalesce(inhalt, "
                                          "'NULL'), '|') from sonstige_angaben) || '|' || (select nachname from "
                                          "spender) from vereinsstamm"))
            .toString();
    };
    // kleinerVerein() also put its rows into the database. They have to go, so that what is read
    // later can only come from the lines.
    vereinLeeren(kVerein);
    // Puts the lines in place directly, without a file or a password.
    SicherungsZeilen = BackupLines::fromLines(z);
    EXPECT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString::number(kP2), 1, 1));
    EXPECT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString(), 2, 1));
    // The empty inhalt and "x" join to "|x", which gives the two bars in a row. An empty text that
    // came back as NULL would read "NULL" here.
    EXPECT_EQ(geschrieben(), QStringLiteral("O Neil Verein  neu||x|Müller"));
    EXPECT_TRUE(env->messages().texts.isEmpty()) << env->messages().texts.join(u'\n').toStdString();
}

TEST_F(SicherungDateiTest, DonorsOfTheMemberImportAreDroppedBeforeEveryBackup)
{
    periodeAnlegen(kP2, kVerein, 2024);
    // Donors 3 and 4 carry the number of their own club in tv_vereinsref, donor 2 another number
    // and donor 1 none.
    db().exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, nachname, tv_vereinsref) values "
                             "(1, 1, 4711, 'Bleibt', NULL), (2, 2, 4711, 'Bleibt auch', 1), "
                             "(3, 3, 4711, 'Aus Tarvik', 4711), (4, 1, 4712, 'Anderer Verein, Tarvik', 4712)"));
    const QString pfad = datei(QStringLiteral("tarvik"));
    ASSERT_TRUE(maske().SicherungSchreiben(pfad, QString(), 0, kVerein, 1));
    // The backup deletes the rows from the database and does not merely leave them out of the
    // file. Donor 4 goes as well, although this backup is of another club.
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(id) from (select id from spender order by id)")).toString(),
              QStringLiteral("1,2"));
    const QString text = klartextZeilen(pfad).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("'Bleibt auch'")));
    EXPECT_FALSE(text.contains(QStringLiteral("Tarvik")));
}

TEST_F(SicherungDateiTest, AFailedBackupLeavesTheOlderFileAndTheDatabaseAsTheyWere)
{
    periodeAnlegen(kP2, kVerein, 2024);
    // A donor of the kind that a backup deletes first. It serves below to show that the deletion
    // is undone when the backup fails.
    db().exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, tv_vereinsref) "
                             "values (3, 3, 4711, 4711)"));
    const QString pfad = datei(QStringLiteral("alt.kvrb"));
    {
        // The inner block closes the file, so its contents are on disk before the backup tries to
        // replace it.
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("die letzte gute Sicherung\n");
    }
    // A value of a kind the format cannot carry.
    db().exec(QStringLiteral("insert into sonstige_angaben (vereinsstamm_id, referenz, inhalt) values (?, 'Bild', ?)"),
              {kP2, QByteArray("\x00\xFF", 2)});
    EXPECT_FALSE(maske().SicherungSchreiben(pfad, passwort(), 0, kVerein, 1));
    // The target may be replaced only once the new contents are complete. The fault comes up while
    // the rows are being written, and the older file is still whole.
    EXPECT_EQ(dateiInhalt(pfad), QByteArray("die letzte gute Sicherung\n"));
    // The deletion of the member import's donor belongs to the backup and has to be taken back
    // with it.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from spender")).toInt(), 1);
    ASSERT_EQ(env->messages().texts.size(), 1);
    EXPECT_TRUE(env->messages().texts[0].startsWith(QStringLiteral("Die Datensicherung konnte nicht erstellt werden.")));
    // The message names the table, so the user can find the value that cannot be saved.
    EXPECT_TRUE(env->messages().texts[0].contains(QStringLiteral("sonstige_angaben")));
    // No transaction may stay open after the failure, or later changes would hang on it.
    EXPECT_EQ(db().transactionDepth(), 0);

    // A folder that does not exist.
    env->messages().texts.clear();
    // Here the target cannot be created at all. The result is again false with one message, not an
    // exception.
    EXPECT_FALSE(maske().SicherungSchreiben(datei(QStringLiteral("fehlt/neu.kvrb")), passwort(), 0, kVerein, 1));
    ASSERT_EQ(env->messages().texts.size(), 1);
}

TEST_F(SicherungDateiTest, ReadingAcceptsEveryLineEndAndAnOptionalByteOrderMark)
{
    const QStringList zeilen = {QStringLiteral("eins"), QStringLiteral("zwei ä"), QString(), QStringLiteral("vier")};
    // Each content holds the same four lines, the third of them empty. In the second, the string
    // is split after the byte order mark, because the "e" of "eins" would otherwise be read as
    // part of the last hexadecimal escape.
    const struct {
        const char* name;
        QByteArray inhalt;
    } faelle[] = {
        {"LF", "eins\nzwei \xC3\xA4\n\nvier\n"},
        {"CR LF mit BOM", "\xEF\xBB\xBF" "eins\r\nzwei \xC3\xA4\r\n\r\nvier\r\n"},
        {"CR", "eins\rzwei \xC3\xA4\r\rvier\r"},
        {"ohne letztes Zeilenende", "eins\nzwei \xC3\xA4\n\nvier"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString pfad = datei(QStringLiteral("enden"));
        QFile d(pfad);
        // The cases share one path, so the contents of the case before must be cut off.
        ASSERT_TRUE(d.open(QIODevice::WriteOnly | QIODevice::Truncate));
        d.write(f.inhalt);
        // Closing writes out the buffer; until then the reader might find an incomplete file.
        d.close();
        const auto l = BackupLines::fromFile(pfad, nullptr);
        QStringList gelesen;
        l->forEach([&](int, const QString& z) {
            gelesen << z;
            return true;
        });
        // The byte order mark must not stick to the first line, the empty line must survive, and
        // CR LF must count as one line end while two CR count as two.
        EXPECT_EQ(gelesen, zeilen);
        // A line end after "vier" does not open a fifth, empty line. Otherwise lastLine() would
        // return that and not the closing line count of a real backup.
        EXPECT_EQ(l->count(), 4);
        EXPECT_EQ(l->lastLine(), QStringLiteral("vier"));
    }
}
