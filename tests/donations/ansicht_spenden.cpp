// Writes pictures of the donation screens (list, entry, donor register,
// issuer panel, pick list, booking choice, receipts screen) and the three
// receipts as PDF files. Run with the folder for the pictures as
// KVR_ANSICHT_ORDNER; without it nothing is written.

#include "SpendenFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Spender.h"
#include "donations/Unit_Spenden_Stammdaten.h"
#include "platform/report/ReportExport.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QDir>

namespace {

// Walks the donation area like a user by calling its click handlers directly, and saves the main
// window or the current report after each stop. It makes no expectations; the files are its
// result. The steps form one chain: the rows inserted first fill the lists, and a handler often
// leaves a panel open that the next picture needs and a later step closes. In the receipts part,
// the rows marked in the two lists decide which receipt is exported.
class SpendenAnsicht : public SpendenTest {
protected:
    void bild(const QString& name)
    {
        // Layout and repaint events still queued by the preceding handler are delivered first;
        // otherwise the picture could show the state before the click.
        QApplication::processEvents();
        Form_Master->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
    }
    void pdf(const QString& name)
    {
        // The prepared report is dereferenced, so a receipt must have been built by a selection or
        // button beforehand.
        ReportExport::toPdf(*Frame_Sys_Drucken_1->frxReport_Main.prepared(), ordner + u'/' + name + QStringLiteral(".pdf"));
    }
    QString ordner;
};

TEST_F(SpendenAnsicht, Bilder)
{
    ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    // An unset variable reads as an empty string, so unset and empty both end here, and the test
    // counts as skipped, not passed.
    if (ordner.isEmpty())
        GTEST_SKIP();
    // Saving a picture does not create folders, so the path, with any missing parents, must exist
    // before the first one.
    QDir().mkpath(ordner);
    Form_Master->resize(1280, 800);
    spender(QStringLiteral("Müller"), QStringLiteral("Anna"));
    spender(QStringLiteral("Schmidt"), QStringLiteral("Hans"), QStringLiteral("Bäckerei Schmidt GmbH"),
            QStringLiteral("Am Markt 2"), QStringLiteral("54321"), QStringLiteral("Neustadt"));
    spender(QStringLiteral("Yilmaz"), QStringLiteral("Deniz"));
    // The id is kept because the first donation refers to this booking; no donation below names
    // the other two.
    const qint64 b1 = buchung(17, QStringLiteral("2024-02-03"), 150, 210, QStringLiteral("Anna Müller"));
    buchung(18, QStringLiteral("2024-03-12"), 2500, 210, QStringLiteral("Spende Bäckerei Schmidt"));
    buchung(19, QStringLiteral("2024-04-02"), 40, 210, QStringLiteral("Deniz Yilmaz"));
    // The donation is inserted without the entry mask, so the amount in words is written by hand,
    // digit by digit: 150 becomes "eins fünf null", then the cents. Change both together.
    spende({{QStringLiteral("betrag"), 150.0}, {QStringLiteral("datum"), QStringLiteral("2024-02-03")},
            {QStringLiteral("buchungen_id"), b1},
            {QStringLiteral("betrag_in_worten"), QStringLiteral("eins fünf null Komma null null ")}});
    spende({{QStringLiteral("betrag"), 60.0}, {QStringLiteral("datum"), QStringLiteral("2024-05-10")},
            {QStringLiteral("art"), QStringLiteral("Mitgliedsbeitrag (abzugsfähig)")},
            {QStringLiteral("aufwandsverzicht_nein_ja"), 1},
            {QStringLiteral("betrag_in_worten"), QStringLiteral("sechs null Komma null null ")}});
    // Unlike the two above, this donation carries its own donor fields, repeating the Schmidt
    // entry of the register, so it is listed under a different donor.
    spende({{QStringLiteral("art"), QStringLiteral("Sachzuwendung")}, {QStringLiteral("betrag"), 480.0},
            {QStringLiteral("datum"), QStringLiteral("2024-07-07")},
            {QStringLiteral("betrag_in_worten"), QStringLiteral("vier acht null Komma null null ")},
            {QStringLiteral("spender_organisation"), QStringLiteral("Bäckerei Schmidt GmbH")},
            {QStringLiteral("spender_nachname"), QStringLiteral("Schmidt")},
            {QStringLiteral("spender_vorname"), QStringLiteral("Hans")},
            {QStringLiteral("spender_strasse"), QStringLiteral("Am Markt 2")},
            {QStringLiteral("spender_plz"), QStringLiteral("54321")}, {QStringLiteral("spender_ort"), QStringLiteral("Neustadt")},
            {QStringLiteral("nicht_mitgl_beitrag_nein_ja"), QVariant()},
            {QStringLiteral("sach_bezeichnung"), QStringLiteral("2 Tischtennisplatten, gebraucht, guter Zustand, "
                                                                "Kaufpreis 2019: 1.100 €")},
            {QStringLiteral("sach_betriebsv_nein_ja"), 2}, {QStringLiteral("sach_privatv_nein_ja"), 1},
            {QStringLiteral("sach_keine_angabe_herk_nein_ja"), 1}, {QStringLiteral("sach_unterl_liegen_vor_nein_ja"), 2},
            {QStringLiteral("foerdergrund1_nein_ja"), 2}, {QStringLiteral("foerdergrund2_nein_ja"), 1},
            {QStringLiteral("foerdergrund2_text"), QStringLiteral("des Sports")},
            {QStringLiteral("foerdergrund2_finanzamt"), QStringLiteral("Musterstadt")},
            {QStringLiteral("foerdergrund2_steuernummer"), QStringLiteral("12/345/67890")},
            {QStringLiteral("foerdergrund2_datum"), QStringLiteral("2023-05-10")}});

    TFrame_Spenden_Master* m = Frame_Spenden_Master;
    Form_DataCon->CallSubroutine(1401);
    bild(QStringLiteral("spenden_liste"));
    m->BT_InsertClick(m->BT_Insert);
    bild(QStringLiteral("spender_register"));
    // Picks a donor from the register that the new donation opened, so that the entry mask can be
    // filled and pictured next.
    Frame_Spenden_Spender->BT_Spender_selectClick(Frame_Spenden_Spender->BT_Spender_select);
    m->E_betrag->setText(QStringLiteral("75"));
    m->E_betragChange(m->E_betrag);
    // Index 1 is the donation in kind and index 0 the one in money, so one entry serves both
    // pictures.
    m->CB_Art->setCurrentIndex(1);
    bild(QStringLiteral("spenden_erfassung_sache"));
    m->CB_Art->setCurrentIndex(0);
    bild(QStringLiteral("spenden_erfassung_geld"));
    m->BT_CancleClick(m->BT_Cancle);
    m->SB_STammdatenClick(m->SB_STammdaten);
    bild(QStringLiteral("spenden_stammdaten"));
    Frame_Spenden_Stammdaten->SEB_FoerderTextClick(nullptr);
    bild(QStringLiteral("spenden_textauswahl"));
    // Panels are closed from the inside out: first the pick list, then the issuer panel beneath
    // it.
    Frame_Spenden_Stammdaten->CB_Text_TextClick(nullptr);
    Frame_Spenden_Stammdaten->BT_Stamm_CancleClick(nullptr);
    m->BT_KontoClick(m->BT_Konto);
    bild(QStringLiteral("spenden_buchungswahl"));
    // The booking choice belongs to the same frame as the issuer panel, so the same cancel handler
    // closes it.
    Frame_Spenden_Stammdaten->BT_Stamm_CancleClick(nullptr);

    TFrame_Spenden_Drucken* d = Frame_Spenden_Drucken;
    // This global may still hold a donation chosen on the list page; cleared, it cannot steer what
    // the receipts page opens with.
    AusgewaehlteSpendeID.clear();
    Form_DataCon->CallSubroutine(1402);
    bild(QStringLiteral("spenden_belege"));
    // The donor comes first because the second list depends on it. Row 1 is the donor of the two
    // donations inserted without donor fields, so donation row 1 exists.
    d->LV_Spender->setCurrentRow(1);
    d->LV_Spender->OnChange();
    d->LV_Spenden->setCurrentRow(1);
    d->LV_Spenden->OnChange();
    pdf(QStringLiteral("beleg_geld"));
    // Uses the donor still marked, so it has to run before the selection moves to row 0.
    d->SB_SammelbestaetigungClick(nullptr);
    bild(QStringLiteral("spenden_sammel"));
    pdf(QStringLiteral("beleg_sammel"));
    d->LV_Spender->setCurrentRow(0);
    // No donation is marked here: this donor has just one, and the change of donor has to bring up
    // its receipt.
    d->LV_Spender->OnChange();
    pdf(QStringLiteral("beleg_sache"));
}

} // namespace
