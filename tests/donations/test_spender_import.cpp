// The import of the member product's export file into the donor register.

#include "SpendenFixture.h"

#include "data/Unit_DataCon.h"
#include "donations/Unit_Spenden_Spender.h"

#include <QFile>

namespace {

const QByteArray kKopf = "Mitgliedsnummer\tOrganisation\tAnrede\tTitel\tVorname\tNachname\tStrasse\tPLZ\tOrt\tE-Mail";

QByteArray mitglied(const QByteArray& nummer, const QByteArray& nachname, const QByteArray& vorname = "Anna")
{
    return nummer + "\t\tFrau\t\t" + vorname + "\t" + nachname + "\tWeg 1\t12345\tStadt\tmail@example.org\t0301\t\t0171";
}

TEST(Mitgliederdatei, HeaderLinesAndShortLines)
{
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

class ImportTest : public SpendenTest {
protected:
    void SetUp() override
    {
        SpendenTest::SetUp();
        Frame_Spenden_Spender->Bildschirmbereiten();
    }

    QString datei(const QByteArray& inhalt)
    {
        const QString pfad = env->home() + QStringLiteral("/mitglieder.txt");
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
        return pfad;
    }

    void importieren(const QByteArray& inhalt)
    {
        env->dialogs().answers.push_back(datei(inhalt));
        Frame_Spenden_Spender->BT_Spender_TV_LadenClick(Frame_Spenden_Spender->BT_Spender_TV_Laden);
    }
};

TEST_F(ImportTest, MembersBecomeDonorsAndASecondImportReplacesOnlyImportedOnes)
{
    const qint64 vonHand = spender(QStringLiteral("Handeingabe"), QStringLiteral("Hans"));
    const QByteArray zeile = "4711-17\tSportfreunde \"Nord\"\tHerr\t\tKarl\tMeier\tNordweg 5\t23456\tNordstadt\t"
                             "karl@example.org\t040 123\t\t0170 999\tüberzählig";
    importieren(kKopf + "\tTelefon\n" + zeile + "\n" + mitglied("2", "Zweiter") + "\n");
    EXPECT_TRUE(env->messages().texts.first().startsWith(
        QStringLiteral("In der Linux-Version des KVR Kasimo können Sie aus technischen Gründen nicht direkt")));
    // and what to do instead: the member product's export file
    EXPECT_TRUE(env->messages().texts.first().contains(QStringLiteral("\"Brief/Serienbrief externes Programm\"")));
    EXPECT_EQ(env->messages().texts.size(), 1);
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

    // The same file again: each member once, the donor typed by hand keeps its id.
    importieren(kKopf + "\n" + zeile + "\n" + mitglied("2", "Zweiter") + "\n");
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender")), 3);
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender where nachname = 'Meier'")), 1);
    EXPECT_TRUE(spalte(QStringLiteral("spender"), vonHand, QStringLiteral("id")).isValid());
    EXPECT_TRUE(spalte(QStringLiteral("spender"), vonHand, QStringLiteral("tv_vereinsref")).isNull());

    // A file with the header only removes the imported donors.
    importieren(kKopf + "\n");
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender")), 1);
}

TEST_F(ImportTest, AWrongHeaderOrACancelledDialogChangesNothing)
{
    importieren(mitglied("1", "A"));
    const QStringList vorher = abbild(QStringLiteral("spender"));
    meldungenLeeren();
    importieren(QByteArray(kKopf).replace("Vorname", "vorname") + "\n" + mitglied("2", "B"));
    EXPECT_EQ(env->messages().texts.last(),
              QStringLiteral("Bei der Datei handelt es sich um keine Exportdatei aus dem KVR Tarvik"));
    EXPECT_EQ(abbild(QStringLiteral("spender")), vorher);

    env->dialogs().answers.push_back(std::nullopt);
    Frame_Spenden_Spender->BT_Spender_TV_LadenClick(Frame_Spenden_Spender->BT_Spender_TV_Laden);
    EXPECT_EQ(abbild(QStringLiteral("spender")), vorher);
}

TEST_F(ImportTest, ShortLinesAreSkippedAndNamedInOneClosingMessage)
{
    importieren(kKopf + "\n" + mitglied("1", "Erster") + "\n\n1\tkurz\n" + mitglied("2", "Zweiter") + "\n2\t3\t4\n");
    EXPECT_EQ(env->messages().texts.last(),
              QStringLiteral("2 Zeilen der Datei enthalten weniger als 13 Felder und wurden nicht eingelesen. Alle "
                             "übrigen Mitglieder wurden übernommen."));
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender where tv_vereinsref = 4711")), 2);
}

TEST_F(ImportTest, AFailureHalfwayLeavesTheEarlierImportInPlace)
{
    importieren(kKopf + "\n" + mitglied("1", "Erster") + "\n");
    const QStringList vorher = abbild(QStringLiteral("spender"));
    env->db().exec(QStringLiteral("create trigger stoerung before insert on spender when new.nachname = 'Zweiter' "
                                  "begin select raise(abort, 'gestört'); end"));
    EXPECT_ANY_THROW(importieren(kKopf + "\n" + mitglied("1", "Erster") + "\n" + mitglied("2", "Zweiter") + "\n"));
    EXPECT_EQ(abbild(QStringLiteral("spender")), vorher);
}

} // namespace
