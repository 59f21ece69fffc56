// The Anlage AVEÜR: the closing rows of the period's assets per schedule
// line, written into the tagged text objects of the yearly form and appended
// as ELSTER pairs to EuerLineValues; and the asset control list behind it.

#include "tax/Unit_Buch_EUER.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/text/Formats.h"
#include "services/Unit_Sys_Drucken_1.h"

#include <QFileInfo>

namespace buch_euer_av_detail {

// Sums exact to the ten-thousandth; NULL when no row has a value.
QString avSumme(const char* spalte)
{
    // Each row is scaled and rounded before adding, so 1234.56 and 0.10 add up as 12345600 + 1000
    // = 12346600. The alias repeats the column name, which lets betrag and gesetzt read the sum
    // under that name.
    return QStringLiteral("sum(cast(round(anlagenbuchungen.%1 * 10000) as integer)) as %1")
        .arg(QString::fromLatin1(spalte));
}

// FillAveuerLineValues and FillAveuerSumLines read these sums by column name, so a value column
// used there has to be listed here too.
const char* const kWertSpalten[] = {"wert_anschaffung", "wert_wj_begin", "wert_zugang_mit_umb", "wert_afa_normal",
                                    "wert_afa_sonder",  "wert_abgang",   "wert_wj_ende"};

// These columns stand unaggregated beside the sums. Grouped by euerschluessel_av.id, the
// euerschluessel_av columns are the same for the whole group, while the asset and class columns
// come from just one of its rows.
const QString kStammSpalten = QStringLiteral(
    "anlagenstammsatz.anlagennummer, anlagenstammsatz.bezeichnung1, anlagenstammsatz.bezeichnung2, "
    "anlagenstammsatz.anlagenklasser_id, anlagenstammsatz.anschaffungsdatum, anlagenstammsatz.datum_afa_begin, "
    "anlagenklassen.klassennummer, anlagenklassen.sammelposten_jahr, anlagenklassen.klasse_bezeichnung1, "
    "anlagenklassen.klasse_bezeichnung2, anlagenklassen.klassen_reihenf, anlagenklassen.euerschlussel_av_id, "
    "anlagenklassen.sonderfunktion, euerschluessel_av.euerschluessel_av_num, euerschluessel_av.euer_bezeichnung_1, "
    "euerschluessel_av.euer_bezeichnung_2, euerschluessel_av.fk_e_bezeichnung, euerschluessel_av.fk_e_datum, "
    "euerschluessel_av.fk_e_anschkosten, euerschluessel_av.fk_s_anschkosten, euerschluessel_av.kz_s_anschkosten, "
    "euerschluessel_av.fk_e_jahresbeginn, euerschluessel_av.kf_s_jahresbeginn, euerschluessel_av.kz_s_jahresbeginn, "
    "euerschluessel_av.kf_e_zugang, euerschluessel_av.kf_s_zugang, euerschluessel_av.kz_s_zugang, "
    "euerschluessel_av.kf_e_sonderafa, euerschluessel_av.kf_s_sonderafa, euerschluessel_av.kz_s_sonderafa, "
    "euerschluessel_av.kf_e_normalafa, euerschluessel_av.kf_s_normalafa, euerschluessel_av.kz_s_normalafa, "
    "euerschluessel_av.kf_e_abgang, euerschluessel_av.kf_s_abgang, euerschluessel_av.kz_s_abgang, "
    "euerschluessel_av.kf_e_jahresende, euerschluessel_av.kf_s_jahresende, euerschluessel_av.kz_s_jahresende");

// The joins are inner, so an asset without a class, or a class without a schedule line,
// contributes nothing to the totals.
const QString kVerbindungen = QStringLiteral(
    " from anlagenbuchungen inner join anlagenstammsatz on anlagenbuchungen.anlagenstammsatz_id = anlagenstammsatz.id "
    "inner join anlagenklassen on anlagenstammsatz.anlagenklasser_id = anlagenklassen.id "
    "inner join euerschluessel_av on anlagenklassen.euerschlussel_av_id = euerschluessel_av.id ");

// The closing rows of the period; low-value assets are not scheduled.
const QString kAbschlusszeilen = QStringLiteral(
    "where anlagenbuchungen.vereinsstamm_id = ? and anlagenbuchungen.geloescht = 2 and "
    "anlagenbuchungen.buchungsart = 'Periodenabschluss' and (anlagenklassen.sonderfunktion <> 'GWG' or "
    "anlagenklassen.sonderfunktion is null) ");

const QString kReihenfolge = QStringLiteral(
    " order by anlagenklassen.klassen_reihenf, anlagenstammsatz.anlagennummer, anlagenbuchungen.buchungsdatum, "
    "anlagenbuchungen.reihenfolge");

// Expects a sum scaled by avSumme, because the integer is taken as raw ten-thousandths: 12346600
// becomes 1234.66. NULL counts as zero.
Money betrag(Dataset& q, const char* feld)
{
    const Field f = q.fieldByName(QString::fromLatin1(feld));
    return f.isNull() ? Money() : Money::fromRaw(f.toInt64());
}

// Tests the raw integer, so even 0.0001 counts as set; NULL and 0 do not.
bool gesetzt(Dataset& q, const char* feld)
{
    const Field f = q.fieldByName(QString::fromLatin1(feld));
    return !f.isNull() && f.toInt64() != 0;
}

// NULL becomes 0, which the fill methods treat as "no number assigned".
int zahl(Dataset& q, const char* feld)
{
    const Field f = q.fieldByName(QString::fromLatin1(feld));
    return f.isNull() ? 0 : f.toInt();
}

QString schlichtAv(Money v)
{
    return formatFloat(QStringLiteral("0.00;-0.00"), DezimalRunden(v, 2));
}

QString gruppiertAv(Money v)
{
    return formatFloat(QStringLiteral("#,##0.00;-#,##0.00"), DezimalRunden(v, 2));
}

} // namespace buch_euer_av_detail

// Leaves the result open on its first row in the shared Qu_Help, so the caller has to finish
// reading before anything else uses that dataset. Without the grouping, SQL still returns one row
// when nothing matches, with NULL in its columns.
void TFrame_Buch_EUER::OpenAveuerQuery(const QString& modus, const QString& gruppe)
{
    namespace d = buch_euer_av_detail;
    Dataset& q = Form_DataCon->Qu_Help;
    q.close();
    q.clearSql();
    QString spalten = QStringLiteral("select anlagenbuchungen.vereinsstamm_id, anlagenbuchungen.buchungsdatum, "
                                     "anlagenbuchungen.anlagenstammsatz_id, anlagenbuchungen.buchungsart, ");
    for (const char* s : d::kWertSpalten)
        spalten += d::avSumme(s) + QStringLiteral(", ");
    q.addSql(spalten + d::kStammSpalten);
    q.addSql(d::kVerbindungen);
    q.addSql(d::kAbschlusszeilen);
    // The parameters follow the order of the question marks: the club period in kAbschlusszeilen
    // first, then the group text that the "Summe" branch adds.
    QVariantList werte{AktVereinsstammID};
    if (modus == QStringLiteral("Zeilenwerte")) {
        q.addSql(QStringLiteral("group by euerschluessel_av.id "));
    } else {
        q.addSql(QStringLiteral("and euer_bezeichnung_1 like '%' || ? || '%'"));
        werte << gruppe;
    }
    // The sort clause has to come last, after either the grouping or the extra condition.
    q.addSql(d::kReihenfolge);
    q.setParams(werte);
    q.open();
    q.first();
}

// Each schedule line yields up to seven values. They are collected from Qu_Help first and then
// written twice, as an ELSTER pair and into the form box.
void TFrame_Buch_EUER::FillAveuerLineValues()
{
    namespace d = buch_euer_av_detail;
    // feldnummer and tagnummer name the columns that hold the numbers, not the numbers themselves,
    // so the assignment comes from the row of the schedule line.
    struct Spalte {
        const char* feldnummer;
        const char* tagnummer;
        const char* wert;
        bool negiert;
    };
    // The order matters: the loop below treats index 0 (cost) and index 6 (year-end value)
    // specially. With negiert the sign is turned, so a depreciation sum of -500.00 is reported as
    // 500.00.
    static const Spalte spalten[] = {
        {"fk_s_anschkosten", "kz_s_anschkosten", "wert_anschaffung", false},
        {"kf_s_jahresbeginn", "kz_s_jahresbeginn", "wert_wj_begin", false},
        {"kf_s_zugang", "kz_s_zugang", "wert_zugang_mit_umb", false},
        {"kf_s_sonderafa", "kz_s_sonderafa", "wert_afa_sonder", true},
        {"kf_s_normalafa", "kz_s_normalafa", "wert_afa_normal", true},
        {"kf_s_abgang", "kz_s_abgang", "wert_abgang", true},
        {"kf_s_jahresende", "kz_s_jahresende", "wert_wj_ende", false},
    };
    OpenAveuerQuery(QStringLiteral("Zeilenwerte"), QString());
    Dataset& q = Form_DataCon->Qu_Help;
    // The rows are read first: writing a tag may show a message.
    struct Wert {
        int feld, tag;
        Money betrag;
    };
    std::vector<Wert> werte;
    for (; !q.eof(); q.next()) {
        for (int i = 0; i < 7; ++i) {
            const Spalte& s = spalten[i];
            const int feld = d::zahl(q, s.feldnummer);
            const int tag = d::zahl(q, s.tagnummer);
            // Current assets show their start value as their cost.
            Money v = i == 0 && tag == 600 ? d::betrag(q, "wert_wj_begin") : d::betrag(q, s.wert);
            if (s.negiert)
                v = -v;
            // Without an ELSTER field number the value is dropped altogether, from the form box as
            // well as from the pairs.
            if (feld <= 0)
                continue;
            // An asset that ends the year at 0 still reports its end value.
            const bool endwert = i == 6 && (d::gesetzt(q, "wert_wj_begin") || d::gesetzt(q, "wert_zugang_mit_umb"));
            // Zero values are left out except at the year end. A line that starts at 800.00 and is
            // depreciated by 800.00 still reports 0.00 there, while its empty additions column is
            // skipped.
            if (v.isZero() && !endwert)
                continue;
            werte.push_back({feld, tag, v});
        }
    }
    for (const Wert& w : werte) {
        // The list is created on first use and otherwise extended, so pairs already written by the
        // Anlage EÜR stay in front.
        if (!EuerLineValues)
            EuerLineValues = std::make_unique<QStringList>();
        *EuerLineValues << QString::number(w.feld) << d::schlichtAv(w.betrag);
        SetEuerTagValue(QString::number(w.tag), d::gruppiertAv(w.betrag));
    }
}

// For each group the numbers of its sum line are looked up first, then the total over the lines of
// that group. Both queries use Qu_Help one after the other.
void TFrame_Buch_EUER::FillAveuerSumLines()
{
    namespace d = buch_euer_av_detail;
    // The text has to equal euer_bezeichnung_1 of the sum line, but needs only to be contained in
    // that of the lines being added.
    static const char* const gruppen[] = {"Grundstücke und grundstücksgleiche Rechte", "Bewegliche Wirtschaftsgüter",
                                          "Sammelposten"};
    TForm_DataCon& dc = *Form_DataCon;
    // The sum line is chosen by its validity on the first day of the business year, with both
    // limits included.
    const QString stichtag = BeginnWJ.toString(QStringLiteral("yyyy-MM-dd"));
    for (const char* g : gruppen) {
        const QString gruppe = QString::fromUtf8(g);
        int feldNormal = 0, tagNormal = 0, feldSonder = 0, tagSonder = 0;
        dc.TabOeffnen(dc.Qu_Help,
                      QStringLiteral("select * from euerschluessel_av where euer_bezeichnung_2 = 'Summe' and "
                                     "euer_bezeichnung_1 = ? and gueltig_ab <= ? and gueltig_bis >= ?"),
                      {gruppe, stichtag, stichtag});
        // The numbers are copied out because OpenAveuerQuery reuses the dataset. If no sum line is
        // valid they stay 0, and the tag test below skips both values.
        if (!dc.Qu_Help.eof()) {
            feldNormal = d::zahl(dc.Qu_Help, "kf_s_normalafa");
            tagNormal = d::zahl(dc.Qu_Help, "kz_s_normalafa");
            feldSonder = d::zahl(dc.Qu_Help, "kf_s_sonderafa");
            tagSonder = d::zahl(dc.Qu_Help, "kz_s_sonderafa");
        }
        dc.Qu_Help.close();
        OpenAveuerQuery(QStringLiteral("Summe"), gruppe);
        Dataset& q = dc.Qu_Help;
        // The ungrouped total returns a row even without assets; the NULL club id tells that empty
        // case from a real total.
        if (q.eof() || q.fieldByName(QStringLiteral("vereinsstamm_id")).isNull())
            continue;
        const Money normal = -d::betrag(q, "wert_afa_normal");
        const Money sonder = -d::betrag(q, "wert_afa_sonder");
        for (const auto& [feld, tag, wert] : {std::tuple{feldNormal, tagNormal, normal},
                                              std::tuple{feldSonder, tagSonder, sonder}}) {
            // Here the tag decides, not the field number as in FillAveuerLineValues, and a zero
            // total is left out.
            if (tag <= 0 || wert.isZero())
                continue;
            if (!EuerLineValues)
                EuerLineValues = std::make_unique<QStringList>();
            *EuerLineValues << QString::number(feld) << d::schlichtAv(wert);
            SetEuerTagValue(QString::number(tag), d::gruppiertAv(wert));
        }
    }
}

void TFrame_Buch_EUER::CB_ANLAGE_AVEUER_1Click(QObject*)
{
    WriteEuerReportPeriod();
    const QString jahr = BeginnWJ.toString(QStringLiteral("yyyy"));
    const QString vorlage = Datenpfad + QStringLiteral("Reports") + PfadTrenner + QStringLiteral("AVEUER_") + jahr
                            + QStringLiteral(".fr3");
    // Checked before the report is touched, so a year without a form leaves the loaded report as
    // it was.
    if (!QFileInfo::exists(vorlage)) {
        FormularFehlt(jahr);
        return;
    }
    const Beschaeftigt beschaeftigt;
    Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    // Loading comes first because the tag methods work on the objects of the loaded template;
    // clearing then empties the boxes that receive no value below.
    bericht.loadFromFile(vorlage);
    ClearEuerTagValues();
    auto einstellung = [](const char* schluessel) {
        return Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(schluessel));
    };
    // The business name takes precedence; first and last name are joined only when it is empty.
    const QString bezeichnung = einstellung("EL_U_Bezeichnung");
    SetEuerTagValue(QStringLiteral("Name"),
                    !bezeichnung.isEmpty() ? bezeichnung
                                           : einstellung("EL_U_Vorname") + QStringLiteral(" ") + einstellung("EL_U_Nachname"));
    SetEuerTagValue(QStringLiteral("Steuernummer"), einstellung("EL_NoSteuNum"));
    FillAveuerLineValues();
    FillAveuerSumLines();
    // Preparing has to follow the last tag, since the preview shows the prepared pages.
    bericht.prepareReport();
    Frame_Sys_Drucken_1->frxPreview_Main->first();
    bericht.showPreparedReport();
}

void TFrame_Buch_EUER::SB_Det_AVEUERClick(QObject*)
{
    namespace d = buch_euer_av_detail;
    Rect_UST_Zeitraum->hide();
    Rect_EUER_Formular->hide();
    WriteEuerReportPeriod();
    // The conditions added next begin with "where", so the SQL prepared here must end before its
    // own where clause and must already join the asset and class tables. No grouping is added: the
    // list keeps the closing rows themselves.
    Frame_Anlage_Auswertungen->BasisSQLVorbereiten();
    Dataset& q = Frame_Sys_Drucken_1->Qu_Druck_Anlagen;
    q.addSql(QStringLiteral(" ") + d::kAbschlusszeilen);
    q.addSql(d::kReihenfolge);
    q.setParams({AktVereinsstammID});
    q.open();
    BerichtZeigen(QStringLiteral("Buch_EUERAV_Kontroll.fr3"));
}
