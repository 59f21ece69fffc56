/*
 * Starts the whole program for a test and takes it down again, and offers helpers to open a club
 * period and to ask which screens are shown. Much of the program's state lives in globals rather
 * than in the forms, so a start first resets the screens' variables, then builds the environment
 * with its database, and only then creates and shows the forms. Opening a period writes its rows
 * straight into that database and then sets the globals to match, so it needs a start before it.
 * The environment and the forms belong to the fixture and are released in the opposite order.
 */
#include "ShellFixture.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "assets/Unit_Anlage_Master.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "bookkeeping/Unit_Buch_Verteilung.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "costs/Unit_Kosten_Auswertungen.h"
#include "costs/Unit_Kosten_Budget.h"
#include "costs/Unit_Kosten_FinBuchung.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "donations/Unit_Spenden_Hilfe.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Stammdaten.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "services/Unit_Sys_Hilfe.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Anlage_Menu.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Kosten_Menu.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Spenden_Menu.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "tax/Unit_Buch_EUER.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Buch_USt.h"

#include <QApplication>
#include <QTest>

// A failed ASSERT leaves only this function, not its caller. In SetUp that makes gtest skip the
// test body, but a test that calls this itself runs on and must check for the failure.
void ShellTest::starten(ProgramEnvironment::Options options)
{
    // The screens' own variables start as in a fresh run.
    GemerkteGridZeile = 0;
    UebersichtModus.clear();
    KstAuswahlModus.clear();
    AktKstID = 0;
    KstBuchungRowID = 0;
    KstVerteilung = TKstVerteilung();
    KstVerteilungAufrufer = 0;
    KontenplanAufrufer.clear();
    AuswahlAufrufer.clear();
    EroeffnungAufrufer.clear();
    ErfassungBuchungenID = 0;
    SpendenkontoIndex = 0;
    KstBetragZeile = 0;
    VorperiodenID = 0;
    env = std::make_unique<ProgramEnvironment>(std::move(options));
    env->installDatabase();
    vorDemStart();
    ASSERT_TRUE(forms.create());
    // Has to stand between create and show: before create there is no main window, and after show
    // the setting would come too late.
    Form_Master->maximizeOnShow = false;
    gezeigt = forms.show();
    // The window the user works in is the active one, as the desktop makes
    // a window that is shown: keys reach its fields and a click moves the
    // focus there. On X11 without a window manager only the window's own
    // request gives it the input focus.
    if (gezeigt) {
        QApplication::setActiveWindow(Form_Master);
        Form_Master->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
    }
}

void ShellTest::TearDown()
{
    // The forms go before the environment, so that no form outlives the database it was created
    // on.
    forms.free();
    env.reset();
}

void ShellTest::alsAusgabeStarten(const QString& programm)
{
    forms.free();
    // Without this reset, starten would construct the new environment while the old one still
    // exists, because the assignment to env destroys the old object only afterwards.
    env.reset();
    ProgramEnvironment::Options o;
    o.executable = programm;
    starten(o);
}

qint64 ShellTest::periodeOeffnen(const Periode& p)
{
    // The period id is year and month followed by the club number padded to nine digits: January
    // 2024 and club 4711 give 2401 and 000004711, so 2401000004711.
    const qint64 id = (p.begin.toString(QStringLiteral("yyMM")) + QStringLiteral("%1").arg(p.vereinsnummer, 9, 10, QChar(u'0')))
                          .toLongLong();
    // The VAT flag is stored as 1 for on and 2 for off, not as 0 and 1. The period column takes
    // year and month as a number, such as 202401.
    env->db().exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, ende_wj, "
                                  "vereinsart_id, anzahl_ver_bereiche, ust_an_aus, hilfe_An_aus) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, p.vereinsnummer, p.begin.toString(QStringLiteral("yyyyMM")).toInt(), p.name,
                    p.begin.toString(Qt::ISODate), p.ende.toString(Qt::ISODate), p.vereinsart, p.bereiche,
                    p.ust ? 1 : 2, p.hilfe});
    // The booking screen opens on a financial account; key 880 books
    // against the account for manual VAT entries; every chart carries the
    // asset account that the statistics rebuild books purchases on and the
    // two input-tax accounts of asset purchases.
    const struct {
        int nummer;
        const char* name;
        const char* sonderfunktion;
        int manuell;
    } konten[] = {{1790, "Kasse Testverein", nullptr, 1},
                  {9950, "Manuelle UST Buchungen", "UST_MANUELL", 2},
                  {990, "Anlagenkonto", "ANLAGENKONTO", 2},
                  {993, "Gegenkonto automatische USt Buchungen", "ANL_VST_GEGEN", 2},
                  {779, "Abzugsfähige VSt bei Anlagenkauf", "ANL_VST", 2}};
    // An account's id is the period id with the account number appended, unpadded: account 1790 of
    // period 2401000004711 becomes 24010000047111790. A null sonderfunktion is stored as SQL NULL,
    // not as an empty text.
    for (const auto& k : konten)
        env->db().exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, "
                                      "gesperrt, aenderbar, manuel_bebuchbar, sonderfunktion, erstell_zeit, "
                                      "erstell_user) values (?, ?, ?, ?, 2, 2, 1, ?, ?, '2024-01-01 10:00:00', 'Test')"),
                       {id, k.nummer, QString::number(id).append(QString::number(k.nummer)).toLongLong(),
                        QString::fromUtf8(k.name), k.manuell,
                        k.sonderfunktion ? QVariant(QString::fromLatin1(k.sonderfunktion)) : QVariant()});
    // Must be built just like the row ids above, or the current account would point to no row.
    AktFinanzkontoID = QString::number(id).append(QStringLiteral("1790")).toLongLong();
    AktVereinsstammID = id;
    BeginnWJ = p.begin;
    EndeWJ = p.ende;
    Vereinsart = p.vereinsart;
    AnzahlVerBereiche = p.bereiche;
    UStAktiv = p.ust;
    HilfeAn = p.hilfe == 1;
    return id;
}

QStringList ShellTest::sichtbareFrames()
{
    const QList<QWidget*> frames = {
        Frame_Buch_Menu, Frame_Buch_Master, Frame_Buch_Journale, Frame_Buch_USt, Frame_Buch_EUER,
        Frame_Buch_Ktoplan, Frame_Buch_Elster_Stammdaten, Frame_Anlage_Menu, Frame_Anlage_Master,
        Frame_Anlage_Auswertungen, Frame_Kosten_Menu, Frame_Kosten_FinBuchung, Frame_Kosten_Manuell,
        Frame_Kosten_Budget, Frame_Kosten_Auswertungen, Frame_Spenden_Menu, Frame_Spenden_Master,
        Frame_Spenden_Drucken, Frame_Spenden_Hilfe, Frame_Spenden_Stammdaten, Frame_Menu, Frame_Sys_Drucken_1,
        Frame_Sys_Verein_anlegen, Frame_Sys_Start, Frame_Sys_Meldungen, Frame_Sys_Nutzer,
    };
    QStringList names;
    // isHidden asks for the frame's own flag. isVisible would also be false for a frame whose
    // parent is hidden, and so would depend on the window.
    for (QWidget* f : frames)
        if (!f->isHidden())
            names << f->objectName();
    // Sorted by name, so that a test's expected list does not depend on the order of the frames
    // above.
    names.sort();
    return names;
}

// A hidden container means no panel, even if a child's own flag still says shown. If several
// children are shown, the test is marked as failed and the last of them is returned.
QWidget* ShellTest::overlayPanel()
{
    if (Form_Master->Rect_Meldung_Anzeigen->isHidden())
        return nullptr;
    QWidget* shown = nullptr;
    for (QObject* o : Form_Master->Rect_Meldung_Anzeigen->children())
        if (o->isWidgetType() && !static_cast<QWidget*>(o)->isHidden()) {
            EXPECT_EQ(shown, nullptr) << "more than one panel shown";
            shown = static_cast<QWidget*>(o);
        }
    return shown;
}

