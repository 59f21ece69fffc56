// The write lock on the server: taking, checking and releasing it, the
// wait status, and two workstations (processes) taking it at once.

#include "OnlineFixture.h"
#include "RohHttp.h"
#include "TestServers.h"

#include "Datenbank.h"
#include "data/MyTools.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/DatasetJson.h"
#include "online/MyCrypt.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/sql/MemTable.h"
#include "platform/ui/Controls.h"
#include "services/Unit_Sys_Meldungen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

// The lock functions answer in plain text, and these three answers are compared whole. A reworded
// answer in the client therefore breaks the tests that use them.
const QString kInOrdnung = QStringLiteral("in Ordnung");
const QString kEigener = QStringLiteral("Eigener Nutzer eingetragen");
const QString kFehler = QStringLiteral("Fehler");

// A test here plays a workstation through arbeitsplatz, calls the client's lock functions through
// f() and then reads the stored row through sperrzeile. The answer and the stored row are checked
// apart, because a right answer does not prove that the server wrote the right thing.
class Sperre : public OnlineTest {
protected:
    // Gives the test process the identity of a workstation and its user. A later call replaces the
    // earlier one, which is how a single test plays two workstations in turn.
    void arbeitsplatz(const QString& kennung, const QString& nutzer)
    {
        ASSERT_NO_FATAL_FAILURE(arbeitsplatzSein(*env, kennung, nutzer));
    }
    // Returns the club's lock row as "column=value" pairs joined by "|", with NULL written out.
    // The status column comes first, and the tests that use startsWith("status=...") rely on that
    // order.
    QString sperrzeile()
    {
        const QStringList z = serverZeilen(QStringLiteral("online_vereine_xq"),
                                           QStringLiteral("status, write_nutzer, write_pc_kennung, write_date, "
                                                          "write_time, write_vereinsstammid, version_spender"));
        // value(0) yields an empty string when the club has no row yet, where an indexed access
        // would be out of range.
        return z.value(0);
    }
    // Writes to the lock row directly, past the client's own checks, to set up states left by
    // somebody else. The text is spliced in as the SET list, so it must bring its own quotes; the
    // club number alone is bound. It is an update, so without an existing row it changes nothing.
    void serverSchreiben(const QString& setzen)
    {
        server.verbinden()->abfrage(QStringLiteral("update online_vereine_xq set ") + setzen
                                        + QStringLiteral(" where vereinsnummer = $1"),
                                    {verein});
    }
    TForm_Sys_Update_Anmeld& f() { return *Form_Sys_Update_Anmeld; }
};

// Follows one lock through its whole life. Taking it creates the missing row, while releasing it
// keeps the row and empties the holder, which is why the later check finds a row without a user
// and no longer answers with an error.
TEST_F(Sperre, OhneDatensatzWirdErAngelegtGeprueftUndFreigegeben)
{
    arbeitsplatz(QStringLiteral("Arbeitsplatz A"), QStringLiteral("Anna"));
    // With no row on the server there is nothing to judge, so checking and releasing both answer
    // "Fehler". This has to come before the first ServerBlockierungSetzen, which creates the row.
    EXPECT_EQ(f().ServerBlockierungPruefen(nummer), kFehler);
    EXPECT_EQ(f().ServerBlockierungFreigeben(nummer), kFehler);
    // Hour, minute and second are single digits on purpose of the check below: 9:05:07 must be
    // stored as "09:05:07", with leading zeros.
    env->now = QDateTime(QDate(2024, 6, 15), QTime(9, 5, 7));
    EXPECT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), kInOrdnung);
    // The period "0" is stored as the number 0 and not as NULL. The wait status stays NULL, since
    // taking the lock does not set it.
    EXPECT_EQ(sperrzeile(), QStringLiteral("status=NULL|write_nutzer=Anna|write_pc_kennung=Arbeitsplatz A|"
                                           "write_date=15.06.2024|write_time=09:05:07|write_vereinsstammid=0|"
                                           "version_spender=0"));
    // The entry is read back after 3 s: another workstation may have won.
    EXPECT_EQ(env->waits, (std::vector<int>{3000}));
    EXPECT_EQ(f().ServerBlockierungPruefen(nummer), kEigener);
    EXPECT_EQ(f().ServerBlockierungFreigeben(nummer), kInOrdnung);
    EXPECT_EQ(f().ServerBlockierungPruefen(nummer), QStringLiteral("Kein Nutzer eingetragen"));
    // A free lock is released without fault.
    EXPECT_EQ(f().ServerBlockierungFreigeben(nummer), kInOrdnung);
    // This covers the whole run, including the two "Fehler" answers at the start: for a missing
    // row the functions report through their return value and show no message.
    EXPECT_TRUE(env->messages().messagesShown.isEmpty()) << env->messages().messagesShown.join('|').toStdString();
}

// What happens to a workstation's own entry depends on the period stored in it. With period 0 it
// is written anew, with a new time and the new period; with a real period it stays as it is and
// the answer is "Eigener Nutzer eingetragen".
TEST_F(Sperre, EinEigenerEintragOhnePeriodeWirdErneuertMitPeriodeBleibtEr)
{
    arbeitsplatz(QStringLiteral("Arbeitsplatz A"), QStringLiteral("Anna"));
    ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), kInOrdnung);
    env->now = env->now.addSecs(3600);
    EXPECT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("2401000123")), kInOrdnung);
    // The clock started at 09:05:00, so one hour later the renewed entry must read 10:05:00 and
    // carry the new period.
    const QString mitPeriode = sperrzeile();
    EXPECT_TRUE(mitPeriode.contains(QStringLiteral("write_time=10:05:00|write_vereinsstammid=2401000123")))
        << mitPeriode.toStdString();
    env->now = env->now.addSecs(3600);
    // The clock now reads 11:05:00. The row must still show 10:05:00 and period 2401000123, so a
    // request with period 0 cannot wipe out the period already entered.
    EXPECT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), kEigener);
    EXPECT_EQ(sperrzeile(), mitPeriode);
}

// Taking and checking judge the same row differently. An entry under the computer's name counts as
// the workstation's own when the lock is taken, yet ServerBlockierungPruefen reports it as another
// user's.
TEST_F(Sperre, DerRechnernameGiltBeimSetzenAlsEigenerArbeitsplatz)
{
    arbeitsplatz(QStringLiteral("Arbeitsplatz A"), QStringLiteral("Anna"));
    ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), kInOrdnung);
    // Only the workstation column changes and Anna stays the user, so the answers that follow turn
    // on the workstation's name alone.
    serverSchreiben(QStringLiteral("write_pc_kennung = '") + TMyToolsSystem::getComputername() + u'\'');
    // The first 16 characters are exactly "Anderer Nutzer: ". The rest holds the computer's name,
    // which differs from machine to machine.
    EXPECT_EQ(f().ServerBlockierungPruefen(nummer).left(16), QStringLiteral("Anderer Nutzer: "));
    EXPECT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("5")), kInOrdnung);
    // Taking the lock has also replaced the computer's name with the workstation's own identifier.
    EXPECT_TRUE(sperrzeile().contains(QStringLiteral("write_pc_kennung=Arbeitsplatz A|")));
}

// User and workstation must both match for a lock to count as one's own. The second pair in the
// loop is Bert himself at workstation A, and he is turned away just like Anna.
TEST_F(Sperre, EinAndererHalterWirdGenanntUndNichtsGeaendert)
{
    arbeitsplatz(QStringLiteral("Arbeitsplatz B"), QStringLiteral("Bert"));
    ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("7")), kInOrdnung);
    const QString vorher = sperrzeile();
    // The answer carries user, workstation, date and time of the entry, separated by tabs. The
    // period 7 that the holder entered is not part of it.
    const QString anderer = QStringLiteral("Anderer Nutzer: \tBert\tArbeitsplatz B\t15.06.2024\t09:05:00");
    // Another user, and the same user at another workstation.
    for (const auto& [kennung, nutzer] : {std::pair{"Arbeitsplatz A", "Anna"}, std::pair{"Arbeitsplatz A", "Bert"}}) {
        // The identity is switched inside the loop, after Bert's entry was made at workstation B,
        // so the stored holder stays the same for both rounds.
        arbeitsplatz(QString::fromLatin1(kennung), QString::fromLatin1(nutzer));
        EXPECT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), anderer);
        EXPECT_EQ(f().ServerBlockierungPruefen(nummer), anderer);
        EXPECT_EQ(f().ServerBlockierungFreigeben(nummer), anderer);
        EXPECT_FALSE(f().ServerStatusWartenSetzen(nummer));
        // Comparing the whole row shows that none of the four refused calls touched the holder,
        // the period or the wait status.
        EXPECT_EQ(sperrzeile(), vorher);
    }
}

// A row marked "warten" makes the next workstation wait through a countdown before it resets the
// status itself. Only the status is cleared: the holder keeps the lock, and the answer names him.
TEST_F(Sperre, EinLiegengebliebenerWartestatusWirdAbgewartetUndGeloescht)
{
    // The countdown lines are read from this frame's memo, so the frame has to exist before the
    // first wait begins.
    Frame_Sys_Meldungen = new TFrame_Sys_Meldungen();
    arbeitsplatz(QStringLiteral("Arbeitsplatz A"), QStringLiteral("Anna"));
    ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), kInOrdnung);
    ASSERT_TRUE(f().ServerStatusWartenSetzen(nummer));
    EXPECT_TRUE(sperrzeile().startsWith(QStringLiteral("status=warten|")));
    // A crashed transfer of another workstation left it behind.
    serverSchreiben(QStringLiteral("write_nutzer = 'Bert', write_pc_kennung = 'Arbeitsplatz B'"));
    // Drops the 3000 ms recorded when Anna took the lock, so that the list holds the waits of the
    // countdown alone.
    env->waits.clear();
    EXPECT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")).left(16), QStringLiteral("Anderer Nutzer: "));
    // Eleven waits of 9000 ms belong to eleven displayed steps: from 120 down to 20 by 10 makes
    // (120 - 20) / 10 + 1 = 11. The display drops by 10 seconds for 9 seconds waited, so the waits
    // add up to 99 seconds. A change to the steps must keep this list and the one of the lines in
    // agreement.
    const std::vector<int> erwartet(11, 9000);
    EXPECT_EQ(env->waits, erwartet);
    QStringList zeilen{QStringLiteral("Der Serverzugriff wird gestartet...")};
    for (int s = 120; s >= 20; s -= 10)
        zeilen << QStringLiteral("Der Serverzugriff wird zurückgesetzt, dies dauert noch %1 Sekunden, bitte haben Sie "
                                 "Geduld...")
                      .arg(s);
    EXPECT_EQ(Frame_Sys_Meldungen->Memo_Verarbeitungsstatus->lines(), zeilen);
    // Bert is still the holder after the reset. Clearing a stale wait status does not hand the
    // lock to the one who waited.
    EXPECT_TRUE(sperrzeile().startsWith(QStringLiteral("status=NULL|write_nutzer=Bert|")));
    // The busy indication, off for the countdown, is left as the wait found
    // it: on, it would cover the holder's panel that follows.
    for (const bool vorher : {false, true}) {
        // The call before cleared the status, so each round has to set it again, or there would be
        // no countdown to test.
        serverSchreiben(QStringLiteral("status = 'warten'"));
        // Subroutine 10001 turns the indication on and 10000 turns it off. Both starting states
        // are tried, because code that simply left it off, or on, would pass one of them.
        Form_DataCon->CallSubroutine(vorher ? 10001 : 10000);
        EXPECT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")).left(16), QStringLiteral("Anderer Nutzer: "));
        EXPECT_EQ(Form_DataCon->GeduldAngezeigt(), vorher);
    }
    // The second round ended with the indication on, so it is turned off before the release is
    // tried.
    Form_DataCon->CallSubroutine(10000);

    // Releasing waits the same way (with its own line), then answers who holds it.
    serverSchreiben(QStringLiteral("status = 'warten'"));
    // The two rounds of the loop added their own waits, which would otherwise be counted with
    // those of the release.
    env->waits.clear();
    EXPECT_EQ(f().ServerBlockierungFreigeben(nummer).left(16), QStringLiteral("Anderer Nutzer: "));
    EXPECT_EQ(env->waits, erwartet);
    // The line for releasing ends in "Geduld,..." with a comma, the one for taking in "Geduld...".
    // That difference shows which of the two paths wrote it.
    EXPECT_EQ(Frame_Sys_Meldungen->Memo_Verarbeitungsstatus->lines().last(),
              QStringLiteral("Der Serverzugriff wird zurückgesetzt, dies dauert noch 20 Sekunden, bitte haben Sie "
                             "Geduld,..."));
    EXPECT_TRUE(sperrzeile().startsWith(QStringLiteral("status=NULL|")));
    // The frame is a global pointer, so it is set to null after the delete; otherwise it would
    // keep pointing at freed memory.
    delete Frame_Sys_Meldungen;
    Frame_Sys_Meldungen = nullptr;
}

// Setting the wait status needs a lock held by the caller, whereas resetting it through
// StatusWartenAufServerZuruecksetzen is open to a workstation that does not hold the lock.
TEST_F(Sperre, DerWartestatusGehoertDemHalterUndWirdVonAllenZurueckgesetzt)
{
    arbeitsplatz(QStringLiteral("Arbeitsplatz A"), QStringLiteral("Anna"));
    EXPECT_FALSE(f().ServerStatusWartenSetzen(nummer));
    // No ServerBlockierungSetzen is needed here: after this call the row names Anna, as the check
    // further down shows, so the wait status now has its holder.
    datenschluesselHinterlegen();
    EXPECT_TRUE(f().ServerStatusWartenSetzen(nummer));
    EXPECT_TRUE(f().ServerStatusWartenFreigeben(nummer));
    EXPECT_TRUE(sperrzeile().startsWith(QStringLiteral("status=NULL|write_nutzer=Anna")));
    ASSERT_TRUE(f().ServerStatusWartenSetzen(nummer));
    arbeitsplatz(QStringLiteral("Arbeitsplatz B"), QStringLiteral("Bert"));
    // Bert resets a status that belongs to Anna's lock. The row must go back to NULL in the status
    // and still name Anna.
    EXPECT_TRUE(f().StatusWartenAufServerZuruecksetzen(nummer));
    EXPECT_TRUE(sperrzeile().startsWith(QStringLiteral("status=NULL|write_nutzer=Anna")));
}

// For a club switched offline, taking the lock fails before anything is stored.
TEST_F(Sperre, EinVereinDenDerServerNichtOnlineHaeltBekommtKeineSperre)
{
    ASSERT_EQ(server.befehl({QStringLiteral("verein-offline"), nummer}), 0);
    EXPECT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), kFehler);
    // The refusal has a second effect besides the answer: it leaves tag 100 in the shared record,
    // the same value the test of an unknown club expects in test_server_status.cpp.
    EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.tag(), 100);
    // An empty list means that not even a row without a holder was created.
    EXPECT_TRUE(serverZeilen(QStringLiteral("online_vereine_xq"), QStringLiteral("write_nutzer")).isEmpty());
}

// Runs the operator's two commands against each kind of starting state. What counts is whether the
// club's flag really changes: a change empties the lock and the wait status, and a repeated
// command leaves both alone.
TEST_F(Sperre, DasUmstellenDurchDenBetreiberGibtDieSchreibsperreFrei)
{
    // The row itself survives the change. The six lock columns become NULL, while version_spender
    // keeps its value because it is not part of the lock.
    const QString frei = QStringLiteral("status=NULL|write_nutzer=NULL|write_pc_kennung=NULL|write_date=NULL|"
                                        "write_time=NULL|write_vereinsstammid=NULL|version_spender=0");
    // A held lock outranks the wait status in the output. With "warten" and a holder the second
    // line names Anna; the line about the wait status appears when nobody holds the lock.
    const struct {
        const char* befehl;
        bool vorherOnline;    // the club's flag before the command
        const char* status;   // the lock's wait status before, "" for none
        bool gehalten;
        const char* ausgabe;  // the line after the first, nullptr for none
    } faelle[] = {
        {"verein-offline", true, "", true, "Die Schreibsperre von Anna (Arbeitsplatz A, seit 15.06.2024 09:05:07) ist aufgehoben."},
        {"verein-online", false, "warten", true, "Die Schreibsperre von Anna (Arbeitsplatz A, seit 15.06.2024 09:05:07) ist aufgehoben."},
        {"verein-online", false, "warten", false, "Der Wartestatus einer Übertragung ist aufgehoben."},
        {"verein-offline", true, "", false, nullptr},
        // Nothing changes: the writer keeps the lock.
        {"verein-online", true, "", true, nullptr},
        {"verein-online", true, "warten", true, nullptr},
        {"verein-offline", false, "", true, nullptr},
    };
    arbeitsplatz(QStringLiteral("Arbeitsplatz A"), QStringLiteral("Anna"));
    // The commands print the time of the entry, so the clock is set to the 09:05:07 that the
    // expected lines contain.
    env->now = QDateTime(QDate(2024, 6, 15), QTime(9, 5, 7));
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.befehl) + (fall.vorherOnline ? " online " : " offline ") + fall.status
                     + (fall.gehalten ? " gehalten" : " frei"));
        // Each case starts from an online club, because ServerBlockierungSetzen refuses an offline
        // one and the setup below could not take the lock.
        ASSERT_EQ(server.befehl({QStringLiteral("verein-online"), nummer}), 0);
        // A lock the case before left standing goes first.
        serverSchreiben(QStringLiteral("status = null, write_nutzer = null, write_pc_kennung = null, write_date = null, "
                                       "write_time = null, write_vereinsstammid = null"));
        ASSERT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("7")), kInOrdnung);
        // A free lock is made by taking and releasing it, so the row exists in both variants and
        // only its holder differs.
        if (!fall.gehalten) {
            ASSERT_EQ(f().ServerBlockierungFreigeben(nummer), kInOrdnung);
        }
        if (*fall.status)
            serverSchreiben(QStringLiteral("status = '%1'").arg(QLatin1String(fall.status)));
        // The flag is changed directly in the table. The command verein-offline would also release
        // the lock, and that would destroy the state the case has just built.
        if (!fall.vorherOnline)
            server.verbinden()->abfrage(QStringLiteral("update kvr_vereine set online = false where vereinsnummer = $1"),
                                        {verein});
        // Taken after the last step of the setup, so it includes the wait status written above.
        const QString vorher = sperrzeile();
        // Cuts off the seven characters of "verein-": "verein-offline" leaves "offline", the word
        // that the output uses as well.
        const QString stand = QString::fromLatin1(fall.befehl).mid(7);
        // True when the flag and the command disagree. An online club with "verein-offline" gives
        // true != false, a change; with "verein-online" it gives true != true, no change.
        const bool wechsel = fall.vorherOnline != (stand == QLatin1String("online"));
        QString ausgabe;
        // The exit code is 0 even if the club already had the wanted state, so repeating a command
        // is not an error.
        ASSERT_EQ(server.befehl({QString::fromLatin1(fall.befehl), nummer}, &ausgabe), 0) << ausgabe.toStdString();
        EXPECT_EQ(sperrzeile(), wechsel ? frei : vorher);
        // Trimming removes the final line break, so a single line of output gives a list of one
        // entry and value(1) below is empty.
        const QStringList zeilen = ausgabe.trimmed().split(u'\n');
        EXPECT_EQ(zeilen.value(0),
                  wechsel ? QStringLiteral("Der Verein %1 ist jetzt %2.").arg(nummer, stand)
                          : QStringLiteral("Der Verein %1 ist bereits %2; seine Schreibsperre bleibt unverändert.")
                                .arg(nummer, stand));
        // The second line is missing in two situations: nothing changed, or the change found
        // neither a holder nor a wait status to clear.
        EXPECT_EQ(zeilen.value(1), fall.ausgabe ? QString::fromUtf8(fall.ausgabe) : QString());
        // The flag must match the command in each case, whether or not it had to be changed.
        EXPECT_EQ(server.verbinden()
                      ->abfrage(QStringLiteral("select case when online then 1::int8 else 0::int8 end from "
                                               "kvr_vereine where vereinsnummer = $1"),
                                {verein})
                      .wert(0, 0)
                      .toLongLong(),
                  stand == QLatin1String("online") ? 1 : 0);
    }
    // Online again, every workstation may take the lock.
    ASSERT_EQ(server.befehl({QStringLiteral("verein-online"), nummer}), 0);
    ASSERT_EQ(server.befehl({QStringLiteral("verein-offline"), nummer}), 0);
    ASSERT_EQ(server.befehl({QStringLiteral("verein-online"), nummer}), 0);
    // The last case left Anna's lock standing on an offline club. Unless switching the club has
    // cleared it, Bert would be told her name here.
    arbeitsplatz(QStringLiteral("Arbeitsplatz B"), QStringLiteral("Bert"));
    EXPECT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), kInOrdnung);
}

// ---- the proof of the club's key digest

TEST_F(Sperre, OhneNachweisDesDatenschluesselsBleibtDieSperreUnveraendert)
{
    arbeitsplatz(QStringLiteral("Arbeitsplatz A"), QStringLiteral("Anna"));
    const QString datenschluessel = QStringLiteral("Abcdefghij1234567890");
    // From here on the server holds a digest of the club's key, and a write to the lock has to
    // prove knowledge of it.
    datenschluesselHinterlegen(datenschluessel);
    // The workstation holds the club's key: it changes its lock as before.
    EXPECT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("3")), kInOrdnung);
    const QString vorher = sperrzeile();

    // A change that sets another holder, made by hand in a session of the
    // club's login (which anyone can derive from the club number).
    MemTable m(QStringLiteral("mtonline_vereine_xq"));
    m.setSql(QStringLiteral("select * from online_vereine_xq where vereinsnummer = ") + nummer);
    // The change is built on the row as the server delivers it, so that the posts below can fail
    // because of their proof and not because of a badly formed change.
    ASSERT_TRUE(DServer->apiGetDataMT(m, QStringLiteral("KVR_KS3"), true));
    const QString schluessel = SchluesselFuerArt(QStringLiteral("KVR_KS3"), QString());
    // Builds the encrypted change log of an edit to the holder. Two different names give two
    // different contents, which the case with a proof made for another change needs.
    const auto verschluesselt = [&](const QString& nutzer) {
        m.edit();
        m.setValue(QStringLiteral("write_nutzer"), nutzer);
        m.post();
        return TMyCryptAES::VerschluesselnBytes(dataset_json::writeChangeLog(m.changeLog()), schluessel);
    };
    const QByteArray daten = verschluesselt(QStringLiteral("Mallory"));
    const QByteArray andereDaten = verschluesselt(QStringLiteral("Eve"));
    // A raw connection lets the test choose the content and the proof of a post separately.
    Roh r(server.port, server.ca);
    ASSERT_TRUE(r.verbunden());
    // The first request opens the session. Its identifier is needed twice: the posts are sent
    // under it, and the proof is computed over it.
    r.senden(anfrage("GET", kTest, zugang(nummer)));
    const QByteArray sitzung = sitzungAus(r.lesen());
    ASSERT_FALSE(sitzung.isEmpty());
    // Reads the answer before the next post goes out, so each answer belongs to the case that was
    // just sent.
    const auto senden = [&](const QByteArray& inhalt, const QByteArray& nachweis) {
        r.senden(sperrPost(nummer, sitzung, inhalt, nachweis));
        return r.lesen();
    };
    const QString digest = Form_Verschl_XQ->GK_DATSCHL_ENTSCHL_4(datenschluessel);
    // The proof covers the digest, the session, the encryption method, the table name and the
    // content. Changing one argument therefore yields a correctly computed proof that fits a
    // different post.
    const auto nachweis = [&](const QString& d, const QByteArray& s, const QByteArray& inhalt) {
        return server_protokoll::sperrnachweis(d, s, QStringLiteral("KVR_KS3"), QStringLiteral("mtonline_vereine_xq"),
                                               inhalt, {});
    };
    // The three cases in the middle each have one wrong ingredient: the digest of another key,
    // another session, or the content of another change.
    const struct {
        const char* fall;
        QByteArray nachweis;
    } faelle[] = {
        {"ohne Nachweis", QByteArray()},
        {"mit einem anderen Schlüssel",
         nachweis(Form_Verschl_XQ->GK_DATSCHL_ENTSCHL_4(QStringLiteral("Zyxwvutsrq0987654321")), sitzung, daten)},
        {"aus einer anderen Sitzung", nachweis(digest, "eine-andere-Sitzung", daten)},
        {"für eine andere Änderung", nachweis(digest, sitzung, andereDaten)},
        {"verfälscht", QByteArray(64, '0')},
    };
    // The cases share one connection and one session, so a refusal must leave both usable for the
    // next post.
    for (const auto& fall : faelle) {
        const Roh::Antwort a = senden(daten, fall.nachweis);
        EXPECT_EQ(a.status, 403) << fall.fall << ": " << a.daten.toStdString();
        EXPECT_TRUE(a.daten.contains("Die Schreibsperre des Vereins lässt sich nur mit dem Datenschlüssel des Vereins "
                                     "ändern. Es wurde nichts gespeichert."))
            << fall.fall << ": " << a.daten.toStdString();
        // Checked after every case, because a refusal with status 403 must not have stored
        // anything either.
        EXPECT_EQ(sperrzeile(), vorher) << fall.fall;
    }
    // With the proof the same post is taken.
    EXPECT_EQ(senden(daten, nachweis(digest, sitzung, daten)).status, 200);
    // The accepted post carries the same bytes as the refused ones, so the proof alone made the
    // difference.
    EXPECT_TRUE(sperrzeile().contains(QStringLiteral("write_nutzer=Mallory|"))) << sperrzeile().toStdString();
}

// A post without its change log is malformed, not an unproved lock write:
// it is refused as such, with or without a proof.
TEST_F(Sperre, EinePostOhneDatenIstFehlerhaft)
{
    arbeitsplatz(QStringLiteral("Arbeitsplatz A"), QStringLiteral("Anna"));
    const QString datenschluessel = QStringLiteral("Abcdefghij1234567890");
    datenschluesselHinterlegen(datenschluessel);
    EXPECT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("3")), kInOrdnung);
    const QString vorher = sperrzeile();
    Roh r(server.port, server.ca);
    ASSERT_TRUE(r.verbunden());
    r.senden(anfrage("GET", kTest, zugang(nummer)));
    const QByteArray sitzung = sitzungAus(r.lesen());
    ASSERT_FALSE(sitzung.isEmpty());
    // This proof is computed over empty content and so matches the post without data. The refusal
    // can then not be put down to a wrong proof.
    const QByteArray nachweis = server_protokoll::sperrnachweis(
        Form_Verschl_XQ->GK_DATSCHL_ENTSCHL_4(datenschluessel), sitzung, QStringLiteral("KVR_KS3"),
        QStringLiteral("mtonline_vereine_xq"), {}, {});
    const QByteArray tabelle = R"("MEMTABLENAME":"mtonline_vereine_xq")";
    // Status 400 instead of 403 is expected throughout, so missing data must be noticed before the
    // proof is judged. The last two cases show that the same holds for the other encryption
    // methods.
    const struct {
        const char* fall;
        QByteArray post;
    } faelle[] = {
        {"ohne DATEN", "{" + tabelle + R"(,"VERSCHL_ART":"KVR_KS3"})"},
        {"mit leeren DATEN", R"({"DATEN":"",)" + tabelle + R"(,"VERSCHL_ART":"KVR_KS3"})"},
        {"ohne DATEN mit Nachweis", "{" + tabelle + R"(,"VERSCHL_ART":"KVR_KS3","PRUEFWERT":")" + nachweis + R"("})"},
        {"ohne DATEN, Art 4", "{" + tabelle + R"(,"VERSCHL_ART":"KVR_KS4"})"},
        {"ohne DATEN, Art 1", "{" + tabelle + R"(,"VERSCHL_ART":"KVR_KS1"})"},
    };
    for (const auto& fall : faelle) {
        // The request is put together by hand so that DATEN can be left out. Content-Length is the
        // byte count of the post and has to match it, or the server would wait for more or cut it
        // short.
        r.senden(anfrage("POST", kPost,
                         zugang(nummer) + "Pragma: dssession=" + sitzung + "\r\nContent-Length: "
                             + QByteArray::number(fall.post.size()) + "\r\n",
                         fall.post));
        const Roh::Antwort a = r.lesen();
        EXPECT_EQ(a.status, 400) << fall.fall << ": " << a.daten.toStdString();
        QString text;
        QString fehlertext;
        // The body is still an ordinary text answer in the protocol despite status 400, so the
        // client's own reading function can decode it.
        EXPECT_EQ(server_protokoll::textLesen(a.daten, text, fehlertext), server_protokoll::Antwort::Ergebnis)
            << fall.fall;
        EXPECT_EQ(text, QStringLiteral("Die Anfrage ist nicht zulässig.")) << fall.fall;
        EXPECT_EQ(sperrzeile(), vorher) << fall.fall;
    }
}

// A lock write that comes while the club's key digest is being handed over
// is checked against the digest that the hand-over stores, not against the
// none that was there when the write came.
TEST_F(Sperre, EineSperraenderungNebenDerUebergabeDesSchluesselsBrauchtDessenNachweis)
{
    arbeitsplatz(QStringLiteral("Arbeitsplatz A"), QStringLiteral("Anna"));
    // The club holds no digest yet: its lock is written without proof.
    EXPECT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), kInOrdnung);
    // The state before the competing write; the row has to look exactly like this at the end.
    const QString vorher = sperrzeile();
    MemTable m(QStringLiteral("mtonline_vereine_xq"));
    m.setSql(QStringLiteral("select * from online_vereine_xq where vereinsnummer = ") + nummer);
    ASSERT_TRUE(DServer->apiGetDataMT(m, QStringLiteral("KVR_KS3"), true));
    m.edit();
    m.setValue(QStringLiteral("write_nutzer"), QStringLiteral("Mallory"));
    m.post();
    const QByteArray daten = TMyCryptAES::VerschluesselnBytes(dataset_json::writeChangeLog(m.changeLog()),
                                                              SchluesselFuerArt(QStringLiteral("KVR_KS3"), QString()));

    // A server of its own, whose database connections can be told apart.
    const QString name = eindeutigerVerbindungsname();
    // Declared before the server and thus destroyed after it, so the folder exists for as long as
    // the server object does.
    QTemporaryDir ordner;
    // The application_name in the connection string shows up in pg_stat_activity and marks this
    // server's connections. Both servers use the same database, so sperrzeile still reads the
    // right row.
    EigenerServer eigener(server, ordner.path(), 600, QString(), QString(),
                          {QStringLiteral("[Datenbank]"),
                           QStringLiteral("Verbindung=%1 application_name=%2").arg(server.datenbank, name)});
    ASSERT_TRUE(eigener.laeuft()) << eigener.ausgabe().toStdString();
    Roh r(eigener.port(), server.ca);
    ASSERT_TRUE(r.verbunden());
    r.senden(anfrage("GET", kTest, zugang(nummer)));
    const QByteArray sitzung = sitzungAus(r.lesen());
    ASSERT_FALSE(sitzung.isEmpty());

    // The hand-over is under way (not yet committed) when the write comes.
    auto uebergabe = server.verbinden();
    uebergabe->ausfuehren(QStringLiteral("begin"));
    // The open transaction keeps the club's row locked until the commit. A plain select in
    // PostgreSQL would not wait for that but would read the old row without a digest, so the write
    // waits only if the server locks the row for its check.
    uebergabe->abfrage(QStringLiteral("update kvr_vereine set digest = $1 where vereinsnummer = $2"),
                       {Form_Verschl_XQ->GK_DATSCHL_ENTSCHL_4(QStringLiteral("Abcdefghij1234567890")), verein});
    // The answer is not read yet: it is held back until the commit below, so reading it here would
    // leave the test waiting for itself.
    r.senden(sperrPost(nummer, sitzung, daten));
    auto beobachter = server.verbinden();
    bool wartet = false;
    // Looks every 20 ms, for at most 10 seconds, whether one of the marked connections is waiting
    // for a lock, and stops as soon as one is.
    for (QDeadlineTimer frist(10000); !wartet && !frist.hasExpired(); QThread::msleep(20))
        wartet = beobachter
                     ->abfrage(QStringLiteral("select count(*) from pg_stat_activity where application_name = $1 and "
                                              "wait_event_type = 'Lock'"),
                               {name})
                     .wert(0, 0)
                     .toLongLong()
            > 0;
    // Commits even if no wait was seen, so that the row is free again and the answer can be read.
    uebergabe->ausfuehren(QStringLiteral("commit"));
    // Without this check the test could pass for the wrong reason: a write that arrived after the
    // commit would be refused as well.
    EXPECT_TRUE(wartet) << "the write did not wait for the hand-over";
    const Roh::Antwort a = r.lesen();
    EXPECT_EQ(a.status, 403) << a.daten.toStdString();
    EXPECT_EQ(sperrzeile(), vorher);
}

TEST_F(Sperre, EinArbeitsplatzOhneDenSchluesselDesVereinsSchreibtKeineSperre)
{
    arbeitsplatz(QStringLiteral("Arbeitsplatz A"), QStringLiteral("Anna"));
    datenschluesselHinterlegen();
    // Anna's lock is released first. Otherwise the later attempt would be answered with her name
    // and never get as far as the missing proof.
    ASSERT_EQ(f().ServerBlockierungFreigeben(nummer), kInOrdnung);
    const QString frei = sperrzeile();
    // This workstation has the club's login, but neither its key nor a
    // digest entered in this run.
    env->db().exec(QStringLiteral("update vereine set schluessel = null where vereinsnummer = ?"), {verein});
    // The stored key and the one entered in this run are both removed, as either could supply the
    // digest for a proof.
    AktPasswort.clear();
    arbeitsplatz(QStringLiteral("Arbeitsplatz M"), QStringLiteral("Mallory"));
    EXPECT_EQ(f().ServerBlockierungSetzen(nummer, QStringLiteral("0")), kFehler);
    // The shown text begins like the server's refusal, so the reason reaches the user and not just
    // the bare answer "Fehler".
    EXPECT_TRUE(env->messages().messagesShown.join(u'|').contains(QStringLiteral("Die Schreibsperre des Vereins")))
        << env->messages().messagesShown.join(u'|').toStdString();
    EXPECT_EQ(sperrzeile(), frei);
    // Reading who holds the lock needs no proof.
    EXPECT_EQ(f().ServerBlockierungPruefen(nummer), QStringLiteral("Kein Nutzer eingetragen"));
}

// ---- two workstations at once

struct Haltezeit {
    // Start and end of one hold in milliseconds. Times from two processes are compared with each
    // other, so both must come from the same clock.
    qint64 von = 0;
    qint64 bis = 0;
};

// Uses real processes because the workstation's identity and the form are global: one process can
// play two workstations in turn but not at the same moment.
TEST_F(Sperre, ZweiArbeitsplaetzeHaltenDieSperreNieZugleich)
{
    const QString programm = QCoreApplication::applicationDirPath() + QStringLiteral("/kvr_arbeitsplatz");
    ASSERT_TRUE(QFile::exists(programm));
    const QString umgebung = TestServer::umgebung();
    QProcess a;
    QProcess b;
    // Both processes are started before either is waited for, otherwise they would run one after
    // the other and could not compete.
    a.start(programm, {umgebung, nummer, QStringLiteral("Anna"), QStringLiteral("12")});
    b.start(programm, {umgebung, nummer, QStringLiteral("Bert"), QStringLiteral("12")});
    ASSERT_TRUE(a.waitForFinished(180000));
    ASSERT_TRUE(b.waitForFinished(180000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    // Lines: "HALT <from ms> <to ms>", "ANDERER <holder>", "FEHLER", "FREIGABE <answer>".
    QList<Haltezeit> zeiten[2];
    int halten = 0;
    int andere = 0;
    int prozess = 0;
    // The index in prozess ties the output to its user: 0 is Anna, 1 is Bert.
    for (QProcess* p : {&a, &b}) {
        const QString selbst = prozess == 0 ? QStringLiteral("Anna") : QStringLiteral("Bert");
        const QString fremd = prozess == 0 ? QStringLiteral("Bert") : QStringLiteral("Anna");
        for (const QByteArray& zeile : p->readAllStandardOutput().split('\n')) {
            // value() returns an empty entry for a missing field, so the empty piece after the
            // last line break matches no branch. A "FEHLER" line matches none either and is not
            // counted.
            const QList<QByteArray> t = zeile.split(' ');
            if (t.value(0) == "HALT") {
                zeiten[prozess] << Haltezeit{t.value(1).toLongLong(), t.value(2).toLongLong()};
                ++halten;
            } else if (t.value(0) == "ANDERER") {
                // A process that is turned away must be told the other one's name; its own name
                // here would mean that it failed to recognise its own lock.
                EXPECT_EQ(QString::fromUtf8(t.value(1)), fremd);
                ++andere;
            } else if (t.value(0) == "FREIGABE") {
                EXPECT_EQ(t.value(1), "ok") << "eine Freigabe misslang bei " << selbst.toStdString();
            }
        }
        ++prozess;
    }
    // With no hold at all the loops below would have nothing to compare and the test would pass
    // without testing anything.
    EXPECT_GT(halten, 0);
    // Compares each of Anna's holds with each of Bert's. The comparison is strict: 100-200 and
    // 201-300 are apart, while 100-200 and 200-300 count as held at once.
    for (const Haltezeit& x : zeiten[0])
        for (const Haltezeit& y : zeiten[1])
            EXPECT_TRUE(x.bis < y.von || y.bis < x.von)
                << "zugleich gehalten: " << x.von << "-" << x.bis << " und " << y.von << "-" << y.bis;
    // Both counts go into the test report. How often the processes met depends on timing, so the
    // number of refusals is recorded and not checked.
    RecordProperty("Haltungen", halten);
    RecordProperty("AndererHalter", andere);
}

} // namespace
