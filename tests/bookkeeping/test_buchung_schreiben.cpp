// The row writer without the screen: every column of a posted row, the
// area columns of each chart mode, the mirror row of a transfer, the split
// counted down and the bank line.

#include "../data/PeriodenFixture.h"

#include "bookkeeping/BookingWriter.h"
#include "costs/Unit_Kosten_Auswahl.h"

#include <QVariantMap>
#include <functional>

namespace {

class SchreiberTest : public PeriodenTest {
protected:
    qint64 kasse = 0, bank = 0;

    void SetUp() override
    {
        PeriodenTest::SetUp();
        AktNutzer = QStringLiteral("Kassenwart");
        // The fixture's own classes cover no number any more.
        db().exec(QStringLiteral("update kontenklassen set von_kto = 0, bis_kto = -1"));
        db().exec(QStringLiteral("insert or ignore into vereinsart (id, bezeichnung, anzahl_bereiche) "
                                 "values (49, 'Zwischen den Bereichen', 0)"));
        // For every chart type: financial accounts, a class that counts for
        // the income statement (euer_ja_nein 1) and one that does not; 9000
        // and above have no class.
        int klasse = 1000;
        for (int art : {10, 20, 30, 49, 60}) {
            const struct { int von, bis, finanz, euer; } bereiche[] = {
                {1000, 1999, 1, 2}, {2000, 2999, 2, 1}, {3000, 8999, 2, 2}};
            for (const auto& b : bereiche)
                db().exec(QStringLiteral("insert into kontenklassen (id, vereinsart_id, von_kto, bis_kto, gueltig_ab, "
                                         "gueltig_bis, finanzkto, euer_ja_nein) values (?, ?, ?, ?, '2018-01-01', "
                                         "'2199-12-31', ?, ?)"),
                          {klasse++, art, b.von, b.bis, b.finanz, b.euer});
        }
        kasse = kontoAnlegen(1000);
        bank = kontoAnlegen(1200);
        for (const auto& [nummer, prozentI] : {std::pair{2100, 0}, {2200, 1}, {3100, 0}, {3200, 100}, {9500, 0}}) {
            const qint64 id = kontoAnlegen(nummer);
            db().exec(QStringLiteral("update ktoplan set prozent_i = ? where id = ?"), {prozentI, id});
        }
        kontoAnlegen(3990, QStringLiteral("ANLAGENZUGANG"));
        db().exec(QStringLiteral("insert into mwstschluessel (id, vereinsart_id, schluessel, gueltig_ab, gueltig_bis) "
                                 "values (1010053, 10, 53, '2018-01-01', '2199-12-31'), "
                                 "(1010880, 10, 880, '2018-01-01', '2199-12-31')"));
        db().exec(QStringLiteral("insert into mwstkennzahlen (id, kennzahl, gueltig_ab, gueltig_bis) values "
                                 "(81001, 81, '2018-01-01', '2199-12-31'), (66001, 66, '2018-01-01', '2199-12-31')"));
        db().exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer) values (?, 2401010, 10), "
                                 "(?, 2401020, 20)"),
                  {kPeriode, kPeriode});
        AktFinanzkontoID = kasse;
        FinKontoSaldo = Money::fromUnits(100);
        AnzahlVerBereiche = 4;
        UStAktiv = true;
    }

    // An expense of 119,00 on 3100 with key 53, all of it in the ideal area.
    static BookingInput eingabe()
    {
        BookingInput e;
        e.beleg = QStringLiteral("7");
        e.datum = QDate(2024, 3, 15);
        e.betrag = Money::fromUnits(-119);
        e.gegenkonto = 3100;
        e.bemerkung = QStringLiteral("Trikots");
        e.anteilI = Money::fromUnits(100);
        e.ustI = true;
        e.bereichsblockAktiv = true;
        e.ustSchluessel = QStringLiteral("53");
        e.ustSatz = Money::fromUnits(19);
        e.ustBetrag = Money::fromUnits(-19);
        return e;
    }

    qint64 speichern(BookingInput& e, int erfassungsart = 1)
    {
        return BookingWriter(db()).BuchungSpeichern(e, erfassungsart, rest, referenz);
    }

    QVariantMap zeile(qint64 id)
    {
        Dataset q(db());
        q.setSql(QStringLiteral("select * from buchungen where id = ?"));
        q.setParams({id});
        q.open();
        QVariantMap m;
        for (const QString& f : q.fieldNames())
            m.insert(f, q.fieldByName(f).isNull() ? QStringLiteral("NULL") : q.fieldByName(f).toString());
        return m;
    }

    // The named columns of the row as "column=value".
    QStringList spalten(qint64 id, const QStringList& namen)
    {
        const QVariantMap m = zeile(id);
        QStringList l;
        for (const QString& n : namen)
            l << n + u'=' + m.value(n).toString();
        return l;
    }

    QStringList bereiche(qint64 id)
    {
        return spalten(id, {QStringLiteral("prozent_i"), QStringLiteral("prozent_v"), QStringLiteral("prozent_z"),
                            QStringLiteral("prozent_w"), QStringLiteral("mwst_beruecks_i"),
                            QStringLiteral("mwst_beruecks_v"), QStringLiteral("mwst_beruecks_z"),
                            QStringLiteral("mwst_beruecks_w")});
    }

    Money rest;
    qint64 referenz = 0;
};

QStringList anteile(const char* i, const char* v, const char* z, const char* w, int fi, int fv, int fz, int fw)
{
    return {QStringLiteral("prozent_i=") + QLatin1String(i), QStringLiteral("prozent_v=") + QLatin1String(v),
            QStringLiteral("prozent_z=") + QLatin1String(z), QStringLiteral("prozent_w=") + QLatin1String(w),
            QStringLiteral("mwst_beruecks_i=%1").arg(fi), QStringLiteral("mwst_beruecks_v=%1").arg(fv),
            QStringLiteral("mwst_beruecks_z=%1").arg(fz), QStringLiteral("mwst_beruecks_w=%1").arg(fw)};
}

} // namespace

TEST_F(SchreiberTest, AContraAccountBookingColumnByColumn)
{
    BookingInput e = eingabe();
    const qint64 id = speichern(e);
    EXPECT_EQ(id, Q_INT64_C(2401000004711000001));
    QVariantMap erwartet{
        {QStringLiteral("vereinsstamm_id"), QString::number(kPeriode)},
        {QStringLiteral("zaehler_verein_per"), QStringLiteral("1")},
        {QStringLiteral("id"), QString::number(id)},
        {QStringLiteral("belegnummer"), QStringLiteral("7")},
        {QStringLiteral("datum"), QStringLiteral("2024-03-15")},
        {QStringLiteral("betrag_eingabe"), QStringLiteral("-119")},
        {QStringLiteral("betrag_gesamt_linie"), QStringLiteral("-19")},
        {QStringLiteral("finkto_ktoplan_id"), QString::number(kasse)},
        {QStringLiteral("gegenkto_ktoplan_id"), QString::number(Form_DataCon->GetKtoPlanID(3100))},
        {QStringLiteral("bemerkung"), QStringLiteral("Trikots")},
        {QStringLiteral("prozent_i"), QStringLiteral("100")},
        {QStringLiteral("prozent_v"), QStringLiteral("0")},
        {QStringLiteral("prozent_z"), QStringLiteral("0")},
        {QStringLiteral("prozent_w"), QStringLiteral("0")},
        {QStringLiteral("mwst_beruecks_i"), QStringLiteral("1")},
        {QStringLiteral("mwst_beruecks_v"), QStringLiteral("0")},
        {QStringLiteral("mwst_beruecks_z"), QStringLiteral("0")},
        {QStringLiteral("mwst_beruecks_w"), QStringLiteral("0")},
        {QStringLiteral("mwst_prozent"), QStringLiteral("19")},
        {QStringLiteral("mwst_betrag"), QStringLiteral("-19")},
        {QStringLiteral("mwstschluessel_id"), QStringLiteral("1010053")},
        {QStringLiteral("art"), QStringLiteral("Sachkontenbuchung")},
        {QStringLiteral("bank_man_uebern"), QStringLiteral("1")},
        {QStringLiteral("geloescht"), QStringLiteral("2")},
        {QStringLiteral("erstell_zeit"), QStringLiteral("2024-06-15 09:05:00")},
        {QStringLiteral("erstell_user"), QStringLiteral("Kassenwart")},
        {QStringLiteral("haupt_sort_kennz"), QStringLiteral("10")},
    };
    // Every other column stays empty.
    const QVariantMap z = zeile(id);
    for (auto it = z.begin(); it != z.end(); ++it)
        EXPECT_EQ(it.value().toString(), erwartet.value(it.key(), QStringLiteral("NULL")).toString())
            << it.key().toStdString();
    EXPECT_EQ(FinKontoSaldo, Money::fromUnits(-19));
}

namespace {

struct ZeilenFall {
    const char* name;
    std::function<void(BookingInput&)> aendern;
    QStringList erwartet;  // "column=value"
};

void PrintTo(const ZeilenFall& f, std::ostream* os)
{
    *os << f.name;
}

class ZeilenTest : public SchreiberTest, public ::testing::WithParamInterface<ZeilenFall> {};

} // namespace

TEST_P(ZeilenTest, TheRowTakesTheEntry)
{
    BookingInput e = eingabe();
    GetParam().aendern(e);
    const qint64 id = speichern(e);
    QStringList namen;
    for (const QString& s : GetParam().erwartet)
        namen << s.section(u'=', 0, 0);
    EXPECT_EQ(spalten(id, namen), GetParam().erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, ZeilenTest,
    ::testing::Values(
        ZeilenFall{"Anlagenkauf", [](BookingInput& e) { e.gegenkonto = 3990; },
                   {QStringLiteral("art=Anlagenkauf")}},
        ZeilenFall{"Schluessel880",
                   [](BookingInput& e) {
                       e.betrag = Money();
                       e.ustSchluessel = QStringLiteral("880");
                       e.ustSatz.reset();
                       e.ustBetrag.reset();
                       e.direktSichtbar = true;
                       e.bemessung = {81, Money::fromUnits(500)};
                       e.umsatzsteuer = {std::nullopt, Money::fromUnits(95)};  // no figure: nothing stored
                       e.vorsteuer = {66, std::nullopt};
                   },
                   {QStringLiteral("mwstschluessel_id=1010880"), QStringLiteral("mwst_prozent=NULL"),
                    QStringLiteral("mwst_betrag=NULL"), QStringLiteral("ust_bemess_mwstkennzahlen_id=81001"),
                    QStringLiteral("ust_bemess_wert=500"), QStringLiteral("ust_steuer_mwstkennzahlen_id=NULL"),
                    QStringLiteral("ust_steuer_wert=NULL"), QStringLiteral("vst_steuer_mwstlennzahlen_id=66001"),
                    QStringLiteral("vst_steuer_wert=NULL"), QStringLiteral("mwst_beruecks_i=1")}},
        ZeilenFall{"OhneUmsatzsteuer",
                   [](BookingInput& e) {
                       UStAktiv = false;
                       e.ustSchluessel.clear();
                       e.ustSatz.reset();
                       e.ustBetrag.reset();
                   },
                   {QStringLiteral("mwstschluessel_id=NULL"), QStringLiteral("mwst_prozent=NULL"),
                    QStringLiteral("mwst_betrag=NULL"), QStringLiteral("prozent_i=100"),
                    QStringLiteral("mwst_beruecks_i=0")}},
        ZeilenFall{"Kostenstellen",
                   [](BookingInput& e) {
                       e.kst.KstNr1 = 10;
                       e.kst.KstProz1 = Money::fromUnits(60);
                       e.kst.KstNr3 = 20;
                       e.kst.KstProz3 = Money::fromRaw(400000);
                   },
                   {QStringLiteral("kst1_id=2401010"), QStringLiteral("kst1proz=60"), QStringLiteral("kst2_id=NULL"),
                    QStringLiteral("kst2proz=NULL"), QStringLiteral("kst3_id=2401020"), QStringLiteral("kst3proz=40"),
                    QStringLiteral("kst5_id=NULL")}},
        ZeilenFall{"OhneBelegnummer", [](BookingInput& e) { e.beleg.clear(); },
                   {QStringLiteral("belegnummer=NULL")}}),
    [](const ::testing::TestParamInfo<ZeilenFall>& i) { return std::string(i.param.name); });

TEST_F(SchreiberTest, TheCleanedRemarkIsStoredAndHandedBack)
{
    BookingInput e = eingabe();
    e.bemerkung = QStringLiteral("Trikot's\tfür\r\ndie Jugend");
    const qint64 id = speichern(e);
    EXPECT_EQ(zeile(id).value(QStringLiteral("bemerkung")).toString(), QStringLiteral("Trikot s für  die Jugend"));
    EXPECT_EQ(e.bemerkung, QStringLiteral("Trikot s für  die Jugend"));
}

namespace {

struct BereichsFall {
    const char* name;
    int modus;
    int vereinsart;
    qint64 konto;
    std::function<void(BookingInput&)> aendern;
    QStringList erwartet;
};

void PrintTo(const BereichsFall& f, std::ostream* os)
{
    *os << f.name;
}

class BereichsspaltenTest : public SchreiberTest, public ::testing::WithParamInterface<BereichsFall> {};

void vierBereiche(BookingInput& e)
{
    e.anteilI = Money::fromUnits(50);
    e.anteilV = Money::fromUnits(20);
    e.anteilZ = Money::fromUnits(10);
    e.anteilW = Money::fromUnits(20);
    e.ustI = true;
    e.ustZ = true;
}

} // namespace

TEST_P(BereichsspaltenTest, AreaColumnsByChartMode)
{
    const BereichsFall& f = GetParam();
    AnzahlVerBereiche = f.modus;
    Vereinsart = f.vereinsart;
    BookingInput e = eingabe();
    e.gegenkonto = f.konto;
    e.ustSchluessel.clear();
    if (f.aendern)
        f.aendern(e);
    EXPECT_EQ(bereiche(speichern(e)), f.erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, BereichsspaltenTest,
    ::testing::Values(
        BereichsFall{"VierNachHaken", 4, 10, 3100, vierBereiche, anteile("50", "20", "10", "20", 1, 0, 1, 0)},
        BereichsFall{"VierNachHundert", 4, 10, 3100,
                     [](BookingInput& e) {
                         e.anteilI = Money();
                         e.anteilW = Money::fromUnits(100);
                         e.direktSichtbar = true;
                         e.ustI = true;
                     },
                     anteile("0", "0", "0", "100", 0, 0, 0, 1)},
        BereichsFall{"VierDirektGeteilt", 4, 10, 3100,
                     [](BookingInput& e) {
                         vierBereiche(e);
                         e.direktSichtbar = true;
                     },
                     anteile("50", "20", "10", "20", 0, 0, 0, 0)},
        BereichsFall{"VierBereichsblockGesperrt", 4, 10, 3100,
                     [](BookingInput& e) {
                         vierBereiche(e);
                         e.bereichsblockAktiv = false;
                     },
                     anteile("50", "20", "10", "20", 0, 0, 0, 0)},
        BereichsFall{"VierOhneUmsatzsteuer", 4, 10, 3100,
                     [](BookingInput& e) {
                         vierBereiche(e);
                         UStAktiv = false;
                     },
                     anteile("50", "20", "10", "20", 0, 0, 0, 0)},
        BereichsFall{"Zwei", 2, 20, 3100,
                     [](BookingInput& e) {
                         vierBereiche(e);
                         e.anteilW = Money::fromUnits(50);
                         e.ustW = true;
                         e.ustI = false;
                     },
                     anteile("50", "0", "0", "50", 0, 0, 0, 1)},
        BereichsFall{"BereichskennzifferFuenf", 5, 10, 3100,
                     [](BookingInput& e) {
                         vierBereiche(e);
                         e.bereichCode = 4;
                     },
                     anteile("4", "0", "0", "0", 0, 0, 0, 0)},
        BereichsFall{"Finanzkonto", 4, 10, 1200, vierBereiche, anteile("0", "0", "0", "0", 0, 0, 0, 0)},
        // Chart mode 0: the class decides up to chart type 48 ...
        BereichsFall{"NullKlasseEuer", 0, 30, 2100, vierBereiche, anteile("0", "0", "0", "100", 0, 0, 0, 1)},
        BereichsFall{"NullKlasseOhneEuer", 0, 30, 3200, vierBereiche, anteile("100", "0", "0", "0", 1, 0, 0, 0)},
        BereichsFall{"NullOhneKlasse", 0, 30, 9500, nullptr, anteile("100", "0", "0", "0", 1, 0, 0, 0)},
        // ... the account's own share above 50 ...
        BereichsFall{"NullKontoOhneAnteil", 0, 60, 3100, nullptr, anteile("0", "0", "0", "100", 0, 0, 0, 1)},
        BereichsFall{"NullKontoMitAnteil", 0, 60, 2200, nullptr, anteile("100", "0", "0", "0", 1, 0, 0, 0)},
        // ... and for 49 and 50 both run, the account's share last.
        BereichsFall{"NullUeberlappungKontoI", 0, 49, 2200, nullptr, anteile("100", "0", "0", "0", 1, 0, 0, 0)},
        BereichsFall{"NullUeberlappungKontoW", 0, 49, 3100, nullptr, anteile("0", "0", "0", "100", 0, 0, 0, 1)}),
    [](const ::testing::TestParamInfo<BereichsFall>& i) { return std::string(i.param.name); });

TEST_F(SchreiberTest, AContraAccountWithoutClassIsReportedAndBookedAsNoFinancialAccount)
{
    BookingInput e = eingabe();
    e.gegenkonto = 9500;
    speichern(e);
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Prüfung ob Finanzkonto bei Konto fehlgeschlagen")});
    EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen")).toInt(), 1);
}

TEST_F(SchreiberTest, ATransferWritesTheMirrorRow)
{
    BookingInput e = eingabe();
    e.gegenkonto = 1200;
    rest = Money::fromUnits(500);
    referenz = 42;
    const qint64 id1 = speichern(e);
    const qint64 id2 = id1 + 1;
    const QStringList namen{QStringLiteral("zaehler_verein_per"), QStringLiteral("betrag_eingabe"),
                            QStringLiteral("finkto_ktoplan_id"), QStringLiteral("gegenkto_ktoplan_id"),
                            QStringLiteral("finkto_referenz"), QStringLiteral("art"),
                            QStringLiteral("betrag_gesamt_linie"), QStringLiteral("splitt_referenz"),
                            QStringLiteral("splitt_reihenfolge"), QStringLiteral("prozent_i"),
                            QStringLiteral("mwstschluessel_id"), QStringLiteral("mwst_prozent")};
    const auto werte = [&](const QStringList& w) {
        QStringList l;
        for (int i = 0; i < namen.size(); ++i)
            l << namen[i] + u'=' + w[i];
        return l;
    };
    EXPECT_EQ(spalten(id1, namen),
              werte({QStringLiteral("1"), QStringLiteral("-119"), QString::number(kasse), QString::number(bank),
                     QString::number(id2), QStringLiteral("Finanzkontenumbuchung"), QStringLiteral("-19"),
                     QStringLiteral("42"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("NULL"),
                     QStringLiteral("NULL")}));
    EXPECT_EQ(spalten(id2, namen),
              werte({QStringLiteral("2"), QStringLiteral("119"), QString::number(bank), QString::number(kasse),
                     QString::number(id1), QStringLiteral("Finanzkontenumbuchung"), QStringLiteral("-19"),
                     QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("0"), QStringLiteral("NULL"),
                     QStringLiteral("NULL")}));
    EXPECT_EQ(FinKontoSaldo, Money::fromUnits(-19));
    EXPECT_EQ(rest, Money::fromUnits(619));
    EXPECT_EQ(referenz, 42);
}

TEST_F(SchreiberTest, TheSplitIsCountedDownToZero)
{
    rest = Money::fromRaw(1000000);  // 100,00
    referenz = 7;
    BookingInput e = eingabe();
    e.betrag = Money::fromUnits(40);
    speichern(e);
    EXPECT_EQ(rest, Money::fromUnits(60));
    EXPECT_EQ(referenz, 7);
    e = eingabe();
    e.betrag = Money::fromUnits(60);
    const qint64 letzte = speichern(e);
    EXPECT_EQ(rest, Money());
    EXPECT_EQ(referenz, 0);
    // The last part still belongs to the split group.
    EXPECT_EQ(spalten(letzte, {QStringLiteral("splitt_referenz"), QStringLiteral("splitt_reihenfolge")}),
              (QStringList{QStringLiteral("splitt_referenz=7"), QStringLiteral("splitt_reihenfolge=1")}));
    e = eingabe();
    const qint64 danach = speichern(e);
    EXPECT_EQ(zeile(danach).value(QStringLiteral("splitt_referenz")).toString(), QStringLiteral("NULL"));
}

namespace {

struct BankFall {
    const char* name;
    QVariant verknuepft;  // buchungen_id of the bank line before
    bool transfer;
    const char* danach;   // expected link; "id" for the new row's id
};

void PrintTo(const BankFall& f, std::ostream* os)
{
    *os << f.name;
}

class BankzeileTest : public SchreiberTest, public ::testing::WithParamInterface<BankFall> {};

} // namespace

TEST_P(BankzeileTest, TheBankLineIsMarkedAndKeepsItsFirstLink)
{
    const BankFall& f = GetParam();
    db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, datum, betrag, "
                             "status, buchungen_id) values (55, 1, ?, ?, '2024-03-15', -119, 'offen', ?)"),
              {kPeriode, kasse, f.verknuepft});
    BookingInput e = eingabe();
    e.bankzeile = 55;
    if (f.transfer)
        e.gegenkonto = 1200;
    const qint64 id = speichern(e, 2);
    const QString link = QString::fromLatin1(f.danach) == QStringLiteral("id") ? QString::number(id)
                                                                               : QString::fromLatin1(f.danach);
    EXPECT_EQ(wert(QStringLiteral("select status || '|' || buchungen_id || '|' || belegnummer from bankdaten "
                                  "where id = 55"))
                  .toString(),
              QStringLiteral("verbucht|") + link + QStringLiteral("|7"));
}

INSTANTIATE_TEST_SUITE_P(Faelle, BankzeileTest,
                         ::testing::Values(BankFall{"Leer", QVariant(), false, "id"},
                                           BankFall{"Kurz", QVariant(5), false, "id"},
                                           BankFall{"Verknuepft", QVariant(123456), false, "123456"},
                                           BankFall{"Umbuchung", QVariant(), true, "id"}),
                         [](const ::testing::TestParamInfo<BankFall>& i) { return std::string(i.param.name); });

TEST_F(SchreiberTest, ManualEntryLeavesTheBankLinesAlone)
{
    db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, status) "
                             "values (55, 1, ?, 'offen')"),
              {kPeriode});
    BookingInput e = eingabe();
    e.bankzeile = 55;
    speichern(e, 1);
    EXPECT_EQ(wert(QStringLiteral("select status from bankdaten where id = 55")).toString(), QStringLiteral("offen"));
}

TEST_F(SchreiberTest, AFailingMirrorRowLeavesNothingAndTheBalanceAsItWas)
{
    db().exec(QStringLiteral("create trigger stoerung before insert on buchungen when new.zaehler_verein_per = 2 "
                             "begin select raise(abort, 'gestört'); end"));
    BookingInput e = eingabe();
    e.gegenkonto = 1200;
    rest = Money::fromUnits(500);
    referenz = 3;
    EXPECT_THROW(speichern(e), SqlError);
    EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen")).toInt(), 0);
    EXPECT_EQ(FinKontoSaldo, Money::fromUnits(100));
    EXPECT_EQ(rest, Money::fromUnits(500));
    EXPECT_EQ(referenz, 3);
}

TEST_F(SchreiberTest, ALookupThatFindsNothingWritesNothing)
{
    BookingInput e = eingabe();
    e.kst.KstNr2 = 99;
    EXPECT_EQ(perioden_fixture::fehlerVon([&] { speichern(e); }),
              QStringLiteral("Die eingegebene Kostenstelle existiert nicht. Sie können die Kostenstelle auch über die "
                             "Lupe im Feld Kostenstelle auswählen."));
    EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen")).toInt(), 0);
    EXPECT_EQ(FinKontoSaldo, Money::fromUnits(100));
}
