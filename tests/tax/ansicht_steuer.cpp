// Writes PDF files of the tax forms and pictures of the tax screens for a
// person to look at. Run with the folder as KVR_ANSICHT_ORDNER; without it
// nothing is written.

#include "../evaluation/AuswertungFixture.h"

#include "AlsNutzer.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/report/ReportExport.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_ChangeFonts.h"
#include "shell/Unit_Sys_Meldung_Form.h"
#include "tax/Unit_Buch_EUER.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Buch_USt.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTest>

namespace {

// Fixture for tests that produce files to look at. Its helpers build their paths from `ordner`, so
// a test has to fill that before its first picture or PDF. What the helpers capture is the state
// left in the global forms, which makes the order of the steps in a test part of its result.
class SteuerAnsicht : public AuswertungTest {
protected:
    void bild(const QString& name)
    {
        // Queued events run first, so that the picture shows the screen after the last click has
        // settled and not halfway through.
        QApplication::processEvents();
        Form_Master->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
    }
    // Takes no report as argument: it exports what the print frame's main report holds prepared at
    // that moment. The call therefore belongs after the action that prepares the wanted form and
    // before the next action that prepares another.
    void pdf(const QString& name)
    {
        ReportExport::toPdf(*Frame_Sys_Drucken_1->frxReport_Main.prepared(),
                            ordner + u'/' + name + QStringLiteral(".pdf"));
    }
    // Stores a setting under AktVereinsstammID as it stands at the time of the call, so the period
    // has to be set up first. The value is read as UTF-8 and may hold umlauts; the key is read as
    // Latin-1.
    void einstellung(const char* schluessel, const char* wert)
    {
        Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(schluessel), QString(),
                                                 QString::fromUtf8(wert));
    }
    // Folder without a closing slash, because the helpers put one in front of the name.
    QString ordner;
};

// One long walk through the screens. State carries over from step to step (chosen quarter, year,
// booked rows, open frame), so moving a step changes the pictures after it.
TEST_F(SteuerAnsicht, Bilder)
{
    // An unset variable and an empty one both give an empty string here, and either skips the test
    // before a window or a booking is made.
    ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    if (ordner.isEmpty())
        GTEST_SKIP();
    // Creates missing parent folders too and succeeds when the folder exists; saving a picture
    // would not create it.
    QDir().mkpath(ordner);
    // the program's font, registered before its windows are made, as at the start
    SystemFontServiceRegistrieren();
    neuStarten();
    Form_Master->resize(1280, 800);
    Form_Master->show();
    periodeMitPlan();
    journalVorlagenAuslegen();
    einstellung("EL_NoSteuNum", "22/123/45678");
    // One setting carries the whole address: the digits run straight into the name, and line feeds
    // part the remaining lines.
    einstellung("EL_STAMM_Finanzamt", "2722Finanzamt Musterstadt\nPostfach 10 20 30\n12345 Musterstadt");
    einstellung("EL_U_Bezeichnung", "TSV Musterdorf 1904 e.V.");
    einstellung("EL_U_Vorname", "Erika");
    einstellung("EL_U_Nachname", "Muster");
    einstellung("EL_U_Strasse", "Sportplatzweg");
    einstellung("EL_U_Hausnr", "7");
    einstellung("EL_U_Plz", "12345");
    einstellung("EL_U_Ort", "Musterdorf");
    // Amounts are gross, and the tax contained in them has the same sign. 1190 with 190 is 1000
    // net at 19 percent, 107 with 7 is 100 net at 7 percent, and -89.9 with -14.35 is -75.55 net
    // at 19 percent. Key 53 goes with income at 19 percent, 52 with income at 7 percent and 58
    // with expenses. The last row falls in May, outside the first quarter chosen further down.
    const struct {
        const char* datum;
        double betrag;
        int gegen;
        int schluessel;
        double mwst;
        const char* text;
    } zeilen[] = {
        {"2024-01-15", 1190, 500, 53, 190, "Sommerfest Eintritt"},
        {"2024-02-03", 595, 500, 53, 95, "Getränkeverkauf"},
        {"2024-02-20", -238, 600, 58, -38, "Einkauf Getränke"},
        {"2024-03-11", 107, 500, 52, 7, "Speisen"},
        {"2024-05-18", -89.9, 600, 58, -14.35, "Reinigung Vereinsheim"},
    };
    // Serves as counter and as voucher number. Braced initialisers are evaluated from left to
    // right, so `.beleg = n` already sees the value raised by `++n`, and the first row gets 1 for
    // both.
    int n = 0;
    for (const auto& z : zeilen)
        schreiben({.zaehler = ++n, .datum = QString::fromLatin1(z.datum), .betrag = z.betrag, .gegen = z.gegen,
                   .schluessel = z.schluessel, .mwst = z.mwst, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1},
                   .beleg = n, .bemerkung = QString::fromUtf8(z.text)});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();

    Form_DataCon->CallSubroutine(1103);
    // Taken before a quarter is chosen, so it shows the screen as it opens.
    bild(QStringLiteral("ust_voranmeldung_jahr"));
    Frame_Buch_USt->RB_Quartal->setChecked(true);
    // The index counts from zero: 0 is the first quarter, and the other test uses 3 for the
    // fourth.
    Frame_Buch_USt->CB_Quartal->setCurrentIndex(0);
    Frame_Buch_USt->CB_UST_Voranmeld_AktualisierenClick(nullptr);
    pdf(QStringLiteral("ust_voranmeldung_2024_q1"));
    // Rewrites the text of the first entry instead of selecting another one, so the list need not
    // offer 2020 for the form of that year to be made.
    Frame_Buch_USt->CB_Jahr->setItemText(0, QStringLiteral("2020"));
    Frame_Buch_USt->CB_UST_Voranmeld_AktualisierenClick(nullptr);
    pdf(QStringLiteral("ust_voranmeldung_2020_q1"));
    Frame_Buch_USt->EditUStBetrag->setText(QStringLiteral("13200"));
    // Setting the text from code moves no focus, so the step that belongs to leaving the field is
    // called by hand.
    Frame_Buch_USt->EditUStBetragExit(nullptr);
    Frame_Buch_USt->SB_SondervorauszClick(nullptr);
    bild(QStringLiteral("ust_sondervorauszahlung"));
    pdf(QStringLiteral("ust_sondervorauszahlung_2024"));

    Frame_Buch_USt->SB_USTSachSaldenClick(nullptr);
    pdf(QStringLiteral("ust_sachkonten_salden"));
    // This handler receives its own button as sender, here and in the small window below, while
    // the handlers around it are called with nullptr.
    Frame_Buch_USt->SB_USTKennJournalClick(Frame_Buch_USt->SB_USTKennJournal);
    pdf(QStringLiteral("ust_kennzahlen_journal"));
    Frame_Buch_USt->SB_USTSachJournalClick(nullptr);
    bild(QStringLiteral("ust_sachkonten_journal"));

    // income statement: lines of the Anlage EÜR, and two assets
    db().exec(QStringLiteral("update buchungen_statistik set euerschluessel_id = (select id from euerschluessel where "
                             "langnr = 20112 and gueltig_bis >= '2024-12-31'), euerschluessel_num = 112, "
                             "euerschluessel_bezeichnung_1 = 'Umsatzsteuerpflichtige Betriebseinnahmen', "
                             "euer_wert_netto = buch_betr_w / 1.19, euer_wert_brutto = buch_betr_w where buch_betr_w > 0"));
    // The sign of buch_betr_w divides the rows: positive ones became income above, negative ones
    // become goods here. A row of -238 gets -238 gross and -238 / 1.19 = -200 net. The condition
    // on gueltig_bis keeps out versions of the form line that ended before the close of 2024.
    db().exec(QStringLiteral("update buchungen_statistik set euerschluessel_id = (select id from euerschluessel where "
                             "langnr = 25100 and gueltig_bis >= '2024-12-31'), euerschluessel_num = 100, "
                             "euerschluessel_bezeichnung_1 = 'Waren, Rohstoffe und Hilfsstoffe', "
                             "euer_wert_netto = buch_betr_w / 1.19, euer_wert_brutto = buch_betr_w where buch_betr_w < 0"));
    // Must exist before the assets, which refer to it by the id 9990410. Its validity from 2018
    // also covers the earliest form year produced below.
    db().exec(QStringLiteral("insert into anlagenklassen (klassennummer, vereinsart_id, version, id, anzeigen_ja_nein, "
                             "klasse_bezeichnung1, klassen_reihenf, euerschlussel_av_id, gueltig_ab, gueltig_bis) values "
                             "(410, 99, 10, 9990410, 1, 'Büroausstattung', 10, 10041010, '2018-01-01', '2199-12-31')"));
    // Two assets show the two ways a year can start. The laptop was bought for 1200, enters the
    // year at 800, loses 400 and ends at 400. The projector enters at 0, is added with 2400, loses
    // 400 and ends at 2000.
    for (int a = 1; a <= 2; ++a) {
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                                 "bezeichnung1, geloescht_satz) values (?, ?, ?, 9990410, ?, 2)"),
                  {AktVereinsstammID, AktVereinsstammID * 1000 + a, a,
                   a == 1 ? QStringLiteral("Laptop Kassenwart") : QStringLiteral("Beamer")});
        // The asset id repeats the formula of the insert above, period id times 1000 plus `a`, and
        // so ties the closing row to its asset. Depreciation is stored negative, so the closing
        // value is opening value plus addition plus depreciation: 800 + 0 - 400 = 400.
        db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                                 "buchungsart, reihenfolge, wert_anschaffung, wert_wj_begin, wert_zugang_mit_umb, "
                                 "wert_afa_sonder, wert_afa_normal, wert_abgang, wert_wj_ende, geloescht) values "
                                 "(?, ?, '2024-12-31', 'Periodenabschluss', 99, ?, ?, ?, 0, ?, 0, ?, 2)"),
                  {AktVereinsstammID, AktVereinsstammID * 1000 + a, a * 1200.0, a == 1 ? 800.0 : 0.0,
                   a == 1 ? 0.0 : 2400.0, a == 1 ? -400.0 : -400.0, a == 1 ? 400.0 : 2000.0});
    }
    // Opened only now, after the statistics rows carry their form lines and the assets are in the
    // tables.
    Form_DataCon->CallSubroutine(1104);
    bild(QStringLiteral("euer_salden"));
    pdf(QStringLiteral("euer_salden"));
    Frame_Buch_EUER->SB_Form_EUERClick(nullptr);
    bild(QStringLiteral("euer_formular"));
    pdf(QStringLiteral("anlage_euer_2024"));
    Frame_Buch_EUER->CB_ANLAGE_AVEUER_1Click(nullptr);
    pdf(QStringLiteral("anlage_aveuer_2024"));
    // the forms of the earlier years, with the same figures
    const QDate beginn = BeginnWJ;
    for (const int jahr : {2018, 2019, 2021, 2023}) {
        // The form button takes no year, so the start of the business year is moved in the global
        // variable before each click.
        BeginnWJ = QDate(jahr, 1, 1);
        Frame_Buch_EUER->CB_ANLAGE_EUER_1Click(nullptr);
        pdf(QStringLiteral("anlage_euer_%1").arg(jahr));
    }
    // BeginnWJ is global. Without putting it back, the control list, the journal and the small
    // pictures would be made with 2023 as the year.
    BeginnWJ = beginn;
    Frame_Buch_EUER->SB_Det_AVEUERClick(nullptr);
    pdf(QStringLiteral("aveuer_kontrollliste"));
    Frame_Buch_EUER->SB_EUER_JournalClick(nullptr);
    bild(QStringLiteral("euer_journal"));
    pdf(QStringLiteral("euer_journal"));

    // the window's initial size, the smallest the screens are laid out for
    Form_Master->showNormal();
    Form_Master->resize(1020, 620);
    Frame_Buch_EUER->SB_Form_EUERClick(nullptr);
    bild(QStringLiteral("klein_euer_formular"));
    Form_DataCon->CallSubroutine(1103);
    bild(QStringLiteral("klein_ust_voranmeldung"));
    Frame_Buch_USt->RB_Quartal->setChecked(true);
    bild(QStringLiteral("klein_ust_quartal"));
    Frame_Buch_USt->SB_SondervorauszClick(nullptr);
    bild(QStringLiteral("klein_ust_sondervorauszahlung"));
    Frame_Buch_USt->SB_USTKennJournalClick(Frame_Buch_USt->SB_USTKennJournal);
    bild(QStringLiteral("klein_ust_journal"));
    // The hint lives in a window of its own, which `bild` cannot capture since it grabs
    // Form_Master. The steps of `bild` are therefore repeated here for the other window.
    Form_Sys_Meldungen->TabControl->setActiveTab(Form_Sys_Meldungen->TabItem_Hiweis_EUER);
    Form_Sys_Meldungen->show();
    QApplication::processEvents();
    Form_Sys_Meldungen->grab().save(ordner + QStringLiteral("/hinweis_anlage_euer.png"));
    Form_Sys_Meldungen->hide();

    // ELSTER master data: the kind of business left with an umlaut that
    // pushes its end past the field's length.
    QApplication::setActiveWindow(Form_Master);
    // Qt delivers focus events only in an active window. Without this wait the move from one field
    // to the next below might not count as leaving the first one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
    TFrame_Buch_Elster_Stammdaten* e = Frame_Buch_Elster_Stammdaten;
    e->Bildschirmbereiten_ElsterStamm();
    e->Edit_Art_Betrieb->setFocus();
    // Twenty characters, two of them umlauts, which makes 22 bytes in UTF-8.
    e->Edit_Art_Betrieb->setText(QStringLiteral("Gemeinnütziger Förde"));
    // Moving the focus on makes the first field lose it, and the picture then shows what became of
    // its text.
    e->ED_EL_U_Telefon->setFocus();
    bild(QStringLiteral("klein_elster_stammdaten_gekuerzt"));
    // Ends the editing through the cancel handler, so the test does not finish by way of a save.
    e->CB_Aenderung_AbbrechenClick();
}

// A small club year whose special prepayment of 455,00 is taken over on the
// VAT screen: the Anlage EÜR and its balances as the treasurer sees them.
TEST_F(SteuerAnsicht, Sondervorauszahlung)
{
    ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    if (ordner.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(ordner);
    SystemFontServiceRegistrieren();
    neuStarten();
    Form_Master->resize(1280, 800);
    Form_Master->show();
    periodeMitPlan();
    journalVorlagenAuslegen();
    einstellung("EL_U_Bezeichnung", "TSV Musterdorf 1904 e.V.");
    schreiben({.zaehler = 1, .datum = QStringLiteral("2024-03-11"), .betrag = 1190, .gegen = 500, .schluessel = 53,
               .mwst = 190, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}, .beleg = 1,
               .bemerkung = QStringLiteral("Sommerfest")});
    // The tax contained is larger than that of the income: 190 - 229.58 = -39.58 over the year,
    // before the special prepayment is entered.
    schreiben({.zaehler = 2, .datum = QStringLiteral("2024-05-18"), .betrag = -1437.89, .gegen = 600,
               .schluessel = 58, .mwst = -229.58, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}, .beleg = 2,
               .bemerkung = QStringLiteral("Getränkeeinkauf")});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    Form_DataCon->CallSubroutine(1103);
    Frame_Buch_USt->SB_SondervorauszClick(nullptr);
    Frame_Buch_USt->Edit_LetzteMeldung->setText(QStringLiteral("455,00"));
    // the panel scrolled down to the button, as the treasurer does
    Frame_Buch_USt->Rect_Sondervorausz->findChild<QScrollArea*>(QStringLiteral("Scroll_Sondervorausz"))
        ->ensureWidgetVisible(Frame_Buch_USt->CB_LetztMeldungSchreiben);
    // The scrolling has to take effect before the click, which needs the button within the visible
    // part of the panel.
    QApplication::processEvents();
    alsNutzer::klicken(Frame_Buch_USt->CB_LetztMeldungSchreiben);
    // Stops the test if the button made no booking; the pictures after it would otherwise show a
    // year without the prepayment.
    ASSERT_TRUE(wert(QStringLiteral("select 1 from buchungen where belegnummer = 999011")).isValid());
    bild(QStringLiteral("svz_ust_sondervorauszahlung"));
    Frame_Buch_USt->RB_Quartal->setChecked(true);
    Frame_Buch_USt->CB_Quartal->setCurrentIndex(3);
    Frame_Buch_USt->CB_UST_Voranmeld_AktualisierenClick(nullptr);
    pdf(QStringLiteral("svz_ust_voranmeldung_2024_q4"));

    // The first run came before the button added its booking, so the statistics are prepared again
    // before the income statement is opened.
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    Form_DataCon->CallSubroutine(1104);
    bild(QStringLiteral("svz_euer_salden"));
    pdf(QStringLiteral("svz_euer_salden"));
    Frame_Buch_EUER->SB_Form_EUERClick(nullptr);
    bild(QStringLiteral("svz_euer_formular"));
    pdf(QStringLiteral("svz_anlage_euer_2024"));
}

} // namespace
