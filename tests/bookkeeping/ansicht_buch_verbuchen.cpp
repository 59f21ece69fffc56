// Posts bookings of each kind from the booking screen and writes a picture
// of the screen before and after each save, and the rows written, for a
// person to compare. Run with the folder for the pictures as
// KVR_ANSICHT_ORDNER; without it nothing is written.

#include "BuchungsFixture.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Dataset.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// Takes the pictures and keeps a running text file beside them. Each step adds a section with the
// complete booking table and the messages shown since the section before, so two neighbouring
// sections show what one save changed.
class VerbuchenAnsicht : public BuchungTest {
protected:
    void bild(const QString& name)
    {
        QApplication::processEvents();
        Form_Master->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
    }

    void zeilenSchreiben(const QString& titel)
    {
        // The file is appended to, so the test removes it once at the start; otherwise the
        // sections of an earlier run would stand in front.
        QFile f(ordner + QStringLiteral("/zeilen.txt"));
        f.open(QIODevice::Append | QIODevice::Text);
        // Declared after the file, the stream is destroyed first and writes out its buffer while
        // the file is still open.
        QTextStream out(&f);
        out << "== " << titel << "\n";
        Dataset q(env->db());
        // Account and VAT key ids are turned into their numbers so that a person can read the
        // rows. The four VAT flags are joined into one text, and a null in one of them makes the
        // whole text null.
        q.setSql(QStringLiteral(
            "select zaehler_verein_per, belegnummer, datum, betrag_eingabe, betrag_gesamt_linie, "
            "(select ktonummer from ktoplan where id = finkto_ktoplan_id) as finkto, "
            "(select ktonummer from ktoplan where id = gegenkto_ktoplan_id) as gegenkto, bemerkung, prozent_i, prozent_v, "
            "prozent_z, prozent_w, mwst_beruecks_i || mwst_beruecks_v || mwst_beruecks_z || mwst_beruecks_w as flags, "
            "mwst_prozent, mwst_betrag, (select schluessel from mwstschluessel where id = mwstschluessel_id) as schluessel, "
            "splitt_referenz, finkto_referenz, art from buchungen order by zaehler_verein_per"));
        q.open();
        for (; !q.eof(); q.next()) {
            QStringList z;
            for (int i = 0; i < q.fieldCount(); ++i)
                z << q.fieldNames()[i] + u'=' + q.field(i).toString();
            out << z.join(QStringLiteral(" | ")) << "\n";
        }
        out << "Meldungen: " << meldungen().join(QStringLiteral(" // ")) << "\n";
        // Emptied here so that the next section lists only its own messages.
        meldungenLeeren();
    }

    QString ordner;
};

TEST_F(VerbuchenAnsicht, Bilder)
{
    ordner = qEnvironmentVariable("KVR_ANSICHT_ORDNER");
    if (ordner.isEmpty())
        GTEST_SKIP();
    QDir().mkpath(ordner);
    QFile::remove(ordner + QStringLiteral("/zeilen.txt"));
    Form_Master->resize(1280, 800);
    Form_Master->show();
    buchungsbildschirm();
    // The transfer below needs 110 opened, as an unopened financial account is refused as contra
    // account. Opening it also makes it current, hence the return to 100.
    finanzkontoOeffnen(110);
    AktFinanzkontoID = Form_DataCon->GetKtoPlanID(100);

    // An income on the economic area with VAT.
    b->SB_Buch_ManClick(nullptr);
    tippen(b->EditDatum, QStringLiteral("15.03.2024"));
    tippen(b->EditBetrag, QStringLiteral("119"));
    tippen(b->EditGegenkonto, QStringLiteral("550"));
    // The quotes in the remark would end an SQL literal if the text were pasted into a statement,
    // so the row written shows whether they survive.
    tippen(b->EditBemerkung, QStringLiteral("Getränke 'Sommerfest'"));
    bild(QStringLiteral("1_einnahme_vorher"));
    b->SB_Buch_Speichern->click();
    bild(QStringLiteral("1_einnahme_nachher"));
    zeilenSchreiben(QStringLiteral("Einnahme 119,00 auf 550"));

    // A transfer from the cash box to the bank.
    tippen(b->EditBetrag, QStringLiteral("-200"));
    tippen(b->EditGegenkonto, QStringLiteral("110"));
    tippen(b->EditBemerkung, QStringLiteral("Einzahlung Bank"));
    bild(QStringLiteral("2_umbuchung_vorher"));
    b->SB_Buch_Speichern->click();
    zeilenSchreiben(QStringLiteral("Umbuchung -200,00 auf 110"));

    // A split of 100,00 in two parts.
    tippen(b->EditBetrag, QStringLiteral("100"));
    tippen(b->EditGegenkonto, QStringLiteral("205"));
    // Total and contra account are typed before the split begins. The first part of 40 leaves 100
    // - 40 = 60 open, and the second part of 60 uses that up and completes the split.
    b->SplittStartAusfuehren(6);
    tippen(b->EditBetrag, QStringLiteral("40"));
    b->SB_Buch_Speichern->click();
    bild(QStringLiteral("3_splitt_nach_erstem_teil"));
    tippen(b->EditBetrag, QStringLiteral("60"));
    tippen(b->EditGegenkonto, QStringLiteral("205"));
    b->SB_Buch_Speichern->click();
    bild(QStringLiteral("3_splitt_fertig"));
    zeilenSchreiben(QStringLiteral("Splittbuchung 100,00 = 40,00 + 60,00 auf 205"));

    // An asset purchase: the question panel of the asset screens.
    tippen(b->EditBetrag, QStringLiteral("-1190"));
    tippen(b->EditGegenkonto, QStringLiteral("990"));
    // The whole purchase goes to the first area, matching the shares 100, 0, 0, 0 of the asset
    // inserted below.
    tippen(b->EditIdeellAnteil, QStringLiteral("100"));
    tippen(b->EditBemerkung, QStringLiteral("Rasenmäher"));
    b->SB_Buch_Speichern->click();
    bild(QStringLiteral("4_anlagenzugang_frage"));
    // Saving on 990 stops at the question, and the amount waits in the shared AnlagenRechenstand
    // until the asset side answers.
    zeilenSchreiben(QStringLiteral("Anlagenkauf wartet auf die Anlagenbildschirme (ZugangBetrag %1)")
                        .arg(AnlagenRechenstand.ZugangBetrag.toSql()));
    // The asset screens confirm a new asset and send their command.
    const qint64 anlage = Form_DataCon->GetAnlagenID(100000, AktVereinsstammID);
    // From here the test plays the part of the asset screens: it creates the asset, notes the
    // waiting amount for it and has it calculated. Asset id and mode are set before the signal,
    // because the posting command takes no arguments and can get them only from shared state.
    env->db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                                  "bezeichnung1, bezeichnung2, datum_afa_begin, afa_jahre, afa_man_auto_keine, "
                                  "nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, nutzung_proz_w, abgang_ja_nein, "
                                  "geloescht_satz) values (?, ?, 100000, 9910410, 'Rasenmäher', 'Platzwart', "
                                  "'2024-03-01', 5, 2, 100, 0, 0, 0, 2, 2)"),
                   {AktVereinsstammID, anlage});
    ZugangVormerken(AnlagenRechenstand.ZugangBetrag, anlage);
    AnlageNeuBerechnen(anlage, 1, 1);
    AktAnlageID = anlage;
    AnlagenRechenstand.ZugangModus = 3;
    ProzessSignalSenden(QStringLiteral("Buch_Sub_BuchungVerbuchenGGfInklAnlagenReferenz"));
    bild(QStringLiteral("4_anlagenzugang_gebucht"));
    zeilenSchreiben(QStringLiteral("Anlagenkauf gebucht"));
    // The helper has closed the file by now, so these lines land after its last section.
    QFile f(ordner + QStringLiteral("/zeilen.txt"));
    f.open(QIODevice::Append | QIODevice::Text);
    QTextStream out(&f);
    Dataset q(env->db());
    // Joining with a null gives null in SQL, so without ifnull one missing value would blank the
    // whole line.
    q.setSql(QStringLiteral("select buchungsdatum || ' ' || buchungsart || ' ' || ifnull(wert_zugang, '') || ' ' || "
                            "ifnull(wert_afa_normal, '') || ' ' || ifnull(wert_wj_ende, '') || ' ' || "
                            "ifnull(buchungen_id, '') || ' ' || ifnull(bemerkung, '') from anlagenbuchungen "
                            "order by buchungsdatum, reihenfolge"));
    for (q.open(); !q.eof(); q.next())
        out << q.field(0).toString() << "\n";
}

} // namespace
