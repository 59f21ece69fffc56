// A period restore against the data it replaces: the document store's
// settings (the delete protection among them) and the records of documents
// on the store stay, in the user's restore and in a download alike, and the
// question names what the backup lacks before the user answers.

#include "test_sicherung_fixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The tests compare one period before and after a restore. Each builds the state to be saved,
// writes a backup, changes the data and restores, either through the screen with ladenUeberMaske
// and then periodenKnopf, or by filling SicherungsZeilen and calling DatenZuruecksichern directly.
// The last argument of that call is 1 for a restore from a file and 0 for a download.
// SicherungsZeilen holds the loaded backup between the two steps, so it must be set before the
// restore starts.
class PeriodenRuecksicherungTest : public SicherungTest {
protected:
    static constexpr qint64 kP = kP2;
    // Account ids are the period followed by four digits for the account number, so the same
    // account in another period has another id.
    static constexpr qint64 kKasse = kP * 10000 + 1000;
    static constexpr qint64 kBank = kP * 10000 + 1200;

    void SetUp() override
    {
        SicherungTest::SetUp();
        // The open user is the one who saves bookings by default. The question names the saver
        // only for bookings of somebody else, as the tests with Bernd and without him show.
        AktNutzer = QStringLiteral("Kassenwart");
        // The period has to exist before it is opened and before accounts refer to it.
        periodeAnlegen(kP, kVerein, 2024);
        periodeOeffnen(kP, 2024);
        konto(kKasse, 1000, QStringLiteral("Kasse"));
        konto(kBank, 1200, QStringLiteral("Girokonto Sparkasse"));
    }

    void konto(qint64 id, int nummer, const QString& name) { kontoAnlegen(kP, id, nummer, name); }

    // The number n takes the last three digits, so it must stay below 1000 to keep the ids of two
    // periods apart. Documents have six digits for it.
    static qint64 buchungId(int n) { return kP * 1000 + n; }
    static qint64 belegId(int n) { return kP * 1000000 + n; }
    // A document's modul_id is text and holds either the id of its booking or, for a document
    // without one, the period followed by this word.
    static QString keineZuordnung() { return QString::number(kP) + QStringLiteral("KEINEZUORDNUNG"); }
    static QString zuBuchung(int n) { return QString::number(buchungId(n)); }

    // A booking without cost centres, saved by the user given.
    void buchung(int n, qint64 konto, const QString& datum, int geloescht = 2,
                 const QString& wer = QStringLiteral("Kassenwart"))
    {
        // The same account stands on both sides, which is enough here because the question groups
        // by finkto_ktoplan_id. geloescht is 2 for a live booking and 1 for a deleted one.
        QVariantMap b{{QStringLiteral("vereinsstamm_id"), kP},
                      {QStringLiteral("erstell_user"), wer},
                      {QStringLiteral("id"), buchungId(n)},
                      {QStringLiteral("finkto_ktoplan_id"), konto},
                      {QStringLiteral("gegenkto_ktoplan_id"), konto},
                      {QStringLiteral("datum"), datum},
                      {QStringLiteral("geloescht"), geloescht}};
        // The five cost centres and their shares are set to null explicitly, so the row refers to
        // no cost centre.
        for (int k = 1; k <= 5; ++k) {
            b.insert(QStringLiteral("kst%1_id").arg(k), QVariant());
            b.insert(QStringLiteral("kst%1proz").arg(k), QVariant());
        }
        zeileEinfuegen(QStringLiteral("buchungen"), b);
    }

    void beleg(int n, const QString& datei, const QString& modul, const QString& flag = QStringLiteral("I"))
    {
        zeileEinfuegen(QStringLiteral("dokumente"),
                       {{QStringLiteral("vereinsstamm_id"), kP},
                        {QStringLiteral("id"), belegId(n)},
                        {QStringLiteral("zaehler"), n},
                        {QStringLiteral("version"), 1},
                        {QStringLiteral("dateiname"), datei},
                        {QStringLiteral("dateiname_server"), QStringLiteral("%1_%2_%3_1.pdf").arg(datei).arg(kP).arg(n)},
                        {QStringLiteral("modul_id"), modul},
                        {QStringLiteral("actionflag"), flag},
                        {QStringLiteral("loesch_datum"), flag == QLatin1String("D") ? QVariant(QStringLiteral("2024-04-02 10:00:00")) : QVariant()}});
    }

    void belegLoeschen(int n)
    {
        // Deleting marks the record and keeps the row, since the restore has to carry the mark on.
        db().exec(QStringLiteral("update dokumente set actionflag = 'D', loesch_datum = '2024-04-02 10:00:00' where id = ?"),
                  {belegId(n)});
    }

    // The store settings of the period as the settings screen writes them
    // (an empty host: no store).
    void ablage(const QString& host, const QString& schutz, int generation,
                const QString& passwort = QStringLiteral("A1B2C3"))
    {
        // The old settings go first, so each call replaces the whole set and an empty host leaves
        // the period without any.
        db().exec(QStringLiteral("delete from sonstige_angaben where vereinsstamm_id = ? and referenz like 'DO%'"), {kP});
        if (host.isEmpty())
            return;
        // The generation, stored under DO_EinstMaxNr, is what tells which of two sets was saved
        // later. The tests raise it by hand whenever the administrator is meant to have saved
        // again.
        const QList<QPair<QString, QString>> werte = {
            {QStringLiteral("DO_FTPHost"), host},
            {QStringLiteral("DO_FTPVerzeichnis"), QStringLiteral("/belege/")},
            {QStringLiteral("DO_FTPBenutzer"), QStringLiteral("kassenwart")},
            {QStringLiteral("DO_FTPPasswort"), passwort},
            {QStringLiteral("DO_FTPPort"), QStringLiteral("22")},
            {QStringLiteral("DO_LoeschSchutz"), schutz},
            {QStringLiteral("DO_EinstMaxNr"), QString::number(generation)}};
        for (const auto& [k, v] : werte)
            db().exec(QStringLiteral("insert into sonstige_angaben (vereinsstamm_id, referenz, beschreibung, inhalt) "
                                     "values (?, ?, '', ?)"),
                      {kP, k, v});
    }

    QStringList ablageJetzt()
    {
        QStringList z;
        Dataset q(db());
        // Sorted by name, so that two lists are equal whenever the settings are, in whatever order
        // the rows were inserted.
        q.setSql(QStringLiteral("select referenz, inhalt from sonstige_angaben where vereinsstamm_id = ? and "
                                "referenz like 'DO%' order by referenz"));
        q.setParams({kP});
        for (q.open(); !q.eof(); q.next())
            z << q.field(0).toString() + u'=' + q.field(1).toString();
        return z;
    }

    // id counter, flag and assignment of every document record.
    QStringList belegeJetzt()
    {
        QStringList z;
        Dataset q(db());
        // A row reads like "2|I|" followed by the booking's id. The order by counter lets a test
        // compare the whole list.
        q.setSql(QStringLiteral("select zaehler, actionflag, modul_id from dokumente where vereinsstamm_id = ? "
                                "order by zaehler"));
        q.setParams({kP});
        for (q.open(); !q.eof(); q.next())
            z << q.field(0).toString() + u'|' + q.field(1).toString() + u'|' + q.field(2).toString();
        return z;
    }

    // Every value of a document record but its flag and assignment.
    QString ohneZuordnung(qint64 id)
    {
        Dataset q(db());
        // Selecting all columns brings any column added to the table later into the comparison
        // without a change here.
        q.setSql(QStringLiteral("select * from dokumente where id = ?"));
        q.setParams({id});
        q.open();
        QStringList werte;
        for (int i = 0; i < q.fieldCount(); ++i)
            if (q.field(i).name() != QLatin1String("actionflag") && q.field(i).name() != QLatin1String("modul_id"))
                werte << (q.field(i).isNull() ? QStringLiteral("NULL") : q.field(i).toString());
        return werte.join(u'|');
    }

    QString sicherungSchreiben()
    {
        const QString pfad = datei(QStringLiteral("vorher.kvrb"));
        EXPECT_TRUE(maske().SicherungSchreiben(pfad, passwort(), 0, kVerein, 1));
        return pfad;
    }

    // The plain lines of a backup of the club as it is now.
    QStringList klartext()
    {
        // An empty password gives a file whose lines can be read as they are. The tests turn these
        // lines into SicherungsZeilen and so get around the file dialog.
        const QString pfad = datei(QStringLiteral("klar"));
        EXPECT_TRUE(maske().SicherungSchreiben(pfad, QString(), 0, kVerein, 1));
        return klartextZeilen(pfad);
    }

    void ladenUeberMaske(const QString& pfad)
    {
        env->dialogs().answers.push_back(pfad);
        maske().CornerButtonHerstellenClick(maske().CornerButtonHerstellen);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(SicherungsZeilen);
        // Messages from loading are dropped, so that the test counts only what the period button
        // shows.
        env->messages().texts.clear();
        env->messages().questions.clear();
    }

    void periodenKnopf(QMessageBox::StandardButton antwort)
    {
        // The answer has to wait in the queue before the click, because the question is asked and
        // answered during the click. If no question comes, the answer simply stays there.
        env->messages().answers.push_back(antwort);
        maske().CB_Buchungsperiode_ladenClick(maske().CB_Buchungsperiode_laden);
    }
};

} // namespace

// The case met in use: a safety backup from before the delete protection
// and before a receipt, restored by a user who is not the administrator.
TEST_F(PeriodenRuecksicherungTest, ABackupFromBeforeTheProtectionAndAReceiptKeepsBothAndNamesWhatGoes)
{
    // Generation 1 without the protection goes into the backup; generation 2 with it is the later
    // state that has to survive.
    ablage(QStringLiteral("sftp.tsv-gruen-weiss.de"), QStringLiteral("0"), 1);
    buchung(1, kKasse, QStringLiteral("2024-01-10"));
    buchung(2, kBank, QStringLiteral("2024-01-15"));
    beleg(1, QStringLiteral("Kassenbon_Januar.pdf"), zuBuchung(1));
    const QString pfad = sicherungSchreiben();

    // Since the backup: the administrator switched the protection on, a
    // colleague booked and filed receipts.
    ablage(QStringLiteral("sftp.tsv-gruen-weiss.de"), QStringLiteral("1"), 2);
    const QString kollege = QStringLiteral("Bernd");
    // Bookings 3 to 5 are missing from the backup and will go: one on account 1000 and two on
    // 1200, the later of these on 14.03.
    buchung(3, kBank, QStringLiteral("2024-03-01"), 2, kollege);
    buchung(4, kBank, QStringLiteral("2024-03-14"), 2, kollege);
    buchung(5, kKasse, QStringLiteral("2024-02-02"), 2, kollege);
    // Three kinds of receipt: 2 belongs to booking 1, which the backup has; 3 belongs to booking
    // 3, which goes; 4 has no booking. All three files lie on the store, so all three records must
    // stay.
    beleg(2, QStringLiteral("Rechnung_Getraenke.pdf"), zuBuchung(1));
    beleg(3, QStringLiteral("Rechnung_Hallenmiete.pdf"), zuBuchung(3));
    beleg(4, QStringLiteral("Kontoauszug_Maerz.pdf"), keineZuordnung());
    const QStringList ablageVorher = ablageJetzt();
    ladenUeberMaske(pfad);
    // Taken after the file is loaded, so the comparison covers the click alone.
    const auto vorher = abbild();

    // Answering no comes first, to show that the question by itself changes nothing. The loaded
    // lines remain, so the second click needs no new load.
    periodenKnopf(QMessageBox::No);
    ASSERT_EQ(env->messages().questions.size(), 1u);
    // Only Rechnung_Hallenmiete.pdf is marked as losing its assignment, since its booking goes.
    // Kontoauszug_Maerz.pdf had none before, so there is nothing to announce.
    EXPECT_EQ(env->messages().questions[0].text,
              kEinleitungPeriode
                  + QStringLiteral("Entfallen – 3 Buchungen, je Finanzkonto:\r"
                                   "- 1000 Kasse: 1 Buchung vom 02.02.2024, gespeichert von Bernd\r"
                                   "- 1200 Girokonto Sparkasse: 2 Buchungen, die letzte vom 14.03.2024, gespeichert "
                                   "von Bernd\r\r"
                                   "Bleiben erhalten – 3 Belege, seit der Sicherung abgelegt, bei ihrer Buchung, sofern "
                                   "die Sicherung sie enthält:\r"
                                   "- Rechnung_Getraenke.pdf\r"
                                   "- Rechnung_Hallenmiete.pdf → ohne Zuordnung\r"
                                   "- Kontoauszug_Maerz.pdf\r\r")
                  + SicherungMeldung::wirdVorherGesichert() + QStringLiteral("\r\r") + kFrageUeberschreiben);
    EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(abbild(), vorher);

    periodenKnopf(QMessageBox::Yes);
    // One copy after both clicks: the safety backup is written once the user has agreed, not when
    // the question is shown.
    ASSERT_EQ(sicherheitskopien().size(), 1);
    EXPECT_EQ(env->messages().texts.last(),
              SicherungMeldung::erfolgreich() + SicherungMeldung::vorherGesichert(sicherheitskopien()[0]));
    EXPECT_EQ(ablageJetzt(), ablageVorher);
    // The inner select sorts the ids before they are joined; group_concat by itself promises no
    // order.
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(id) from (select id from buchungen order by id)")).toString(),
              zuBuchung(1) + u',' + zuBuchung(2));
    EXPECT_EQ(belegeJetzt(), (QStringList{QStringLiteral("1|I|") + zuBuchung(1), QStringLiteral("2|I|") + zuBuchung(1),
                                          QStringLiteral("3|U|") + keineZuordnung(),
                                          QStringLiteral("4|I|") + keineZuordnung()}));
    // The period button leaves the foreign keys on. Tests that call DatenZuruecksichern directly
    // switch them on themselves after a success.
    EXPECT_TRUE(db().foreignKeysOn());
}

// The store settings are the administrator's: a restore, from a file or
// downloaded, brings the backup's only where the period has no store or
// the backup's were saved later.
TEST_F(PeriodenRuecksicherungTest, TheStoreSettingsStayUnlessTheBackupsAreTheAdministratorsLaterOnes)
{
    struct Ablage {
        QString host;
        QString schutz;
        int generation;
        QString passwort = QStringLiteral("A1B2C3");
    };
    const QString host = QStringLiteral("sftp.tsv-gruen-weiss.de");
    // The backup's settings come in two cases: the period has no store now, or the backup's
    // generation is higher. With 1 against 2 the present ones stay, and with 2 against 2 as well,
    // although the protection differs. With 4 against 3 the backup's come, even when they switch
    // the protection off.
    const struct {
        const char* name;
        Ablage sicherung;
        Ablage jetzt;
        bool sicherungKommt;
    } faelle[] = {
        {"Sicherung von vor dem Löschschutz", {host, "0", 1}, {host, "1", 2}, false},
        {"Sicherung von vor der Belegablage", {{}, {}, 0}, {host, "1", 1}, false},
        {"Passwort seitdem geändert", {host, "1", 1, "ALT111"}, {host, "1", 2, "NEU222"}, false},
        {"Schutz seitdem vom Administrator aus", {host, "1", 2}, {host, "0", 3}, false},
        {"gleiche Generation", {host, "0", 2}, {host, "1", 2}, false},
        {"neuer Computer ohne Belegablage", {host, "1", 3}, {{}, {}, 0}, true},
        {"später vom Administrator ausgeschaltet (Download)", {host, "0", 4}, {host, "1", 3}, true},
        {"später vom Administrator eingeschaltet (Download)", {host, "1", 4}, {host, "0", 3}, true},
    };
    for (const auto& f : faelle) {
        // The rule is the same for a file and a download, so each case runs through both.
        for (const int pruefung : {1, 0}) {
            SCOPED_TRACE(std::string(f.name) + (pruefung == 1 ? " (Datei)" : " (Download)"));
            // The period is first put into the state of the backup, saved, and then put into its
            // present state. Both states are read back as lists, and the restore must yield
            // exactly one of them.
            ablage(f.sicherung.host, f.sicherung.schutz, f.sicherung.generation, f.sicherung.passwort);
            const QStringList gesichert = ablageJetzt();
            SicherungsZeilen = BackupLines::fromLines(klartext());
            ablage(f.jetzt.host, f.jetzt.schutz, f.jetzt.generation, f.jetzt.passwort);
            const QStringList jetzt = ablageJetzt();
            ASSERT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString::number(kP), 1, pruefung));
            // Switched on again for the next round, which writes to the same database.
            db().setForeignKeys(true);
            // The whole set is compared, so a mixture, such as the old password with the new
            // protection, would fail too.
            EXPECT_EQ(ablageJetzt(), f.sicherungKommt ? gesichert : jetzt);
        }
    }
}

// No file on the store loses its record: each document's record after a
// restore, from a file or downloaded, by what the backup and the data here
// hold.
TEST_F(PeriodenRuecksicherungTest, EveryDocumentOnTheStoreKeepsItsRecord)
{
    // While a booking is being entered it has no id yet, so its document carries the period and a
    // time instead. No booking ever matches this text, and the record therefore ends up without an
    // assignment.
    const QString temporaer = QString::number(kP) + QStringLiteral("-2024-05-02 10:11:12.123");
    // Each row's place, counted from 1, is also its document's number, in both functions and in
    // the check. A document keeps its new assignment only if the backup holds that booking
    // undeleted. Where both sides have the record, a deletion on either side wins, and otherwise
    // the backup's assignment applies.
    const struct {
        const char* name;
        std::function<void(int n)> vorher; // in the backup
        std::function<void(int n)> seitdem;
        QString danach;                    // flag|assignment, or "-" for no record
    } faelle[] = {
        {"seitdem zur gesicherten Buchung abgelegt", [](int) {},
         [&](int n) { beleg(n, QStringLiteral("a.pdf"), zuBuchung(1)); }, QStringLiteral("I|") + zuBuchung(1)},
        {"seitdem einer gesicherten Buchung zugeordnet", [](int) {},
         [&](int n) { beleg(n, QStringLiteral("a.pdf"), zuBuchung(2), QStringLiteral("U")); },
         QStringLiteral("U|") + zuBuchung(2)},
        {"seitdem zu einer neuen Buchung abgelegt", [](int) {},
         [&](int n) { beleg(n, QStringLiteral("a.pdf"), zuBuchung(3)); }, QStringLiteral("U|") + keineZuordnung()},
        {"zu einer Buchung, die in der Sicherung gelöscht ist", [](int) {},
         [&](int n) { beleg(n, QStringLiteral("a.pdf"), zuBuchung(4)); }, QStringLiteral("U|") + keineZuordnung()},
        {"während einer Erfassung abgelegt", [](int) {},
         [&](int n) { beleg(n, QStringLiteral("a.pdf"), temporaer, QStringLiteral("T")); },
         QStringLiteral("U|") + keineZuordnung()},
        {"seitdem ohne Zuordnung abgelegt", [](int) {},
         [&](int n) { beleg(n, QStringLiteral("a.pdf"), keineZuordnung()); }, QStringLiteral("I|") + keineZuordnung()},
        {"seitdem abgelegt und gelöscht", [](int) {},
         [&](int n) { beleg(n, QStringLiteral("a.pdf"), keineZuordnung(), QStringLiteral("D")); },
         QStringLiteral("D|") + keineZuordnung()},
        {"seitdem gelöscht", [&](int n) { beleg(n, QStringLiteral("a.pdf"), zuBuchung(1)); },
         [&](int n) { belegLoeschen(n); }, QStringLiteral("D|") + zuBuchung(1)},
        {"in der Sicherung gelöscht (neuere Sicherung)",
         [&](int n) { beleg(n, QStringLiteral("a.pdf"), zuBuchung(1), QStringLiteral("D")); },
         [&](int n) {
             // The backup has this document as deleted and the data here has it live, as when the
             // backup is the newer of the two. The deletion must come back with the restore.
             db().exec(QStringLiteral("update dokumente set actionflag = 'I', loesch_datum = null where id = ?"),
                       {belegId(n)});
         },
         QStringLiteral("D|") + zuBuchung(1)},
        {"seitdem neu zugeordnet", [&](int n) { beleg(n, QStringLiteral("a.pdf"), zuBuchung(1)); },
         [&](int n) {
             db().exec(QStringLiteral("update dokumente set actionflag = 'U', modul_id = ? where id = ?"),
                       {zuBuchung(2), belegId(n)});
         },
         QStringLiteral("I|") + zuBuchung(1)},
    };
    for (const int pruefung : {1, 0}) {
        SCOPED_TRACE(pruefung == 1 ? "Datei" : "Download");
        // The second pass starts without the rows the first one left, which would otherwise
        // collide with the same ids.
        for (const char* t : {"dokumente", "buchungen"})
            db().exec(QStringLiteral("delete from %1 where vereinsstamm_id = ?").arg(QLatin1String(t)), {kP});
        buchung(1, kKasse, QStringLiteral("2024-01-10"));
        buchung(2, kBank, QStringLiteral("2024-01-10"));
        // Booking 4 is deleted when the backup is written and live again afterwards, so a document
        // can be filed to it here that the backup's state cannot hold.
        buchung(4, kBank, QStringLiteral("2024-01-12"), 1);
        int n = 0;
        for (const auto& f : faelle)
            f.vorher(++n);
        // The dividing line between the two states: what comes before is in the backup, what
        // follows exists only in the database.
        SicherungsZeilen = BackupLines::fromLines(klartext());
        buchung(3, kBank, QStringLiteral("2024-03-01"));
        db().exec(QStringLiteral("update buchungen set geloescht = 2 where id = ?"), {buchungId(4)});
        // Counting starts again, so that each case changes the document it created above.
        n = 0;
        for (const auto& f : faelle)
            f.seitdem(++n);
        // Document 3 belongs to the third row, filed to the new booking 3. A row put in before
        // that one means adjusting this number here and below.
        const QString neueBuchungVorher = ohneZuordnung(belegId(3));
        ASSERT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString::number(kP), 1, pruefung));
        db().setForeignKeys(true);
        const QStringList danach = belegeJetzt();
        // A record loses only its assignment.
        EXPECT_EQ(ohneZuordnung(belegId(3)), neueBuchungVorher);
        n = 0;
        for (const auto& f : faelle) {
            SCOPED_TRACE(f.name);
            ++n;
            // The pattern is tied to the start and the separator, so 1 does not match 10.
            // Comparing with a list of one entry also catches a record that is lost or doubled.
            EXPECT_EQ(danach.filter(QRegularExpression(QStringLiteral("^%1\\|").arg(n))),
                      QStringList{QString::number(n) + u'|' + f.danach});
        }
    }
}

TEST_F(PeriodenRuecksicherungTest, AFailureWhileTheKeptRowsGoBackLeavesTheDatabaseAsBefore)
{
    // The saved protection is 0 and the present one 1, so an inserted 1 can only be the setting
    // that is being kept.
    ablage(QStringLiteral("sftp.tsv-gruen-weiss.de"), QStringLiteral("0"), 1);
    buchung(1, kKasse, QStringLiteral("2024-01-10"));
    const QString pfad = sicherungSchreiben();
    ablage(QStringLiteral("sftp.tsv-gruen-weiss.de"), QStringLiteral("1"), 2);
    buchung(2, kKasse, QStringLiteral("2024-02-10"));
    beleg(1, QStringLiteral("Quittung.pdf"), zuBuchung(2));
    // Each trigger lets the backup's own rows through and stops at a kept one. Document 1 was
    // filed after the backup, so its insert is the kept record; the setting is caught by its value
    // 1.
    const struct {
        const char* name;
        QString ausloeser;
    } faelle[] = {
        {"Eintrag des Belegs", QStringLiteral("before insert on dokumente when new.zaehler = 1")},
        {"Löschschutz", QStringLiteral("before insert on sonstige_angaben when new.referenz = 'DO_LoeschSchutz' and "
                                       "new.inhalt = '1'")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Loaded anew for each case, so that neither depends on what the failed restore before it
        // left in memory.
        laden(pfad, passwort());
        const auto vorher = abbild();
        // In SQLite, abort undoes only the statement that failed and leaves the transaction open.
        // Going back to the former state is therefore the restore's own work.
        db().exec(QStringLiteral("create trigger stoerung %1 begin select raise(abort, 'gestört'); end").arg(f.ausloeser));
        env->messages().texts.clear();
        EXPECT_FALSE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString::number(kP), 1, 1));
        EXPECT_EQ(env->messages().texts, QStringList{SicherungMeldung::ruecksicherungFehler()});
        // Dropped before the comparison, and because the next case creates a trigger with the same
        // name.
        db().exec(QStringLiteral("drop trigger stoerung"));
        EXPECT_EQ(abbild(), vorher);
        EXPECT_TRUE(db().foreignKeysOn());
        // No transaction may stay open, or later writes would become part of it.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

TEST_F(PeriodenRuecksicherungTest, ALongListNamesTwelveLinesAndCountsTheRest)
{
    buchung(1, kKasse, QStringLiteral("2024-01-10"));
    // The accounts exist before the backup, so only the bookings on them are lost.
    for (int k = 0; k < 8; ++k)
        konto(kP * 10000 + 1800 + k, 1800 + k, QStringLiteral("Tagesgeld %1").arg(k));
    const QString pfad = sicherungSchreiben();
    // One booking for each account, from 10.05. to 17.05.; the account 1805 gets the one of 15.05.
    for (int k = 0; k < 8; ++k)
        buchung(100 + k, kP * 10000 + 1800 + k, QStringLiteral("2024-05-%1").arg(10 + k));
    // This name has 58 characters. It is shown with its first 26 and its last 13 around the
    // ellipsis, 40 in all, so the ending stays readable.
    beleg(1, QStringLiteral("Rechnung_Hallenmiete_Sporthalle_Nord_Maerz_2024_Teil_1.pdf"), keineZuordnung());
    for (int i = 2; i <= 20; ++i)
        beleg(i, QStringLiteral("Beleg_%1.pdf").arg(i, 2, 10, QChar(u'0')), keineZuordnung());
    ladenUeberMaske(pfad);
    periodenKnopf(QMessageBox::No);
    ASSERT_EQ(env->messages().questions.size(), 1u);
    const QString frage = env->messages().questions[0].text;
    // The twelve lines are shared by both lists: six of the 8 accounts, leaving 2, and six of the
    // 20 documents, leaving 14.
    EXPECT_EQ(frage.split(u'\r').filter(QRegularExpression(QStringLiteral("^- "))).size(), 12);
    EXPECT_TRUE(frage.contains(QStringLiteral("- 1805 Tagesgeld 5: 1 Buchung vom 15.05.2024\r… und 2 weitere\r\r")))
        << frage.toStdString();
    // A long file name, which has no blank to break at, keeps its start and end.
    EXPECT_TRUE(frage.contains(QStringLiteral(":\r- Rechnung_Hallenmiete_Sport…24_Teil_1.pdf\r- Beleg_02.pdf\r")));
    EXPECT_TRUE(frage.contains(QStringLiteral("- Beleg_06.pdf\r… und 14 weitere\r\r")
                               + SicherungMeldung::wirdVorherGesichert() + QStringLiteral("\r\r") + kFrageUeberschreiben));
}

TEST_F(PeriodenRuecksicherungTest, ABackupWhoseBlocksDoNotReadAsksNothing)
{
    buchung(1, kKasse, QStringLiteral("2024-01-10"));
    QStringList z = klartext();
    const qsizetype i = z.indexOf(QStringLiteral("insert into buchungen"));
    // indexOf gives -1 when the line is missing, and the next line would then change the wrong
    // place.
    ASSERT_GT(i, 0);
    // The replacement is no list of values: it closes the row and begins another statement. The
    // backup must be rejected as defective before any of it runs.
    z[i + 3] = QStringLiteral("(1);delete from spender;--");
    SicherungsZeilen = BackupLines::fromLines(z);
    // The lines were set without the screen, so the row that loading would have added is filled in
    // by hand, with the period's id in column 1 of row 0.
    maske().StringGridJahre->setRowCount(1);
    maske().StringGridJahre->setCells(1, 0, QString::number(kP));
    maske().StringGridJahre->selectRow(0);
    // A booking that the backup lacks, so a question would have something to name if it were
    // asked.
    buchung(2, kKasse, QStringLiteral("2024-02-10"));
    const auto vorher = abbild();
    // Yes is waiting, so if a question did appear the restore would go ahead and the unchanged
    // image below would fail.
    periodenKnopf(QMessageBox::Yes);
    EXPECT_TRUE(env->messages().questions.empty());
    EXPECT_EQ(env->messages().texts, QStringList{SicherungMeldung::defekt()});
    EXPECT_EQ(abbild(), vorher);
}
