// The line values of the Anlage EÜR: per line key and per sum line, written
// into the tagged text objects of the loaded yearly form and, as pairs of
// ELSTER field number and value, into EuerLineValues.

#include "tax/Unit_Buch_EUER.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"

#include <initializer_list>
#include <optional>

namespace buch_euer_werte_detail {

// Sums exact to the ten-thousandth, read back as the money type.
QString summe(const QString& spalte)
{
    // Rounding happens per row before adding: 19.99 enters as 199900, and betrag turns the integer
    // total back into Money.
    return QStringLiteral("sum(cast(round(buchungen_statistik.%1 * 10000) as integer))").arg(spalte);
}

// The statistics rows of the period's live bookings that carry a key, with
// their key (auswahlVon) or without (ohneSchluessel, for sums per key that
// read the key once per key). The automatic special prepayment is left out:
// it only carries the amount into the VAT return and is no payment.
const QString kVonStatistik =
    QStringLiteral(" from buchungen_statistik inner join buchungen on buchungen.id = buchungen_statistik.buchungen_id ");

QString bedingung()
{
    // Has one parameter, the club period. The text ends in an open "not", so the condition
    // appended here is excluded; callers may continue with " and ..." or a grouping.
    return QStringLiteral("where buchungen.geloescht = 2 and buchungen.art in ('Sachkontenbuchung', 'Abschreibungen', "
                          "'AnlagenVorsteuerAufwand', 'AnlagenEÜRNichtAbzugsfAfa') and buchungen.vereinsstamm_id = ? "
                          "and buchungen_statistik.euerschluessel_id is not null and not ")
           + TForm_Buch_Berechnung::AutomatischeSondervorauszahlung();
}

QString ohneSchluessel()
{
    // Offers no euerschluessel columns, so the caller has to join that table outside.
    return kVonStatistik + bedingung();
}

QString auswahlVon()
{
    // The key join has to stand between the from part and the where clause, which is why the two
    // parts are kept apart.
    return kVonStatistik
           + QStringLiteral("inner join euerschluessel on buchungen_statistik.euerschluessel_id = euerschluessel.id ")
           + bedingung();
}

// In SQL, || with a NULL operand gives NULL, so one missing label makes the whole text NULL and
// the key then matches no sum label.
const QString kSummeBez = QStringLiteral(
    "(euerschluessel.summe1 || euerschluessel.summe2 || euerschluessel.summe3 || euerschluessel.summe4 || "
    "euerschluessel.summe5 || euerschluessel.summe6)");

// The field must hold raw ten-thousandths as built by summe; NULL, as from a sum without values,
// becomes zero.
Money betrag(Dataset& q, const char* feld)
{
    const Field f = q.fieldByName(QString::fromLatin1(feld));
    return f.isNull() ? Money() : Money::fromRaw(f.toInt64());
}

QString schlicht(Money v)
{
    return formatFloat(QStringLiteral("0.00;-0.00"), DezimalRunden(v, 2));
}

QString gruppiert(Money v)
{
    return formatFloat(QStringLiteral("#,##0.00;-#,##0.00"), DezimalRunden(v, 2));
}

QString liste(Money v)
{
    // Drops the grouping dots, so 1.234,50 becomes 1234,50. This depends on the dot being the
    // group separator and not the decimal sign.
    return gruppiert(v).remove(u'.');
}

void paar(const QString& feld, const QString& wert)
{
    // Field and value are appended as neighbours in one flat list, so they must be added together
    // and in this order. Nothing is merged if a field number occurs twice.
    if (!EuerLineValues)
        EuerLineValues = std::make_unique<QStringList>();
    *EuerLineValues << feld << wert;
}

// Keys whose bookings the form shows in the box of a computed line of the
// same key figure: the form has one box per key figure.
const char* kastenDerSummenzeile(const QString& langnr)
{
    // The tags returned here are the ones FillEuerSumLines writes. A key added here needs the same
    // handling there, or its bookings would appear in no box.
    if (langnr == u"20140")
        return "140=UST";
    if (langnr == u"25185")
        return "185=VST";
    return nullptr;
}

} // namespace buch_euer_werte_detail

bool TFrame_Buch_EUER::Regelbesteuerung() const
{
    // Read afresh on each call. The line values, sum lines and GetEuerKeySum must run under the
    // same choice, or net and gross amounts would mix.
    return RadioButton_UST_REGEL->isChecked();
}

void TFrame_Buch_EUER::SetEuerTagValue(const QString& tag, const QString& wert)
{
    bool gefunden = false;
    // Several objects may carry the same tag, as with repeated totals, so the search goes on after
    // a hit.
    for (ReportObject* o : Frame_Sys_Drucken_1->frxReport_Main.reportTemplate().objects()) {
        if (o->kind != ReportObject::Kind::Text || o->tag != tag)
            continue;
        o->setLiteralText(wert);
        gefunden = true;
    }
    // An unknown tag does not stop the run; the message names tag and value, and the caller goes
    // on with the next one.
    if (!gefunden)
        showMessage(QStringLiteral("Fehlercode: 135854 Tag Übergabe nicht gefunden: ") + tag + QStringLiteral(", ")
                    + wert);
}

void TFrame_Buch_EUER::OpenEuerSumQuery(const QString& modus, const QString& bezeichnung)
{
    namespace d = buch_euer_werte_detail;
    // Any other mode gives one row per key and ignores the label. The result stays open in the
    // shared Qu_Help in both modes.
    if (modus != QStringLiteral("Summe")) {
        // Summed per key first, the key's attributes joined once per key.
        Form_DataCon->TabOeffnen(
            Form_DataCon->Qu_Help,
            QStringLiteral("select g.euerschluessel_num as euerschluessel_num, euerschluessel.langnr as langnr, "
                           "euerschluessel.internenr as internenr, euerschluessel.bezeichnung as bezeichnung, ")
                + d::kSummeBez
                + QStringLiteral(" as summe_bez, euerschluessel.einn_ausg_beides as einn_ausg_beides, "
                                 "euerschluessel.steuabz_steunabz_sonderb_entneinl as "
                                 "steuabz_steunabz_sonderb_entneinl, g.sumbrutto as sumbrutto, g.sumnetto as sumnetto, "
                                 "g.sumust as sumust, g.sumvst as sumvst from (select "
                                 "buchungen_statistik.euerschluessel_id as schluessel, "
                                 "buchungen_statistik.euerschluessel_num as euerschluessel_num, %1 as sumbrutto, "
                                 "%2 as sumnetto, %3 as sumust, %4 as sumvst")
                      .arg(d::summe(QStringLiteral("euer_wert_brutto")), d::summe(QStringLiteral("euer_wert_netto")),
                           d::summe(QStringLiteral("euer_ust")), d::summe(QStringLiteral("euer_vst")))
                + d::ohneSchluessel()
                + QStringLiteral(" group by buchungen_statistik.euerschluessel_id) g inner join euerschluessel on "
                                 "euerschluessel.id = g.schluessel order by g.schluessel"),
            {AktVereinsstammID});
        return;
    }
    // Without a grouping this gives a single row over all matching keys. The key attributes in it
    // come from one of those rows, so just the four sums describe the whole label.
    QString sql = QStringLiteral(
                      "select buchungen_statistik.euerschluessel_num as euerschluessel_num, euerschluessel.langnr as "
                      "langnr, euerschluessel.internenr as internenr, euerschluessel.bezeichnung as bezeichnung, ")
                  + d::kSummeBez
                  + QStringLiteral(" as summe_bez, euerschluessel.einn_ausg_beides as einn_ausg_beides, "
                                   "euerschluessel.steuabz_steunabz_sonderb_entneinl as "
                                   "steuabz_steunabz_sonderb_entneinl, %1 as sumbrutto, %2 as sumnetto, %3 as sumust, "
                                   "%4 as sumvst")
                        .arg(d::summe(QStringLiteral("euer_wert_brutto")), d::summe(QStringLiteral("euer_wert_netto")),
                             d::summe(QStringLiteral("euer_ust")), d::summe(QStringLiteral("euer_vst")))
                  + d::auswahlVon();
    sql += QStringLiteral(" and ") + d::kSummeBez + QStringLiteral(" like '%' || ? || '%'");
    // The club period comes first because its question mark stands in the shared condition, ahead
    // of the label's.
    Form_DataCon->TabOeffnen(Form_DataCon->Qu_Help, sql, {AktVereinsstammID, bezeichnung});
}

// Copies the result into EuerKeySumRows so that later steps can show messages or reuse Qu_Help
// without losing the sums.
void TFrame_Buch_EUER::LoadEuerKeySums()
{
    namespace d = buch_euer_werte_detail;
    Dataset& q = Form_DataCon->Qu_Help;
    OpenEuerSumQuery(QStringLiteral("Zeilenwerte"), QString());
    EuerKeySumRows.clear();
    for (; !q.eof(); q.next()) {
        EuerKeySums r;
        r.langnr = q.fieldByName(QStringLiteral("langnr")).toString();
        r.internenr = q.fieldByName(QStringLiteral("internenr")).toString();
        const Field bez = q.fieldByName(QStringLiteral("summe_bez"));
        // The null state is kept on purpose of matching: EuerLabelSums skips null labels just as
        // LIKE does, while an empty text would be searched.
        if (!bez.isNull())
            r.summeBez = bez.toString();
        r.einnAusg = q.fieldByName(QStringLiteral("einn_ausg_beides")).toInt64();
        r.brutto = d::betrag(q, "sumbrutto");
        r.netto = d::betrag(q, "sumnetto");
        r.ust = d::betrag(q, "sumust");
        r.vst = d::betrag(q, "sumvst");
        EuerKeySumRows.push_back(std::move(r));
    }
    q.close();
    q.clearSql();
}

bool TFrame_Buch_EUER::EuerLabelSums(const QString& bezeichnung, EuerKeySums& summe) const
{
    // The label match works like SQL's LIKE '%label%': case folded for
    // ASCII letters only.
    const auto falten = [](QString s) {
        // Adding 32 turns 'A' (65) into 'a' (97). Umlauts stay as they are, so "Ü" and "ü" do not
        // match.
        for (QChar& c : s)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        return s;
    };
    const QString gesucht = falten(bezeichnung);
    // Reset before the search, because callers read the sums even when the result is false and
    // then rely on zeros.
    summe = EuerKeySums();
    bool gefunden = false;
    for (const EuerKeySums& r : EuerKeySumRows) {
        if (r.summeBez.isNull() || !falten(r.summeBez).contains(gesucht))
            continue;
        // Set by the match alone, so keys whose amounts cancel out to zero still count as found.
        gefunden = true;
        summe.brutto += r.brutto;
        summe.netto += r.netto;
        summe.ust += r.ust;
        summe.vst += r.vst;
    }
    return gefunden;
}

void TFrame_Buch_EUER::FillEuerLineValues()
{
    namespace d = buch_euer_werte_detail;
    // Under regular taxation the lines carry net amounts, with VAT and input tax on lines of their
    // own; otherwise they carry gross amounts.
    const bool regel = Regelbesteuerung();
    LoadEuerKeySums();
    EuerKeySumsFuerSummen = true;
    // Under the small-business treatment the turnover lines are one line.
    static const QStringList gefaltet{QStringLiteral("20104"), QStringLiteral("20112"), QStringLiteral("20103"),
                                      QStringLiteral("20140")};
    Money faltsumme;
    for (const EuerKeySums& r : EuerKeySumRows) {
        Money wert = regel ? r.netto : r.brutto;
        // Folded keys get no box or pair of their own. With 500.00 on 20112 and 300.00 on 20103, a
        // single 800.00 goes to box 20111 and field 6000101.
        if (!regel && gefaltet.contains(r.langnr)) {
            faltsumme += wert;
            continue;
        }
        // A key without a long number has no box, but its sums remain in EuerKeySumRows and still
        // count towards the sum labels.
        if (r.langnr.isEmpty())
            continue;
        // Keys marked 2 are shown with the sign turned, so a sum of -250.00 appears as 250.00.
        if (r.einnAusg == 2)
            wert = -wert;
        // Added into the computed line's box by FillEuerSumLines.
        if (!d::kastenDerSummenzeile(r.langnr))
            SetEuerTagValue(r.langnr, d::schlicht(wert));
        // Written even when the box was skipped above, so the key's amount reaches its own ELSTER
        // field here and FillEuerSumLines must not add it to a pair again.
        d::paar(r.internenr, d::schlicht(wert));
    }
    // Stays zero under regular taxation, where nothing is folded.
    if (!faltsumme.isZero()) {
        SetEuerTagValue(QStringLiteral("20111"), d::gruppiert(faltsumme));
        d::paar(QStringLiteral("6000101"), d::schlicht(faltsumme));
    }
}

// Expenses are held as negative amounts. With net income 1000, VAT 190, net expenses -400 and
// input tax -76, receipts are 1190, expenses -476 (shown as 476) and the profit is 600 + 190 - 76
// = 714.
void TFrame_Buch_EUER::FillEuerSumLines()
{
    namespace d = buch_euer_werte_detail;
    const bool regel = Regelbesteuerung();
    const int jahr = BeginnWJ.year();
    // The sums the line values have just read serve here too (the screen
    // runs both in a row); on its own it reads them.
    if (!EuerKeySumsFuerSummen)
        LoadEuerKeySums();
    // The flag serves one run; a later call without fresh line values reads the sums again.
    EuerKeySumsFuerSummen = false;
    Money ust, vst, n, b;
    EuerKeySums gelesen;
    // The sum of one label; true when any booking counts into it.
    auto summe = [&](const QString& bezeichnung) {
        // Each call overwrites gelesen, n and b, so they must be used before the next label is
        // asked for. Without a match they are zero.
        const bool da = EuerLabelSums(bezeichnung, gelesen);
        n = gelesen.netto;
        b = gelesen.brutto;
        return da;
    };
    // Form boxes get grouped amounts, the ELSTER pairs the same amount without group separators.
    auto gruppiertSetzen = [&](std::initializer_list<const char*> tags, std::initializer_list<const char*> felder,
                               Money wert) {
        for (const char* t : tags)
            SetEuerTagValue(QString::fromUtf8(t), d::gruppiert(wert));
        for (const char* f : felder)
            d::paar(QString::fromLatin1(f), d::liste(wert));
    };
    auto listeSetzen = [&](std::initializer_list<const char*> tags, Money wert) {
        for (const char* t : tags)
            SetEuerTagValue(QString::fromUtf8(t), d::liste(wert));
    };

    // The boxes of key figures 140 and 185 also carry the bookings on the
    // keys of those figures (under the small-business treatment key 20140 is
    // part of the folded turnover).
    const auto schluesselWert = [&](const char* langnr) -> std::optional<Money> {
        // An empty result means that no booking uses the key, which differs from a booked sum of
        // zero. The sign follows the same rule as in FillEuerLineValues.
        const QString l = QString::fromLatin1(langnr);
        for (const EuerKeySums& r : EuerKeySumRows)
            if (r.langnr == l)
                return r.einnAusg == 2 ? -GetEuerKeySum(l) : GetEuerKeySum(l);
        return std::nullopt;
    };
    const std::optional<Money> gebucht140 = regel ? schluesselWert("20140") : std::nullopt;
    const std::optional<Money> gebucht185 = schluesselWert("25185");
    // Under the small-business treatment the label is not even read, so ust and vst stay zero for
    // the steps below.
    if (regel && summe(QStringLiteral("Steuerpflichtiger Gewinn/Verlust nach 4Abs4"))) {
        ust = gelesen.ust;
        vst = gelesen.vst;
        // The box adds the bookings on the key itself, the pair below does not, because
        // FillEuerLineValues has already reported those under the key's own field. With VAT 190.00
        // and 30.00 booked on 20140 the box shows 220.00.
        SetEuerTagValue(QStringLiteral("140=UST"), d::gruppiert(ust + gebucht140.value_or(Money())));
        SetEuerTagValue(QStringLiteral("185=VST"), d::gruppiert(-vst + gebucht185.value_or(Money())));
        d::paar(QStringLiteral("6000601"), d::liste(ust));
        d::paar(QStringLiteral("6005001"), d::liste(-vst));
    } else {
        // Without tax sums the boxes show the key bookings alone, and stay untouched if there are
        // none.
        if (gebucht140)
            SetEuerTagValue(QStringLiteral("140=UST"), d::gruppiert(*gebucht140));
        if (gebucht185)
            SetEuerTagValue(QStringLiteral("185=VST"), d::gruppiert(*gebucht185));
    }

    Money einnahmen;
    // VAT counts as income even when no booking carries the income label, so the total is then ust
    // and not zero.
    if (summe(QStringLiteral("Summe Betriebseinnahmen")))
        einnahmen = regel ? n + ust : b;
    else
        einnahmen = regel ? ust : Money();
    gruppiertSetzen({"Summe Betriebseinnahmen 1", "Summe Betriebseinnahmen 2"}, {"6001201", "6005501"}, einnahmen);

    // From 2023 on the page sums are built from single keys in FillEuerPageSums2023 instead of
    // from a label.
    if (jahr <= 2022) {
        const Money s1 = summe(QStringLiteral("Summe Seite 1")) ? (regel ? -n : -b) : Money();
        listeSetzen({"Summe Seite 1-1", "Summe Seite 1-2"}, s1);
    }

    Money ausgaben;
    if (summe(QStringLiteral("Summe Betriebsausgaben")))
        ausgaben = regel ? n + vst : b;
    // The sign is turned for display only; ausgaben itself stays negative because the 2023 page
    // sums add it to the income.
    gruppiertSetzen({"Summe Betriebsausgaben 1", "Summe Betriebsausgaben 2"}, {"6005301", "6005601"}, -ausgaben);

    {
        // The forms of every year show the profit; the ELSTER file carries it
        // up to 2022 only.
        const bool paare = jahr <= 2022;
        const auto gewinnSetzen = [&](const char* tag, const char* feld, Money wert) {
            SetEuerTagValue(QString::fromUtf8(tag), d::gruppiert(wert));
            if (paare)
                d::paar(QString::fromLatin1(feld), d::liste(wert));
        };
        // Works on n and b of the label asked for last, so it has to be called right after its
        // summe.
        const auto gewinn = [&] { return regel ? n + vst + ust : b; };
        const Money korrigiert = summe(QStringLiteral("Korrigierter Gewinn / Verlust")) ? gewinn() : Money();
        gewinnSetzen("Korrigierter Gewinn / Verlust", "6006801", korrigiert);
        // Written only when bookings exist, while the corrected profit and the one after this step
        // are written even as 0.00.
        if (summe(QStringLiteral("Steuerpflichtiger Gewinn/Verlust vor 4Abs4")))
            gewinnSetzen("Steuerpflichtiger Gewinn/Verlust vor 4Abs4", "6007002", gewinn());
        const Money nach = summe(QStringLiteral("Steuerpflichtiger Gewinn/Verlust nach 4Abs4")) ? gewinn() : Money();
        gewinnSetzen("Steuerpflichtiger Gewinn/Verlust nach 4Abs4", "6007202", nach);
    }

    // The release keeps its sign and the formation below is turned, so both appear as positive
    // amounts when booked as income and expense.
    if (summe(QStringLiteral("Rückstellungen / Stille Reserve / Auflösung")))
        gruppiertSetzen({"Rückstellungen / Stille Reserve / Auflösung 1", "Rückstellungen / Stille Reserve / Auflösung 2"},
                        {"6006302", "6001101"}, regel ? n : b);
    if (summe(QStringLiteral("Rückstellungen / Stille Reserve / Bildung")))
        gruppiertSetzen({"Rückstellungen / Stille Reserve / Bildung 1", "Rückstellungen / Stille Reserve / Bildung 2"},
                        {"6006301", "6005201"}, regel ? -n : -b);

    // Unlike page 1, this sum starts with 2019. Input tax is subtracted separately because net
    // amounts do not contain it.
    if (jahr >= 2019 && jahr <= 2022) {
        const Money s2 = summe(QStringLiteral("Summe Seite 2")) ? (regel ? -n - vst : -b) : Money();
        listeSetzen({"Summe Seite 2-1", "Summe Seite 2-2"}, s2);
    }
    if (jahr >= 2023)
        FillEuerPageSums2023(einnahmen, ausgaben, vst);
}

Money TFrame_Buch_EUER::GetEuerKeySum(const QString& langnr)
{
    const bool regel = Regelbesteuerung();
    Money wert;
    // Rows are per key, and several keys may share a long number, so all matches are added. The
    // booked sign is kept; an unknown number gives zero.
    for (const EuerKeySums& r : EuerKeySumRows)
        if (r.langnr == langnr)
            wert += regel ? r.netto : r.brutto;
    return wert;
}

void TFrame_Buch_EUER::FillEuerPageSums2023(Money einnahmen, Money ausgaben, Money vst)
{
    namespace d = buch_euer_werte_detail;
    auto k = [this](std::initializer_list<int> zeilen) {
        Money s;
        for (const int z : zeilen)
            s += GetEuerKeySum(QString::number(z));
        return s;
    };
    auto setzen = [this](const char* t1, const char* t2, Money wert) {
        SetEuerTagValue(QString::fromLatin1(t1), d::liste(wert));
        SetEuerTagValue(QString::fromLatin1(t2), d::liste(wert));
    };
    // Expense keys sum up negative here, hence the turned sign in the box: -300.00 is shown as
    // 300.00.
    const Money s1 = k({25195, 25100, 25110, 25120});
    setzen("Summe Seite 1-1", "Summe Seite 1-2", -s1);
    // Page 2 carries the total of page 1 forward, so a key must not be listed on both pages.
    Money s2 = s1 + k({25136, 25131, 25130, 25134, 25138, 25132, 25137, 25135, 25150, 25152, 25151, 25280, 25221,
                       25281, 25194, 25222, 25225, 25223, 25228, 25229, 25226, 25227, 25224, 25232, 25234, 25186, 25183});
    // Gross amounts already include the input tax; net amounts need it added once.
    if (Regelbesteuerung())
        s2 += vst;
    setzen("Summe Seite 2-1", "Summe Seite 2-2", -s2);
    // The result of page 3 keeps its own sign. With receipts of 1190, expenses of -476 and -14 on
    // the listed keys it shows 700. VAT and input tax are already inside the two totals passed in.
    const Money s3 = einnahmen + ausgaben
                     + k({25240, 25241, 25242, 25243, 25244, 25245, 25277, 25278, 25279, 25180, 25181, 25182, 25123,
                          25187, 25250});
    setzen("Summe Seite 3-1", "Summe Seite 3-2", s3);
}
