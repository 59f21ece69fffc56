// Capturing donations: the checks in their order, the amount and its words,
// saving new and changed donations (a change in one transaction), deleting.

#include "SpendenFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Spender.h"
#include "platform/report/ReportTemplate.h"

#include <QFile>
#include <QTest>

namespace {

// Checks the capture of donations on two levels: spendenEingabeFehler as a plain function on a
// filled struct, and the entry form through its click handlers down to the rows in spenden. This
// function supplies an input that passes the checks, so that each case changes just what it is
// about. In the form tests neu opens an entry and takes a donor, betrag enters the amount, and
// BT_saveClick writes or refuses. The results are then read from the row, found by its id, or from
// the recorded messages, which are emptied beforehand where the whole list is compared.
SpendenEingabe gueltig()
{
    SpendenEingabe e;
    e.betrag = QStringLiteral("+12,50");
    e.betragInWorten = QStringLiteral("eins zwei Komma fünf null ");
    e.datum = QDate(2024, 6, 1);
    e.spenderGewaehlt = true;
    return e;
}

// The function answers with the message of the first check that fails, and with an empty string
// when none does. Cases with several faults at once therefore fix which check comes first.
TEST(SpendenEingabe, TheChecksRunInTheirOrder)
{
    const QString sachLeer = QStringLiteral("Sachbezeichnung darf nicht leer sein.");
    const QString sachKeinFeld = QStringLiteral("Eines der Auswahlfelder zu Sachzuwendungen muss ausgewählt sein.");
    const QString betragLeer = QStringLiteral("Das Feld Betrag darf nicht leer sein.");
    const QString keineZahl = QStringLiteral("Beim eingegebenen Betrag handelt es sich um keine gültige Zahl.");
    const QString worteLeer = QStringLiteral("Das Feld Betrag in Buchstaben darf nicht leer sein.");
    const QString keinSpender = QStringLiteral("Es wurde kein Spender ausgewählt. Bitte wählen Sie über den Button "
                                               "\"Spender ändern\" einen Spender aus.");
    const QString datum = QStringLiteral("Das Datum ist ungültig. Es muss innerhalb des Buchungszeitraums liegen.");
    // Each case names itself, changes a valid input and states the message expected. A new check
    // needs a case here with a second fault, or its place in the order stays untested.
    const struct {
        const char* fall;
        std::function<void(SpendenEingabe&)> aendern;
        QString meldung;
    } faelle[] = {
        {"valid", [](SpendenEingabe&) {}, QString()},
        {"goods without description and box",
         [](SpendenEingabe& e) {
             // The amount is cleared too, yet just the goods messages come back: goods are checked
             // before the amount. The two goods faults are reported together, joined by a carriage
             // return.
             e.art = SachzuwendungIndex;
             e.betrag.clear();
         },
         sachLeer + u'\r' + sachKeinFeld},
        {"goods with description, no box", [](SpendenEingabe& e) {
             e.art = SachzuwendungIndex;
             // With the description filled in, its message falls away but the carriage return
             // stays, so the expected text begins with one.
             e.sachBezeichnung = QStringLiteral("Fußbälle");
         },
         u'\r' + sachKeinFeld},
        {"goods complete", [](SpendenEingabe& e) {
             e.art = SachzuwendungIndex;
             e.sachBezeichnung = QStringLiteral("Fußbälle");
             // One ticked box out of the group is enough.
             e.sach[3] = true;
         },
         QString()},
        {"money ignores the goods fields", [](SpendenEingabe& e) { e.sachBezeichnung.clear(); }, QString()},
        {"empty amount before everything else", [](SpendenEingabe& e) {
             // Amount, words and donor are all missing, and the amount alone is reported.
             e.betrag.clear();
             e.betragInWorten.clear();
             e.spenderGewaehlt = false;
         },
         betragLeer},
        {"thousands separator", [](SpendenEingabe& e) { e.betrag = QStringLiteral("1.234,50"); }, keineZahl},
        {"two commas", [](SpendenEingabe& e) { e.betrag = QStringLiteral("1,2,3"); }, keineZahl},
        {"words empty", [](SpendenEingabe& e) {
             // The donor is missing as well, so this places the words before the donor.
             e.betragInWorten.clear();
             e.spenderGewaehlt = false;
         },
         worteLeer},
        {"no donor", [](SpendenEingabe& e) {
             e.spenderGewaehlt = false;
             // The date lies outside the period too, which places the donor before the date.
             e.datum = QDate(2025, 1, 1);
         },
         keinSpender},
        {"last day of the period", [](SpendenEingabe& e) { e.datum = QDate(2024, 12, 31); }, QString()},
        {"first day of the period", [](SpendenEingabe& e) { e.datum = QDate(2024, 1, 1); }, QString()},
        {"a day after the period", [](SpendenEingabe& e) { e.datum = QDate(2025, 1, 1); }, datum},
        {"a day before the period", [](SpendenEingabe& e) { e.datum = QDate(2023, 12, 31); }, datum},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // A fresh input for each case, so no change leaks into the next one.
        SpendenEingabe e = gueltig();
        f.aendern(e);
        // Both ends of the period are valid dates: 1 January and 31 December 2024 pass, while the
        // days just outside them fail.
        EXPECT_EQ(spendenEingabeFehler(e, QDate(2024, 1, 1), QDate(2024, 12, 31)), f.meldung);
    }
}

class ErfassungTest : public SpendenTest {
protected:
    void SetUp() override
    {
        SpendenTest::SetUp();
        m = Frame_Spenden_Master;
        // neu takes a donor from the register, so at least one must exist.
        spender(QStringLiteral("Müller"), QStringLiteral("Anna"));
        Form_DataCon->CallSubroutine(1401);
        // Starts the tests with an empty list, because several compare all messages and not just
        // the last one.
        meldungenLeeren();
    }

    // A new donation by hand: the register opens, the first donor is taken.
    void neu()
    {
        // With complete issuer data this click opens the donor register. With incomplete data it
        // stops with a message, so a test that relies on neu needs the issuer data in order.
        m->BT_InsertClick(m->BT_Insert);
        Frame_Spenden_Spender->BT_Spender_selectClick(Frame_Spenden_Spender->BT_Spender_select);
    }

    // Sets the text in one go and calls the change handler itself, so no key events are involved.
    // The test of typed amounts uses key clicks for that reason.
    void betrag(const QString& text)
    {
        m->E_betrag->setText(text);
        m->E_betragChange(m->E_betrag);
    }

    TFrame_Spenden_Master* m = nullptr;
};

TEST_F(ErfassungTest, TheAmountIsNormalisedAndWrittenInWords)
{
    neu();
    const struct {
        const char* eingabe;
        const char* betrag;
        const char* worte;
    } faelle[] = {
        {"12,5", "+12,50", "eins zwei Komma fünf null "},
        {"0", "+0,00", "eins zwei Komma fünf null "},        // zero leaves the words as they are
        {"1234,567", "+1234,57", "eins zwei drei vier Komma fünf sieben "},
        {"1,2,3", "1,2,3", "eins zwei drei vier Komma fünf sieben "}, // unreadable: left for the check
        {"", "", ""},
    };
    // The cases share one open form and depend on their order: 0 and 1,2,3 are expected to keep
    // the words of the case before them. The amount 1234,567 is rounded to cents and its words
    // follow the rounded value, ending in fünf sieben.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        betrag(QString::fromUtf8(f.eingabe));
        EXPECT_EQ(m->E_betrag->text(), QString::fromUtf8(f.betrag));
        EXPECT_EQ(m->E_betraginbuchstaben->text(), QString::fromUtf8(f.worte));
    }
    // Even the unreadable 1,2,3 causes no message here. It is reported on saving, not while the
    // amount is entered.
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(ErfassungTest, TypedAmountsKeepTheirValue)
{
    neu();
    const struct {
        const char* getippt;
        const char* betrag;
    } faelle[] = {
        {"1234.56", "+1234,56"}, {"12.5", "+12,50"}, {"1.234,56", "+1234,56"}, {"19,99", "+19,99"}, {"-3.5", "-3,50"},
    };
    // A lone dot counts as the decimal sign, while a dot ahead of a comma is grouping: 1234.56 and
    // 1.234,56 both end as +1234,56. The sign is always written, a plus included.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.getippt);
        // The field still holds the normalised text of the case before, to which the keys would
        // otherwise add.
        m->E_betrag->clear();
        // Sends the keys one after the other, so the field's own key handling takes part, which
        // setText would bypass.
        QTest::keyClicks(m->E_betrag, QString::fromLatin1(f.getippt));
        m->E_betragChange(m->E_betrag);
        EXPECT_EQ(m->E_betrag->text(), QString::fromLatin1(f.betrag));
    }
    EXPECT_TRUE(env->messages().texts.isEmpty()) << env->messages().texts.join(u'|').toStdString();
}

TEST_F(ErfassungTest, AmountsUpToTheLimitAreStoredExactlyAndLargerOnesRefused)
{
    // A number that is readable but too large gets the usual message with the limit added after
    // two carriage returns.
    const QString keineZahl = QStringLiteral("Beim eingegebenen Betrag handelt es sich um keine gültige Zahl.\r\r")
        + Money::storableLimitText();
    const struct {
        const char* betrag;
        const char* gespeichert; // none: refused
    } faelle[] = {
        {"9999999999999,99", "9999999999999.99"},
        {"-9999999999999,99", "-9999999999999.99"},
        {"1234567890123,45", "1234567890123.45"},
        {"10000000000000", nullptr},
        {"99999999999999,9", nullptr},
        {"9999999999999,995", nullptr}, // its cents round past the limit
    };
    // The limit is 9999999999999,99 in either direction. The last case lies half a cent above it
    // and would round up to 10000000000000,00, so the rounded value is what counts.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.betrag);
        // Taken anew for each case, since the accepted amounts before it leave their rows in the
        // table.
        const int vorher = anzahl(QStringLiteral("select count(*) from spenden"));
        neu();
        betrag(QString::fromLatin1(f.betrag));
        // Fills in the words by hand, so the amount is the sole fault left in the entry.
        if (!f.gespeichert)
            m->E_betraginbuchstaben->setText(QStringLiteral("viel"));
        meldungenLeeren();
        m->BT_saveClick(m->BT_save);
        if (!f.gespeichert) {
            EXPECT_EQ(env->messages().texts, QStringList{keineZahl});
            EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spenden")), vorher);
            // A refused entry stays open, so it is cancelled before the next case begins a new
            // one.
            m->BT_CancleClick(m->BT_Cancle);
            continue;
        }
        EXPECT_TRUE(env->messages().texts.isEmpty()) << env->messages().texts.join(u'|').toStdString();
        // Ids grow with the counter, so the highest one is the donation just saved.
        const QVariant gespeichert =
            env->db().scalar(QStringLiteral("select betrag from spenden order by id desc limit 1"));
        // Both sides are rounded to Money before comparing, because the column is read as a
        // double. The largest amount has 15 significant digits, which a double still keeps apart
        // to the cent.
        EXPECT_EQ(Money::fromDouble(gespeichert.toDouble(), Rounding::HalfAwayFromZero),
                  Money::fromSql(QString::fromLatin1(f.gespeichert), Rounding::HalfAwayFromZero));
    }
}

TEST_F(ErfassungTest, ANewDonationCopiesDonorAndIssuerAndStoresTheGoodsFlagsInverted)
{
    neu();
    // A new entry starts on the first day of the period, with the issuer's confirmation text and
    // with statement 1 chosen.
    EXPECT_EQ(m->DE_Datum->date(), QDate(2024, 1, 1));
    EXPECT_EQ(m->E_Bestaetigungstext->text(), QStringLiteral("des Jugendsports"));
    EXPECT_TRUE(m->RadioButton1->isChecked());
    // The kind of donation decides which page is shown and also which columns are filled: the
    // column of the money page stays null further down.
    m->CB_Art->setCurrentIndex(SachzuwendungIndex);
    EXPECT_EQ(m->TabArt->activeTab(), m->TabArt_Sachzuwendung);
    m->E_sach_bezeichnung->setText(QStringLiteral("10 Fußbälle, neu"));
    // Ticked goods boxes are stored as 2 and unticked ones as 1. With two ticked and two left
    // alone, the four checks below cover both values.
    m->CB_sach_unterl_liegen_vor_nein_ja->setChecked(true);
    m->CB_sach_privatv_nein_ja->setChecked(true);
    betrag(QStringLiteral("250"));
    // The last day of the period, still a valid date.
    m->DE_Datum->setDate(QDate(2024, 12, 31));
    m->RadioButton2->setChecked(true);
    m->BT_saveClick(m->BT_save);
    EXPECT_TRUE(env->messages().texts.isEmpty()) << env->messages().texts.join(u'|').toStdString();

    const qint64 id = Q_INT64_C(2401000004711000001);
    const auto w = [&](const char* s) { return spalte(QStringLiteral("spenden"), id, QLatin1String(s)); };
    EXPECT_EQ(w("art").toString(), QStringLiteral("Sachzuwendung"));
    EXPECT_DOUBLE_EQ(w("betrag").toDouble(), 250.0);
    EXPECT_EQ(w("betrag_in_worten").toString(), QStringLiteral("zwei fünf null Komma null null "));
    EXPECT_EQ(w("datum").toString(), QStringLiteral("2024-12-31"));
    EXPECT_EQ(w("sach_bezeichnung").toString(), QStringLiteral("10 Fußbälle, neu"));
    // Not ticked, hence 1. The private assets below were ticked, hence 2.
    EXPECT_EQ(w("sach_betriebsv_nein_ja").toInt(), 1);
    EXPECT_EQ(w("sach_privatv_nein_ja").toInt(), 2);
    EXPECT_EQ(w("sach_keine_angabe_herk_nein_ja").toInt(), 1);
    EXPECT_EQ(w("sach_unterl_liegen_vor_nein_ja").toInt(), 2);
    EXPECT_TRUE(w("nicht_mitgl_beitrag_nein_ja").isNull());
    // Here 1 stands for yes and 2 for no, the other way round from the goods boxes. The membership
    // fee test ticks RB_JA and gets 1.
    EXPECT_EQ(w("aufwandsverzicht_nein_ja").toInt(), 2);
    // Statement 2: its four texts, no statement-1 texts and no assessment period.
    EXPECT_EQ(w("foerdergrund1_nein_ja").toInt(), 2);
    EXPECT_EQ(w("foerdergrund2_nein_ja").toInt(), 1);
    EXPECT_EQ(w("foerdergrund2_text").toString(), QStringLiteral("des Sports"));
    EXPECT_EQ(w("foerdergrund2_datum").toString(), QStringLiteral("2023-05-10"));
    // The columns of the statement that was not chosen stay null, although the issuer data could
    // fill them.
    for (const char* s : {"foerdergrund1_text", "foerdergrund1_finanzamt", "foerdergrund1_steuernummer",
                          "foerdergrund1_datum", "foerdergrund1_veranlzeitraum"})
        EXPECT_TRUE(w(s).isNull()) << s;
    // The donor's and the issuer's details are copied into the row, so the donation does not
    // depend on later edits in those tables.
    EXPECT_EQ(w("spender_nachname").toString(), QStringLiteral("Müller"));
    EXPECT_EQ(w("spender_strasse").toString(), QStringLiteral("Hauptstraße 1"));
    EXPECT_EQ(w("aussteller_organisation").toString(), QStringLiteral("TSV Musterstadt 1920 e.V."));
    EXPECT_EQ(w("aussteller_name").toString(), QStringLiteral("Erika Vorsitz"));
    // The time comes from the test environment's clock, which another test moves by setting
    // env->now.
    EXPECT_EQ(w("erstell_zeit").toString(), QStringLiteral("2024-06-15 09:05:00"));
    EXPECT_EQ(w("erstell_user").toString(), QStringLiteral("Test"));
    EXPECT_EQ(w("geloescht_ja_nein").toInt(), 2);
    EXPECT_TRUE(w("buchungen_id").isNull());
    // Back in the list, with the saved donation shown.
    EXPECT_EQ(m->TabButton->activeTab(), m->TabButton_Insert);
    EXPECT_EQ(m->AktSpendenID, QString::number(id));
    // Reading back turns the flags round again: the stored 2 shows as ticked and the 1 as not
    // ticked.
    EXPECT_TRUE(m->CB_sach_privatv_nein_ja->isChecked());
    EXPECT_FALSE(m->CB_sach_betriebsv_nein_ja->isChecked());
}

TEST_F(ErfassungTest, AMembershipFeeUsesTheMoneyPageAndItsConfirmation)
{
    neu();
    // Any kind other than goods would not do here: the membership fee has its own stored name but
    // shares the money page.
    m->CB_Art->setCurrentIndex(2);
    EXPECT_EQ(m->TabArt->activeTab(), m->TabArt_Geldzuwendung);
    // This box is not inverted like the goods boxes: unticked is stored as 2.
    m->CB_nicht_mitgl_beitrag_nein_ja->setChecked(false);
    m->RB_JA->setChecked(true);
    // The apostrophe is stored as a blank, as with the texts of the issuer panel.
    m->E_Bestaetigungstext->setText(QStringLiteral("der Jugend'arbeit"));
    betrag(QStringLiteral("60"));
    m->BT_saveClick(m->BT_save);
    const qint64 id = Q_INT64_C(2401000004711000001);
    EXPECT_EQ(spalte(QStringLiteral("spenden"), id, QStringLiteral("art")).toString(),
              QStringLiteral("Mitgliedsbeitrag (abzugsfähig)"));
    EXPECT_EQ(spalte(QStringLiteral("spenden"), id, QStringLiteral("nicht_mitgl_beitrag_nein_ja")).toInt(), 2);
    EXPECT_EQ(spalte(QStringLiteral("spenden"), id, QStringLiteral("aufwandsverzicht_nein_ja")).toInt(), 1);
    EXPECT_EQ(spalte(QStringLiteral("spenden"), id, QStringLiteral("Bestaetigung_text")).toString(),
              QStringLiteral("der Jugend arbeit"));
    // The mirror image of the goods test: for a money donation the goods columns stay null.
    EXPECT_TRUE(spalte(QStringLiteral("spenden"), id, QStringLiteral("sach_privatv_nein_ja")).isNull());
    // Statement 1 is still chosen from the start of the entry, so the assessment period is copied
    // along.
    EXPECT_EQ(spalte(QStringLiteral("spenden"), id, QStringLiteral("foerdergrund1_veranlzeitraum")).toString(),
              QStringLiteral("2021"));
}

TEST_F(ErfassungTest, AChangeReplacesTheRowAndDeletedRowsCountForTheCounter)
{
    // The link to a booking is set so that the test can see it move to the replacement row.
    const qint64 alt = spende({{QStringLiteral("buchungen_id"), Q_INT64_C(2401000004711000099)}});
    // Deleted and therefore not in the list, but it has used up counter 2.
    spende({{QStringLiteral("geloescht_ja_nein"), 1}, {QStringLiteral("datum"), QStringLiteral("2024-01-02")}});
    // Changed after the donation was recorded, so the replacement shows whether the issuer is
    // copied afresh.
    stammdatenSetzen({{QStringLiteral("sp_aussteller_name"), QStringLiteral("Neuer Vorsitz")}});
    Form_DataCon->CallSubroutine(1401);
    ASSERT_EQ(m->AktSpendenID, QString::number(alt));
    m->BT_UpdateClick(m->BT_Update);
    EXPECT_EQ(m->TabButton->activeTab(), m->TabButton_Save);
    EXPECT_TRUE(m->TabMain->isEnabled());
    betrag(QStringLiteral("150"));
    // Clock and user both change before saving, so the marks on the old row and the author of the
    // new one can be told from the fixture's defaults.
    env->now = QDateTime(QDate(2024, 7, 1), QTime(12, 0, 0));
    AktNutzer = QStringLiteral("Kassenwart");
    m->BT_saveClick(m->BT_save);

    // A change never overwrites the amount in place: the old row stays with a deletion mark, time
    // and user, and a new row takes over.
    EXPECT_EQ(spalte(QStringLiteral("spenden"), alt, QStringLiteral("geloescht_ja_nein")).toInt(), 1);
    EXPECT_EQ(spalte(QStringLiteral("spenden"), alt, QStringLiteral("loesch_zeit")).toString(),
              QStringLiteral("2024-07-01 12:00:00"));
    EXPECT_EQ(spalte(QStringLiteral("spenden"), alt, QStringLiteral("loesch_user")).toString(),
              QStringLiteral("Kassenwart"));
    // Counter 3: the deleted second row counts.
    const qint64 neu = Q_INT64_C(2401000004711000003);
    EXPECT_EQ(spalte(QStringLiteral("spenden"), neu, QStringLiteral("zahler_verein_per")).toInt(), 3);
    EXPECT_DOUBLE_EQ(spalte(QStringLiteral("spenden"), neu, QStringLiteral("betrag")).toDouble(), 150.0);
    // The booking link goes over to the new row, so the booking still counts as having its
    // donation.
    EXPECT_EQ(spalte(QStringLiteral("spenden"), neu, QStringLiteral("buchungen_id")).toLongLong(),
              Q_INT64_C(2401000004711000099));
    // The donor was not chosen again during the change, so the details come from the old donation.
    EXPECT_EQ(spalte(QStringLiteral("spenden"), neu, QStringLiteral("spender_nachname")).toString(),
              QStringLiteral("Müller"));
    // Unlike the donor, the issuer is taken from the current master data.
    EXPECT_EQ(spalte(QStringLiteral("spenden"), neu, QStringLiteral("aussteller_name")).toString(),
              QStringLiteral("Neuer Vorsitz"));
    EXPECT_EQ(spalte(QStringLiteral("spenden"), neu, QStringLiteral("erstell_user")).toString(),
              QStringLiteral("Kassenwart"));
    // Old and new row must never both be live, or the donation would count twice.
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spenden where geloescht_ja_nein = 2")), 1);
    EXPECT_EQ(m->G_Spenden->rowCount(), 1);
}

TEST_F(ErfassungTest, AChangeThatFailsHalfwayLeavesTheOldDonationLive)
{
    const qint64 alt = spende();
    Form_DataCon->CallSubroutine(1401);
    // A picture of the whole table, so the comparison also notices a stray deletion time or user
    // and not just the flag.
    const QStringList vorher = abbild(QStringLiteral("spenden"));
    m->BT_UpdateClick(m->BT_Update);
    betrag(QStringLiteral("150"));
    // Makes every insert into spenden fail, and so the new row of the change. The marking of the
    // old row is an update and would get through on its own.
    env->db().exec(QStringLiteral("create trigger stoerung before insert on spenden "
                                  "begin select raise(abort, 'gestört'); end"));
    // The error leaves the click handler as an exception instead of ending as a message inside it.
    EXPECT_ANY_THROW(m->BT_saveClick(m->BT_save));
    EXPECT_EQ(abbild(QStringLiteral("spenden")), vorher);
    EXPECT_EQ(spalte(QStringLiteral("spenden"), alt, QStringLiteral("geloescht_ja_nein")).toInt(), 2);
    // The entry stays open for another try.
    EXPECT_EQ(m->TabButton->activeTab(), m->TabButton_Save);
}

TEST_F(ErfassungTest, IdsAreThePeriodFollowedByTheCounter)
{
    const struct {
        qint64 zaehler;
        qint64 id;
    } faelle[] = {
        {7, Q_INT64_C(2401000004711000007)},
        {123456, Q_INT64_C(2401000004711123456)},
    };
    // The counter fills six digits with leading zeros, so 7 becomes 000007 and 123456 fits
    // exactly. This keeps the ids of a period in counter order.
    for (const auto& f : faelle)
        EXPECT_EQ(Form_DataCon->GetSpendenID(f.zaehler), f.id);
    // Seven digits would make an id of 20 digits: refused, nothing written.
    EXPECT_ANY_THROW(Form_DataCon->GetSpendenID(1234567));
}

TEST_F(ErfassungTest, IncompleteIssuerDataStopTheEntry)
{
    // An empty tax number is enough to block the entry while statement 1 is chosen.
    stammdatenSetzen({{QStringLiteral("sp_steuernummer"), QString()}});
    m->BT_InsertClick(m->BT_Insert);
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Ihre Stammdaten sind nicht vollständig gepflegt.\rBitte "
                                                                "legen Sie diese zuerst im Reiter Stammdaten zu den "
                                                                "Spenden an.")});
    EXPECT_EQ(m->TabButton->activeTab(), m->TabButton_Insert);
    // The check runs before the donor register opens, so the user does not pick a donor in vain.
    EXPECT_EQ(overlayPanel(), nullptr);

    // The chairperson is never required; the assessment period only for statement 1.
    stammdatenSetzen({{QStringLiteral("sp_aussteller_name"), QString()},
                      {QStringLiteral("sp_veranlagungszeitraum"), QString()}});
    m->RadioButton1->setChecked(true);
    // CheckStammdaten is called directly here, so the issuer's row is opened in Qu_Help first.
    Form_DataCon->TabOeffnen(Form_DataCon->Qu_Help, QStringLiteral("select * from vereinsstamm where id = ?"),
                             {AktVereinsstammID});
    // The same data fail with statement 1 and pass with statement 2, so the answer depends on the
    // radio button as well as on the row.
    EXPECT_FALSE(m->CheckStammdaten());
    m->RadioButton2->setChecked(true);
    EXPECT_TRUE(m->CheckStammdaten());

    // Saving with data that became incomplete cancels the entry.
    neu();
    meldungenLeeren();
    betrag(QStringLiteral("5"));
    // Emptied while the entry is open, which shows that saving checks the issuer data again and
    // does not rely on the check made at the start.
    stammdatenSetzen({{QStringLiteral("sp_finanzamt"), QString()}});
    m->BT_saveClick(m->BT_save);
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Ihre Stammdaten sind nicht vollständig gepflegt.\rBitte "
                                                                "prüfen Sie die Angaben im Reiter Stammdaten zu den "
                                                                "Spenden.")});
    // Incomplete issuer data close the entry, whereas a faulty field keeps it open, as the next
    // test shows.
    EXPECT_EQ(m->TabButton->activeTab(), m->TabButton_Insert);
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spenden")), 0);
}

TEST_F(ErfassungTest, AnInvalidEntryStaysOpenAndADateOutsideThePeriodIsReset)
{
    neu();
    // Nothing has been entered yet, so the amount is the first thing missing and the single fault
    // reported.
    m->BT_saveClick(m->BT_save);
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Das Feld Betrag darf nicht leer sein.")});
    EXPECT_EQ(m->TabButton->activeTab(), m->TabButton_Save);
    meldungenLeeren();
    m->DE_Datum->setDate(QDate(2025, 1, 1));
    // The exit handler is called by hand, as no focus change takes place in the test. It reports
    // the date and puts it back to the first day of the period.
    m->DE_DatumExit();
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Das Datum ist ungültig. Es muss innerhalb des Buchungszeitraums liegen.")});
    EXPECT_EQ(m->DE_Datum->date(), QDate(2024, 1, 1));
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spenden")), 0);
}

TEST_F(ErfassungTest, DeletingMarksTheRowAndNeedsAYesAndWriteRights)
{
    EXPECT_FALSE(m->BT_Delete->isEnabled());
    // The handler is called although the button is disabled, so it has to cope with an empty list
    // by itself.
    m->BT_DeleteClick(m->BT_Delete);
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Es sind keine Spenden zum löschen vorhanden.")});

    const qint64 id = spende({{QStringLiteral("buchungen_id"), Q_INT64_C(2401000004711000099)}});
    Form_DataCon->CallSubroutine(1401);
    meldungenLeeren();
    // The answer must be queued before the click, because the question is asked inside the
    // handler.
    env->messages().answers = {QMessageBox::No};
    m->BT_DeleteClick(m->BT_Delete);
    EXPECT_EQ(env->messages().questions.back().text, QStringLiteral("Wollen Sie diese Spende wirklich löschen?"));
    EXPECT_EQ(env->messages().questions.back().defaultButton, QMessageBox::Yes);
    EXPECT_EQ(spalte(QStringLiteral("spenden"), id, QStringLiteral("geloescht_ja_nein")).toInt(), 2);

    // With this flag set neither handler goes ahead: the form stays on the list page.
    NurLesen = 1;
    m->BT_DeleteClick(m->BT_Delete);
    m->BT_UpdateClick(m->BT_Update);
    EXPECT_EQ(m->TabButton->activeTab(), m->TabButton_Insert);
    // Must be reset, both for the deletion that follows and because the global would reach later
    // tests.
    NurLesen = 0;

    m->BT_DeleteClick(m->BT_Delete);
    // Deleting sets a mark and a time and keeps the row, which is why deleted rows can still count
    // for the counter.
    EXPECT_EQ(spalte(QStringLiteral("spenden"), id, QStringLiteral("geloescht_ja_nein")).toInt(), 1);
    EXPECT_EQ(spalte(QStringLiteral("spenden"), id, QStringLiteral("loesch_zeit")).toString(),
              QStringLiteral("2024-06-15 09:05:00"));
    // The link survives the deletion. It is cleared when the booking panel is loaded, which then
    // offers the booking as free.
    EXPECT_EQ(spalte(QStringLiteral("spenden"), id, QStringLiteral("buchungen_id")).toLongLong(),
              Q_INT64_C(2401000004711000099));
    EXPECT_EQ(m->G_Spenden->rowCount(), 0);
    // The list is empty again, so there is nothing left to change and the button goes off.
    EXPECT_FALSE(m->BT_Update->isEnabled());
}

TEST_F(ErfassungTest, TheGoodsFromBusinessAssetsReadAsTheReceiptPrintsThem)
{
    // The treasurer ticks the statement the receipt then prints: both say the same.
    QFile f(QStringLiteral(":/spendenlayouts/Reports_Anp/Spenden_Sachzuwendung.fr3"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The expected wording is read from the report layout itself, so editing either the form or
    // the layout alone makes this test fail.
    ReportTemplate beleg = readReportTemplate(f.readAll(), QStringLiteral("Spenden_Sachzuwendung.fr3"), QString());
    const ReportObject* gedruckt = beleg.findObject(QStringLiteral("Memo_Sach_Betrieb"));
    // Stops here if the layout has no such object, since the pointer is used below.
    ASSERT_NE(gedruckt, nullptr);
    // Found by its object name, so renaming the label in the form breaks this lookup.
    const auto* text = m->findChild<TText*>(QStringLiteral("Text_CB_sach_betriebsv_nein_ja"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), gedruckt->text);
    // The wording stands in a label of its own beside the box, so the box needs it again as its
    // accessible name for screen readers.
    EXPECT_EQ(m->CB_sach_betriebsv_nein_ja->accessibleName(), gedruckt->text);
}

} // namespace
