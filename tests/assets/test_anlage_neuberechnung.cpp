// Recalculation with the two-step confirm: staging, refusal, confirm and
// discard, disposal, the tidy-up of rows the settings no longer allow, the
// recalculation of a whole period, the master-record history and the class
// check.

#include "AnlagenFixture.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "data/Unit_Jaehrlich_BleibtGleich.h"

namespace {

// Spelled out in full, so a change to the engine's wording fails the tests that compare with it.
// It contains the name of the asset, so it fits assets that keep the fixture's default name.
const QString kNegativ = QStringLiteral(
    "Die eingegebene Änderung kann nicht gespeichert werden, da sich durch die Änderung ein negativer Anlagewert "
    "auf der Anlage \"Laptop / Büro\" ergibt. Bitte korrigieren Sie Ihre Eingaben.");

} // namespace

TEST_F(AnlagenTest, ASpecialDepreciationAboveTheValueIsRefusedAndDiscarded)
{
    Anlage a;
    // Method 3 books no depreciation of its own, so the staged row alone decides the result.
    a.methode = 3;
    const qint64 id = anlageAnlegen(a);
    zeile(id, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 800);
    // Taken before the staging, so the comparison at the end shows that discarding leaves no trace
    // of the pending row.
    const QStringList vorher = abbild();

    AssetEngine e = engine();
    e.SonderabschreibungVormerken(id, QStringLiteral("Sturmschaden"), QDate(2024, 5, 15), Money::fromUnits(-1000));
    const Money ergebnis = e.AnlageNeuBerechnen(id, 1, 1);
    // 800 - 1,000 = -200. The negative value is returned to the caller as well as reported.
    EXPECT_EQ(ergebnis, Money::fromUnits(-200));
    EXPECT_EQ(meldungen(), QStringList{kNegativ});
    // Nothing was written: the staged row is still pending, no closing row.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from anlagenbuchungen where geloescht = 10")).toInt(), 1);
    EXPECT_TRUE(abschluss(id).isEmpty());
    // A refused run leaves the staged row pending; it is up to the caller to discard it or to
    // correct the input.
    e.AnlagenbuchungenVerwerfen();
    EXPECT_EQ(abbild(), vorher);
}

TEST_F(AnlagenTest, ASilentTestShowsNothing)
{
    Anlage a;
    a.methode = 3;
    const qint64 id = anlageAnlegen(a);
    zeile(id, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 800);
    // Entered directly in state 10, as a staged row would be. The calculation counts pending rows
    // too, so a caller can test an input before it is confirmed.
    zeile(id, QStringLiteral("Sonderabschreibung"), QStringLiteral("2024-05-15"), -1000, 10);
    // With both flags at 0 the result is the same -200 as in a written run, but the refusal is not
    // shown.
    EXPECT_EQ(engine().AnlageNeuBerechnen(id, 0, 0), Money::fromUnits(-200));
    EXPECT_EQ(meldungen(), QStringList());
}

// The months never see a special depreciation on the last day; the closing
// value it would leave decides.
TEST_F(AnlagenTest, ASpecialDepreciationOnTheLastDayIsRefusedWhenTheClosingValueTurnsNegative)
{
    Anlage a;
    a.methode = 3;
    const qint64 id = anlageAnlegen(a);
    zeile(id, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 800);
    AssetEngine e = engine();

    // The closing value would be 800 - 1,000 = -200, and that is what comes back, although no
    // month of the calculation goes below zero.
    e.SonderabschreibungVormerken(id, QString(), QDate(2024, 12, 31), Money::fromUnits(-1000));
    EXPECT_EQ(e.AnlageNeuBerechnen(id, 1, 1), Money::fromUnits(-200));
    EXPECT_EQ(meldungen(), QStringList{kNegativ});
    EXPECT_TRUE(abschluss(id).isEmpty());
    // Needed before the next staging is judged on its own: the refused row of -1,000 would
    // otherwise still be pending.
    e.AnlagenbuchungenVerwerfen();

    e.SonderabschreibungVormerken(id, QString(), QDate(2024, 12, 31), Money::fromUnits(-500));
    // The returned value is 800, not the closing value of 300, because the months do not contain
    // the row of the last day. A caller that needs the value at the period's end has to read the
    // closing row.
    EXPECT_EQ(e.AnlageNeuBerechnen(id, 1, 1), Money::fromUnits(800));
    EXPECT_EQ(abschluss(id).value(QStringLiteral("wert_wj_ende")).toString(), QStringLiteral("300"));
    EXPECT_EQ(abschluss(id).value(QStringLiteral("wert_afa_sonder")).toString(), QStringLiteral("-500"));
    // A successful written run confirms what was staged, so no row is left in state 10.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from anlagenbuchungen where geloescht = 10")).toInt(), 0);
}

TEST_F(AnlagenTest, ADisposalTakesTheValueOfItsMonthAndIsKeptOrReplaced)
{
    Anlage a;
    a.afaBeginn = QStringLiteral("2023-07-01");
    const qint64 id = anlageAnlegen(a);
    zeile(id, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 10000);
    AssetEngine e = engine();
    // The rowid leads each line, so equal lists mean that the very same row is still there, not an
    // identical new one. The last two values are the state, 2 for live and 1 for deleted, and the
    // running counter.
    const auto abgaenge = [&] {
        return texte(QStringLiteral("select rowid || ' ' || buchungsdatum || ' ' || wert_abgang || ' ' || geloescht || "
                                    "' ' || manuell_zaehler_verein_per from anlagenbuchungen where "
                                    "buchungsart = 'Abgang' order by rowid"));
    };
    // The flag on the master record is 1 while the asset is disposed of and 2 otherwise; it must
    // follow the live disposal row.
    const auto kennzeichen = [&] {
        return wert(QStringLiteral("select abgang_ja_nein from anlagenstammsatz where id = ?"), {id}).toInt();
    };

    // January to April depreciate; from May the asset is gone.
    EXPECT_EQ(e.AnlageNeuBerechnen(id, 1, 1, QDate(2024, 5, 15)), Money());
    // Three years from July 2023 leave 30 months from January 2024, so a month takes 10,000 / 30 =
    // 333.3333. Four months make 1,333.33, and 10,000 - 1,333.33 = 8,666.67 goes out with the
    // disposal in May.
    QStringList rows = automatisch(id);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[3], QStringLiteral("2024-04-30 -333.34 -333.3333"));
    QStringList abgang = abgaenge();
    ASSERT_EQ(abgang.size(), 1);
    EXPECT_TRUE(abgang[0].endsWith(QStringLiteral(" 2024-05-15 -8666.67 2 1"))) << abgang[0].toStdString();
    EXPECT_EQ(kennzeichen(), 1);
    EXPECT_EQ(abschluss(id).value(QStringLiteral("wert_wj_ende")).toString(), QStringLiteral("0"));

    // Without a date the booked disposal stays as it is.
    e.AnlageNeuBerechnen(id, 1, 1);
    EXPECT_EQ(abgaenge(), abgang);

    // A new date replaces it.
    e.AnlageNeuBerechnen(id, 1, 1, QDate(2024, 6, 20));
    abgang = abgaenge();
    ASSERT_EQ(abgang.size(), 2);
    // The replaced disposal is kept in state 1 and the new one takes the next counter, 2. With the
    // disposal in June five months depreciate: 10,000 - 1,666.67 = 8,333.33.
    EXPECT_TRUE(abgang[0].endsWith(QStringLiteral(" 2024-05-15 -8666.67 1 1")));
    EXPECT_TRUE(abgang[1].endsWith(QStringLiteral(" 2024-06-20 -8333.33 2 2"))) << abgang[1].toStdString();
    EXPECT_EQ(automatisch(id).size(), 5);
    EXPECT_EQ(abschluss(id).value(QStringLiteral("wert_abgang")).toString(), QStringLiteral("-8333.33"));
    EXPECT_EQ(meldungen(), QStringList());

    // A date outside the period removes the disposal without replacement.
    e.AnlageNeuBerechnen(id, 1, 1, QDate(2025, 1, 10));
    // The date is reported but does not stop the run: the disposal is dropped, the flag goes back
    // to 2 and all twelve months are depreciated again.
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Abgangsdatum falsch")});
    EXPECT_EQ(wert(QStringLiteral("select count(*) from anlagenbuchungen where buchungsart = 'Abgang' and "
                                  "geloescht = 2"))
                  .toInt(),
              0);
    EXPECT_EQ(kennzeichen(), 2);
    EXPECT_EQ(automatisch(id).size(), 12);
}

// Rows on the period's last day never enter the months, so the disposal
// of 15.05. first takes the value without them (minus 8,666.67); the closing
// row then sets the disposal to exactly the remaining value.
TEST_F(AnlagenTest, TheClosingRowCorrectsTheDisposalToTheRemainingValue)
{
    // The amounts follow from the 8,666.67 left after April: minus 100 gives 8,566.67, and a
    // transfer of plus 200 gives 8,866.67.
    struct Fall {
        const char* art;
        double wert;
        const char* abgang;  // the live disposal row and the closing row's
    };
    const Fall faelle[] = {
        {"Sonderabschreibung", -100, "-8566.67"},
        {"Umbuchung", 200, "-8866.67"},
    };
    qint64 nummer = 100000;
    for (const Fall& f : faelle) {
        Anlage a;
        // A number of its own for each asset, as both cases run in the same database; the queries
        // below are therefore limited to the asset's id.
        a.nummer = nummer++;
        a.afaBeginn = QStringLiteral("2023-07-01");
        const qint64 id = anlageAnlegen(a);
        zeile(id, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 10000);
        const QString art = QString::fromUtf8(f.art);
        // Transfers carry a number that links their two rows; other kinds of rows have none.
        // Number 7 has no second row here, yet the amount counts, since a single recalculation
        // does not repair orphaned transfers as AlleAnlagenNeuBerechnen does.
        zeile(id, art, QStringLiteral("2024-12-31"), f.wert, 2,
              art == QStringLiteral("Umbuchung") ? QVariant(7) : QVariant());

        EXPECT_EQ(engine().AnlageNeuBerechnen(id, 1, 1, QDate(2024, 5, 15)), Money()) << f.art;

        EXPECT_EQ(texte(QStringLiteral("select buchungsdatum || ' ' || wert_abgang from anlagenbuchungen where "
                                       "anlagenstammsatz_id = ? and buchungsart = 'Abgang' and geloescht = 2"),
                        {id}),
                  QStringList{QStringLiteral("2024-05-15 ") + QLatin1String(f.abgang)})
            << f.art;
        const QVariantMap ab = abschluss(id);
        EXPECT_EQ(ab.value(QStringLiteral("wert_abgang")).toString(), QLatin1String(f.abgang)) << f.art;
        // The closing value has to come out as exactly 0; this is what the correction of the
        // disposal row is for.
        EXPECT_EQ(ab.value(QStringLiteral("wert_wj_ende")).toString(), QStringLiteral("0")) << f.art;
        EXPECT_EQ(automatisch(id).size(), 4) << f.art;
    }
    EXPECT_EQ(meldungen(), QStringList());
}

// An addition keeps the amount as handed over; the closing row stores its
// sums in cents, the opening value with four places.
TEST_F(AnlagenTest, TheClosingRowStoresItsSumsInCents)
{
    Anlage a;
    a.methode = 3;
    const qint64 id = anlageAnlegen(a);
    zeile(id, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 1000.1234);
    AssetEngine e = engine();
    // Raw values count in ten-thousandths, so 12345678 is 1,234.5678.
    e.ZugangVormerken(Money::fromRaw(12345678), id);
    e.AnlageNeuBerechnen(id, 1, 1);
    // 1,000.1234 + 1,234.5678 = 2,234.6912, stored as 2234.69. The addition is stored as 1234.57,
    // while the opening value keeps its four places. Method 3 takes nothing off, so the
    // acquisition and closing values are equal.
    EXPECT_EQ(texte(QStringLiteral("select wert_anschaffung || ' ' || wert_wj_begin || ' ' || wert_zugang || ' ' || "
                                   "wert_wj_ende from anlagenbuchungen where anlagenstammsatz_id = ? and "
                                   "buchungsart = 'Periodenabschluss'"),
                    {id}),
              QStringList{QStringLiteral("2234.69 1000.1234 1234.57 2234.69")});
}

TEST_F(AnlagenTest, ASilentTestKeepsTheDisposalFlagInStepAndWritesNothingElse)
{
    Anlage a;
    // The flag says disposed of, but no disposal row exists. The calculation goes by the rows and
    // sets the flag back to 2, even in a silent test.
    a.abgang = 1;
    const qint64 id = anlageAnlegen(a);
    zeile(id, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 3600);
    engine().AnlageNeuBerechnen(id, 0, 0);
    EXPECT_EQ(wert(QStringLiteral("select abgang_ja_nein from anlagenstammsatz where id = ?"), {id}).toInt(), 2);
    // The asset has a depreciation to book, yet neither monthly rows nor a closing row may appear,
    // because both flags are 0.
    EXPECT_EQ(automatisch(id), QStringList());
    EXPECT_TRUE(abschluss(id).isEmpty());
}

namespace {

// One booking row under given settings: the class decides whether a special depreciation is
// allowed, the method whether manual or automatic rows are.
struct BereinigungsFall {
    const char* name;
    qint64 klasse;
    int methode;
    const char* art;
    const char* danach;  // state of the row after a silent test, "-" when it is gone
};

// GoogleTest finds this by argument-dependent lookup and then shows the case name in failures
// instead of the bytes of the struct. It has to stay in the same namespace as the struct.
void PrintTo(const BereinigungsFall& f, std::ostream* os)
{
    *os << f.name;
}

class BereinigungTest : public AnlagenTest, public ::testing::WithParamInterface<BereinigungsFall> {};

} // namespace

// The tidy-up is part of the calculation itself and runs even with both flags at 0, so a silent
// test is not free of writes to the booking rows.
TEST_P(BereinigungTest, EvenASilentTestRemovesRowsTheSettingsNoLongerAllow)
{
    const BereinigungsFall& f = GetParam();
    Anlage a;
    a.klasse = f.klasse;
    a.methode = f.methode;
    const qint64 id = anlageAnlegen(a);
    zeile(id, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 3600);
    const qint64 rowid = zeile(id, QString::fromUtf8(f.art), QStringLiteral("2024-03-31"), -10);
    engine().AnlageNeuBerechnen(id, 0, 0);
    const QVariant zustand = wert(QStringLiteral("select geloescht from anlagenbuchungen where rowid = ?"), {rowid});
    // An invalid QVariant means that no row with this rowid is left, which is different from a row
    // marked as deleted with state 1.
    EXPECT_EQ(zustand.isValid() ? zustand.toString() : QStringLiteral("-"), QString::fromLatin1(f.danach));
    // Rows that are only marked must also say who removed them and when; the time is that of the
    // fixture's fixed clock.
    if (QString::fromLatin1(f.danach) == QStringLiteral("1")) {
        EXPECT_EQ(wert(QStringLiteral("select loesch_user || ' ' || loesch_zeit from anlagenbuchungen where rowid = ?"),
                       {rowid})
                      .toString(),
                  QStringLiteral("Kassenwart 2024-06-15 09:05:00"));
    }
}

// Rows of the kinds a user enters are marked with 1 and stay on record, whereas automatic rows,
// which can be calculated again, are removed outright. Each kind also has a case where the
// settings allow it and the row remains live. The names become part of the test names and so must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Faelle, BereinigungTest,
    ::testing::Values(BereinigungsFall{"SonderOhneErlaubnis", AnlagenTest::kGrund, 3, "Sonderabschreibung", "1"},
                      BereinigungsFall{"SonderErlaubt", AnlagenTest::kBuero, 3, "Sonderabschreibung", "2"},
                      BereinigungsFall{"ManuellBeiLinear", AnlagenTest::kBuero, 2, "Abschreibung manuell", "1"},
                      BereinigungsFall{"ManuellBeiManuell", AnlagenTest::kBuero, 1, "Abschreibung manuell", "2"},
                      BereinigungsFall{"AutomatischBeiManuell", AnlagenTest::kBuero, 1, "Abschreibung automatisch",
                                       "-"},
                      BereinigungsFall{"AutomatischBeiKeiner", AnlagenTest::kBuero, 3, "Abschreibung automatisch",
                                       "-"},
                      BereinigungsFall{"AutomatischBeiLinear", AnlagenTest::kBuero, 2, "Abschreibung automatisch",
                                       "2"}),
    [](const ::testing::TestParamInfo<BereinigungsFall>& i) { return std::string(i.param.name); });

// A pending row is in state 10 when it is to be added and 20 when it is to be deleted. Discarding
// removes the 10 and returns the 20 to 2; confirming turns 10 into 2 and 20 into 1.
TEST_F(AnlagenTest, ConfirmAndDiscardActOnEveryPendingRowOfThePeriod)
{
    const qint64 a = anlageAnlegen();
    Anlage zweite;
    zweite.nummer = 100001;
    const qint64 b = anlageAnlegen(zweite);
    for (qint64 id : {a, b})
        zeile(id, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 3600);
    const qint64 neu = zeile(a, QStringLiteral("Abschreibung manuell"), QStringLiteral("2024-02-01"), -10, 10);
    const qint64 weg = zeile(a, QStringLiteral("Sonderabschreibung"), QStringLiteral("2024-02-01"), -20, 20);
    // Pending rows of another period stay as they are.
    constexpr qint64 kVorjahr = Q_INT64_C(2301000004711);
    periodeAnlegen(kVorjahr, 4711, 202301, QStringLiteral("TSV"), QStringLiteral("2023-01-01"),
                   QStringLiteral("2023-12-31"));
    Anlage alt;
    alt.periode = kVorjahr;
    const qint64 altId = anlageAnlegen(alt);
    const qint64 fremd = zeile(altId, QStringLiteral("Sonderabschreibung"), QStringLiteral("2023-02-01"), -5, 10,
                               QVariant(), kVorjahr);
    // Returns 0 for a row that no longer exists, a value not used as a state here.
    const auto zustand = [&](qint64 rowid) {
        const QVariant v = wert(QStringLiteral("select geloescht from anlagenbuchungen where rowid = ?"), {rowid});
        return v.isValid() ? v.toInt() : 0;
    };

    // Works on the whole current period without naming an asset, so everything staged in it is
    // dropped together.
    engine().AnlagenbuchungenVerwerfen();
    EXPECT_EQ(zustand(neu), 0);
    EXPECT_EQ(zustand(weg), 2);
    EXPECT_EQ(zustand(fremd), 10);

    // A written recalculation of asset b confirms the pending rows of a.
    const qint64 neu2 = zeile(a, QStringLiteral("Abschreibung manuell"), QStringLiteral("2024-02-01"), -10, 10);
    // The discard above put this row back to 2, so its deletion has to be staged again before it
    // can be confirmed.
    db().exec(QStringLiteral("update anlagenbuchungen set geloescht = 20 where rowid = ?"), {weg});
    engine().AnlageNeuBerechnen(b, 1, 1);
    // The manual row of a is live although the method of a would not allow it: confirming covers
    // the period, but the tidy-up covers just the recalculated asset b.
    EXPECT_EQ(zustand(neu2), 2);
    EXPECT_EQ(zustand(weg), 1);
    EXPECT_EQ(zustand(fremd), 10);
}

// The four staging calls follow each other without a discard, and still a single pending row is
// found each time: a new staging replaces the one before it.
TEST_F(AnlagenTest, StagingWritesOnePendingRowWithItsBoundValues)
{
    const qint64 id = anlageAnlegen();
    zeile(id, QStringLiteral("Abgang"), QStringLiteral("2024-01-01"), 0, 1);  // counter source: none yet
    // The one row present is in state 1, and the next counter is still 7. Deleted rows count as
    // well, so a number is not given out twice. It stays at 7 below because the replaced pending
    // row is gone by then.
    db().exec(QStringLiteral("update anlagenbuchungen set manuell_zaehler_verein_per = 6"));
    AssetEngine e = engine();
    // quote() turns NULL into the word NULL; without it a single NULL would make the whole joined
    // text NULL. The five amounts run together in the order special, normal, transfer, addition,
    // acquisition.
    const QString felder = QStringLiteral(
        "select buchungsart || '|' || reihenfolge || '|' || buchungsdatum || '|' || quote(wert_afa_sonder) || "
        "quote(wert_afa_normal) || quote(wert_umbuchung) || quote(wert_zugang) || quote(wert_anschaffung) || '|' || "
        "quote(bemerkung) || '|' || quote(manuell_zaehler_verein_per) || '|' || quote(umbuchungs_id) || '|' || "
        "erstell_user || '|' || geloescht from anlagenbuchungen where geloescht = 10");

    // Raw -1000050 is -100.0050 and is stored in cents as -100.01, the half being rounded away
    // from zero. The apostrophe in the note must arrive unchanged; quote() is what doubles it in
    // the expected text.
    e.SonderabschreibungVormerken(id, QStringLiteral("Hagel'schaden"), QDate(2024, 3, 10),
                                  Money::fromRaw(-1000050));
    EXPECT_EQ(texte(felder), QStringList{QStringLiteral(
                                 "Sonderabschreibung|30|2024-03-10|-100.01NULLNULLNULLNULL|'Hagel''schaden'|7|NULL|"
                                 "Kassenwart|10")});
    e.ManuelleAfaVormerken(id, QStringLiteral("Jahres-AfA"), QDate(2024, 12, 31), Money::fromUnits(-500));
    EXPECT_EQ(texte(felder), QStringList{QStringLiteral("Abschreibung manuell|20|2024-12-31|NULL-500.0NULLNULLNULL|"
                                                        "'Jahres-AfA'|7|NULL|Kassenwart|10")});
    // The transfer number 3 is stored with the row, so that its counterpart on the other asset can
    // be found.
    e.UmbuchungVormerken(id, QStringLiteral("Umbuchung auf Anlagennummer: 100001"), 3, QDate(2024, 4, 1),
                         Money::fromUnits(-100));
    EXPECT_EQ(texte(felder), QStringList{QStringLiteral("Umbuchung|10|2024-04-01|NULLNULL-100.0NULLNULL|"
                                                        "'Umbuchung auf Anlagennummer: 100001'|7|3|Kassenwart|10")});
    // An addition is stored unrounded and in two columns, addition and acquisition value. It gets
    // neither a note nor a counter, and its date is set without being passed in.
    e.ZugangVormerken(Money::fromRaw(12345678), id);
    EXPECT_EQ(texte(felder),
              QStringList{QStringLiteral("Zugang|5|2024-01-01|NULLNULLNULL1234.56781234.5678|NULL|NULL|NULL|Kassenwart|10")});
    // The rowid of the staged addition is kept in shared state outside the engine object.
    EXPECT_EQ(AnlagenRechenstand.ZugangRowid,
              wert(QStringLiteral("select rowid from anlagenbuchungen where geloescht = 10")).toLongLong());
}

TEST_F(AnlagenTest, AFailureHalfwayLeavesTheAssetAsBefore)
{
    const qint64 id = anlageAnlegen();
    zeile(id, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 3600);
    zeile(id, QStringLiteral("Abschreibung manuell"), QStringLiteral("2024-02-01"), -10);  // removed by the tidy-up
    engine().SonderabschreibungVormerken(id, QString(), QDate(2024, 3, 1), Money::fromUnits(-100));
    // Taken after the staging, so the pending row belongs to the state that must come back: a
    // failed run neither confirms nor discards it.
    const QStringList vorher = abbild();
    // The closing row, the last write, fails.
    db().exec(QStringLiteral("create trigger stoerung before insert on anlagenbuchungen when "
                             "new.buchungsart = 'Periodenabschluss' begin select raise(abort, 'gestört'); end"));
    // The error reaches the caller, and the tidy-up, the monthly rows and the confirmation have to
    // be undone together with the failed closing row.
    EXPECT_THROW(engine().AnlageNeuBerechnen(id, 1, 1), SqlError);
    EXPECT_EQ(abbild(), vorher);
}

TEST_F(AnlagenTest, AllAssetsOfThePeriodAfterTheOrphanRepair)
{
    // a: a transfer whose partner is gone; b: refused; c: unreadable date; d: disposed.
    const qint64 a = anlageAnlegen();
    Anlage ab;
    ab.nummer = 100001;
    // Method 3 with the special depreciation of -4,000 below gives 3,600 - 4,000 = -400, so this
    // asset is refused.
    ab.methode = 3;
    const qint64 b = anlageAnlegen(ab);
    Anlage ac;
    ac.nummer = 100002;
    ac.afaBeginn = QString();
    ac.name = QStringLiteral("Drucker");
    const qint64 c = anlageAnlegen(ac);
    Anlage ad;
    ad.nummer = 100003;
    ad.abgang = 1;
    const qint64 d = anlageAnlegen(ad);
    Anlage geloescht;
    geloescht.nummer = 100004;
    const qint64 weg = anlageAnlegen(geloescht);
    // A master record marked as deleted is passed over and gets no closing row, although its
    // opening row is live.
    db().exec(QStringLiteral("update anlagenstammsatz set geloescht_satz = 1 where id = ?"), {weg});
    for (qint64 id : {a, b, c, d, weg})
        zeile(id, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 3600);
    // No other row carries transfer number 9, which makes this one an orphan. The repair has to
    // come before the calculation, or the 1,200 would be depreciated along with the 3,600.
    const qint64 waise = zeile(a, QStringLiteral("Umbuchung"), QStringLiteral("2024-02-01"), 1200, 2, 9);
    zeile(b, QStringLiteral("Sonderabschreibung"), QStringLiteral("2024-03-01"), -4000);
    zeile(d, QStringLiteral("Abgang"), QStringLiteral("2024-03-10"), -3000);
    // The rowids are compared later to show that the unreadable date leaves the bookings of this
    // asset with no row added or removed.
    const QStringList cVorher = texte(QStringLiteral("select rowid from anlagenbuchungen where anlagenstammsatz_id = ?"),
                                      {c});

    AlleAnlagenNeuBerechnen(kPeriode);

    EXPECT_EQ(wert(QStringLiteral("select geloescht from anlagenbuchungen where rowid = ?"), {waise}).toInt(), 1);
    // Without the transfer: 3,600 over the 36 months from January.
    EXPECT_EQ(automatisch(a).value(0), QStringLiteral("2024-01-31 -100.0 -100.0"));
    // Twelve months at 100 leave 3,600 - 1,200 = 2,400.
    EXPECT_EQ(abschluss(a).value(QStringLiteral("wert_wj_ende")).toString(), QStringLiteral("2400"));
    EXPECT_TRUE(abschluss(b).isEmpty());
    EXPECT_EQ(texte(QStringLiteral("select rowid from anlagenbuchungen where anlagenstammsatz_id = ?"), {c}), cVorher);
    EXPECT_EQ(abschluss(d).value(QStringLiteral("wert_wj_ende")).toString(), QStringLiteral("0"));
    // January and February depreciate 100 each, so 3,600 - 200 = 3,400 goes out in March. The
    // booked -3,000 does not survive the recalculation.
    EXPECT_EQ(abschluss(d).value(QStringLiteral("wert_abgang")).toString(), QStringLiteral("-3400"));
    EXPECT_TRUE(abschluss(weg).isEmpty());
    // The refusal of one asset and the bad date of another are reported in turn and do not stop
    // the run; the disposed asset is still calculated.
    EXPECT_EQ(meldungen(), (QStringList{AssetEngine::negativMeldung(QStringLiteral("Laptop / Büro")),
                                        QStringLiteral("\"\" ist kein gültiges Datum.")}));
}

TEST_F(AnlagenTest, AFailingDatabaseLeavesTheWholePeriodAsBefore)
{
    const qint64 a = anlageAnlegen();
    Anlage ab;
    ab.nummer = 100001;
    const qint64 b = anlageAnlegen(ab);
    for (qint64 id : {a, b})
        zeile(id, QStringLiteral("Periodeneröffnung"), QStringLiteral("2024-01-01"), 3600);
    // Gives the orphan repair something to change, so the comparison below also shows that the
    // repair is undone when a later asset fails.
    zeile(a, QStringLiteral("Umbuchung"), QStringLiteral("2024-02-01"), 1200, 2, 9);
    const QStringList vorher = abbild();
    // The trigger lets just the inserts for asset b fail. The id is put into the text because
    // SQLite does not accept bound parameters inside a trigger.
    db().exec(QStringLiteral("create trigger stoerung before insert on anlagenbuchungen when "
                             "new.anlagenstammsatz_id = %1 begin select raise(abort, 'gestört'); end")
                  .arg(b));
    // Unlike a refused asset or an unreadable date, a database error ends the whole run and takes
    // back what was done for the other assets too.
    EXPECT_THROW(AlleAnlagenNeuBerechnen(kPeriode), SqlError);
    EXPECT_EQ(abbild(), vorher);
}

TEST_F(AnlagenTest, EachChangeOfTheMasterRecordLeavesAHistoryRow)
{
    const qint64 id = anlageAnlegen();
    env->now = QDateTime(QDate(2024, 7, 1), QTime(8, 0));
    // Has to be called before the master record is changed, since it copies the record as it
    // stands. Here it saves "Laptop", and the new name goes in afterwards.
    AnlagenstammsatzHistorieSchreiben(id);
    db().exec(QStringLiteral("update anlagenstammsatz set bezeichnung1 = 'Notebook' where id = ?"), {id});
    env->now = QDateTime(QDate(2024, 8, 1), QTime(9, 30));
    AnlagenstammsatzHistorieSchreiben(id);
    // The rows join up without a gap: the end of the first, 1 July 08:00, is the start of the
    // second. This works because each call also stamps the current time on the master record as
    // its new start.
    EXPECT_EQ(texte(QStringLiteral("select id || ' ' || bezeichnung1 || ' ' || erstell_zeit || ' ' || loesch_zeit || "
                                   "' ' || loesch_user from anlagenstammsatz_historie order by rowid")),
              (QStringList{QString::number(id) + QStringLiteral(" Laptop 2024-01-01 10:00:00 2024-07-01 08:00:00 "
                                                                "Kassenwart"),
                           QString::number(id) + QStringLiteral(" Notebook 2024-07-01 08:00:00 2024-08-01 09:30:00 "
                                                                "Kassenwart")}));
    // The live record starts where the last history row ends.
    EXPECT_EQ(wert(QStringLiteral("select erstell_zeit || ' ' || erstell_user from anlagenstammsatz where id = ?"),
                   {id})
                  .toString(),
              QStringLiteral("2024-08-01 09:30:00 Kassenwart"));
    // An id without a master record is an error with its own text, not a silent no-op.
    EXPECT_EQ(perioden_fixture::fehlerVon([] { AnlagenstammsatzHistorieSchreiben(4711); }),
              QStringLiteral("Anlage ID nicht gültig"));
}

TEST_F(PeriodenTest, TheClassCheckPassesOnTheReferenceDataAndFailsForAClassWithoutLine)
{
    {
        // Foreign keys are off just for this block, while the reference tables are loaded; the
        // object's scope ends before the check runs.
        ForeignKeysOff aus(db());
        EuerSchluesselAVLaden();
        AnlagenklassenLaden();
    }
    // On success the check shows no message, so the single message after the second call belongs
    // to that call.
    EXPECT_TRUE(AnlageklassenEuerCheck());
    EXPECT_EQ(env->messages().texts, QStringList());
    // The new class has no line of the EÜR assigned to it; one such class is enough for the whole
    // check to fail.
    db().exec(QStringLiteral("insert into anlagenklassen (klassennummer, vereinsart_id, version, id, "
                             "klasse_bezeichnung1) values (430, 99, 10, 9910430, 'Neu')"));
    EXPECT_FALSE(AnlageklassenEuerCheck());
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral(
                  "Bei der Verarbeitung ist ein Fehler aufgetreten. Bitte kontaktieren Sie unsere Hotline und teilen "
                  "Sie folgenden Fehlercode mit: Es existiert eine Anlagenklasse ohne Zuordnung zu einer EÜR "
                  "Position.")});
}
