// Posting from the booking screen: the save button writes the rows and
// prepares the next entry, a split is counted down, a failure anywhere in a
// posting leaves rows and screen as they were, and an asset purchase goes
// to the asset screens and is linked to its addition row when they confirm.

#include "BuchungsFixture.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Dataset.h"

#include <functional>

namespace {

// The tests compare message texts whole, so the two carriage returns and the exact wording are
// part of what is checked. A change to the message in the program has to be repeated here.
const QString kSchreibrechte = QStringLiteral("Für diese Funktion benötigen Sie Schreibrechte.\r\rSie können diese "
                                              "Funktion nicht aufrufen, da Sie sich mit Leserechten angemeldet haben.");

// Adds to the booking fixture the steps that the posting tests share: filling the entry, preparing
// a bank line or an asset, and reading back rows and screen. The helpers that read rows query the
// database directly, so a test sees what was stored and not what the screen believes.
class VerbuchenTest : public BuchungTest {
protected:
    // Date, amount, contra account and remark typed as a user does.
    void erfassen(const QString& betrag, const QString& konto, const QString& bemerkung = QString())
    {
        tippen(b->EditDatum, QStringLiteral("15.03.2024"));
        tippen(b->EditBetrag, betrag);
        tippen(b->EditGegenkonto, konto);
        // An empty remark is skipped, not typed as empty, so the field then keeps whatever it
        // already holds.
        if (!bemerkung.isEmpty())
            tippen(b->EditBemerkung, bemerkung);
    }

    // Rows with a counter of 1 or less belong to the opened test ledger. A test that opens a
    // second finance account has to start counting higher, as the cash-to-bank transfer does with
    // > 2.
    int neueZeilen() { return wert(QStringLiteral("select count(*) from buchungen where zaehler_verein_per > 1")).toInt(); }

    // Returns the first column of each row, so a query that needs several columns joins them with
    // || into one text. In SQL a null operand makes the whole joined text null, which is why a
    // column that may be null needs ifnull.
    QStringList texte(const QString& sql, const QVariantList& params = {})
    {
        Dataset q(env->db());
        q.setSql(sql);
        q.setParams(params);
        QStringList l;
        for (q.open(); !q.eof(); q.next())
            l << q.field(0).toString();
        return l;
    }

    // Every row of the tables a posting writes.
    QStringList abbild()
    {
        // Two of these lists compare equal only if no row was added, removed, reordered or changed
        // in any column, which is how a rollback is proved. Each entry starts with its table name,
        // so a mismatch shows where it comes from.
        QStringList l;
        // Only tables named here are compared. If a posting starts to write another table, it must
        // be added, or a partial rollback there would go unnoticed.
        for (const char* tabelle : {"buchungen", "bankdaten", "dokumente", "anlagenbuchungen"}) {
            Dataset q(env->db());
            // The rowid order gives both snapshots the same sequence, since without an order SQL
            // promises none.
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

    // The screen state a posting changes.
    QStringList zustand()
    {
        // Mixes global state (the account balance) with members of the booking frame. The two
        // button and panel states are stored as 0 or 1 so that everything fits in one comparable
        // list of strings.
        QStringList l{FinKontoSaldo.toSql(), b->SplittRestbetrag.toSql(), QString::number(b->SplittReferenz),
                      b->LetzteBelegnummer, QString::number(b->Rect_Splitt->isHidden()),
                      QString::number(b->SB_Betrag_Splitten->isEnabled())};
        // The cast walks the field enum from 0 to kEntryFieldCount - 1, so its values must be
        // contiguous and feldVon must deliver a widget for each of them, because the result is
        // used without a null check.
        for (int i = 0; i < kEntryFieldCount; ++i)
            l << b->feldVon(static_cast<EntryField>(i))->text();
        return l;
    }

    // Bank-assisted entry of line 55 (the bank list itself comes with its
    // own screen).
    void bankzeile()
    {
        // The line is open, has the id 55 and belongs to the current club and finance account, so
        // the booking screen must be opened and the account chosen before this is called.
        env->db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, "
                                      "datum, betrag, status) values (55, 1, ?, ?, '2024-03-15', 50, 'offen')"),
                       {AktVereinsstammID, AktFinanzkontoID});
        // This is a global switch, not a property of the frame. It is set together with the
        // visible bank panel and the selected grid row, so that the screen looks as it does in the
        // middle of a bank-assisted entry.
        BuchungsErfassungsArt = 2;
        b->Rec_Bankinfos->show();
        b->StringGrid_Bank->setRowCount(1);
        // Column 6 carries the id of the bankdaten row. It must match the 55 inserted above, or
        // the posting would have no stored line to mark. The row count is set first so that the
        // cell exists, and the selection comes last.
        b->StringGrid_Bank->setCells(6, 0, QStringLiteral("55"));
        b->StringGrid_Bank->selectRow(0);
    }

    // An asset of the period with a confirmed addition of the amount, as
    // the asset screens leave it before they send their command.
    qint64 anlageMitZugang(Money betrag, int modus = 3)
    {
        // The asset id is fetched before the asset row exists and the row is then inserted under
        // that id, so later lookups by number 100000 and by id meet the same asset. The usage
        // shares 30/0/0/70 and the two name parts come back in the expected values of the linking
        // test.
        Database& db = env->db();
        const qint64 id = Form_DataCon->GetAnlagenID(100000, AktVereinsstammID);
        db.exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                               "bezeichnung1, bezeichnung2, datum_afa_begin, afa_jahre, afa_man_auto_keine, "
                               "nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, nutzung_proz_w, abgang_ja_nein, "
                               "geloescht_satz) values (?, ?, 100000, 9910410, 'Rasenmäher', 'Platzwart', "
                               "'2024-03-01', 5, 2, 30, 0, 0, 70, 2, 2)"),
                {AktVereinsstammID, id});
        // The addition is noted first and the asset recalculated afterwards, so the calculation
        // already finds the addition. Noting it also leaves its row id in
        // AnlagenRechenstand.ZugangRowid, which the test for a vanished addition relies on.
        ZugangVormerken(betrag, id);
        AnlageNeuBerechnen(id, 1, 1);
        AktAnlageID = id;
        // Set last, as the sign that the addition is confirmed: the linking cases use 3 for a new
        // asset and 4 for an existing one. The handover to the asset screens leaves 2 here, and an
        // ordinary posting leaves 1.
        AnlagenRechenstand.ZugangModus = modus;
        return id;
    }
};

} // namespace

// Checks both halves of a successful save: the stored row in detail, and the screen and global
// state afterwards, which must be ready for the next document number without traces of the last
// entry.
TEST_F(VerbuchenTest, APostedBookingPreparesTheNextEntry)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    // The balance is remembered before the posting, so the checks below hold for whatever opening
    // balance the fixture has set up.
    const Money saldo = FinKontoSaldo;
    ASSERT_EQ(b->EditBeleg->text(), QStringLiteral("1000002"));
    // The apostrophes are deliberate. Each is stored as a blank, so "Beitrag 'Müller'" becomes
    // "Beitrag  Müller " with two blanks in the middle and one at the end.
    erfassen(QStringLiteral("50"), QStringLiteral("205"), QStringLiteral("Beitrag 'Müller'"));
    // The cost-centre split of the entry.
    env->db().exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer) values (?, 2401777, 10)"),
                   {AktVereinsstammID});
    // The distribution is global state and refers to the cost centre by its number 10. The row
    // must hold the id 2401777 instead, so the posting has to resolve the number through kstplan.
    KstVerteilung.KstNr1 = 10;
    KstVerteilung.KstProz1 = Money::fromUnits(100);
    b->SB_Buch_Speichern->click();

    EXPECT_EQ(meldungen(), QStringList());
    // betrag_gesamt_linie is expected to hold the running balance after this booking, the old
    // balance plus 50. The second cost centre was not set and must stay null, shown here as a
    // dash.
    EXPECT_EQ(texte(QStringLiteral("select belegnummer || '|' || datum || '|' || betrag_eingabe || '|' || "
                                   "betrag_gesamt_linie || '|' || bemerkung || '|' || prozent_i || '|' || art || '|' "
                                   "|| gegenkto_ktoplan_id || '|' || kst1_id || '|' || kst1proz || '|' || "
                                   "ifnull(kst2_id, '-') from buchungen where zaehler_verein_per > 1")),
              QStringList{QStringLiteral("1000002|2024-03-15|50.0|%1|Beitrag  Müller |100.0|Sachkontenbuchung|%2|"
                                         "2401777|100.0|-")
                              .arg((saldo + Money::fromUnits(50)).toDouble(), 0, 'f', 1)
                              .arg(Form_DataCon->GetKtoPlanID(205))});
    // A distribution left standing would be applied to the next booking too, so the posting has to
    // reset it.
    EXPECT_EQ(KstVerteilung.KstNr1, 0);
    EXPECT_EQ(FinKontoSaldo, saldo + Money::fromUnits(50));
    EXPECT_EQ(AnlagenRechenstand.ZugangModus, 1);
    EXPECT_EQ(b->LetzteBelegnummer, QStringLiteral("1000002"));
    EXPECT_EQ(b->EditBeleg->text(), QStringLiteral("1000003"));
    // The field has the focus and shows the date as it is typed.
    EXPECT_EQ(DatumKurzeingabe(b->EditDatum->text()), QStringLiteral("15.03.2024"));
    for (TEdit* leer : {b->EditBetrag, b->EditGegenkonto, b->EditBemerkung, b->Edit_UStSchluessel})
        EXPECT_TRUE(leer->text().isEmpty()) << leer->objectName().toStdString();
    // No row may stay selected in the list, since the screen is now on a new entry and not on a
    // stored booking.
    EXPECT_EQ(b->StringGrid_Buchungen2->selectedRow(), -1);
}

// Runs each amount through typing, saving and showing again. It covers the largest amount that is
// accepted in both signs, and the smallest steps beyond it.
TEST_F(VerbuchenTest, AmountsUpToTheLimitAreStoredExactlyAndLargerOnesRefused)
{
    const QString ungueltig = QStringLiteral("Bitte geben Sie einen gültigen Betrag ein.\r\r") + Money::storableLimitText();
    // A null in gespeichert marks a refused amount. The last case is below 10000000000000 as
    // typed, but 9999999999999,995 rounds half away from zero to 10000000000000,00 and so passes
    // the limit of 9999999999999,99.
    const struct {
        const char* betrag;
        const char* gespeichert; // none: refused
        const char* angezeigt;
    } faelle[] = {
        {"9999999999999,99", "9999999999999.99", "+9999999999999,99"},
        {"-9999999999999,99", "-9999999999999.99", "-9999999999999,99"},
        {"1234567890123,45", "1234567890123.45", "+1234567890123,45"},
        {"10000000000000", nullptr, nullptr},
        {"99999999999999,99", nullptr, nullptr},
        {"9999999999999,995", nullptr, nullptr}, // its cents round past the limit
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.betrag);
        // Each amount gets a fresh start, because a posted row would change the balance, the
        // document number and the count of new rows for the next case.
        neuStarten();
        buchungsbildschirm();
        b->SB_Buch_ManClick(nullptr);
        tippen(b->EditDatum, QStringLiteral("15.03.2024"));
        tippen(b->EditGegenkonto, QStringLiteral("205"));
        tippen(b->EditBetrag, QString::fromLatin1(f.betrag));
        // Typing an accepted amount must not raise a message. For the refused ones nothing is
        // claimed about typing; what appears there is discarded below, so that only the message of
        // the save is compared.
        if (f.gespeichert) {
            EXPECT_EQ(meldungen(), QStringList());
        }
        meldungenLeeren();
        // A negative amount on this account is asked about first.
        env->messages().answers.push_back(QMessageBox::Yes);
        b->SB_Buch_Speichern->click();
        if (!f.gespeichert) {
            EXPECT_EQ(meldungen(), QStringList{ungueltig});
            EXPECT_EQ(neueZeilen(), 0);
            continue;
        }
        const QVariant gespeichert =
            wert(QStringLiteral("select betrag_eingabe from buchungen where zaehler_verein_per > 1"));
        // The column is read as a double, and near 10^13 doubles lie about 0.002 apart. Both sides
        // are therefore turned into rounded Money values before they are compared, instead of
        // comparing raw binary numbers.
        EXPECT_EQ(Money::fromDouble(gespeichert.toDouble(), Rounding::HalfAwayFromZero),
                  Money::fromSql(QString::fromLatin1(f.gespeichert), Rounding::HalfAwayFromZero));
        // Shown again as it was typed.
        b->SB_Erfass_BeendenClick(nullptr);
        // After the entry is ended the field shows the stored booking, with an explicit plus sign
        // for positive amounts, so this also checks the way back from the database to the screen.
        EXPECT_EQ(b->EditBetrag->text(), QString::fromLatin1(f.angezeigt));
    }
}

// A contra account that is itself a finance account makes the posting write a second, mirrored
// row, so that the booking appears on both accounts.
TEST_F(VerbuchenTest, ATransferFromCashToBankWritesTwoRows)
{
    buchungsbildschirm();
    finanzkontoOeffnen(110);
    const qint64 kasse = Form_DataCon->GetKtoPlanID(100), bank = Form_DataCon->GetKtoPlanID(110);
    // Set after the second account has been opened, so that cash is certainly the account being
    // booked on and 110 the contra account.
    AktFinanzkontoID = kasse;
    b->SB_Buch_ManClick(nullptr);
    erfassen(QStringLiteral("-30"), QStringLiteral("110"));
    b->SB_Buch_Speichern->click();
    EXPECT_EQ(meldungen(), QStringList());
    // The first row takes 30 from cash and the second adds 30 to the bank, with the two accounts
    // swapped. finkto_referenz holds the id of the partner row: the ids are consecutive, so the
    // difference is 1 for the first row and -1 for the second.
    EXPECT_EQ(texte(QStringLiteral("select finkto_ktoplan_id || '>' || gegenkto_ktoplan_id || ' ' || betrag_eingabe || "
                                   "' ' || art || ' ' || (finkto_referenz - id) from buchungen "
                                   "where zaehler_verein_per > 2 order by zaehler_verein_per")),
              (QStringList{QStringLiteral("%1>%2 -30.0 Finanzkontenumbuchung 1").arg(kasse).arg(bank),
                           QStringLiteral("%1>%2 30.0 Finanzkontenumbuchung -1").arg(bank).arg(kasse)}));
}

// Posts 100 in two parts. The remainder goes from 100 to 60 and then to 0, and only at 0 does the
// screen leave split mode and move on to the next document number.
TEST_F(VerbuchenTest, ASplitIsCountedDownToExactlyZero)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    erfassen(QStringLiteral("100"), QStringLiteral("205"));
    // The split takes its total from the amount field, so the 100 must be typed before it starts.
    // The 40 typed afterwards is only the first part.
    b->SplittStartAusfuehren(6);
    // Kept now because the finished split sets the reference back to 0, while the stored rows are
    // still expected to carry it.
    const qint64 gruppe = b->SplittReferenz;
    ASSERT_GT(gruppe, 0);

    tippen(b->EditBetrag, QStringLiteral("40"));
    b->SB_Buch_Speichern->click();
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(b->SplittRestbetrag, Money::fromUnits(60));
    EXPECT_FALSE(b->Rect_Splitt->isHidden());
    EXPECT_FALSE(b->SB_Betrag_Splitten->isEnabled());
    // Date and document number stay for the next part.
    EXPECT_EQ(b->EditBeleg->text(), QStringLiteral("1000002"));
    EXPECT_FALSE(b->EditBeleg->isEnabled());

    tippen(b->EditBetrag, QStringLiteral("60"));
    // The contra account is typed again for the second part, while the date and the document
    // number are still there from the first.
    tippen(b->EditGegenkonto, QStringLiteral("205"));
    b->SB_Buch_Speichern->click();
    EXPECT_EQ(meldungen(), QStringList());
    // Compared with an exact zero: a leftover fraction of a cent would keep the split open.
    EXPECT_EQ(b->SplittRestbetrag, Money());
    EXPECT_EQ(b->SplittReferenz, 0);
    EXPECT_TRUE(b->Rect_Splitt->isHidden());
    EXPECT_TRUE(b->SB_Betrag_Splitten->isEnabled());
    EXPECT_EQ(b->EditBeleg->text(), QStringLiteral("1000003"));
    // Both parts share the document number and the split reference, which is what ties them
    // together as one split.
    EXPECT_EQ(texte(QStringLiteral("select belegnummer || ' ' || betrag_eingabe || ' ' || splitt_referenz || ' ' || "
                                   "splitt_reihenfolge from buchungen where zaehler_verein_per > 1")),
              (QStringList{QStringLiteral("1000002 40.0 %1 1").arg(gruppe),
                           QStringLiteral("1000002 60.0 %1 1").arg(gruppe)}));
}

// Unlike a manual entry, a bank-assisted one is not cleared after the save. The bank line must
// point to the new booking by id and document number.
TEST_F(VerbuchenTest, BankAssistedEntryMarksTheLineAndShowsTheCleanedRemark)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    bankzeile();
    erfassen(QStringLiteral("50"), QStringLiteral("205"), QStringLiteral("Beitrag 'Müller'"));
    b->SB_Buch_Speichern->click();
    EXPECT_EQ(meldungen(), QStringList());
    // value(0) gives an empty text when nothing was posted, so the comparison below then fails
    // cleanly instead of reading past the end of the list.
    const QString id = texte(QStringLiteral("select id from buchungen where zaehler_verein_per > 1")).value(0);
    EXPECT_EQ(wert(QStringLiteral("select status || '|' || buchungen_id || '|' || belegnummer from bankdaten")).toString(),
              QStringLiteral("verbucht|") + id + QStringLiteral("|1000002"));
    // The entry stays for the bank line step, with the remark as stored.
    EXPECT_EQ(b->EditBemerkung->text(), QStringLiteral("Beitrag  Müller "));
}

// Both ways into a posting are tried, the save button and the command for asset purchases. Each
// must refuse by itself, which is why the same message is expected twice.
TEST_F(VerbuchenTest, OnlyAUserWithWriteRightsPosts)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    erfassen(QStringLiteral("50"), QStringLiteral("205"));
    // The right is withdrawn only after the entry is complete, so the refusal can come from
    // nothing but the missing right.
    NurLesen = 1;
    b->SB_Buch_Speichern->click();
    EXPECT_FALSE(b->BuchungVerbuchenGGfInklAnlagenReferenz());
    EXPECT_EQ(meldungen(), (QStringList{kSchreibrechte, kSchreibrechte}));
    EXPECT_EQ(neueZeilen(), 0);
}

// A click that arrives while the save runs (here from inside the message
// the save shows) does nothing; on every way out (refused entry, failed
// posting, posting) the button works again.
TEST_F(VerbuchenTest, TheSaveButtonIgnoresClicksWhileItRunsAndWorksAgainAfterwards)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    int angezeigt = 0;
    // The handler clicks save again from inside the first message. The counter limits this to one
    // extra click per attempt; without it, a button that failed to ignore the click would show
    // message after message and recurse without end.
    env->messages().onMessage = [&](const QString&) {
        if (angezeigt++ == 0)
            b->SB_Buch_Speichern->click();
    };
    // The counter and the recorded messages start afresh with each attempt, so the returned list
    // belongs to exactly one outer click.
    const auto klicken = [&] {
        angezeigt = 0;
        meldungenLeeren();
        b->SB_Buch_Speichern->click();
        return meldungen();
    };

    // Refused: no amount.
    tippen(b->EditDatum, QStringLiteral("15.03.2024"));
    const QStringList abgelehnt = klicken();
    // A second message would mean that the nested click had started a save of its own.
    EXPECT_EQ(abgelehnt.size(), 1) << abgelehnt.join(u'\n').toStdString();
    // The same click again must give the same refusal. An empty list here would mean that the
    // button had stayed locked after the first attempt.
    EXPECT_EQ(klicken(), abgelehnt);

    // The posting fails.
    erfassen(QStringLiteral("50"), QStringLiteral("205"));
    // The trigger aborts each insert into buchungen, so the entry passes the checks of the screen
    // and fails only while it is being written.
    env->db().exec(QStringLiteral("create trigger stoerung before insert on buchungen begin "
                                  "select raise(abort, 'gestört'); end"));
    const QStringList gescheitert = klicken();
    EXPECT_EQ(gescheitert.size(), 1) << gescheitert.join(u'\n').toStdString();
    EXPECT_EQ(klicken(), gescheitert);
    EXPECT_EQ(neueZeilen(), 0);

    // Posted, and the next entry is posted as well.
    env->db().exec(QStringLiteral("drop trigger stoerung"));
    // Nothing is typed again: the entry must have survived the two failed attempts so that it can
    // be posted now.
    EXPECT_EQ(klicken(), QStringList());
    EXPECT_EQ(neueZeilen(), 1);
    erfassen(QStringLiteral("20"), QStringLiteral("205"));
    EXPECT_EQ(klicken(), QStringList());
    EXPECT_EQ(neueZeilen(), 2);
    // The handler refers to a local variable of this test, so it has to be removed before that
    // variable goes out of scope.
    env->messages().onMessage = nullptr;
}

namespace {

// Needed because the two types refer to each other: the case holds a function that takes the
// fixture, and the fixture is parameterised with the case.
class StoerungTest;

struct StoerFall {
    // Works in two stages. The outer function runs once on the open screen, before the snapshots
    // are taken; the function it returns is the user action, which the test runs twice, with the
    // failure in place and without it.
    const char* name;
    // Prepares the entry and the failure; returns what the user does.
    std::function<std::function<void()>(StoerungTest&)> vorbereiten;
};

// GoogleTest finds this overload by argument type and prints the case name in its output, instead
// of a dump of the bytes of the struct.
void PrintTo(const StoerFall& f, std::ostream* os)
{
    *os << f.name;
}

// The using declarations make protected members of the fixture public. The preparation functions
// of the cases are free lambdas and could not reach them otherwise.
class StoerungTest : public VerbuchenTest, public ::testing::WithParamInterface<StoerFall> {
public:
    using VerbuchenTest::anlageMitZugang;
    using VerbuchenTest::b;
    using VerbuchenTest::bankzeile;
    using VerbuchenTest::erfassen;
    using VerbuchenTest::finanzkontoOeffnen;
    using VerbuchenTest::tippen;

    // The argument is the middle part of the statement: time, table and an optional condition. The
    // trigger name is fixed because the test drops it by that name, so a case can set up just one
    // failure.
    void stoerung(const QString& wann)
    {
        env->db().exec(QStringLiteral("create trigger stoerung ") + wann
                       + QStringLiteral(" begin select raise(abort, 'gestört'); end"));
    }
    // A split of 100,00 with a first part of 40,00 under way.
    void splitt()
    {
        // Relies on 100 already being in the amount field, so a case calls erfassen first and this
        // afterwards.
        b->SplittStartAusfuehren(6);
        tippen(b->EditBetrag, QStringLiteral("40"));
    }
    std::function<void()> speichern()
    {
        // Nothing is clicked here. The returned function does it later, after the test has taken
        // its snapshots.
        return [this] { b->SB_Buch_Speichern->click(); };
    }
};

} // namespace

// Each case breaks a different later step of the posting. A step that ran outside the common
// transaction, or a field changed before the outcome was certain, would show up as a difference in
// one of the two snapshots.
TEST_P(StoerungTest, AFailureAnywhereLeavesRowsAndScreenAsTheyWere)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    const auto aktion = GetParam().vorbereiten(*this);
    meldungenLeeren();
    // Taken after the preparation, so the rows that a case inserts itself belong to the expected
    // state.
    const QStringList vorher = abbild();
    const QStringList screen = zustand();

    aktion();

    // One failure, one message.
    EXPECT_EQ(meldungen().size(), 1) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(abbild(), vorher);
    EXPECT_EQ(zustand(), screen);

    // Undisturbed, the same action posts.
    env->db().exec(QStringLiteral("drop trigger stoerung"));
    meldungenLeeren();
    // The action is repeated without any new input, so it can succeed only if the failed attempt
    // left the entry usable.
    aktion();
    EXPECT_EQ(meldungen(), QStringList());
    // Proves that the action really writes. Without this check, an action that did nothing at all
    // would pass the comparison above.
    EXPECT_NE(abbild(), vorher);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, StoerungTest,
    ::testing::Values(
        StoerFall{"Spiegelzeile",
                  [](StoerungTest& f) {
                      // The contra account 110 must exist as an opened finance account, so that
                      // the entry counts as a transfer and gets its mirrored row.
                      f.finanzkontoOeffnen(110);
                      AktFinanzkontoID = Form_DataCon->GetKtoPlanID(100);
                      f.erfassen(QStringLiteral("100"), QStringLiteral("110"), QStringLiteral("Umbuchung 'Bank'"));
                      f.splitt();
                      // Inserts are let through and just the update of a transfer row is aborted,
                      // so the failure comes when rows have already been written.
                      f.stoerung(QStringLiteral("before update on buchungen when new.art = 'Finanzkontenumbuchung'"));
                      return f.speichern();
                  }},
        StoerFall{"Bankzeile",
                  [](StoerungTest& f) {
                      // The bank line is set up before the fields are typed, so the entry is typed
                      // over a screen that is already in bank-assisted mode.
                      f.bankzeile();
                      f.erfassen(QStringLiteral("100"), QStringLiteral("205"), QStringLiteral("Beitrag 'Müller'"));
                      f.splitt();
                      f.stoerung(QStringLiteral("before update on bankdaten"));
                      return f.speichern();
                  }},
        StoerFall{"Belege",
                  [](StoerungTest& f) {
                      // The document has the module id -1 and so belongs to no booking yet; the
                      // posting has to attach it. The connection is reached through Form_DataCon
                      // because env is not among the names that StoerungTest makes public.
                      Form_DataCon->FDConnection.exec(
                          QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, dateiname, "
                                         "dateiname_server, modul, modul_id) values (1, 'T', ?, 1, 'Quittung.pdf', "
                                         "'x.pdf', 'Buchung', '-1')"),
                          {AktVereinsstammID});
                      f.erfassen(QStringLiteral("100"), QStringLiteral("205"), QStringLiteral("Beitrag 'Müller'"));
                      f.splitt();
                      f.stoerung(QStringLiteral("before update on dokumente"));
                      return f.speichern();
                  }},
        StoerFall{"Anlagenzugang",
                  [](StoerungTest& f) -> std::function<void()> {
                      f.erfassen(QStringLiteral("-1190"), QStringLiteral("990"), QStringLiteral("Mäher 'Platz'"));
                      f.anlageMitZugang(Money::fromUnits(1000));
                      // The condition matches only an update that leaves a booking id in the
                      // addition row. Other updates of the asset's rows pass, so it is the linking
                      // step that fails.
                      f.stoerung(QStringLiteral("before update on anlagenbuchungen when new.buchungen_id is not null"));
                      TFrame_Buch_Master* m = f.b;
                      // The return value is dropped on purpose, since the test judges each run by
                      // its messages, rows and screen. The lambda holds a copy of the frame
                      // pointer and does not need the fixture reference.
                      return [m] { m->BuchungVerbuchenGGfInklAnlagenReferenz(); };
                  }}),
    [](const ::testing::TestParamInfo<StoerFall>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- asset purchase

namespace {

// One row of input and expected result for the handover. All amounts are texts in the form the
// screen shows them, with a comma and a sign; only netto uses the SQL form.
struct UebergabeFall {
    // Also used as the suffix of the test name, so it must be unique within the list and consist
    // of letters, digits or underscores.
    const char* name;
    int vereinsart;
    int finanzkonto;
    const char* zugangskonto;
    // amount, VAT amount field, rate, key
    const char* betrag;
    const char* ustBetrag;
    const char* satz;
    const char* schluessel;
    // the four area VAT texts and their boxes (I, V, Z, W)
    std::array<const char*, 4> bereichsSteuer;
    std::array<bool, 4> haken;
    int ust0;              // ust_0_bereich_100 of the key (0: as it is)
    bool vorsteuerKennzahl; // the key keeps its input-tax figure
    // Worked examples: VierBereiche takes the ticked 100 and 20 off 1190 and gets 1070, while
    // ZweiBereiche ignores the ticked Z and gets 1090. For tax the club owes itself, 190 is added
    // to 1000, giving 1190, and taken off again where it is deductible, giving 1000.
    const char* netto;      // ZugangBetrag, empty when refused
    // In chart mode 5 the first entry is not a share but the area code, the 4 that the test puts
    // into Edit_Bereich.
    std::array<const char*, 4> anteile;  // handed to the asset dialog
};

void PrintTo(const UebergabeFall& f, std::ostream* os)
{
    *os << f.name;
}

class UebergabeTest : public VerbuchenTest, public ::testing::WithParamInterface<UebergabeFall> {};

} // namespace

// Calls the handover directly, without the save button, so that the calculation of the net amount
// and the values in the asset dialog can be checked for each kind of chart of accounts.
TEST_P(UebergabeTest, TheNetAmountGoesToTheAssetScreens)
{
    const UebergabeFall& f = GetParam();
    Plan p;
    p.vereinsart = f.vereinsart;
    p.finanzkonto = f.finanzkonto;
    buchungsbildschirm(p);
    b->SB_Buch_ManClick(nullptr);
    // Adjusts the tax key before the handover reads it. The case expression without an else branch
    // keeps the input-tax figure when the flag is true and sets it to null when it is false.
    if (f.ust0 != 0)
        env->db().exec(QStringLiteral("update mwstschluessel set ust_0_bereich_100 = ?, vst_steuer_mwstkennzahlen_id = "
                                      "case when ? then vst_steuer_mwstkennzahlen_id end where vereinsart_id = ? and "
                                      "schluessel = ?"),
                       {f.ust0, f.vorsteuerKennzahl, f.vereinsart, QString::fromLatin1(f.schluessel).toInt()});
    // The fields as the entry left them.
    b->EditDatum->setText(QStringLiteral("15.03.2024"));
    b->EditBetrag->setText(QString::fromLatin1(f.betrag));
    b->EditGegenkonto->setText(QString::fromLatin1(f.zugangskonto));
    b->Edit_UStSchluessel->setText(QString::fromLatin1(f.schluessel));
    b->Edit_UStSatz->setText(QString::fromLatin1(f.satz));
    b->EditUStBetrag->setText(QString::fromLatin1(f.ustBetrag));
    // Both arrays follow the order I, V, Z, W used by the case data, so one index addresses the
    // text, its box and the values.
    TText* texte[] = {b->Text_USt_I, b->Text_USt_V, b->Text_USt_Z, b->Text_USt_W};
    TCheckBox* haken[] = {b->CheckB_USt_I, b->CheckB_USt_V, b->CheckB_USt_Z, b->CheckB_USt_W};
    for (int i = 0; i < 4; ++i) {
        texte[i]->setText(QString::fromLatin1(f.bereichsSteuer[i]));
        haken[i]->setChecked(f.haken[i]);
    }
    b->EditIdeellAnteil->setText(QStringLiteral("30,00"));
    b->EditVermoegenAnteil->setText(QStringLiteral("0,00"));
    b->EditZweckAnteil->setText(QStringLiteral("0,00"));
    b->EditWirtschaftlichAnteil->setText(QStringLiteral("70,00"));
    b->Edit_Bereich->setText(QStringLiteral("4"));
    // Cleared so that a panel found here afterwards can only have been set by the handover.
    SignalPanel = nullptr;

    b->AnlagenzugangUebergeben();

    // Checked ahead of the branch because it holds for both outcomes: a refused net amount leaves
    // the mode at 2 as well, and nothing is posted in either case.
    EXPECT_EQ(AnlagenRechenstand.ZugangModus, 2);
    EXPECT_EQ(neueZeilen(), 0);
    TFrame_Anlage_Buchungen* dialog = Frame_Anlage_Buchungen;
    // An empty expected net amount marks the refused case. A purchase is entered as a negative
    // amount, so the +100,00 of that case amounts to a net value of -100.
    if (QString::fromLatin1(f.netto).isEmpty()) {
        EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Der Nettobetrag des Anlagenzugangs muss größer als 0 sein. "
                                                          "Bitte prüfen Sie Betrag und Umsatzsteuer.")});
        EXPECT_EQ(SignalPanel, nullptr);
        return;
    }
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(AnlagenRechenstand.ZugangBetrag.toSql(), QString::fromLatin1(f.netto));
    // The create dialog waits in addition mode with the booking's values.
    EXPECT_FALSE(dialog->AlteAnlageModus());
    // The dates are set to the first day of the booking month: 15.03.2024 becomes 1 March 2024.
    EXPECT_EQ(dialog->DateEdit_Anschaffung->date(), QDate(2024, 3, 1));
    EXPECT_EQ(dialog->DateEdit_Afa_Begin->date(), QDate(2024, 3, 1));
    // The field shows a formatted text, so it is read back with a comma for decimals and a point
    // for thousands and compared as an amount.
    EXPECT_EQ(Money::parse(dialog->Edit_Ansch_wert->text(), QLatin1Char(','), QLatin1Char('.'), Rounding::HalfAwayFromZero),
              AnlagenRechenstand.ZugangBetrag);
    const QStringList anteile{dialog->Edit_nutzung_proz_i->text(), dialog->Edit_nutzung_proz_v->text(),
                              dialog->Edit_nutzung_proz_z->text(), dialog->Edit_nutzung_proz_w->text()};
    const QStringList uebergeben{QString::fromLatin1(f.anteile[0]), QString::fromLatin1(f.anteile[1]),
                                 QString::fromLatin1(f.anteile[2]), QString::fromLatin1(f.anteile[3])};
    // Without areas, and with the area code of chart mode 5, the shares are
    // not asked; with VAT a split that no area takes whole is entered anew.
    if (AnzahlVerBereiche == 0 || AnzahlVerBereiche == 5)
        EXPECT_EQ(anteile, (QStringList{"0", "0", "0", "100"}));
    else if (UStAktiv && !uebergeben.contains(QStringLiteral("100,00")))
        EXPECT_EQ(anteile, (QStringList{"0", "0", "0", "0"}));
    else
        EXPECT_EQ(anteile, uebergeben);
    EXPECT_EQ(dialog->Edit_Anl_Bereich->text(), AnzahlVerBereiche == 5 ? uebergeben[0] : QStringLiteral("0"));
    EXPECT_EQ(SignalPanel, Frame_Anlage_Uebersicht->Rect_Neue_Zuakt);
    // An exact comparison is fine here, because 0.5 has an exact binary form.
    EXPECT_EQ(SignalDeckkraft, 0.5);
}

// The cases come partly in pairs that differ in a single input. The two Steuerschuld cases differ
// in the tick for area I, the two Fuenf cases in the input-tax figure of the key, and that alone
// moves the net amount from 1000 to 1190.
INSTANTIATE_TEST_SUITE_P(
    Faelle, UebergabeTest,
    ::testing::Values(
        // Chart mode 4: the VAT of the ticked areas is deductible.
        UebergabeFall{"VierBereiche", 10, 100, "990", "-1190,00", "-190,00", "+19,00", "58",
                      {"-100,00", "-40,00", "-20,00", "-30,00"}, {true, false, true, false}, 0, true, "1070",
                      {"30,00", "0,00", "0,00", "70,00"}},
        // Chart mode 2: only I and W count.
        UebergabeFall{"ZweiBereiche", 20, 100, "990", "-1190,00", "-190,00", "+19,00", "58",
                      {"-100,00", "-40,00", "-20,00", "-30,00"}, {true, false, true, false}, 0, true, "1090",
                      {"30,00", "0,00", "0,00", "70,00"}},
        // Chart mode 0: the VAT amount field.
        UebergabeFall{"OhneBereiche", 30, 921, "250", "-1190,00", "-190,00", "+19,00", "",
                      {"0,00", "0,00", "0,00", "0,00"}, {false, false, false, false}, 0, true, "1000",
                      {"30,00", "0,00", "0,00", "70,00"}},
        // Tax the club owes itself (reverse charge): deductible as far as
        // the areas allow ...
        UebergabeFall{"SteuerschuldAbziehbar", 10, 100, "990", "-1000,00", "-190,00", "+19,00", "113",
                      {"-190,00", "0,00", "0,00", "0,00"}, {true, false, false, false}, 3, true, "1000",
                      {"30,00", "0,00", "0,00", "70,00"}},
        UebergabeFall{"SteuerschuldNichtAbziehbar", 10, 100, "990", "-1000,00", "-190,00", "+19,00", "113",
                      {"-190,00", "0,00", "0,00", "0,00"}, {false, false, false, false}, 3, true, "1190",
                      {"30,00", "0,00", "0,00", "70,00"}},
        // ... and in chart mode 5 as far as the key has an input-tax figure.
        UebergabeFall{"FuenfMitVorsteuerKennzahl", 40, 16000, "2000", "-1000,00", "-190,00", "+19,00", "19",
                      {"0,00", "0,00", "0,00", "0,00"}, {false, false, false, false}, 3, true, "1000",
                      {"4", "0", "0", "0"}},
        UebergabeFall{"FuenfOhneVorsteuerKennzahl", 40, 16000, "2000", "-1000,00", "-190,00", "+19,00", "19",
                      {"0,00", "0,00", "0,00", "0,00"}, {false, false, false, false}, 3, false, "1190",
                      {"4", "0", "0", "0"}},
        UebergabeFall{"KeinPositiverNettobetrag", 10, 100, "990", "+100,00", "+0,00", "+0,00", "58",
                      {"0,00", "0,00", "0,00", "0,00"}, {false, false, false, false}, 0, true, "",
                      {"", "", "", ""}}),
    [](const ::testing::TestParamInfo<UebergabeFall>& i) { return std::string(i.param.name); });

// The same handover as above, but reached as a user reaches it: the save button itself must
// recognise the asset account and divert the entry instead of posting it.
TEST_F(VerbuchenTest, AnAssetPurchaseWaitsForTheAssetScreens)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    erfassen(QStringLiteral("-1190"), QStringLiteral("990"));
    tippen(b->EditIdeellAnteil, QStringLiteral("100"));
    SignalPanel = nullptr;
    b->SB_Buch_Speichern->click();
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(AnlagenRechenstand.ZugangModus, 2);
    EXPECT_EQ(SignalPanel, Frame_Anlage_Uebersicht->Rect_Neue_Zuakt);
    // Leaving the asset screens without confirming posts nothing.
    EXPECT_EQ(neueZeilen(), 0);
    // The entry must still be there in full, because the later confirmation posts it from these
    // fields.
    EXPECT_EQ(b->EditBetrag->text(), QStringLiteral("-1190,00"));
}

namespace {

struct ZugangsFall {
    const char* name;
    int vereinsart;
    int finanzkonto;
    const char* zugangskonto;
    // The value for AnlagenRechenstand.ZugangModus at confirmation: 3 for a new asset, 4 for an
    // existing one.
    int modus;
    // Must match the text built by the query in the test: four shares separated by blanks, then
    // the four flags without a gap, as in "30.0 0.0 0.0 70.0 1111".
    const char* bereiche;  // prozent_i..w and the four flags of the booking
};

void PrintTo(const ZugangsFall& f, std::ostream* os)
{
    *os << f.name;
}

class ZugangsTest : public VerbuchenTest, public ::testing::WithParamInterface<ZugangsFall> {};

} // namespace

// Covers the last step of a purchase: the waiting entry is posted, and booking and addition row
// then refer to each other.
TEST_P(ZugangsTest, TheConfirmedAssetIsLinkedToTheBooking)
{
    const ZugangsFall& f = GetParam();
    Plan p;
    p.vereinsart = f.vereinsart;
    p.finanzkonto = f.finanzkonto;
    buchungsbildschirm(p);
    b->SB_Buch_ManClick(nullptr);
    erfassen(QStringLiteral("-1190"), QString::fromLatin1(f.zugangskonto));
    for (TCheckBox* c : {b->CheckB_USt_I, b->CheckB_USt_V, b->CheckB_USt_Z, b->CheckB_USt_W})
        c->setChecked(c == b->CheckB_USt_I);
    // Read before the posting, because the screen moves on afterwards while the addition row must
    // name the number of this booking.
    const QString beleg = b->EditBeleg->text();
    const qint64 anlage = anlageMitZugang(Money::fromUnits(1000), f.modus);
    meldungenLeeren();

    // Sent as a named command, the way the asset screens report back, so the dispatch from the
    // name to the method is tested too.
    ProzessSignalSenden(QStringLiteral("Buch_Sub_BuchungVerbuchenGGfInklAnlagenReferenz"));

    EXPECT_EQ(meldungen(), QStringList());
    const QStringList zeilen = texte(QStringLiteral("select id || '|' || bemerkung || '|' || art || '|' || prozent_i "
                                                    "|| ' ' || prozent_v || ' ' || prozent_z || ' ' || prozent_w || ' ' "
                                                    "|| mwst_beruecks_i || mwst_beruecks_v || mwst_beruecks_z || "
                                                    "mwst_beruecks_w from buchungen where zaehler_verein_per > 1"));
    // A hard stop, since the lines below read the first element without checking.
    ASSERT_EQ(zeilen.size(), 1);
    const QString id = zeilen[0].section(u'|', 0, 0);
    // No remark was typed: the posting builds it from the asset's number and its two name parts.
    // Section 0 is the id, which is not known in advance, so the comparison starts at section 1.
    EXPECT_EQ(zeilen[0].section(u'|', 1),
              QStringLiteral("Anlage: 100000 Rasenmäher, Platzwart|Anlagenkauf|") + QLatin1String(f.bereiche));
    // The reverse direction of the link: the addition row carries the booking's id, and its remark
    // names the document number and date.
    EXPECT_EQ(texte(QStringLiteral("select buchungen_id || '|' || bemerkung || '|' || geloescht from anlagenbuchungen "
                                   "where anlagenstammsatz_id = ? and buchungsart = 'Zugang'"),
                    {anlage}),
              QStringList{id + QStringLiteral("|Buchung: ") + beleg + QStringLiteral(" vom 15.03.2024|2")});
    // The entry is cleared for the next booking.
    EXPECT_TRUE(b->EditBetrag->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, ZugangsTest,
    ::testing::Values(ZugangsFall{"NeueAnlage", 10, 100, "990", 3, "0.0 0.0 0.0 0.0 1000"},
                      ZugangsFall{"BestehendeAnlage", 10, 100, "990", 4, "0.0 0.0 0.0 0.0 1000"},
                      // Chart mode 0: the booking takes the asset's usage shares.
                      ZugangsFall{"OhneBereiche", 30, 921, "250", 3, "30.0 0.0 0.0 70.0 1111"}),
    [](const ::testing::TestParamInfo<ZugangsFall>& i) { return std::string(i.param.name); });

// A row id alone does not identify the addition, because SQLite may hand out the id of a deleted
// row again. The posting must also check that the row is still an addition and that no booking has
// taken it.
TEST_F(VerbuchenTest, AnAdditionRowThatIsGoneIsNotLinkedEvenWhenItsRowIdWasReused)
{
    buchungsbildschirm();
    b->SB_Buch_ManClick(nullptr);
    erfassen(QStringLiteral("-1190"), QStringLiteral("990"));
    const qint64 anlage = anlageMitZugang(Money::fromUnits(1000));
    Database& db = env->db();
    // The addition is discarded after all; the next row takes its row id.
    db.exec(QStringLiteral("delete from anlagenbuchungen where rowid = ?"), {AnlagenRechenstand.ZugangRowid});
    // The recalculation may have written rows behind the addition. They have to go as well,
    // because a new row normally gets the highest existing row id plus one, and only then is the
    // freed id next.
    db.exec(QStringLiteral("delete from anlagenbuchungen where rowid > ?"), {AnlagenRechenstand.ZugangRowid});
    db.exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                           "buchungsart, reihenfolge, wert_wj_ende, geloescht) values (?, ?, '2024-12-31', "
                           "'Periodenabschluss', 50, 0, 2)"),
            {AktVereinsstammID, anlage});
    // Makes sure the situation under test has really come about. With another row id the refusal
    // below would prove nothing about reuse.
    ASSERT_EQ(db.lastInsertRowId(), AnlagenRechenstand.ZugangRowid);
    meldungenLeeren();
    const QStringList vorher = abbild();

    EXPECT_FALSE(b->BuchungVerbuchenGGfInklAnlagenReferenz());

    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Die Buchung kann nicht gespeichert werden, da der vorgemerkte "
                                                      "Anlagenzugang nicht mehr vorhanden ist. Bitte erfassen Sie den "
                                                      "Anlagenzugang erneut.")});
    EXPECT_EQ(abbild(), vorher);

    // An addition that a booking has already taken is not linked again.
    db.exec(QStringLiteral("update anlagenbuchungen set buchungsart = 'Zugang', buchungen_id = 1 where rowid = ?"),
            {AnlagenRechenstand.ZugangRowid});
    meldungenLeeren();
    // This time the row has the right type and the right row id, so the booking id it already
    // carries is the one thing left that can stop the posting.
    EXPECT_FALSE(b->BuchungVerbuchenGGfInklAnlagenReferenz());
    EXPECT_EQ(meldungen().size(), 1);
    // The row was changed by hand after the snapshot was taken, so the count of new bookings is
    // checked here and not the snapshot.
    EXPECT_EQ(neueZeilen(), 0);
}
