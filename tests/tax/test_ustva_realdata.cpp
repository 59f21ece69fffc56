// A real VAT return of the first quarter (2016, from another program) as
// oracle for the VAT table: its bases and input tax, booked in a quarter
// that the reference data cover, give its key figures again.

#include "../evaluation/AuswertungFixture.h"
#include "RealData.h"

#include "data/Unit_DataCon.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_USt.h"
#include "tax/Unit_Elster_UStVA.h"

#include <QRegularExpression>

namespace {

class UStVaRealTest : public AuswertungTest {};

} // namespace

TEST_F(UStVaRealTest, BasesAndInputTaxOfARealReturnGiveItsKeyFigures)
{
    SKIP_WITHOUT_REAL_DATA();
    const QString referenz = QString::fromLatin1(realDataBytes(QStringLiteral("ustva_2016q1_banana_geierlein.xml")));
    QStringList erwartet;
    static const QRegularExpression kz(QStringLiteral("<Kz(66|81|83|86)>[^<]*</Kz\\1>"));
    for (auto it = kz.globalMatch(referenz); it.hasNext();)
        erwartet << it.next().captured(0);
    ASSERT_EQ(erwartet.size(), 4);

    Plan p;
    p.begin = QDate(2018, 1, 1);
    p.ende = QDate(2018, 12, 31);
    periodeMitPlan(p);
    // 72058 at 19 %, 7476 at 7 %, and an expense with 955.20 input tax
    schreiben({.zaehler = 1, .datum = QStringLiteral("2018-02-01"), .betrag = 85749.02, .gegen = 500,
               .schluessel = 53, .mwst = 13691.02, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    schreiben({.zaehler = 2, .datum = QStringLiteral("2018-03-01"), .betrag = 7999.32, .gegen = 500, .schluessel = 52,
               .mwst = 523.32, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    schreiben({.zaehler = 3, .datum = QStringLiteral("2018-03-15"), .betrag = -5982.57, .gegen = 600,
               .schluessel = 58, .mwst = -955.20, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    TFrame_Buch_USt& ust = *Frame_Buch_USt;
    ust.CB_Jahr->clear();
    ust.CB_Jahr->addItem(QStringLiteral("2018"));
    ust.RB_Quartal->setChecked(true);
    ust.CB_Quartal->setCurrentIndex(0);
    ust.CB_Monat->setCurrentIndex(-1);
    ust.UstKennzahlenOeffnen();

    QStringList liste = UStVAKennzahlListe(UStKennzahlZeilenLesen(Form_DataCon->Qu_Help));
    liste.removeIf([](const QString& e) { return !kz.match(e).hasMatch(); });
    EXPECT_EQ(liste, erwartet);
}
