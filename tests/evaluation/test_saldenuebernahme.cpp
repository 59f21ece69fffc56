// Two booking years of one club, the second taking the closing balances of
// the first over: a late booking in the first year leaves the openings of
// the second stale. The program says so after the save and in the
// plausibility check, and is silent when no later year took them over.

#include "AuswertungFixture.h"

#include "data/Eroeffnungsabgleich.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"


namespace {

constexpr qint64 Jahr2023 = Q_INT64_C(2301000004711);
constexpr qint64 Jahr2024 = Q_INT64_C(2401000004711);

class SaldenuebernahmeTest : public AuswertungTest {
protected:
    // 2023 with the cash account opened at 2.000,00 and two bookings:
    // closing balance 2.659,50.
    void jahr2023()
    {
        ASSERT_EQ(periodeMitPlan({.begin = QDate(2023, 1, 1), .ende = QDate(2023, 12, 31)}), Jahr2023);
        finanzkontoOeffnen(100, 2000);
        schreiben({.zaehler = 2, .datum = QStringLiteral("2023-03-01"), .betrag = 700, .gegen = 205, .beleg = 2});
        schreiben({.zaehler = 3, .datum = QStringLiteral("2023-04-01"), .betrag = -40.5, .gegen = 205, .beleg = 3});
    }

    // 2024 through the new-year sheet, taking chart and balances over.
    void jahr2024UebernehmendAnlegen()
    {
        Frame_Sys_Verein_anlegen->Neues_Jahr_anlegen();
        Frame_Sys_Verein_anlegen->CB_OK_2->click();
        Frame_Sys_Verein_anlegen->CB_UST_OK->click();
        ASSERT_EQ(AktVereinsstammID, Jahr2024);
        ASSERT_EQ(eroeffnung2024(), 2659.5);
    }

    double eroeffnung2024()
    {
        return wert(QStringLiteral("select sum(betrag_eingabe) from buchungen where vereinsstamm_id = ? and "
                                   "art = 'Finanzkonteneröffnung' and geloescht = 2 and finkto_ktoplan_id = ?"),
                    {Jahr2024, QString::number(Jahr2024) + QStringLiteral("100")})
            .toDouble();
    }

    // The booking screen of the cash account in a year.
    void kasseBuchen(qint64 periode)
    {
        Form_DataCon->VariablenSetzen(periode, true);
        AktFinanzkontoID = Form_DataCon->GetKtoPlanID(100);
        Form_DataCon->CallSubroutine(1101);
        meldungenLeeren();
    }

    // An expense entered and saved on the booking screen.
    void nachbuchen(const QString& betrag)
    {
        const QVariant vorher = wert(QStringLiteral("select count(*) from buchungen"));
        b->SB_Buch_ManClick(nullptr);
        tippen(b->EditDatum, QStringLiteral("28.12.2023"));
        tippen(b->EditBetrag, betrag);
        tippen(b->EditGegenkonto, QStringLiteral("660"));
        tippen(b->EditIdeellAnteil, QStringLiteral("100"));
        b->SB_Buch_Speichern->click();
        ASSERT_EQ(wert(QStringLiteral("select count(*) from buchungen")).toInt(), vorher.toInt() + 1) << "saved";
    }

    QString hinweis(const QString& schluss, const QString& eroeffnung)
    {
        return QStringLiteral("Die Schlussbestände dieses Buchungsjahres wurden bereits in das Buchungsjahr 2024 "
                              "übernommen. Nach dieser Änderung stimmen die Eröffnungsbestände dort nicht mehr mit den "
                              "Schlussbeständen überein:\r\r100 %1: Schlussbestand %2 €, Eröffnungsbestand %3 €\r\r"
                              "Bitte wechseln Sie in das Buchungsjahr 2024 und klicken Sie unter \"Buchungsjahre "
                              "verwalten\" auf \"Datenübernahme aus Vorjahr nachträglich nochmals aktualisieren\".")
            .arg(kasse(), schluss, eroeffnung);
    }

    QString kasse()
    {
        return wert(QStringLiteral("select ktobezeichnung from ktoplan where id = ?"), {Form_DataCon->GetKtoPlanID(100)})
            .toString();
    }

    // The lines of the plausibility report about taken-over balances.
    QStringList uebernahmeBefunde(bool* ergebnis = nullptr)
    {
        meldungenLeeren();
        const bool gefunden = Form_Buch_Berechnung->differenzen_pruefen(true);
        if (ergebnis)
            *ergebnis = gefunden;
        QStringList l;
        for (const QString& z : meldungen().value(0).split(u'\n'))
            if (z.startsWith(QStringLiteral("Eröffnungsbestände")) || z.startsWith(QStringLiteral("100 ")))
                l << z;
        return l;
    }

    qint64 letzteBuchung()
    {
        return wert(QStringLiteral("select max(id) from buchungen where vereinsstamm_id = ? and geloescht = 2"),
                    {Jahr2023})
            .toLongLong();
    }

    void loeschen(qint64 id)
    {
        for (int z = 0; z < b->StringGrid_Buchungen2->rowCount(); ++z)
            if (b->StringGrid_Buchungen2->cells(9, z) == QString::number(id))
                b->StringGrid_Buchungen2->selectRow(z);
        env->messages().answers.assign({QMessageBox::Yes});
        b->SB_Buch_loeschen->click();
    }
};

TEST_F(SaldenuebernahmeTest, ALateBookingIsToldOnceAndFoundByThePlausibilityCheckUntilTheCarryOverIsRepeated)
{
    jahr2023();
    jahr2024UebernehmendAnlegen();

    // The treasurer finds a receipt of December 2023.
    kasseBuchen(Jahr2023);
    nachbuchen(QStringLiteral("-10"));
    EXPECT_EQ(meldungen(), QStringList{hinweis(QStringLiteral("2.649,50"), QStringLiteral("2.659,50"))});
    EXPECT_EQ(eroeffnung2024(), 2659.5) << "the later year is not changed behind the user's back";

    // A second one on the same account: no second notice.
    meldungenLeeren();
    nachbuchen(QStringLiteral("-5"));
    EXPECT_EQ(meldungen(), QStringList());

    // The plausibility check of either year names the stale opening.
    const QStringList befunde{
        QStringLiteral("Eröffnungsbestände 2024 weichen von den übernommenen Schlussbeständen 2023 ab (im Buchungsjahr "
                       "2024 unter \"Buchungsjahre verwalten\" \"Datenübernahme aus Vorjahr nachträglich nochmals "
                       "aktualisieren\" ausführen):"),
        QStringLiteral("100 %1: Schlussbestand 2.644,50 €, Eröffnungsbestand 2.659,50 €").arg(kasse())};
    bool gefunden = false;
    EXPECT_EQ(uebernahmeBefunde(&gefunden), befunde);
    EXPECT_TRUE(gefunden);
    Form_DataCon->VariablenSetzen(Jahr2024, true);
    EXPECT_EQ(uebernahmeBefunde(&gefunden), befunde);
    EXPECT_TRUE(gefunden);
    EXPECT_TRUE(Form_Buch_Berechnung->differenzen_pruefen(false));

    // The button mends it; the check is silent again.
    env->messages().answers.assign({QMessageBox::Yes});
    Frame_Sys_Vereine_Verwalten->CB_aktualisierenClick(nullptr);
    EXPECT_EQ(eroeffnung2024(), 2644.5);
    EXPECT_EQ(uebernahmeBefunde(), QStringList());
    Form_DataCon->VariablenSetzen(Jahr2023, true);
    EXPECT_EQ(uebernahmeBefunde(), QStringList());

    // Deleting a booking changes the closing balance too, and a mended
    // difference is told again when it comes back.
    kasseBuchen(Jahr2023);
    loeschen(letzteBuchung());
    EXPECT_EQ(meldungen(), (QStringList{QStringLiteral("Möchten Sie die ausgewählte Buchung löschen?"),
                                        hinweis(QStringLiteral("2.649,50"), QStringLiteral("2.644,50"))}));
}

// Opening the journals of either year after a late booking: message 145
// names the stale opening and the button that mends it, and sends nobody to
// the hotline for it.
TEST_F(SaldenuebernahmeTest, Message145NamesTheStaleOpeningAndItsMend)
{
    jahr2023();
    jahr2024UebernehmendAnlegen();
    kasseBuchen(Jahr2023);
    nachbuchen(QStringLiteral("-10"));
    const QString meldung =
        QStringLiteral("Bei den Plausibilitätsprüfungen Ihrer Buchhaltung wurden Abweichungen festgestellt (Fehlercode: "
                       "145).\r\rDie Eröffnungsbestände des Buchungsjahres 2024 stimmen nicht mehr mit den "
                       "Schlussbeständen des Buchungsjahres 2023 überein, aus denen sie übernommen wurden:\r100 %1: "
                       "Schlussbestand 2.649,50 €, Eröffnungsbestand 2.659,50 €\r\rBitte klicken Sie im Buchungsjahr "
                       "2024 unter \"Buchungsjahre verwalten\" auf \"Datenübernahme aus Vorjahr nachträglich nochmals "
                       "aktualisieren\".")
            .arg(kasse());
    for (const qint64 jahr : {Jahr2023, Jahr2024}) {
        kasseBuchen(jahr);
        Frame_Buch_Menu->TabControl->setActiveTab(Frame_Buch_Menu->TI_2);
        EXPECT_EQ(meldungen().value(0), meldung) << jahr;
        Frame_Buch_Menu->TabControl->setActiveTab(Frame_Buch_Menu->TI_1);
    }

    // Mended, the journals open without it.
    env->messages().answers.assign({QMessageBox::Yes});
    Frame_Sys_Vereine_Verwalten->CB_aktualisierenClick(nullptr);
    kasseBuchen(Jahr2024);
    EXPECT_FALSE(Form_Buch_Berechnung->Plausibilitaet_pruefen().gefunden());
}

TEST_F(SaldenuebernahmeTest, NothingIsToldWhenNoLaterYearTookTheBalancesOver)
{
    enum Folgejahr { Keines, OhneEroeffnungen, AndereKontenplanart };
    const struct {
        const char* fall;
        Folgejahr folgejahr;
    } faelle[] = {
        {"kein Folgejahr", Keines},
        {"Folgejahr ohne Eröffnungsbuchungen (neuer Kontenplan)", OhneEroeffnungen},
        {"Folgejahr mit anderer Kontenplanart", AndereKontenplanart},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        neuStarten();
        jahr2023();
        if (fall.folgejahr != Keines)
            periodeMitPlan({.vereinsart = fall.folgejahr == AndereKontenplanart ? 20 : 10,
                            .begin = QDate(2024, 1, 1),
                            .ende = QDate(2024, 12, 31)});
        if (fall.folgejahr == AndereKontenplanart)
            finanzkontoOeffnen(100, 2659.5);
        kasseBuchen(Jahr2023);
        nachbuchen(QStringLiteral("-10"));
        EXPECT_EQ(meldungen(), QStringList());
        EXPECT_EQ(uebernahmeBefunde(), QStringList());
        EXPECT_FALSE(SaldenuebernahmeInFolgeperiode(db(), Jahr2023).has_value());
    }
}

TEST_F(SaldenuebernahmeTest, OnlyAccountsTheEarlierYearBookedOnAreCompared)
{
    jahr2023();
    // The bank account had one booking in 2023, deleted after the take-over;
    // the savings account first appears in 2024 with an opening of its own.
    schreiben({.zaehler = 4, .datum = QStringLiteral("2023-05-01"), .betrag = 300, .fin = 110, .gegen = 205,
               .geloescht = 1, .beleg = 4});
    periodeMitPlan({.begin = QDate(2024, 1, 1), .ende = QDate(2024, 12, 31)});
    finanzkontoOeffnen(100, 2659.5);
    finanzkontoOeffnen(110, 300);
    finanzkontoOeffnen(120, 50);

    const std::optional<Saldenuebernahme> u = SaldenuebernahmeInFolgeperiode(db(), Jahr2023);
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->folgeperiode, Jahr2024);
    EXPECT_EQ(u->vorjahr, QStringLiteral("2023"));
    EXPECT_EQ(u->folgejahr, QStringLiteral("2024"));
    ASSERT_EQ(u->abweichungen.size(), 1);
    EXPECT_EQ(u->abweichungen[0].ktonummer, 110);
    EXPECT_EQ(u->abweichungen[0].schlussbestand, Money());
    EXPECT_EQ(u->abweichungen[0].eroeffnung, Money::fromUnits(300));
    // The same pair, seen from the later year.
    const std::optional<Saldenuebernahme> v = SaldenuebernahmeAusVorperiode(db(), Jahr2024);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->vorperiode, Jahr2023);
    EXPECT_EQ(v->zeilen(), u->zeilen());
}

} // namespace
