// The controls of the asset ledger, its dialogs and its reports that read
// the data file, clicked while another program holds it: the one message,
// and the window and the asset worked on stay as they were. Once the lock is
// gone the same click works.

#include "AlsNutzer.h"
#include "BuchungsFixture.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Master.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "shell/Unit_Master.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>

namespace {

class AnlagenAbgelehnt : public BuchungTest {
protected:
    void SetUp() override
    {
        BuchungTest::SetUp();
        buchungsbildschirm();
        AktNutzer = QStringLiteral("Kassenwart");
        const QString ziel = env->dataFolder() + QStringLiteral("Reports/");
        QDir().mkpath(ziel);
        for (const QFileInfo& f : QDir(QStringLiteral(KVR_VORLAGEN)).entryInfoList({QStringLiteral("*.fr3")}))
            QFile::copy(f.filePath(), ziel + f.fileName());
        schrank = anlage(100000, QStringLiteral("Aktenschrank"));
        maeher = anlage(100001, QStringLiteral("Rasenmäher"), 1);
        AlleAnlagenNeuBerechnen(AktVereinsstammID);
        meldungenLeeren();
    }

    // An asset of the office class with its opening value, depreciated over
    // five years (methode 1 manual, 2 straight-line).
    qint64 anlage(qint64 nummer, const QString& name, int methode = 2)
    {
        const qint64 id = Form_DataCon->GetAnlagenID(nummer, AktVereinsstammID);
        env->db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                      "anlagenklasser_id, bezeichnung1, bezeichnung2, datum_afa_begin, afa_jahre, "
                                      "afa_man_auto_keine, nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, "
                                      "nutzung_proz_w, abgang_ja_nein, geloescht_satz, erstell_zeit, erstell_user) "
                                      "values (?, ?, ?, 9910410, ?, 'Büro', '2023-01-01', 5, ?, 100, 0, 0, 0, 2, 2, "
                                      "'2024-01-01 10:00:00', 'Test')"),
                       {AktVereinsstammID, id, nummer, name, methode});
        env->db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, "
                                      "buchungsdatum, buchungsart, wert_anschaffung, wert_wj_begin, reihenfolge, "
                                      "geloescht) values (?, ?, '2024-01-01', 'Periodeneröffnung', 2400, 1920, 1, 2)"),
                       {AktVereinsstammID, id});
        return id;
    }

    static QStringList arbeitsstand()
    {
        return {QString::number(AktAnlageID), UebersichtModus, AuswertungModus, Frame_Anlage_Buchungen->KlassenauswahlModus};
    }

    qint64 schrank = 0;
    qint64 maeher = 0;
};

TEST_F(AnlagenAbgelehnt, EveryControlOfTheAssetScreensThatReadsTheDataFileLeavesTheWindowAsItWas)
{
    TFrame_Anlage_Master* m = Frame_Anlage_Master;
    TFrame_Anlage_Buchungen* d = Frame_Anlage_Buchungen;
    TFrame_Anlage_Uebersicht* u = Frame_Anlage_Uebersicht;
    TFrame_Anlage_Auswertungen* a = Frame_Anlage_Auswertungen;
    // The ledger of the asset with no panel over it.
    const auto ledgerVon = [&](const qint64& anlage) {
        return [&] {
            RechteckSignalSenden(nullptr, SignalDeckkraft);
            AktAnlageID = anlage;
            Form_DataCon->CallSubroutine(1201);
            ProzessSignalSenden(QStringLiteral("Anl_Anlage_Auswaehlen"));
        };
    };
    const auto ledger = ledgerVon(schrank);
    // The picker over the ledger of the cabinet, the mower clicked.
    const auto zeileVon = [&](qint64 anlage) {
        for (int z = 0; z < u->StringGridAnlagen->rowCount(); ++z)
            if (u->StringGridAnlagen->cells(9, z).trimmed().toLongLong() == anlage)
                return z;
        return -1;
    };
    const auto auswahl = [&] {
        ledger();
        m->SB_Auswaehlen->click();
        alsNutzer::zeileKlicken(u->StringGridAnlagen, zeileVon(maeher));
    };
    // The ledger shows the asset chosen.
    const auto gewaehlt = [&] {
        EXPECT_EQ(overlayPanel(), nullptr);
        EXPECT_EQ(AktAnlageID, maeher);
        EXPECT_EQ(m->Edit_anl_bez1->text(), QStringLiteral("Rasenmäher"));
    };
    const auto berichte = [&] {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        Form_DataCon->CallSubroutine(1202);
    };
    const auto panel = [](QWidget* erwartet) { return [erwartet] { EXPECT_EQ(overlayPanel(), erwartet); }; };
    const auto nichts = [] {};
    abgelehntPruefen(
        {
            {"Anlage auswählen", ledger, [&] { alsNutzer::klicken(m->SB_Auswaehlen); }, panel(u->Rect_Anlagenliste)},
            {"Anlage übernehmen", auswahl, [&] { alsNutzer::klicken(u->CB_OK); }, gewaehlt},
            {"Doppelklick auf die Anlage", auswahl,
             [&] { alsNutzer::zeileDoppelklicken(u->StringGridAnlagen, zeileVon(maeher)); }, gewaehlt},
            {"Anlage anlegen", ledger, [&] { alsNutzer::klicken(m->SB_Anlage_Anlegen); }, panel(d->Rect_Alte_Anlage)},
            {"Anlagenklasse suchen",
             [&] {
                 ledger();
                 m->SB_Anlage_Anlegen->click();
             },
             [&] { alsNutzer::klicken(d->BT_Such_AnlageKlasse); }, panel(d->Rect_Anlagenklasse)},
            {"Anlagenklasse übernehmen",
             [&] {
                 ledger();
                 m->SB_Anlage_Anlegen->click();
                 d->BT_Such_AnlageKlasse->click();
                 d->StringGridAnlageKlassen->selectRow(0);
             },
             [&] { alsNutzer::klicken(d->CB_Anlag_klasse_OK); }, panel(d->Rect_Alte_Anlage)},
            {"Anlegen abbrechen",
             [&] {
                 ledger();
                 m->SB_Anlage_Anlegen->click();
             },
             [&] { alsNutzer::klicken(d->Abbrechen_alte_Anlagen); }, panel(nullptr)},
            {"Anlage ändern", ledger, [&] { alsNutzer::klicken(m->SB_Anlage_Aendern); }, panel(d->Rect_Anlage_Aendern)},
            {"Sonderabschreibung", ledger, [&] { alsNutzer::klicken(m->SB_Sonder_Afa); }, panel(d->Rect_Sonderabschreibung)},
            {"Manuelle Abschreibung", ledgerVon(maeher), [&] { alsNutzer::klicken(m->SB_Manuel_Afa); },
             panel(d->Rect_Manuelle_Afa)},
            {"Abgang", ledger, [&] { alsNutzer::klicken(m->SB_Abgang); }, panel(d->Rect_Abgang)},
            {"Periodeneröffnung korrigieren", ledger, [&] { alsNutzer::klicken(m->SB_Eroeffnung_Korreg); },
             panel(d->Rect_PerEroeffKorrektur)},
            {"Anlagespiegel Übersicht", berichte, [&] { alsNutzer::klicken(a->SB_Spiegel_Uebersicht); }, nichts},
            {"Anlagespiegel detailliert", berichte, [&] { alsNutzer::klicken(a->SB_Spiegel_Detailiert); }, nichts},
            {"Anlagenliste", berichte, [&] { alsNutzer::klicken(a->SB_Spiegel_Anlagenliste); }, nichts},
            {"Alle Buchungen", berichte, [&] { alsNutzer::klicken(a->SB_Spiegel_Anlagenbuchungen); }, nichts},
            {"Normale Afa", berichte, [&] { alsNutzer::klicken(a->SB_AfaNormal); }, nichts},
            {"Sonder-Afa", berichte, [&] { alsNutzer::klicken(a->SB_SonderAfa); }, nichts},
            {"GWG-Afa", berichte, [&] { alsNutzer::klicken(a->SB_GWG); }, nichts},
            {"Sammelposten-Afa", berichte, [&] { alsNutzer::klicken(a->SB_Sonderposten); }, nichts},
            {"Abgänge", berichte, [&] { alsNutzer::klicken(a->SB_Abgang); }, nichts},
            {"Bericht zur markierten Anlage",
             [&] {
                 berichte();
                 a->SB_Spiegel_Anlagenliste->click();
                 a->StringGrid_KontenAuswahl->selectRow(0);
             },
             [&] { alsNutzer::klicken(a->CornerButtonMarkiertesKto_Anlag); }, nichts},
            {"Bericht über alle Anlagen",
             [&] {
                 berichte();
                 a->SB_Spiegel_Anlagenliste->click();
             },
             [&] { alsNutzer::klicken(a->CornerButtonAlleAnlagen_anlag); }, nichts},
        },
        arbeitsstand);
}

} // namespace
