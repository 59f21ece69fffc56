/*
 * Generates ELSTER XML for VAT returns and income statements and checks the bytes against literal
 * text, a reference return and the header schema. The generators take little by argument: the
 * period, the fiscal year and Kz38Text are globals, and names and addresses are settings in the
 * database. A test therefore changes these first and calls the generator afterwards. Small helpers
 * turn XML into element paths, splice in a transfer header and run xmllint. The income-statement
 * fixture replaces the form keys with a handful of its own, so the expected trees stay short.
 */
#include "ProgramEnvironment.h"
#include "RealData.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "tax/ElsterXml.h"
#include "tax/Unit_Elster_EUER.h"
#include "tax/Unit_Elster_UStVA.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Decodes UTF-8 because some setting names and expected messages hold umlauts, as in
// EL_EÜR_BETRIEB_VERKAUF; Latin-1 would split such a letter into two characters.
QString q(const char* s) { return QString::fromUtf8(s); }

// Takes amounts with a decimal point and an optional minus sign, which is plain ASCII.
// Half-away-from-zero rounding treats input tax and sales tax alike in spite of their signs.
Money geld(const char* s) { return Money::fromSql(QString::fromLatin1(s), Rounding::HalfAwayFromZero); }

// Builds one row of the VAT table. In these tests bem is 1 for sales and 2 for input tax, an empty
// key figure means the row has none of that kind, and level 1 adds the tax to the total while 999
// keeps it out.
UStKennzahlZeile ust(int bem, const char* bemKz, const char* basis, const char* steuKz, const char* vstKz,
                     const char* steuer, int level)
{
    UStKennzahlZeile z;
    z.ustVstBem = bem;
    z.ustBemKzNum = QString::fromLatin1(bemKz);
    z.bemessWert = geld(basis);
    z.ustSteuKzNum = QString::fromLatin1(steuKz);
    z.vstSteuKzNum = QString::fromLatin1(vstKz);
    z.steuerWert = geld(steuer);
    z.levelSumme = level;
    return z;
}

// The VAT table of the reference return: 19 % and 7 % sales, input tax.
QList<UStKennzahlZeile> referenzTabelle()
{
    // The taxes add up to the payable amount the return must show in Kz83: 13691.02 + 523.32 -
    // 955.20 = 13259.14. The input tax is stored negative, so a plain sum is enough.
    return {ust(1, "81", "72058", "", "", "13691.02", 1), ust(1, "86", "7476", "", "", "523.32", 1),
            ust(2, "", "0", "", "66", "-955.20", 1)};
}

// Element paths below Nutzdaten (local names), in document order.
QStringList nutzdatenPfade(const QByteArray& xml)
{
    // Keeps a stack of the open element names and records the joined stack at each start tag. For
    // a root A with child B it yields "A" and "A/B". Texts and attributes are ignored, so two
    // files with different figures can still have equal paths.
    QXmlStreamReader r(xml);
    QStringList pfad, pfade;
    bool drin = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // Tested before the flag is set below, so Nutzdaten itself never enters the path and
            // its children begin at the top level.
            if (drin)
                pfad << r.name().toString(), pfade << pfad.join(u'/');
            if (r.name() == u"Nutzdaten")
                drin = true;
        } else if (r.isEndElement()) {
            // Nutzdaten was not pushed, so its end tag clears the flag instead of removing a name;
            // removeLast on the then empty stack would be invalid.
            if (r.name() == u"Nutzdaten")
                drin = false;
            else if (drin)
                pfad.removeLast();
        }
    }
    // A parse error also ends the loop. Without this check a broken document would merely return
    // the paths read up to the error.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return pfade;
}

// True if teil occurs in ganz in the same order, with gaps allowed: A, A/C is found in A, A/B,
// A/C. The return may thus hold elements the reference lacks, but may not drop or reorder one. An
// empty teil is found in any list.
bool istTeilfolge(const QStringList& teil, const QStringList& ganz)
{
    qsizetype i = 0;
    // A single greedy pass is enough, since taking the earliest match leaves the longest rest for
    // the following paths. The size check comes first so that teil is not read past its end.
    for (const QString& p : ganz)
        if (i < teil.size() && teil[i] == p)
            ++i;
    return i == teil.size();
}

// Adds the TransferHeader the ELSTER library puts in front of the data part.
QByteArray mitTransferHeader(QByteArray xml, const char* verfahren, const char* datenart)
{
    // The manufacturer number is the one the expected returns carry in Kz09. The procedure and
    // data type vary by caller: ElsterAnmeldung with UStVA, ElsterErklaerung with EUER.
    const QByteArray th = QByteArray("<TransferHeader version=\"11\"><Verfahren>") + verfahren + "</Verfahren><DatenArt>"
        + datenart + "</DatenArt><Vorgang>send-Auth</Vorgang><Testmerker>700000004</Testmerker>"
        "<HerstellerID>74931</HerstellerID><DatenLieferant>Verein</DatenLieferant><Datei>"
        "<Verschluesselung>CMSEncryptedData</Verschluesselung><Kompression>GZIP</Kompression>"
        "<TransportSchluessel/></Datei></TransferHeader>";
    // The search is for the tag without attributes, as the generators write it. The xml parameter
    // is a copy, so the caller can still compare its own bytes exactly.
    const qsizetype pos = xml.indexOf("<DatenTeil>");
    xml.insert(pos, th);
    return xml;
}

// Returns an empty string if the schema accepts the document and a text otherwise, so callers
// compare with QString(). A missing xmllint also gives a text and fails the test instead of
// passing it unchecked.
QString xmllintFehler(const QByteArray& xml)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return QStringLiteral("xmllint missing (Debian libxml2-utils)");
    // The directory and the file in it are deleted when this object goes out of scope, so it must
    // outlive the xmllint run.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("t.xml")));
    f.open(QIODevice::WriteOnly);
    f.write(xml);
    // Closing flushes the buffered bytes; xmllint opens the file by name and could otherwise read
    // a partial document.
    f.close();
    QProcess p;
    p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"),
                      realDataPath(QStringLiteral("elster_v11_header_xsd/elster11_bisNH_extern.xsd")), f.fileName()});
    p.waitForFinished(30000);
    // xmllint exits with 0 for a valid document. For others its error output names the offending
    // element, which then appears in the test failure.
    if (p.exitCode() == 0)
        return {};
    return QString::fromUtf8(p.readAllStandardError());
}

// Sets up a complete submitter for the first quarter of 2016. Tests for other years or addresses
// overwrite single globals or settings on top of this.
class ElsterXmlTest : public DataModuleTest {
protected:
    // The settings are stored under this id, and AktVereinsstammID is set to the same value so
    // that the generators look them up there.
    static constexpr qint64 kPeriode = Q_INT64_C(2401000004711);

    void SetUp() override
    {
        // Runs first because setze below goes through Form_DataCon and its database connection.
        DataModuleTest::SetUp();
        AktVereinsstammID = kPeriode;
        BeginnWJ = QDate(2016, 1, 1);
        EndeWJ = QDate(2016, 12, 31);
        // January to March is a full quarter and appears as Zeitraum 41 in the return.
        UStVonDatum = QDate(2016, 1, 1);
        UStBisDatum = QDate(2016, 3, 31);
        // Comes back as ProduktVersion in the header of the newer VAT layout.
        Programmversion = 30100;
        // The number in front of the tax office's name becomes the recipient, 3202. The value "U"
        // makes the business the data supplier; the test with the advisor empties it and gets the
        // advisor's name there instead.
        const char* const werte[][2] = {
            {"EL_STAMM_Finanzamt", "3202 Musterstadt"}, {"EL_ElsterSteuNum", "3202012312345"},
            {"EL_Daltenlieferent", "U"}, {"EL_U_Bezeichnung", "Musterfirma GmbH"},
            {"EL_U_Strasse", "Musterstrasse"}, {"EL_U_Hausnr", "1"}, {"EL_U_Plz", "12345"},
            {"EL_U_Ort", "Musterstadt"}, {"EL_U_Telefon", "0351-11111111"}, {"EL_U_Email", "buero@musterfirma.de"}};
        for (const auto& w : werte)
            setze(w[0], w[1]);
    }

    // Writing a key a second time replaces the value the generators see. Emptying a key is how the
    // tests make an optional element such as Str disappear.
    void setze(const char* schluessel, const char* wert)
    {
        // Must stay a named object: it lives to the end of the method and so covers the write
        // below, while an unnamed temporary would end at once.
        ForeignKeysOff aus(Form_DataCon->FDConnection);
        Form_DataCon->Schreiben_sonstige_angaben(kPeriode, q(schluessel), QString(), q(wert));
    }
};

} // namespace

TEST_F(ElsterXmlTest, VatReturnBefore2021HasTheReferenceFilesPathsAndFigures)
{
    SKIP_WITHOUT_REAL_DATA();
    const QByteArray unsere = UStVAXmlV11Bytes(1, 0, referenzTabelle());
    const QByteArray referenz = realDataBytes(QStringLiteral("ustva_2016q1_banana_geierlein.xml"));
    const QStringList pfade = nutzdatenPfade(unsere);
    // Compares structure only. The figures are checked separately below, because paths carry no
    // values.
    EXPECT_TRUE(istTeilfolge(nutzdatenPfade(referenz), pfade)) << pfade.join(u'\n').toStdString();
    // The figures must stand together in ascending order. Input tax of -955.20 is written as a
    // positive Kz66, and Kz83 holds the total although no table row names it.
    const QByteArray kz = "<Kz09>74931</Kz09>\n<Kz66>955.20</Kz66>\n<Kz81>72058</Kz81>\n<Kz83>13259.14</Kz83>\n<Kz86>7476</Kz86>\n";
    EXPECT_TRUE(unsere.contains(kz)) << unsere.toStdString();
    // For a quarter the tax number follows Zeitraum on the same line; a month has a line break
    // there.
    EXPECT_TRUE(unsere.contains("\n<Zeitraum>41</Zeitraum><Steuernummer>3202012312345</Steuernummer>\n"));
    EXPECT_TRUE(unsere.endsWith("</Umsatzsteuervoranmeldung>\n</Steuerfall></Anmeldungssteuern></Nutzdaten></Nutzdatenblock></DatenTeil></Elster>"));
    EXPECT_EQ(xmllintFehler(mitTransferHeader(unsere, "ElsterAnmeldung", "UStVA")), QString());
}

// Needs no reference data, since the whole document is compared with a literal. It pins the line
// breaks and the spaces after Nutzdaten and Steuerfall as well as the content.
TEST_F(ElsterXmlTest, SpecialPrepaymentBefore2021ExactBytes)
{
    Kz38Text = QStringLiteral("1200");
    // With phone and e-mail empty, the supplier block ends after Ort instead of holding empty
    // elements.
    setze("EL_U_Telefon", "");
    setze("EL_U_Email", "");
    const QByteArray erwartet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Elster xmlns=\"http://www.elster.de/elsterxml/schema/v11\">\n"
        "<DatenTeil><Nutzdatenblock><NutzdatenHeader version=\"11\">\n"
        "<NutzdatenTicket>1</NutzdatenTicket>\n"
        "<Empfaenger id=\"F\">3202</Empfaenger>\n"
        "</NutzdatenHeader>\n"
        "<Nutzdaten> <Anmeldungssteuern art=\"UStVA\" version=\"201601\"><DatenLieferant>\n"
        "<Name>Musterfirma GmbH</Name>\n"
        "<Strasse>Musterstrasse 1</Strasse>\n"
        "<PLZ>12345</PLZ>\n"
        "<Ort>Musterstadt</Ort>\n"
        "</DatenLieferant>\n"
        "<Erstellungsdatum>20240615</Erstellungsdatum>\n"
        "<Steuerfall> \n"
        "<Mandant>\n<Name>Musterfirma GmbH</Name>\n</Mandant>\n"
        "<Unternehmer>\n<Bezeichnung>Musterfirma GmbH</Bezeichnung>\n<Str>Musterstrasse</Str>\n<Hausnummer>1</Hausnummer>\n"
        "<Ort>Musterstadt</Ort>\n<PLZ>12345</PLZ>\n</Unternehmer>\n"
        "<Umsatzsteuersondervorauszahlung><Jahr>2016</Jahr>\n"
        "<Steuernummer>3202012312345</Steuernummer>\n"
        "<Kz09>74931</Kz09>\n"
        "<Kz38>1200</Kz38>\n"
        "<Kz10>1</Kz10>\n"
        "</Umsatzsteuersondervorauszahlung></Steuerfall></Anmeldungssteuern></Nutzdaten></Nutzdatenblock></DatenTeil></Elster>";
    // The first argument 3 selects the special prepayment and the second writes Kz10, which is
    // absent when 0 is passed. The table may be empty because the amount comes from Kz38Text.
    // Comparing as std::string gives a readable difference on failure.
    EXPECT_EQ(UStVAXmlV11Bytes(3, 1, {}).toStdString(), erwartet.toStdString());
}

// Covers the newer layout with a single month, an advisor as supplier and a business without a
// street. The house number is still written although Str is left out.
TEST_F(ElsterXmlTest, VatReturnFrom2021ExactBytesWithAdvisor)
{
    SKIP_WITHOUT_REAL_DATA();
    UStVonDatum = QDate(2023, 5, 1);
    UStBisDatum = QDate(2023, 5, 31);
    setze("EL_Daltenlieferent", "");
    setze("EL_U_Telefon", "");
    setze("EL_U_Email", "");
    setze("EL_U_Strasse", "");
    setze("EL_B_Vorname", "Eva");
    setze("EL_B_Nachname", "Berater");
    // The base 100.50 is rounded to a whole 101, while taxes keep their cents. Kz83 is 19.10 +
    // 1.90 = 21.00, and the row for 95 writes its tax under its own figure 98.
    const QList<UStKennzahlZeile> zeilen = {ust(1, "81", "100.50", "", "", "19.10", 1), ust(1, "90", "10", "", "", "0", 999),
                                            ust(1, "95", "10", "98", "", "1.90", 1)};
    const QByteArray erwartet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Elster xmlns=\"http://www.elster.de/elsterxml/schema/v11\">\n"
        "<DatenTeil>\n<Nutzdatenblock>\n<NutzdatenHeader version=\"11\">\n"
        "<NutzdatenTicket>1</NutzdatenTicket>\n"
        "<Empfaenger id=\"F\">3202</Empfaenger>\n"
        "<Hersteller>\n<ProduktName>KVR Kasimo</ProduktName>\n<ProduktVersion>30100</ProduktVersion>\n</Hersteller>\n"
        "</NutzdatenHeader>\n"
        "<Nutzdaten> \n"
        "<Anmeldungssteuern xmlns=\"http://finkonsens.de/elster/elsteranmeldung/ustva/v2023\" version=\"2023\">\n"
        "<Erstellungsdatum>20240615</Erstellungsdatum>\n"
        "<DatenLieferant>\n<Name>Eva Berater</Name>\n</DatenLieferant>\n"
        "<Steuerfall> \n"
        "<Berater>\n<Name>Berater</Name>\n<Vorname>Eva</Vorname>\n</Berater>\n"
        "<Mandant>\n<Name>Musterfirma GmbH</Name>\n</Mandant>\n"
        "<Unternehmer>\n<Bezeichnung>Musterfirma GmbH</Bezeichnung>\n<Hausnummer>1</Hausnummer>\n<Ort>Musterstadt</Ort>\n<PLZ>12345</PLZ>\n</Unternehmer>\n"
        "<Umsatzsteuervoranmeldung>\n<Jahr>2023</Jahr>\n<Zeitraum>05</Zeitraum>\n"
        "<Steuernummer>3202012312345</Steuernummer>\n<Kz09>74931</Kz09>\n"
        "<Kz81>101</Kz81>\n<Kz83>21.00</Kz83>\n<Kz90>10</Kz90>\n<Kz95>10</Kz95>\n<Kz98>1.90</Kz98>\n"
        "</Umsatzsteuervoranmeldung>\n</Steuerfall>\n</Anmeldungssteuern>\n</Nutzdaten>\n</Nutzdatenblock>\n</DatenTeil>\n</Elster>\n";
    // The same bytes serve both checks, so the schema judges exactly the text that was compared.
    const QByteArray b = UStVAXmlBytes(1, 0, zeilen);
    EXPECT_EQ(b.toStdString(), erwartet.toStdString());
    EXPECT_EQ(xmllintFehler(mitTransferHeader(b, "ElsterAnmeldung", "UStVA")), QString());
}

// Runs without the fixture because the list is computed from the given rows alone, with no
// database or globals prepared.
TEST(ElsterKennzahlen, ListRulesAndTheKz90Move)
{
    struct Case { const char* name; QList<UStKennzahlZeile> zeilen; QStringList erwartet; };
    // Kz83 is expected in all cases, even at 0.00. In the second case the tax shares figure 35
    // with its base, so it gets no line of its own but still counts as 7.00. In the third, -10.456
    // is turned and rounded to 10.46 for Kz66 and lowers the total by the same amount.
    const Case cases[] = {
        {"zero base and tax write nothing", {ust(1, "81", "0", "", "", "0", 1)}, {"<Kz83>0.00</Kz83>"}},
        {"tax under the base figure is not written twice", {ust(1, "35", "100", "35", "", "7.00", 1)},
         {"<Kz35>100</Kz35>", "<Kz83>7.00</Kz83>"}},
        {"input tax turned, lowers the total", {ust(2, "", "0", "", "66", "-10.456", 1)},
         {"<Kz66>10.46</Kz66>", "<Kz83>-10.46</Kz83>"}},
        {"sum level 999 is written but not added", {ust(1, "41", "50", "", "", "9.50", 999)},
         {"<Kz41>50</Kz41>", "<Kz83>0.00</Kz83>"}},
        {"Kz90 before the first figure above 93",
         {ust(1, "90", "5", "", "", "0", 999), ust(1, "95", "1", "", "", "0", 999), ust(1, "81", "1", "", "", "0", 999)},
         {"<Kz81>1</Kz81>", "<Kz83>0.00</Kz83>", "<Kz90>5</Kz90>", "<Kz95>1</Kz95>"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UStVAKennzahlListe(c.zeilen), c.erwartet) << c.name;
    // With no figure above 93, the line for 90 has no place to go before and moves to the end,
    // behind 91. The list is changed in place.
    QStringList ohneDarueber = {"<Kz81>1</Kz81>", "<Kz90>5</Kz90>", "<Kz91>1</Kz91>"};
    EXPECT_TRUE(MoveKz90Line(ohneDarueber, 90, 93));
    EXPECT_EQ(ohneDarueber.last(), u"<Kz90>5</Kz90>");
}

TEST_F(ElsterXmlTest, PeriodsAsMonthOrQuarter)
{
    struct Case { QDate von, bis; const char* erwartet; };
    // A single month gives its two digits, a calendar quarter gives 40 plus its number, so July to
    // September is 43. February to April is also three months long but no calendar quarter, and
    // Zeitraum is left out.
    const Case cases[] = {
        {QDate(2023, 2, 1), QDate(2023, 2, 28), "\n<Zeitraum>02</Zeitraum>\n<Steuernummer>"},
        {QDate(2023, 7, 1), QDate(2023, 9, 30), "\n<Zeitraum>43</Zeitraum><Steuernummer>"},
        {QDate(2023, 10, 1), QDate(2023, 12, 31), "\n<Zeitraum>44</Zeitraum><Steuernummer>"},
        {QDate(2023, 2, 1), QDate(2023, 4, 30), "<Jahr>2023</Jahr>\n<Steuernummer>"},
    };
    for (const Case& c : cases) {
        // The period is passed through these globals, so both ends must be set before the call in
        // the same turn.
        UStVonDatum = c.von;
        UStBisDatum = c.bis;
        EXPECT_TRUE(UStVAXmlBytes(1, 0, {}).contains(c.erwartet)) << c.erwartet;
    }
}

// One 60-character name is cut to 49 characters for the business, 59 for the advisor and 44 for
// the data supplier. The closing tag in the expected text proves that nothing follows the last
// kept letter.
TEST_F(ElsterXmlTest, NamesAreCutPerBlock)
{
    const QString lang(60, u'A');
    // The long values are QString and so bypass setze; this object covers both direct writes.
    ForeignKeysOff aus(Form_DataCon->FDConnection);
    Form_DataCon->Schreiben_sonstige_angaben(kPeriode, QStringLiteral("EL_U_Bezeichnung"), QString(), lang);
    Form_DataCon->Schreiben_sonstige_angaben(kPeriode, QStringLiteral("EL_B_Bezeichnung"), QString(), lang);
    const QString b = QString::fromUtf8(UStVAXmlBytes(1, 0, {}));
    EXPECT_TRUE(b.contains(QStringLiteral("<Unternehmer>\n<Bezeichnung>%1</Bezeichnung>").arg(QString(49, u'A'))));
    EXPECT_TRUE(b.contains(QStringLiteral("<Berater>\n<Bezeichnung>%1</Bezeichnung>").arg(QString(59, u'A'))));
    EXPECT_TRUE(b.contains(QStringLiteral("<DatenLieferant>\n<Name>%1</Name>").arg(QString(44, u'A'))));
}

// Puts markup characters into a name, the tax number, Kz38Text and the value list, then parses the
// result. If a value were written unescaped, the parser would report an error or see extra
// elements.
TEST_F(ElsterXmlTest, ValuesCannotAddElements)
{
    setze("EL_U_Bezeichnung", "A & B <Kz83>1</Kz83> \"x\"");
    setze("EL_ElsterSteuNum", "1<2");
    Kz38Text = QStringLiteral("5</Kz38><Kz10>1</Kz10><Kz38>");
    for (const QByteArray& b : {UStVAXmlV11Bytes(3, 0, {}), UStVAXmlBytes(3, 0, {}), EuerXmlV2Bytes({"6000101", "1&<\"2"}),
                                EuerXmlE77Bytes({"6000101", "1&<2"})}) {
        QXmlStreamReader r(b);
        QStringList namen, texte;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                namen << r.name().toString();
                // The flat annual layout carries its values in attributes, so text nodes alone
                // would miss them.
                for (const auto& a : r.attributes())
                    texte << a.value().toString();
            } else if (r.isCharacters()) {
                texte << r.text().toString();
            }
        }
        // Fatal, because after a parse error the collected names are incomplete and the checks for
        // absent elements would prove nothing.
        ASSERT_FALSE(r.hasError()) << r.errorString().toStdString() << "\n" << b.toStdString();
        // The second argument is 0 and the special prepayment has no total, so a Kz10 or Kz83 here
        // could come only from an input value.
        EXPECT_FALSE(namen.contains(u"Kz10"));
        EXPECT_EQ(namen.count(u"Kz83"), 0);
        // The value must also come back unchanged after parsing. One alternative is enough, as the
        // VAT documents carry the name and the income statements their own field value.
        EXPECT_TRUE(texte.contains(q("A & B <Kz83>1</Kz83> \"x\"")) || texte.contains(q("1&<\"2")) || texte.contains(q("1&<2")));
    }
}

namespace {

class EuerXmlTest : public ElsterXmlTest {
protected:
    void SetUp() override
    {
        // The base fixture sets 2016, so the fiscal year has to be overwritten after this call.
        ElsterXmlTest::SetUp();
        BeginnWJ = QDate(2023, 1, 1);
        EndeWJ = QDate(2023, 12, 31);
        Database& db = Form_DataCon->FDConnection;
        // Both key tables are emptied so that the tree is built from the rows below alone.
        db.exec(QStringLiteral("delete from euerschluessel"));
        db.exec(QStringLiteral("delete from euerschluessel_av"));
        // The columns are the field number, the sort position, up to four tree levels and an
        // optional inner element. "Sum" wraps the field in one more element, as the expected tree
        // shows for 6000101.
        const char* const er[][7] = {
            {"6000101", "10", "BEin", "Kleinunternehmer", "", "", "Sum"},
            {"6000301", "20", "BEin", "Land_Forst", "", "", "Sum"},
            {"6000401", "30", "BAus", "Waren", "", "", ""},
        };
        int id = 1;
        for (const auto& r : er)
            db.exec(QStringLiteral("insert into euerschluessel (id, internenr, art, reihenfolge, anlage_l1, anlage_l2,"
                                   " anlage_l3, anlage_l4, sum, gueltig_ab, gueltig_bis)"
                                   " values (?, ?, 'ER', ?, ?, ?, ?, ?, ?, '2018-01-01', '2099-12-31')"),
                    {id++, q(r[0]).toLongLong(), q(r[1]).toInt(), q(r[2]), q(r[3]), q(r[4]), q(r[5]), q(r[6])});
        // One asset row serves two fields, 6000701 and 6000702. Both end up under the same branch
        // of the AVEUER part.
        db.exec(QStringLiteral("insert into euerschluessel_av (id, kf_s_normalafa, kf_s_jahresende, reihenfolge, anlage_l1,"
                               " anlage_l2, anlage_l3, sum, gueltig_ab, gueltig_bis)"
                               " values (1, 6000701, 6000702, 100, 'Anlagen', 'Immat_WG', '', '', '2018-01-01', '2099-12-31')"));
    }
};

} // namespace

TEST_F(EuerXmlTest, E77TreeWithAdvisorBlockBetweenTheParts)
{
    SKIP_WITHOUT_REAL_DATA();
    setze("EL_B_Nachname", "Berater");
    setze("EL_B_Plz", "12345");
    // Exactly 20 characters long; postcode and place share the field E6000031 and must appear
    // there uncut.
    setze("EL_B_Ort", "Zwanzig Zeichen Ort.");
    // The pairs are given out of order on purpose. The tree must follow the sort positions 10, 20,
    // 30, so the income comes before 6000401 although that is passed first.
    const QStringList werte = {"6000401", "5.00", "6000101", "1.00", "6000301", "2.00", "6000701", "3.00", "6000702", "4.00"};
    const QByteArray b = EuerXmlE77Bytes(werte);
    const QByteArray baum =
        "<E6000019>2</E6000019>\n</Allg>\n"
        "\t<BEin>\n\t\t<Kleinunternehmer>\n\t\t\t\t\t<Sum>\n\t\t\t\t\t<E6000101>1.00</E6000101>\n\t\t\t\t\t</Sum>\n"
        "\t\t</Kleinunternehmer>\n\t\t<Land_Forst>\n\t\t\t\t\t<Sum>\n\t\t\t\t\t<E6000301>2.00</E6000301>\n\t\t\t\t\t</Sum>\n"
        "\t\t</Land_Forst>\n\t</BEin>\n\t<BAus>\n\t\t<Waren>\n\t\t\t\t\t<E6000401>5.00</E6000401>\n\t\t</Waren>\n\t</BAus>\n"
        "<Steuerberater>\n<Mitwirkung>\n<E6000035>1</E6000035>\n<Anfertigung>\n<E6000028>Berater</E6000028>\n"
        "<E6000031>12345 Zwanzig Zeichen Ort.</E6000031>\n</Anfertigung>\n</Mitwirkung>\n</Steuerberater>\n</EUER>\n"
        "<AVEUER>\n\t<Anlagen>\n\t\t<Immat_WG>\n\t\t\t\t\t<E6000701>3.00</E6000701>\n\t\t\t\t\t<E6000702>4.00</E6000702>\n"
        "\t\t</Immat_WG>\n\t</Anlagen>\n</AVEUER>\n<Vorsatz>\n";
    EXPECT_TRUE(b.contains(baum)) << b.toStdString();
    EXPECT_TRUE(b.contains("<E77 xmlns=\"http://finkonsens.de/elster/elstererklaerung/euer/e77/v2023\" version=\"2023\">\n<EUER>\n<Allg>\n<E6000026>3202012312345</E6000026>\n"));
    // the club that submits, as in the VAT file and the transfer header, no test supplier
    EXPECT_TRUE(b.contains("<DatenLieferant>Musterfirma GmbH, Musterstrasse 1, 12345 Musterstadt, 0351-11111111, "
                           "buero@musterfirma.de</DatenLieferant>\n</NutzdatenHeader>\n<Nutzdaten> \n"))
        << b.toStdString();
    EXPECT_FALSE(b.contains("Softwaretester"));
    // The fiscal year equals the calendar year here, so no deviating period may be written.
    EXPECT_FALSE(b.contains("Abw_Zeitraum"));
    EXPECT_EQ(xmllintFehler(mitTransferHeader(b, "ElsterErklaerung", "EUER")), QString());
}

TEST_F(EuerXmlTest, E77GeneralPartByYearAndPeriod)
{
    // A fiscal year across two calendar years adds Abw_Zeitraum, with the start as day and month
    // only, 01.07., and the end with its year, 30.06.2023.
    BeginnWJ = QDate(2022, 7, 1);
    EndeWJ = QDate(2023, 6, 30);
    // The stored value is the position in a selection list, not the answer itself: item 0 is
    // written as 1 in the form fields.
    setze("EL_EÜR_BETRIEB_VERKAUF", "0");
    setze("EL_EÜR_GRINDSTUECK_VERKAUF", "0");
    const QByteArray b = EuerXmlE77Bytes({"6000401", "5.00"});
    EXPECT_TRUE(b.contains("<EUER>\n<Abw_Zeitraum>\n<E6000302>01.07.</E6000302>\n<E6000303>30.06.2023</E6000303>\n</Abw_Zeitraum>\n"
                           "<Allg>\n<E6000016>Musterfirma GmbH</E6000016>\n<E6000023>Musterstrasse 1</E6000023>\n"
                           "<E6000024>12345</E6000024>\n<E6000025>Musterstadt</E6000025>\n<E6000026>3202012312345</E6000026>\n"
                           "<E6000502>1</E6000502>\n<E6000019>1</E6000019>\n</Allg>\n")) << b.toStdString();
    // Only income-statement values: the part closes without an advisor block.
    setze("EL_B_Nachname", "Berater");
    // The tree test gets the advisor block because its values include asset fields, which open a
    // second part after it.
    EXPECT_TRUE(EuerXmlE77Bytes({"6000401", "5.00"}).contains("\t</BAus>\n</EUER>\n<Vorsatz>\n"));
}

TEST_F(EuerXmlTest, UnknownNumbersAreReportedAndKeepTheirValue)
{
    const QByteArray b = EuerXmlE77Bytes({"4711", "9.99", "6000401", "5.00"});
    // Fatal, because last() on an empty list is invalid.
    ASSERT_FALSE(env->messages().texts.isEmpty());
    EXPECT_TRUE(env->messages().texts.last().startsWith(q("Fehler bei der Ermittlung der EÜR Zuordnung (Fehler bei: 4711Bitte")));
    // A number without a key is not dropped. The open EUER part is closed, the field stands alone,
    // and a new EUER part begins for the known value after it.
    EXPECT_TRUE(b.contains("</Allg>\n</EUER>\n\t\t\t\t\t<E4711>9.99</E4711>\n<EUER>\n\t<BAus>\n")) << b.toStdString();
}

TEST_F(EuerXmlTest, AnnualLayoutBefore2021)
{
    SKIP_WITHOUT_REAL_DATA();
    BeginnWJ = QDate(2020, 1, 1);
    EndeWJ = QDate(2020, 12, 31);
    // The older layout is a flat list, so numbers need no entry in the key tree: even "0" becomes
    // a field, and "5,00" keeps its decimal comma.
    const QByteArray b = EuerXmlV2Bytes({"6000401", "5,00", "0", "1"});
    // The creation date and time are literals, so the test clock must stand at 09:05:00 on 15 June
    // 2024.
    EXPECT_TRUE(b.contains("</NutzdatenHeader>\n<Nutzdaten> <Jahressteuererklaerung version=\"2\">\n"
                           "<Vorsatz unterfallart=\"77\" ordNrArt=\"S\" vorgang=\"01\">\n<StNr>3202012312345</StNr>\n"
                           "<Zeitraum>2020</Zeitraum>\n<Erstelldatum>20240615</Erstelldatum>\n<Erstellzeit>090500</Erstellzeit>\n"
                           "<AbsName>Musterfirma GmbH</AbsName>\n<AbsStr>Musterstrasse 1</AbsStr>\n<AbsPlz>12345</AbsPlz>\n"
                           "<AbsOrt>Musterstadt</AbsOrt>\n<Copyright>KVR Software - KVR Kasimo</Copyright>\n"
                           "<Rueckuebermittlung bescheid=\"nein\"/>\n</Vorsatz>\n"
                           "<Feld index=\"01\" lfdNr=\"00001\" nr=\"6000602\" wert=\"\"/>\n")) << b.toStdString();
    // Unlike the tree layout, this one writes the start and end of the fiscal year even when it is
    // a calendar year. The fields from the caller follow in the order given.
    EXPECT_TRUE(b.contains("<Feld index=\"01\" lfdNr=\"00001\" nr=\"6000302\" wert=\"01.01.\"/>\n"
                           "<Feld index=\"01\" lfdNr=\"00001\" nr=\"6000303\" wert=\"31.12.2020\"/>\n"
                           "<Feld index=\"01\" lfdNr=\"00001\" nr=\"6000019\" wert=\"2\"/>\n"
                           "<Feld index=\"01\" lfdNr=\"00001\" nr=\"6000021\" wert=\"X\"/>\n"
                           "<Feld index=\"01\" lfdNr=\"00001\" nr=\"6000401\" wert=\"5,00\"/>\n"
                           "<Feld index=\"01\" lfdNr=\"00001\" nr=\"0\" wert=\"1\"/>\n"
                           "</Jahressteuererklaerung>\n</Nutzdaten>\n</Nutzdatenblock>\n</DatenTeil>\n</Elster>\n"));
    EXPECT_EQ(xmllintFehler(mitTransferHeader(b, "ElsterErklaerung", "EUER")), QString());
}
