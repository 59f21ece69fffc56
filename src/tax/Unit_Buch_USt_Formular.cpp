// The printed forms of the VAT advance return and of the special
// prepayment: the yearly template, filled with the key-figure values of the
// VAT table, the running sums, the period marks and the master data.

#include "tax/Unit_Buch_USt.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"

#include <QFileInfo>

namespace buch_ust_formular_detail {

// A memo of the loaded form; null when the template has none of that name.
ReportObject* memo(const QString& name)
{
    ReportObject* o = Frame_Sys_Drucken_1->frxReport_Main.findObject(name);
    return o && o->kind == ReportObject::Kind::Text ? o : nullptr;
}

void schreiben(const QString& name, const QString& wert)
{
    // A name the template lacks is skipped silently, which lets the same code fill yearly
    // templates with differing sets of memos.
    if (ReportObject* o = memo(name))
        o->setLiteralText(wert);
}

void leeren(const QString& name)
{
    schreiben(name, QString());
}

Money wertVon(const Field& f)
{
    // A null field counts as zero, so callers can format or negate the result without a test of
    // their own.
    return f.isNull() ? Money() : Money::fromDouble(f.toDouble(), Rounding::HalfAwayFromZero);
}

// Whole euros for bases, cents for taxes and sums; rounded half away from
// zero before formatting.
QString zahl(Money v, int stellen)
{
    // Both signs round alike: with no decimals 12.50 becomes 13 and -12.50 becomes -13.
    const Money r = v.rounded(stellen, Rounding::HalfAwayFromZero);
    return stellen == 0 ? formatFloat(QStringLiteral("#,##0;-#,##0"), r)
                        : formatFloat(QStringLiteral("#,##0.00;-#,##0.00"), r);
}

QDate stichtag(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy"));
}

const QString kMeldung = QStringLiteral("Das Formular für das ausgewählte Jahr steht noch nicht zur Verfügung.");

} // namespace buch_ust_formular_detail

// The message is given here, so callers only test for an empty result and leave. They do so before
// loading anything, which keeps the report loaded so far.
QString TFrame_Buch_USt::FormularVorlage(const QString& praefix, const QString& jahr)
{
    const QString pfad = Datenpfad + QStringLiteral("Reports") + PfadTrenner + praefix + jahr + QStringLiteral(".fr3");
    if (!QFileInfo::exists(pfad)) {
        showMessage(buch_ust_formular_detail::kMeldung);
        return QString();
    }
    return pfad;
}

// The order matters. The period comes first, since the template's year and the VAT table depend on
// it. The template is loaded before the setters, which write into the memos of the loaded report.
// UstKennzahlenOeffnen precedes the key figures and the sums, as both walk its rows in Qu_Help,
// and the report is prepared only once all memos are filled.
void TFrame_Buch_USt::CB_UST_Voranmeld_AktualisierenClick(QObject*)
{
    UStZeitraumSetzen();
    DatumInfoSchreiben();
    const QString vorlage =
        FormularVorlage(QStringLiteral("Buch_UST_Voranmeldung_"), UStBisDatum.toString(QStringLiteral("yyyy")));
    if (vorlage.isEmpty())
        return;
    const Beschaeftigt beschaeftigt;
    Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    bericht.loadFromFile(vorlage);
    UstKennzahlenOeffnen();
    FormularKennzahlenSetzen();
    FormularSummenSetzen();
    FormularZeitraumSetzen();
    FormularStammdatenSetzen(CeckB_Berichtigte_Voranmeldung->isChecked());
    bericht.prepareReport();
    Frame_Sys_Drucken_1->frxPreview_Main->first();
    bericht.showPreparedReport();
}

// No VAT table is built here: the amounts come straight from the panel's fields. The method does
// not set the VAT period itself either, so DatumInfoSchreiben works with the one already set.
void TFrame_Buch_USt::CB_SondervorauszAktualisierenClick(QObject*)
{
    namespace d = buch_ust_formular_detail;
    DatumInfoSchreiben();
    // The form of the year chosen in the panel: the amounts typed there
    // belong to that year.
    const QString vorlage =
        FormularVorlage(QStringLiteral("Buch_UST_Vorauszahlung_"), ComboBox_Jahr_Sondervorausz->currentText());
    if (vorlage.isEmpty())
        return;
    Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    bericht.loadFromFile(vorlage);
    FormularStammdatenSetzen(CeckB_Berichtigte_Sondervorausz->isChecked());
    // Both amounts go into the form as the text standing in the fields, without rounding or
    // formatting.
    d::schreiben(QStringLiteral("M_KZ_38_B"), EditUStBetrag->text());
    d::schreiben(QStringLiteral("M_KZ_38"), Edit1_11_Betrag->text());
    bericht.prepareReport();
    Frame_Sys_Drucken_1->frxPreview_Main->first();
    bericht.showPreparedReport();
}

void TFrame_Buch_USt::FormularKennzahlenSetzen()
{
    namespace d = buch_ust_formular_detail;
    // Emptied first, since a key figure without a row would otherwise keep the template's text.
    // The range includes M_KZ_10, which FormularStammdatenSetzen fills with the correction mark,
    // so that method has to run after this one.
    for (int n = 9; n <= 100; ++n) {
        d::leeren(QStringLiteral("M_KZ_%1").arg(n));
        d::leeren(QStringLiteral("M_KZ_%1a").arg(n));
    }
    Dataset& q = Form_DataCon->Qu_Help;
    for (q.first(); !q.eof(); q.next()) {
        const Money basis = d::wertVon(q.fieldByName(QStringLiteral("mwst_bemess_wert_gerundet")));
        const Money steuer = d::wertVon(q.fieldByName(QStringLiteral("mwst_steuer_wert_gerundet")));
        // Input-tax rows carry a tax only, so no base is written for them. A table value of
        // -190.00 appears as 190.00.
        if (q.fieldByName(QStringLiteral("ust_vst_bem")).toInt() == 2) {
            // The form shows input tax with the sign opposite to the table's.
            d::schreiben(QStringLiteral("M_KZ_%1").arg(q.fieldByName(QStringLiteral("vst_steu_kz_num")).toInt()),
                         d::zahl(-steuer, 2));
            continue;
        }
        // The memo's text is replaced, not added to, so of two rows with the same key figure the
        // later one would stand on the form.
        const int basisKz = q.fieldByName(QStringLiteral("ust_bem_kz_num")).toInt();
        d::schreiben(QStringLiteral("M_KZ_%1").arg(basisKz), d::zahl(basis, 0));
        const Field steuerKzFeld = q.fieldByName(QStringLiteral("ust_steu_kz_num"));
        const int steuerKz = steuerKzFeld.isNull() ? 0 : steuerKzFeld.toInt();
        // If base and tax share a key figure, the tax needs the memo with the "a" suffix, or it
        // would overwrite the base. With 35 for both, the base goes to M_KZ_35 and the tax to
        // M_KZ_35a; with 35 and 36 the tax goes to M_KZ_36. A null tax key figure writes no tax.
        if (!steuerKzFeld.isNull() && steuerKz == basisKz)
            d::schreiben(QStringLiteral("M_KZ_%1a").arg(steuerKz), d::zahl(steuer, 2));
        else if (steuerKz > 0)
            d::schreiben(QStringLiteral("M_KZ_%1").arg(steuerKz), d::zahl(steuer, 2));
    }
}

void TFrame_Buch_USt::FormularSummenSetzen()
{
    namespace d = buch_ust_formular_detail;
    // Running totals, each containing the ones before it: a row of level 15 counts in s20, s30,
    // s40 and s50 but not in s10, and a row of level 999 or more counts in none. They are rounded
    // only when turned into text.
    double s10 = 0, s20 = 0, s30 = 0, s40 = 0, s50 = 0;
    Dataset& q = Form_DataCon->Qu_Help;
    for (q.first(); !q.eof(); q.next()) {
        const Field steuer = q.fieldByName(QStringLiteral("mwst_steuer_wert_gerundet"));
        if (steuer.isNull())
            continue;
        const double w = steuer.toDouble();
        const int level = q.fieldByName(QStringLiteral("level_summe")).toInt();
        if (level < 11)
            s10 += w;
        if (level < 21)
            s20 += w;
        if (level < 31)
            s30 += w;
        if (level < 41)
            s40 += w;
        if (level < 999)
            s50 += w;
    }
    auto text = [](double w) { return d::zahl(Money::fromDouble(w, Rounding::HalfAwayFromZero), 2); };
    // The start of the period decides which carry-overs are written. A period starting in 2022
    // gets M_Sum_20, M_Sum_20a and M_Sum_20b but not M_Sum_10; one starting in 2023 gets only
    // M_Sum_20b of these. A memo not written keeps the template's text.
    const QDate von = UStVonDatum;
    const QDate ab2021 = d::stichtag("01.01.2021");
    const QDate ab2023 = d::stichtag("01.01.2023");
    const QDate bis2020 = d::stichtag("31.12.2020");
    // The forms moved the carry-overs of the output tax in 2021 and 2023.
    if (von < ab2021) {
        d::schreiben(QStringLiteral("M_Sum_10"), text(s10));
        d::schreiben(QStringLiteral("M_Sum_10a"), text(s10));
    }
    if (von < ab2023)
        d::schreiben(QStringLiteral("M_Sum_20"), text(s20));
    if (von > bis2020 && von < ab2023)
        d::schreiben(QStringLiteral("M_Sum_20a"), text(s20));
    if (von > bis2020)
        d::schreiben(QStringLiteral("M_Sum_20b"), text(s20));
    d::schreiben(QStringLiteral("M_Sum_30"), text(s30));
    d::schreiben(QStringLiteral("M_Sum_40"), text(s40));
    d::schreiben(QStringLiteral("M_Sum_50"), text(s50));
}

void TFrame_Buch_USt::FormularZeitraumSetzen()
{
    namespace d = buch_ust_formular_detail;
    // All marks are emptied before one is set, so a yearly choice leaves months and quarters
    // blank. The list index counts from zero: index 2 marks M_Mon_3.
    for (int m = 1; m <= 12; ++m)
        d::leeren(QStringLiteral("M_Mon_%1").arg(m));
    if (RB_Monat->isChecked())
        d::schreiben(QStringLiteral("M_Mon_%1").arg(CB_Monat->currentIndex() + 1), QStringLiteral("X"));
    for (int q = 1; q <= 4; ++q)
        d::leeren(QStringLiteral("M_Qua_%1").arg(q));
    if (RB_Quartal->isChecked())
        d::schreiben(QStringLiteral("M_Qua_%1").arg(CB_Quartal->currentIndex() + 1), QStringLiteral("X"));
}

void TFrame_Buch_USt::FormularStammdatenSetzen(bool berichtigt)
{
    namespace d = buch_ust_formular_detail;
    auto einstellung = [](const char* schluessel) {
        return Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(schluessel));
    };
    // The memo is looked up first so that the setting is not read for a template that has no place
    // for it.
    if (d::memo(QStringLiteral("M_Steuernummer")))
        d::schreiben(QStringLiteral("M_Steuernummer"), cutText(einstellung("EL_NoSteuNum"), 30));
    if (d::memo(QStringLiteral("M_Adr_Finazamt"))) {
        // The first four characters hold the tax office's number.
        d::schreiben(QStringLiteral("M_Adr_Finazamt"), einstellung("EL_STAMM_Finanzamt").mid(4, 999));
    }
    if (d::memo(QStringLiteral("M_Adr_Absender"))) {
        // An empty setting still keeps its line, so the address has four lines in every case. The
        // suffix follows the house number without a blank, "12" and "a" giving "12a".
        const QStringList zeilen{
            einstellung("EL_U_Bezeichnung"),
            einstellung("EL_U_Vorname") + QStringLiteral(" ") + einstellung("EL_U_Nachname"),
            einstellung("EL_U_Strasse") + QStringLiteral(" ") + einstellung("EL_U_Hausnr")
                + einstellung("EL_U_Hausnr_Zusatz"),
            einstellung("EL_U_Plz") + QStringLiteral(" ") + einstellung("EL_U_Ort")};
        d::schreiben(QStringLiteral("M_Adr_Absender"), zeilen.join(u'\n'));
    }
    // Written on both forms, and emptied when the box is not checked, so no mark from the template
    // remains.
    d::schreiben(QStringLiteral("M_KZ_10"), berichtigt ? QStringLiteral("1") : QString());
}
