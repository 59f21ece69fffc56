// Managing booking years and clubs: switching, carrying over again,
// deleting a year or a club, the VAT switch.

#include "test_verein_fixture.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Uebertrag.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_Nutzer.h"

#include <functional>

namespace {

// Drives the year and club management screen of the program the way a user does, by button clicks,
// grid rows and typed text, and then checks database rows, recorded messages and the visible
// panel. The tests start from one club whose 2023 bookings are carried over into 2024, and some
// add further clubs or assets. The open period, the login's rights and the message lists are
// shared global state, so a test sets the period and clears the messages before the step it looks
// at. Failure tests compare a text dump of the database from before the step with one from after
// it.
constexpr qint64 J23 = Q_INT64_C(2301001234567);
// A period id starts with the two-digit year and ends in the seven-digit club number, so the 2024
// period of club 7654321 is 2401007654321. Ids of accounts are built on it by appending the
// account number: account 110 of this period is 2401001234567110.
constexpr qint64 J24 = Q_INT64_C(2401001234567);
// The success message of a carry-over. The tests compare it with the whole list of shown messages,
// so an additional message fails them too.
const char* const Aktualisiert = "Daten wurden auf Basis des Vorjahres aktualisiert.";

// Fixture for the management screens. It builds the two-year club, adds assets and further clubs
// on request, and turns openings and asset rows into short texts that a test can compare in one
// go. In the tables read here a deleted row has geloescht or geloescht_satz = 1 and a live one 2.
class VerwaltenTest : public VereinTest {
protected:
    // Reads the global at each call instead of keeping a pointer from construction time, when the
    // fixture has not started the program yet.
    TFrame_Sys_Vereine_Verwalten* v() { return Frame_Sys_Vereine_Verwalten; }

    // Club 1234567 with the years 2023 and 2024 (taken over), open in 2024;
    // `imErstenJahr` adds to 2023 before 2024 takes it over.
    void zweiJahre(const std::function<void()>& imErstenJahr = {})
    {
        neuerVereinAnlegen(QStringLiteral("1234567"), QStringLiteral("Musterverein"), QStringLiteral("2023"), 1);
        // The name is set before the carry-over because later checks expect it as the user who
        // deleted the replaced openings.
        AktNutzer = QStringLiteral("Kassenwart");
        // These two bookings give account 100 a balance of 500 and account 110 one of 80, which
        // 2024 takes over as its openings. The last number is the booking's counter within the
        // period, so further bookings in a test go on with 3.
        buchen(J23, 100, 200, 500.00, 1);
        buchen(J23, 110, 200, 80.00, 2);
        // An empty std::function tests as false; calling it regardless would throw
        // std::bad_function_call.
        if (imErstenJahr)
            imErstenJahr();
        // The new year is created through the screens: the call opens the dialogue and the two
        // clicks confirm its steps. Whatever 2024 is to inherit has to be in 2023 before this
        // point.
        f()->Neues_Jahr_anlegen();
        f()->CB_OK_2->click();
        f()->CB_UST_OK->click();
        // A failed ASSERT in a helper leaves the helper and not the test that called it, so the
        // settings below would then be missing while the test runs on.
        ASSERT_EQ(AktVereinsstammID, J24);
        // 2 gives the session write rights; with 1 the deletes and the VAT switch are refused, as
        // the test on read rights shows.
        NurLesen = 2;
        OnlineModus = 2;
        // Messages from creating the years are dropped, since the tests compare complete message
        // lists.
        env->messages().texts.clear();
    }

    // Lists the opening bookings of a period in id order, replaced ones included, as "account
    // amount deleted-flag deleting-user" with "-" for no user. A live opening of 500 on account
    // 100 reads "100 500 2 -", and the same row after its replacement "100 500 1 Kassenwart".
    std::string eroeffnungen(qint64 periode)
    {
        Dataset q(db());
        q.setSql(QStringLiteral("select k.ktonummer, b.betrag_eingabe, b.geloescht, b.loesch_user from buchungen b "
                                "join ktoplan k on b.finkto_ktoplan_id = k.id where b.vereinsstamm_id = ? and "
                                "b.art = 'Finanzkonteneröffnung' order by b.id"));
        q.setParams({periode});
        q.open();
        QStringList zeilen;
        // The amounts are turned into text by Qt here, which writes 500. Where a query joins them
        // with || instead, SQLite writes 500.0, so expected texts in this file differ in form
        // depending on the way they are read.
        for (q.first(); !q.eof(); q.next())
            zeilen << QStringLiteral("%1 %2 %3 %4")
                          .arg(q.field(0).toString(), q.field(1).toString(), q.field(2).toString(),
                               q.field(3).isNull() ? QStringLiteral("-") : q.field(3).toString());
        return zeilen.join(QStringLiteral(" | ")).toStdString();
    }

    // A piece of office equipment of 2023, bought at its start and written
    // off over three years, its year closed as the asset screens close it.
    qint64 anlageAnlegen(qint64 nummer, const char* name, double wert)
    {
        // The id follows from asset number and period. The same number with J24 therefore gives
        // the asset's record in the following year, which is how the tests find its counterpart.
        const qint64 id = Form_DataCon->GetAnlagenID(nummer, J23);
        // Three years of depreciation from 1 January, not disposed of (abgang_ja_nein = 2) and not
        // deleted (geloescht_satz = 2).
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                                 "bezeichnung1, anschaffungsdatum, datum_afa_begin, afa_jahre, afa_man_auto_keine, "
                                 "nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, nutzung_proz_w, abgang_ja_nein, "
                                 "geloescht_satz, erstell_zeit, erstell_user) values (?, ?, ?, 9910410, ?, "
                                 "'2023-01-01', '2023-01-01', 3, 2, 100, 0, 0, 0, 2, 2, '2023-01-02 10:00:00', "
                                 "'Kassenwart')"),
                  {J23, id, nummer, QString::fromUtf8(name)});
        // The opening row carries the price both as value at the start of the year and as
        // acquisition value, because the asset is bought on the first day of the period.
        db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                                 "buchungsart, reihenfolge, wert_wj_begin, wert_anschaffung, erstell_zeit, "
                                 "erstell_user, geloescht) values (?, ?, '2023-01-01', 'Periodeneröffnung', 1, ?, ?, "
                                 "'2023-01-02 10:00:00', 'Kassenwart', 2)"),
                  {J23, id, wert, wert});
        // Works out the depreciation and the closing from the two rows just written, so it has to
        // come after them. For 1200 over three years that is 400 a year: 2023 closes at 800, and
        // 2024 starts at 800 and closes at 400.
        AnlageNeuBerechnen(id, 0, 1);
        return id;
    }

    // What "Anlage löschen" leaves of an asset of the year open: the
    // version before in the history, the master record marked deleted under
    // its id, its rows deleted. (The screen deletes no asset that another
    // year holds too; a restore of the earlier year brings it back there.)
    void wieGeloescht(qint64 anlage)
    {
        // The history has to be written before the record is marked, as it is to hold the version
        // from before the deletion.
        AnlagenstammsatzHistorieSchreiben(anlage);
        db().exec(QStringLiteral("update anlagenstammsatz set geloescht_satz = 1 where id = ?"), {anlage});
        NachperiodeBuchungenLeeren(anlage);
    }

    // 2023 holds a laptop, a projector and a cabinet, taken over into 2024.
    // There the laptop (with a remark of its own) and the projector are
    // deleted afterwards; in 2023 the projector goes, and a late booking
    // raises the bank account's closing balance to 105.50.
    void anlagenImFolgejahrGeloescht()
    {
        // The three assets are created inside the callback, so they exist when 2024 is created and
        // are taken over with it.
        zweiJahre([this] {
            anlageAnlegen(100000, "Laptop", 1200);
            anlageAnlegen(100001, "Beamer", 600);
            anlageAnlegen(100002, "Aktenschrank", 900);
        });
        // The remark exists only in the 2024 record. If it is gone after the carry-over, the
        // record was built anew from 2023 and not merely marked as live again.
        db().exec(QStringLiteral("update anlagenstammsatz set bezeichnung2 = 'Leihgabe' where id = ?"),
                  {Form_DataCon->GetAnlagenID(100000, J24)});
        wieGeloescht(Form_DataCon->GetAnlagenID(100000, J24));
        wieGeloescht(Form_DataCon->GetAnlagenID(100001, J24));
        // The disposal and the late booking are entered with 2023 as the open period. The switch
        // back to 2024 further down matters as well, because a carry-over fills the open period
        // from the one before it.
        Form_DataCon->VariablenSetzen(J23, true);
        const qint64 beamer = Form_DataCon->GetAnlagenID(100001, J23);
        // A disposal in the middle of 2023. It makes the projector differ from the laptop, which
        // is deleted in 2024 too but lives on in 2023.
        db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                                 "buchungsart, reihenfolge, wert_abgang, geloescht) values (?, ?, '2023-06-15', "
                                 "'Abgang', 35, -1, 2)"),
                  {J23, beamer});
        // The recalculation gets the date of the disposal, and the call after it brings the flag
        // in the master record into line with the asset's rows.
        AnlageNeuBerechnen(beamer, 0, 1, QDate(2023, 6, 15));
        AbgangKennzeichenAbgleichen(beamer);
        // Makes sure of the premise: without the flag the projector would be just another asset
        // deleted in 2024 only, and the carry-over would have reason to bring it back.
        ASSERT_EQ(zahl(QStringLiteral("select abgang_ja_nein from anlagenstammsatz where id = ?"), {beamer}), 1);
        // Account 110 stood at 80.00, so it now closes at 105.50, while the 2024 opening still
        // says 80 until the next carry-over.
        buchen(J23, 110, 200, 25.50, 3);
        Form_DataCon->VariablenSetzen(J24, true);
        env->messages().texts.clear();
        env->messages().messagesShown.clear();
    }

    // "kind begin end" of the asset's live rows other than the monthly ones.
    QString anlagenzeilen(qint64 anlage)
    {
        // The inner query sorts and the outer one joins, so the text follows date and sequence.
        // With no live rows group_concat gives null, which becomes an empty string; that is the
        // expected value for the projector, which stays deleted.
        return db().scalar(QStringLiteral("select group_concat(z, ' | ') from (select buchungsart || ' ' || "
                                          "ifnull(wert_wj_begin, '-') || ' ' || ifnull(wert_wj_ende, '-') as z from "
                                          "anlagenbuchungen where anlagenstammsatz_id = ? and geloescht = 2 and "
                                          "buchungsart <> 'Abschreibung automatisch' order by buchungsdatum, "
                                          "reihenfolge)"),
                           {anlage})
            .toString();
    }

    // Adds another club with a single year, 2024, one donor and one user. Their ids are the club
    // number followed by a padded counter, for club 7654321 the donor 7654321000001 and the user
    // 765432100000001.
    void weitererVerein(qint64 nummer)
    {
        // Creating a club also opens it. Tests that go on working in the first club have to set
        // their period again with VariablenSetzen afterwards.
        neuerVereinAnlegen(QString::number(nummer), QStringLiteral("Nachbarverein"), QStringLiteral("2024"), 2);
        db().exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, nachname) values (?, 1, ?, "
                                 "'Spenderin')"),
                  {QString::number(nummer) + QStringLiteral("000001"), nummer});
        // The user starts without a password; tests that log in as "Vorstand" store one first.
        db().exec(QStringLiteral("insert into nutzer (id, zaehler, vereinsnummer, nutzer) values (?, 1, ?, 'Vorstand')"),
                  {QString::number(nummer) + QStringLiteral("00000001"), nummer});
    }
};

// Goes through the year chooser in both directions: choosing the older year and switching to it,
// then cancelling, once from the menu and once from the state right after the login.
TEST_F(VerwaltenTest, TheYearChooserListsTheClubsYearsNewestFirstAndSwitches)
{
    zweiJahre();
    Form_DataCon->CallSubroutine(1901);
    v()->CB_wechseln->click();
    EXPECT_EQ(overlayPanel(), v()->Rect_Jahre_wechseln);
    TStringGrid* g = v()->StringGridPerioden;
    // An ASSERT, since the cell checks below read the second row.
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->cells(0, 0), QStringLiteral("01.01.2024"));
    EXPECT_EQ(g->cells(1, 0), QStringLiteral("31.12.2024"));
    // Cells are addressed by column, then row. The third column holds the period id and is hidden
    // from the user, and the second row is 2023 because the newest year comes first.
    EXPECT_EQ(g->cells(2, 1), QString::number(J23));
    EXPECT_TRUE(g->isColumnHidden(2));
    // The chooser opens with the current year, 2024, selected.
    EXPECT_EQ(g->selectedRow(), 0);

    g->selectRow(1);
    v()->CB_BuchungsjahrWechseln_OK->click();
    // Both the period id and the start of the financial year have to follow the switch, and the
    // waiting panel has to be gone at the end.
    EXPECT_EQ(AktVereinsstammID, J23);
    EXPECT_EQ(BeginnWJ, QDate(2023, 1, 1));
    EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);
    EXPECT_TRUE(Form_Master->Rect_Bitte_Geduld->isHidden());

    // Cancelling from the side menu goes back to it; right after the login
    // there is no way back.
    v()->CB_wechseln->click();
    v()->CB_BuchungsjahrWechseln_Abbrechen->click();
    EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);
    EXPECT_TRUE(Form_Master->isVisible());
    // The second argument marks the call as the one after the login. Cancelling then closes the
    // main window instead of returning to the menu.
    v()->Bildschirmbereiten_Buchungsjahre_wechslen(QStringLiteral("1234567"), true);
    v()->CB_BuchungsjahrWechseln_Abbrechen->click();
    EXPECT_FALSE(Form_Master->isVisible());
}

// Changes both years after the first carry-over and runs it twice more. Openings are replaced at
// each run, missing accounts are added, and what the new year already has, such as a renamed
// account, is left alone.
TEST_F(VerwaltenTest, CarryingOverAgainReplacesTheOpeningsAndAddsOnlyWhatIsMissing)
{
    zweiJahre();
    EXPECT_EQ(eroeffnungen(J24), "100 500 2 - | 110 80 2 -");
    // Later in the old year: more bookings, an own account; in the new year
    // a renamed account.
    buchen(J23, 100, 200, 25.50, 3);
    // Takes account 110 from 80 down to 0. The account still gets an opening then, so that the old
    // 80 does not stay in 2024.
    buchen(J23, 110, 752, -80.00, 4);
    db().exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, "
                             "gesperrt, aenderbar, manuel_bebuchbar, erstell_zeit, erstell_user) values (?, 115, ?, "
                             "'Bankkonto Förderverein', 1, 2, 1, 1, '2023-02-01 10:00:00', 'Kassenwart')"),
              {J23, QString::number(J23) + QStringLiteral("115")});
    buchen(J23, 115, 200, 12.00, 5);
    // Renames account 110 in 2024 only. A carry-over that copied existing accounts again would
    // bring the old name back.
    db().exec(QStringLiteral("update ktoplan set ktobezeichnung = 'Girokonto' where id = ?"),
              {QString::number(J24) + QStringLiteral("110")});

    // The second run starts from identical balances and has to leave the same live rows: no second
    // account 115 and no doubled openings.
    for (int lauf = 1; lauf <= 2; ++lauf) {
        SCOPED_TRACE(lauf);
        env->messages().texts.clear();
        env->messages().messagesShown.clear();
        v()->CB_aktualisieren->click();
        // The list of questions is not cleared between the runs, so it has grown to the number of
        // the run.
        ASSERT_EQ(env->messages().questions.size(), static_cast<size_t>(lauf));
        EXPECT_EQ(env->messages().questions.back().defaultButton, QMessageBox::Yes);
        EXPECT_EQ(env->messages().messagesShown, QStringList{QString::fromUtf8(Aktualisiert)});
        // Unchanged from the first run to the second: account 115 is added once.
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from ktoplan where vereinsstamm_id = ?"), {J24}), 161);
        EXPECT_EQ(db().scalar(QStringLiteral("select ktobezeichnung from ktoplan where id = ?"),
                              {QString::number(J24) + QStringLiteral("110")})
                      .toString(),
                  QStringLiteral("Girokonto"));
        // 110 now closes at 0: its opening is replaced by one of 0.
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from buchungen where vereinsstamm_id = ? and geloescht = 2"),
                       {J24}),
                  3);
    }
    // In id order: the two openings from creating 2024, the three of the first run, all five
    // marked deleted, and the three live ones of the second run. Account 100 shows 525.5, which is
    // 500 plus the later 25.50.
    EXPECT_EQ(eroeffnungen(J24), "100 500 1 Kassenwart | 110 80 1 Kassenwart | 100 525.5 1 Kassenwart | "
                                 "115 12 1 Kassenwart | 110 0 1 Kassenwart | 100 525.5 2 - | 115 12 2 - | 110 0 2 -");
}

// In the new year bank account 110's numbers ran past 1109999 into the
// series of bank account 111. Carrying the balances over again gives 111's
// opening the next free number; 100 and 110 keep their own, which their
// replaced openings free again.
TEST_F(VerwaltenTest, CarriedOpeningsTakeTheNextFreeNumberWhereTheirOwnIsTaken)
{
    zweiJahre();
    // Account 111 had no balance when 2024 was created, so it has no opening there yet and the
    // next carry-over has to find a number for its first one.
    buchen(J23, 111, 200, 40.00, 3);
    // Doubles as the booking's counter and as the key by which the update below finds that
    // booking; it is raised only once the update has used it.
    qint64 zaehler = 10;
    // An account's receipt numbers start at its number times 10000. The first of these is the last
    // number of account 110, the other two already lie in the range of 111, and 1110001 is the one
    // its opening would have taken.
    for (const qint64 beleg : {1109999, 1110000, 1110001}) {
        buchen(J24, 110, 200, 1.00, zaehler, QStringLiteral("2024-03-01"));
        db().exec(QStringLiteral("update buchungen set belegnummer = ? where vereinsstamm_id = ? and "
                                 "zaehler_verein_per = ?"),
                  {beleg, J24, zaehler++});
    }
    v()->CB_aktualisieren->click();
    EXPECT_EQ(env->messages().messagesShown, QStringList{QString::fromUtf8(Aktualisiert)});
    // 1110000 and 1110001 are in use, so 111 gets 1110002. Accounts 100 and 110 get ...0001 again,
    // because the openings that held those numbers are marked deleted by then.
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(nr, ' | ') from (select k.ktonummer || ' ' || "
                                         "b.belegnummer as nr from buchungen b join ktoplan k on b.finkto_ktoplan_id "
                                         "= k.id where b.vereinsstamm_id = ? and b.geloescht = 2 and b.art = "
                                         "'Finanzkonteneröffnung' order by k.ktonummer)"),
                          {J24})
                  .toString(),
              QStringLiteral("100 1000001 | 110 1100001 | 111 1110002"));
    // Only live bookings are compared: a replaced opening keeps its number in the table, so
    // counting deleted rows would report duplicates that are intended.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from (select belegnummer from buchungen where vereinsstamm_id = ? "
                                  "and geloescht = 2 group by belegnummer having count(*) > 1)"),
                   {J24}),
              0);
}

// The failure comes after part of the work is done, as account 100 is handled before account 110.
// An unchanged dump therefore shows that the earlier steps were taken back too.
TEST_F(VerwaltenTest, ACarryOverThatFailsChangesNothing)
{
    zweiJahre();
    buchen(J23, 100, 200, 25.50, 3);
    const QStringList vorher = dump();
    // The new opening of the second account cannot be written.
    db().exec(QStringLiteral("create temp trigger keine_eroeffnung before insert on buchungen when new.finkto_ktoplan_id "
                             "= 2401001234567110 begin select raise(abort, 'Testfehler'); end"));
    // The handler is called directly so that its exception reaches the test. Through a click the
    // failure ends up as a message instead, as the test with the deleted asset shows.
    EXPECT_ANY_THROW(v()->CB_aktualisierenClick(nullptr));
    EXPECT_EQ(unterschied(vorher, dump()), "");
}

// An asset that lives in 2023 but was deleted in 2024 is taken over again
// under its id, which its deleted rows and its history keep referring to;
// the balances come with it. A disposed one stays deleted, a live one keeps
// its rows.
TEST_F(VerwaltenTest, CarryingOverAgainBringsBackAnAssetDeletedOnlyInTheLaterYear)
{
    anlagenImFolgejahrGeloescht();
    const qint64 schrank = Form_DataCon->GetAnlagenID(100002, J24);
    const QString schrankVorher = anlagenzeilen(schrank);
    // Without rows here the third case below would compare empty with empty and prove nothing.
    ASSERT_FALSE(schrankVorher.isEmpty());

    v()->CB_aktualisieren->click();

    EXPECT_EQ(env->messages().messagesShown, QStringList{QString::fromUtf8(Aktualisiert)});
    // One case for each asset. The laptop comes back with 800 at the start and 400 at the end of
    // 2024, the projector keeps its flag 1 and has no live rows, and the cabinet has the very rows
    // it had before.
    const struct {
        const char* fall;
        qint64 nummer;
        int geloescht;     // geloescht_satz of the 2024 record
        QString zeilen;    // its live rows
    } faelle[] = {
        {"im Folgejahr gelöscht", 100000, 2,
         QStringLiteral("Periodeneröffnung 800.0 - | Periodenabschluss 800.0 400.0")},
        {"im Vorjahr abgegangen", 100001, 1, QString()},
        {"nicht gelöscht", 100002, 2, schrankVorher},
    };
    // Inside the loop f is the case and hides the fixture's method f().
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const qint64 id = Form_DataCon->GetAnlagenID(f.nummer, J24);
        EXPECT_EQ(zahl(QStringLiteral("select geloescht_satz from anlagenstammsatz where id = ?"), {id}), f.geloescht);
        EXPECT_EQ(anlagenzeilen(id), f.zeilen);
    }
    // The laptop as 2023 has it, nothing of the deleted version left but its
    // rows and its history, which now holds the deleted version too.
    const qint64 laptop = Form_DataCon->GetAnlagenID(100000, J24);
    // The "-" stands for the remark, which existed only in the deleted 2024 version.
    EXPECT_EQ(db().scalar(QStringLiteral("select bezeichnung1 || '|' || ifnull(bezeichnung2, '-') || '|' || "
                                         "abgang_ja_nein || '|' || erstell_user from anlagenstammsatz where id = ?"),
                          {laptop})
                  .toString(),
              QStringLiteral("Laptop|-|2|Kassenwart"));
    // One entry was written when the laptop was deleted, the second when the carry-over replaced
    // the deleted record.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from anlagenstammsatz_historie where id = ?"), {laptop}), 2);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from anlagenbuchungen where anlagenstammsatz_id = ? and "
                                  "geloescht = 1"),
                   {laptop}),
              1);
    // SQLite returns one row here for each broken reference. Zero shows that the old rows still
    // find the laptop's record under its id.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from pragma_foreign_key_check")), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(k.ktonummer || ' ' || b.betrag_eingabe, ' | ') from "
                                         "buchungen b join ktoplan k on b.finkto_ktoplan_id = k.id where "
                                         "b.vereinsstamm_id = ? and b.art = 'Finanzkonteneröffnung' and "
                                         "b.geloescht = 2"),
                          {J24})
                  .toString(),
              QStringLiteral("100 500.0 | 110 105.5"));

    // Once more: the laptop is there now and keeps its rows.
    env->messages().messagesShown.clear();
    v()->CB_aktualisieren->click();
    EXPECT_EQ(env->messages().messagesShown, QStringList{QString::fromUtf8(Aktualisiert)});
    // The count takes in the projector, whose record is still there and marked deleted. A second
    // laptop record would make it four.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from anlagenstammsatz where vereinsstamm_id = ?"), {J24}), 3);
    // No third history entry: a record that is live is not replaced, so there is no earlier
    // version to keep.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from anlagenstammsatz_historie where id = ?"), {laptop}), 2);
    EXPECT_EQ(anlagenzeilen(laptop), QStringLiteral("Periodeneröffnung 800.0 - | Periodenabschluss 800.0 400.0"));
}

// The carry-over that brings the laptop back fails at the laptop's opening
// row: the whole of it is refused, the laptop stays deleted, the bank's
// opening stays as it was, and the message names that failure.
TEST_F(VerwaltenTest, ACarryOverThatFailsAfterBringingBackADeletedAssetChangesNothing)
{
    anlagenImFolgejahrGeloescht();
    // Taken after the preparation, so the comparison at the end covers the carry-over alone.
    const QStringList vorher = dump();
    // The id is put into the text with arg because SQLite allows no bound parameters inside a
    // trigger. The condition on the kind of row lets the trigger strike at the laptop's opening,
    // at a point where its return has already begun.
    db().exec(QStringLiteral("create temp trigger keine_eroeffnung before insert on anlagenbuchungen when "
                             "new.anlagenstammsatz_id = %1 and new.buchungsart = 'Periodeneröffnung' begin "
                             "select raise(abort, 'Testfehler'); end")
                  .arg(Form_DataCon->GetAnlagenID(100000, J24)));

    // A real click this time, so that the failure arrives as a message and its text can be
    // checked.
    v()->CB_aktualisieren->click();

    // Has to hold before the first entry is read below.
    ASSERT_EQ(env->messages().messagesShown.size(), 1);
    EXPECT_TRUE(env->messages().messagesShown[0].contains(QStringLiteral("Testfehler")))
        << env->messages().messagesShown[0].toStdString();
    EXPECT_EQ(unterschied(vorher, dump()), "");
}

// Two reasons to refuse a carry-over, tried one after the other: a previous period with another
// chart type, and no previous period at all.
TEST_F(VerwaltenTest, CarryingOverNeedsAPreviousPeriodOfTheSameChart)
{
    zweiJahre();
    const QString andereArt = QStringLiteral("Die Vorperiode hat eine andere Kontenplanart. Die Daten können daher nicht "
                                             "automatisch übernommen werden.");
    db().exec(QStringLiteral("update vereinsstamm set vereinsart_id = 20 where id = ?"), {J23});
    v()->CB_aktualisieren->click();
    EXPECT_EQ(env->messages().texts, QStringList{andereArt});

    env->messages().texts.clear();
    // 2023 is the club's first year, so there is nothing before it to take over.
    Form_DataCon->VariablenSetzen(J23, true);
    v()->CB_aktualisieren->click();
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Für die ausgewählte Buchungsperiode existiert keine Vorperiode.")});
    // Both checks come before the confirmation, so the user is not asked about something that
    // cannot be done.
    EXPECT_TRUE(env->messages().questions.empty());
}

// The year to be typed is the one in which the period begins. The test uses a period from July
// 2023 to June 2024 and then turns it into a calendar year, where the explanation in brackets
// drops out of the text.
TEST_F(VerwaltenTest, DeletingAYearAsksForTheYearItBeginsIn)
{
    neuerVereinAnlegen(QStringLiteral("1234567"), QStringLiteral("Musterverein"), QStringLiteral("2024"), 1);
    const qint64 id = AktVereinsstammID;
    // Works without a condition because the database holds a single period. Its id still begins
    // with 24, so the 2023 in the prompt has to come from the start date and not from the id.
    db().exec(QStringLiteral("update vereinsstamm set begin_wj = '2023-07-01', ende_wj = '2024-06-30'"));
    // The dates were changed behind the program's back, so the period is loaded again to bring its
    // variables up to date.
    Form_DataCon->VariablenSetzen(id, true);
    NurLesen = 2;
    OnlineModus = 2;
    env->messages().texts.clear();
    v()->CB_loeschen->click();
    EXPECT_EQ(overlayPanel(), v()->Rect_Buchungsjahr_loeschen);
    EXPECT_EQ(v()->Text_loeschen_Jahr_Beschreibung->text(),
              QStringLiteral("In folgendem Verein soll das Jahr 2023 (Jahreszahl entspricht dem Jahr, in dem das zu "
                             "löschende Jahr beginnt) gelöscht werden:"));
    EXPECT_EQ(v()->Text_loeschen_Jahr_Vereinsnummer->text(), QStringLiteral(" Vereinsnummer: 1234567"));
    EXPECT_EQ(v()->Text_loeschen_Jahr_Vereinsname->text(), QStringLiteral(" Vereinsname: Musterverein"));

    // 2024 is the year in which this period ends; it is turned down and the period stays.
    v()->Edit_Buchjahr->setText(QStringLiteral("2024"));
    v()->CB_OK_Buchungsjahr_loeschen->click();
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Die Bestätigungseingabe des zu löschenden Buchungsjahres ist nicht korrekt. Um "
                                         "die Löschung durchzuführen, müssen Sie das zu löschende Buchungsjahr: \"2023\" "
                                         "in das dafür vorgesehene Bestätigungsfeld eingeben. ")});
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm")), 1);
    EXPECT_TRUE(Form_Master->isVisible());

    // A calendar year names just its year.
    db().exec(QStringLiteral("update vereinsstamm set begin_wj = '2024-01-01', ende_wj = '2024-12-31'"));
    Form_DataCon->VariablenSetzen(id, true);
    v()->CB_loeschen->click();
    EXPECT_EQ(v()->Text_loeschen_Jahr_Beschreibung->text(),
              QStringLiteral("In folgendem Verein soll das Jahr 2024 gelöscht werden:"));
}

// Deletes the two years of a club in turn. The first leaves the club in place, the second takes
// the club and its donors with it, and a second club has to come through both untouched.
TEST_F(VerwaltenTest, DeletingAYearRemovesTheClubWithItsLastYear)
{
    const QString nochJahre = QStringLiteral("Das Buchungsjahr wurde erfolgreich gelöscht. \r\rDas Programm wird nun "
                                             "beendet.");
    const QString letztesJahr = QStringLiteral("Das Buchungsjahr wurde erfolgreich gelöscht. \r\rIm aufgerufenen Verein "
                                               "existieren keine weiteren Buchungsjahre. Insofern wurde der Verein "
                                               "komplett gelöscht.\r\rDas Programm wird nun beendet.");
    zweiJahre();
    weitererVerein(7654321);
    db().exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, nachname) values "
                             "(1234567000001, 1, 1234567, 'Spender')"));
    // The order of the cases counts: 2024 goes first while 2023 still holds the club, so two clubs
    // remain. Deleting 2023 then removes the last year and leaves one club, with a different
    // message.
    const struct {
        qint64 periode;
        const char* jahr;
        QString meldung;
        qint64 vereine;
    } faelle[] = {{J24, "2024", nochJahre, 2}, {J23, "2023", letztesJahr, 1}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.jahr);
        // A successful delete leaves no period open and closes the main window, so both are
        // restored before the next round.
        Form_DataCon->VariablenSetzen(fall.periode, true);
        Form_Master->show();
        env->messages().texts.clear();
        v()->CB_loeschen->click();
        v()->Edit_Buchjahr->setText(QString::fromLatin1(fall.jahr));
        v()->CB_OK_Buchungsjahr_loeschen->click();
        EXPECT_EQ(env->messages().texts, QStringList{fall.meldung});
        EXPECT_EQ(AktVereinsstammID, 0);
        EXPECT_FALSE(Form_Master->isVisible());
        // The period table is searched by its own id, the others by their reference to it. Names
        // of tables and columns cannot be bound as parameters, hence the arg.
        for (const char* tabelle : {"vereinsstamm", "ktoplan", "kstplan", "buchungen", "sonstige_angaben"})
            EXPECT_EQ(zahl(QStringLiteral("select count(*) from %1 where %2 = ?")
                               .arg(QLatin1String(tabelle),
                                    QLatin1String(QByteArray(tabelle) == "vereinsstamm" ? "id" : "vereinsstamm_id")),
                           {fall.periode}),
                      0)
                << tabelle;
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereine")), fall.vereine);
    }
    // The donor belongs to the club and not to a year, so it goes with the last year.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from spender where vereinsnummer = 1234567")), 0);
    // The other club keeps everything.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from spender where vereinsnummer = 7654321")), 1);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from nutzer where vereinsnummer = 7654321")), 1);
    // What is left is the chart of the other club's single year; a leftover account of 1234567
    // would raise the number.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from ktoplan")), 152);
}

// Lets first a year and then a whole club run into a failure late in the delete. Both have to be
// undone completely, and after the failed year the program stays open in the period it was in.
TEST_F(VerwaltenTest, ADeleteThatFailsHalfWayLeavesTheDatabaseAsItWas)
{
    zweiJahre();
    Form_DataCon->VariablenSetzen(J23, true);
    const QStringList vorher = dump();
    // The chart goes late, after bookings, cost centres and the rest.
    db().exec(QStringLiteral("create temp trigger kein_loeschen before delete on ktoplan begin select raise(abort, "
                             "'Testfehler'); end"));
    v()->CB_loeschen->click();
    v()->Edit_Buchjahr->setText(QStringLiteral("2023"));
    v()->CB_OK_Buchungsjahr_loeschen->click();
    // The message has to be there before it is read. Only its beginning is compared, as the cause
    // of the failure follows after it.
    ASSERT_EQ(env->messages().texts.size(), 1);
    EXPECT_TRUE(env->messages().texts[0].startsWith(
        QStringLiteral("Das Buchungsjahr konnte nicht gelöscht werden. Es wurde nichts gelöscht.")));
    EXPECT_EQ(unterschied(vorher, dump()), "");
    // Unlike after a successful delete, the period stays set, the window stays open and the
    // waiting panel is gone.
    EXPECT_EQ(AktVereinsstammID, J23);
    EXPECT_TRUE(Form_Master->isVisible());
    EXPECT_TRUE(Form_Master->Rect_Bitte_Geduld->isHidden());

    // The same for a whole club.
    env->messages().texts.clear();
    // VereinLoeschen takes the club from this global variable, which the selection panel otherwise
    // fills. The trigger from above is still in place and stops this delete too.
    LoeschVereinsnummer = 1234567;
    EXPECT_ANY_THROW(v()->VereinLoeschen());
    EXPECT_EQ(unterschied(vorher, dump()), "");
}

// A row of another table that still refers to the year stops the delete
// where the keys are checked, at its end: the message tells of the whole
// operation, not of an entry or a field, and nothing is deleted.
TEST_F(VerwaltenTest, AYearStillReferredToIsNotDeletedAndTheMessageNamesNoField)
{
    // Uses a table of its own that refers to the period. The year's delete does not clear it, so a
    // reference is left pointing at nothing.
    zweiJahre();
    Form_DataCon->VariablenSetzen(J23, true);
    db().exec(QStringLiteral("create table verweis (vereinsstamm_id integer references vereinsstamm (id))"));
    db().exec(QStringLiteral("insert into verweis values (?)"), {J23});
    // Taken after the table and its row are made, so both belong to the expected state.
    const QStringList vorher = dump();
    v()->CB_loeschen->click();
    v()->Edit_Buchjahr->setText(QStringLiteral("2023"));
    v()->CB_OK_Buchungsjahr_loeschen->click();
    // 787 is SQLite's extended code for a violated foreign key. The whole text is compared, so
    // that neither an entry nor a field can slip into it.
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral(
                  "Das Buchungsjahr konnte nicht gelöscht werden. Es wurde nichts gelöscht.\r\rFehler in der "
                  "Datenbank: Nach dem Vorgang hätten Daten auf Einträge verwiesen, die es in der Datenbank nicht "
                  "(mehr) gibt, es wurde daher nichts geändert. Bitte versuchen Sie es erneut. Besteht der Fehler "
                  "weiter, wenden Sie sich bitte an die Hotline. (Fehlercode 787)")});
    EXPECT_EQ(unterschied(vorher, dump()), "");
    EXPECT_EQ(AktVereinsstammID, J23);
}

// Follows the delete of a club from the selection to the end, for another club and then for the
// open one. The other club needs its number typed and a login of its own, the open one just the
// number.
TEST_F(VerwaltenTest, AClubIsDeletedAfterItsNumberIsTypedAndAnotherClubOnlyWithItsLogin)
{
    zweiJahre();
    weitererVerein(7654321);
    // The second club was opened when it was created; the test needs 1234567 as the open one.
    Form_DataCon->VariablenSetzen(J24, true);
    Form_Master->show();
    env->messages().texts.clear();

    v()->CB_Verein_loeschen->click();
    EXPECT_EQ(overlayPanel(), v()->Rect_Verein_loesch_ausw);
    TStringGrid* g = v()->StringGrid_Vereine;
    ASSERT_EQ(g->rowCount(), 2);
    // The open club is proposed.
    EXPECT_EQ(g->selectedRow(), 0);
    EXPECT_EQ(g->cells(0, 0), QStringLiteral("1234567"));
    EXPECT_EQ(g->cells(0, 1), QStringLiteral("7654321"));
    EXPECT_EQ(g->cells(1, 1), QStringLiteral("Nachbarverein"));
    EXPECT_EQ(g->cells(2, 1), QStringLiteral("offline"));

    g->selectRow(1);
    v()->CB_ausgew_Verein_loeschen->click();
    EXPECT_EQ(overlayPanel(), v()->Rect_Verein_loeschen);
    EXPECT_EQ(LoeschVereinsnummer, 7654321);
    EXPECT_EQ(v()->Text_loeschen_2_AchtungVereinsnummer->text(), QStringLiteral(" Mandantennummer: 7654321"));
    EXPECT_EQ(v()->Text_loeschen_2_AchtungVereinsname->text(), QStringLiteral(" Name des Mandanten: Nachbarverein"));
    // The login fields appear because the chosen club is not the open one.
    EXPECT_FALSE(v()->Layout_loeschen_Anmeldung->isHidden());

    // The number with its last digit missing: a partial match is not enough.
    v()->Edit_loeschen_2_Vereinbestaetigung->setText(QStringLiteral("765432"));
    v()->CB_Verein_komplett_loeschen->click();
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Die Bestätigungseingabe des zu löschenden Mandanten ist nicht korrekt. Um die "
                                         "Löschung durchzuführen, müssen Sie die Mandantennummer 7654321 in das dafür "
                                         "vorgesehene Bestätigungsfeld eingeben. ")});

    // Another club is deleted only after a login of one of its own users;
    // the typed password does not stay in its field.
    env->db().exec(QStringLiteral("update nutzer set nutzer = 'Vorstand', passwort = ? where vereinsnummer = 7654321"),
                   {Form_Sys_Update_Anmeld->Anmeldpaverschl(QStringLiteral("geheim"), QStringLiteral("7654321"))});
    // Taken after the password is stored, so the refused attempt is compared with exactly that
    // state.
    const QStringList vorher = dump();
    v()->Edit_loeschen_2_Vereinbestaetigung->setText(QStringLiteral("7654321"));
    v()->Edit_loeschen_Nutzername->setText(QStringLiteral("Vorstand"));
    v()->Edit_loeschen_Passwort->setText(QStringLiteral("falsch"));
    env->messages().texts.clear();
    v()->CB_Verein_komplett_loeschen->click();
    EXPECT_EQ(unterschied(vorher, dump()), "");
    EXPECT_EQ(env->messages().texts.size(), 1);
    // The wrong password counts as a failed attempt, as it would at the normal login, and the
    // password field is emptied.
    EXPECT_EQ(FehlversuchePasswort, 1);
    EXPECT_TRUE(v()->Edit_loeschen_Passwort->text().isEmpty());
    EXPECT_TRUE(Form_Master->isVisible());

    // Only the password is typed again; club number and user name are still in their fields from
    // the refused attempt.
    v()->Edit_loeschen_Passwort->setText(QStringLiteral("geheim"));
    env->messages().texts.clear();
    v()->CB_Verein_komplett_loeschen->click();
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Der Verein wurde erfolgreich gelöscht. \r\rDas Programm wird nun beendet.")});
    EXPECT_EQ(AktVereinsstammID, 0);
    EXPECT_FALSE(Form_Master->isVisible());
    for (const char* sql : {"select count(*) from vereine where vereinsnummer = 7654321",
                            "select count(*) from vereinsstamm where vereinsnummer = 7654321",
                            "select count(*) from spender where vereinsnummer = 7654321",
                            "select count(*) from nutzer where vereinsnummer = 7654321",
                            "select count(*) from ktoplan where vereinsstamm_id = 2401007654321",
                            "select count(*) from kstplan where vereinsstamm_id = 2401007654321"})
        EXPECT_EQ(zahl(QString::fromLatin1(sql)), 0) << sql;
    // The open club still has both its years, 2023 and 2024.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm where vereinsnummer = 1234567")), 2);

    // The club that is open needs no further login.
    Form_DataCon->VariablenSetzen(J24, true);
    v()->CB_Verein_loeschen->click();
    // The deleted club has left the list, so row 0 is the remaining one, 1234567.
    g->selectRow(0);
    v()->CB_ausgew_Verein_loeschen->click();
    EXPECT_TRUE(v()->Layout_loeschen_Anmeldung->isHidden());
    v()->Edit_loeschen_2_Vereinbestaetigung->setText(QStringLiteral("1234567"));
    v()->CB_Verein_komplett_loeschen->click();
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm")), 0);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from buchungen")), 0);
}

// Tries logins that must not be enough to delete another club, among them right passwords without
// write rights there, and ends with one that is.
TEST_F(VerwaltenTest, AnotherClubIsDeletedOnlyByOneOfItsOwnUsersWithWriteRights)
{
    zweiJahre();
    weitererVerein(7654321);
    weitererVerein(2345678);
    // The stored form depends on the club number too, so the same password has to be prepared
    // separately for each club.
    const auto passwort = [](const char* klartext, qint64 verein) {
        return Form_Sys_Update_Anmeld->Anmeldpaverschl(QString::fromUtf8(klartext), QString::number(verein));
    };
    db().exec(QStringLiteral("insert into nutzer (id, zaehler, vereinsnummer, nutzer, passwort) values "
                             "(123456700000001, 1, 1234567, 'Kassenwart', ?), (765432100000002, 2, 7654321, "
                             "'Administrator', ?)"),
              {passwort("kasse", 1234567), passwort("admin", 7654321)});
    db().exec(QStringLiteral("update nutzer set passwort = ? where nutzer = 'Vorstand' and vereinsnummer = 7654321"),
              {passwort("geheim", 7654321)});
    db().exec(QStringLiteral("update nutzer set passwort = ? where nutzer = 'Vorstand' and vereinsnummer = 2345678"),
              {passwort("geheim", 2345678)});
    // A club kept on the server: its local users only ever read.
    db().exec(QStringLiteral("update vereine set offline_online = 'online' where vereinsnummer = 2345678"));
    Form_DataCon->VariablenSetzen(J24, true);
    Form_Master->show();
    const QString keinSchreibrecht = QStringLiteral(
        "Der Nutzer \"Administrator\" hat im Mandanten 7654321 keine Schreibrechte. Einen Mandanten kann nur ein Nutzer "
        "dieses Mandanten löschen, der Schreibrechte hat.");
    const QString falsch = QStringLiteral("Der Nutzername oder das Passwort ist nicht korrekt.");
    // The cases build on each other through the count of failed attempts. The first two fail at
    // the login and raise it to 1 and 2; the last two have the right password and are refused for
    // missing rights, so it stays at 2.
    const struct {
        const char* name;
        qint64 verein;
        int rechtDerAnmeldung; // of the open club's login
        const char* nutzer;
        const char* passwort;
        QString meldung;
        int fehlversuche;
    } faelle[] = {
        // The open club's own user, even with the right to manage users.
        {"Nutzer des offenen Mandanten", 7654321, 2, "Kassenwart", "kasse", falsch, 1},
        {"Verwalter des offenen Mandanten", 7654321, UserRightManageUsers, "Kassenwart", "kasse", falsch, 2},
        {"Administratorkennung", 7654321, 2, "Administrator", "admin", keinSchreibrecht, 2},
        {"Mandant auf dem Server", 2345678, 2, "Vorstand", "geheim",
         QStringLiteral("Die Daten des Mandanten 2345678 werden auf dem Server geführt; Schreibrechte für ihn erhalten "
                        "Sie nur bei der Anmeldung an diesem Mandanten. Bitte melden Sie sich an diesem Mandanten an "
                        "und löschen Sie ihn dort."),
         2},
    };
    const QStringList vorher = dump();
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Sets the rights of the open club's login for this case. The second case shows that even
        // the right to manage users there gives no right over another club.
        NurLesen = fall.rechtDerAnmeldung;
        AktNutzer = QStringLiteral("Kassenwart");
        v()->CB_Verein_loeschen->click();
        // The list is in order of club number: 1234567 in row 0, 2345678 in row 1 and 7654321 in
        // row 2.
        v()->StringGrid_Vereine->selectRow(fall.verein == 7654321 ? 2 : 1);
        v()->CB_ausgew_Verein_loeschen->click();
        // Confirms that the row picked above really is the club of this case.
        ASSERT_EQ(LoeschVereinsnummer, fall.verein);
        v()->Edit_loeschen_2_Vereinbestaetigung->setText(QString::number(fall.verein));
        v()->Edit_loeschen_Nutzername->setText(QString::fromUtf8(fall.nutzer));
        v()->Edit_loeschen_Passwort->setText(QString::fromUtf8(fall.passwort));
        env->messages().texts.clear();
        v()->CB_Verein_komplett_loeschen->click();
        EXPECT_EQ(env->messages().texts, QStringList{fall.meldung});
        EXPECT_EQ(unterschied(vorher, dump()), "");
        EXPECT_EQ(FehlversuchePasswort, fall.fehlversuche);
        EXPECT_TRUE(Form_Master->isVisible());
        // The open club's login is left as it was.
        EXPECT_EQ(AktNutzer, QStringLiteral("Kassenwart"));
        // The login for the delete is checked apart from the current one and must not replace its
        // rights.
        EXPECT_EQ(NurLesen, fall.rechtDerAnmeldung);
    }

    NurLesen = 2;
    v()->CB_Verein_loeschen->click();
    v()->StringGrid_Vereine->selectRow(2);
    v()->CB_ausgew_Verein_loeschen->click();
    v()->Edit_loeschen_2_Vereinbestaetigung->setText(QStringLiteral("7654321"));
    // typed with blanks around it, the name of the stored user
    v()->Edit_loeschen_Nutzername->setText(QStringLiteral(" Vorstand\t"));
    v()->Edit_loeschen_Passwort->setText(QStringLiteral("geheim"));
    env->messages().texts.clear();
    v()->CB_Verein_komplett_loeschen->click();
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Der Verein wurde erfolgreich gelöscht. \r\rDas Programm wird nun beendet.")});
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm where vereinsnummer = 7654321")), 0);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from nutzer where vereinsnummer = 7654321")), 0);
    // Two years of club 1234567 and one of 2345678.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm where vereinsnummer in (1234567, 2345678)")), 3);
}

// With read rights both functions have to stop before any question or change of panel, and the
// delete itself has to refuse even when its panel was not opened the usual way.
TEST_F(VerwaltenTest, ReadRightsKeepClubDeleteAndVatSwitchFromWriting)
{
    zweiJahre();
    NurLesen = 1;
    const QString leserecht = QStringLiteral("Für diese Funktion benötigen Sie Schreibrechte.\r\rSie können diese "
                                             "Funktion nicht aufrufen, da Sie sich mit Leserechten angemeldet haben.");
    const QStringList vorher = dump();
    for (TCornerButton* knopf : {v()->CB_Verein_loeschen, v()->CB_USt_Einstell}) {
        SCOPED_TRACE(knopf->objectName().toStdString());
        // Puts the management panel back in front for each button, so the check below shows that
        // this button did not open another one.
        RechteckSignalSenden(v()->Rect_Jahre_verwalten, 1.0);
        env->messages().texts.clear();
        knopf->click();
        EXPECT_EQ(env->messages().texts, QStringList{leserecht});
        EXPECT_TRUE(env->messages().questions.empty());
        EXPECT_EQ(overlayPanel(), v()->Rect_Jahre_verwalten);
    }
    // Also when the confirmation panel is reached some other way.
    LoeschVereinsnummer = 1234567;
    v()->Edit_loeschen_2_Vereinbestaetigung->setText(QStringLiteral("1234567"));
    // Club and typed number are both right here, so a refusal comes from the read rights and not
    // from the confirmation.
    v()->CB_Verein_komplett_loeschenClick(nullptr);
    EXPECT_EQ(unterschied(vorher, dump()), "");
    EXPECT_TRUE(Form_Master->isVisible());
}

// The cases form a chain on the same period: a declined question leaves the setting at 1, the next
// case turns it to 2 and the last one back to 1. A null message stands for a declined switch,
// after which the program stays open.
TEST_F(VerwaltenTest, TheVatSwitchFlipsTheCurrentPeriodAfterTheQuestion)
{
    zweiJahre();
    const struct {
        QMessageBox::StandardButton antwort;
        int vorher;
        int nachher;
        const char* frage;
        const char* meldung;
    } faelle[] = {
        {QMessageBox::No, 1, 1, "Möchten Sie die Umsatzsteuerfunktion für die aktuelle Buchungsperiode ausschalten?",
         nullptr},
        {QMessageBox::Yes, 1, 2, "Möchten Sie die Umsatzsteuerfunktion für die aktuelle Buchungsperiode ausschalten?",
         "Die Umsatzsteuerfunktion wurde deaktiviert.\r\rDamit die entsprechenden Daten zurückgesetzt werden können, "
         "wird das Programm jetzt geschlossen.\r\rBitte starten Sie es danach neu, um weiterzubuchen."},
        {QMessageBox::Yes, 2, 1, "Möchten Sie die Umsatzsteuerfunktion für die aktuelle Buchungsperiode einschalten?",
         "Die Umsatzsteuerfunktion wurde aktiviert.\r\rDamit die entsprechenden Daten zurückgesetzt werden können, "
         "wird das Programm jetzt geschlossen.\r\rBitte starten Sie es danach neu, um weiterzubuchen."},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.frage);
        // An accepted switch closes the program window, so it is shown again before the next case.
        Form_Master->show();
        env->messages().texts.clear();
        env->messages().messagesShown.clear();
        env->messages().questions.clear();
        // Closing the program afterwards offers a named copy of the safety backup: declined.
        env->messages().answers.assign({fall.antwort, QMessageBox::No});
        EXPECT_EQ(zahl(QStringLiteral("select ust_an_aus from vereinsstamm where id = ?"), {J24}), fall.vorher);
        v()->CB_USt_Einstell->click();
        // A switch that goes ahead brings a second question, the offer of a backup copy on
        // closing; a declined one ends after the first.
        ASSERT_EQ(env->messages().questions.size(), fall.meldung ? 2u : 1u);
        EXPECT_EQ(env->messages().questions[0].text, QString::fromUtf8(fall.frage));
        EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::No);
        EXPECT_EQ(zahl(QStringLiteral("select ust_an_aus from vereinsstamm where id = ?"), {J24}), fall.nachher);
        // The year before keeps its own setting whatever happens to 2024.
        EXPECT_EQ(zahl(QStringLiteral("select ust_an_aus from vereinsstamm where id = ?"), {J23}), 1);
        EXPECT_EQ(env->messages().messagesShown,
                  fall.meldung ? QStringList{QString::fromUtf8(fall.meldung)} : QStringList());
        EXPECT_EQ(Form_Master->isVisible(), fall.meldung == nullptr);
    }
}

} // namespace
