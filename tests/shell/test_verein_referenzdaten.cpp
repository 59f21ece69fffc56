// A data file of the income-statement edition that an earlier program left
// with its account classes: the next start, its login and the booking year
// it opens bring the classes to this program's rows, and the accounts the
// club keeps stay as they are.

#include "test_verein_fixture.h"

#include "AlsNutzer.h"
#include "data/Datenstand.h"
#include "shell/Unit_Sys_Start.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class ReferenzdatenStartTest : public VereinTest {
protected:
    void vorDemStart() override
    {
        if (mitgebracht.isEmpty())
            return;
        QFile::remove(env->databaseFile());
        ASSERT_TRUE(QFile::copy(mitgebracht, env->databaseFile()));
    }

    // The program as the edition starts it, on a copy of the data file.
    void neuStarten(const QString& datei)
    {
        forms.free();
        env.reset();
        mitgebracht = datei;
        ProgramEnvironment::Options o;
        o.executable = QStringLiteral("KVRLumeno");
        starten(o);
    }

    // The rows of the query, joined into one text.
    QString zeilen(const QString& sql) { return db().scalar(sql).toString(); }

    QString mitgebracht;
};

// The six main income and expense classes of chart type 60 with the keys
// the earlier program's rows gave them.
const QString kKlassen = QStringLiteral(
    "select group_concat(klassennummer || ' ' || ust_mwstschluessel_id || ' ' || vst_mwstschluessel_id, ', ') from "
    "(select * from kontenklassen where vereinsart_id = 60 and klassennummer in (2300, 2400, 2900, 3000, 3100, 3400) "
    "order by klassennummer)");

// Those rows with one key for the income classes and one for the expense
// classes.
QString klassen(qint64 erloese, qint64 aufwand)
{
    QStringList z;
    for (const int k : {2300, 2400})
        z << QStringLiteral("%1 %2 %2").arg(k).arg(erloese);
    for (const int k : {2900, 3000, 3100, 3400})
        z << QStringLiteral("%1 %2 %2").arg(k).arg(aufwand);
    return z.join(QStringLiteral(", "));
}

TEST_F(ReferenzdatenStartTest, AnExistingIncomeStatementDataFileGetsTheCorrectedClassesAtItsNextStart)
{
    // A charity without VAT, kept with the income-statement edition.
    forms.free();
    env.reset();
    ProgramEnvironment::Options o;
    o.executable = QStringLiteral("KVRLumeno");
    starten(o);
    Form_DataCon->VorlageUebernommen = true;
    ReferenzdatenAktualisieren();
    neuerVereinAnlegen(QStringLiteral("7654321"), QStringLiteral("Naturfreunde Talaue"), QStringLiteral("2023"), 1,
                       false);
    ASSERT_EQ(zahl(QStringLiteral("select vereinsart_id from vereinsstamm")), 60);
    db().exec(QStringLiteral("insert into nutzer (id, zaehler, vereinsnummer, nutzer) values (?, 1, 7654321, "
                             "'Kassenwart')"),
              {Form_DataCon->GetNutzerID(7654321, 1)});
    // What the earlier program's reference rows left, and an account of the
    // club's own whose keys the treasurer chose.
    db().exec(QStringLiteral("update kontenklassen set ust_mwstschluessel_id = 6010053, vst_mwstschluessel_id = "
                             "6010053 where vereinsart_id = 60 and klassennummer in (2300, 2400)"));
    db().exec(QStringLiteral("update kontenklassen set ust_mwstschluessel_id = 6010059, vst_mwstschluessel_id = "
                             "6010059 where vereinsart_id = 60 and klassennummer in (2900, 3000, 3100, 3400)"));
    db().exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, kontenklassen_id, "
                             "eigener_plan, gesperrt, aenderbar, manuel_bebuchbar, ust_mwstschluessel_id, "
                             "vst_mwstschluessel_id, einn_euerschluessel_id, ausg_euerschluessel_id, erstell_zeit, "
                             "erstell_user) values (?, 4003, ?, 'Erlöse Führungen', 60230010, 1, 2, 1, 1, 6010002, "
                             "6010000, 2009910, 2518310, '2023-03-01 10:00:00', 'Kassenwart')"),
              {AktVereinsstammID, Form_DataCon->GetKtoPlanID(4003)});
    // The stand the earlier program recorded: its own sources, and the
    // tables as it left them.
    Datenstand::merken(db(), QStringLiteral("referenz_schluessel"), QByteArrayLiteral("frueheres Programm"),
                       Datenstand::tabellen(db(), {QStringLiteral("mwstschluessel"), QStringLiteral("mwstkennzahlen"),
                                                   QStringLiteral("mwstsperrungen"), QStringLiteral("kontenklassen")}));
    ASSERT_EQ(zeilen(kKlassen), klassen(6010053, 6010059));
    const QString konten = QStringLiteral(
        "select group_concat(vereinsstamm_id || ' ' || ktonummer || ' ' || ktobezeichnung || ' ' || "
        "ifnull(ust_mwstschluessel_id, '-') || ' ' || ifnull(vst_mwstschluessel_id, '-') || ' ' || "
        "ifnull(einn_euerschluessel_id, '-') || ' ' || ifnull(ausg_euerschluessel_id, '-') || ' ' || "
        "ifnull(kontenklassen_id, '-'), char(10)) from (select * from ktoplan order by id)");
    const QString vorher = zeilen(konten);
    QTemporaryDir ablage;
    const QString datei = ablage.filePath(QStringLiteral("KVR_LM.DB"));
    db().exec(QStringLiteral("vacuum into ?"), {datei});

    neuStarten(datei);
    ASSERT_TRUE(gezeigt);
    // This edition's start takes no template over: its reload waits for the
    // booking year.
    EXPECT_FALSE(Form_DataCon->VorlageUebernommen);
    EXPECT_EQ(zeilen(kKlassen), klassen(6010053, 6010059));

    TFrame_Sys_Start* s = Frame_Sys_Start;
    alsNutzer::zeileKlicken(s->StringGrid_Vereine, 0);
    alsNutzer::tippen(s->Edit_Start_Benutzername, QStringLiteral("Kassenwart"));
    alsNutzer::klicken(s->CornerButton_Start_Verein_laden);
    ASSERT_EQ(overlayPanel(), Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln);
    alsNutzer::klicken(Frame_Sys_Vereine_Verwalten->CB_BuchungsjahrWechseln_OK);

    EXPECT_EQ(env->messages().texts, QStringList());
    EXPECT_EQ(BeginnWJ, QDate(2023, 1, 1));
    EXPECT_EQ(zeilen(kKlassen), klassen(6010003, 6010009));
    EXPECT_EQ(zeilen(konten), vorher);
}

} // namespace
