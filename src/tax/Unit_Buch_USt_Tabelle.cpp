// The VAT table behind the VAT advance return: the VAT period from the
// screen's period choice, the period text of the report headers, the four
// passes that build ust_tabelle from the booking statistics (the rows of
// the period read once for all of them), the key-figure
// rows the forms read and the booking lists of the key-figure journal.

#include "tax/Unit_Buch_USt.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Drucken_1.h"

namespace buch_ust_tabelle_detail {

// Text in this form sorts in date order, so the SQL can compare the period bounds with plain >=
// and <=. An invalid date becomes empty text.
QString isoDatum(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// An exact sum of stored amounts: added up in ten-thousandths, so that a
// total of many bookings carries no floating-point remainder. NULL when no
// row has a value.
QString summe(const QString& spalte)
{
    // The divisor has to be 10000.0: with two integers SQLite would cut off the decimals, so 12345
    // would become 1 instead of 1.2345. Example: 0.1 and 0.2 are added as 1000 + 2000 = 3000,
    // which gives exactly the stored value 0.3. Digits beyond the fourth decimal are rounded away
    // per row.
    return QStringLiteral("(sum(cast(round(%1 * 10000) as integer)) / 10000.0)").arg(spalte);
}

// The statistics columns that passes 1 to 3 read.
const char* const kAuswahlSpalten[] = {
    "gegenkto_ktonummer", "gegenkto_ktobezeichnung", "ust_bem_kz_num", "ust_bem_kz_bezeichnung", "ust_steu_kz_num",
    "ust_steu_kz_bezeichnung", "vst_steu_kz_num", "vst_steu_kz_bezeichnung", "buch_betr_ges", "buch_betr_ein_ges",
    "buch_betr_aus_ges", "buch_betr_i", "buch_betr_v", "buch_betr_z", "buch_betr_w", "ust_bemess_wert_ber_gesamt",
    "ust_steuer_wert_ber_gesamt", "vst_steuer_wert_ber_gesamt", "ust_auto_prozent"};

// The amounts the passes add up.
const QStringList& betragsSpalten()
{
    // The order has to match columns 11 to 20 of spalten(), because passAuswahl() emits the
    // amounts in this order and the passes insert their rows by position. The list also decides
    // which columns auswahlTabelle() scales to integers.
    static const QStringList s{QStringLiteral("buch_betr_ges"),
                               QStringLiteral("buch_betr_ein_ges"),
                               QStringLiteral("buch_betr_aus_ges"),
                               QStringLiteral("buch_betr_i"),
                               QStringLiteral("buch_betr_v"),
                               QStringLiteral("buch_betr_z"),
                               QStringLiteral("buch_betr_w"),
                               QStringLiteral("ust_bemess_wert_ber_gesamt"),
                               QStringLiteral("ust_steuer_wert_ber_gesamt"),
                               QStringLiteral("vst_steuer_wert_ber_gesamt")};
    return s;
}

// The statistics rows of the club's bookings of the VAT period, read once
// for the three passes into a work table of just the columns they need, in
// the order the passes would read them from the bookings. The amounts are
// kept as summe() adds them up, in whole ten-thousandths, so that each row
// is rounded once rather than once in every pass.
QString auswahlTabelle(bool ohneSondervz)
{
    // Returns only the SQL text. Its three placeholders are filled by UstAuswahlWerte() in the
    // order club number, first day, last day.
    QStringList spalten;
    for (const char* spalte : kAuswahlSpalten) {
        const QString name = QLatin1String(spalte);
        // Amounts are stored scaled, 12.34 as 123400; key figures, names and the percentage are
        // copied unchanged. passAuswahl() relies on this split: it divides the sums of the amounts
        // by 10000 but not the percentage.
        spalten << (betragsSpalten().contains(name)
                        ? QStringLiteral("cast(round(s.%1 * 10000) as integer) as %1").arg(name)
                        : QStringLiteral("s.") + name);
    }
    // The inner join leaves out bookings without a statistics row, and a booking with several
    // statistics rows contributes each of them.
    QString sql = QStringLiteral(
                      "create temp table ust_auswahl as select %1 "
                      "from buchungen b inner join buchungen_statistik s on b.id = s.buchungen_id "
                      "inner join vereinsstamm v on b.vereinsstamm_id = v.id "
                      "where v.vereinsnummer = ? and b.datum >= ? and b.datum <= ? and b.geloescht = 2 "
                      "and b.art in ('Sachkontenbuchung', 'AnlagenVorsteuerAufwand', 'Abschreibungen')")
                      .arg(spalten.join(QStringLiteral(", ")));
    // A booking without a creating user counts like any other.
    if (ohneSondervz)
        sql += QStringLiteral(" and b.erstell_user is not 'automatisch generiert (Basis USt.S.VZ)'");
    // The creator is compared with "is not", which treats null as an ordinary value. With <> the
    // comparison would give null for a booking without a creator, and the row would be dropped.
    return sql;
}

// The select of passes 1 to 3 over the work table: the key-figure pair and
// the tax sum of the pass, REAL casts in pass 1.
QString passAuswahl(const QString& kzSpalte, const QString& steuerSpalte, bool alsReal)
{
    // The casts in pass 1 matter beyond that pass: ust_tabelle is created from its result, and
    // SQLite takes the column types of a "create table as" from the select expressions. The amount
    // columns therefore become REAL, also for the rows that later passes insert.
    auto wert = [alsReal](const QString& ausdruck) {
        return alsReal ? QStringLiteral("cast(%1 as real)").arg(ausdruck) : ausdruck;
    };
    // summe() of an amount of the work table, which holds it rounded already.
    auto gerundetSumme = [](const QString& spalte) { return QStringLiteral("(sum(%1) / 10000.0)").arg(spalte); };
    // kzSpalte is a prefix without _num or _bezeichnung; it fills both placeholders. The chosen
    // pair appears a second time as mwst_bem_steu_kz_*, so that UStTabelleKennzahlzeilen can group
    // output tax and input tax rows by one column. The caller appends the grouping; columns
    // neither grouped nor aggregated are taken by SQLite from a single row of the group.
    QString sql = QStringLiteral(
                      "select s.gegenkto_ktonummer as gegenkto_ktonummer, "
                      "s.gegenkto_ktobezeichnung as gegenkto_ktobezeichnung, s.ust_bem_kz_num as ust_bem_kz_num, "
                      "s.ust_bem_kz_bezeichnung as ust_bem_kz_bezeichnung, s.ust_steu_kz_num as ust_steu_kz_num, "
                      "s.ust_steu_kz_bezeichnung as ust_steu_kz_bezeichnung, s.vst_steu_kz_num as vst_steu_kz_num, "
                      "s.vst_steu_kz_bezeichnung as vst_steu_kz_bezeichnung, s.%1_num as mwst_bem_steu_kz_num, "
                      "s.%1_bezeichnung as mwst_bem_steu_kz_bezeichnung")
                      .arg(kzSpalte);
    for (const QString& s : betragsSpalten())
        sql += QStringLiteral(", %1 as %2").arg(wert(gerundetSumme(QStringLiteral("s.") + s)), s);
    sql += QStringLiteral(", %1 as mwst_steuer_wert_ber_gesamt")
               .arg(wert(gerundetSumme(QStringLiteral("s.") + steuerSpalte)));
    // This column and the next only hold their places among the 24 columns. Each of the three
    // passes sets them to null again, and UstTabelleKennzahlzeilen works out the real values.
    sql += QStringLiteral(", %1 as mwst_bemess_wert_gerundet")
               .arg(wert(gerundetSumme(QStringLiteral("s.ust_bemess_wert_ber_gesamt"))));
    sql += QStringLiteral(", %1 as mwst_steuer_wert_gerundet")
               .arg(wert(gerundetSumme(QStringLiteral("s.ust_steuer_wert_ber_gesamt"))));
    // A rate must not be added up over the bookings, hence max. It skips nulls and is null only
    // when no row of the group has a rate.
    sql += QStringLiteral(", %1 as ust_auto_prozent").arg(wert(QStringLiteral("max(s.ust_auto_prozent)")));
    return sql + QStringLiteral(" from temp.ust_auswahl s");
}

// The update has no condition, so it empties the columns in every row of the pass. Setting them to
// null instead of leaving them out of the select keeps the 24-column layout that "insert into
// ust_tabelle select *" depends on. The list must not be empty, or the statement would end after
// "set".
QString leeren(const QStringList& spalten)
{
    QStringList teile;
    for (const QString& s : spalten)
        teile << s + QStringLiteral(" = null");
    return QStringLiteral("update tmp_tabelle_1 set ") + teile.join(QStringLiteral(", "));
}

// The 24 columns of the table, in their order.
const QStringList& spalten()
{
    // The positions are a contract: passAuswahl() and UstTabelleKennzahlzeilen select in this
    // order, and the passes name the columns to clear by number. A column added in the middle
    // shifts the ranges in all the callers of spaltenNr().
    static const QStringList s{
        QStringLiteral("gegenkto_ktonummer"),           QStringLiteral("gegenkto_ktobezeichnung"),
        QStringLiteral("ust_bem_kz_num"),               QStringLiteral("ust_bem_kz_bezeichnung"),
        QStringLiteral("ust_steu_kz_num"),              QStringLiteral("ust_steu_kz_bezeichnung"),
        QStringLiteral("vst_steu_kz_num"),              QStringLiteral("vst_steu_kz_bezeichnung"),
        QStringLiteral("mwst_bem_steu_kz_num"),         QStringLiteral("mwst_bem_steu_kz_bezeichnung"),
        QStringLiteral("buch_betr_ges"),                QStringLiteral("buch_betr_ein_ges"),
        QStringLiteral("buch_betr_aus_ges"),            QStringLiteral("buch_betr_i"),
        QStringLiteral("buch_betr_v"),                  QStringLiteral("buch_betr_z"),
        QStringLiteral("buch_betr_w"),                  QStringLiteral("ust_bemess_wert_ber_gesamt"),
        QStringLiteral("ust_steuer_wert_ber_gesamt"),   QStringLiteral("vst_steuer_wert_ber_gesamt"),
        QStringLiteral("mwst_steuer_wert_ber_gesamt"),  QStringLiteral("mwst_bemess_wert_gerundet"),
        QStringLiteral("mwst_steuer_wert_gerundet"),    QStringLiteral("ust_auto_prozent")};
    return s;
}

// Columns by their numbers (1-based, inclusive ranges).
QStringList spaltenNr(std::initializer_list<std::pair<int, int>> bereiche)
{
    // Example: {{3, 10}, {18, 24}} gives 8 + 7 = 15 names, from ust_bem_kz_num to
    // mwst_bem_steu_kz_bezeichnung and from ust_bemess_wert_ber_gesamt to ust_auto_prozent. The
    // bounds must lie within 1 to 24, since they index the list directly.
    QStringList r;
    for (const auto& [von, bis] : bereiche)
        for (int i = von; i <= bis; ++i)
            r << spalten()[i - 1];
    return r;
}

} // namespace buch_ust_tabelle_detail

void TFrame_Buch_USt::UStZeitraumSetzen()
{
    const QString jahr = CB_Jahr->currentText();
    // Joins a fixed day and month with the year text, "01.04." and "2024" to 01.04.2024. Text that
    // does not parse gives an invalid date, which the check at the end of the method catches.
    auto datum = [&jahr](const char* tagMonat) {
        return QDate::fromString(QString::fromLatin1(tagMonat) + jahr, QStringLiteral("dd.MM.yyyy"));
    };
    // Both start out invalid and stay so when no button is checked or a combo box has no selection
    // (index -1).
    QDate von, bis;
    if (RB_Jaehrlich->isChecked()) {
        von = datum("01.01.");
        bis = datum("31.12.");
    } else if (RB_Quartal->isChecked()) {
        static const char* const anfaenge[] = {"01.01.", "01.04.", "01.07.", "01.10."};
        const int q = CB_Quartal->currentIndex();
        if (q >= 0 && q <= 3) {
            von = datum(anfaenge[q]);
            // A quarter ends the day before the next one starts: for q = 1 that is 01.07. minus
            // one day, 30.06. The last quarter has no next entry in the array and needs its own
            // end date.
            bis = q == 3 ? datum("31.12.") : datum(anfaenge[q + 1]).addDays(-1);
        }
    } else if (RB_Monat->isChecked()) {
        const int m = CB_Monat->currentIndex();
        if (m >= 0 && m <= 11) {
            von = datum("01.01.").addMonths(m);
            // Going one month ahead and one day back finds the month's length, leap years
            // included: 01.02.2024 becomes 01.03.2024 and then 29.02.2024.
            bis = m == 11 ? datum("31.12.") : von.addMonths(1).addDays(-1);
        }
    }
    // No choice, or a year that is not one: the dates stay as they were.
    if (von.isValid() && bis.isValid()) {
        // These calls have to stand before the assignments, because afterwards the members hold
        // only the new dates.
        PutBackOnError::keep(UStVonDatum);
        PutBackOnError::keep(UStBisDatum);
        UStVonDatum = von;
        UStBisDatum = bis;
    }
}

// Stores the period as text such as "01.01.2024 - 31.03.2024" in the club's row and reopens the
// header query, so that it reads the new text. It uses the dates as they stand, so the period has
// to be set beforehand.
void TFrame_Buch_USt::DatumInfoSchreiben()
{
    TForm_DataCon& dc = *Form_DataCon;
    Dataset& kopf = Frame_Sys_Drucken_1->Qu_Druck_Vereinsstamm;
    kopf.close();
    dc.Qu_Help_kurzoeffnen.close();
    dc.FDConnection.exec(QStringLiteral("update vereinsstamm set datum_info_von_bis = ? where id = ?"),
                         {UStVonDatum.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                              + UStBisDatum.toString(QStringLiteral("dd.MM.yyyy")),
                          AktVereinsstammID});
    dc.TabOeffnen(kopf, QStringLiteral("select * from vereinsstamm where id = ?"), {AktVereinsstammID});
}

void TFrame_Buch_USt::BuildUstTabelle()
{
    TForm_DataCon& dc = *Form_DataCon;
    Database& db = dc.FDConnection;
    // SQLite can refuse to drop a table while a query is still being read, so this query is closed
    // before the drops begin.
    dc.Qu_Help2.close();
    dc.Qu_Help2.clearSql();
    // One build is one transaction: a failure leaves the table of the last
    // build as it was.
    Transaction t(db);
    // The last pass leaves its tmp_tabelle_1 behind, so a second build on the same connection
    // would fail at "create temp table" without this drop. The same holds for the drops between
    // the passes.
    db.exec(QStringLiteral("drop table if exists tmp_tabelle_1"));
    db.exec(QStringLiteral("drop table if exists ust_tabelle"));
    db.exec(QStringLiteral("drop table if exists temp.ust_auswahl"));
    db.exec(buch_ust_tabelle_detail::auswahlTabelle(UstOhneSondervorauszahlung()), UstAuswahlWerte());
    // Has to run first of the passes, since it creates ust_tabelle; the others only insert into
    // it.
    UstTabelleKontenzeilen();
    db.exec(QStringLiteral("drop table if exists tmp_tabelle_1"));
    UstTabelleUStZeilen();
    db.exec(QStringLiteral("drop table if exists tmp_tabelle_1"));
    UstTabelleVStZeilen();
    db.exec(QStringLiteral("drop table if exists tmp_tabelle_1"));
    db.exec(QStringLiteral("drop table temp.ust_auswahl"));
    // Reads the rows the earlier passes put into ust_tabelle, not the bookings, so it has to come
    // last and can do without ust_auswahl.
    UstTabelleKennzahlzeilen();
    t.commit();
}

QVariantList TFrame_Buch_USt::UstAuswahlWerte() const
{
    namespace d = buch_ust_tabelle_detail;
    // The order matches the placeholders in auswahlTabelle() and in KennzahlenJournalOeffnen. The
    // club is matched by its number, not its id, so bookings under any vereinsstamm row with that
    // number are included.
    return {Form_DataCon->GetVereinsNummer(AktVereinsstammID), d::isoDatum(UStVonDatum), d::isoDatum(UStBisDatum)};
}

bool TFrame_Buch_USt::UstOhneSondervorauszahlung() const
{
    // True only when both ends match exactly. A month or quarter inside the same span keeps the
    // automatically generated bookings that auswahlTabelle() otherwise leaves out.
    return UStVonDatum == BeginnWJ && UStBisDatum == EndeWJ;
}

// Writes one row per contra account with its booking amounts, columns 11 to 17, and no tax values.
void TFrame_Buch_USt::UstTabelleKontenzeilen()
{
    namespace d = buch_ust_tabelle_detail;
    Database& db = Form_DataCon->FDConnection;
    db.exec(QStringLiteral("create temp table tmp_tabelle_1 as ")
                + d::passAuswahl(QStringLiteral("ust_bem_kz"), QStringLiteral("ust_steuer_wert_ber_gesamt"), true)
                + QStringLiteral(" group by s.gegenkto_ktonummer order by s.gegenkto_ktonummer"));
    // Clearing column 9, mwst_bem_steu_kz_num, also keeps these rows out of
    // UstTabelleKennzahlzeilen, which skips rows where it is null.
    db.exec(d::leeren(d::spaltenNr({{3, 10}, {18, 24}})));
    db.exec(QStringLiteral("create table ust_tabelle as select * from tmp_tabelle_1"));
}

// Writes one row per contra account and output tax key figure, with the taxable base, the tax and
// the rate.
void TFrame_Buch_USt::UstTabelleUStZeilen()
{
    namespace d = buch_ust_tabelle_detail;
    Database& db = Form_DataCon->FDConnection;
    db.exec(QStringLiteral("create temp table tmp_tabelle_1 as ")
                + d::passAuswahl(QStringLiteral("ust_bem_kz"), QStringLiteral("ust_steuer_wert_ber_gesamt"), false)
                + QStringLiteral(" group by s.gegenkto_ktonummer, s.ust_bem_kz_num "
                                 "order by s.gegenkto_ktonummer, s.ust_bem_kz_num desc"));
    // The booking amounts are cleared because the account rows already carry them; kept here, they
    // would appear twice in ust_tabelle.
    db.exec(d::leeren(d::spaltenNr({{7, 8}, {11, 17}, {20, 20}, {22, 23}})));
    db.exec(QStringLiteral("insert into ust_tabelle select * from tmp_tabelle_1"));
}

// Does the same for input tax: one row per contra account and key figure, with the tax in columns
// 20 and 21.
void TFrame_Buch_USt::UstTabelleVStZeilen()
{
    namespace d = buch_ust_tabelle_detail;
    Database& db = Form_DataCon->FDConnection;
    db.exec(QStringLiteral("create temp table tmp_tabelle_1 as ")
                + d::passAuswahl(QStringLiteral("vst_steu_kz"), QStringLiteral("vst_steuer_wert_ber_gesamt"), false)
                + QStringLiteral(" group by s.gegenkto_ktonummer, s.vst_steu_kz_num "
                                 "order by s.gegenkto_ktonummer, s.vst_steu_kz_num desc"));
    // Column 24, the rate, is cleared too. A key figure made up only of these rows therefore keeps
    // its summed tax in UstTabelleKennzahlzeilen instead of having it computed from a base.
    db.exec(d::leeren(d::spaltenNr({{3, 6}, {11, 19}, {22, 24}})));
    db.exec(QStringLiteral("insert into ust_tabelle select * from tmp_tabelle_1"));
}

// Condenses the rows of passes 2 and 3 into one row per key figure across all accounts, then
// derives the rounded base and tax. The updates build on one another, so their order matters.
void TFrame_Buch_USt::UstTabelleKennzahlzeilen()
{
    namespace d = buch_ust_tabelle_detail;
    Database& db = Form_DataCon->FDConnection;
    QStringList auswahl = d::spaltenNr({{1, 17}});
    for (const QString& s : d::spaltenNr({{18, 23}}))
        auswahl << d::summe(s) + QStringLiteral(" as ") + s;
    auswahl << QStringLiteral("max(ust_auto_prozent) as ust_auto_prozent");
    db.exec(QStringLiteral("create temp table tmp_tabelle_1 as select ") + auswahl.join(QStringLiteral(", "))
            + QStringLiteral(" from ust_tabelle where mwst_bem_steu_kz_num is not null group by mwst_bem_steu_kz_num"));
    // Without a rate, the tax is the sum of the booked amounts. This has to happen before the
    // exact sums are cleared below.
    db.exec(QStringLiteral("update tmp_tabelle_1 set mwst_steuer_wert_gerundet = mwst_steuer_wert_ber_gesamt "
                           "where ust_auto_prozent is null"));
    // Rounds the base to whole euros. It has to precede the tax calculation, which reads this
    // column for the earlier periods.
    db.exec(QStringLiteral("update tmp_tabelle_1 set mwst_bemess_wert_gerundet = round(ust_bemess_wert_ber_gesamt, 0) "
                           "where ust_bemess_wert_ber_gesamt is not null"));
    // Booking periods from 2020 on compute the tax from the exact base, earlier
    // ones from the base in whole euros.
    const QString basis = BeginnWJ.toString(QStringLiteral("yyyy")) >= QStringLiteral("2020")
                              ? QStringLiteral("ust_bemess_wert_ber_gesamt")
                              : QStringLiteral("mwst_bemess_wert_gerundet");
    // Example with a base of 1000.60 and 19 percent: from 2020 on, the tax is 190.114, rounded to
    // 190.11; before that, the base is first rounded to 1001 and the tax is 190.19. The year of
    // BeginnWJ decides, not that of the VAT period.
    db.exec(QStringLiteral("update tmp_tabelle_1 set mwst_steuer_wert_gerundet = round(%1 * ust_auto_prozent / 100, 2) "
                           "where ust_auto_prozent is not null")
                .arg(basis));
    db.exec(QStringLiteral("update tmp_tabelle_1 set ust_bemess_wert_ber_gesamt = null, ust_steuer_wert_ber_gesamt = null, "
                           "vst_steuer_wert_ber_gesamt = null, mwst_steuer_wert_ber_gesamt = null"));
    // Account number 0 marks the key-figure rows; UstKennzahlenOeffnen selects them by it.
    db.exec(QStringLiteral("update tmp_tabelle_1 set gegenkto_ktonummer = 0, gegenkto_ktobezeichnung = null"));
    // The condition leaves out the group with key figure 0.
    db.exec(QStringLiteral("insert into ust_tabelle select * from tmp_tabelle_1 where mwst_bem_steu_kz_num > 0"));
}

// Takes the period from the screen and rebuilds ust_tabelle on each call, then leaves the
// key-figure rows open in Qu_Help.
void TFrame_Buch_USt::UstKennzahlenOeffnen()
{
    namespace d = buch_ust_tabelle_detail;
    UStZeitraumSetzen();
    BuildUstTabelle();
    const QString von = d::isoDatum(UStVonDatum);
    // The first day of the period is bound to both validity limits, so the key-figure definition
    // valid on that day applies to the whole period. A key figure without a valid definition drops
    // out through the inner join, and the grouping leaves one row per number if several
    // definitions match.
    Form_DataCon->TabOeffnen(Form_DataCon->Qu_Help,
                             QStringLiteral("select * from ust_tabelle inner join mwstkennzahlen on "
                                            "mwstkennzahlen.kennzahl = ust_tabelle.mwst_bem_steu_kz_num "
                                            "where gegenkto_ktonummer = 0 and mwstkennzahlen.gueltig_ab <= ? and "
                                            "mwstkennzahlen.gueltig_bis >= ? group by ust_tabelle.mwst_bem_steu_kz_num "
                                            "order by mwst_bem_steu_kz_num desc"),
                             {von, von});
}

// Opens three lists for the period as it stands; it does not read the screen's choice itself. A
// booking with both output and input tax key figures appears in the first two lists, while the
// third takes those with none.
void TFrame_Buch_USt::KennzahlenJournalOeffnen()
{
    namespace d = buch_ust_tabelle_detail;
    TFrame_Sys_Drucken_1& druck = *Frame_Sys_Drucken_1;
    // Ends in "and", so each list has to append a condition.
    const QString basis = QStringLiteral(
        "select * from buchungen inner join buchungen_statistik on buchungen.id = buchungen_statistik.buchungen_id "
        "inner join vereinsstamm on buchungen.vereinsstamm_id = vereinsstamm.id "
        "where vereinsstamm.vereinsnummer = ? and buchungen.datum >= ? and buchungen.datum <= ? "
        "and buchungen.geloescht = 2 and buchungen.art in ('Sachkontenbuchung', 'Anlagenkauf') and ");
    const QVariantList werte = UstAuswahlWerte();
    // The parentheses are needed because "and" binds tighter than "or": without them, a row with
    // ust_steu_kz_id set would match whatever its club, period or kind.
    Form_DataCon->TabOeffnen(druck.Qu_Druck_Ust,
                             basis
                                 + QStringLiteral("(ust_bem_kz_id <> 0 or ust_steu_kz_id <> 0) "
                                                  "order by ust_bem_kz_num, buchungen.datum, buchungen.belegnummer"),
                             werte);
    Form_DataCon->TabOeffnen(druck.Qu_Druck_Vst,
                             basis
                                 + QStringLiteral("vst_steu_kz_id <> 0 "
                                                  "order by vst_steu_kz_num, buchungen.datum, buchungen.belegnummer"),
                             werte);
    Form_DataCon->TabOeffnen(druck.Qu_Druck_ohne_ust_vst,
                             basis
                                 + QStringLiteral("ust_bem_kz_id = 0 and ust_steu_kz_id = 0 and vst_steu_kz_id = 0 "
                                                  "order by ust_bem_kz_num, buchungen.datum, buchungen.belegnummer"),
                             werte);
}
