// Change, copy, split and delete of a booking from the list: the old row
// is marked deleted, the links of donations, bank lines and documents
// follow, transfers go as a pair, split groups are kept or cleaned up, and
// each change and each delete is whole or not at all.

#include "BuchungsFixture.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Dataset.h"

namespace {

// Compared as a whole with the messages the screen has shown, so wording and line break must match
// the program exactly. It is expected after a delete when a document was linked to the booking or
// its mirror.
const QString kBelegMeldung = QStringLiteral(
    "Achtung - Zu dieser Buchung existieren Belege. Diese bleiben ohne Buchungszuordnung in der Belegablage "
    "vorhanden.\nSofern Sie die Dokumente nicht benötigen, sollten Sie diese über die Belegablage löschen.");
// The refusal that stops the delete of an asset purchase. One test expects it right after the
// delete question, and later expects it to be absent once the write-off is gone.
const QString kAnlageMeldung = QStringLiteral(
    "Diese Buchung verweist auf einen Anlagenzugang in der Anlagenbuchung.\r\rIn der Anlagenbuchhaltung kann dieser "
    "Anlagenzugang nicht gelöscht werden, da sich durch die Löschung ein negativer Anlagenwert ergeben würde.\r\rBitte "
    "prüfen Sie zuerst die betroffene Anlage in der Anlagenbuchhaltung und löschen Sie dort Buchungen wie z.B. "
    "Sonderabschreibungen oder Umbuchungen, damit die Anlage nach dem Löschen der Zugangsbuchung keinen negativen "
    "Anlagewert ausweist.");

// Drives the booking list through its buttons and checks the result in the tables. In buchungen
// the column geloescht is 1 for a deleted row and 2 for a live one, and the queries below depend
// on that.
class AendernTest : public BuchungTest {
protected:
    TGridView* g() const { return b->StringGrid_Buchungen2; }

    // Rows written straight into the tables have not passed through the screen, so the account
    // total and the list are rebuilt from the database before a test works with them.
    void neuFuellen()
    {
        Form_DataCon->FloatFinKoTotBerechnenSetzen(AktFinanzkontoID, false);
        b->BuchungsGridfuellen();
    }

    // The booking's line selected as a click does.
    void auswaehlen(qint64 id)
    {
        neuFuellen();
        // Column 9 holds the booking id as text. The row is looked up by it because the position
        // changes with each booking added or deleted.
        for (int z = 0; z < g()->rowCount(); ++z)
            if (g()->cells(9, z) == QString::number(id))
                g()->selectRow(z);
        // Guards against working on a line left selected from before when the id is not in the
        // list. ASSERT_EQ returns from the function it stands in, which therefore has to be void.
        ASSERT_EQ(g()->cells(9, g()->selectedRow()), QString::number(id));
    }

    // Change started with Yes, the amount and contra account typed, saved.
    void aendern(qint64 id, const QString& betrag, const QString& konto)
    {
        // Rows written directly carry no area shares.
        env->db().exec(QStringLiteral("update buchungen set prozent_i = 100, prozent_v = 0, prozent_z = 0, prozent_w = 0 "
                                      "where id = ? and prozent_i is null"),
                       {id});
        // Selecting comes after the update of the shares, so the list is filled from rows that
        // already carry them.
        auswaehlen(id);
        // Queued before the click, because the question is asked while the click is being handled.
        // The assignment also replaces answers left over from an earlier step.
        env->messages().answers.assign({QMessageBox::Yes});
        b->SB_Buch_aender->click();
        tippen(b->EditBetrag, betrag);
        tippen(b->EditGegenkonto, konto);
        b->SB_Buch_Speichern->click();
    }

    // Answers the delete question with Yes. A test for No has to select and click by itself.
    void loeschen(qint64 id)
    {
        auswaehlen(id);
        env->messages().answers.assign({QMessageBox::Yes});
        b->SB_Buch_loeschen->click();
    }

    // A transfer of the current account to account 110: (this side, mirror).
    std::pair<qint64, qint64> umbuchung(qint64 zaehler, double betrag)
    {
        const qint64 hier = AktFinanzkontoID;
        // buchungSchreiben takes no account, it writes to the current one. The current account is
        // therefore switched to 110 for the mirror and put back before this side is written.
        // umbuchung(10, -30) on account 100 gives -30 with counter 10 there and +30 with counter
        // 11 on account 110.
        AktFinanzkontoID = Form_DataCon->GetKtoPlanID(110);
        const qint64 spiegel = buchungSchreiben(zaehler + 1, 1000002, QStringLiteral("2024-03-15"), -betrag, 100);
        AktFinanzkontoID = hier;
        const qint64 id = buchungSchreiben(zaehler, 1000002, QStringLiteral("2024-03-15"), betrag, 110);
        Database& db = env->db();
        // The two rows point at each other through finkto_referenz. This takes two updates after
        // the inserts, since neither row can name the other before both ids exist.
        db.exec(QStringLiteral("update buchungen set finkto_referenz = ?, art = 'Finanzkontenumbuchung' where id = ?"),
                {spiegel, id});
        db.exec(QStringLiteral("update buchungen set finkto_referenz = ?, art = 'Finanzkontenumbuchung' where id = ?"),
                {id, spiegel});
        return {id, spiegel};
    }

    // The given id also serves as the counter within the association, so each call in a test needs
    // a different one. The amount is 50 whatever the booking has.
    void spende(qint64 id, qint64 buchung)
    {
        env->db().exec(QStringLiteral("insert into spenden (vereinsstamm_id, zahler_verein_per, id, buchungen_id, "
                                      "betrag) values (?, ?, ?, ?, 50)"),
                       {AktVereinsstammID, id, id, buchung});
    }
    // The line belongs to the current account even if the booking given is the mirror on the other
    // account.
    void bankzeile(qint64 id, qint64 buchung)
    {
        env->db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, "
                                      "datum, betrag, status, buchungen_id) values (?, ?, ?, ?, '2024-03-15', 50, "
                                      "'verbucht', ?)"),
                       {id, id, AktVereinsstammID, AktFinanzkontoID, buchung});
    }
    // modul_id is written as text because it does not always hold a number: after a delete it
    // holds the association id followed by KEINEZUORDNUNG. The action flag starts as 'I', so a
    // later 'U' shows that the row was updated.
    void dokument(qint64 id, qint64 buchung)
    {
        env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, dateiname, "
                                      "dateiname_server, modul, modul_id) values (?, 'I', ?, ?, 'beleg.pdf', "
                                      "'beleg.pdf', 'Buchhaltung', ?)"),
                       {id, AktVereinsstammID, id, QString::number(buchung)});
    }

    // A null becomes an empty string here and 0 in zahl. Checks for a cleared link therefore call
    // wert and ask for isNull.
    QString text(const QString& sql, const QVariantList& params = {}) { return wert(sql, params).toString(); }
    qint64 zahl(const QString& sql, const QVariantList& params = {}) { return wert(sql, params).toLongLong(); }
    // Returns the raw mark and not a yes or no: 1 means deleted, 2 means live.
    qint64 lebend(qint64 id)
    {
        return zahl(QStringLiteral("select geloescht from buchungen where id = ?"), {id});
    }
    // The live row that is not one of the given.
    qint64 neueZeile(int zaehlerAb)
    {
        return zahl(QStringLiteral("select id from buchungen where geloescht = 2 and zaehler_verein_per >= ? and "
                                   "finkto_ktoplan_id = ?"),
                    {zaehlerAb, AktFinanzkontoID});
    }

    // Gives one line per row with the table name and every column. Comparing two of these lists
    // shows changed values as well as added or missing rows in the five tables a change or delete
    // can touch.
    QStringList abbild()
    {
        QStringList l;
        for (const char* tabelle : {"buchungen", "bankdaten", "dokumente", "spenden", "anlagenbuchungen"}) {
            Dataset q(env->db());
            // The fixed order by rowid keeps two snapshots comparable, as SQL promises no order
            // without it.
            q.setSql(QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(tabelle)));
            for (q.open(); !q.eof(); q.next()) {
                QStringList z{QLatin1String(tabelle)};
                for (int i = 0; i < q.fieldCount(); ++i)
                    z << q.field(i).toString();
                l << z.join(u'|');
            }
        }
        return l;
    }
};

TEST_F(AendernTest, AChangeWritesANewRowAndMovesEveryLink)
{
    buchungsbildschirm();
    const qint64 alt = buchungSchreiben(10, 1000002, QStringLiteral("2024-03-15"), 50, 205);
    // A second, later booking gives the list a line below the changed one and adds 5 to the
    // balance, so a wrong selection or total shows up.
    buchungSchreiben(11, 1000003, QStringLiteral("2024-03-20"), 5, 205);
    spende(1, alt);
    bankzeile(1, alt);
    dokument(1, alt);

    aendern(alt, QStringLiteral("60"), QStringLiteral("205"));

    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Möchten Sie die markierte Buchung ändern?")});
    // The old row stays in the table with its deletion mark and the name of the user who deleted
    // it.
    EXPECT_EQ(text(QStringLiteral("select geloescht || ' ' || loesch_user from buchungen where id = ?"), {alt}),
              QStringLiteral("1 Test"));
    // The old row has 50 and the other one 5, so the amount 60 identifies the row written by the
    // change.
    const qint64 neu = zahl(QStringLiteral("select id from buchungen where geloescht = 2 and betrag_eingabe = 60"));
    ASSERT_GT(neu, 0);
    EXPECT_EQ(zahl(QStringLiteral("select buchungen_id from spenden")), neu);
    EXPECT_EQ(zahl(QStringLiteral("select buchungen_id from bankdaten")), neu);
    EXPECT_EQ(text(QStringLiteral("select modul_id from dokumente")), QString::number(neu));
    // 60 from the new row plus 5 from the other booking. The deleted 50 no longer counts and the
    // opening booking adds nothing.
    EXPECT_EQ(FinKontoSaldo, Money::fromUnits(65));
    // The list shows the new row where the old one was selected, and the
    // screen is idle again.
    EXPECT_EQ(g()->selectedRow(), 1);
    EXPECT_EQ(g()->cells(9, 1), QString::number(neu));
    EXPECT_TRUE(g()->isEnabled());
    EXPECT_FALSE(b->Rec_Buch_Erfass->isHidden());
    // The field shows the saved amount in display form, with sign and decimal comma, and not the
    // 60 that was typed.
    EXPECT_EQ(b->EditBetrag->text(), QStringLiteral("+60,00"));
}

TEST_F(AendernTest, ADonationLinkIsClearedWhenTheContraAccountBecomesAFinancialAccount)
{
    buchungsbildschirm();
    finanzkontoOeffnen(110);
    // Account 110 has to be open to serve as contra account, but the booking belongs to 100, so
    // the current account is set back before it is written.
    AktFinanzkontoID = Form_DataCon->GetKtoPlanID(100);
    const qint64 alt = buchungSchreiben(10, 1000002, QStringLiteral("2024-03-15"), 50, 205);
    spende(1, alt);

    // The amount stays at 50 and only the contra account moves from 205 to 110, so the cleared
    // link can come only from the account.
    aendern(alt, QStringLiteral("50"), QStringLiteral("110"));

    EXPECT_TRUE(wert(QStringLiteral("select buchungen_id from spenden")).isNull());
    // The new row has its mirror on the bank account.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from buchungen where geloescht = 2 and art = "
                                  "'Finanzkontenumbuchung'")),
              2);
}

TEST_F(AendernTest, ATransferIsChangedAndDeletedAsAPair)
{
    buchungsbildschirm();
    finanzkontoOeffnen(110);
    AktFinanzkontoID = Form_DataCon->GetKtoPlanID(100);
    const auto [hier, spiegel] = umbuchung(10, -30);
    bankzeile(1, hier);
    bankzeile(2, spiegel);
    // The document hangs on the mirror and the bank lines on one side each, so the checks cover
    // links coming from both old rows.
    dokument(1, spiegel);

    aendern(hier, QStringLiteral("-40"), QStringLiteral("110"));

    EXPECT_EQ(lebend(hier), 1);
    EXPECT_EQ(lebend(spiegel), 1);
    const qint64 neu = neueZeile(12);
    ASSERT_GT(neu, 0);
    // The new mirror lies on account 110, where neueZeile does not look. It is reached through the
    // reference in the new row.
    const qint64 neuSpiegel = zahl(QStringLiteral("select finkto_referenz from buchungen where id = ?"), {neu});
    // Changing -30 to -40 has to give +40 on the other side. SQLite writes the real number as 40.0
    // when it joins it to text, and the 2 says that the row is live.
    EXPECT_EQ(text(QStringLiteral("select betrag_eingabe || ' ' || geloescht from buchungen where id = ?"), {neuSpiegel}),
              QStringLiteral("40.0 2"));
    // Documents and bank lines of both old rows go to the new row entered here.
    EXPECT_EQ(text(QStringLiteral("select group_concat(buchungen_id) from bankdaten")),
              QString::number(neu) + u',' + QString::number(neu));
    EXPECT_EQ(text(QStringLiteral("select modul_id from dokumente")), QString::number(neu));

    meldungenLeeren();
    // Deleting this side from the list of account 100 has to mark the mirror on 110 too, although
    // that row is not shown there.
    loeschen(neu);
    EXPECT_EQ(lebend(neu), 1);
    EXPECT_EQ(lebend(neuSpiegel), 1);
    // Bank lines keep their link; the documents stay without a booking.
    EXPECT_EQ(text(QStringLiteral("select group_concat(buchungen_id) from bankdaten")),
              QString::number(neu) + u',' + QString::number(neu));
    EXPECT_EQ(text(QStringLiteral("select modul_id || ' ' || actionflag from dokumente")),
              QString::number(AktVereinsstammID) + QStringLiteral("KEINEZUORDNUNG U"));
    EXPECT_EQ(meldungen(), (QStringList{QStringLiteral("Möchten Sie die ausgewählte Buchung löschen?"), kBelegMeldung}));
    // The transfer was the only movement on account 100 and its opening booking is zero, so
    // nothing remains.
    EXPECT_EQ(FinKontoSaldo, Money());
}

TEST_F(AendernTest, ASplitPartKeepsItsGroupAndTheLastLivePartLosesIt)
{
    buchungsbildschirm();
    const qint64 a = buchungSchreiben(10, 1000002, QStringLiteral("2024-03-15"), 40, 205);
    const qint64 c = buchungSchreiben(11, 1000002, QStringLiteral("2024-03-15"), 35, 205);
    const qint64 d = buchungSchreiben(12, 1000002, QStringLiteral("2024-03-15"), 25, 205);
    // The rows are made a group directly in the table, without the split entry of the screen. 77
    // is an arbitrary group number.
    env->db().exec(
        QStringLiteral("update buchungen set splitt_referenz = 77, splitt_reihenfolge = 1 where id in (?, ?, ?)"),
        {a, c, d});

    aendern(a, QStringLiteral("45"), QStringLiteral("205"));
    const qint64 neu = zahl(QStringLiteral("select id from buchungen where geloescht = 2 and betrag_eingabe = 45"));
    // The change writes a new row, so group number and position have to be carried over from the
    // old one or the part would drop out of its split.
    EXPECT_EQ(text(QStringLiteral("select splitt_referenz || ' ' || splitt_reihenfolge from buchungen where id = ?"),
                   {neu}),
              QStringLiteral("77 1"));
    // Changing a part of an existing split must not leave the screen in the middle of a new split
    // entry, so remainder and reference are back at zero.
    EXPECT_EQ(b->SplittRestbetrag, Money());
    EXPECT_EQ(b->SplittReferenz, 0);

    // Two live parts left after a delete: the group stays.
    loeschen(c);
    // The four rows are the changed part in its old and new form, the deleted 35 and the live 25.
    // Live are the 45 and the 25, so the group still has two parts.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from buchungen where splitt_referenz = 77")), 4);
    // One left: every row of the group, deleted ones too, loses the number.
    loeschen(d);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from buchungen where splitt_referenz = 77 or splitt_reihenfolge "
                                  "is not null")),
              0);
    EXPECT_EQ(g()->cells(0, g()->rowCount() - 1), QString());
}

TEST_F(AendernTest, ADeleteClearsTheDonationAndKeepsOtherDocuments)
{
    buchungsbildschirm();
    const qint64 id = buchungSchreiben(10, 1000002, QStringLiteral("2024-03-15"), 50, 205);
    const qint64 andere = buchungSchreiben(11, 1000003, QStringLiteral("2024-03-16"), 7, 205);
    spende(1, id);
    // The document belongs to the other booking. It must keep its link, and the notice about
    // documents must not appear, which the check for a single message covers.
    dokument(1, andere);

    loeschen(id);

    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Möchten Sie die ausgewählte Buchung löschen?")});
    EXPECT_EQ(lebend(id), 1);
    EXPECT_TRUE(wert(QStringLiteral("select buchungen_id from spenden")).isNull());
    EXPECT_EQ(text(QStringLiteral("select modul_id from dokumente")), QString::number(andere));
    EXPECT_EQ(FinKontoSaldo, Money::fromUnits(7));
    // The opening booking and the 7 that was not deleted.
    EXPECT_EQ(g()->rowCount(), 2);

    // No to the question deletes nothing.
    meldungenLeeren();
    auswaehlen(andere);
    env->messages().answers.assign({QMessageBox::No});
    b->SB_Buch_loeschen->click();
    EXPECT_EQ(lebend(andere), 2);
}

TEST_F(AendernTest, TheOpeningBookingIsCorrectedElsewhereAndNeitherCopiedNorDeleted)
{
    buchungsbildschirm();
    // No other booking has been written on this account yet, so the query finds the opening
    // booking without a further condition.
    const qint64 eroeffnung = zahl(QStringLiteral("select id from buchungen where finkto_ktoplan_id = ?"),
                                   {AktFinanzkontoID});
    auswaehlen(eroeffnung);
    // No answers are queued, as both buttons are expected to refuse with a message and ask
    // nothing.
    b->SB_Buch_loeschen->click();
    b->SB_Buch_kopieren->click();
    EXPECT_EQ(meldungen(),
              (QStringList{QStringLiteral("Bei der ausgewählten Buchung handelt es sich um die Eröffnungsbuchung des "
                                          "Kontos. \r\rDiese Buchung kann nicht gelöscht werden.\r\rAlternativ hierzu "
                                          "können Sie den Anfangsbestand des Kontos durch einen Klick auf den Button "
                                          "\"Buchung ändern\" anpassen."),
                           QStringLiteral("Die Eröffnungsbuchung kann nicht kopiert werden.")}));
    EXPECT_EQ(lebend(eroeffnung), 2);

    // Change does not open the normal entry for this booking. It leads to the correction panel of
    // the account plan, which has to come up filled with the id, account and document number of
    // the selected row.
    b->SB_Buch_aender->click();
    TFrame_Buch_Ktoplan* k = Frame_Buch_Ktoplan;
    EXPECT_EQ(overlayPanel(), k->Rect_Eroeffn_korrigieren);
    EXPECT_EQ(k->KorrekturBuchungsID, eroeffnung);
    EXPECT_EQ(k->Text_korr_eroeff_Ktonum->text(), QStringLiteral("100"));
    // The opening booking holds document number 1000001, which is why the bookings in the other
    // tests start at 1000002.
    EXPECT_EQ(k->Edit_korr_eroeff_Beleg->text(), QStringLiteral("1000001"));
}

TEST_F(AendernTest, SplitStartNeedsDocumentDateAndANonZeroAmount)
{
    const QString leer = QStringLiteral(
        "Um eine Splittbuchung zu starten, müssen folgende Angaben hinterlegt werden: \r\r   - Belegnummer\r   - "
        "Datum\r   - im Feld \"Betrag\" muss der Gesamtbetrag der aufzusplittenden Buchung hinterlegt werden.\r\rBitte "
        "vervollständigen Sie Ihre Angaben.");
    const QString null = QStringLiteral(
        "Ein Buchungsbetrag von 0,00 € kann nicht als Splittbuchung hinterlegt werden. \r\rBitte erfassen Sie ggf. "
        "mehrere separate Buchungen für den Vorgang. \rBei Bedarf können Sie auch die Belegnummern der einzelnen "
        "Buchungen anpassen, so dass die manuell erfassten Buchungen die selbe Belegnummer haben.");
    // The second case breaks both rules and fixes the order: first the missing details, then the
    // zero amount. "+0,00" and "0" both count as zero. With everything filled in, the question
    // quotes the amount as it stands in the field.
    const struct {
        const char* beleg;
        const char* betrag;
        QStringList meldungen;
    } faelle[] = {
        {"1000002", "+0,00", {null}},
        {"", "0", {leer, null}},
        {"", "+10,00", {leer}},
        {"1000002", "+10,00", {QStringLiteral("Möchten Sie den Betrag +10,00 als Gesamtsumme der Splittbuchungen "
                                              "übernehmen?")}},
    };
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.betrag);
        meldungenLeeren();
        b->EditBeleg->setText(QString::fromLatin1(f.beleg));
        // The date is filled in each case, so the missing detail here is the document number.
        b->EditDatum->setText(QStringLiteral("15.03.2024"));
        b->EditBetrag->setText(QString::fromLatin1(f.betrag));
        // No to the question in the last case keeps the split from starting, so the reference has
        // to stay 0 in every case and the next one begins from the same state.
        env->messages().answers.assign({QMessageBox::No});
        b->SB_Betrag_Splitten->click();
        EXPECT_EQ(meldungen(), f.meldungen);
        EXPECT_EQ(b->SplittReferenz, 0);
    }
}

TEST_F(AendernTest, AFailureHalfwayLeavesTheDatabaseAsBefore)
{
    buchungsbildschirm();
    finanzkontoOeffnen(110);
    AktFinanzkontoID = Form_DataCon->GetKtoPlanID(100);
    // Donation and bank line hang on this side and the document on the mirror. Each table needs a
    // linked row, because a trigger on update fires only when a row is really updated.
    const auto [hier, spiegel] = umbuchung(10, -30);
    spende(1, hier);
    bankzeile(1, hier);
    dokument(1, spiegel);
    // aendern fills in missing shares itself, and it runs after the snapshot is taken. Setting
    // them for all rows beforehand keeps that update from showing up as a difference.
    env->db().exec(QStringLiteral("update buchungen set prozent_i = 100, prozent_v = 0, prozent_z = 0, prozent_w = 0"));
    neuFuellen();
    const Money saldo = FinKontoSaldo;

    const struct {
        const char* name;
        const char* stoerung;
        bool aendern;
    } faelle[] = {
        {"ChangeBankLines", "after update on bankdaten", true},
        {"ChangeDonations", "after update on spenden", true},
        {"ChangeDocuments", "after update on dokumente", true},
        {"DeleteMirror", "after update of geloescht on buchungen when new.id = %1", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // raise(abort) undoes the failing statement but leaves the transaction and its earlier
        // statements in place. The unchanged snapshot therefore depends on the program rolling
        // back the rest.
        env->db().exec(QStringLiteral("create trigger stoerung ") + QString::fromLatin1(f.stoerung).arg(spiegel)
                       + QStringLiteral(" begin select raise(abort, 'gestört'); end"));
        const QStringList vorher = abbild();
        meldungenLeeren();
        if (f.aendern) {
            aendern(hier, QStringLiteral("-40"), QStringLiteral("110"));
            // The change stays open to be saved again or abandoned.
            EXPECT_EQ(b->Bearbeitungsmodus, 2);
            // Leaves the open change so that the next case starts from the idle screen.
            b->SB_Erfass_BeendenClick(nullptr);
        } else {
            loeschen(hier);
        }
        EXPECT_EQ(abbild(), vorher);
        EXPECT_EQ(FinKontoSaldo, saldo);
        // The question before the action and one message about the failure.
        EXPECT_EQ(meldungen().size(), 2);
        // The name is used again in the next case, and a trigger left behind would also disturb
        // it.
        env->db().exec(QStringLiteral("drop trigger stoerung"));
    }
}

TEST_F(AendernTest, OnlyAUserWithWriteRightsDeletes)
{
    buchungsbildschirm();
    const qint64 id = buchungSchreiben(10, 1000002, QStringLiteral("2024-03-15"), 50, 205);
    // Set after the booking has been written, so only the delete meets the read-only state.
    NurLesen = 1;
    loeschen(id);
    EXPECT_EQ(lebend(id), 2);
    EXPECT_EQ(meldungen().last(), QStringLiteral("Für diese Funktion benötigen Sie Schreibrechte.\r\rSie können diese "
                                                 "Funktion nicht aufrufen, da Sie sich mit Leserechten angemeldet "
                                                 "haben."));
}

// Adds an asset and its purchase to the booking tests. kauf has to run before anlage or zugang are
// used.
class AnlagenLoeschTest : public AendernTest {
protected:
    // An asset purchase of 1000 posted through the asset screens.
    qint64 kauf()
    {
        b->SB_Buch_ManClick(nullptr);
        tippen(b->EditDatum, QStringLiteral("15.03.2024"));
        tippen(b->EditBetrag, QStringLiteral("-1190"));
        tippen(b->EditGegenkonto, QStringLiteral("990"));
        tippen(b->EditIdeellAnteil, QStringLiteral("100"));
        Database& db = env->db();
        // The id is fetched before the master row exists and then written into it, so booking,
        // addition and master row agree on the same asset.
        anlage = Form_DataCon->GetAnlagenID(100000, AktVereinsstammID);
        db.exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                               "bezeichnung1, bezeichnung2, datum_afa_begin, afa_jahre, afa_man_auto_keine, "
                               "nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, nutzung_proz_w, abgang_ja_nein, "
                               "geloescht_satz) values (?, ?, 100000, 9910410, 'Rasenmäher', 'Platzwart', "
                               "'2024-03-01', 5, 2, 100, 0, 0, 0, 2, 2)"),
                {AktVereinsstammID, anlage});
        // The addition has to be noted before the asset is recalculated, otherwise the calculation
        // would not contain the 1000.
        ZugangVormerken(Money::fromUnits(1000), anlage);
        AnlageNeuBerechnen(anlage, 1, 1);
        AktAnlageID = anlage;
        AnlagenRechenstand.ZugangModus = 3;
        // Posts the entry by sending the signal instead of clicking save. The entry fields, the
        // current asset and the mode are set before it.
        ProzessSignalSenden(QStringLiteral("Buch_Sub_BuchungVerbuchenGGfInklAnlagenReferenz"));
        b->SB_Erfass_BeendenClick(nullptr);
        return zahl(QStringLiteral("select id from buchungen where art = 'Anlagenkauf' and geloescht = 2"));
    }
    // Lists the deletion marks of all additions: "2" is one live addition, "1" one deleted, and a
    // second addition would appear after a comma.
    QString zugang()
    {
        return text(QStringLiteral("select group_concat(geloescht) from anlagenbuchungen where buchungsart = 'Zugang'"));
    }
    // Set by kauf and 0 until then.
    qint64 anlage = 0;
};

TEST_F(AnlagenLoeschTest, AnAssetPurchaseIsDeletedOnlyWhenTheAssetValueStaysAtLeastZero)
{
    buchungsbildschirm();
    const qint64 id = kauf();
    ASSERT_GT(id, 0);
    ASSERT_EQ(zugang(), QStringLiteral("2"));

    // A special write-off would leave a negative value without the addition.
    SonderabschreibungVormerken(anlage, QStringLiteral("Sturmschaden"), QDate(2024, 6, 30), Money::fromUnits(-300));
    AnlageNeuBerechnen(anlage, 1, 1);
    // Taken after the recalculation, so the rows it writes are not mistaken for a change made by
    // the refused delete.
    const QStringList vorher = abbild();
    meldungenLeeren();
    loeschen(id);
    EXPECT_EQ(meldungen(), (QStringList{QStringLiteral("Möchten Sie die ausgewählte Buchung löschen?"), kAnlageMeldung}));
    EXPECT_EQ(abbild(), vorher);

    // Without it the purchase and its addition go.
    env->db().exec(QStringLiteral("update anlagenbuchungen set geloescht = 1 where buchungsart = 'Sonderabschreibung'"));
    AnlageNeuBerechnen(anlage, 1, 1);
    meldungenLeeren();
    loeschen(id);
    EXPECT_FALSE(meldungen().contains(kAnlageMeldung));
    EXPECT_EQ(lebend(id), 1);
    EXPECT_EQ(zugang(), QStringLiteral("1"));
}

TEST_F(AnlagenLoeschTest, AnAssetPurchaseWithoutALiveAdditionIsDeletedAndTouchesNoAsset)
{
    buchungsbildschirm();
    const qint64 id = kauf();
    // Cuts the tie between the addition and the purchase. The addition itself stays live, so the
    // delete has a booking of kind Anlagenkauf but no addition that refers to it.
    env->db().exec(QStringLiteral("update anlagenbuchungen set buchungen_id = null"));
    // Mark and year-end value of the asset rows together show both a deleted addition and a
    // recalculated asset.
    const QString vorher = text(QStringLiteral("select group_concat(geloescht || ':' || wert_wj_ende) from "
                                               "anlagenbuchungen"));
    loeschen(id);
    EXPECT_EQ(lebend(id), 1);
    EXPECT_EQ(text(QStringLiteral("select group_concat(geloescht || ':' || wert_wj_ende) from anlagenbuchungen")),
              vorher);
}

} // namespace
