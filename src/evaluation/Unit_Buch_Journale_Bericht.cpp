// The report runner of the journals screen: which bookings each report
// receives, in which order, and which template shows them.

#include "evaluation/Unit_Buch_Journale.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "services/Unit_Sys_Drucken_1.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace buch_journale_bericht_detail {

// The file of a report family by chart mode: 0, 2, 4, 5.
QString nachModus(const char* m0, const char* m2, const char* m4, const char* m5)
{
    // The switch returns an empty name for a mode other than 0, 2, 4 and 5, and callers take empty
    // as "no template" rather than falling back to another layout.
    switch (AnzahlVerBereiche) {
    case 0:
        return QString::fromLatin1(m0);
    case 2:
        return QString::fromLatin1(m2);
    case 4:
        return QString::fromLatin1(m4);
    case 5:
        return QString::fromLatin1(m5);
    default:
        return QString();
    }
}

// The family with the detail option: the general layout without it, else
// by chart mode.
QString familie(bool mitDetail, const QString& name, const char* allg = "_Allg_0", const char* datev = "_DATEV_2")
{
    // Without the detail option the chart mode plays no part: Buch_EUER becomes
    // Buch_EUER_Allg_0.fr3 in every mode. A null allg marks a family that has no such layout and
    // gives an empty name.
    if (!mitDetail)
        return allg ? name + QString::fromLatin1(allg) + QStringLiteral(".fr3") : QString();
    // The suffix for mode 0 comes from the caller, the other three are fixed. Buch_Sach_Journal
    // becomes Buch_Sach_Journal_DATEV_2.fr3 in mode 0 and Buch_Sach_Journal_KVR_4.fr3 in mode 4.
    const QString endung = nachModus(datev ? datev : "", "_KVR_2", "_KVR_4", "_SKR42");
    // An unknown mode has to stop here; otherwise the result would be the bare family name with
    // .fr3, which looks like a valid file name.
    if (endung.isEmpty())
        return QString();
    return name + endung + QStringLiteral(".fr3");
}

// The select list of the booking join holding the used fields and the keys:
// every column of `select *` whose name a field names, in the same order, so
// that a name found in both tables resolves as before (the first, and name_1
// for the repeat).
QString spaltenliste(const QStringList& felder, const QList<std::pair<QString, QStringList>>& tabellen)
{
    // Recognises a repeat name by its trailing number after "_" or ":", so datum_1 yields datum.
    // The first group is greedy, so only the last number is cut off: a_1_2 yields a_1.
    static const QRegularExpression wiederholung(QStringLiteral("^(.+)[_:](\\d+)$"));
    // The keys of the rows are always read.
    QStringList namen = {QStringLiteral("id"), QStringLiteral("buchungen_id")};
    for (const QString& f : felder) {
        // The full name is kept beside the shortened one, because a real column may itself end in
        // an underscore and a number. At worst one unneeded column is read. Lower case on both
        // sides makes the match independent of spelling in the template.
        namen << f.toLower();
        const auto m = wiederholung.match(f);
        if (m.hasMatch())
            namen << m.captured(1).toLower();
    }
    QStringList spalten;
    // The loops run over the tables, not over the fields, since the order of the select list
    // decides which of two equal names counts as the first. A name found in both tables is written
    // twice under the same alias, and duplicates in namen have no effect.
    for (const auto& [tabelle, felderDerTabelle] : tabellen)
        for (const QString& spalte : felderDerTabelle)
            if (namen.contains(spalte.toLower()))
                spalten << tabelle + u'.' + Database::quoted(spalte) + QStringLiteral(" as ")
                               + Database::quoted(spalte);
    return spalten.join(QStringLiteral(", "));
}

// Goes in verbatim behind "in". The general ledger query and the area queries share it, so both
// choose from the same kinds of booking; opening entries are not among them.
const QString kArtenSach =
    QStringLiteral("('Finanzkontenumbuchung', 'Sachkontenbuchung', 'Abschreibungen', 'AnlagenVorsteuerAufwand')");

} // namespace buch_journale_bericht_detail

// Gives the bare file name; the runner puts the Reports folder in front. Choices are compared as
// exact text, umlauts included, and the runner compares the same texts, so a renamed report has to
// change in both methods and where BerichtAuswahl is set.
QString TFrame_Buch_Journale::VorlageFuer(QObject* sender) const
{
    namespace d = buch_journale_bericht_detail;
    const bool mit = RadioButtonMitDetail->isChecked();
    const QString& b = BerichtAuswahl;
    if (b == QStringLiteral("Finanzkontenjournal")) {
        // The asset button has its own family, which uses the general layout for mode 0 even with
        // detail: Buch_Finanz_Journal_Anlagen_Allg_0.fr3 in both cases.
        if (sender == CornerButton_Anlagenzugaenge)
            return d::familie(mit, QStringLiteral("Buch_Finanz_Journal_Anlagen"), "_Allg_0", "_Allg_0");
        return d::familie(mit, QStringLiteral("Buch_Finanz_Journal"));
    }
    if (b == QStringLiteral("Sachkontenjournal"))
        return d::familie(mit, QStringLiteral("Buch_Sach_Journal"));
    if (b == QStringLiteral("Sachkontensalden"))
        return d::familie(mit, QStringLiteral("Buch_Sach_Salden"));
    if (b == QStringLiteral("EÜR"))
        return d::familie(mit, QStringLiteral("Buch_EUER"));
    if (b == QStringLiteral("EÜR2")) {
        // This report has neither a layout without detail nor one for mode 0, so familie is
        // reached only with detail on and a mode that brings its own suffix.
        if (!mit || AnzahlVerBereiche == 0)
            return QString();
        return d::familie(true, QStringLiteral("Buch_EUER2"));
    }
    // These are complete file names, extension included, and the detail option is not consulted;
    // only the chart mode decides.
    if (b == QStringLiteral("Bereichsergebnisse"))
        return d::nachModus("Buch_Bereichsergebnisse_DATEV.fr3", "Buch_Bereichsergebnisse_KVR_2.fr3",
                            "Buch_Bereichsergebnisse_KVR_4.fr3", "Buch_Bereichsergebnisse_SKR42.fr3");
    if (b == QStringLiteral("Deckblatt2"))
        return d::nachModus("Buch_Deckblatt2_DATEV.fr3", "Buch_Deckblatt2_KVR_2.fr3", "Buch_Deckblatt2_KVR_4.fr3",
                            "Buch_Deckblatt2_SKR42.fr3");
    if (b == QStringLiteral("Finanzkontensalden"))
        return QStringLiteral("Buch_Finanz_Salden_Allg_0.fr3");
    if (b == QStringLiteral("Vermögensaufstellung"))
        return QStringLiteral("Buch_Vermoegensaufstellung.fr3");
    return QString();
}

// The order of the steps matters: the used columns are read from the loaded report, so the
// template precedes SpaltenNachVorlage, which in turn must precede the booking queries, and these
// must be open before the report is prepared.
void TFrame_Buch_Journale::CornerButtonAlleKonten_journalClick(QObject* sender)
{
    const Beschaeftigt beschaeftigt;
    VereinsdatenLaden();

    // The template first: the booking queries read only the columns it uses.
    Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    const QString vorlage = VorlageFuer(sender);
    if (!vorlage.isEmpty())
        bericht.loadFromFile(Datenpfad + QStringLiteral("Reports") + PfadTrenner + vorlage);
    SpaltenNachVorlage(true);
    // Runs on every way out, an exception included. Without it a later call of the booking queries
    // from elsewhere would still get the reduced columns of this template.
    const auto alleSpaltenDanach = qScopeGuard([this] { SpaltenNachVorlage(false); });

    const QString& b = BerichtAuswahl;
    const bool markiert = sender == CornerButtonMarkiertesKto_Journal;
    // The id of the marked account; none marked lists no account.
    auto markiertesKonto = [this] {
        // Column 2 of the grid holds the account id. The fallback is -1 and not 0, because the
        // booking queries read "0" as "all accounts".
        const int zeile = StringGrid_KontenAuswahl->selectedRow();
        const QString id = zeile >= 0 ? StringGrid_KontenAuswahl->cells(2, zeile) : QString();
        return id.isEmpty() ? QStringLiteral("-1") : id;
    };
    // "0" stands for all accounts. The asset button passes the id of the special account, which
    // the query method recognises and then filters on the counter account instead of the financial
    // account.
    if (b == QStringLiteral("Finanzkontenjournal")) {
        QString konto = QStringLiteral("0");
        if (markiert)
            konto = markiertesKonto();
        else if (sender == CornerButton_Anlagenzugaenge)
            konto = QString::number(
                Form_DataCon->GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANLAGENZUGANG")));
        FinanzkontenbuchungenMitEroeffnungOhneGeloeschte(konto);
    } else if (b == QStringLiteral("Finanzkontensalden") || b == QStringLiteral("Vermögensaufstellung")) {
        FinanzkontenbuchungenMitEroeffnungOhneGeloeschte(QStringLiteral("0"));
    } else if (b == QStringLiteral("Bereichsergebnisse") || b == QStringLiteral("Deckblatt2")) {
        // These two reports keep bookings with a zero amount, while both EÜR reports further down
        // pass false and drop them.
        SachkontenbuchungenOhneEroeffnungOhneGeloeschte(QStringLiteral("0"), true);
    } else if (b == QStringLiteral("Sachkontenjournal") || b == QStringLiteral("Sachkontensalden")) {
        SachkontenbuchungenOhneEroeffnungOhneGeloeschte(markiert ? markiertesKonto() : QStringLiteral("0"), true);
    } else if (b == QStringLiteral("EÜR")) {
        SachkontenbuchungenOhneEroeffnungOhneGeloeschte(QStringLiteral("0"), false);
    } else if (b == QStringLiteral("EÜR2")) {
        // The second EÜR needs the general query and the area queries as well: five of them in
        // mode 5, four in the other modes.
        SachkontenbuchungenOhneEroeffnungOhneGeloeschte(QStringLiteral("0"), false);
        if (AnzahlVerBereiche == 5)
            SachkontenbuchungenOhneEroeffnungOhneGeloeschte_SKR42();
        else
            SachkontenbuchungenOhneEroeffnungOhneGeloeschte_IVWZ();
    }

    bericht.prepareReport();
    Frame_Sys_Drucken_1->frxPreview_Main->first();
    bericht.showPreparedReport();
}

// Writes the chosen period as text into the club's row, for example "01.01.2024 - 31.12.2024", and
// only then reads the row again. The other way round the report's club data would still carry the
// period of the run before.
void TFrame_Buch_Journale::VereinsdatenLaden()
{
    TForm_DataCon& dc = *Form_DataCon;
    Dataset& kopf = Frame_Sys_Drucken_1->Qu_Druck_Vereinsstamm;
    kopf.close();
    dc.Qu_Help_kurzoeffnen.close();
    dc.FDConnection.exec(QStringLiteral("update vereinsstamm set datum_info_von_bis = ? where id = ?"),
                         {DateEdit_von->date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                              + DateEdit_bis->date().toString(QStringLiteral("dd.MM.yyyy")),
                          AktVereinsstammID});
    dc.TabOeffnen(kopf, QStringLiteral("select * from vereinsstamm where id = ?"), {AktVereinsstammID});
}

// The values belong to the first three placeholders of Buchungsgrundlage, in this order: club,
// from, to. A further condition appends its value behind them. The ISO form sorts as text in date
// order, which the day-first form used for display does not.
QVariantList TFrame_Buch_Journale::Zeitraumwerte() const
{
    return {AktVereinsstammID, DateEdit_von->date().toString(QStringLiteral("yyyy-MM-dd")),
            DateEdit_bis->date().toString(QStringLiteral("yyyy-MM-dd"))};
}

// The map is emptied first in either case: switching on builds it anew for the template now
// loaded, switching off leaves it empty, so that Buchungsgrundlage falls back to "*".
void TFrame_Buch_Journale::SpaltenNachVorlage(bool an)
{
    namespace d = buch_journale_bericht_detail;
    m_spalten.clear();
    if (!an)
        return;
    Database& db = Form_DataCon->FDConnection;
    // The tables stand in the order of the join, so that the reduced list keeps the column order
    // of "select *".
    const QList<std::pair<QString, QStringList>> tabellen = {
        {QStringLiteral("buchungen"), db.columnNames(QStringLiteral("buchungen"))},
        {QStringLiteral("buchungen_statistik"), db.columnNames(QStringLiteral("buchungen_statistik"))}};
    const Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    TFrame_Sys_Drucken_1& f = *Frame_Sys_Drucken_1;
    // The entries are keyed by the address of the dataset. A query gets its reduced columns only
    // if Buchungsgrundlage is handed the very dataset that is opened afterwards.
    for (const Dataset* q : {&f.Qu_buchungen, &f.Qu_buchungen_I, &f.Qu_buchungen_V, &f.Qu_buchungen_Z, &f.Qu_buchungen_W,
                             &f.Qu_buchungen_S})
        m_spalten.insert(q, d::spaltenliste(bericht.fieldsUsed(q), tabellen));
}

// Returns a statement that is still open: it ends inside the where clause with a space, so callers
// add "and ..." and their sorting. The inner join drops a booking that has no row in
// buchungen_statistik.
QString TFrame_Buch_Journale::Buchungsgrundlage(const Dataset& ziel, bool ohneGeloeschte, bool ohneUmbuchungen) const
{
    QString sql = QStringLiteral("select ") + m_spalten.value(&ziel, QStringLiteral("*"))
                  + QStringLiteral(" from buchungen inner join buchungen_statistik on buchungen.id = "
                                   "buchungen_statistik.buchungen_id where buchungen.vereinsstamm_id = ? and "
                                   "buchungen.datum >= ? and buchungen.datum <= ? ");
    // The value 2 marks a booking that is not deleted. Rows with any other value, or with null,
    // fall out.
    if (ohneGeloeschte)
        sql += QStringLiteral("and buchungen.geloescht = 2 ");
    // The null test is needed because in SQL null = 0 is not true; without it bookings that never
    // had a reference would be missing.
    if (ohneUmbuchungen)
        sql += QStringLiteral("and (buchungen.finkto_referenz = 0 or buchungen.finkto_referenz is null) ");
    return sql;
}

void TFrame_Buch_Journale::SachkontenbuchungenOhneEroeffnungOhneGeloeschte(const QString& konto, bool mitNullbetraegen)
{
    namespace d = buch_journale_bericht_detail;
    QString sql = Buchungsgrundlage(Frame_Sys_Drucken_1->Qu_buchungen, true, true)
                  + QStringLiteral("and buchungen.art in ") + d::kArtenSach + QStringLiteral(" ");
    QVariantList werte = Zeitraumwerte();
    // Drops null amounts along with zero ones, as a comparison with null is not true.
    if (!mitNullbetraegen)
        sql += QStringLiteral("and buchungen.betrag_eingabe <> 0 ");
    // Adds the fourth placeholder and its value together: for account "42" the values are club,
    // from, to, 42. Here the account is the counter account of the booking.
    if (konto != QStringLiteral("0")) {
        sql += QStringLiteral("and buchungen.gegenkto_ktoplan_id = ? ");
        werte << konto.toLongLong();
    }
    // The account comes first so that its bookings stand together; the counter at the end settles
    // the order of bookings with the same date and receipt number.
    sql += QStringLiteral("order by buchungen.gegenkto_ktoplan_id, buchungen.datum, buchungen.belegnummer, "
                          "buchungen.zaehler_verein_per");
    Form_DataCon->TabOeffnen(Frame_Sys_Drucken_1->Qu_buchungen, sql, werte);
}

void TFrame_Buch_Journale::FinanzkontenbuchungenMitEroeffnungOhneGeloeschte(const QString& konto)
{
    // Looked up on each call so that the special account is recognised however it was chosen, by
    // its own button or as the marked row.
    const QString anlagen =
        QString::number(Form_DataCon->GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANLAGENZUGANG")));
    // The last argument keeps bookings with a finkto_referenz, which the general ledger queries
    // leave out.
    QString sql = Buchungsgrundlage(Frame_Sys_Drucken_1->Qu_buchungen, true, false)
                  + QStringLiteral("and buchungen.art in ('Finanzkonteneröffnung', 'Finanzkontenumbuchung', "
                                   "'Sachkontenbuchung', 'Anlagenkauf', 'Abschreibungen', 'Analgenperiodeneroeffnung', "
                                   "'Anlagenzugang') ");
    QVariantList werte = Zeitraumwerte();
    // The asset-addition account lists what every financial account booked
    // against it.
    if (konto == anlagen) {
        sql += QStringLiteral("and buchungen.gegenkto_ktoplan_id = ? ");
        werte << konto.toLongLong();
    } else if (konto != QStringLiteral("0")) {
        sql += QStringLiteral("and buchungen.finkto_ktoplan_id = ? ");
        werte << konto.toLongLong();
    }
    // Within an account haupt_sort_kennz ranks before the date, so a booking with a lower value
    // comes first even if it is dated later.
    sql += QStringLiteral("order by buchungen.finkto_ktoplan_id, buchungen.haupt_sort_kennz, buchungen.datum, "
                          "buchungen.belegnummer, buchungen.zaehler_verein_per");
    Form_DataCon->TabOeffnen(Frame_Sys_Drucken_1->Qu_buchungen, sql, werte);
}

void TFrame_Buch_Journale::FinanzkontenbuchungenMitEroeffnungMitGeloeschte(const QString&)
{
    // With no filter on geloescht, the receipt number sorts ahead of that flag, so deleted and
    // valid bookings of one receipt within an account stay next to each other.
    Form_DataCon->TabOeffnen(
        Frame_Sys_Drucken_1->Qu_buchungen,
        Buchungsgrundlage(Frame_Sys_Drucken_1->Qu_buchungen, false, false)
            + QStringLiteral("and buchungen.art in ('Finanzkonteneröffnung', 'Finanzkontenumbuchung', "
                             "'Sachkontenbuchung', 'Anlagenkauf') order by buchungen.finkto_ktoplan_id, "
                             "buchungen.belegnummer, buchungen.geloescht desc, buchungen.datum, "
                             "buchungen.gegenkto_ktoplan_id, buchungen.betrag_eingabe"),
        Zeitraumwerte());
}

// The condition is raw SQL placed behind "and", so one that contains "or" must bring its own
// brackets. The dataset q serves twice: it selects the column list and receives the result.
void TFrame_Buch_Journale::Bereichsabfrage(Dataset& q, const QString& bedingung)
{
    namespace d = buch_journale_bericht_detail;
    QString sql = Buchungsgrundlage(q, true, true) + QStringLiteral("and buchungen.art in ") + d::kArtenSach
                  + QStringLiteral(" and buchungen.betrag_eingabe <> 0 and ") + bedingung;
    // The account leads in each case; SortFinkto decides what follows. With receipt 7 of 3 March
    // and receipt 5 of 9 March on one account, 1 lists receipt 7 first and 2 lists receipt 5
    // first, while 3 goes by the counter. Any other value adds no sorting and leaves the order to
    // the database.
    switch (SortFinkto) {
    case 1:
        sql += QStringLiteral(" order by buchungen.gegenkto_ktoplan_id, buchungen.datum, buchungen.belegnummer, "
                              "buchungen.zaehler_verein_per");
        break;
    case 2:
        sql += QStringLiteral(" order by buchungen.gegenkto_ktoplan_id, buchungen.belegnummer, buchungen.datum, "
                              "buchungen.zaehler_verein_per");
        break;
    case 3:
        sql += QStringLiteral(" order by buchungen.gegenkto_ktoplan_id, buchungen.zaehler_verein_per, buchungen.datum, "
                              "buchungen.belegnummer");
        break;
    default:
        break;
    }
    Form_DataCon->TabOeffnen(q, sql, Zeitraumwerte());
}

// The queries are not exclusive: a booking with prozent_i 60 and prozent_v 40 appears in both the
// first and the second.
void TFrame_Buch_Journale::SachkontenbuchungenOhneEroeffnungOhneGeloeschte_IVWZ()
{
    TFrame_Sys_Drucken_1& f = *Frame_Sys_Drucken_1;
    Bereichsabfrage(f.Qu_buchungen_I, QStringLiteral("buchungen.prozent_i <> 0"));
    Bereichsabfrage(f.Qu_buchungen_V, QStringLiteral("buchungen.prozent_v <> 0"));
    Bereichsabfrage(f.Qu_buchungen_Z, QStringLiteral("buchungen.prozent_z <> 0"));
    // This area also takes bookings whose share is zero but whose amount in the statistics is not.
    // The outer brackets are essential: "and" binds tighter than "or", so without them the second
    // half would ignore club, period and deletion.
    Bereichsabfrage(f.Qu_buchungen_W, QStringLiteral("(buchungen.prozent_w <> 0 or (buchungen_statistik.buch_betr_w "
                                                     "is not null and buchungen_statistik.buch_betr_w <> 0))"));
}

// Here the amounts in the statistics alone decide, not the percentages, and a fifth query is
// filled that the other variant does not touch.
void TFrame_Buch_Journale::SachkontenbuchungenOhneEroeffnungOhneGeloeschte_SKR42()
{
    TFrame_Sys_Drucken_1& f = *Frame_Sys_Drucken_1;
    // A single arg call replaces both occurrences of %1, so the column name is given once.
    auto bereich = [](const char* spalte) {
        return QStringLiteral("(buchungen_statistik.%1 is not null and buchungen_statistik.%1 <> 0)")
            .arg(QLatin1String(spalte));
    };
    Bereichsabfrage(f.Qu_buchungen_I, bereich("buch_betr_i"));
    Bereichsabfrage(f.Qu_buchungen_V, bereich("buch_betr_v"));
    Bereichsabfrage(f.Qu_buchungen_Z, bereich("buch_betr_z"));
    Bereichsabfrage(f.Qu_buchungen_W, bereich("buch_betr_w"));
    Bereichsabfrage(f.Qu_buchungen_S, bereich("buch_betr_s"));
}
