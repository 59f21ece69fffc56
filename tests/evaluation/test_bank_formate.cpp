/*
 * Feeds bytes and strings to the readers of bank files and checks what comes back, without a
 * database or a screen. The readers for CAMT, cooperative bank CSV, MT940 and PayPal return a
 * BankDateiErgebnis with an error text, a column profile and the rows. A refused file shows in the
 * error text, and rows read up to then can still be in the result. Small helpers turn the rows
 * back into signed Money, so real statements can be checked against known sums or their own
 * balances. Made-up files cover the odd forms of a format; tests on real files are skipped when
 * those are absent.
 */
#include "RealData.h"
#include "evaluation/Unit_Buch_Bank_Formate.h"
#include "platform/AppError.h"
#include "platform/Money.h"
#include "platform/text/Codepage.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// The sign can come from two places. "S", or "s" from the CAMT reader, makes the amount negative,
// while "H" and an empty mark leave it as it is, so "-3,5" from the newer cooperative CSV keeps
// its own minus. "12,5" with "s" gives -12.50.
Money bankBetrag(const BankDateiZeile& z)
{
    const Money m = Money::parse(z.betrag, u',', QChar(), Rounding::HalfAwayFromZero);
    return (z.sollHaben == u"S" || z.sollHaben == u"s") ? -m : m;
}

Money bankSumme(const BankDateiErgebnis& e)
{
    Money s;
    for (const BankDateiZeile& z : e.zeilen)
        s += bankBetrag(z);
    return s;
}

QByteArray camtEintrag(const char* innen)
{
    return QByteArray("<Ntry>") + innen + "</Ntry>";
}

QByteArray camtDatei(const QByteArray& eintraege)
{
    return "<?xml version=\"1.0\"?>\n<Document><BkToCstmrStmt><Stmt>\n" + eintraege + "\n</Stmt></BkToCstmrStmt></Document>\n";
}

// Holds both a creditor and a debtor name and two different dates, so a test sees which one the
// reader took. For the debit that is the creditor; turned into a credit, the same entry gives no
// name.
const char* kCamtLastschrift =
    "<Amt Ccy=\"EUR\">12.5</Amt><CdtDbtInd>DBIT</CdtDbtInd><BookgDt><Dt>2024-03-01</Dt></BookgDt>"
    "<ValDt><Dt>2024-03-04</Dt></ValDt><NtryDtls><TxDtls><RltdPties><Cdtr><Nm>Stadtwerke</Nm></Cdtr>"
    "<Dbtr><Nm>Verein</Nm></Dbtr></RltdPties><RmtInf><Ustrd>Strom Mai</Ustrd></RmtInf></TxDtls></NtryDtls>";

} // namespace

TEST(BankElementScan, FindsElementsByTheirOpeningTagAndParent)
{
    // An empty parent means that the element may stand anywhere in the entry, and the first match
    // counts. A miss is reported as the text kXmlAttributNichtGefunden and not as an empty string,
    // so a caller has to compare with it.
    struct Case { const char* entry; const char* name; const char* parent; const char* expected; };
    const Case cases[] = {
        {"<Amt Ccy=\"EUR\">1.00</Amt>", "Amt", "", "1.00"},
        {"<X><Amt>1</Amt></X>", "Amt", "Y", kXmlAttributNichtGefunden},
        {"<X><Amt>1</Amt></X>", "Bmt", "", kXmlAttributNichtGefunden},
        {"<Dbtr><Nm>A</Nm></Dbtr><Cdtr><Nm>B</Nm></Cdtr>", "Nm", "Cdtr", "B"},
        {"<Dbtr><Nm>A</Nm></Dbtr><Cdtr><Nm>B</Nm></Cdtr>", "Nm", "", "A"},
        // Directly repeated elements are joined; anything between ends the scan.
        {"<RmtInf><Ustrd>Teil 1</Ustrd><Ustrd> Teil 2</Ustrd> <Ustrd>nicht</Ustrd></RmtInf>", "Ustrd", "RmtInf", "Teil 1 Teil 2"},
        {"<RmtInf><Ustrd>Referenz 123</Ustrd><Ustrd>Miete</Ustrd></RmtInf>", "Ustrd", "RmtInf", "Miete"},
        // The parent tag must stand without attributes.
        {"<Cdtr x=\"1\"><Nm>B</Nm></Cdtr>", "Nm", "Cdtr", kXmlAttributNichtGefunden},
        // A longer name with the same start matches too.
        {"<AmtX>7</Amt>", "Amt", "", "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Extract_XMLAttribut2(q(c.entry), q(c.name), q(c.parent)), q(c.expected)) << c.entry;
}

TEST(BankElementScan, LooksNoFurtherThanItsWindowFromTheParent)
{
    // 10000 blanks push Ustrd beyond the reach of the search. The exact size of the window is not
    // fixed here, just that it ends before this distance.
    const QString weit = QStringLiteral("<RmtInf>") + QString(10000, u' ') + QStringLiteral("<Ustrd>x</Ustrd></RmtInf>");
    EXPECT_EQ(Extract_XMLAttribut2(weit, u"Ustrd", u"RmtInf"), QString::fromLatin1(kXmlAttributNichtGefunden));
}

TEST(BankDatumReparatur, LeapDayOfCommonYearsOnly)
{
    // 29 February is moved to the 28th if the year has none: 2023 is not a leap year, 2024 is.
    // Other impossible days such as 31.04. or 30.02. come back unchanged, and so does an empty
    // text.
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"29.02.2023", "28.02.2023"}, {"29.02.2024", "29.02.2024"}, {"31.04.2024", "31.04.2024"},
        {"30.02.2023", "30.02.2023"}, {"1.2.2024", "1.2.2024"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Datum29FebruarKorrigieren(q(c.in)), q(c.out)) << c.in;
    // A date in ISO form ends in an exception, so the caller has to pass day, month and year
    // separated by points.
    EXPECT_THROW(Datum29FebruarKorrigieren(QStringLiteral("2024-01-15")), AppError);
}

TEST(BankFehlerTexte, NameTheFormatAndTheCopyRoute)
{
    EXPECT_TRUE(ImportFehlerText(1).contains(q("Rechts neben dem Button \"Volks- und Raiffeisenbanken CSV\" finden Sie den Button \"Wo finde ich diese Datei bei den Volks- und Raiffeisenbanken?\".")));
    EXPECT_TRUE(ImportFehlerText(2).contains(q("\"MT940 Format z.B. Sparkasse\"")));
    EXPECT_TRUE(ImportFehlerText(2).contains(q("\"Wo finde ich diese Datei bei der Sparkasse?\"")));
    EXPECT_TRUE(ImportFehlerText(3).startsWith(q("Die Datei kann nicht gelesen werden. Bitte stellen Sie sicher, dass es sich um einen PayPal Kontoauszug handelt.")));
    EXPECT_TRUE(ImportFehlerText(3).contains(q("\"Wo finde ich diese Datei?\"")));
    // The three messages share their closing part. Their lines are separated by a bare carriage
    // return, and a line feed would fail here.
    for (int art : {1, 2, 3}) {
        const QString t = ImportFehlerText(art);
        EXPECT_FALSE(t.contains(u'\n'));
        EXPECT_TRUE(t.contains(q("geöffnet werden darf.\rWenn Sie die Datei zuvor")));
        EXPECT_TRUE(t.endsWith(q("Tabellenkalkulationsprogramm und übernehmen Sie die Daten mit der Funktion \"Daten aus einer geöffneten CSV Datei kopieren\" in das Buchhaltungsprogramm.")));
    }
    EXPECT_TRUE(HbciHinweisText().startsWith(q("Aktuell stellen alle Banken ihre HBCI Zugänge")));
}

TEST(BankCamt, DebitAndCreditEntriesByBothDates)
{
    const QByteArray gutschrift = QByteArray(kCamtLastschrift).replace("DBIT", "CRDT");
    const QByteArray datei = camtDatei(camtEintrag(kCamtLastschrift) + "\n  " + camtEintrag(gutschrift));
    const BankDateiErgebnis b = BankCamtLesen(datei, BankDatumArt::Buchungstag);
    ASSERT_TRUE(b.fehler.isEmpty()) << b.fehler.toStdString();
    EXPECT_EQ(b.profil, u"010503020406");
    ASSERT_EQ(b.zeilen.size(), 2);
    EXPECT_EQ(b.zeilen[0].datum, u"01.03.2024");
    // The decimal point becomes a comma, and the decimals stay as the file has them: 12.5 is not
    // padded to 12,50.
    EXPECT_EQ(b.zeilen[0].betrag, u"12,5");
    EXPECT_EQ(b.zeilen[0].empfaenger, u"Stadtwerke");
    EXPECT_EQ(b.zeilen[0].verwendungszweck, u"Strom Mai");
    // A debit is marked with a lower-case "s" and a credit with nothing. With the unsigned amount
    // this gives -12.50 for the first row and 12.50 for the second.
    EXPECT_EQ(b.zeilen[0].sollHaben, u"s");
    EXPECT_EQ(bankBetrag(b.zeilen[0]), Money::fromSql(u"-12.5", Rounding::HalfAwayFromZero));
    EXPECT_EQ(b.zeilen[1].empfaenger, QString());
    EXPECT_EQ(b.zeilen[1].sollHaben, QString());
    EXPECT_EQ(b.zeilen[1].verwendungszweck, u"Strom Mai");
    const BankDateiErgebnis w = BankCamtLesen(datei, BankDatumArt::Valuta);
    EXPECT_EQ(w.zeilen[0].datum, u"04.03.2024");
}

TEST(BankCamt, SmallAmountsDebtorNamesAndEscapedAmpersands)
{
    // The amount gains its leading zero. With no creditor in the entry, the debtor's name stands
    // in for the debit. In that name the escaped ampersand is resolved and the line break dropped,
    // which gives "M&S".
    const QByteArray e = camtEintrag(
        "<Amt>.75</Amt><CdtDbtInd>DBIT</CdtDbtInd><BookgDt><Dt>2024-01-02</Dt></BookgDt>"
        "<Dbtr><Nm>M&amp;\nS</Nm></Dbtr>");
    const BankDateiErgebnis b = BankCamtLesen(camtDatei(e), BankDatumArt::Buchungstag);
    ASSERT_EQ(b.zeilen.size(), 1);
    EXPECT_EQ(b.zeilen[0].betrag, u"0,75");
    EXPECT_EQ(b.zeilen[0].empfaenger, u"M&S");
}

TEST(BankCamt, AnIncompleteEntryRefusesTheFileButKeepsItsRows)
{
    struct Case { const char* name; QByteArray datei; };
    // A complete entry precedes the faulty one in the five files, so its row is in the result
    // although the file is refused. Code that uses a result has to look at fehler first; the
    // presence of rows says nothing about success.
    const QByteArray gut = camtEintrag(kCamtLastschrift);
    const Case cases[] = {
        {"no amount", camtDatei(gut + camtEintrag("<CdtDbtInd>CRDT</CdtDbtInd><BookgDt><Dt>2024-01-02</Dt></BookgDt>"))},
        {"no mark", camtDatei(gut + camtEintrag("<Amt>1</Amt><BookgDt><Dt>2024-01-02</Dt></BookgDt>"))},
        {"no date", camtDatei(gut + camtEintrag("<Amt>1</Amt><CdtDbtInd>CRDT</CdtDbtInd>"))},
        {"bad date", camtDatei(gut + camtEintrag("<Amt>1</Amt><CdtDbtInd>CRDT</CdtDbtInd><BookgDt><Dt>02.01.2024</Dt></BookgDt>"))},
        {"unclosed", camtDatei(gut + "<Ntry><Amt>1</Amt>")},
    };
    for (const Case& c : cases) {
        const BankDateiErgebnis b = BankCamtLesen(c.datei, BankDatumArt::Buchungstag);
        EXPECT_EQ(b.fehler, CamtFormatFehlerText()) << c.name;
        EXPECT_EQ(b.profil, u"010503020406") << c.name;
        ASSERT_FALSE(b.zeilen.isEmpty()) << c.name;
        EXPECT_EQ(b.zeilen[0].empfaenger, u"Stadtwerke") << c.name;
    }
    // A document with no entries counts as read: no error and no rows.
    const BankDateiErgebnis leer = BankCamtLesen("<Document/>", BankDatumArt::Buchungstag);
    EXPECT_TRUE(leer.fehler.isEmpty());
    EXPECT_TRUE(leer.zeilen.isEmpty());
}

TEST(BankCamt, NotUtf8IsReadAsWindows1252)
{
    // The single byte FC is not valid UTF-8, so the bytes are decoded as Windows-1252, where it is
    // the letter ü.
    const QByteArray e = camtEintrag("<Amt>1</Amt><CdtDbtInd>CRDT</CdtDbtInd><BookgDt><Dt>2024-01-02</Dt></BookgDt>"
                                     "<RmtInf><Ustrd>M\xFC" "ller</Ustrd></RmtInf>");
    const BankDateiErgebnis b = BankCamtLesen(camtDatei(e), BankDatumArt::Buchungstag);
    ASSERT_EQ(b.zeilen.size(), 1);
    EXPECT_EQ(b.zeilen[0].verwendungszweck, q("Müller"));
}

TEST(BankCamt, RealStatementsAddUpToTheirBalances)
{
    SKIP_WITHOUT_REAL_DATA();
    // The sums can be followed from the rows listed in the test further down: for the first file,
    // debits of 2,00, 3,00 and 6,00 and a credit of 1,00 make -10.00.
    struct Case { const char* file; const char* sum; int rows; };
    const Case cases[] = {
        {"camt053_001_02_de_vrbank.xml", "-10.00", 4},
        {"camt052_001_02_de_vrbank.xml", "5.00", 2},
        {"camt052_001_08_de_hbci4java.xml", "-34.00", 1},
    };
    for (const Case& c : cases) {
        // The choice of date must change neither the number of rows nor the sum.
        for (BankDatumArt art : {BankDatumArt::Buchungstag, BankDatumArt::Valuta}) {
            const BankDateiErgebnis b = BankCamtLesen(realDataBytes(QString::fromLatin1(c.file)), art);
            EXPECT_TRUE(b.fehler.isEmpty()) << c.file;
            EXPECT_EQ(b.zeilen.size(), c.rows) << c.file;
            EXPECT_EQ(bankSumme(b), Money::fromSql(QString::fromLatin1(c.sum), Rounding::HalfAwayFromZero)) << c.file;
            for (const BankDateiZeile& z : b.zeilen)
                EXPECT_TRUE(QDate::fromString(z.datum, u"dd.MM.yyyy").isValid()) << c.file << " " << z.datum.toStdString();
        }
    }
    const BankDateiErgebnis ubs = BankCamtLesen(realDataBytes(QStringLiteral("camt053_001_08_ch_ubs.xml")), BankDatumArt::Valuta);
    EXPECT_TRUE(ubs.fehler.isEmpty());
    EXPECT_EQ(ubs.zeilen.size(), 3);
}

namespace {

QString camtZeilen(const BankDateiErgebnis& b)
{
    // Puts the five compared fields of a row into one line, so a single comparison covers a whole
    // result and a difference shows in its context.
    QStringList r;
    for (const BankDateiZeile& z : b.zeilen)
        r << z.datum + u'|' + z.betrag + u'|' + z.empfaenger + u'|' + z.verwendungszweck + u'|' + z.sollHaben;
    return r.join(u'\n');
}

} // namespace

TEST(BankCamt, RealStatementsGiveTheirRowsAlsoWithWindowsLineEnds)
{
    SKIP_WITHOUT_REAL_DATA();
    struct Case { const char* file; QStringList zeilen; };
    const Case cases[] = {
        {"camt053_001_02_de_vrbank.xml",
         {"27.12.2013|2,00|Testkonto Nummer 2|TEST BERWEISUNG MITTELS BLZUND KONTONUMMER - DTA|s",
          "27.12.2013|3,00|Testkonto Nummer 2|Test+berweisung mit BIC und IBAN SEPA IBAN: DE58740618130100033626 BIC: "
          "GENODEF1PFK|s",
          "27.12.2013|1,00||R CKBUCHUNG|",
          // two remittance lines with nothing but a line break between them are one purpose
          "27.12.2013|6,00|Testkonto Nummer 1|Sammelueberwseisung 2. Zahlung   TAN:283044   |s"}},
        {"camt052_001_02_de_vrbank.xml",
         {"27.12.2013|2,00||TEST BERWEISUNG MITTELS BLZ UND KONTONUMMER - DTA|",
          "27.12.2013|3,00||Testüberweisung mit BIC und IBAN SEPA IBAN: DE14740618130000033626 BIC: GENODEF1PFK|"}},
        {"camt052_001_08_de_hbci4java.xml", {"10.11.2023|34,00|Beispiel AG|Verwendungszweck|s"}},
        {"camt053_001_08_ch_ubs.xml",
         {"20.06.2023|474,4||INVOICE R77561|", "20.06.2023|88,85|||", "20.06.2023|20,97|DHL Express (Schweiz) AG||s"}},
    };
    for (const Case& c : cases) {
        const QByteArray lf = realDataBytes(QString::fromLatin1(c.file));
        QByteArray crlf = lf;
        // Turns existing CR LF into LF first. Otherwise a file that already has Windows line ends
        // would get a second carriage return on those lines.
        crlf.replace("\r\n", "\n").replace("\n", "\r\n");
        for (const QByteArray& datei : {lf, crlf}) {
            const BankDateiErgebnis b = BankCamtLesen(datei, BankDatumArt::Buchungstag);
            EXPECT_TRUE(b.fehler.isEmpty()) << c.file;
            EXPECT_EQ(camtZeilen(b), c.zeilen.join(u'\n')) << c.file;
        }
    }
}

TEST(BankCamt, TagsAreReadWithTheBlanksXmlAllowsInThem)
{
    const BankDateiErgebnis schlicht = BankCamtLesen(camtDatei(camtEintrag(kCamtLastschrift)), BankDatumArt::Buchungstag);
    ASSERT_EQ(schlicht.zeilen.size(), 1);
    const QByteArray varianten[] = {
        "<Ntry >" + QByteArray(kCamtLastschrift) + "</Ntry >",
        "<Ntry\n>" + QByteArray(kCamtLastschrift) + "</Ntry\r\n\t>",
        "<Ntry>" + QByteArray(kCamtLastschrift).replace("</Amt>", "</Amt >").replace("<BookgDt>", "<BookgDt >")
            + "</Ntry>",
    };
    for (const QByteArray& e : varianten) {
        // The entry is doubled to check its end tag too. If "</Ntry >" were not recognised, the
        // first entry would not be closed before the second begins, and two equal rows could not
        // come out.
        const BankDateiErgebnis b = BankCamtLesen(camtDatei(e + "\n" + e), BankDatumArt::Buchungstag);
        EXPECT_TRUE(b.fehler.isEmpty()) << e.constData();
        EXPECT_EQ(camtZeilen(b), camtZeilen(schlicht) + u'\n' + camtZeilen(schlicht)) << e.constData();
    }
}

TEST(BankCamt, TextsAreReadAsXmlWritesThem)
{
    // Neighbouring Ustrd elements are joined when nothing or just a line break lies between them;
    // if blanks follow the break, the next element is ignored. Inside a text the break goes and
    // the blanks stay, so "Zeile" and "weiter" end up two blanks apart. In the last case "Referenz
    // 123" is left out and the next text stands alone.
    struct Case { const char* ustrd; const char* zweck; };
    const Case cases[] = {
        {"<Ustrd>Miete &lt;Mai&gt; &quot;B&quot; M&#252;ller</Ustrd>", "Miete <Mai> \"B\" Müller"},
        {"<Ustrd><![CDATA[A & B]]></Ustrd>", "A & B"},
        // The banks split long texts into several lines; line breaks go, blanks stay.
        {"<Ustrd>Teil 1</Ustrd><Ustrd> Teil 2</Ustrd>\n<Ustrd>Teil 3</Ustrd>", "Teil 1 Teil 2Teil 3"},
        {"<Ustrd>Teil 1</Ustrd>\n  <Ustrd>nicht</Ustrd>", "Teil 1"},
        {"<Ustrd>Zeile\n  weiter</Ustrd>", "Zeile  weiter"},
        {"<Ustrd>Referenz 123</Ustrd><Ustrd>Miete</Ustrd>", "Miete"},
    };
    for (const Case& c : cases) {
        const QByteArray e = camtEintrag(QByteArray("<Amt>1</Amt><CdtDbtInd>CRDT</CdtDbtInd><BookgDt><Dt>2024-01-02</Dt>"
                                                    "</BookgDt><RmtInf>") + c.ustrd + "</RmtInf>");
        const BankDateiErgebnis b = BankCamtLesen(camtDatei(e), BankDatumArt::Buchungstag);
        ASSERT_EQ(b.zeilen.size(), 1) << c.ustrd;
        EXPECT_EQ(b.zeilen[0].verwendungszweck, q(c.zweck)) << c.ustrd;
    }
}

TEST(BankCamt, EveryStatementsEntriesKeepTheirOwnAmounts)
{
    // The balances between two statements belong to no entry.
    const QByteArray stmt2 = "</Stmt><Stmt><Bal><Amt Ccy=\"EUR\">9999.00</Amt><CdtDbtInd>CRDT</CdtDbtInd>"
                             "<Dt><Dt>2024-02-29</Dt></Dt></Bal>\n";
    // Between the two entries lies a balance of 9999.00 marked as a credit. A reader that searched
    // beyond the bounds of an entry could pick up this amount and mark; the second row must still
    // be 12,5 with "s".
    const QByteArray datei = camtDatei(camtEintrag(kCamtLastschrift) + stmt2 + camtEintrag(kCamtLastschrift));
    const BankDateiErgebnis b = BankCamtLesen(datei, BankDatumArt::Buchungstag);
    EXPECT_TRUE(b.fehler.isEmpty());
    ASSERT_EQ(b.zeilen.size(), 2);
    EXPECT_EQ(b.zeilen[1].betrag, u"12,5");
    EXPECT_EQ(b.zeilen[1].sollHaben, u"s");
}

TEST(BankCamt, BrokenFilesAreRefusedAfterOnePass)
{
    const QByteArray gut = camtEintrag(kCamtLastschrift);
    struct Case { const char* name; QByteArray datei; int zeilen; };
    // 175000 starts of six bytes make over a megabyte, and a search for the end that began anew at
    // each start would take time growing with the square of their number. In the cut-off file 30
    // of the 36 bytes after the last entry are removed, so both entries are whole and the damaged
    // closing tags alone cause the refusal. Two documents in a row give the row of the first and
    // an error.
    const Case cases[] = {
        // A megabyte of entry starts without ends.
        {"entry starts only", camtDatei(gut + QByteArray("<Ntry>").repeated(175000)), 1},
        {"entry starts and amounts", camtDatei(QByteArray("<Ntry><Amt>1</Amt>").repeated(60000)), 0},
        {"cut off", camtDatei(gut + gut).chopped(30), 2},
        {"no XML", "Buchungstag;Betrag\n01.02.2024;1,00\n", 0},
        {"second document", camtDatei(gut) + camtDatei(gut), 1},
    };
    for (const Case& c : cases) {
        const BankDateiErgebnis b = BankCamtLesen(c.datei, BankDatumArt::Buchungstag);
        EXPECT_EQ(b.fehler, CamtFormatFehlerText()) << c.name;
        EXPECT_EQ(b.zeilen.size(), c.zeilen) << c.name;
    }
}

namespace {

QByteArray raibaV3(const QByteArray& saetze)
{
    // Two lines stand before the header and three after the records, the last two with balances;
    // none of them may turn up as a row. The umlauts are single Windows-1252 bytes. A complete
    // record has to fill the 14 columns of the header.
    return "Umsatzanzeige\nKonto;123\n"
           "Buchungstag;Valuta;Textschl\xFC" "ssel;Primanota;Zahlungsempf\xE4nger;Zahlungsempf\xE4ngerKto;Zahlungsempf\xE4ngerIBAN;"
           "Zahlungsempf\xE4ngerBLZ;Zahlungsempf\xE4ngerBIC;Vorgang/Verwendungszweck;Kundenreferenz;W\xE4hrung;Umsatz;Soll/Haben\n"
        + saetze + "\n;;\nAnfangssaldo;1\nEndsaldo;2\n";
}

} // namespace

TEST(BankRaiba, HeaderVariantsPickTheirColumns)
{
    // This variant has two name columns, and the name is taken from the second, "Müller & Co" and
    // not "Verein". The last heading is empty, yet its column holds the debit or credit mark.
    const QByteArray v1 =
        "\"Buchungstag\";\"Valuta\";\"Auftraggeber/Zahlungsempf\xE4nger\";\"Empf\xE4nger/Zahlungspflichtiger\";\"Konto-Nr.\";"
        "\"IBAN\";\"BLZ\";\"BIC\";\"Vorgang/Verwendungszweck\";\"Kundenreferenz\";\"W\xE4hrung\";\"Umsatz\";\"\"\n"
        "\"02.01.2024\";\"03.01.2024\";\"Verein\";\"M\xFCller & Co\";\"\";\"DE1\";\"\";\"\";\"Beitrag\n2024\";\"\";\"EUR\";\"30,00\";\"H\"\n"
        "x\ny\nz\n";
    // Here the last heading is a single blank, and there is one name column. The five lines after
    // the record, like the three in the variant before, must not become rows.
    const QByteArray v2 =
        "\"Buchungstag\";\"Valuta\";\"Textschl\xFCssel\";\"Primanota\";\"Zahlungsempf\xE4nger\";\"Zahlungsempf\xE4ngerKto\";"
        "\"Zahlungsempf\xE4ngerIBAN\";\"Zahlungsempf\xE4ngerBLZ\";\"Zahlungsempf\xE4ngerBIC\";\"Vorgang/Verwendungszweck\";\"Kundenreferenz\";\"W\xE4hrung\";\"Umsatz\";\" \"\n"
        "\"02.01.2024\";\"03.01.2024\";\"\";\"\";\"Stadtwerke\";\"\";\"\";\"\";\"\";\"Strom\";\"\";\"EUR\";\"12,50\";\"S\"\n"
        "a\nb\nc\nd\ne\n";
    struct Case { const char* name; QByteArray datei; BankDatumArt art; const char* datum; const char* betrag;
                  const char* sh; const char* empf; const char* zweck; };
    const Case cases[] = {
        {"v1 booking", v1, BankDatumArt::Buchungstag, "02.01.2024", "30,00", "H", "Müller & Co", "Beitrag2024"},
        {"v1 value", v1, BankDatumArt::Valuta, "03.01.2024", "30,00", "H", "Müller & Co", "Beitrag2024"},
        {"v2", v2, BankDatumArt::Valuta, "03.01.2024", "12,50", "S", "Stadtwerke", "Strom"},
        {"v3", raibaV3("29.02.2023;01.03.2023;;;Hans;;;;;Miete\nM\xE4rz;;EUR;500,00;S"), BankDatumArt::Buchungstag,
         "28.02.2023", "500,00", "S", "Hans", "MieteMärz"},
    };
    for (const Case& c : cases) {
        const BankDateiErgebnis b = BankRaibaCsvLesen(c.datei, c.art);
        ASSERT_TRUE(b.fehler.isEmpty()) << c.name;
        EXPECT_EQ(b.profil, u"06010702080910110312130405") << c.name;
        EXPECT_TRUE(b.filtern);
        ASSERT_EQ(b.zeilen.size(), 1) << c.name;
        const BankDateiZeile& z = b.zeilen[0];
        EXPECT_EQ(z.datum, q(c.datum)) << c.name;
        EXPECT_EQ(z.betrag, q(c.betrag)) << c.name;
        EXPECT_EQ(z.sollHaben, q(c.sh)) << c.name;
        EXPECT_EQ(z.empfaenger, q(c.empf)) << c.name;
        EXPECT_EQ(z.verwendungszweck, q(c.zweck)) << c.name;
    }
}

TEST(BankRaiba, BrokenFilesGiveTheFormatMessage)
{
    // profil tells whether the header was recognised before the file failed. A header that is the
    // last line does not count, so the second case ends like a file with no header, while a faulty
    // record below a good header leaves the profile filled.
    struct Case { const char* name; QByteArray datei; bool profil; };
    const Case cases[] = {
        {"no header", "Datum;Betrag\n01.01.2024;5\n", false},
        {"header last", "Umsatzanzeige\nBuchungstag;Valuta;Textschl\xFCssel;Primanota;Zahlungsempf\xE4nger;Zahlungsempf\xE4ngerKto;"
                        "Zahlungsempf\xE4ngerIBAN;Zahlungsempf\xE4ngerBLZ;Zahlungsempf\xE4ngerBIC;Vorgang/Verwendungszweck;"
                        "Kundenreferenz;W\xE4hrung;Umsatz;Soll/Haben\n", false},
        {"too few fields", raibaV3("02.01.2024;03.01.2024;;;Hans;S"), true},
        {"date not a number", raibaV3("0x.01.2024;03.01.2024;;;Hans;;;;;Miete;;EUR;5,00;S"), true},
    };
    for (const Case& c : cases) {
        const BankDateiErgebnis b = BankRaibaCsvLesen(c.datei, BankDatumArt::Buchungstag);
        EXPECT_EQ(b.fehler, ImportFehlerText(1)) << c.name;
        EXPECT_EQ(!b.profil.isEmpty(), c.profil) << c.name;
    }
}

TEST(BankRaiba, NewFormatIsReadBottomUp)
{
    const QByteArray kopf =
        "Bezeichnung Auftragskonto;IBAN Auftragskonto;BIC Auftragskonto;Bankname Auftragskonto;Buchungstag;Valutadatum;"
        "Name Zahlungsbeteiligter;IBAN Zahlungsbeteiligter;BIC (SWIFT-Code) Zahlungsbeteiligter;Buchungstext;Verwendungszweck;"
        "Betrag;Waehrung\n";
    // The rows come back in reverse, so the last record becomes row 0. The amounts carry their own
    // minus, hence the empty debit mark. The quoted semicolon belongs to the name "Drit;ter", and
    // the apostrophe is dropped from "Zwei's".
    const QByteArray datei = kopf
        + "G;DE1;B;V;01.01.2024;02.01.2024;Erster;;;T;Eins;-1,00;EUR\n"
          "G;DE1;B;V;03.01.2024;04.01.2024;Zweiter;;;T;Zwei's;2;EUR\n"
          "G;DE1;B;V;29.02.2023;06.01.2024;\"Drit;ter\";;;T;Drei;-3,5;EUR\n";
    const BankDateiErgebnis b = BankRaibaCsvLesen(datei, BankDatumArt::Buchungstag);
    ASSERT_TRUE(b.fehler.isEmpty());
    EXPECT_EQ(b.profil, u"0607010803020910041112");
    ASSERT_EQ(b.zeilen.size(), 3);
    EXPECT_EQ(b.zeilen[0].empfaenger, u"Drit;ter");
    EXPECT_EQ(b.zeilen[0].datum, u"28.02.2023");
    EXPECT_EQ(b.zeilen[0].betrag, u"-3,5");
    EXPECT_EQ(b.zeilen[1].verwendungszweck, u"Zweis");
    EXPECT_EQ(b.zeilen[2].betrag, u"-1,00");
    EXPECT_TRUE(b.zeilen[2].sollHaben.isEmpty());
    EXPECT_EQ(BankRaibaCsvLesen(datei, BankDatumArt::Valuta).zeilen[2].datum, u"02.01.2024");
}

TEST(BankRaiba, RealAtruviaExportAsUtf8AndAsWindows1252)
{
    SKIP_WITHOUT_REAL_DATA();
    const QByteArray roh = realDataBytes(QStringLiteral("bankcsv_volksbank_atruvia.csv"));
    ASSERT_TRUE(Codepage::hasUtf8Bom(roh));
    const QString text = Codepage::decodeUtf8OrWindows1252(roh);
    QByteArray cp1252 = Codepage::toWindows1252(text);
    // The second copy differs in encoding and line ends at once, and must still give the same
    // rows.
    cp1252.replace("\n", "\r\n");
    for (const QByteArray& datei : {roh, cp1252}) {
        const BankDateiErgebnis b = BankRaibaCsvLesen(datei, BankDatumArt::Buchungstag);
        ASSERT_TRUE(b.fehler.isEmpty());
        EXPECT_EQ(b.profil, u"0607010803020910041112");
        ASSERT_EQ(b.zeilen.size(), 4);
        EXPECT_EQ(b.zeilen[3].datum, u"04.10.2023");
        EXPECT_EQ(b.zeilen[3].betrag, u"-6");
        EXPECT_EQ(b.zeilen[3].empfaenger, u"Name des Zahlungsbeteiligten");
        EXPECT_EQ(b.zeilen[2].datum, u"02.10.2023");
        EXPECT_TRUE(b.zeilen[2].empfaenger.contains(q("ä"))) << b.zeilen[2].empfaenger.toStdString();
        EXPECT_EQ(BankRaibaCsvLesen(datei, BankDatumArt::Valuta).zeilen[2].datum, u"04.10.2023");
    }
}

TEST(BankRaiba, SparkasseCamtCsvHasNoReader)
{
    SKIP_WITHOUT_REAL_DATA();
    const BankDateiErgebnis b = BankRaibaCsvLesen(realDataBytes(QStringLiteral("bankcsv_sparkasse_camt_v2.csv")), BankDatumArt::Buchungstag);
    // The headings of this export are unknown to the reader. It is refused before a profile is
    // chosen, so the result has neither profile nor rows.
    EXPECT_EQ(b.fehler, ImportFehlerText(1));
    EXPECT_TRUE(b.profil.isEmpty());
    EXPECT_TRUE(b.zeilen.isEmpty());
}

TEST(BankMt940, MovementLinesByLayoutAndMark)
{
    // The line starts with the value date as YYMMDD; a booking day as MMDD, without a year, may
    // follow. Its year is worked out from the value date: 231229 with 0102 gives 02.01.2024, and
    // 240102 with 1229 gives 29.12.2023. Without a booking day the value date takes its place.
    struct Case { const char* zeile61; BankDatumArt art; const char* datum; const char* sh; const char* betrag; };
    // D becomes "S" and C becomes "H". An R in front reverses this, so RD gives "H" and RCR gives
    // "S", while the R behind the C in CR300, changes nothing. A comma with no digits after it is
    // dropped, which leaves "300".
    const Case cases[] = {
        {":61:2401020102D123,45NTRFNONREF", BankDatumArt::Buchungstag, "02.01.2024", "S", "123,45"},
        {":61:2401020102D123,45NTRFNONREF", BankDatumArt::Valuta, "02.01.2024", "S", "123,45"},
        {":61:2312290102C50,00NTRFNONREF", BankDatumArt::Buchungstag, "02.01.2024", "H", "50,00"},
        {":61:2312290102C50,00NTRFNONREF", BankDatumArt::Valuta, "29.12.2023", "H", "50,00"},
        {":61:2401021229C50,00NTRFNONREF", BankDatumArt::Buchungstag, "29.12.2023", "H", "50,00"},
        {":61:2401050105RD20,00NTRFNONREF", BankDatumArt::Buchungstag, "05.01.2024", "H", "20,00"},
        {":61:0709040904RCR204,88NRTINONREF", BankDatumArt::Buchungstag, "04.09.2007", "S", "204,88"},
        {":61:0709040904CR300,NTRFTFNr 40005", BankDatumArt::Buchungstag, "04.09.2007", "H", "300"},
        {":61:240105D7,5NTRFNONREF", BankDatumArt::Buchungstag, "05.01.2024", "S", "7,5"},
        {":61:2302290229D1,00NTRF", BankDatumArt::Valuta, "28.02.2023", "S", "1,00"},
    };
    for (const Case& c : cases) {
        const QByteArray datei = QByteArray(":20:X\r\n:60F:C240101EUR0,00\r\n") + c.zeile61 + "\r\n:86:166?20Zweck\r\n:62F:C240101EUR0,00\r\n";
        const BankDateiErgebnis b = BankMt940Lesen(datei, c.art);
        ASSERT_TRUE(b.fehler.isEmpty()) << c.zeile61;
        ASSERT_EQ(b.zeilen.size(), 1) << c.zeile61;
        EXPECT_EQ(b.zeilen[0].datum, q(c.datum)) << c.zeile61;
        EXPECT_EQ(b.zeilen[0].sollHaben, q(c.sh)) << c.zeile61;
        EXPECT_EQ(b.zeilen[0].betrag, q(c.betrag)) << c.zeile61;
    }
}

TEST(BankMt940, SubfieldsFromTheMandateTextOn)
{
    // The purpose starts behind SVWZ+ if the text has it, which drops EREF+123; otherwise it
    // starts at ?20, and ?00 stays out. Subfields are joined without a blank, so "Miete Januar"
    // and "Wohnung 3" become "Miete JanuarWohnung 3". In the third case a line end falls inside
    // the tag ?21, so the lines have to be joined before the subfields are split.
    struct Case { const char* feld86; const char* name; const char* zweck; };
    const Case cases[] = {
        {":86:166?20EREF+123?21SVWZ+Miete Januar?22Wohnung 3?32Hausverwaltung Nord", "Hausverwaltung Nord", "Miete JanuarWohnung 3"},
        {":86:166?00GUTSCHRIFT?20Beitrag?21 2024?32Max?33 Muster", "Max Muster", "Beitrag 2024"},
        {":86:166?20Rech?2\r\n1nung?23x?32A", "A", "Rechnungx"},
        {":86:166?20EREF+1?21KREF+2?22SVWZ+", "", ""},
    };
    for (const Case& c : cases) {
        const QByteArray datei = QByteArray(":61:2401020102D1,00NTRF\r\n") + c.feld86 + "\r\n";
        const BankDateiErgebnis b = BankMt940Lesen(datei, BankDatumArt::Buchungstag);
        ASSERT_EQ(b.zeilen.size(), 1) << c.feld86;
        EXPECT_EQ(b.zeilen[0].empfaenger, q(c.name)) << c.feld86;
        EXPECT_EQ(b.zeilen[0].verwendungszweck, q(c.zweck)) << c.feld86;
    }
}

TEST(BankMt940, MovementWithoutTextRefusesTheFile)
{
    // The second movement has no :86: line. Once the closing balance follows it and once the file
    // ends there, so the gap must be noticed even when no later line reveals it.
    const char* dateien[] = {
        ":61:2401020102D1,00NTRF\n:86:?20a\n:61:2401020102D2,00NTRF\n:62F:C240101EUR0,00\n",
        ":61:2401020102D1,00NTRF\n:86:?20a\n:61:2401020102D2,00NTRF",
    };
    for (const char* d : dateien) {
        const BankDateiErgebnis b = BankMt940Lesen(d, BankDatumArt::Buchungstag);
        EXPECT_EQ(b.fehler, ImportFehlerText(2));
        EXPECT_EQ(b.profil, u"06010702080910110312130405");
    }
    const BankDateiErgebnis leer = BankMt940Lesen("", BankDatumArt::Buchungstag);
    EXPECT_TRUE(leer.fehler.isEmpty());
    EXPECT_TRUE(leer.zeilen.isEmpty());
}

namespace {

// Closing minus opening balance, summed over the statements of a file.
Money mt940Saldenbewegung(const QByteArray& datei)
{
    // Matches opening balances (60) and closing ones (62), each as F or M, with the mark, six date
    // digits, three currency letters and the amount. The multiline option lets ^ match at the
    // start of each line. A closing balance that the next statement repeats as its opening one
    // cancels out in the sum.
    static const QRegularExpression saldo(QStringLiteral("^:(60|62)[FM]:([CD])\\d{6}[A-Z]{3}([0-9]+,[0-9]*)"),
                                          QRegularExpression::MultilineOption);
    Money s;
    auto it = saldo.globalMatch(QString::fromLatin1(datei));
    while (it.hasNext()) {
        const auto m = it.next();
        QString betrag = m.captured(3);
        // An amount such as "130," may end in its comma; the added zero gives the parser a digit
        // behind it.
        if (betrag.endsWith(u','))
            betrag += u'0';
        Money b = Money::parse(betrag, u',', QChar(), Rounding::HalfAwayFromZero);
        if (m.captured(2) == u"D")
            b = -b;
        // Closing balances count as plus and opening ones as minus: C100,00 at the start and
        // C130,00 at the end give 30,00.
        s += m.captured(1) == u"62" ? b : -b;
    }
    return s;
}

} // namespace

TEST(BankMt940, RealMultiStatementFileAddsUpToItsBalances)
{
    SKIP_WITHOUT_REAL_DATA();
    const QByteArray datei = realDataBytes(QStringLiteral("mt940_de_sepa_betterplace.sta"));
    for (BankDatumArt art : {BankDatumArt::Buchungstag, BankDatumArt::Valuta}) {
        const BankDateiErgebnis b = BankMt940Lesen(datei, art);
        ASSERT_TRUE(b.fehler.isEmpty());
        EXPECT_EQ(b.zeilen.size(), datei.count(":61:"));
        // Movements and balances are read by separate code, so a wrong sign or a lost row shows up
        // as a difference.
        EXPECT_EQ(bankSumme(b), mt940Saldenbewegung(datei));
        for (const BankDateiZeile& z : b.zeilen)
            EXPECT_TRUE(QDate::fromString(z.datum, u"dd.MM.yyyy").isValid()) << z.datum.toStdString();
    }
}

TEST(BankMt940, RealSparkasseFileWithFreeText)
{
    SKIP_WITHOUT_REAL_DATA();
    const QByteArray datei = realDataBytes(QStringLiteral("mt940_de_sparkasse_buxtehude.sta"));
    const BankDateiErgebnis b = BankMt940Lesen(datei, BankDatumArt::Buchungstag);
    ASSERT_TRUE(b.fehler.isEmpty());
    ASSERT_EQ(b.zeilen.size(), 3);
    EXPECT_EQ(b.zeilen[0].betrag, u"119,35");
    EXPECT_EQ(b.zeilen[0].sollHaben, u"S");
    EXPECT_EQ(b.zeilen[0].datum, u"27.11.2018");
    EXPECT_EQ(b.zeilen[0].verwendungszweck, u"basically some information here lots of information then some");
    EXPECT_TRUE(b.zeilen[2].verwendungszweck.contains(q("ümläuté"))) << b.zeilen[2].verwendungszweck.toStdString();
    // The same file in an 8-bit code page keeps its umlauts.
    const BankDateiErgebnis cp = BankMt940Lesen(Codepage::toWindows1252(QString::fromUtf8(datei)), BankDatumArt::Buchungstag);
    EXPECT_EQ(cp.zeilen[2].verwendungszweck, b.zeilen[2].verwendungszweck);
}

namespace {

QByteArray paypalZeile(const char* datum, const char* beschreibung, const char* waehrung, const char* brutto,
                       const char* gebuehr, const char* name11, const char* name12, const char* feld16)
{
    // Of the twenty fields eight are set from the arguments and the rest stay "x", so a reader
    // that took an unused column would deliver an "x". The quotes added below are not escaped, so
    // an argument must not contain one.
    QStringList f(20, QStringLiteral("x"));
    f[0] = q(datum); f[3] = q(beschreibung); f[4] = q(waehrung); f[5] = q(brutto); f[6] = q(gebuehr);
    f[11] = q(name11); f[12] = q(name12); f[16] = q(feld16);
    for (QString& s : f)
        s = u'"' + s + u'"';
    return f.join(u',').toUtf8() + "\n";
}

// A byte order mark and the first six headings. They are enough for the reader to recognise the
// file, although the records built above have 20 fields.
const QByteArray kPayPalKopf = "\xEF\xBB\xBF\"Datum\",\"Uhrzeit\",\"Zeitzone\",\"Beschreibung\",\"W\xC3\xA4hrung\",\"Brutto\"\n";

} // namespace

TEST(BankPayPal, FeeRowsAndCurrencyNotes)
{
    // The first record gives one row for the gross amount and one for the fee; the second has a
    // fee of 0,00 and gives one row, three in total. The name comes from field 11, or from field
    // 12 when that is empty, as with "Anna". The purpose is field 16, or the description when that
    // is empty.
    const QByteArray datei = kPayPalKopf
        + paypalZeile("02.01.2024", "Zahlung", "USD", "10,00", "-0,35", "Shop", "Bank", "")
        + paypalZeile("29.02.2023", "Spende", "EUR", "5,00", "0,00", "", "Anna", "R-17");
    const BankDateiErgebnis b = BankPayPalLesen(datei);
    ASSERT_TRUE(b.fehler.isEmpty());
    EXPECT_TRUE(b.filtern);
    ASSERT_EQ(b.zeilen.size(), 3);
    // A currency other than EUR is noted in front of the purpose with its code; the fee row gets
    // the note without the code.
    EXPECT_EQ(b.zeilen[0].verwendungszweck, q("Achtung Fremdwährung: USD Zahlung"));
    EXPECT_EQ(b.zeilen[0].empfaenger, u"Shop");
    EXPECT_EQ(b.zeilen[1].betrag, u"-0,35");
    EXPECT_EQ(b.zeilen[1].empfaenger, q("Gebühr: Shop"));
    EXPECT_EQ(b.zeilen[1].verwendungszweck, q("Achtung Fremdwährung: Gebühr"));
    EXPECT_EQ(b.zeilen[1].datum, u"02.01.2024");
    EXPECT_EQ(b.zeilen[2].empfaenger, u"Anna");
    EXPECT_EQ(b.zeilen[2].verwendungszweck, u"R-17");
    EXPECT_EQ(b.zeilen[2].datum, u"28.02.2023");
}

TEST(BankPayPal, ActivityOverviewsAndShortLinesAreRefused)
{
    SKIP_WITHOUT_REAL_DATA();
    const BankDateiErgebnis aktiv = BankPayPalLesen(realDataBytes(QStringLiteral("paypal_de_activity_41col.csv")));
    EXPECT_EQ(aktiv.fehler, ImportFehlerText(3));
    EXPECT_TRUE(aktiv.zeilen.isEmpty());
    // The header is accepted, but the record has just two fields, so here the refusal comes from
    // the record and not from the header.
    const BankDateiErgebnis kurz = BankPayPalLesen(kPayPalKopf + "\"02.01.2024\",\"x\"\n");
    EXPECT_EQ(kurz.fehler, ImportFehlerText(3));
}

