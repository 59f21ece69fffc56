// What the reload does to the current period: account classes, pooled
// assets, the year-bound corrections and the rows that carry the year.

#include "test_referenzdaten_fixture.h"

#include "data/Unit_Jaehrlich_Anzupassen.h"

#include <QDate>
#include <string>

using referenz_test::anzahl;

namespace {

// A start year with the result expected after a reload in a period beginning on 1 January of that
// year. The result is flattened into one string, so a single comparison covers several rows. It
// must match the query's separators and order exactly: a slash inside a key pair and a space
// between pairs for the account keys, a vertical bar between fields for the year-bound rows.
struct Jahresfall {
    int jahr;
    const char* erwartet;
};

} // namespace

// Fills a period from the template, adds accounts at the edges of the ranges and lets the reload
// assign the classes. Single accounts are checked by class id first, then two counting queries
// cover the whole chart of accounts, and last the class texts are filled in and compared.
TEST_F(ReferenzdatenTest, AccountsGetTheClassWhoseRangeHoldsTheirNumber)
{
    const qint64 p = periodeAnlegen(10, QDate(2024, 1, 1));
    kontenplanAusVorlage(p, 10, BeginnWJ);
    // Accounts of the user's own: the last number of a class (the next one,
    // 260, is a template account) and a number outside every class.
    kontoAnlegen(p, 259, QStringLiteral("Eigene Einnahme"));
    kontoAnlegen(p, 10000, QStringLiteral("Zu groß"));
    // Another association's period holds the same number 259. An assignment that ignored the
    // period would give this account a class too.
    const qint64 fremd = periodeAnlegen(10, QDate(2023, 1, 1), 4712);
    kontoAnlegen(fremd, 259, QStringLiteral("Andere Periode"));
    // Creating a period also makes it the current one, which other tests rely on when they reload
    // straight after periodeAnlegen. As fremd was created last, p has to be selected again before
    // the reload.
    periodeWaehlen(p, 10, QDate(2024, 1, 1));

    ReferenzdatenAktualisieren();

    // Returns the raw QVariant, so that a null class can be told apart from the number 0;
    // toLongLong() would turn both into 0.
    const auto klasse = [&](qint64 periode, qint64 nummer) {
        return db().scalar(QStringLiteral("select kontenklassen_id from ktoplan where vereinsstamm_id = ? "
                                          "and ktonummer = ?"),
                           {periode, nummer});
    };
    // 259 and 260 are neighbours in different classes, so a range check that is off by one at
    // either end shows up here.
    EXPECT_EQ(klasse(p, 259).toLongLong(), 10130010);
    EXPECT_EQ(klasse(p, 260).toLongLong(), 10140010);
    EXPECT_EQ(klasse(p, 990).toLongLong(), 10280010);
    EXPECT_EQ(klasse(p, 997).toLongLong(), 10290010);
    // Two different reasons for a null class: 10000 fits no range, while 259 in fremd would fit
    // one but belongs to a period that is not current.
    EXPECT_EQ(klasse(p, 10000), QVariant());
    EXPECT_EQ(klasse(fremd, 259), QVariant());
    // Counts accounts of p that lie outside the range of their class or have a class of another
    // chart type. The inner join drops accounts without a class, so this query alone would also
    // give 0 if nothing had been assigned.
    EXPECT_EQ(anzahl(db(), QStringLiteral("select count(*) from ktoplan k join kontenklassen c on "
                                          "c.id = k.kontenklassen_id where k.vereinsstamm_id = ? and "
                                          "(k.ktonummer < c.von_kto or k.ktonummer > c.bis_kto or c.vereinsart_id <> 10)"),
                     {p}),
              0);
    // Closes the gap left by the join above: exactly one account, 10000, may be without a class. A
    // template account that was missed would raise the count.
    EXPECT_EQ(anzahl(db(), QStringLiteral("select count(*) from ktoplan where vereinsstamm_id = ? and "
                                          "kontenklassen_id is null"),
                     {p}),
              1);

    // Works on the period passed in and fills the tmp_ columns from which the next two queries
    // read. Joining with || gives null as soon as one part is null, so a single unfilled column is
    // enough to fail the comparison for account 110.
    KtoplanKlassenBezNachtragen(p);
    EXPECT_EQ(db().scalar(QStringLiteral("select tmp_klassen_bez1 || ' / ' || tmp_klassen_bez2 || ' / ' || "
                                         "tmp_finanzkto from ktoplan where vereinsstamm_id = ? and ktonummer = 110"),
                          {p})
                  .toString(),
              QStringLiteral("FINANZKONTEN / VERMÖGEN / VERBINDLICHKEITEN / 1"));
    // coalesce returns the first value that is not null. A null result therefore proves that all
    // three columns stayed empty for the account without a class.
    EXPECT_EQ(db().scalar(QStringLiteral("select coalesce(tmp_klassen_bez1, tmp_klassen_bez2, tmp_finanzkto) "
                                         "from ktoplan where vereinsstamm_id = ? and ktonummer = 10000"),
                          {p}),
              QVariant());
}

// Classes are valid from 2018, in chart type 40 from 2020.
TEST_F(ReferenzdatenTest, APeriodBeforeTheClassesValidityLeavesItsAccountsWithoutClass)
{
    // One account in one period. The expected 0 is a marker of the table and stands for null in
    // the column, not for a stored class id 0.
    struct Fall {
        int vereinsart;
        QDate beginn;
        qint64 nummer;
        qint64 erwartet; // 0: no class
    };
    // Chart types 10 and 40 each test the same account on both sides of their limit: 110 gets no
    // class in 2017 but 10120010 in 2018, and 16000 gets none in 2019 but 40200010 in 2020. The
    // start on 1 December 2017 shows that one month before the limit is still too early.
    const Fall faelle[] = {
        {10, QDate(2017, 1, 1), 110, 0},      {10, QDate(2018, 1, 1), 110, 10120010},
        {40, QDate(2019, 1, 1), 16000, 0},    {40, QDate(2020, 1, 1), 16000, 40200010},
        {60, QDate(2017, 12, 1), 1801, 0},    {30, QDate(2018, 1, 1), 921, 30150010},
    };
    // Raised before use, so the cases run under the numbers 201 to 206 and no two periods share an
    // association number.
    qint64 vereinsnummer = 200;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.beginn.toString().toStdString() + " / " + std::to_string(f.vereinsart));
        const qint64 p = periodeAnlegen(f.vereinsart, f.beginn, ++vereinsnummer);
        kontoAnlegen(p, f.nummer, QStringLiteral("Konto"));
        ReferenzdatenAktualisieren();
        // No account number is needed in the condition, because each period of this test holds a
        // single account.
        const QVariant k = db().scalar(
            QStringLiteral("select kontenklassen_id from ktoplan where vereinsstamm_id = ?"), {p});
        // The marker 0 is compared as a null QVariant. Going through toLongLong() here would also
        // accept a stored 0.
        if (f.erwartet == 0)
            EXPECT_EQ(k, QVariant());
        else
            EXPECT_EQ(k.toLongLong(), f.erwartet);
    }
}

// The accounts of the templates and the keys they carry in a given year,
// moved by the year-bound corrections of the reload.
TEST_F(ReferenzdatenTest, IncomeStatementKeysFollowThePeriodsYear)
{
    // Each string lists six pairs in the order given by the query below. Account 857, for example,
    // is inserted with 2519010/2519010, moves to 2519510/2519510 in 2019 to 2021 and keeps its
    // keys in the other years. Accounts 864 and 866 carry each other's keys in 2018 and 2019 and
    // their own from 2020.
    const Jahresfall faelle[] = {
        // receipt/payment keys of 864, 866, 728, 857 (a line of 2018 only), 822 Porto, 823 Bürobedarf
        {2018, "2518610/2518610 2014110/2014110 2009910/2518310 2519010/2519010 2009910/2522310 "
               "2009910/2518310"},
        {2019, "2518610/2518610 2014110/2014110 2009910/2518310 2519510/2519510 2009910/2522910 "
               "2009910/2522910"},
        {2020, "2014110/2014110 2518610/2518610 2513010/2513010 2519510/2519510 2009910/2522910 "
               "2009910/2522910"},
        {2021, "2014110/2014110 2518610/2518610 2513010/2513010 2519510/2519510 2009910/2522910 "
               "2009910/2522910"},
        {2022, "2014110/2014110 2518610/2518610 2513010/2513010 2519010/2519010 2009910/2522310 "
               "2009910/2518310"},
        {2024, "2014110/2014110 2518610/2518610 2513010/2513010 2519010/2519010 2009910/2522310 "
               "2009910/2518310"},
    };
    qint64 vereinsnummer = 300;
    for (const Jahresfall& f : faelle) {
        SCOPED_TRACE(f.jahr);
        const qint64 p = periodeAnlegen(10, QDate(f.jahr, 1, 1), ++vereinsnummer);
        // The keys inserted here are those of the rows for 2022 and 2024. For these two years the
        // test therefore proves that the reload changes nothing, and for the earlier ones that it
        // moves the keys away from this starting point.
        kontoAnlegen(p, 864, QStringLiteral("Umsatzsteuerzahlung (zuteilbar)"), 2014110, 2014110);
        kontoAnlegen(p, 866, QStringLiteral("Vorsteuererstattung (zuteilbar)"), 2518610, 2518610);
        kontoAnlegen(p, 728, QStringLiteral("Manuelle AfA"), 2513010, 2513010);
        kontoAnlegen(p, 857, QStringLiteral("Pauschale"), 2519010, 2519010);
        kontoAnlegen(p, 822, QStringLiteral("Porto"), 2009910, 2522310);
        kontoAnlegen(p, 823, QStringLiteral("Bürobedarf"), 2009910, 2518310);
        ReferenzdatenAktualisieren();

        Dataset q(db());
        // The case expression puts 864, 866, 728 and 857 at ranks 1 to 4. The remaining accounts
        // are ranked by their own number, so 822 and 823 follow. Without this order the joined
        // string could not be compared with the table.
        q.setSql(QStringLiteral("select einn_euerschluessel_id || '/' || ausg_euerschluessel_id from ktoplan "
                                "where vereinsstamm_id = ? order by case ktonummer when 864 then 1 when 866 then 2 "
                                "when 728 then 3 when 857 then 4 else ktonummer end"));
        q.setParams({p});
        q.open();
        QStringList schluessel;
        for (q.first(); !q.eof(); q.next())
            schluessel << q.field(0).toString();
        EXPECT_EQ(schluessel.join(u' ').toStdString(), std::string(f.erwartet));
    }
}

// Between 2019 and 2021 each chart type corrects the payment keys of its own
// template accounts; chart type 40 gets only the replacement of the lines of 2018.
TEST_F(ReferenzdatenTest, TheAccountCorrectionsBelongToTheirChartType)
{
    // alt is the payment key the account is inserted with and erwartet the one it must have after
    // the reload. The receipt key is 2009910 in all cases and is not checked.
    struct Fall {
        int vereinsart;
        qint64 nummer;
        const char* name;
        qint64 alt;
        qint64 erwartet;
    };
    // Several rows expect no change. Porto on 822 moves to 2522910 in chart type 10 in 2020, as
    // the test above shows, but stays at 2522310 in types 30 and 40. BÜROBEDARF in capitals keeps
    // 2518310 although Bürobedarf on the same number would change, so the name is matched with its
    // exact case.
    const Fall faelle[] = {
        {20, 835, "Laufende EDV Kosten", 2518310, 2522810},
        {30, 8312, "Porto", 2522310, 2522910},
        {30, 822, "Porto", 2522310, 2522310},
        {60, 6740, "Ausgangsfrachten", 2511010, 2522710},
        {60, 6495, "Wartungskosten für Hard- und Software", 2518310, 2522810},
        {40, 822, "Porto", 2522310, 2522310},
        {10, 823, "BÜROBEDARF", 2518310, 2518310},
        {40, 76100, "Gewerbesteuer (i.d.R. ideell buchen)", 2521810, 2517710},
    };
    qint64 vereinsnummer = 400;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The start is fixed at 2020, inside the span of years in which these corrections apply,
        // so the cases differ by chart type, number, name and key but not by year.
        const qint64 p = periodeAnlegen(f.vereinsart, QDate(2020, 1, 1), ++vereinsnummer);
        // Some names contain umlauts. They must be decoded as UTF-8, or the stored name would
        // differ from the one the correction looks for and the account would keep its key.
        kontoAnlegen(p, f.nummer, QString::fromUtf8(f.name), 2009910, f.alt);
        ReferenzdatenAktualisieren();
        EXPECT_EQ(db().scalar(QStringLiteral("select ausg_euerschluessel_id from ktoplan where vereinsstamm_id = ?"),
                              {p})
                      .toLongLong(),
                  f.erwartet);
    }
}

// Template accounts whose key put them into a box their name contradicts:
// a new period gets the corrected key from the template, and an existing
// period whose account still carries the key of the former template gets it
// at its reload, in any year. A key changed by hand, or a renamed account,
// keeps its key.
TEST_F(ReferenzdatenTest, CorrectedTemplateKeysReachNewAndExistingPeriods)
{
    // alt and neu are written as receipt key, slash, payment key, which is the form the schluessel
    // helper reads from the database.
    struct Fall {
        int vereinsart;
        int jahr;
        qint64 nummer;
        const char* name;
        const char* alt;  // receipt/payment keys of the former template
        const char* neu;
    };
    // A correction may concern one side only. For 8109 the receipt key goes from 2010810 to
    // 2009910 while the payment key 2518310 stays; for 6400 the payment key changes and the
    // receipt key stays; for 76100 both change.
    const Fall faelle[] = {
        {60, 2023, 6400, "Versicherungen (ohne Gebäude und KFZ)", "2009910/2522210", "2009910/2522310"},
        {60, 2018, 6400, "Versicherungen (ohne Gebäude und KFZ)", "2009910/2522210", "2009910/2522310"},
        {30, 2024, 8109, "Erlöse Wertstoffsammlungen", "2010810/2518310", "2009910/2518310"},
        {30, 2019, 8622, "Erlöse aus Verkauf von Anlagevermögen", "2009910/2512010", "2009910/2518310"},
        // (2019 to 2021 replace the line of 2018 on every account)
        {40, 2023, 76100, "Gewerbesteuer (i.d.R. ideell buchen)", "2521810/2521810", "2517710/2517710"},
    };
    // Both keys are compared as one text, so a change to the wrong side is noticed as well. If
    // either key were null, || would make the whole result null and the text empty.
    const auto schluessel = [&](qint64 periode, qint64 nummer) {
        return db().scalar(QStringLiteral("select einn_euerschluessel_id || '/' || ausg_euerschluessel_id from ktoplan "
                                          "where vereinsstamm_id = ? and ktonummer = ?"),
                           {periode, nummer})
            .toString()
            .toStdString();
    };
    // Cuts one key out of a pair: part 0 of "2009910/2522210" is 2009910, part 1 is 2522210.
    // Latin-1 is enough, since the pairs consist of digits and a slash.
    const auto paar = [](const char* text, int teil) { return QString::fromLatin1(text).section(u'/', teil, teil); };
    qint64 vereinsnummer = 450;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.nummer) + " / " + std::to_string(f.jahr));
        const QDate beginn(f.jahr, 1, 1);
        const QString name = QString::fromUtf8(f.name);

        // The new period is compared before the reload of this round, so the corrected key has to
        // come from the template itself.
        const qint64 neu = periodeAnlegen(f.vereinsart, beginn, ++vereinsnummer);
        kontenplanAusVorlage(neu, f.vereinsart, beginn);
        EXPECT_EQ(schluessel(neu, f.nummer), std::string(f.neu)) << "new period";

        // Created after neu and therefore the current period when the reload runs. It stands for a
        // period set up with the former template and gets the old keys by hand.
        const qint64 alt = periodeAnlegen(f.vereinsart, beginn, ++vereinsnummer);
        const qint64 einn = paar(f.alt, 0).toLongLong();
        const qint64 ausg = paar(f.alt, 1).toLongLong();
        kontoAnlegen(alt, f.nummer, name, einn, ausg);
        // Same name and same old keys under the next number, for example 6401 beside 6400. It has
        // to keep its keys, which shows that the account number is part of the match.
        kontoAnlegen(alt, f.nummer + 1, name, einn, ausg);
        ReferenzdatenAktualisieren();
        EXPECT_EQ(schluessel(alt, f.nummer), std::string(f.neu)) << "existing period after the reload";
        EXPECT_EQ(schluessel(alt, f.nummer + 1), std::string(f.alt)) << "the user's own account of that name";
    }

    // The template account changed by hand: another payment key, another name.
    const struct {
        // Each entry breaks one condition and keeps the other: the first has the template name but
        // another payment key, the second the former key 2522210 but a shortened name. A
        // correction that checked just one of the two would overwrite one of these accounts.
        const char* name;
        qint64 ausg;
    } vonHand[] = {{"Versicherungen (ohne Gebäude und KFZ)", 2518310}, {"Versicherungen", 2522210}};
    for (const auto& h : vonHand) {
        const qint64 p = periodeAnlegen(60, QDate(2024, 1, 1), ++vereinsnummer);
        kontoAnlegen(p, 6400, QString::fromUtf8(h.name), 2009910, h.ausg);
        ReferenzdatenAktualisieren();
        // The expected text is built from the inserted values, so neither the receipt key 2009910
        // nor the payment key may have moved.
        EXPECT_EQ(schluessel(p, 6400), "2009910/" + std::to_string(h.ausg)) << h.name;
    }
}

// Template names spelt wrongly in former templates: a new period gets the
// corrected name, an existing period's account of that number and former
// name gets it at the reload; a name the user gave, or the former name under
// another number, stays.
TEST_F(ReferenzdatenTest, CorrectedTemplateNamesReachNewAndExistingPeriods)
{
    const auto name = [&](qint64 periode, qint64 nummer) {
        return db().scalar(QStringLiteral("select ktobezeichnung from ktoplan where vereinsstamm_id = ? and ktonummer = ?"),
                           {periode, nummer})
            .toString();
    };
    // Number, former spelling and corrected spelling. The former spelling has to be kept with its
    // mistakes, since the reload recognises the account by this exact text.
    const struct {
        qint64 nummer;
        const char* alt;
        const char* neu;
    } faelle[] = {
        {7670, "Vereinnahme Umsatzsteuer (autom.)", "Vereinnahmte Umsatzsteuer (autom.)"},
        {7671, "Vereinnahme Umsatzsteuer nicht abzieb. Aufw. (autom.)",
         "Vereinnahmte Umsatzsteuer nicht abziehb. Aufw. (autom.)"},
        {7673, "Gezahlte Vorsteuer nicht abbzieb. Auuf. (autom.)", "Gezahlte Vorsteuer nicht abziehb. Aufw. (autom.)"},
    };
    const QDate beginn(2024, 1, 1);
    const qint64 neu = periodeAnlegen(60, beginn, 470);
    kontenplanAusVorlage(neu, 60, beginn);
    // Created second, so this is the current period at the reload below, while neu already has its
    // names from the template.
    const qint64 alt = periodeAnlegen(60, beginn, 471);
    for (const auto& f : faelle) {
        kontoAnlegen(alt, f.nummer, QString::fromUtf8(f.alt));
        // The former name under a number 100 higher, such as 7770 for 7670. The misspelling alone
        // must not lead to a correction.
        kontoAnlegen(alt, f.nummer + 100, QString::fromUtf8(f.alt));
    }
    // A name of the user's own that begins with the same misspelt word. It would change if the
    // reload replaced words inside names instead of comparing the whole name.
    kontoAnlegen(alt, 7672, QStringLiteral("Vereinnahme Umsatzsteuer (eigene)"));
    ReferenzdatenAktualisieren();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nummer);
        EXPECT_EQ(name(neu, f.nummer), QString::fromUtf8(f.neu)) << "new period";
        EXPECT_EQ(name(alt, f.nummer), QString::fromUtf8(f.neu)) << "existing period after the reload";
        EXPECT_EQ(name(alt, f.nummer + 100), QString::fromUtf8(f.alt)) << "the user's own account of that name";
    }
    EXPECT_EQ(name(alt, 7672), QStringLiteral("Vereinnahme Umsatzsteuer (eigene)"));
}

// Both accounts would be corrected if their period were current: in 2019 the payment key 2522310
// of 822 becomes 2522910, and 2519010 of 857 becomes 2519510. Here a later period is current at
// the reload, so they have to stay as inserted.
TEST_F(ReferenzdatenTest, TheCorrectionsTouchOnlyTheCurrentPeriod)
{
    const qint64 alt = periodeAnlegen(10, QDate(2019, 1, 1), 500);
    kontoAnlegen(alt, 822, QStringLiteral("Porto"), 2009910, 2522310);
    kontoAnlegen(alt, 857, QStringLiteral("Pauschale"), 2519010, 2519010);
    // Becomes the current period and needs no accounts of its own. Its year 2020 also has
    // corrections, so the reload does not skip them because of the year.
    periodeAnlegen(10, QDate(2020, 1, 1), 501);
    ReferenzdatenAktualisieren();

    // Counts the accounts that still carry their inserted payment key. Each one corrected by
    // mistake would lower the result by one.
    EXPECT_EQ(anzahl(db(), QStringLiteral("select count(*) from ktoplan where vereinsstamm_id = ? and "
                                          "(ausg_euerschluessel_id in (2522310, 2519010))"),
                     {alt}),
              2);
}

// The texts of mwstschluessel are read without any period, so they are shared and follow the
// period of the last reload. A reload has to write the new texts for 2020 and also put the former
// ones back for the next year.
TEST_F(ReferenzdatenTest, VatKeyTextsOfOtherRatesChangeIn2020Only)
{
    const QString alt36 = QStringLiteral("KZ36 Erlöse USt mit anderem Prozentsatz");
    const QString alt98 = QStringLiteral("KZ 98(61) St.pfl. innerge. Erw. andere Steuersätze");
    const QString alt66 = QStringLiteral("KZ66 Kosten mit Vorsteuer andere %");
    const QString neu36 = QStringLiteral("KZ36 Erlöse anderer USt- % (z.B. 16% oder 5%)");
    const QString neu98 = QStringLiteral("KZ 98(61) St.pfl. innerge. Erw. andere USt. % (z.B. 16% oder 5%)");
    const QString neu66 = QStringLiteral("KZ66 Kosten mit Vorsteuer andere % (z.B. 16% oder 5%)");
    // Nine texts in the order of the ids in the query below. The sixth, id 3010115, normally ends
    // in " mit VSt"; in 2020 it takes the same text as the third and fourth and loses this ending.
    const QStringList sonst = {alt36, alt36, alt98, alt98, alt66, alt98 + QStringLiteral(" mit VSt"), alt36, alt36,
                               alt36};
    // Chart types 60 and 40 keep their texts.
    const QStringList in2020 = {neu36, neu36, neu98, neu98, neu66, neu98, neu36, alt36, alt36};

    qint64 vereinsnummer = 600;
    // The years run in this order on the same database. 2021 must come after 2020, because only
    // then does it show that the changed texts are taken back.
    for (int jahr : {2019, 2020, 2021}) {
        SCOPED_TRACE(jahr);
        periodeAnlegen(10, QDate(jahr, 1, 1), ++vereinsnummer);
        ReferenzdatenAktualisieren();
        Dataset q(db());
        // The case expression gives each id its place in the lists above; the last one, 4010830,
        // falls under else. A new id needs a place here and a text in both lists.
        q.setSql(QStringLiteral("select bezeichnung from mwstschluessel where id in (1010054, 2010054, 1010115, "
                                "2010115, 3010112, 3010115, 3010110, 6010110, 4010830) order by case id "
                                "when 1010054 then 1 when 2010054 then 2 when 1010115 then 3 when 2010115 then 4 "
                                "when 3010112 then 5 when 3010115 then 6 when 3010110 then 7 when 6010110 then 8 "
                                "else 9 end"));
        q.open();
        QStringList texte;
        for (q.first(); !q.eof(); q.next())
            texte << q.field(0).toString();
        EXPECT_EQ(texte.join(u'|').toStdString(), (jahr == 2020 ? in2020 : sonst).join(u'|').toStdString());
    }
}

// The rows that carry the period's year, and the AVEÜR line of the class
// "Gebäude" for the year.
TEST_F(ReferenzdatenTest, YearBoundRowsDescribeThePeriodOfTheLastReload)
{
    // The years follow from the start year. For 2024 the pooled class is 2024 - 4 = 2020, "vor"
    // names 2024 - 3 = 2021, and the last three fields are 2024 - 6 = 2018, 2024 - 3 = 2021 and
    // 2024 - 1 = 2023. The first field is an id that changes from 10011010 to 10011011 with 2019.
    const Jahresfall faelle[] = {
        {2017, "10011010|Sammelposten 2017|Sammelposten 2013|vor 2014 2013|2011|2014|2016"},
        {2018, "10011010|Sammelposten 2018|Sammelposten 2014|vor 2015 2014|2012|2015|2017"},
        {2019, "10011011|Sammelposten 2019|Sammelposten 2015|vor 2016 2015|2013|2016|2018"},
        {2020, "10011011|Sammelposten 2020|Sammelposten 2016|vor 2017 2016|2014|2017|2019"},
        {2021, "10011011|Sammelposten 2021|Sammelposten 2017|vor 2018 2017|2015|2018|2020"},
        {2024, "10011011|Sammelposten 2024|Sammelposten 2020|vor 2021 2020|2018|2021|2023"},
    };
    qint64 vereinsnummer = 700;
    for (const Jahresfall& f : faelle) {
        SCOPED_TRACE(f.jahr);
        // No accounts or assets are needed, since the rows read below exist once for all periods
        // and are rewritten by the reload.
        periodeAnlegen(10, QDate(f.jahr, 1, 1), ++vereinsnummer);
        ReferenzdatenAktualisieren();
        // Reads seven values in one query. substr with -4 takes the last four characters, where
        // these texts carry their year. If one row were missing or null, || would make the whole
        // result null and the comparison would fail for every field.
        const QString ist = db().scalar(QStringLiteral(
            "select (select euerschlussel_av_id from anlagenklassen where id = 9910110) || '|' || "
            "(select euer_bezeichnung_2 from euerschluessel_av where id = 10043010) || '|' || "
            "(select euer_bezeichnung_2 from euerschluessel_av where id = 10047010) || '|' || "
            "(select klasse_bezeichnung1 || ' ' || sammelposten_jahr from anlagenklassen where id = 9910997) || '|' || "
            "(select substr(bezeichnung, -4) from euerschluessel where id = 2527710) || '|' || "
            "(select substr(bezeichnung, -4) from euerschluessel where id = 2518010) || '|' || "
            "(select substr(bezeichnung, -4) from euerschluessel where id = 2518210)")).toString();
        EXPECT_EQ(ist.toStdString(), std::string(f.erwartet));
    }
}

// Follows the same ten assets through the modes of SammelpostenKlassenZuordnen: 1 spreads them
// over the year classes, 3 leaves them where they are and 2 gathers them in 9911990. The last part
// shows that a reload ends in the same state as mode 2.
TEST_F(ReferenzdatenTest, PooledAssetsMoveIntoTheirYearClassesAndBack)
{
    const qint64 p = periodeAnlegen(10, QDate(2024, 1, 1));
    const qint64 andere = periodeAnlegen(10, QDate(2023, 1, 1), 4712);
    periodeWaehlen(p, 10, QDate(2024, 1, 1));
    // Brings the year-bound class rows to 2024 while there are no assets yet, so this reload
    // cannot move any of them.
    ReferenzdatenAktualisieren();

    // klasse is the class at insertion; the two last fields are the classes expected after
    // spreading and after gathering.
    struct Anlage {
        qint64 id;
        qint64 periode;
        qint64 klasse;
        QVariant afaBeginn;
        qint64 jahresklasse;  // after mode 1
        qint64 arbeitsklasse; // after mode 2
    };
    // For a period of 2024 the start year picks the class: 2024 gives 9910993, 2023 gives 9910994,
    // 2022 gives 9910995 and 2021 gives 9910996. Everything else lands in 9910997, here 2019, the
    // future year 2025 and a missing date. Asset 8 has a class outside the pool and assets 9 and
    // 10 belong to another period, so these three stay put in every mode.
    const Anlage anlagen[] = {
        {1, p, 9911990, QStringLiteral("2024-03-01"), 9910993, 9911990},
        {2, p, 9911990, QStringLiteral("2023-12-31"), 9910994, 9911990},
        {3, p, 9910995, QStringLiteral("2022-01-01"), 9910995, 9911990},
        {4, p, 9911990, QStringLiteral("2021-07-01"), 9910996, 9911990},
        {5, p, 9911990, QStringLiteral("2019-02-01"), 9910997, 9911990},
        {6, p, 9911990, QStringLiteral("2025-01-01"), 9910997, 9911990},
        {7, p, 9911990, QVariant(), 9910997, 9911990},
        {8, p, 9910410, QStringLiteral("2024-03-01"), 9910410, 9910410},
        {9, andere, 9911990, QStringLiteral("2024-03-01"), 9911990, 9911990},
        {10, andere, 9910994, QStringLiteral("2023-03-01"), 9910994, 9910994},
    };
    for (const Anlage& a : anlagen)
        anlageAnlegen(a.id, a.periode, a.klasse, a.afaBeginn);

    SammelpostenKlassenZuordnen(1);
    for (const Anlage& a : anlagen)
        EXPECT_EQ(anlagenklasse(a.id), a.jahresklasse) << "Anlage " << a.id;

    // Run while the assets are in their year classes, so that a mode 3 that gathered them would be
    // noticed.
    SammelpostenKlassenZuordnen(3);
    for (const Anlage& a : anlagen)
        EXPECT_EQ(anlagenklasse(a.id), a.jahresklasse) << "Anlage " << a.id;

    // Asset 3 was inserted in a year class and still ends up in 9911990. Mode 2 gathers the pooled
    // assets of the period and does not restore the class they had before mode 1.
    SammelpostenKlassenZuordnen(2);
    for (const Anlage& a : anlagen)
        EXPECT_EQ(anlagenklasse(a.id), a.arbeitsklasse) << "Anlage " << a.id;

    // Spreads the assets again first. Without this step they would already be in 9911990, and the
    // check would pass even if the reload did nothing.
    SammelpostenKlassenZuordnen(1);
    ReferenzdatenAktualisieren();
    for (const Anlage& a : anlagen)
        EXPECT_EQ(anlagenklasse(a.id), a.arbeitsklasse) << "Anlage " << a.id;
}

// The reload recalculates every live asset of the current period: 3,600.00
// over 36 months from January gives twelve rows of 100.00 and a closing
// value of 2,400.00. Deleted assets and those of other periods are left
// as they are.
TEST_F(ReferenzdatenTest, TheReloadRecalculatesTheLiveAssetsOfThePeriod)
{
    const qint64 p = periodeAnlegen(10, QDate(2024, 1, 1));
    const qint64 andere = periodeAnlegen(10, QDate(2023, 1, 1), 4712);
    periodeWaehlen(p, 10, QDate(2024, 1, 1));
    ReferenzdatenAktualisieren();
    AktNutzer = QStringLiteral("Kassenwart");

    // geloeschtSatz is 2 for a live asset and 1 for a deleted one. zeilen joins the number of
    // automatic depreciation rows and the closing value with a space, and has "-" where there is
    // no closing row.
    struct Anlage {
        qint64 id;
        qint64 periode;
        int geloeschtSatz;
        QString zeilen;  // automatic rows and closing value afterwards
    };
    const Anlage anlagen[] = {
        {1, p, 2, QStringLiteral("12 2400.0")},
        {2, p, 1, QStringLiteral("0 -")},
        {3, andere, 2, QStringLiteral("0 -")},
    };
    for (const Anlage& a : anlagen) {
        // The depreciation starts on the first day of the asset's own period, so a full year of
        // twelve months falls into it.
        const QString beginn = a.periode == p ? QStringLiteral("2024-01-01") : QStringLiteral("2023-01-01");
        referenz_test::zeileEinfuegen(db(), QStringLiteral("anlagenstammsatz"),
                                      {{QStringLiteral("id"), a.id},
                                       {QStringLiteral("vereinsstamm_id"), a.periode},
                                       {QStringLiteral("anlagennummer"), a.id},
                                       {QStringLiteral("anlagenklasser_id"), 9910410},
                                       {QStringLiteral("bezeichnung1"), QStringLiteral("Laptop")},
                                       {QStringLiteral("datum_afa_begin"), beginn},
                                       {QStringLiteral("afa_jahre"), 3},
                                       {QStringLiteral("afa_man_auto_keine"), 2},
                                       {QStringLiteral("abgang_ja_nein"), 2},
                                       {QStringLiteral("geloescht_satz"), a.geloeschtSatz}});
        // All three assets get an opening row of 3600, including the deleted one and the one of
        // the other period. A result of "0 -" therefore means that the reload left them out, not
        // that they had no value to work with.
        referenz_test::zeileEinfuegen(db(), QStringLiteral("anlagenbuchungen"),
                                      {{QStringLiteral("vereinsstamm_id"), a.periode},
                                       {QStringLiteral("anlagenstammsatz_id"), a.id},
                                       {QStringLiteral("buchungsdatum"), beginn},
                                       {QStringLiteral("buchungsart"), QStringLiteral("Periodeneröffnung")},
                                       {QStringLiteral("reihenfolge"), 1},
                                       {QStringLiteral("wert_wj_begin"), 3600},
                                       {QStringLiteral("wert_anschaffung"), 3600},
                                       {QStringLiteral("geloescht"), 2}});
    }

    ReferenzdatenAktualisieren();

    for (const Anlage& a : anlagen) {
        // The numbered parameter ?1 appears twice but is bound once, so the list holds one id.
        // ifnull supplies "-" for a missing closing row; without it || would turn the whole text
        // into null and hide the row count.
        const QString zeilen =
            db().scalar(QStringLiteral("select (select count(*) from anlagenbuchungen where anlagenstammsatz_id = ?1 "
                                       "and buchungsart = 'Abschreibung automatisch') || ' ' || ifnull((select "
                                       "wert_wj_ende from anlagenbuchungen where anlagenstammsatz_id = ?1 and "
                                       "buchungsart = 'Periodenabschluss'), '-')"),
                        {a.id})
                .toString();
        EXPECT_EQ(zeilen, a.zeilen) << "Anlage " << a.id;
    }
}

// The last argument of kontoAnlegen sets manuel_bebuchbar, here 2 for all accounts. The reload has
// to set it to 1 for 8489 in both periods and leave the neighbour 8488 alone.
TEST_F(ReferenzdatenTest, Account8489BecomesBookableByHandInEveryPeriod)
{
    const qint64 a = periodeAnlegen(30, QDate(2022, 1, 1), 800);
    kontoAnlegen(a, 8489, QStringLiteral("Umbuchung abzugsfähige VSt bei Anlagenkauf"), 2518310, 2518310, 2);
    kontoAnlegen(a, 8488, QStringLiteral("Abzugsfähige VSt bei Anlagenkauf (autom.)"), 2518310, 2518310, 2);
    const qint64 b = periodeAnlegen(30, QDate(2023, 1, 1), 801);
    kontoAnlegen(b, 8489, QStringLiteral("Umbuchung abzugsfähige VSt bei Anlagenkauf"), 2518310, 2518310, 2);
    // Takes away the current period, so the change cannot depend on one being selected. The reload
    // must also cope with an id of 0 and an invalid date.
    periodeWaehlen(0, 0, QDate());

    ReferenzdatenAktualisieren();

    // Counts across all periods on purpose: 2 means that the account was changed in 2022 as well
    // as in 2023.
    EXPECT_EQ(anzahl(db(), QStringLiteral("select count(*) from ktoplan where ktonummer = 8489 and "
                                          "manuel_bebuchbar = 1")),
              2);
    EXPECT_EQ(db().scalar(QStringLiteral("select manuel_bebuchbar from ktoplan where ktonummer = 8488")).toLongLong(),
              2);
}

// The first argument selects the column: 1 is the payment key, 2 the receipt key, and with 0 or 3
// nothing is changed. Both accounts start with the same key on both sides, so a mix-up of the
// columns shows in the result.
TEST_F(ReferenzdatenTest, AKeyReplacementNamesItsColumn)
{
    const qint64 p = periodeAnlegen(10, QDate(2024, 1, 1));
    kontoAnlegen(p, 822, QStringLiteral("Porto"), 2522310, 2522310);
    kontoAnlegen(p, 823, QStringLiteral("Porto"), 2522310, 2522310);

    // Call by call: the first sets the payment key of both accounts to 2522910, the second sets
    // the receipt key of 822 to 2518310. The third and fourth look for keys that do exist in the
    // rows, so they would leave 2009910 behind if 3 or 0 were taken for a column.
    EuerSchluesselErsetzen(1, 2522310, 2522910);
    EuerSchluesselKontoErsetzen(2, 822, QStringLiteral("Porto"), 2522310, 2518310);
    EuerSchluesselErsetzen(3, 2522910, 2009910);
    EuerSchluesselKontoErsetzen(0, 823, QStringLiteral("Porto"), 2522310, 2009910);

    // The inner query sorts by account number before the pairs are joined, so 822 comes first with
    // 2518310/2522910 and 823 follows with 2522310/2522910.
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(einn_euerschluessel_id || '/' || "
                                         "ausg_euerschluessel_id, ' ') from (select * from ktoplan order by ktonummer)"))
                  .toString(),
              QStringLiteral("2518310/2522910 2522310/2522910"));
}
