/*
 * Checks how Form_DataCon works with booking periods: building their ids, finding neighbours,
 * loading one into the global variables, and looking up club names, club numbers and the last
 * bookable day. The tests start from the period kPeriode of club 4711, which begins on 2024-01-01,
 * and add rows through periodeAnlegen or plain SQL. They then call the member and compare its
 * return value or the globals it wrote. Those globals keep their values between calls, so the
 * order of steps inside a test matters. Refusals are read as text through fehlerVon.
 */
#include "PeriodenFixture.h"

#include <gtest/gtest.h>

namespace {

using perioden_fixture::fehlerVon;

class PeriodeTest : public PeriodenTest {};

} // namespace

// The period loses its century and the club number is padded to nine digits behind it: 202401 and
// 4711 give 2401 followed by 000004711.
TEST_F(PeriodeTest, PeriodIdIsYearMonthAndTheClubNumberOfNineDigits)
{
    struct Fall {
        qint64 verein;
        int periode;
        qint64 id;
    };
    const Fall faelle[] = {
        {4711, 202401, Q_INT64_C(2401000004711)},
        {12345, 202307, Q_INT64_C(2307000012345)},
        {123456, 202410, Q_INT64_C(2410000123456)},
        {1234567, 202401, Q_INT64_C(2401001234567)},
        {12345678, 202001, Q_INT64_C(2001012345678)},
        {123456789, 202401, Q_INT64_C(2401123456789)},
        // a tenth digit is dropped from the front
        {1234567890, 202512, Q_INT64_C(2512234567890)},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Form_DataCon->GetVereinsStammID(f.verein, f.periode), f.id) << f.verein << " " << f.periode;
}

TEST_F(PeriodeTest, PreviousAndNextPeriodAreTheNearestOfTheSameClub)
{
    const qint64 p2022 = Q_INT64_C(2201000004711), p2023 = Q_INT64_C(2301000004711);
    // The later year goes in first, so the order of insertion does not give the neighbours away.
    periodeAnlegen(p2023, 4711, 202301, QStringLiteral("TSV"), QStringLiteral("2023-01-01"),
                   QStringLiteral("2023-12-31"));
    periodeAnlegen(p2022, 4711, 202201, QStringLiteral("TSV"), QStringLiteral("2022-01-01"),
                   QStringLiteral("2022-12-31"));
    // another club's period in between must not be taken
    periodeAnlegen(Q_INT64_C(2307000000815), 815, 202307, QStringLiteral("SV"), QStringLiteral("2023-07-01"),
                   QStringLiteral("2024-06-30"));

    struct Fall {
        qint64 von;
        qint64 vorher;
        qint64 nachher;
    };
    // The answer -1 stands for no neighbour. From p2022 the next period is p2023 and not kPeriode,
    // so the nearest one has to win. The id of club 815 lies between p2023 and kPeriode as a
    // number, which would catch a search that compares ids without the club.
    const Fall faelle[] = {
        {kPeriode, p2023, -1},
        {p2023, p2022, kPeriode},
        {p2022, -1, p2023},
        {Q_INT64_C(9901000004711), -1, -1}, // no such period
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(Form_DataCon->GetVorperioden_ID_Vereinstamm(f.von), f.vorher) << f.von;
        EXPECT_EQ(Form_DataCon->GetNachperioden_ID_Vereinstamm(f.von), f.nachher) << f.von;
    }
    EXPECT_EQ(Form_DataCon->GetPeriode(p2023), 202301);
}

TEST_F(PeriodeTest, ALoadSetsThePeriodVariablesFromTheRow)
{
    // The first four members go into the row, the last three are what the globals must hold after
    // the load.
    struct Fall {
        QVariant sortierung, belegnr, hilfe, ust;
        int sortFinkto;
        bool belegnrAuto, hilfeAn, ustAktiv;
    };
    const QVariant null;
    // In these columns 1 means on and 2 means off. An empty sort order, receipt number switch or
    // help switch loads like 1, but an empty VAT switch loads as off, as the third case shows.
    const Fall faelle[] = {
        {null, null, null, 1, 1, true, true, true},
        {2, 2, 2, 2, 2, false, false, false},
        {1, 1, 1, null, 1, true, true, false},
    };
    const qint64 id = Q_INT64_C(2307000000815);
    periodeAnlegen(id, 815, 202307, QStringLiteral("SV"), QStringLiteral("2023-07-01"), QStringLiteral("2024-06-30"));
    db().exec(QStringLiteral("update vereinsstamm set vereinsart_id = 60, anzahl_ver_bereiche = 5 where id = ?"), {id});
    // The same period is loaded three times with changed columns, so a value left over from the
    // round before would show up.
    for (const Fall& f : faelle) {
        db().exec(QStringLiteral("update vereinsstamm set sort_finkto_dat_bel_eing = ?, belegnr_auto_manuell = ?, "
                                 "hilfe_An_aus = ?, ust_an_aus = ? where id = ?"),
                  {f.sortierung, f.belegnr, f.hilfe, f.ust, id});
        EXPECT_TRUE(Form_DataCon->VariablenSetzen(id, false));
        EXPECT_EQ(AktVereinsstammID, id);
        EXPECT_EQ(BeginnWJ, QDate(2023, 7, 1));
        EXPECT_EQ(EndeWJ, QDate(2024, 6, 30));
        EXPECT_EQ(Vereinsart, 60);
        EXPECT_EQ(AnzahlVerBereiche, 5);
        EXPECT_EQ(SortFinkto, f.sortFinkto);
        EXPECT_EQ(BelegnrAutomatisch, f.belegnrAuto);
        EXPECT_EQ(HilfeAn, f.hilfeAn);
        EXPECT_EQ(UStAktiv, f.ustAktiv);
        // Both sides are compared as text, where null becomes an empty string. A load that wrote
        // its default back into the row would turn that into a number and fail here.
        EXPECT_EQ(wert(QStringLiteral("select ust_an_aus from vereinsstamm where id = ?"), {id}).toString(),
                  f.ust.toString())
            << "the stored switch is left as it is";
    }
}

TEST_F(PeriodeTest, OnlyAFullLoadResetsTheAccountAndSetsTheScreensUp)
{
    BefehlsverteilerAktiv = true;
    QStringList befehle;
    QList<qint64> routinen;
    // Commands are passed on by resizing a rectangle. The handlers read Befehlsname and the tag at
    // that moment, so both must be set before the resize.
    Form_DataCon->Rec_SubProzesse.setResizeHandler([&] { befehle << Befehlsname; });
    Form_DataCon->Rec_SubRoutinen.setResizeHandler([&] { routinen << Form_DataCon->Rec_SubRoutinen.tag(); });

    // A value other than 0 is needed to tell an untouched account from a reset one.
    AktFinanzkontoID = Q_INT64_C(24010000047111200);
    Form_DataCon->VariablenSetzen(kPeriode, false);
    EXPECT_EQ(AktFinanzkontoID, Q_INT64_C(24010000047111200));
    EXPECT_EQ(befehle, (QStringList{QStringLiteral("DegressiveAfa"), QStringLiteral("CoronaHilfeButton")}));
    EXPECT_TRUE(routinen.isEmpty());

    // Without clearing, the commands of the first load would stand in front of those of the
    // second. The full load sends the same two again and adds VereinEinrichten after them.
    befehle.clear();
    Form_DataCon->VariablenSetzen(kPeriode, true);
    EXPECT_EQ(AktFinanzkontoID, 0);
    EXPECT_EQ(befehle, (QStringList{QStringLiteral("DegressiveAfa"), QStringLiteral("CoronaHilfeButton"),
                                    QStringLiteral("VereinEinrichten")}));
    EXPECT_EQ(routinen, QList<qint64>{10800});
}

TEST_F(PeriodeTest, AMissingPeriodIsRefusedAndTheCurrentOneStays)
{
    const QString fehler = fehlerVon([] { Form_DataCon->VariablenSetzen(Q_INT64_C(2501000004711), true); });
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("Die Buchungsperiode 2501000004711 wurde nicht gefunden.")))
        << fehler.toStdString();
    // The load is a full one, yet the globals still describe 2024, so the row has to be found
    // before they are overwritten.
    EXPECT_EQ(AktVereinsstammID, kPeriode);
    EXPECT_EQ(BeginnWJ, QDate(2024, 1, 1));
}

TEST_F(PeriodeTest, ClubNameAndNumberLookups)
{
    // the club renamed itself in its latest year, entered before the older one
    periodeAnlegen(Q_INT64_C(2501000004711), 4711, 202501, QStringLiteral("TSV Musterstadt 1890 e.V."),
                   QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"));
    periodeAnlegen(Q_INT64_C(2301000004711), 4711, 202301, QStringLiteral("Turnverein"),
                   QStringLiteral("2023-01-01"), QStringLiteral("2023-12-31"));
    // Three periods now carry the number 4711. The lookup by number answers with the name of 2025,
    // the lookup by id with the name stored in that very period.
    EXPECT_EQ(Form_DataCon->GetVereinsNameUeberNUmmer(4711), QStringLiteral("TSV Musterstadt 1890 e.V."));
    EXPECT_EQ(Form_DataCon->GetVereinsName(kPeriode), QStringLiteral("TSV Musterstadt"));
    EXPECT_EQ(Form_DataCon->GetVereinsNummer(kPeriode), 4711);

    // An empty name is reported with the same text as a period or club number that does not exist.
    db().exec(QStringLiteral("update vereinsstamm set vereinsname = null where id = ?"), {kPeriode});
    EXPECT_EQ(fehlerVon([] { Form_DataCon->GetVereinsName(kPeriode); }), QStringLiteral("Vereinsname nicht gefunden"));
    EXPECT_EQ(fehlerVon([] { Form_DataCon->GetVereinsName(1); }), QStringLiteral("Vereinsname nicht gefunden"));
    EXPECT_EQ(fehlerVon([] { Form_DataCon->GetVereinsNameUeberNUmmer(999); }),
              QStringLiteral("Vereinsname nicht gefunden"));
    EXPECT_EQ(fehlerVon([] { Form_DataCon->GetVereinsNummer(1); }), QStringLiteral("Vereinsnummer nicht gefunden"));
}

TEST_F(PeriodeTest, LastBookableDayIsTheLatestValidityOfTheKeyFigures)
{
    // With no key figures stored there is no latest day, and the global becomes an invalid date.
    Form_DataCon->DatMaxBuch_lesen();
    EXPECT_FALSE(DatMaxBuchung.isValid());

    db().exec(QStringLiteral("insert into mwstkennzahlen (id, kennzahl, gueltig_ab, gueltig_bis) values "
                             "(1, 81, '2021-01-01', '2023-12-31'), (2, 81, '2024-01-01', '2024-12-31'), "
                             "(3, 86, '2020-01-01', '2024-06-30')"));
    // The global is filled by reading, so it has to be read again after the insert. The latest end
    // is in the middle row, neither the first nor the last one entered.
    Form_DataCon->DatMaxBuch_lesen();
    EXPECT_EQ(DatMaxBuchung, QDate(2024, 12, 31));
}
