// Statement files through the import start panel into bankdaten, the
// online-access notice and the help documents, the deletion of bank lines,
// and real bank exports that only the paste route takes.

#include "AuswertungFixture.h"
#include "RealData.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Bank.h"
#include "platform/Money.h"
#include "platform/text/Delimited.h"
#include "platform/ui/PutBack.h"
#include "services/HelpDocuments.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>

namespace {

// Works the real bank frame through its click handlers and looks at the outcome from outside. A
// test queues in env what the dialogs and questions will answer, calls a handler, and then
// compares the message texts, the rows of bankdaten and the column profile stored for account 100.
// The answers must be queued before the click, because the handler asks for them while it runs.
class BankDateiTest : public AuswertungTest {
protected:
    using C = TFrame_Buch_Bank;
    TFrame_Buch_Bank& bank() { return *Frame_Buch_Bank; }
    void SetUp() override
    {
        AuswertungTest::SetUp();
        start(Plan());
    }
    // Opens the period first and then makes account 100 the current one. The same number is part
    // of the key that profil() reads and of the rows that bankzeile() inserts, so the three places
    // have to change together.
    void start(const Plan& plan)
    {
        periodeMitPlan(plan);
        AktFinanzkontoID = konto(100);
    }
    // The file the dialog will answer with.
    void dateiWaehlen(const QByteArray& inhalt)
    {
        // The counter gives the files of a test separate names, datei1, datei2 and so on, so a
        // test that loops over cases does not write over a file it has already queued.
        const QString pfad = m_dir.filePath(QStringLiteral("datei%1").arg(++m_n));
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        // The path is queued while f is still open; its destructor closes and flushes the file on
        // return, before the test calls the handler.
        env->dialogs().answers.push_back(pfad);
    }
    QStringList bankdaten()
    {
        // Gives one string per row with the fields joined by '|'. printf fixes the amount at two
        // decimals, so a stored 12.5 compares as 12.50. A missing name or purpose shows as nothing
        // between the bars.
        return abbildVon(QStringLiteral("select datum, printf('%.2f', betrag), empfaenger, verwendungszweck from bankdaten"));
    }
    QString profil()
    {
        return Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QStringLiteral("BANK_SPALTEN_100"));
    }
    // Writes a row past the import, for the tests that need lines already stored. The id is
    // derived from the counter with GetBuchungenID, so a test can work out the same id again.
    // Without a status an empty QVariant is bound, and the column gets SQL NULL instead of an
    // empty string.
    void bankzeile(qint64 zaehler, const char* datum, double betrag, const char* status = nullptr)
    {
        db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, datum, "
                                 "betrag, auftraggeber, empfaenger, verwendungszweck, status) "
                                 "values (?, ?, ?, ?, ?, ?, 'X', 'Name', 'Zweck', ?)"),
                  {Form_DataCon->GetBuchungenID(zaehler), zaehler, AktVereinsstammID, konto(100),
                   QString::fromLatin1(datum), betrag, status ? QVariant(QString::fromLatin1(status)) : QVariant()});
    }
    QStringList meldungen() { return env->messages().texts; }
    // Stale cells of an earlier paste that a file must not carry along.
    void altesGrid()
    {
        // Five rows are more than the two that a sample file yields, so rows 2 to 4 would still
        // hold the stale date and the "S" if the import merely wrote over the top of the grid.
        for (int z = 0; z < 5; ++z)
            for (int s : {int(C::C_Datum), int(C::C_Betrag), int(C::C_Empfaenger), int(C::C_Verwend),
                          int(C::C_Soll_Haben)})
                bank().BankModell->setzen(s, z, s == C::C_Datum ? QStringLiteral("01.01.2024") : QStringLiteral("S"));
    }
    QTemporaryDir m_dir;
    int m_n = 0;
};

// Two entries whose booking and value dates lie three days apart, so a mix-up of the two shows.
// The debit of 12.5 has to arrive as -12.50 and the credit of .75, written without a leading zero,
// as 0.75. The credit names a debtor and has no remittance text; name and purpose both stay empty
// in its stored row. The ampersand is gone from the stored creditor name, which leaves two blanks.
const char* kCamt =
    "<Document><Stmt>\n"
    "  <Ntry><Amt Ccy=\"EUR\">12.5</Amt><CdtDbtInd>DBIT</CdtDbtInd><BookgDt><Dt>2024-03-01</Dt></BookgDt>\n"
    "  <ValDt><Dt>2024-03-04</Dt></ValDt><RltdPties><Cdtr><Nm>Stadtwerke &amp; Co</Nm></Cdtr></RltdPties>\n"
    "  <RmtInf><Ustrd>Strom Mai</Ustrd></RmtInf></Ntry>\n"
    "  <Ntry><Amt Ccy=\"EUR\">.75</Amt><CdtDbtInd>CRDT</CdtDbtInd><BookgDt><Dt>2024-03-02</Dt></BookgDt>\n"
    "  <ValDt><Dt>2024-03-05</Dt></ValDt><RltdPties><Dbtr><Nm>Mitglied</Nm></Dbtr></RltdPties></Ntry>\n"
    "</Stmt></Document>\n";

// The first movement has value date 29.12.2023 and booking day 0102, which falls in the new year:
// 02.01.2024. Its purpose starts behind SVWZ+, and the name "Max Muster" is broken by a line end
// inside the word. The second movement carries the mark RD and is stored as +20.00.
const char* kMt940 =
    ":20:STARTUMS\r\n:25:12345678/0000000001\r\n:28C:1\r\n:60F:C231229EUR100,00\r\n"
    ":61:2312290102C50,00NTRFNONREF\r\n:86:166?20EREF+1?21SVWZ+Beitrag?22 2024?32Max Mu\r\nster\r\n"
    ":61:2401050105RD20,00NTRFNONREF\r\n:86:?20Rueckgabe?32Bank\r\n:62F:C240105EUR130,00\r\n";

// One movement of 17 fields that becomes two rows: the gross amount of 20,00 and the fee of -0,35,
// together the 19,65 of the net column. Counting from 0, the name comes from field 11 and the
// purpose from field 16.
const char* kPayPal =
    "\"Datum\",\"Uhrzeit\",\"Zeitzone\",\"Beschreibung\",\"Währung\",\"Brutto\",\"Entgelt\",\"Netto\",\"Guthaben\","
    "\"Transaktionscode\",\"Absender E-Mail-Adresse\",\"Name\",\"Name der Bank\",\"Bankkonto\",\"Versand\",\"USt\","
    "\"Rechnungsnummer\"\n"
    "\"03.04.2024\",\"10:00:00\",\"MESZ\",\"Zahlung\",\"EUR\",\"20,00\",\"-0,35\",\"19,65\",\"19,65\",\"X1\",\"a@b.de\","
    "\"Anna Beispiel\",\"\",\"\",\"\",\"\",\"Spende\"\n";

} // namespace

TEST_F(BankDateiTest, EachFileButtonStoresItsProfileAndImportsTheRowsByItsDate)
{
    const struct {
        const char* fall;
        // The button is handed to the handler as the sender, and the sender decides which date is
        // used. Both CAMT cases call CB_XML_Datei_BClick with the same file; CB_XML_Datei_B gives
        // 2024-03-01 for the first row and CB_XML_Datei_W gives 2024-03-04.
        TCornerButton* TFrame_Buch_Bank::*knopf;
        void (TFrame_Buch_Bank::*handler)(QObject*);
        QByteArray datei;
        const char* profil;
        QStringList zeilen;
    } faelle[] = {
        {"CAMT booking date", &C::CB_XML_Datei_B, &C::CB_XML_Datei_BClick, kCamt, kBankProfilCamt,
         {"2024-03-01|-12.50|Stadtwerke  Co|Strom Mai", "2024-03-02|0.75||"}},
        {"CAMT value date", &C::CB_XML_Datei_W, &C::CB_XML_Datei_BClick, kCamt, kBankProfilCamt,
         {"2024-03-04|-12.50|Stadtwerke  Co|Strom Mai", "2024-03-05|0.75||"}},
        {"MT940 booking date, booked in the new year", &C::CB_Sparkasse_B, &C::CB_Sparkasse_WClick, kMt940,
         kBankProfilRaiba, {"2024-01-02|50.00|Max Muster|Beitrag 2024", "2024-01-05|20.00|Bank|Rueckgabe"}},
        {"PayPal with its fee row", &C::CB_PayPal_CSV, &C::CB_PayPal_CSVClick, kPayPal, kBankProfilRaiba,
         {"2024-04-03|-0.35|Gebühr: Anna Beispiel|Gebühr", "2024-04-03|20.00|Anna Beispiel|Spende"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        db().exec(QStringLiteral("delete from bankdaten"));
        env->messages().texts.clear();
        altesGrid();
        dateiWaehlen(f.datei);
        (bank().*f.handler)(bank().*f.knopf);
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(profil(), QString::fromLatin1(f.profil));
        EXPECT_EQ(bankdaten(), f.zeilen);
        EXPECT_TRUE(bank().Zelle(C::C_Datum, 0).isEmpty()) << "a successful import empties the grid";
    }
}

TEST_F(BankDateiTest, ARefusedFileStoresNoLineButKeepsTheProfile)
{
    SKIP_WITHOUT_REAL_DATA();
    bankzeile(1, "2024-01-10", 5);
    const QStringList vorher = bankdaten();
    const struct {
        const char* fall;
        void (TFrame_Buch_Bank::*handler)(QObject*);
        QByteArray datei;
        QString meldung;
        // The profile expected after the refusal. CAMT, MT940 and PayPal have theirs stored even
        // though the file fails, while the cooperative reader names none until it has found its
        // header, so the two CSV cases leave the setting empty.
        const char* profil;
    } faelle[] = {
        {"CAMT entry without amount", &C::CB_XML_Datei_BClick,
         "<Ntry><CdtDbtInd>DBIT</CdtDbtInd><BookgDt><Dt>2024-03-01</Dt></BookgDt></Ntry>", CamtFormatFehlerText(),
         kBankProfilCamt},
        {"MT940 movement without text", &C::CB_Sparkasse_WClick, ":61:2401020102D123,45NTRFNONREF\r\n:62F:C1\r\n",
         ImportFehlerText(2), kBankProfilRaiba},
        {"cooperative CSV without header", &C::CB_CSV_Raiba_WClick, "a;b;c\r\n1;2;3\r\n", ImportFehlerText(1), ""},
        {"PayPal activity overview", &C::CB_PayPal_CSVClick, realDataBytes(QStringLiteral("paypal_de_activity_41col.csv")),
         ImportFehlerText(3), kBankProfilRaiba},
        {"Sparkasse CAMT-CSV at the cooperative reader", &C::CB_CSV_Raiba_WClick,
         realDataBytes(QStringLiteral("bankcsv_sparkasse_camt_v2.csv")), ImportFehlerText(1), ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Resets the setting, because a profile stored by the case before would hide that the
        // present one stored none.
        Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QStringLiteral("BANK_SPALTEN_100"), QString(),
                                                 QString());
        env->messages().texts.clear();
        dateiWaehlen(f.datei);
        (bank().*f.handler)(nullptr);
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        EXPECT_EQ(bankdaten(), vorher);
        EXPECT_EQ(profil(), QString::fromLatin1(f.profil));
    }
}

TEST_F(BankDateiTest, CancelOrAnUnreadableFileImportsNothing)
{
    // rows left in the grid are not imported by a cancelled MT940 choice
    bank().BankModell->setzen(C::C_Datum, 0, QStringLiteral("01.02.2024"));
    bank().BankModell->setzen(C::C_Betrag, 0, QStringLiteral("1,00"));
    // No answer is queued here, and the dialog then acts as cancelled: the four handlers return
    // without a message and without rows.
    for (auto h : {&C::CB_XML_Datei_BClick, &C::CB_CSV_Raiba_WClick, &C::CB_Sparkasse_WClick, &C::CB_PayPal_CSVClick})
        (bank().*h)(nullptr);
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(bankdaten(), QStringList());

    // A path to a file that was not created. Unlike a cancel, this is a failed reading and gets
    // the MT940 message.
    env->dialogs().answers.push_back(m_dir.filePath(QStringLiteral("fehlt.sta")));
    bank().CB_Sparkasse_WClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{ImportFehlerText(2)});
}

TEST_F(BankDateiTest, AFailingImportOfAFileShowsTheReadersMessageAndStoresNothing)
{
    // The fee row of -0.35 sets off the trigger and the gross row of 20.00 does not. An empty
    // table at the end therefore shows that the import stores its rows together or not at all.
    db().exec(QStringLiteral("create trigger bank_bricht before insert on bankdaten when new.betrag < 0 "
                             "begin select raise(abort, 'Testfehler'); end"));
    dateiWaehlen(kPayPal);
    // The error ends the click's action, which shows it.
    runAsUserAction([&] { bank().CB_PayPal_CSVClick(nullptr); });
    EXPECT_EQ(meldungen(), QStringList{ImportFehlerText(3)});
    EXPECT_EQ(bankdaten(), QStringList());
    // the paste route keeps its own message
    env->messages().texts.clear();
    // Two digits stand for one pasted column, from left to right: here date, amount, name and
    // purpose. The columns are built from the saved profile before the text goes in, as the paste
    // is spread over them.
    bank().SpaltenProfilSpeichern(QStringLiteral("01040203"));
    bank().SpaltenAusProfilAufbauen();
    bank().TextEinfuegen(QStringLiteral("01.02.2024\t-1,00\tA\tB\r\n"));
    runAsUserAction([&] { bank().CB_CSV_UebernehmenClick(nullptr); });
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Die Bankbewegungen konnten nicht eingelesen werden")));
}

// Sends the same amounts by paste, CAMT and MT940 and expects the same verdict from each route.
// The limit lies at 13 digits before the comma: 9999999999999,99 is stored and 10000000000000,00
// is refused. With two decimals that makes 15 significant digits, which a double still gives back
// exactly once it is rounded to the cent.
TEST_F(BankDateiTest, AmountsBeyondThirteenDigitsAreRefusedAndSmallerOnesReadBackExactly)
{
    const QString grenze = QStringLiteral("\r\r") + Money::storableLimitText();
    enum Ergebnis { Gespeichert, Grenze, Nachkommastellen };
    const struct {
        const char* betrag;  // as the paste and MT940 write it
        Ergebnis ergebnis;
        bool mt940 = true;   // MT940 keeps two decimals of its own
    } faelle[] = {
        {"9999999999999,99", Gespeichert},   {"-9999999999999,99", Gespeichert},
        {"1234567890123,45", Gespeichert},   {"0,01", Gespeichert},
        {"10000000000000,00", Grenze},       {"-10000000000000", Grenze},
        {"922337203685477,58", Grenze},      {"99999999999999999999,00", Grenze},
        // more than two decimals are refused, not rounded
        {"1,2345", Nachkommastellen, false}, {"9999999999999,999", Nachkommastellen, false},
    };
    // The refusal of more than two decimals, naming the amount as the grid holds it.
    const auto stellen = [](const QString& betrag) {
        return QStringLiteral("Der Betrag \"%1\" in Zeile 1 (Bankbewegung vom 01.02.2024) hat mehr als zwei "
                              "Nachkommastellen. Bankbewegungen werden nur mit höchstens zwei Nachkommastellen "
                              "übernommen. Es wurde nichts eingelesen.")
            .arg(betrag);
    };
    auto gespeichert = [&] {
        const QVariant v = db().scalar(QStringLiteral("select betrag from bankdaten"));
        // An empty table gives no value, which is how a refusal is recognised. A stored double is
        // turned back into Money by rounding to the cent, so the comparison needs no tolerance.
        return v.isNull() ? std::optional<Money>() : Money::fromDouble(v.toDouble(), Rounding::HalfAwayFromZero);
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.betrag);
        const QString betrag = QString::fromLatin1(f.betrag);
        const bool negativ = betrag.startsWith(u'-');
        const std::optional<Money> erwartet = Money::tryParse(betrag, u',', QChar(), Rounding::HalfAwayFromZero);
        // CAMT writes unsigned amounts with a decimal point, so the sign is cut off here and goes
        // into CdtDbtInd below: -9999999999999,99 becomes 9999999999999.99 with DBIT.
        QString camtBetrag = betrag.mid(negativ ? 1 : 0);
        camtBetrag.replace(u',', u'.');
        // MT940 amounts carry a comma even without decimals, so "-10000000000000" turns into
        // "10000000000000," behind the mark D.
        const QString mt940Betrag = betrag.mid(negativ ? 1 : 0) + (betrag.contains(u',') ? "" : ",");
        const struct {
            const char* weg;
            // The lambdas hold references to betrag and other locals of this round, so they must
            // run before the round ends.
            std::function<void()> einlesen;
            QString meldung;
            QString nachkomma;
        } wege[] = {
            {"paste",
             [&] {
                 bank().SpaltenProfilSpeichern(QStringLiteral("01040203"));
                 bank().SpaltenAusProfilAufbauen();
                 bank().TextEinfuegen(QStringLiteral("01.02.2024\t%1\tA\tB\r\n").arg(betrag));
                 bank().CB_CSV_UebernehmenClick(nullptr);
             },
             QStringLiteral("Die markierte Zeile beinhaltet einen ungültigen Wert. Bitte berichtigen Sie die Eingabe."),
             stellen(betrag) + QStringLiteral("\r\rBitte berichtigen Sie den Betrag in der markierten Zeile.")},
            {"CAMT",
             [&] {
                 dateiWaehlen(QStringLiteral("<Document><Ntry><Amt Ccy=\"EUR\">%1</Amt><CdtDbtInd>%2</CdtDbtInd>"
                                             "<BookgDt><Dt>2024-02-01</Dt></BookgDt></Ntry></Document>")
                                  .arg(camtBetrag, negativ ? QStringLiteral("DBIT") : QStringLiteral("CRDT"))
                                  .toUtf8());
                 bank().CB_XML_Datei_BClick(nullptr);
             },
             CamtFormatFehlerText(),
             CamtFormatFehlerText() + QStringLiteral("\r\r") + stellen(betrag.mid(negativ ? 1 : 0))},
            {"MT940",
             [&] {
                 // Value and booking date are the same day, so the null sender below cannot
                 // influence the result through the choice of date.
                 dateiWaehlen(QStringLiteral(":20:X\r\n:61:2402010201%1%2NTRFNONREF\r\n:86:Zweck\r\n")
                                  .arg(negativ ? QStringLiteral("D") : QStringLiteral("C"), mt940Betrag)
                                  .toUtf8());
                 bank().CB_Sparkasse_WClick(nullptr);
             },
             ImportFehlerText(2), QString()},
        };
        for (const auto& w : wege) {
            SCOPED_TRACE(w.weg);
            if (!f.mt940 && QLatin1String(w.weg) == QLatin1String("MT940"))
                continue;
            db().exec(QStringLiteral("delete from bankdaten"));
            env->messages().texts.clear();
            w.einlesen();
            if (f.ergebnis == Gespeichert) {
                EXPECT_EQ(meldungen(), QStringList());
                EXPECT_EQ(gespeichert(), erwartet);
            } else {
                EXPECT_EQ(meldungen(), QStringList{f.ergebnis == Grenze ? w.meldung + grenze : w.nachkomma});
                EXPECT_EQ(gespeichert(), std::nullopt);
            }
        }
    }
}

TEST_F(BankDateiTest, OnlineAccessNoticeAndHelpDocuments)
{
    QDir().mkpath(Datenpfad + QStringLiteral("Hilfe"));
    for (const char* name : {"Info_VolksRaiba.pdf", "Info_Sparkasse.pdf", "Info_PayPal.pdf"}) {
        QFile f(helpDocumentPath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    bank().CB_HBCIClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{HbciHinweisText()});
    // One handler serves the three help buttons and picks the document by the sender it is given.
    bank().CB_CSV_Raiba_HilfeClick(bank().CB_CSV_Raiba_Hilfe);
    bank().CB_CSV_Raiba_HilfeClick(bank().CB_Sparkasse_Hilfe);
    bank().CB_CSV_Raiba_HilfeClick(bank().CB_PayPal_Hilfe);
    const QStringList geoeffnet = env->messages().opened;
    ASSERT_EQ(geoeffnet.size(), 3);
    EXPECT_TRUE(geoeffnet[0].endsWith(QStringLiteral("/Hilfe/Info_VolksRaiba.pdf")));
    EXPECT_TRUE(geoeffnet[1].endsWith(QStringLiteral("/Hilfe/Info_Sparkasse.pdf")));
    EXPECT_TRUE(geoeffnet[2].endsWith(QStringLiteral("/Hilfe/Info_PayPal.pdf")));
}

// ---- deletion ---------------------------------------------------------------------

TEST_F(BankDateiTest, TheDeletePanelListsTheLinesOfTheAccountInDateOrder)
{
    // Counters and dates are out of step: 2, 1 and 3 carry February, March and January. The
    // expected order can then come from the date alone, not from the id or the order of insertion.
    bankzeile(2, "2024-02-01", -1234.5, "verbucht");
    bankzeile(1, "2024-03-01", 0);
    bankzeile(3, "2024-01-15", 7);
    bank().Bildschirmbereiten_Bank_Loeschen();
    TStringGrid* g = bank().StringGrid_loesch;
    ASSERT_EQ(g->rowCount(), 3);
    QStringList zeilen;
    for (int z = 0; z < 3; ++z) {
        QStringList r;
        for (int s = C::C_LStatus; s < C::C_LID; ++s)
            r << g->cells(s, z);
        zeilen << r.join(u'|');
    }
    EXPECT_EQ(zeilen, (QStringList{"|15.01.2024|+7,00|X|Name|Zweck", "verbucht|01.02.2024|-1.234,50|X|Name|Zweck",
                                   "|01.03.2024|+0,00|X|Name|Zweck"}));
    // The id column is hidden but filled, so a grid row still leads to its record: row 0 holds the
    // id made from counter 3.
    EXPECT_TRUE(g->isColumnHidden(C::C_LID));
    EXPECT_EQ(g->cells(C::C_LID, 0), QString::number(Form_DataCon->GetBuchungenID(3)));
    EXPECT_EQ(bank().DateEdit_von->date(), QDate(2024, 1, 1));
    EXPECT_EQ(bank().DateEdit_bis->date(), QDate(2024, 12, 31));
}

TEST_F(BankDateiTest, DeletingTheSelectedLineSelectsTheRowAboveIt)
{
    // Four lines are stored per case and three remain. Deleting row 2 selects row 1; deleting row
    // 0 or row 1 ends on row 1 as well.
    const struct {
        int zeile;
        int danach;
    } faelle[] = {{2, 1}, {0, 1}, {1, 1}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeile);
        db().exec(QStringLiteral("delete from bankdaten"));
        for (int i = 1; i <= 4; ++i)
            bankzeile(i, qPrintable(QStringLiteral("2024-01-1%1").arg(i)), i);
        bank().Bildschirmbereiten_Bank_Loeschen();
        bank().StringGrid_loesch->selectRow(f.zeile);
        bank().CB_Bank_LoeschClick(nullptr);
        QStringList uebrig = abbildVon(QStringLiteral("select datum from bankdaten order by datum"));
        QStringList erwartet{"2024-01-11", "2024-01-12", "2024-01-13", "2024-01-14"};
        erwartet.removeAt(f.zeile);
        EXPECT_EQ(uebrig, erwartet);
        EXPECT_EQ(bank().StringGrid_loesch->rowCount(), 3);
        EXPECT_EQ(bank().StringGrid_loesch->selectedRow(), f.danach);
    }
    // without a selection nothing happens
    bank().StringGrid_loesch->clearSelection();
    // In Qt, clearing the selection leaves the current cell in place, so that is taken away
    // separately.
    bank().StringGrid_loesch->setCurrentCell(-1, -1);
    bank().CB_Bank_LoeschClick(nullptr);
    EXPECT_EQ(wert(QStringLiteral("select count(*) from bankdaten")).toInt(), 3);
}

TEST_F(BankDateiTest, ARangeIsDeletedWithBothEndsOnlyWhenConfirmed)
{
    // The four lines sit on and just outside the ends of March, so the first case shows that 1 and
    // 31 March are deleted while 29 February and 1 April stay. A range whose start lies after its
    // end still asks the question and then deletes nothing.
    const struct {
        const char* fall;
        QDate von, bis;
        MessageService::Button antwort;
        QStringList uebrig;
    } faelle[] = {
        {"March", {2024, 3, 1}, {2024, 3, 31}, QMessageBox::Yes, {"2024-02-29", "2024-04-01"}},
        {"answered No", {2024, 3, 1}, {2024, 3, 31}, QMessageBox::No,
         {"2024-02-29", "2024-03-01", "2024-03-31", "2024-04-01"}},
        {"from after to", {2024, 3, 31}, {2024, 3, 1}, QMessageBox::Yes,
         {"2024-02-29", "2024-03-01", "2024-03-31", "2024-04-01"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        db().exec(QStringLiteral("delete from bankdaten"));
        bankzeile(1, "2024-02-29", 1);
        bankzeile(2, "2024-03-01", 2, "verbucht");
        bankzeile(3, "2024-03-31", 3);
        bankzeile(4, "2024-04-01", 4);
        bank().Bildschirmbereiten_Bank_Loeschen();
        bank().DateEdit_von->setDate(f.von);
        bank().DateEdit_bis->setDate(f.bis);
        env->messages().questions.clear();
        env->messages().answers.push_back(f.antwort);
        bank().CornerButton1Click(nullptr);
        ASSERT_EQ(env->messages().questions.size(), 1u);
        EXPECT_EQ(env->messages().questions[0].text,
                  QStringLiteral("Sind Sie sicher, dass Sie die Bankbewegungen im ausgewählten Zeitraum löschen möchten?"));
        EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::Yes);
        EXPECT_EQ(abbildVon(QStringLiteral("select datum from bankdaten order by datum")), f.uebrig);
        // After a confirmed question the last remaining row is selected, even when the range
        // matched no line.
        if (f.antwort == QMessageBox::Yes) {
            EXPECT_EQ(bank().StringGrid_loesch->selectedRow(), bank().StringGrid_loesch->rowCount() - 1);
        }
    }
}

TEST_F(BankDateiTest, TheHelpOfAPanelInTheOverlayIsShownAndHidden)
{
    bank().Bildschirmbereiten_Bank_Loeschen();
    RechteckSignalSenden(bank().Rect_Bank_loesch, 0.5);
    QApplication::processEvents();
    TText* text = bank().Rect_Bank_loesch->findChild<TText*>(QStringLiteral("SpeedButtonH3_Text1"));
    ASSERT_NE(text, nullptr);
    // Each click turns the help to the opposite of what the panel shows,
    // whatever the program-wide switch says.
    for (int klick = 0; klick < 2; ++klick) {
        // This is the state the click should lead to: a hidden text is to be shown. With HilfeAn
        // already set to that state, a handler that simply flipped the switch would end up on the
        // wrong side.
        const bool an = text->isHidden();
        HilfeAn = an;
        bank().SpeedButtonH1Click(bank().SpeedButtonH3);
        EXPECT_EQ(HilfeAn, an);
        EXPECT_EQ(text->isHidden(), !an);
        EXPECT_EQ(bank().SpeedButtonH3->text().trimmed(),
                  an ? QStringLiteral("Hilfe ausblenden") : QStringLiteral("Hilfe einblenden"));
    }
    RechteckSignalSenden(nullptr, 0.5);
}

// ---- real exports by the paste route -----------------------------------------------------

namespace {

// The rows of a delimited file as a spreadsheet copies them: tab-separated,
// without the heading line.
QString alsTabelle(const QByteArray& datei, QChar trenner)
{
    QString text = QString::fromUtf8(datei);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList zeilen;
    bool kopf = true;
    for (QStringView zeile : Delimited::lines(text)) {
        if (kopf) {
            kopf = false;
            continue;
        }
        zeilen << Delimited::fields(zeile, trenner, u'"').join(u'\t');
    }
    return zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

class BankRealTest : public BankDateiTest {
protected:
    // Calls the setup above BankDateiTest, so start() has not run yet when the test begins. The
    // test itself calls it with the year of its export, and whatever needs the period or account
    // 100 has to come after that call.
    void SetUp() override { AuswertungTest::SetUp(); }
    Plan jahr(int j)
    {
        Plan p;
        p.begin = QDate(j, 1, 1);
        p.ende = QDate(j, 12, 31);
        return p;
    }
};

TEST_F(BankRealTest, SparkasseCamtCsvComesInByThePasteRouteAndItsPendingRowStopsTheValueDateCheck)
{
    SKIP_WITHOUT_REAL_DATA();
    start(jahr(2026));
    const QString tabelle = alsTabelle(realDataBytes(QStringLiteral("bankcsv_sparkasse_camt_v2.csv")), u';');
    // Auftragskonto, Buchungstag, Valutadatum, Buchungstext, Verwendungszweck, six more,
    // Begünstigter, IBAN, BIC, Betrag, Währung, Info
    bank().SpaltenProfilSpeichern(QStringLiteral("0601070803091011121314021516041718"));
    // The 17 pairs of the profile name the pasted columns from left to right: the second, 01,
    // takes the booking day as the date, the fifth, 03, is the purpose, the twelfth, 02, the name
    // and the fifteenth, 04, the amount.
    bank().SpaltenAusProfilAufbauen();
    bank().TextEinfuegen(tabelle);
    bank().CB_CSV_UebernehmenClick(nullptr);
    EXPECT_EQ(abbildVon(QStringLiteral("select datum, printf('%.2f', betrag), empfaenger from bankdaten")),
              (QStringList{"2026-01-28|2500.50|Arbeitgeber GmbH", "2026-02-03|-10.00|Someone",
                           "2026-02-15|-42.17|Supermarkt GmbH", "2026-02-16|-9.12|F000000123456",
                           "2026-03-12|-68.00|Stadtwerke Musterstadt"}));
    // by value date the pending row has no date: the check stops and nothing is stored
    db().exec(QStringLiteral("delete from bankdaten"));
    env->messages().texts.clear();
    // Swaps the second and third pair, so that 01 now stands over the value date and 07 over the
    // booking day.
    bank().SpaltenProfilSpeichern(QStringLiteral("0607010803091011121314021516041718"));
    bank().SpaltenAusProfilAufbauen();
    bank().TextEinfuegen(tabelle);
    bank().CB_CSV_UebernehmenClick(nullptr);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral(
                               "Die markierte Zeile beinhaltet ein ungültiges Datum. Bitte berichtigen Sie die Eingabe.")});
    EXPECT_EQ(bankdaten(), QStringList());
}

TEST_F(BankRealTest, PayPalActivityOverviewComesInByThePasteRoute)
{
    SKIP_WITHOUT_REAL_DATA();
    start(jahr(2019));
    // Datum, Uhrzeit, Zeitzone, Name, Typ, Status, Währung, Brutto, seven more,
    // Artikelbezeichnung as purpose, Artikelnummer
    bank().SpaltenProfilSpeichern(QStringLiteral("0106070208091004111213141516170318"));
    // In this profile the fourth pair, 02, is the name, the eighth, 04, the amount and the
    // sixteenth, 03, the purpose. It too has 17 pairs, as many as the grid shows columns.
    bank().SpaltenAusProfilAufbauen();
    // All 41 columns are more than the grid shows: nothing comes in.
    const QString tabelle = alsTabelle(realDataBytes(QStringLiteral("paypal_de_activity_41col.csv")), u',');
    bank().TextEinfuegen(tabelle);
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Zeile 1 der Zwischenablage hat 41 Spalten, der "
                                                         "Eingabebereich zeigt aber nur 17 Spalten.")))
        << meldungen()[0].toStdString();
    EXPECT_TRUE(bank().Zelle(TFrame_Buch_Bank::C_Datum, 0).isEmpty());
    env->messages().texts.clear();
    // The columns the grid shows, as a user selects them in the spreadsheet.
    QStringList links;
    // SkipEmptyParts drops the empty piece behind the last line end. Splitting at the tab keeps
    // empty fields, so the first 17 columns stay under their profile pairs.
    for (const QString& zeile : tabelle.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        links << QStringList(zeile.split(u'\t').mid(0, 17)).join(u'\t');
    bank().TextEinfuegen(links.join(QStringLiteral("\r\n")));
    bank().CB_CSV_UebernehmenClick(nullptr);
    EXPECT_EQ(abbildVon(QStringLiteral("select datum, printf('%.2f', betrag), empfaenger from bankdaten")),
              (QStringList{"2019-10-15|-41.00|Empfaengername1.", "2019-11-17|63.89|Empfaengername2",
                           "2019-11-19|-55.40|Empfaenger", "2019-12-19|44.12|"}));
    ASSERT_EQ(meldungen().size(), 1) << "rows of 2020 are left out";
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Die aktuell aufgerufene Buchungsperiode beginnt am 01.01.2019")));
}
