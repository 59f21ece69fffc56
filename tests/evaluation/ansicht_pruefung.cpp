// Writes pictures of the tax-audit and chart panels and of the full
// plausibility report, and PDF files of the main ledgers, the change
// histories, the own chart and the general-ledger journal with the bookings
// generated from the assets. Run with KVR_ANSICHT_ORDNER set.

#include "AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "platform/report/ReportExport.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

namespace {

// Adds writers for assets and their movements to the booking fixture. They insert straight into
// the tables, so a test decides each date and amount itself instead of having the program
// calculate them.
class PruefungAnsicht : public AuswertungTest {
protected:
    // Takes the widget as a parameter because the last picture is of a message box and not of the
    // main window. Events are processed first so that the grab shows the current state.
    void bild(QWidget* w, const QString& name)
    {
        QApplication::processEvents();
        w->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
    }
    void pdf(const QString& name)
    {
        ReportExport::toPdf(*Frame_Sys_Drucken_1->frxReport_Main.prepared(), ordner + u'/' + name + QStringLiteral(".pdf"));
    }
    qint64 anlage(qint64 nummer, qint64 klasse, const char* name)
    {
        // The id comes from the program's own rule for asset numbers in the current period. It is
        // returned because each movement in zeile refers to it.
        const qint64 id = Form_DataCon->GetAnlagenID(nummer, AktVereinsstammID);
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                                 "bezeichnung1, datum_afa_begin, afa_jahre, afa_man_auto_keine, nutzung_proz_i, "
                                 "nutzung_proz_v, nutzung_proz_z, nutzung_proz_w, abgang_ja_nein, geloescht_satz, "
                                 "erstell_zeit, erstell_user) values (?, ?, ?, ?, ?, '2024-01-01', 5, 2, 50, 0, 0, 50, "
                                 "2, 2, '2024-01-05 10:00:00', 'Kassenwart')"),
                  {AktVereinsstammID, id, nummer, klasse, QString::fromUtf8(name)});
        return id;
    }
    // Writes one movement of an asset. The amount goes into the column named by spalte, so one
    // statement serves additions, depreciation and the closing of the period; without a booking,
    // buchungen_id stays null.
    void zeile(qint64 a, const char* art, const char* datum, const char* spalte, double wert,
               const QVariant& buchung = QVariant())
    {
        // A column name cannot be a bound parameter, so it is put into the text with arg. The
        // callers pass fixed names of columns.
        db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                                 "buchungsart, %1, buchungen_id, reihenfolge, manuell_zaehler_verein_per, "
                                 "erstell_zeit, erstell_user, geloescht) values (?, ?, ?, ?, ?, ?, 1, ?, "
                                 "'2024-01-05 10:00:00', 'Kassenwart', 2)")
                      .arg(QLatin1String(spalte)),
                  {AktVereinsstammID, a, QString::fromLatin1(datum), QString::fromUtf8(art), wert, buchung,
                   QString::fromUtf8(art) == QStringLiteral("Zugang") ? QVariant(1) : QVariant()});
    }
    QString ordner;
};

TEST_F(PruefungAnsicht, Bilder)
{
    ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    if (ordner.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(ordner);
    Form_Master->resize(1280, 800);
    Form_Master->show();

    periodeMitPlan();
    journalVorlagenAuslegen();
    // Raised before each use, so counter and receipt number agree and run from 1 to 4.
    int n = 0;
    schreiben({.zaehler = ++n, .datum = QStringLiteral("2024-01-15"), .betrag = 1200, .gegen = 200, .beleg = n,
               .bemerkung = QStringLiteral("Mitgliedsbeiträge Januar")});
    schreiben({.zaehler = ++n, .datum = QStringLiteral("2024-02-03"), .betrag = 595, .gegen = 500, .schluessel = 53,
               .mwst = 95, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}, .beleg = n,
               .bemerkung = QStringLiteral("Sommerfest Getränke")});
    // geloescht = 1 makes this the cancelled booking among the four; the default of 2 leaves the
    // others in force.
    schreiben({.zaehler = ++n, .datum = QStringLiteral("2024-02-04"), .betrag = 59.5, .gegen = 500, .schluessel = 53,
               .mwst = 9.6, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}, .geloescht = 1, .beleg = n,
               .bemerkung = QStringLiteral("Sommerfest Kuchen (storniert)")});
    // The id is kept because the asset's addition below links to it. Of the 1190 paid, 190 is VAT,
    // which leaves the 1000 entered there as wert_zugang.
    const qint64 kauf = schreiben({.zaehler = ++n, .art = QStringLiteral("Anlagenkauf"),
                                   .datum = QStringLiteral("2024-03-01"), .betrag = -1190, .gegen = 199,
                                   .schluessel = 58, .mwst = -190, .prozent = {50, 0, 0, 50}, .beleg = n,
                                   .bemerkung = QStringLiteral("Rasenmäher")});
    const qint64 maeher = anlage(100001, 9910410, "Rasenmäher");
    zeile(maeher, "Zugang", "2024-03-01", "wert_zugang", 1000, kauf);
    // One depreciation for each month from March to December. The date is the first of the month
    // plus one month less one day, so m = 3 gives 2024-03-31. December takes the rounding: nine
    // times 16.66 plus 16.74 make 166.68. The temporary byte array behind constData lives until
    // the call has returned.
    for (int m = 3; m <= 12; ++m)
        zeile(maeher, "Abschreibung automatisch",
              QDate(2024, m, 1).addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")).toLatin1().constData(),
              "wert_afa_normal", m == 12 ? -16.74 : -16.66);
    zeile(maeher, "Periodenabschluss", "2024-12-31", "wert_wj_begin", 0);
    const qint64 beamer = anlage(100002, 9911992, "Beamer");
    // The second asset has a manual depreciation and no addition, and its movement has no booking
    // behind it.
    zeile(beamer, "Abschreibung manuell", "2024-05-31", "wert_afa_normal", -650);
    db().exec(QStringLiteral("insert into ktoplan_historie (vereinsstamm_id, ktonummer, ktobezeichnung, erstell_zeit, "
                             "erstell_user, loesch_zeit, loesch_user) values (?, 500, 'Erlöse Feste', "
                             "'2024-01-02 10:00:00', 'Kassenwart', '2024-02-01 09:00:00', 'Vorsitzende')"),
              {AktVereinsstammID});
    Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QStringLiteral("UST_VZ_Betrag"), QString(),
                                             QStringLiteral("-120,00"));

    // the rates as the booking screen stores them
    db().exec(QStringLiteral("update buchungen set mwst_prozent = 19 where mwstschluessel_id is not null"));
    // Runs after the bookings, the assets and the VAT rates are stored, so that the reports below
    // are built from the finished data.
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    Form_DataCon->CallSubroutine(1102);
    Frame_Buch_Journale->SB_Journal_SachkontoClick(nullptr);
    pdf(QStringLiteral("sachkonten_journal_mit_anlagen"));

    // From here each click prepares one report and the PDF call behind it saves that report.
    // Moving a click away from its PDF would store a different report under the name.
    Frame_Buch_Journale->SB_HauptbuchClick(nullptr);
    bild(Form_Master, QStringLiteral("journale_betriebspruefung"));
    pdf(QStringLiteral("hauptbuch_finanzbuchungen"));
    Frame_Buch_Journale->CA_Haupt_Anlag_BuchClick(nullptr);
    pdf(QStringLiteral("hauptbuch_anlagebuchungen"));
    Frame_Buch_Journale->CA_Haupt_KtoplanClick(nullptr);
    pdf(QStringLiteral("aenderungen_kontenplan"));
    Frame_Buch_Journale->CA_Haupt_AnlagenClick(nullptr);
    pdf(QStringLiteral("aenderungen_anlagen"));
    Frame_Buch_Journale->AB_GesamterKontenplanClick(nullptr);
    bild(Form_Master, QStringLiteral("journale_kontenplaene"));
    pdf(QStringLiteral("kontenplan_gesamt"));
    Frame_Buch_Journale->CB_Kto_Plan_Eigener_UeberClick(nullptr);
    pdf(QStringLiteral("kontenplan_eigener"));

    // Earlier messages are cleared so that the first entry is the one the double click brings.
    meldungenLeeren();
    Frame_Buch_Journale->Text3->onDoubleClick();
    // The report text is put into a box of the test's own. It is opened with show and not exec,
    // because exec would wait for a user and the grab would not be reached; if no message came,
    // value(0) gives an empty text.
    QMessageBox box(QMessageBox::Information, QStringLiteral("KVR Kasimo"), meldungen().value(0));
    box.show();
    bild(&box, QStringLiteral("plausibilitaet_bericht"));
}

} // namespace
