// The donor restore of the backup screen names the donors whose data the
// backup would change, add or take away, and replaces them only on "Ja".

#include "test_sicherung_fixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Drives the donor restore of the backup screen through its button and checks the messages and the
// database after each answer. The fixture sets three donors, writes and loads a backup, and keeps
// a snapshot of the tables from that moment. A test then changes the donors, queues an answer and
// presses the button, so a difference always reads from the program's value to the backup's. The
// last test skips the screen and the database and checks directly how a long list of differences
// is shortened.
const QString kSpenderFrage =
    QStringLiteral("Sind Sie sicher, dass Sie die im Programm befindlichen Daten überschreiben möchten?");
// Ends in two breaks because the list of donors follows directly; the notice about the safety copy
// and the question come after that list.
const QString kSpenderEinleitung =
    QStringLiteral("Das Zurückladen ersetzt die gesamte Spenderliste des Mandanten durch die Spender der Sicherung. "
                   "Folgende Spender weichen dabei von den Daten im Programm ab:\r\r");
const QString kSpenderGleich =
    QStringLiteral("Die Spender der Sicherung stimmen mit den Spendern im Programm überein. Es muss nichts "
                   "zurückgeladen werden; die Spender im Programm bleiben unverändert.");

// Donor ids are the club number times 1000000 plus the donor's counter within the club. The three
// constants use counters 1 to 3, and neuerSpender builds its ids the same way, so a new donor
// needs another counter.
class SpenderRuecksicherungTest : public SicherungTest {
protected:
    static constexpr qint64 kMueller = kVerein * 1000000 + 1;
    static constexpr qint64 kSchmidt = kVerein * 1000000 + 2;
    static constexpr qint64 kVerband = kVerein * 1000000 + 3;

    // The order matters: spenderSetzen only updates, and an update on a missing id changes nothing
    // without an error, so the donors must exist before their names and addresses are set. The
    // club row starts offline with version_spender 3, the value the first test expects to find
    // unchanged after "Nein".
    void SetUp() override
    {
        SicherungTest::SetUp();
        vereinFuellen();
        periodeOeffnen(kP2, 2024);
        spenderSetzen(kMueller, QString(), QStringLiteral("Müller"), QStringLiteral("Hans"), QStringLiteral("10115"),
                      QStringLiteral("Berlin"));
        spenderSetzen(kSchmidt, QString(), QStringLiteral("Schmidt"), QStringLiteral("Anna"), QStringLiteral("04109"),
                      QStringLiteral("Leipzig"));
        spenderSetzen(kVerband, QStringLiteral("Förderverein Musik"), QStringLiteral("Kraus"), QString(),
                      QStringLiteral("80331"), QStringLiteral("München"));
        db().exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online, version_spender) values "
                                 "(4711, 'offline', 3)"));
    }

    // Overwrites all five columns, so a caller that wants to change one field must repeat the
    // others; otherwise the message would list more differences than intended.
    void spenderSetzen(qint64 id, const QString& organisation, const QString& nachname, const QString& vorname,
                       const QString& plz, const QString& ort)
    {
        db().exec(QStringLiteral("update spender set organisation = ?, nachname = ?, vorname = ?, plz = ?, ort = ? "
                                 "where id = ?"),
                  {organisation, nachname, vorname, plz, ort, id});
    }

    // Leaves organisation, plz and ort unset. Counter 7 gives the id kVerein * 1000000 + 7.
    void neuerSpender(qint64 zaehler, const QString& nachname, const QString& vorname)
    {
        db().exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, nachname, vorname) values "
                                 "(?, ?, 4711, ?, ?)"),
                  {kVerein * 1000000 + zaehler, zaehler, nachname, vorname});
    }

    // Writes the club's backup and loads it on the screen.
    void sicherungLaden()
    {
        const QString pfad = datei(QStringLiteral("spender.kvrb"));
        ASSERT_TRUE(maske().SicherungSchreiben(pfad, passwort(), 0, kVerein, 1));
        m_gesichert = abbild();
        env->dialogs().answers.push_back(pfad);
        maske().CornerButtonHerstellenClick(maske().CornerButtonHerstellen);
        ASSERT_TRUE(SicherungsZeilen);
        env->messages().texts.clear();
        env->messages().questions.clear();
    }

    // The answer has to be queued before the click, since the question is asked during it. If no
    // question comes, the answer stays in the queue and would serve a later question, so the
    // caller must clear it. The donor button is passed as sender to a handler whose name speaks of
    // periods.
    void spenderKnopf(QMessageBox::StandardButton antwort)
    {
        env->messages().answers.push_back(antwort);
        maske().CB_Buchungsperiode_ladenClick(maske().CB_Spender_laden);
    }

    // Rows by table name as they were when the backup was written; the tests compare only the
    // "spender" entry with it.
    QMap<QString, QStringList> m_gesichert;
};

} // namespace

// The cases share one database and run in order. Each case that finds differences ends with a
// restore, which undoes its change for the next one; that is why counter 7 can be inserted again
// in "alles zugleich".
TEST_F(SpenderRuecksicherungTest, TheDonorsThatDifferAreNamedAndReplacedOnlyOnYes)
{
    struct Fall {
        const char* name;
        std::function<void()> aendern; // after the backup
        QString liste;                                            // empty: the donors agree
    };
    const QList<Fall> faelle = {
        {"geänderte Anschrift (anderer Arbeitsplatz)",
         [this] {
             spenderSetzen(kMueller, QString(), QStringLiteral("Müller"), QStringLiteral("Hans"),
                             QStringLiteral("20095"), QStringLiteral("Hamburg"));
         },
         QStringLiteral("Geändert – 1 Spender (im Programm → in der Sicherung):\r"
                        "- Müller, Hans: PLZ 20095 → 10115, Ort Hamburg → Berlin")},
        {"Name geleert",
         [this] {
             // The donor is still named by its organisation, and the emptied field is shown as
             // "(leer)" instead of a blank before the arrow.
             spenderSetzen(kVerband, QStringLiteral("Förderverein Musik"), QString(), QString(),
                             QStringLiteral("80331"), QStringLiteral("München"));
         },
         QStringLiteral("Geändert – 1 Spender (im Programm → in der Sicherung):\r"
                        "- Förderverein Musik: Nachname (leer) → Kraus")},
        {"seit der Sicherung gelöscht",
         [this] {
             // A donor missing from the program counts as added, because the list describes what
             // the restore would do, not what the user did.
             db().exec(QStringLiteral("delete from spender where id = ?"), {kSchmidt});
         },
         QStringLiteral("Hinzugefügt – 1 Spender (nur in der Sicherung):\r- Schmidt, Anna")},
        {"seit der Sicherung angelegt",
         [this] { neuerSpender(7, QStringLiteral("Neumann"), QStringLiteral("Nina")); },
         QStringLiteral("Entfernt – 1 Spender (nur im Programm, nicht in der Sicherung):\r- Neumann, Nina")},
        {"alles zugleich",
         [this] {
             neuerSpender(7, QStringLiteral("Neumann"), QStringLiteral("Nina"));
             db().exec(QStringLiteral("delete from spender where id = ?"), {kSchmidt});
             db().exec(QStringLiteral("update spender set ort = 'Köln' where id = ?"), {kMueller});
         },
         QStringLiteral("Geändert – 1 Spender (im Programm → in der Sicherung):\r- Müller, Hans: Ort Köln → Berlin"
                        "\r\rHinzugefügt – 1 Spender (nur in der Sicherung):\r- Schmidt, Anna"
                        "\r\rEntfernt – 1 Spender (nur im Programm, nicht in der Sicherung):\r- Neumann, Nina")},
        // What the writer of a backup cleans is no difference.
        {"Zeilenumbruch im Ort",
         [this] {
             db().exec(QStringLiteral("update spender set ort = ? where id = ?"),
                         {QStringLiteral("Berlin\nMitte"), kMueller});
             // Writes a second backup that replaces the one loaded before the case, so program and
             // backup both come from the value with the line break. The break stays in the
             // database afterwards, which does no harm as the next case writes its own backup.
             sicherungLaden();
         },
         QString()},
        {"nichts geändert", [] {}, QString()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        sicherungLaden();
        f.aendern();
        // Taken after the change, because "Nein" must keep the changed donors, not bring back the
        // saved ones.
        const auto vorher = abbild();
        // Reset so that the 1901 expected after "Ja" can only come from this case, and a tag still
        // 0 shows that nothing was restored.
        Form_DataCon->Rec_SubRoutinen.setTag(0);

        spenderKnopf(QMessageBox::No);
        EXPECT_EQ(abbild(), vorher);
        EXPECT_EQ(db().scalar(QStringLiteral("select version_spender from vereine where vereinsnummer = 4711")).toInt(), 3);
        if (f.liste.isEmpty()) {
            EXPECT_EQ(env->messages().texts, QStringList{kSpenderGleich});
            EXPECT_TRUE(env->messages().questions.empty());
            EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.tag(), 0);
            // No question was asked, so the queued "Nein" is still there and would otherwise
            // answer the next case's question.
            env->messages().answers.clear();
            continue;
        }
        ASSERT_EQ(env->messages().questions.size(), 1u);
        EXPECT_EQ(env->messages().questions[0].text, kSpenderEinleitung + f.liste + QStringLiteral("\r\r")
                                                         + SicherungMeldung::wirdVorherGesichert()
                                                         + QStringLiteral("\r\r") + kSpenderFrage);
        EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::No);
        EXPECT_EQ(env->messages().questions[0].buttons, MessageService::Buttons(QMessageBox::Yes | QMessageBox::No));

        env->messages().texts.clear();
        // Listed before the click so that the one new copy can be told apart from those of earlier
        // cases.
        const QStringList kopien = sicherheitskopien();
        spenderKnopf(QMessageBox::Yes);
        // The register as it was is kept in a file first, which the message names.
        const QStringList neu = neueSicherheitskopien(kopien);
        ASSERT_EQ(neu.size(), 1);
        EXPECT_EQ(env->messages().texts.last(),
                  SicherungMeldung::erfolgreich() + SicherungMeldung::vorherGesichert(neu[0]));
        EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.tag(), 1901);
        // Only the donor table may change: every other table in the snapshot must equal its state
        // before the click.
        auto erwartet = vorher;
        erwartet[QStringLiteral("spender")] = m_gesichert[QStringLiteral("spender")];
        EXPECT_EQ(abbild(), erwartet);
        // Now the donors agree with the backup.
        env->messages().texts.clear();
        spenderKnopf(QMessageBox::Yes);
        EXPECT_EQ(env->messages().texts, QStringList{kSpenderGleich});
        env->messages().answers.clear();
    }
}

TEST_F(SpenderRuecksicherungTest, OnlineTheDonorCounterStaysAsItWasWhateverTheAnswer)
{
    db().exec(QStringLiteral("update vereine set offline_online = 'online', version_spender = 5"));
    OnlineModus = 1;
    sicherungLaden();
    db().exec(QStringLiteral("update spender set plz = '99999' where id = ?"), {kSchmidt});
    const auto geaendert = abbild();
    // "Nein" has to come first: it leaves the difference in place, so the second pass is asked
    // again. After "Ja" the donors would agree and there would be no question.
    for (const auto antwort : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(antwort == QMessageBox::Yes ? "Ja" : "Nein");
        env->messages().questions.clear();
        spenderKnopf(antwort);
        ASSERT_EQ(env->messages().questions.size(), 1u);
        const QString& frage = env->messages().questions[0].text;
        EXPECT_TRUE(frage.contains(QStringLiteral("- Schmidt, Anna: PLZ 99999 → 04109"))) << frage.toStdString();
        EXPECT_TRUE(frage.contains(kSpenderFrage + QStringLiteral("\r\rIhr Mandant wird auf dem Server geführt")));
        EXPECT_EQ(db().scalar(QStringLiteral("select version_spender from vereine where vereinsnummer = 4711")).toInt(), 5);
        EXPECT_EQ(abbild()[QStringLiteral("spender")],
                  (antwort == QMessageBox::Yes ? m_gesichert : geaendert)[QStringLiteral("spender")]);
    }
}

TEST_F(SpenderRuecksicherungTest, ALongListShowsAFewDonorsOfEachKindAndCountsTheRest)
{
    sicherungLaden();
    // Names are padded to two digits, Neu00 to Neu19, so that name order is also number order and
    // the cut falls at a known donor.
    for (int i = 0; i < 20; ++i)
        neuerSpender(100 + i, QStringLiteral("Neu%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("Vorname"));
    db().exec(QStringLiteral("update spender set ort = 'Anderswo' where id in (?, ?, ?)"), {kMueller, kSchmidt, kVerband});
    spenderKnopf(QMessageBox::No);
    ASSERT_EQ(env->messages().questions.size(), 1u);
    const QString frage = env->messages().questions[0].text;
    const QStringList zeilen = frage.split(u'\r');
    // Three changed donors whole, then as many of the twenty as the rest of
    // twelve lines allow, in name order.
    EXPECT_EQ(zeilen.filter(QRegularExpression(QStringLiteral("^- "))).size(), 12);
    EXPECT_TRUE(frage.contains(QStringLiteral("Geändert – 3 Spender")));
    EXPECT_TRUE(frage.contains(QStringLiteral("Entfernt – 20 Spender (nur im Programm, nicht in der Sicherung):\r"
                                              "- Neu00, Vorname\r")));
    // Twelve lines less the three changed donors leave nine, Neu00 to Neu08, and 20 - 9 = 11 are
    // only counted.
    EXPECT_TRUE(frage.contains(QStringLiteral("- Neu08, Vorname\r… und 11 weitere\r\r")
                               + SicherungMeldung::wirdVorherGesichert() + QStringLiteral("\r\r") + kSpenderFrage))
        << frage.toStdString();
    EXPECT_FALSE(frage.contains(QStringLiteral("Neu09")));
}

// With 61 differences and room for 12, each of the three kinds first gets 12 / 3 = 4 lines. The
// single removed donor needs one, and its three spare lines go to the changed ones: 7 + 4 + 1 =
// 12. So G0 to G6 are shown and 23 counted, H0 to H3 shown and 26 counted.
TEST_F(SpenderRuecksicherungTest, EveryKindOfDifferenceKeepsSomeLinesWhenTheListIsCut)
{
    using Art = SpenderAbweichung::Art;
    QList<SpenderAbweichung> liste;
    for (int i = 0; i < 30; ++i)
        liste << SpenderAbweichung{Art::Geaendert, i, QStringLiteral("G%1").arg(i), {QStringLiteral("Ort a → b")}};
    for (int i = 0; i < 30; ++i)
        liste << SpenderAbweichung{Art::Hinzugefuegt, 100 + i, QStringLiteral("H%1").arg(i), {}};
    liste << SpenderAbweichung{Art::Entfernt, 200, QStringLiteral("E"), {}};
    const QString text = SpenderAbweichungenText(liste, 12);
    const QStringList zeilen = text.split(u'\r');
    EXPECT_EQ(zeilen.filter(QRegularExpression(QStringLiteral("^- "))).size(), 12);
    // Four of each first, the lines left over to the first group.
    EXPECT_TRUE(text.contains(QStringLiteral("- G6: Ort a → b\r… und 23 weitere")));
    // An entry without field changes is just the name, with no colon. The entries keep the order
    // of the list passed in; sorted as text, G10 would come before G6.
    EXPECT_TRUE(text.contains(QStringLiteral("- H3\r… und 26 weitere")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Entfernt – 1 Spender (nur im Programm, nicht in der Sicherung):\r- E")));
}
