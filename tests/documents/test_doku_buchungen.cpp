// The links between documents and bookings that the booking screen keeps.

#include "FremdeSperre.h"
#include "ProgramEnvironment.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Master.h"
#include "platform/sql/Database.h"
#include "platform/ui/PutBack.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Checks how documents change their booking id and action flag when a booking is posted, replaced,
// dropped or deleted, and what the user is told when that fails. A document captured during an
// entry carries the flag T until TempModulIDErsetzen binds it to the saved booking or
// TempModulIDLoeschen clears it; AlteModulIDErsetzen moves documents from an old booking id to a
// new one. The first tests need the data file alone, the next ones add a store holding the files,
// and the last drive the booking screen itself. Failures inside a transaction must report once,
// after it has ended.
class DokuBuchungenTest : public DataModuleTest {
protected:
    // Two periods of the same club number, 4711, so a statement that filtered by club instead of
    // by period would touch the wrong documents.
    static constexpr qint64 kPeriode = Q_INT64_C(2401000004711);
    static constexpr qint64 kAnderePeriode = Q_INT64_C(2301000004711);

    void SetUp() override
    {
        // The base set-up comes first because it provides env. The current period is set before
        // the frame is built, and the global pointer merely refers to the frame that doku owns.
        DataModuleTest::SetUp();
        for (const qint64 p : {kPeriode, kAnderePeriode})
            env->db().exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer) values (?, 4711)"), {p});
        AktVereinsstammID = kPeriode;
        doku = std::make_unique<TFrame_Doku_Master>();
        Frame_Doku_Master = doku.get();
    }

    void TearDown() override
    {
        // Destroys the frame before the base class tears down the environment in which it was
        // built.
        doku.reset();
        DataModuleTest::TearDown();
    }

    void dokument(int id, const QString& flag, qint64 periode, const QString& modulId)
    {
        env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, dateiname, "
                                      "dateiname_server, modul_id) values (?, ?, ?, ?, ?, ?, ?)"),
                       {id, flag, periode, id, QStringLiteral("Beleg%1.pdf").arg(id),
                        QStringLiteral("BELEG%1.PDF").arg(id), modulId});
    }

    // Gives flag and booking id as one text, such as "U 2401000004711000007". The ifnull is needed
    // because joining with null in SQL makes the whole result null.
    QString zeile(int id)
    {
        return env->db()
            .scalar(QStringLiteral("select actionflag || ' ' || ifnull(modul_id, '') from dokumente where id = ?"), {id})
            .toString();
    }

    std::unique_ptr<TFrame_Doku_Master> doku;
};

TEST_F(DokuBuchungenTest, ThePostedBookingTakesTheTemporaryDocumentsOfItsPeriod)
{
    dokument(1, QStringLiteral("T"), kPeriode, QStringLiteral("2401000004711-2024-03-15 10:00:00.000"));
    // Has the ending for no assignment but the flag T. It still goes to the posted booking, so the
    // flag decides and not the form of the id.
    dokument(2, QStringLiteral("T"), kPeriode, QStringLiteral("2401000004711KEINEZUORDNUNG"));
    dokument(3, QStringLiteral("T"), kAnderePeriode, QStringLiteral("2301000004711-2023-03-15 10:00:00.000"));
    dokument(4, QStringLiteral("I"), kPeriode, QStringLiteral("2401000004711000002"));
    // Documents 1 and 2 turn from T to U with the new id. Document 3 belongs to another period and
    // document 4 is already bound to a booking, so both keep flag and id.
    doku->TempModulIDErsetzen(QStringLiteral("2401000004711000007"));
    EXPECT_EQ(zeile(1), QStringLiteral("U 2401000004711000007"));
    EXPECT_EQ(zeile(2), QStringLiteral("U 2401000004711000007"));
    EXPECT_EQ(zeile(3), QStringLiteral("T 2301000004711-2023-03-15 10:00:00.000"));
    EXPECT_EQ(zeile(4), QStringLiteral("I 2401000004711000002"));
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(DokuBuchungenTest, TheDocumentsOfAReplacedBookingFollowItUnlessDeleted)
{
    dokument(1, QStringLiteral("I"), kPeriode, QStringLiteral("2401000004711000002"));
    dokument(2, QStringLiteral("D"), kPeriode, QStringLiteral("2401000004711000002"));
    dokument(3, QStringLiteral("U"), kPeriode, QStringLiteral("2401000004711000003"));
    dokument(4, QStringLiteral("U"), kPeriode, QStringLiteral("x' or '1'='1"));
    doku->AlteModulIDErsetzen(QStringLiteral("2401000004711000002"), QStringLiteral("2401000004711000009"));
    EXPECT_EQ(zeile(1), QStringLiteral("U 2401000004711000009"));
    EXPECT_EQ(zeile(2), QStringLiteral("D 2401000004711000002"));
    EXPECT_EQ(zeile(3), QStringLiteral("U 2401000004711000003"));
    // An id is a value, never part of the statement.
    doku->AlteModulIDErsetzen(QStringLiteral("x' or '1'='1"), QStringLiteral("frei"));
    // Spliced into the statement, the quoted text would have matched document 3 too; its unchanged
    // id shows that the text was compared as a value.
    EXPECT_EQ(zeile(4), QStringLiteral("U frei"));
    EXPECT_EQ(zeile(3), QStringLiteral("U 2401000004711000003"));
}

TEST_F(DokuBuchungenTest, WithoutTemporaryDocumentsNothingIsRemovedOrSaid)
{
    dokument(1, QStringLiteral("T"), kAnderePeriode, QStringLiteral("2301000004711-x"));
    // Having nothing to clear counts as success. The temporary document of the other period must
    // survive, because its entry is not the one being dropped.
    EXPECT_TRUE(doku->TempModulIDLoeschen(false));
    EXPECT_TRUE(env->messages().texts.isEmpty());
    EXPECT_EQ(zeile(1), QStringLiteral("T 2301000004711-x"));
}

// A link that fails inside the booking's write fails that write: the one
// message comes once the write is rolled back (numbered, with the data
// file's words), and another program holding the data file is named as
// itself, so that the click is put back as for any other lock.
TEST_F(DokuBuchungenTest, AFailingLinkFailsTheBookingsWriteWithOneMessageOnceTheDataFileIsFree)
{
    dokument(1, QStringLiteral("T"), kPeriode, QStringLiteral("2401000004711-2024-03-15 10:00:00.000"));
    dokument(2, QStringLiteral("U"), kPeriode, QStringLiteral("2401000004711000002"));
    // Captures both tables in one string: the document links and the club numbers that the same
    // transaction changes first. Comparing it later shows whether the whole write was undone, not
    // just the link.
    const auto stand = [&] {
        return env->db()
            .scalar(QStringLiteral("select group_concat(actionflag || ' ' || modul_id, ', ') from dokumente"))
            .toString() + u'|' + env->db().scalar(QStringLiteral("select group_concat(vereinsnummer) from vereinsstamm")).toString();
    };
    const QString vorher = stand();
    // Each call is paired with the number its error message must carry, so a failure can be traced
    // to the link that caused it.
    const struct {
        const char* name;
        int nummer;
        std::function<void()> aufruf;
    } aufrufe[] = {
        {"TempModulIDErsetzen", 7788, [&] { doku->TempModulIDErsetzen(QStringLiteral("2401000004711000007")); }},
        {"AlteModulIDErsetzen", 7787,
         [&] { doku->AlteModulIDErsetzen(QStringLiteral("2401000004711000002"), QStringLiteral("2401000004711000009")); }},
    };
    sperrenSofortMelden(env->db());
    for (const auto& a : aufrufe) {
        // Two causes for each of two calls make four runs: a trigger that aborts updates of
        // dokumente, and a lock held by another program.
        for (const bool gesperrt : {false, true}) {
            SCOPED_TRACE(testing::Message() << a.name << (gesperrt ? ", data file held by another program" : ""));
            env->messages().texts.clear();
            std::unique_ptr<FremdeSperre> sperre;
            if (gesperrt)
                sperre = std::make_unique<FremdeSperre>(env->databaseFile());
            else
                env->db().exec(QStringLiteral("create trigger stoerung before update on dokumente begin select "
                                              "raise(abort, 'gestört'); end"));
            // The booking's own row goes first where the data file lets it.
            EXPECT_FALSE(runAsUserAction([&] {
                // Without the lock, 4712 is written successfully before the link fails, so there
                // is something to roll back. With the lock, the link is the first update issued
                // here, so the failure reported is its own.
                Transaction t(env->db());
                if (!gesperrt)
                    env->db().exec(QStringLiteral("update vereinsstamm set vereinsnummer = 4712"));
                a.aufruf();
                t.commit();
            }));
            // Lock and trigger go before the state is read again. The trigger would otherwise stay
            // in the data file, and creating it in the next unlocked run would fail.
            sperre.reset();
            if (!gesperrt)
                env->db().exec(QStringLiteral("drop trigger stoerung"));
            const QStringList m = env->messages().texts;
            // Must stop the test on any other count, since the checks below read m[0].
            ASSERT_EQ(m.size(), 1) << m.join(u'|').toStdString();
            // A lock gets the general lock message; the numbered text is for errors such as the
            // trigger's, whose word "gestört" must appear in it.
            if (gesperrt) {
                EXPECT_TRUE(m[0].startsWith(gesperrtMeldung())) << m[0].toStdString();
            } else {
                EXPECT_TRUE(m[0].startsWith(QStringLiteral("Es ist ein Fehler aufgetreten.\n\nBitte führen Sie die "
                                                           "Funktion erneut durch.\n\nFehlernummer: %1\n\nFehler: ")
                                                .arg(a.nummer)))
                    << m[0].toStdString();
                EXPECT_TRUE(m[0].contains(QStringLiteral("gestört")));
                EXPECT_TRUE(m[0].endsWith(QStringLiteral("\n\nFalls das Problem weiter auftritt, kontaktieren Sie die "
                                                         "Hotline der KVR-Software.")));
            }
            // After the rollback the club numbers read 4711 again instead of 4712, and both links
            // are as before.
            EXPECT_EQ(stand(), vorher);
        }
    }
}

} // namespace

// ---- with a store: captured files, abandoned entries and assignments

#include "DokuFixture.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Warten.h"
#include "TestServers.h"

#include <QFile>

namespace {

// Adds a WebDAV store and one account to book against, so that captures put real files on a store
// and their removal can be checked there.
class ServerModulIdTest : public DokuTest {
protected:
    void SetUp() override
    {
        DokuTest::SetUp();
        speicherEinrichten(SpeicherArt::WebDAV);
        gegen = konto(4100, QStringLiteral("Bürobedarf"));
    }
    qint64 gegen = 0;
};

TEST_F(ServerModulIdTest, ASavedEntryTakesItsDocumentsAndAnAbandonedOneRemovesOnlyWhatWasCaptured)
{
    const QString p = QString::number(periode);
    // An older document without assignment, stored before the entry.
    buchungZeigen(buchung(1, QStringLiteral("2024-03-01"), 5, gegen));
    erfassen({datei(QStringLiteral("alt.pdf"), "alt")}, true);
    const qint64 alt = Form_Doku_Datacon->GetDokumenteID(1);
    EXPECT_EQ(zeile(alt), QStringLiteral("I %1KEINEZUORDNUNG").arg(p));

    // The entry: two files captured, the older one assigned to it.
    neueBuchungErfassen();
    // Without that argument both files receive the temporary id of the open entry and the flag T.
    erfassen({datei(QStringLiteral("neu1.pdf"), "1"), datei(QStringLiteral("neu2.pdf"), "2")});
    Frame_Doku_Master->RadioButtonOhneZuordnungClick();
    // The older document is the one row without assignment, because the two new files belong to
    // the entry.
    Frame_Doku_Master->StringGrid_Dokumente->selectRow(0);
    Frame_Doku_Master->CornerButtonWiederZuordnenClick();
    // The entry has no saved booking to take values from, so the payment date is left empty and
    // the amount is 0.0.
    EXPECT_EQ(wert(QStringLiteral("select actionflag || '|' || zahlungsdatum || '|' || gesamtbetrag from dokumente "
                                  "where id = ?"),
                   {alt})
                  .toString(),
              QStringLiteral("T||0.0"));
    // The assigned document has left this list, and three now carry the flag T: the two captured
    // and the one assigned.
    EXPECT_EQ(Frame_Doku_Master->StringGrid_Dokumente->rowCount(), 0);
    EXPECT_EQ(wert(QStringLiteral("select count(*) from dokumente where actionflag = 'T'")).toInt(), 3);

    // Abandoned: the captured files leave the store, the older one stays.
    env->messages().texts.clear();
    // All three documents are temporary at this point, yet they are treated differently: those
    // captured in the entry are marked D and lose their files, while the assigned one merely
    // returns to having no assignment.
    EXPECT_TRUE(Frame_Doku_Master->TempModulIDLoeschen(false));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(zeile(Form_Doku_Datacon->GetDokumenteID(2)).left(1), QStringLiteral("D"));
    EXPECT_EQ(zeile(Form_Doku_Datacon->GetDokumenteID(3)).left(1), QStringLiteral("D"));
    // The expected names carry the period and the document number: neu1 is document 2, neu2 is 3
    // and alt is 1.
    EXPECT_FALSE(QFile::exists(klubOrdner() + QStringLiteral("neu1_%1_2_1.pdf").arg(p)));
    EXPECT_FALSE(QFile::exists(klubOrdner() + QStringLiteral("neu2_%1_3_1.pdf").arg(p)));
    EXPECT_EQ(zeile(alt), QStringLiteral("U %1KEINEZUORDNUNG").arg(p));
    EXPECT_TRUE(QFile::exists(klubOrdner() + QStringLiteral("alt_%1_1_1.pdf").arg(p)));

    // The next entry is saved: its document and the assigned one follow it.
    neueBuchungErfassen();
    // Captured without assignment while the entry is open, so it appears in the list next to
    // alt.pdf.
    erfassen({datei(QStringLiteral("neu3.pdf"), "3")}, true);
    Frame_Doku_Master->RadioButtonOhneZuordnungClick();
    TStringGrid* g = Frame_Doku_Master->StringGrid_Dokumente;
    ASSERT_EQ(g->rowCount(), 2);
    // Picks the row by file name, so the test does not depend on how the two rows are sorted.
    g->selectRow(g->cells(3, 0) == QStringLiteral("alt.pdf") ? 0 : 1);
    Frame_Doku_Master->BelegZuordnen();
    const qint64 neu = buchung(2, QStringLiteral("2024-06-15"), -30, gegen);
    // Has to run before the clearing below, which would otherwise treat the documents as belonging
    // to a dropped entry. Document 4 follows the booking as well, though only alt.pdf was assigned
    // in the list.
    Frame_Doku_Master->TempModulIDErsetzen(QString::number(neu));
    EXPECT_EQ(zeile(alt), QStringLiteral("U %1").arg(neu));
    EXPECT_EQ(zeile(Form_Doku_Datacon->GetDokumenteID(4)), QStringLiteral("U %1").arg(neu));
    // Nothing is left for the clearing after the save.
    env->messages().texts.clear();
    EXPECT_TRUE(Frame_Doku_Master->TempModulIDLoeschen(false));
    EXPECT_TRUE(meldungen().isEmpty());
}

TEST_F(ServerModulIdTest, AssignmentChangeAndDeleteOfBookings)
{
    const QString p = QString::number(periode);
    const qint64 bank = konto(1200, QStringLiteral("Girokonto"), true);
    const qint64 b = buchung(1, QStringLiteral("2024-03-15"), -12.5, gegen);
    // The first half of the transfer needs the id of its mirror, which is worked out from number 3
    // before that row is written.
    const qint64 umbuchung = buchung(2, QStringLiteral("2024-04-01"), -100, bank, Form_DataCon->GetBuchungenID(3));
    const qint64 spiegel = buchung(3, QStringLiteral("2024-04-01"), 100, AktFinanzkontoID, umbuchung);
    buchungZeigen(b);
    erfassen({datei(QStringLiteral("frei.pdf"), "f")}, true);
    const qint64 frei = Form_Doku_Datacon->GetDokumenteID(1);
    // Assigned to a saved booking: its date and amount are kept with it.
    Frame_Doku_Master->RadioButtonOhneZuordnungClick();
    Frame_Doku_Master->StringGrid_Dokumente->selectRow(0);
    Frame_Doku_Master->BelegZuordnen();
    EXPECT_EQ(wert(QStringLiteral("select actionflag || '|' || modul_id || '|' || zahlungsdatum || '|' || gesamtbetrag "
                                  "from dokumente where id = ?"),
                   {frei})
                  .toString(),
              QStringLiteral("U|%1|2024-03-15|-12.5").arg(b));

    // A changed transfer: the documents of both old rows go to the new id.
    buchungZeigen(spiegel);
    erfassen({datei(QStringLiteral("umb.pdf"), "u")});
    const qint64 umb = Form_Doku_Datacon->GetDokumenteID(2);
    EXPECT_EQ(zeile(umb), QStringLiteral("I %1").arg(spiegel));
    // A change replaces both rows of a transfer, so one call is needed for each old id. The first
    // finds no document here; the second moves the one that hung on the mirror.
    Frame_Doku_Master->AlteModulIDErsetzen(QString::number(umbuchung), QStringLiteral("777"));
    Frame_Doku_Master->AlteModulIDErsetzen(QString::number(spiegel), QStringLiteral("777"));
    EXPECT_EQ(zeile(umb), QStringLiteral("U 777"));

    // The booking screen's delete leaves the documents without assignment,
    // where they can be assigned again.
    env->db().exec(QStringLiteral("update dokumente set actionflag='U', modul_id=? where actionflag <> 'D' and "
                                  "vereinsstamm_id = ? and (modul_id = ? or modul_id = ?)"),
                   {p + QStringLiteral("KEINEZUORDNUNG"), periode, QString::number(b), QString()});
    // Shows the booking that is to receive the document, then lets Init rebuild the list after the
    // direct update. The other document sits on 777, which leaves one row.
    buchungZeigen(spiegel);
    Frame_Doku_Master->Init(-1, 1);
    Frame_Doku_Master->RadioButtonOhneZuordnungClick();
    ASSERT_EQ(Frame_Doku_Master->StringGrid_Dokumente->rowCount(), 1);
    // No row is picked first: the assignment works with the selection that the refill leaves
    // behind.
    Frame_Doku_Master->BelegZuordnen();
    EXPECT_EQ(zeile(frei), QStringLiteral("U %1").arg(spiegel));
}

// The store cannot be reached when an entry is dropped, on its own or in
// the write of a click: the one message comes once the data file is free
// and the progress overlay has gone, and the receipt stays on the store
// with its document, without assignment, where the archive shows it.
TEST_F(DokuTest, AnAbandonedEntryWhoseStoreIsNotReachedSaysSoOnceAndKeepsItsReceipt)
{
    konto(4100, QStringLiteral("Bürobedarf"));
    int nr = 0;
    // Four runs: each kind of store once on its own and once inside an open transaction. The
    // counter nr gives each run its own file name.
    for (const SpeicherArt a : {SpeicherArt::SFTP, SpeicherArt::WebDAV}) {
        for (const bool imSchreiben : {false, true}) {
            SCOPED_TRACE(testing::Message() << speicherName(a) << (imSchreiben ? ", in a click's write" : ""));
            speicherEinrichten(a);
            neueBuchungErfassen();
            erfassen({datei(QStringLiteral("neu%1.pdf").arg(++nr), "1")});
            const qint64 id = wert(QStringLiteral("select max(id) from dokumente")).toLongLong();
            ASSERT_EQ(zeile(id).left(1), QStringLiteral("T"));
            // The stored name is read while the document is still temporary, so the same file can
            // be looked for after the failure.
            const QString server = wert(QStringLiteral("select dateiname_server from dokumente where id = ?"), {id})
                                       .toString();
            ASSERT_TRUE(QFile::exists(klubOrdner() + server));
            // The store went away after the capture.
            if (a == SpeicherArt::SFTP)
                DokuEinstellungen.Port = freeLoopbackPort();
            else
                DokuEinstellungen.Host = QStringLiteral("https://127.0.0.1:%1").arg(freeLoopbackPort());
            env->messages().texts.clear();
            // These checks run at the moment a message is shown; looking afterwards could not tell
            // whether the overlay or the transaction was still open then.
            env->messages().onMessage = [this](const QString& text) {
                EXPECT_FALSE(WartenSichtbar()) << "the message stands over the progress overlay: " << text.toStdString();
                EXPECT_EQ(env->db().transactionDepth(), 0) << text.toStdString();
            };
            if (imSchreiben) {
                // Inside an open transaction the call returns true and says nothing, so true is no
                // proof that the store was reached. The message appears with the commit; outside a
                // transaction the call itself returns false.
                Transaction t(env->db());
                EXPECT_TRUE(Frame_Doku_Master->TempModulIDLoeschen(false));
                EXPECT_TRUE(meldungen().isEmpty());
                t.commit();
            } else {
                EXPECT_FALSE(Frame_Doku_Master->TempModulIDLoeschen(false));
            }
            // Removes the hook before the loop moves on, so its checks apply to the clearing
            // alone.
            env->messages().onMessage = nullptr;
            ASSERT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
            EXPECT_TRUE(meldungen()[0].contains(QStringLiteral("Fehlernummer: 7789"))) << meldungen()[0].toStdString();
            EXPECT_FALSE(WartenSichtbar());
            // Kept, where the archive lists the documents without assignment.
            EXPECT_EQ(zeile(id), QStringLiteral("U %1KEINEZUORDNUNG").arg(periode));
            // An empty deletion date and the file still on the store show that the failed removal
            // left nothing half deleted.
            EXPECT_TRUE(wert(QStringLiteral("select loesch_datum from dokumente where id = ?"), {id}).isNull());
            EXPECT_TRUE(QFile::exists(klubOrdner() + server));
            Frame_Doku_Master->RadioButtonOhneZuordnungClick();
            TStringGrid* g = Frame_Doku_Master->StringGrid_Dokumente;
            ASSERT_EQ(g->rowCount(), 1);
            EXPECT_EQ(g->cells(0, 0), QString::number(id));
            // Takes the document out of the list without assignment; otherwise the next run would
            // find two rows where it expects one.
            env->db().exec(QStringLiteral("update dokumente set actionflag = 'D' where id = ?"), {id});
        }
    }
}

} // namespace

// ---- receipts captured on the booking screen while a booking is entered

#include "BuchungMitSpeicherFixture.h"

#include <QTest>

namespace {

// Adds nothing to its base class; it groups the tests that work through the booking screen with a
// store behind it.
class ServerErfassungBelegTest : public BuchungMitSpeicherTest {};

// A store password that cannot be deciphered (a damaged data file) is read
// while the booking screen is set up in its write, which writes the running
// balances of a booking that lacks them: its message comes once, after
// that write, with the data file free.
TEST_F(ServerErfassungBelegTest, AStorePasswordThatCannotBeReadIsToldOnceTheScreensWriteCounts)
{
    // Stores plain text where an enciphered password is expected, which makes reading the settings
    // fail.
    Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, DokuSchluessel::Passwort, QString(),
                                             QStringLiteral("kein AES-Text"));
    buchungSchreiben(5, 5, QStringLiteral("2024-02-01"), -40, 205);
    meldungenLeeren();
    env->messages().onMessage = [this](const QString& text) {
        EXPECT_EQ(env->db().transactionDepth(), 0) << text.toStdString();
    };
    // The action must still succeed: the unreadable password is reported but does not undo the
    // screen's own write, as the filled balance of booking 5 shows below.
    EXPECT_TRUE(runAsUserAction([] { Form_DataCon->CallSubroutine(1101); }));
    env->messages().onMessage = nullptr;
    EXPECT_EQ(env->messages().messagesShown, QStringList{QStringLiteral("Fehler: Code 885475")});
    EXPECT_FALSE(wert(QStringLiteral("select betrag_gesamt_linie from buchungen where zaehler_verein_per = 5")).isNull());
}

// Bank-assisted entry shares the temporary id of manual entry: a receipt
// captured for the second bank line, after the first was booked, belongs to
// the second line's booking once saved, and goes with the entry when it is
// dropped. A change binds it to the booking being changed, which it follows.
TEST_F(ServerErfassungBelegTest, AReceiptBelongsToTheBookingBeingEntered)
{
    // Art says how the entry is made and ende how it finishes. A dropped receipt is deleted for
    // bank and manual entry, but kept when an existing booking was being changed.
    enum class Art { Hand, Bank, Aenderung };
    enum class Ende { Speichern, Escape, Abbrechen };
    const struct {
        const char* name;
        Art art;
        Ende ende;
    } faelle[] = {
        {"Bankzeile gespeichert", Art::Bank, Ende::Speichern},
        {"Bankzeile mit Escape verworfen", Art::Bank, Ende::Escape},
        {"Bankzeile abgebrochen", Art::Bank, Ende::Abbrechen},
        {"von Hand gespeichert", Art::Hand, Ende::Speichern},
        {"von Hand mit Escape verworfen", Art::Hand, Ende::Escape},
        {"Änderung gespeichert", Art::Aenderung, Ende::Speichern},
        {"Änderung abgebrochen", Art::Aenderung, Ende::Abbrechen},
    };
    int nr = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        ++nr;
        env->db().exec(QStringLiteral("update buchungen set geloescht = 1 where zaehler_verein_per > 1"));
        env->db().exec(QStringLiteral("delete from bankdaten"));
        meldungenLeeren();

        // The booking saved before, and the entry the receipt is captured in.
        qint64 vorher = 0;
        if (f.art == Art::Bank) {
            bankzeile(1, QStringLiteral("2024-04-02"), 30, QStringLiteral("Müller"));
            bankzeile(2, QStringLiteral("2024-04-03"), 25, QStringLiteral("Meier"));
            b->SB_Buch_BankClick(nullptr);
            tippen(b->EditGegenkonto, QStringLiteral("205"));
            b->SB_Buch_Speichern->click();
            vorher = bankbuchung(1);
            // Rows count from zero, so row 1 is the second bank line: saving the first has moved
            // the selection on, and the receipt must belong to this line.
            ASSERT_EQ(b->StringGrid_Bank->selectedRow(), 1);
            tippen(b->EditGegenkonto, QStringLiteral("205"));
        } else {
            b->SB_Buch_ManClick(nullptr);
            tippen(b->EditDatum, QStringLiteral("02.04.2024"));
            tippen(b->EditBetrag, QStringLiteral("30"));
            tippen(b->EditGegenkonto, QStringLiteral("205"));
            b->SB_Buch_Speichern->click();
            vorher = neuesteBuchung();
            if (f.art == Art::Hand) {
                tippen(b->EditBetrag, QStringLiteral("25"));
                tippen(b->EditGegenkonto, QStringLiteral("205"));
            } else {
                // A change needs a saved booking, so the entry is closed and that booking
                // selected. The answer is queued before the click because the click asks its
                // question at once.
                b->SB_Erfass_BeendenClick(nullptr);
                buchungAuswaehlen(vorher);
                env->messages().answers.push_back(QMessageBox::Yes);
                b->SB_Buch_aender->click();
                ASSERT_EQ(b->Bearbeitungsmodus, 2);
                // Drops what the question left behind, so the check for no messages below covers
                // the entry alone.
                meldungenLeeren();
                tippen(b->EditBemerkung, QStringLiteral("geändert"));
            }
        }
        ASSERT_NE(vorher, 0);
        ASSERT_EQ(meldungen(), QStringList());

        // The receipt is captured before the entry ends, in each case with an earlier booking
        // present that it could wrongly be attached to.
        const qint64 beleg = belegAufnehmen(QStringLiteral("Quittung%1.pdf").arg(nr));
        ASSERT_NE(beleg, 0);
        ASSERT_TRUE(aufDemSpeicher(beleg));

        if (f.ende == Ende::Speichern) {
            b->SB_Buch_Speichern->click();
            EXPECT_EQ(meldungen(), QStringList());
            // A change also produces a booking with a new id, so the receipt has to move there
            // from the old one. It ends as U with that id in all three ways of entry.
            const qint64 neu = f.art == Art::Bank ? bankbuchung(2) : neuesteBuchung();
            ASSERT_NE(neu, vorher);
            EXPECT_EQ(zeile(beleg), QStringLiteral("U %1").arg(neu));
            EXPECT_EQ(markierung(neu), QStringLiteral("X"));
            // For bank and manual entry the earlier booking is independent and must show no mark.
            // In a change it is the replaced booking, so its mark is left unchecked.
            if (f.art != Art::Aenderung) {
                EXPECT_EQ(markierung(vorher), QString());
            }
            EXPECT_TRUE(aufDemSpeicher(beleg));
        } else {
            // Escape asks once before it drops the entry, so its Yes has to be waiting; the count
            // makes sure the question was really put.
            if (f.ende == Ende::Escape) {
                env->messages().answers.push_back(QMessageBox::Yes);
                QTest::keyClick(b, Qt::Key_Escape);
                EXPECT_EQ(env->messages().questions.size(), 1u);
            } else {
                b->SB_Erfass_Beenden->click();
            }
            EXPECT_FALSE(b->Rec_Buch_Erfass->isHidden());
            // In a change the receipt was bound to the saved booking straight away with the flag
            // I, so there is nothing temporary to clear.
            if (f.art == Art::Aenderung) {
                // The receipt stays with the booking it was captured for.
                EXPECT_EQ(zeile(beleg), QStringLiteral("I %1").arg(vorher));
                EXPECT_TRUE(aufDemSpeicher(beleg));
            } else {
                EXPECT_EQ(zeile(beleg).left(1), QStringLiteral("D"));
                EXPECT_FALSE(aufDemSpeicher(beleg));
                EXPECT_EQ(markierung(vorher), QString());
            }
        }
        // However the entry ended, no temporary document may remain, or the next entry of the
        // period would take it over.
        EXPECT_EQ(wert(QStringLiteral("select count(*) from dokumente where actionflag = 'T'")).toInt(), 0);
        // An unused answer would be given to a question of the next case. Where saving has left
        // the entry open, it is closed so that the next case starts from the same screen.
        env->messages().answers.clear();
        if (b->Rec_Buch_Erfass->isHidden())
            b->SB_Erfass_BeendenClick(nullptr);
    }
}

} // namespace
