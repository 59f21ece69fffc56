// Bank-assisted entry: the bank lines of the account, the proposal from
// the most recent similar line booked before, its drop rules, the remark
// sources, the move to the next open line, the question before another line
// drops what was typed, and the marking by hand.

#include "BuchungsFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QTest>
#include <functional>

namespace {

// Grid columns. The grid's cells() takes the column first and the row second, so cells(kBeleg, 0)
// is the document number of the first line.
constexpr int kStatus = 0, kBeleg = 1;

const QString kKeineZeilen = QStringLiteral("Bitte führen Sie zuerst die Funktion \"Kontoumsätze laden\" durch, um "
                                            "Kontodaten für dieses Finanzkonto in das Programm zu importieren.");

// Bank lines are written straight into the table bankdaten, without an import, and the screen
// reads them when the bank entry is started or the grid is refilled. Each test calls
// buchungsbildschirm() first, because the helpers work on b and on the current association and
// account ids.
class BankTest : public BuchungTest {
protected:
    TStringGrid* g() const { return b->StringGrid_Bank; }

    // A bank line of the account (or of the given account id).
    void zeile(qint64 id, const QString& datum, double betrag, const QString& empfaenger, const QString& zweck,
               const QVariant& status = QVariant(), const QVariant& buchung = QVariant(), qint64 konto = 0)
    {
        // The id is bound twice, as key and as counter, so a test must give each line its own
        // number. A konto of 0 stands for the current account. A status or booking left out is
        // bound as NULL.
        env->db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, "
                                      "datum, betrag, empfaenger, verwendungszweck, status, buchungen_id) values "
                                      "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {id, id, AktVereinsstammID, konto ? konto : AktFinanzkontoID, datum, betrag, empfaenger, zweck,
                        status, buchung});
    }

    // An earlier booking with a remark that names it.
    qint64 frueher(qint64 zaehler, const QString& bemerkung, int gegenkonto = 205)
    {
        // The document number is derived from the counter: counter 10 gives 1000010, the number a
        // later test expects in the grid. Callers therefore need different counters for bookings
        // that exist side by side.
        const qint64 id = buchungSchreiben(zaehler, 1000000 + static_cast<int>(zaehler), QStringLiteral("2024-01-10"),
                                           10, gegenkonto);
        // The remark serves as a label: when a proposal fills the remark field, its text tells
        // which earlier booking it was taken from.
        env->db().exec(QStringLiteral("update buchungen set bemerkung = ? where id = ?"), {bemerkung, id});
        return id;
    }

    void starten()
    {
        // Messages are emptied before the click, so meldungen() afterwards holds only what
        // starting the bank entry has raised.
        meldungenLeeren();
        b->SB_Buch_BankClick(nullptr);
    }

    // Reads the stored status and not the grid cell, so a change that was only displayed does not
    // pass as saved.
    QString status(qint64 id) { return wert(QStringLiteral("select status from bankdaten where id = ?"), {id}).toString(); }
};

// With no row in bankdaten the start raises exactly one message. The grid is disabled and the
// amount stays read-only, yet the panel with the bank information remains visible.
TEST_F(BankTest, WithoutLinesTheFieldsStayReadOnly)
{
    buchungsbildschirm();
    starten();
    EXPECT_EQ(meldungen(), QStringList{kKeineZeilen});
    EXPECT_FALSE(g()->isEnabled());
    EXPECT_TRUE(b->EditBetrag->isReadOnly());
    EXPECT_FALSE(b->Rec_Bankinfos->isHidden());
}

TEST_F(BankTest, AListOfBookedLinesSelectsTheFirstAndOffersNoEntry)
{
    buchungsbildschirm();
    const qint64 a = frueher(10, QStringLiteral("A"));
    const qint64 c = frueher(11, QStringLiteral("C"));
    zeile(1, QStringLiteral("2024-02-01"), 10, QStringLiteral("Müller"), QStringLiteral("Beitrag"),
          QStringLiteral("verbucht"), a);
    zeile(2, QStringLiteral("2024-02-02"), 10, QStringLiteral("Meier"), QStringLiteral("Beitrag"),
          QStringLiteral("verbucht"), c);
    starten();
    // With no open line to go to, the selection falls back to the first row. That row is booked,
    // so the entry area is hidden and saving is disabled.
    EXPECT_EQ(g()->selectedRow(), 0);
    EXPECT_FALSE(b->Text6->isHidden());
    EXPECT_TRUE(b->RectBuchungen->isHidden());
    EXPECT_FALSE(b->SB_Buch_Speichern->isEnabled());
    // The document numbers come from the live bookings.
    EXPECT_EQ(g()->cells(kBeleg, 0), QStringLiteral("1000010"));
}

// Each case stores earlier booked lines and one open line, then checks whose remark is proposed.
// The cases fix the order of the search: payee with amount, purpose with amount, payee alone,
// purpose alone, amount alone. Most cases hold a second candidate from a later step, which must
// lose.
TEST_F(BankTest, TheProposalComesFromTheFirstQueryThatFindsALine)
{
    buchungsbildschirm();
    const qint64 hier = AktFinanzkontoID;
    // Cuts the first four digits off the account id. With an id such as 24010001, k is 0001,
    // vorjahr becomes 23010001 and enthaelt becomes 240100017.
    const QString k = QString::number(hier).mid(4);
    // The same account of the year before ends with the same digits; an
    // account whose id only holds them does not end with them.
    const qint64 vorjahr = (QStringLiteral("2301") + k).toLongLong();
    const qint64 enthaelt = (QString::number(hier) + QStringLiteral("7")).toLongLong();

    struct Frueher {
        // The open line always has -80, so an earlier line with -80 matches by amount, while -99
        // leaves only the texts to match.
        double betrag;
        const char* empfaenger;
        const char* zweck;
        const char* bemerkung;
        qint64 konto; // 0: this account
        // Only MostRecentWins sets its own dates. There the line of June must beat that of
        // January, although both match by payee and amount.
        const char* datum = "2024-01-10";
    };
    // The two cases with enthaelt belong together. An account that merely contains k is passed
    // over when payee and amount are matched, but it is accepted by the search for the payee
    // alone. A payee of one letter skips the payee searches even when the earlier line has the
    // same letter.
    const struct {
        const char* name;
        const char* empfaenger;
        const char* zweck;
        std::vector<Frueher> frueher;
        // An empty text means that no step may find a line. In CaseCounts the amount differs and
        // the texts match only when case is ignored, so nothing is proposed.
        const char* vorschlag; // remark of the proposed booking, "" = none
    } faelle[] = {
        {"PayeeAndAmountFirst", "Stadtwerke", "Strom März",
         {{-80, "Andere", "Strom März", "zweck+betrag", 0}, {-80, "Stadtwerke", "x", "empf+betrag", 0}}, "empf+betrag"},
        {"MostRecentWins", "Stadtwerke", "Strom",
         {{-80, "Stadtwerke", "x", "alt", 0, "2023-01-10"}, {-80, "Stadtwerke", "y", "neu", 0, "2023-06-10"}}, "neu"},
        {"PurposeAndAmountNext", "Stadtwerke", "Strom März",
         {{-80, "Andere", "Strom März", "zweck+betrag", 0}, {-99, "Stadtwerke", "x", "empf", 0}}, "zweck+betrag"},
        {"PayeeAlone", "Stadtwerke", "Strom März",
         {{-99, "Stadtwerke", "x", "empf", 0}, {-99, "y", "Strom März", "zweck", 0}}, "empf"},
        {"PurposeAlone", "Stadtwerke", "Strom März",
         {{-99, "y", "Strom März", "zweck", 0}, {-80, "y", "z", "betrag", 0}}, "zweck"},
        {"ShortPayeeSkipsItsQueries", "S", "Strom März",
         {{-80, "S", "x", "empf+betrag", 0}, {-99, "y", "Strom März", "zweck", 0}}, "zweck"},
        {"ShortTextsLeaveTheAmount", "S", "x", {{-80, "S", "x", "betrag", 0}}, "betrag"},
        {"CaseCounts", "Stadtwerke", "Strom", {{-99, "STADTWERKE", "STROM", "gross", 0}}, ""},
        {"LastYearsAccountEndsWithK", "Stadtwerke", "Strom", {{-80, "Stadtwerke", "x", "vorjahr", vorjahr}},
         "vorjahr"},
        {"ContainingKIsNoPayeeAndAmountHit", "Stadtwerke", "Strom",
         {{-80, "Stadtwerke", "x", "enthaelt", enthaelt}, {-80, "y", "Strom", "zweck+betrag", 0}}, "zweck+betrag"},
        {"ContainingKCountsForTheOthers", "Stadtwerke", "Strom", {{-99, "Stadtwerke", "x", "enthaelt", enthaelt}},
         "enthaelt"},
        {"ApostropheBoundVerbatim", "O'Neil", "Strom", {{-80, "O'Neil", "x", "oneil", 0}}, "oneil"},
        {"PercentIsNoWildcard", "%", "%", {{-99, "Stadtwerke", "Strom", "andere", 0}}, ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Database& db = env->db();
        {
            // Lines of other years name accounts of those years.
            ForeignKeysOff fremdeKonten(db);
            // A line left from the case before would be a further candidate for the proposal, so
            // each case starts with an empty table.
            db.exec(QStringLiteral("delete from bankdaten"));
            // Counters of the earlier bookings begin at 100. This keeps them clear of the open
            // line with id 1 and lets the cleanup at the end of the loop find them by number.
            qint64 n = 100;
            for (const Frueher& x : f.frueher) {
                const qint64 buchung = frueher(n, QString::fromUtf8(x.bemerkung));
                zeile(n, QString::fromLatin1(x.datum), x.betrag, QString::fromUtf8(x.empfaenger),
                      QString::fromUtf8(x.zweck), QStringLiteral("verbucht"), buchung, x.konto);
                ++n;
            }
            // The only open line, dated after all earlier ones. Filling the grid selects it, and
            // its payee, purpose and amount are what the search compares.
            zeile(1, QStringLiteral("2024-04-02"), -80, QString::fromUtf8(f.empfaenger), QString::fromUtf8(f.zweck),
                  QStringLiteral("offen"));
        }
        // The remark field shows the text of the earlier booking only with this source.
        // setChecked() emits no click, so the proposal appears with the refill that follows.
        b->RB_Bemerkung_Historie->setChecked(true);
        b->BankGridfuellen();
        EXPECT_EQ(b->EditBemerkung->text(), QString::fromUtf8(f.vorschlag));
        // The proposed remark is also kept apart from the edit field, and it must be empty again
        // when a case finds nothing after one that did.
        EXPECT_EQ(b->BemerkungHistorie, QString::fromUtf8(f.vorschlag));
        // Date and amount are the line's own.
        EXPECT_EQ(b->EditDatum->text(), QStringLiteral("02.04.2024"));
        EXPECT_EQ(b->EditBetrag->text(), QStringLiteral("-80,00"));
        // The next case numbers its bookings from 100 again, so those of this case have to go.
        db.exec(QStringLiteral("delete from buchungen where zaehler_verein_per >= 100"));
    }
}

// All cases use an earlier line that matches by payee and amount, so a proposal is always found.
// What varies is whether its account and cost centres can be used this year. If one cannot, the
// whole proposal is dropped, remark included, and not just the field concerned.
TEST_F(BankTest, AProposalNamingWhatThisYearLacksIsDropped)
{
    buchungsbildschirm();
    Database& db = env->db();
    // Creates cost centre 10 for the current association under the id that GetKstID(10) returns.
    // The last case puts the same id into its booking, so that reference can be resolved.
    db.exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer, kstbezeichnung) values (?, ?, 10, "
                           "'Jugend')"),
            {AktVereinsstammID, Form_DataCon->GetKstID(10)});
    const struct {
        const char* name;
        // Changes the booking or the master data after the booking was written, because some cases
        // need its id for their update.
        std::function<void(qint64 buchung)> aendern;
        bool bleibt;
    } faelle[] = {
        {"Kept", [](qint64) {}, true},
        {"AccountLocked",
         [&db](qint64) { db.exec(QStringLiteral("update ktoplan set gesperrt = 1 where ktonummer = 205")); }, false},
        {"CostCentreOfAnotherYear",
         [&db](qint64 buchung) {
             // The cost centre belongs to an association id that this test does not create, so the
             // foreign key check is off for the insert and for the update that refers to it.
             ForeignKeysOff fremd(db);
             db.exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer, kstbezeichnung) values "
                                    "(2301000004711, 2301000004711030, 30, 'Alt')"));
             // Uses the second cost centre slot, while the case that is kept uses the first.
             db.exec(QStringLiteral("update buchungen set kst2_id = 2301000004711030, kst2proz = 50 where id = ?"),
                     {buchung});
         },
         false},
        {"CostCentreOfThisYear",
         [&db](qint64 buchung) {
             db.exec(QStringLiteral("update buchungen set kst1_id = ?, kst1proz = 100 where id = ?"),
                     {Form_DataCon->GetKstID(10), buchung});
         },
         true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        db.exec(QStringLiteral("delete from bankdaten"));
        // Takes back what the case before changed: cost centres of other associations are removed
        // and account 205 is unlocked. The booking that pointed to such a cost centre is already
        // gone, as it is deleted at the end of each pass.
        db.exec(QStringLiteral("delete from kstplan where vereinsstamm_id <> ?"), {AktVereinsstammID});
        db.exec(QStringLiteral("update ktoplan set gesperrt = 2 where ktonummer = 205"));
        const qint64 buchung = frueher(100, QStringLiteral("Vorschlag"));
        f.aendern(buchung);
        zeile(100, QStringLiteral("2024-01-10"), -80, QStringLiteral("Stadtwerke"), QStringLiteral("Strom"),
              QStringLiteral("verbucht"), buchung);
        zeile(1, QStringLiteral("2024-04-02"), -80, QStringLiteral("Stadtwerke"), QStringLiteral("Strom"),
              QStringLiteral("offen"));
        b->BankGridfuellen();
        // Remark and counter account are checked together, which shows that a proposal is taken
        // over or dropped as a unit.
        EXPECT_EQ(b->EditBemerkung->text(), f.bleibt ? QStringLiteral("Vorschlag") : QString());
        EXPECT_EQ(b->EditGegenkonto->text(), f.bleibt ? QStringLiteral("205") : QString());
        db.exec(QStringLiteral("delete from buchungen where zaehler_verein_per >= 100"));
    }
}

TEST_F(BankTest, TheRemarkComesFromTheChosenSource)
{
    buchungsbildschirm();
    // This name has 57 characters. The remark takes only the first 45, so the expected text breaks
    // off within the word Tischtennis.
    const QString langerName = QStringLiteral("Sportfreunde Musterstadt Abteilung Tischtennis e.V. Kasse");
    const qint64 alt = frueher(10, QStringLiteral("Hallenmiete"));
    // Same payee and amount as the open line below, so the history source has a proposal to offer.
    zeile(100, QStringLiteral("2024-01-10"), -80, langerName, QStringLiteral("Miete"), QStringLiteral("verbucht"), alt);
    zeile(1, QStringLiteral("2024-04-02"), -80, langerName, QStringLiteral("Miete April"), QStringLiteral("offen"));

    const struct {
        // Pointer to the member button, resolved through b in the loop, so one table covers all
        // three sources.
        TRadioButton* TFrame_Buch_Master::*knopf;
        QString bemerkung;
    } faelle[] = {
        {&TFrame_Buch_Master::RB_Bemerkung_Historie, QStringLiteral("Hallenmiete")},
        {&TFrame_Buch_Master::RB_Bemerkung_Beguenstigter, langerName.left(45)},
        {&TFrame_Buch_Master::RB_Bemerkung_Verwendungszweck, QStringLiteral("Miete April")},
    };
    for (const auto& f : faelle) {
        (b->*f.knopf)->setChecked(true);
        // Checking a button from code is no click, so the grid is filled again to have the chosen
        // source applied to the line.
        b->BankGridfuellen();
        EXPECT_EQ(b->EditBemerkung->text(), f.bemerkung);
    }
    // Clicking a source replaces the remark at once.
    b->RB_Bemerkung_Historie->click();
    EXPECT_EQ(b->EditBemerkung->text(), QStringLiteral("Hallenmiete"));
    b->RB_Bemerkung_Beguenstigter->click();
    EXPECT_EQ(b->EditBemerkung->text(), langerName.left(45));
}

// After a booking the search goes down from the posted row to the next line with status "offen",
// then from the top to the first such line, and otherwise ends at row 0. With "verbucht, offen,
// offen, manuell" and row 2 posted, row 3 does not count as open, so row 1 is selected.
TEST_F(BankTest, PostingMovesToTheNextOpenLine)
{
    buchungsbildschirm();
    const struct {
        const char* name;
        std::vector<const char*> status; // of lines 1.. in date order
        int gewaehlt;                    // the line posted
        // Row expected after saving, counted from 0 like gewaehlt.
        int danach;
    } faelle[] = {
        {"NextOpenBelow", {"offen", "offen", "offen"}, 0, 1},
        {"SkipsBookedLines", {"offen", "verbucht", "offen"}, 0, 2},
        {"LastLineBookedGoesToTheFirst", {"offen", "offen", "verbucht"}, 1, 0},
        {"NoOpenBelowGoesToTheFirstOpen", {"verbucht", "offen", "offen", "manuell"}, 2, 1},
        {"NothingOpenLeftGoesToTheFirst", {"verbucht", "offen", "manuell"}, 1, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The bank lines go before the bookings, since a booked line refers to its booking by id.
        env->db().exec(QStringLiteral("delete from bankdaten"));
        // Bookings of the case before would make its days look booked by hand.
        env->db().exec(QStringLiteral("delete from buchungen where zaehler_verein_per > 1"));
        qint64 id = 1;
        // The comma expression raises id within the same statement. Dates run from 2024-03-11
        // upwards with the id, so row 0 is id 1 and the row numbers in the table above follow the
        // order of the status list.
        for (const char* s : f.status)
            zeile(id, QStringLiteral("2024-03-%1").arg(10 + id), 50, QStringLiteral("Müller"),
                  QStringLiteral("Beitrag"), QString::fromLatin1(s)), ++id;
        b->SB_Buch_BankClick(nullptr);
        // Chosen explicitly, because the start picks a line by itself and some cases post a
        // different one.
        g()->selectRow(f.gewaehlt);
        // The counter account is the only thing typed. Date and amount come from the bank line,
        // and the empty message list below shows that this is enough to save.
        tippen(b->EditGegenkonto, QStringLiteral("205"));
        meldungenLeeren();
        b->SB_Buch_Speichern->click();
        EXPECT_EQ(meldungen(), QStringList());
        // Read at the posted row, which is no longer the selected one: status and document number
        // have to be updated in the grid without a new start.
        EXPECT_EQ(g()->cells(kStatus, f.gewaehlt), QStringLiteral("verbucht"));
        EXPECT_FALSE(g()->cells(kBeleg, f.gewaehlt).isEmpty());
        EXPECT_EQ(g()->selectedRow(), f.danach);
        // A booked line is never left ready for entry.
        const bool offen = g()->cells(kStatus, f.danach) != QStringLiteral("verbucht");
        // Only the last case ends on a booked line, row 0, where the entry area must be hidden and
        // saving disabled. In the others the next line is ready for entry.
        EXPECT_EQ(b->RectBuchungen->isHidden(), !offen);
        EXPECT_EQ(b->SB_Buch_Speichern->isEnabled(), offen);
    }
}

TEST_F(BankTest, ASplitKeepsTheLineUntilTheRemainderIsZero)
{
    buchungsbildschirm();
    zeile(1, QStringLiteral("2024-03-11"), 100, QStringLiteral("Müller"), QStringLiteral("Beitrag"),
          QStringLiteral("offen"));
    zeile(2, QStringLiteral("2024-03-12"), 20, QStringLiteral("Meier"), QStringLiteral("Beitrag"),
          QStringLiteral("offen"));
    b->SB_Buch_BankClick(nullptr);
    // Started after the bank entry has selected the line, so the split works on its 100.
    b->SplittStartAusfuehren(6);
    for (const char* teil : {"40", "60"}) {
        // The parts add up to the line's 100. After 40 a remainder of 60 is left and row 0 stays
        // selected; after 60 the remainder is zero and the selection moves to row 1.
        tippen(b->EditBetrag, QString::fromLatin1(teil));
        tippen(b->EditGegenkonto, QStringLiteral("205"));
        b->SB_Buch_Speichern->click();
        EXPECT_EQ(g()->selectedRow(), QLatin1String(teil) == QLatin1String("40") ? 0 : 1) << teil;
    }
    // The line keeps the first part booking.
    EXPECT_EQ(wert(QStringLiteral("select b.betrag_eingabe from bankdaten d join buchungen b on b.id = d.buchungen_id "
                                  "where d.id = 1"))
                  .toDouble(),
              40.0);
}

// Another line chosen by click or key drops the booking typed for the line
// under way only after the question Escape asks; "Nein" keeps line and data.
TEST_F(BankTest, AnotherLineAsksBeforeTypedDataIsLost)
{
    buchungsbildschirm();
    // Key events and setFocus() need an active window, so the main form is shown and the test
    // stops here if it does not become active.
    Form_Master->show();
    QApplication::setActiveWindow(Form_Master);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
    const QString kFrage = QStringLiteral("Diese Buchung wurde noch nicht gespeichert.\r\rMöchten Sie die Erfassung "
                                          "abbrechen? Ihre Eingaben gehen dann verloren.");
    // Inserted directly with the flag 'T', which marks a receipt as assigned to the current entry.
    // The test counts this flag to see whether the receipt is kept or given back.
    const auto beleg = [this] {
        // A stored document assigned to the entry: given back when the entry is dropped.
        env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, dateiname, "
                                      "dateiname_server, modul_id, zahlungsdatum) values (9, 'T', ?, 1, 'a.pdf', "
                                      "'a.pdf', 'TEMP', '2024-04-02')"),
                       {AktVereinsstammID});
    };
    const struct {
        const char* name;
        std::function<void()> tun;
        // True if leaving the line must ask first. Setting the counter account to an empty text
        // changes nothing and must not count as typed data.
        bool frage;
    } faelle[] = {
        {"nichts getippt", [] {}, false},
        {"durch die Felder", [this] { tippen(b->EditGegenkonto, QString()); }, false},
        {"Gegenkonto", [this] { tippen(b->EditGegenkonto, QStringLiteral("205")); }, true},
        {"Bemerkung", [this] { tippen(b->EditBemerkung, QStringLiteral("Strom April")); }, true},
        {"Beleg angehängt", beleg, true},
        // The remark from a source is the program's, as for every line.
        {"Bemerkung aus dem Verwendungszweck", [this] { b->RB_Bemerkung_Verwendungszweck->click(); }, false},
    };
    const struct {
        const char* name;
        // Both ways must behave alike, so each is run with every case of the table above.
        std::function<void(int zeile)> waehlen;
    } wege[] = {
        {"Klick",
         [this](int zeile) {
             const QRect r = g()->visualRect(g()->model()->index(zeile, 2));
             // An item view receives its mouse events on the viewport, and visualRect() gives
             // coordinates of that viewport.
             QTest::mouseClick(g()->viewport(), Qt::LeftButton, {}, r.center());
         }},
        {"Pfeiltaste",
         [this](int zeile) {
             g()->setFocus();
             // An arrow key moves by one row only, so this way reaches a neighbouring line and no
             // other.
             QTest::keyClick(g(), zeile > g()->selectedRow() ? Qt::Key_Down : Qt::Key_Up);
         }},
    };
    for (const auto& w : wege) {
        for (const auto& f : faelle) {
            SCOPED_TRACE(std::string(w.name) + " / " + f.name);
            env->db().exec(QStringLiteral("delete from bankdaten"));
            env->db().exec(QStringLiteral("delete from dokumente"));
            zeile(1, QStringLiteral("2024-04-02"), -30, QStringLiteral("Stadtwerke"), QStringLiteral("Strom"),
                  QStringLiteral("offen"));
            // The two lines differ in amount, which lets the test tell from the amount field which
            // one is under entry.
            zeile(2, QStringLiteral("2024-04-03"), 25, QStringLiteral("Meier"), QStringLiteral("Beitrag"),
                  QStringLiteral("offen"));
            // Takes back the source clicked by the last case, so that each pass begins with the
            // same one.
            b->RB_Bemerkung_Historie->setChecked(true);
            starten();
            ASSERT_EQ(g()->selectedRow(), 0);
            f.tun();
            // Recorded after the input of the case, so the comparison after "Nein" holds whatever
            // that case has typed.
            const QString gegenkonto = b->EditGegenkonto->text();
            const QString bemerkung = b->EditBemerkung->text();
            const QString belege = QStringLiteral("select count(*) from dokumente where actionflag = 'T'");
            const int angehaengt = wert(belege).toInt();
            if (f.frage) {
                // No (preselected) keeps the line under way and what was typed.
                w.waehlen(1);
                // The question may appear only once the event loop runs, so the test waits for it.
                // No answer has been queued yet, so the preselected No applies.
                ASSERT_TRUE(QTest::qWaitFor([&] { return !env->messages().questions.empty(); }));
                ASSERT_EQ(env->messages().questions.size(), 1u);
                EXPECT_EQ(env->messages().questions[0].text, kFrage);
                EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::No);
                EXPECT_EQ(g()->selectedRow(), 0);
                // The marking is checked besides the current row: no cell of the line clicked may
                // stay highlighted while entry continues on row 0.
                const QModelIndexList markiert = g()->selectionModel()->selectedIndexes();
                EXPECT_FALSE(markiert.isEmpty());
                EXPECT_TRUE(std::all_of(markiert.begin(), markiert.end(), [](const QModelIndex& i) { return i.row() == 0; }));
                EXPECT_EQ(b->EditBetrag->text(), QStringLiteral("-30,00"));
                EXPECT_EQ(b->EditGegenkonto->text(), gegenkonto);
                EXPECT_EQ(b->EditBemerkung->text(), bemerkung);
                EXPECT_EQ(wert(belege).toInt(), angehaengt);
                // Clears the first question, so that the count of 1 further down stands for the
                // second attempt alone.
                meldungenLeeren();
                env->messages().answers.push_back(QMessageBox::Yes);
            }
            w.waehlen(1);
            // The amount of the second line shows that the move has been carried out. Pending
            // events are then processed, so that a late question would still be counted.
            ASSERT_TRUE(QTest::qWaitFor([&] { return b->EditBetrag->text() == QStringLiteral("+25,00"); }));
            QCoreApplication::processEvents();
            EXPECT_EQ(env->messages().questions.size(), f.frage ? 1u : 0u);
            EXPECT_EQ(g()->selectedRow(), 1);
            EXPECT_EQ(b->EditGegenkonto->text(), QString());
            // The receipt of the dropped booking goes back to the unassigned
            // documents; it is not the next booking's.
            EXPECT_EQ(wert(belege).toInt(), 0);
            // An answer that was not used must not reply to a question of the next case.
            env->messages().answers.clear();
        }
    }
    Form_Master->hide();
}

TEST_F(BankTest, ALineIsMarkedManualAfterTheQuestion)
{
    buchungsbildschirm();
    const qint64 alt = frueher(10, QStringLiteral("A"));
    zeile(1, QStringLiteral("2024-02-01"), 10, QStringLiteral("Müller"), QStringLiteral("Beitrag"),
          QStringLiteral("verbucht"), alt);
    zeile(2, QStringLiteral("2024-02-02"), 10, QStringLiteral("Meier"), QStringLiteral("Beitrag"),
          QStringLiteral("offen"));
    starten();
    // The booked line is chosen on purpose: its question also mentions the link to the booking,
    // which that for an open line does not.
    g()->selectRow(0);

    // No is preselected and changes nothing.
    b->SB_Bankpos_manuell->click();
    ASSERT_EQ(env->messages().questions.size(), 1u);
    EXPECT_EQ(env->messages().questions[0].text,
              QStringLiteral("Achtung: Der Status der Zeile steht momentan auf \"verbucht\". Möchten Sie die "
                             "Beziehung zur entsprechenden Finanzbuchung löschen und den Status auf \"manuell\" "
                             "ändern?"));
    EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(status(1), QStringLiteral("verbucht"));

    // Replaces any queued answers by a single Yes. The menu item is used this time and must do the
    // same as the button above.
    env->messages().answers.assign({QMessageBox::Yes});
    b->Men_Manuell->trigger();
    // ifnull() turns a NULL into '-', so one string proves that the status has changed and that
    // document number and booking link are both cleared.
    EXPECT_EQ(wert(QStringLiteral("select status || '|' || ifnull(belegnummer, '-') || '|' || ifnull(buchungen_id, "
                                  "'-') from bankdaten where id = 1"))
                  .toString(),
              QStringLiteral("manuell|-|-"));
    EXPECT_EQ(g()->cells(kStatus, 0), QStringLiteral("manuell"));
    EXPECT_EQ(g()->cells(kBeleg, 0), QString());
    // The line is open for a new entry; the booking stays.
    EXPECT_FALSE(b->RectBuchungen->isHidden());
    EXPECT_EQ(b->EditBetrag->text(), QStringLiteral("+10,00"));
    EXPECT_EQ(wert(QStringLiteral("select geloescht from buchungen where id = ?"), {alt}).toInt(), 2);

    // The document number does not come back at the next start.
    starten();
    // The new start reads the lines again. The booking still exists, so its number would reappear
    // if any link to it were left.
    EXPECT_EQ(g()->cells(kBeleg, 0), QString());

    // An open line gets the plain question; a reader cannot mark it and is
    // told so before any question.
    meldungenLeeren();
    env->messages().questions.clear();
    g()->selectRow(1);
    b->SB_Bankpos_manuell->click();
    ASSERT_EQ(env->messages().questions.size(), 1u);
    EXPECT_EQ(env->messages().questions[0].text,
              QStringLiteral("Möchten Sie den Status der ausgewählten Zeile auf \"manuell\" ändern?"));
    env->messages().questions.clear();
    // Yes is queued although no question is expected: if one came up, it would be confirmed and
    // the status check at the end would fail.
    env->messages().answers.assign({QMessageBox::Yes});
    // Set only now, because the markings before it need write access.
    NurLesen = 1;
    b->SB_Bankpos_manuell->click();
    EXPECT_TRUE(env->messages().questions.empty());
    EXPECT_TRUE(env->messages().texts.last().startsWith(QStringLiteral("Für diese Funktion benötigen Sie Schreibrechte.")));
    EXPECT_EQ(status(2), QStringLiteral("offen"));
}

TEST_F(BankTest, DetailsShowTheSelectedLine)
{
    buchungsbildschirm();
    // The amount is chosen for its display: 1234.5 appears with sign, thousands point and two
    // decimals as +1.234,50.
    zeile(1, QStringLiteral("2024-02-01"), 1234.5, QStringLiteral("Müller"), QStringLiteral("Beitrag 2024"),
          QStringLiteral("offen"));
    starten();
    meldungenLeeren();
    b->Men_Details->trigger();
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Details zur aufgerufenen Zeile:\r\rDatum: 01.02.2024\r\rBetrag: "
                                                      "+1.234,50\r\rEmpfänger: Müller\r\rVerwendungszweck: Beitrag "
                                                      "2024")});
    meldungenLeeren();
    // Selection and current cell are both cleared, so that neither can still stand for a marked
    // line.
    g()->selectRow(-1);
    g()->setCurrentCell(-1, -1);
    b->Men_DetailsClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Bitte markieren Sie zuerst eine Zeile.")});
}

} // namespace
