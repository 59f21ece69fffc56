// A restore of 2023 after 2024 took its closing balances and its laptop
// over (and has a projector of its own): 2024's openings are stale wherever
// the backup differs, and the restore says so once it has committed, after
// its own message, in the words of the notice a late booking gets. The
// button named there does not touch an asset 2024 already carries, so the
// assets are told apart. A restore that mends the openings lets the next
// late booking be told again.

#include "test_sicherung_fixture.h"
#include "test_verein_fixture.h"

#include "AlsNutzer.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Master.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "online/Unit_Verschl_XQ.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"
#include "platform/Money.h"

#include <QDir>
#include <ostream>
#include <sqlite3.h>

namespace {

constexpr qint64 Periode2024 = Q_INT64_C(2401001234567);
constexpr qint64 Laptopnummer = 100000;

// When the backup restored into 2023 was written.
enum class Sicherung {
    VorDemLaptop,            // the laptop and its purchase came after it
    MitLaptopVorSonderAfa,   // a special depreciation of the laptop came after it
};

struct Fall {
    const char* name;
    Sicherung sicherung;
    bool ustGeaendert;  // 2023's VAT switch changed since the backup
    bool bankDifferenz; // the bank's opening in 2024 differs afterwards
    const char* laptop; // the laptop's line in the notice
};

void PrintTo(const Fall& f, std::ostream* os)
{
    *os << f.name;
}

// The data file refuses to commit a write of many rows, as a full disk
// refuses a restore's rows where a note of a few rows still fits.
class GrosseSchreibvorgaengeScheitern {
public:
    explicit GrosseSchreibvorgaengeScheitern(sqlite3* db) : m_db(db), m_stand(sqlite3_total_changes64(db))
    {
        sqlite3_commit_hook(m_db, &GrosseSchreibvorgaengeScheitern::abschliessen, this);
    }
    ~GrosseSchreibvorgaengeScheitern() { sqlite3_commit_hook(m_db, nullptr, nullptr); }
    GrosseSchreibvorgaengeScheitern(const GrosseSchreibvorgaengeScheitern&) = delete;
    GrosseSchreibvorgaengeScheitern& operator=(const GrosseSchreibvorgaengeScheitern&) = delete;

private:
    static int abschliessen(void* selbst)
    {
        auto* s = static_cast<GrosseSchreibvorgaengeScheitern*>(selbst);
        const sqlite3_int64 jetzt = sqlite3_total_changes64(s->m_db);
        const bool viele = jetzt - s->m_stand > 20;
        s->m_stand = jetzt;
        return viele ? 1 : 0;
    }

    sqlite3* m_db;
    sqlite3_int64 m_stand;
};

class FolgejahrTest : public MustervereinTest {
protected:
    static constexpr qint64 kVerein = 1234567;

    qint64 konto(qint64 periode, int nummer)
    {
        return zahl(QStringLiteral("select id from ktoplan where vereinsstamm_id = ? and ktonummer = ?"),
                    {periode, nummer});
    }

    QString kontoname(int nummer)
    {
        return db()
            .scalar(QStringLiteral("select ktobezeichnung from ktoplan where id = ?"), {konto(Periode2023, nummer)})
            .toString();
    }

    // The bank opened at 4.000,00 with an income of 767,09: 4.767,09.
    void jahr2023()
    {
        Frame_Buch_Ktoplan->EroeffnungsbuchungErstellen(konto(Periode2023, 110), Money::fromUnits(4000), 1100001,
                                                        QDate(2023, 1, 1));
        buchen(Periode2023, 110, 200, 767.09, 2, QStringLiteral("2023-06-10"));
    }

    // The laptop bought on 01.11.2023 for 1.190,00 from the bank: 3.577,09
    // left. The asset as the asset screens write it, its depreciation
    // calculated.
    void laptopKaufen()
    {
        buchen(Periode2023, 110, 752, -1190.00, 3, QStringLiteral("2023-11-01"));
        const qint64 id = Form_DataCon->GetAnlagenID(Laptopnummer, Periode2023);
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                 "anlagenklasser_id, bezeichnung1, bezeichnung2, anschaffungsdatum, datum_afa_begin, "
                                 "afa_jahre, afa_prozent, afa_man_auto_keine, nutzung_proz_i, nutzung_proz_v, "
                                 "nutzung_proz_z, nutzung_proz_w, abgang_ja_nein, geloescht_satz, erstell_zeit, "
                                 "erstell_user) values (?, ?, ?, 9910410, 'Laptop', '', '2023-11-01', '2023-11-01', 3, "
                                 "0, 2, 0, 0, 0, 100, 2, 2, '2023-11-01 10:00:00', 'Kassenwart')"),
                  {Periode2023, id, Laptopnummer});
        AssetEngine anlagen(db(), AssetContext::aktuell());
        anlagen.ZugangVormerken(Money::fromUnits(1190), id);
        anlagen.AnlagenbuchungenBestaetigen();
        AlleAnlagenNeuBerechnen(Periode2023);
    }

    void sonderabschreibung()
    {
        AssetEngine anlagen(db(), AssetContext::aktuell());
        anlagen.SonderabschreibungVormerken(Form_DataCon->GetAnlagenID(Laptopnummer, Periode2023),
                                            QStringLiteral("Sturz"), QDate(2023, 12, 1), Money::fromUnits(-200));
        anlagen.AnlagenbuchungenBestaetigen();
        AlleAnlagenNeuBerechnen(Periode2023);
    }

    QString sichern(const QString& name = QStringLiteral("Sicherung"))
    {
        const QString pfad = env->dataFolder() + name + QStringLiteral(".kvrb");
        EXPECT_TRUE(Frame_Sys_Datensicherung->SicherungSchreiben(
            pfad, Form_Verschl_XQ->GK_PASS_OFFLINE(QString::number(kVerein)), 0, kVerein, 1));
        return pfad;
    }

    // 2024 through the new-year sheet, taking chart, balances and assets over.
    void jahr2024Anlegen()
    {
        f()->Neues_Jahr_anlegen();
        f()->CB_OK_2->click();
        f()->CB_UST_OK->click();
        ASSERT_EQ(AktVereinsstammID, Periode2024);
    }

    // A projector 2024 has of its own, entered with its value at the start
    // of the year: 2023 never had it.
    void beamer2024()
    {
        const qint64 id = Form_DataCon->GetAnlagenID(Laptopnummer + 1, Periode2024);
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                 "anlagenklasser_id, bezeichnung1, bezeichnung2, anschaffungsdatum, datum_afa_begin, "
                                 "afa_jahre, afa_prozent, afa_man_auto_keine, nutzung_proz_i, nutzung_proz_v, "
                                 "nutzung_proz_z, nutzung_proz_w, abgang_ja_nein, geloescht_satz, erstell_zeit, "
                                 "erstell_user) values (?, ?, ?, 9910410, 'Beamer', '', '2022-03-01', '2022-03-01', 5, "
                                 "0, 2, 0, 0, 0, 100, 2, 2, '2024-02-01 10:00:00', 'Kassenwart')"),
                  {Periode2024, id, Laptopnummer + 1});
        db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, buchungsdatum, anlagenstammsatz_id, "
                                 "buchungsart, wert_wj_begin, wert_anschaffung, reihenfolge, erstell_zeit, "
                                 "erstell_user, geloescht) values (?, '2024-01-01', ?, 'Periodeneröffnung', 420, 700, "
                                 "1, '2024-02-01 10:00:00', 'Kassenwart', 2)"),
                  {Periode2024, id});
        AlleAnlagenNeuBerechnen(Periode2024);
    }

    // Back in 2023, the file loaded on the backup screen and the period
    // button answered "Ja".
    void zuruecksichern(const QString& pfad)
    {
        Form_DataCon->VariablenSetzen(Periode2023, true);
        env->dialogs().answers.push_back(pfad);
        Frame_Sys_Datensicherung->CornerButtonHerstellenClick(Frame_Sys_Datensicherung->CornerButtonHerstellen);
        env->messages().clear();
        env->messages().onMessage = [this](const QString&) {
            routinenBeiMeldung << Form_DataCon->Rec_SubRoutinen.tag();
        };
        env->messages().answers.push_back(QMessageBox::Yes);
        Frame_Sys_Datensicherung->CB_Buchungsperiode_ladenClick(Frame_Sys_Datensicherung->CB_Buchungsperiode_laden);
        env->messages().onMessage = nullptr;
    }

    // The routine code last posted when each message showed.
    QList<qint64> routinenBeiMeldung;

    QString bankZeile()
    {
        return QStringLiteral("110 %1: Schlussbestand 4.767,09 €, Eröffnungsbestand 3.577,09 €").arg(kontoname(110));
    }

    static QString knopf() { return QStringLiteral("Datenübernahme aus Vorjahr nachträglich nochmals aktualisieren"); }

    QString saldenHinweis()
    {
        return QStringLiteral("Die Schlussbestände dieses Buchungsjahres wurden bereits in das Buchungsjahr 2024 "
                              "übernommen. Nach dieser Änderung stimmen die Eröffnungsbestände dort nicht mehr mit den "
                              "Schlussbeständen überein:\r\r%1\r\rBitte wechseln Sie in das Buchungsjahr 2024 und "
                              "klicken Sie unter \"Buchungsjahre verwalten\" auf \"%2\".")
            .arg(bankZeile(), knopf());
    }

    static QString anlagenHinweis(const QString& zeile, bool auch)
    {
        return QStringLiteral("%1 Anlagen dieses Buchungsjahres wurden bereits in das Buchungsjahr 2024 übernommen. "
                              "Nach dieser Änderung stimmen die Eröffnungsbestände dort nicht mehr mit den "
                              "Schlussbeständen überein:\r\r%2\r\rDiese Differenzen gleicht \"%3\" nicht aus, da bei "
                              "einer Anpassung des Jahresanfangsbestandes eventuelle manuelle Anlagebuchungen "
                              "(Umbuchungen, Sonderabschreibungen oder manuelle Abschreibungen) individuell angepasst "
                              "werden müssen. Bitte korrigieren Sie diese Anlagen im Buchungsjahr 2024 in der "
                              "Anlagenverwaltung mit \"Eröffnung korrigieren\"; eine Anlage, die dieses Buchungsjahr "
                              "nicht mehr enthält, entfernen Sie dort mit \"Anlage löschen\".")
            .arg(auch ? QStringLiteral("Auch die") : QStringLiteral("Die"), zeile, knopf());
    }

    // A late expense of 10,00 on the bank, entered and saved on 2023's
    // booking screen.
    void nachbuchen()
    {
        Form_DataCon->VariablenSetzen(Periode2023, true);
        AktFinanzkontoID = konto(Periode2023, 110);
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        Form_DataCon->CallSubroutine(1101);
        env->messages().clear();
        TFrame_Buch_Master* b = Frame_Buch_Master;
        alsNutzer::klicken(b->SB_Buch_Man);
        alsNutzer::ersetzen(b->EditDatum, QStringLiteral("28.12.2023"));
        alsNutzer::feldVerlassen();
        alsNutzer::tippen(b->EditBetrag, QStringLiteral("-10"));
        alsNutzer::feldVerlassen();
        alsNutzer::tippen(b->EditGegenkonto, QStringLiteral("752"));
        alsNutzer::feldVerlassen();
        if (b->EditIdeellAnteil->isVisible() && b->EditIdeellAnteil->isEnabled()) {
            alsNutzer::ersetzen(b->EditIdeellAnteil, QStringLiteral("100"));
            alsNutzer::feldVerlassen();
        }
        alsNutzer::klicken(b->SB_Buch_Speichern);
        alsNutzer::klicken(b->SB_Erfass_Beenden);
    }

    // The notice of that late booking where 2024 opened the bank at 3.577,09.
    QString nachgebuchtHinweis()
    {
        return QStringLiteral("Die Schlussbestände dieses Buchungsjahres wurden bereits in das Buchungsjahr 2024 "
                              "übernommen. Nach dieser Änderung stimmen die Eröffnungsbestände dort nicht mehr mit den "
                              "Schlussbeständen überein:\r\r110 %1: Schlussbestand 3.567,09 €, Eröffnungsbestand "
                              "3.577,09 €\r\rBitte wechseln Sie in das Buchungsjahr 2024 und klicken Sie unter "
                              "\"Buchungsjahre verwalten\" auf \"%2\".")
            .arg(kontoname(110), knopf());
    }

    double bankEroeffnung2024()
    {
        return db()
            .scalar(QStringLiteral("select sum(betrag_eingabe) from buchungen where vereinsstamm_id = ? and "
                                   "art = 'Finanzkonteneröffnung' and geloescht = 2 and finkto_ktoplan_id = ?"),
                    {Periode2024, konto(Periode2024, 110)})
            .toDouble();
    }
};

class RuecksicherungMitFolgejahr : public FolgejahrTest, public ::testing::WithParamInterface<Fall> {};

TEST_P(RuecksicherungMitFolgejahr, TheLaterYearsStaleOpeningsAreToldAfterTheRestoresOwnMessage)
{
    const Fall& fall = GetParam();
    jahr2023();
    QString pfad;
    if (fall.sicherung == Sicherung::VorDemLaptop)
        pfad = sichern();
    laptopKaufen();
    if (fall.sicherung == Sicherung::MitLaptopVorSonderAfa) {
        pfad = sichern();
        sonderabschreibung();
    }
    jahr2024Anlegen();
    beamer2024();
    ASSERT_DOUBLE_EQ(bankEroeffnung2024(), 3577.09);
    if (fall.ustGeaendert)
        db().exec(QStringLiteral("update vereinsstamm set ust_an_aus = 2 where id = ?"), {Periode2023});

    zuruecksichern(pfad);

    // The safety backup before the restore (the end of the program writes
    // one of its own beside it).
    const QStringList kopien = QDir(env->dataFolder() + QStringLiteral("Backup"))
                                   .entryList({QStringLiteral("*_vor_Ruecksicherung_*")}, QDir::Files);
    ASSERT_EQ(kopien.size(), 1);
    QString erfolg = SicherungMeldung::erfolgreich()
        + SicherungMeldung::vorherGesichert(env->dataFolder() + QStringLiteral("Backup/") + kopien[0]);
    if (fall.ustGeaendert)
        erfolg += QStringLiteral("\r\rDie Umsatzsteuereinstellungen in der Datensicherung weichen von den "
                                 "Einstellungen im Programm ab. Das Programm wird nun geschlossen, damit es sich neu "
                                 "konfigurieren kann.\r\rBitte starten Sie das Programm anschließend erneut.");
    const QString laptop = anlagenHinweis(QString::fromUtf8(fall.laptop), fall.bankDifferenz);
    const QStringList erwartet{erfolg, fall.bankDifferenz ? saldenHinweis() + QStringLiteral("\r\r") + laptop : laptop};
    EXPECT_EQ(env->messages().messagesShown, erwartet);
    // The program ends only after the notice; 2024 is not changed behind the
    // user's back.
    EXPECT_FALSE(routinenBeiMeldung.contains(100));
    EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.tag(), fall.ustGeaendert ? 100 : 1901);
    EXPECT_DOUBLE_EQ(bankEroeffnung2024(), 3577.09);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, RuecksicherungMitFolgejahr,
    ::testing::Values(
        Fall{"SicherungVorDemLaptop", Sicherung::VorDemLaptop, false, true,
             "Anlage 100000 Laptop: in diesem Buchungsjahr nicht mehr vorhanden, Eröffnungsbestand 1.123,89 €"},
        Fall{"SicherungVorDemLaptopUndUmsatzsteuerGeaendert", Sicherung::VorDemLaptop, true, true,
             "Anlage 100000 Laptop: in diesem Buchungsjahr nicht mehr vorhanden, Eröffnungsbestand 1.123,89 €"},
        Fall{"LaptopMitAnderemWert", Sicherung::MitLaptopVorSonderAfa, false, false,
             "Anlage 100000 Laptop: Schlussbestand 1.123,89 €, Eröffnungsbestand 929,60 €"}),
    [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

// The restore brings 2023 back to what 2024 took over: nothing to tell, and
// the difference told before the restore is forgotten, so that the same late
// booking entered again is told again.
TEST_F(FolgejahrTest, ARestoreThatMendsTheOpeningsIsSilentAndTheNextLateBookingIsToldAgain)
{
    jahr2023();
    laptopKaufen();
    jahr2024Anlegen();
    const QString pfad = sichern();
    const QString hinweis = nachgebuchtHinweis();

    nachbuchen();
    ASSERT_EQ(env->messages().messagesShown, QStringList{hinweis});

    zuruecksichern(pfad);
    ASSERT_EQ(env->messages().messagesShown.size(), 1);
    EXPECT_TRUE(env->messages().messagesShown[0].startsWith(SicherungMeldung::erfolgreich()));

    nachbuchen();
    EXPECT_EQ(env->messages().messagesShown, QStringList{hinweis});
}

// A restore whose commit fails (as on a full disk) restores nothing and
// tells nothing: the difference it would have named is still news for the
// late booking that makes it.
TEST_F(FolgejahrTest, ARestoreThatFailsAtItsCommitLeavesItsNoticeToTheNextLateBooking)
{
    jahr2023();
    const QString pfad = sichern();
    laptopKaufen();
    jahr2024Anlegen();
    const auto bank2023 = [this] {
        return db()
            .scalar(QStringLiteral("select sum(betrag_eingabe) from buchungen where vereinsstamm_id = ? and "
                                   "geloescht = 2 and finkto_ktoplan_id = ?"),
                    {Periode2023, konto(Periode2023, 110)})
            .toDouble();
    };
    const double vorher = bank2023();

    {
        const GrosseSchreibvorgaengeScheitern vollePlatte(db().handle());
        zuruecksichern(pfad);
    }
    ASSERT_EQ(env->messages().messagesShown, QStringList{SicherungMeldung::ruecksicherungFehler()});
    ASSERT_DOUBLE_EQ(bank2023(), vorher);

    nachbuchen();
    EXPECT_EQ(env->messages().messagesShown, QStringList{nachgebuchtHinweis()});
}

} // namespace

// A restore that brings the laptop back into 2023 after it was deleted in
// 2024 as the notice before said: the notice names it as one that 2024
// lacks, and the carry-over button takes it over there again.
TEST_F(FolgejahrTest, ARestoreThatBringsBackAnAssetTheLaterYearLacksNamesIt)
{
    jahr2023();
    const QString ohneLaptop = sichern(QStringLiteral("OhneLaptop"));
    laptopKaufen();
    const QString mitLaptop = sichern(QStringLiteral("MitLaptop"));
    jahr2024Anlegen();
    zuruecksichern(ohneLaptop);
    ASSERT_EQ(env->messages().messagesShown.size(), 2);

    Form_DataCon->VariablenSetzen(Periode2024, true);
    AktAnlageID = Form_DataCon->GetAnlagenID(Laptopnummer, Periode2024);
    env->messages().clear();
    env->messages().answers.push_back(QMessageBox::Yes);
    Frame_Anlage_Master->SB_loeschenClick(nullptr);
    ASSERT_EQ(env->messages().messagesShown, QStringList{QStringLiteral("Die Anlage wurde erfolgreich gelöscht.")});

    zuruecksichern(mitLaptop);
    ASSERT_EQ(env->messages().messagesShown.size(), 2);
    EXPECT_EQ(env->messages().messagesShown[1],
              QStringLiteral("Das Buchungsjahr 2024 enthält diese Anlagen dieses Buchungsjahres nicht:\r\rAnlage "
                             "100000 Laptop: Schlussbestand 1.123,89 €\r\rSie werden übernommen, wenn Sie im "
                             "Buchungsjahr 2024 unter \"Buchungsjahre verwalten\" auf \"%1\" klicken.")
                  .arg(knopf()));

    Form_DataCon->VariablenSetzen(Periode2024, true);
    env->messages().clear();
    Frame_Sys_Vereine_Verwalten->CB_aktualisieren->click();
    EXPECT_EQ(env->messages().messagesShown,
              QStringList{QStringLiteral("Daten wurden auf Basis des Vorjahres aktualisiert.")});
    EXPECT_EQ(db().scalar(QStringLiteral("select sum(b.wert_wj_begin) from anlagenbuchungen b join anlagenstammsatz a "
                                         "on a.id = b.anlagenstammsatz_id where a.vereinsstamm_id = ? and "
                                         "a.anlagennummer = ? and a.geloescht_satz = 2 and b.buchungsart = "
                                         "'Periodeneröffnung' and b.geloescht = 2"),
                          {Periode2024, Laptopnummer})
                  .toDouble(),
              1123.89);
}
