// The asset reports: their base select, the where and order lines of each
// report, the template of the chart mode and the asset list panel.

#include "assets/Unit_Anlage_Auswertungen.h"

#include "assets/Unit_Anlage_Maske.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "services/FrameTitle.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "platform/ui/PutBack.h"

#include <QVBoxLayout>

// Builds and shows the asset reports from one shared base select. A button's handler picks
// conditions, sort order and template and hands them to berichtDrucken, which fills a query of
// Frame_Sys_Drucken_1, opens it, and lets the report engine prepare and show the result. The two
// list buttons go another way: they set AuswertungModus, fill the asset grid and print through
// listenbericht, which the panel's buttons call again later. The current client, the period's
// bounds and the chart mode come from globals read at the time of the click.
FrameZeiger<TFrame_Anlage_Auswertungen> Frame_Anlage_Auswertungen;
// Tells listenbericht which of the two list reports the panel prints. The values are compared as
// exact text, so the spelling "Analgenliste" has to stay the same where it is set and where it is
// tested.
QString AuswertungModus;

namespace anlage_auswertungen_detail {

// Opens the where clause, so it has to come first; the other conditions attach with "and". Its
// placeholder is the first one in the select, which is why AktVereinsstammID leads each parameter
// list.
const QString kPeriode = QStringLiteral("where anlagenbuchungen.vereinsstamm_id = ?");
// Lets through only booking rows whose geloescht is 2. Each report here appends it directly to
// kPeriode.
const QString kLebend = QStringLiteral(" and anlagenbuchungen.geloescht = 2");
const QString kAbschluss = QStringLiteral(" and anlagenbuchungen.buchungsart = 'Periodenabschluss'");
// The leading space separates it from the condition before it. Bookings of one asset on the same
// day fall back to reihenfolge, which keeps their sequence stable.
const QString kNachKlasse = QStringLiteral(
    " order by anlagenklassen.klassen_reihenf, anlagenstammsatz.anlagennummer, anlagenbuchungen.buchungsdatum, "
    "anlagenbuchungen.reihenfolge");
const QString kNachDatum = QStringLiteral(
    " order by anlagenbuchungen.buchungsdatum, anlagenklassen.klassen_reihenf, anlagenstammsatz.anlagennummer, "
    "anlagenbuchungen.reihenfolge");
// The brackets are essential: "and" binds tighter than "or", so without them manual depreciation
// would slip past the client and geloescht conditions. It starts without "and", so the text before
// it has to end with one.
const QString kAfaZeilen = QStringLiteral(
    "(anlagenbuchungen.buchungsart = 'Abschreibung automatisch' or anlagenbuchungen.buchungsart = "
    "'Abschreibung manuell')");

// Points a line's column references at the work table, e.g. anlagenbuchungen.buchungsart becomes
// anlagenbuchungen_ausw_skr42.buchungsart. The dot in the search text limits it to qualified
// columns, so the bare table name in the from line is not touched. A line already converted no
// longer matches and comes through unchanged.
QString skr42(const QString& zeile)
{
    // QString::replace changes the string it is called on, so it works on a copy of the const
    // argument.
    QString z = zeile;
    return z.replace(QStringLiteral("anlagenbuchungen."), QStringLiteral("anlagenbuchungen_ausw_skr42."));
}

// Composes the template's file name from the chart mode at the time of the call: "Liste" with 4
// areas gives Anlagen_Liste_KVR_4.fr3. A new report kind built this way needs one file for each
// suffix.
QString vorlage(const QString& art)
{
    return QStringLiteral("Anlagen_") + art + AnlagenVorlagenSuffix(AnzahlVerBereiche) + QStringLiteral(".fr3");
}

} // namespace anlage_auswertungen_detail

// Supplies everything up to the joins, without where and order by, one list entry per SQL line.
// With skr42 the same lines are rewritten for the work table, so a column added to the list below
// reaches both variants and has to exist in both tables.
QStringList AnlagenBasisZeilen(bool skr42)
{
    // Built once and then shared by all calls. Each line ends with a space so that neighbours
    // cannot run together, and the last column before "from" carries no comma. The joins are inner
    // ones: a booking without its asset, class or euerschluessel_av row does not appear. The monat
    // column cuts the month out of the date text, "05" from 2024-05-17.
    static const QStringList basis{
        QStringLiteral("select anlagenbuchungen.vereinsstamm_id, anlagenbuchungen.buchungsdatum, "),
        QStringLiteral("anlagenbuchungen.anlagenstammsatz_id, anlagenbuchungen.buchungsart, "),
        QStringLiteral("anlagenbuchungen.wert_anschaffung , anlagenbuchungen.wert_wj_begin , anlagenbuchungen.wert_zugang , anlagenbuchungen.wert_zugang_mit_umb, "),
        QStringLiteral("anlagenbuchungen.wert_umbuchung, "),
        QStringLiteral("anlagenbuchungen.wert_afa_normal, "),
        QStringLiteral("anlagenbuchungen.wert_afa_normal_i, "),
        QStringLiteral("anlagenbuchungen.wert_afa_normal_v, "),
        QStringLiteral("anlagenbuchungen.wert_afa_normal_w, "),
        QStringLiteral("anlagenbuchungen.wert_afa_normal_z, "),
        QStringLiteral("anlagenbuchungen.wert_afa_sonder, "),
        QStringLiteral("anlagenbuchungen.wert_afa_sonder_i, "),
        QStringLiteral("anlagenbuchungen.wert_afa_sonder_v, "),
        QStringLiteral("anlagenbuchungen.wert_afa_sonder_w, "),
        QStringLiteral("anlagenbuchungen.wert_afa_sonder_z, "),
        QStringLiteral("anlagenbuchungen.wert_abgang, "),
        QStringLiteral("anlagenbuchungen.wert_abgang_i, "),
        QStringLiteral("anlagenbuchungen.wert_abgang_v, "),
        QStringLiteral("anlagenbuchungen.wert_abgang_w, "),
        QStringLiteral("anlagenbuchungen.wert_abgang_z, "),
        QStringLiteral("anlagenbuchungen.wert_abgang_mit_umb, anlagenbuchungen.wert_wj_ende, anlagenbuchungen.umbuchungs_id, "),
        QStringLiteral("anlagenbuchungen.reihenfolge, anlagenbuchungen.bemerkung, anlagenbuchungen.erstell_zeit, "),
        QStringLiteral("anlagenbuchungen.erstell_user, anlagenbuchungen.geloescht, "),
        QStringLiteral("anlagenbuchungen.loesch_zeit, anlagenbuchungen.loesch_user, anlagenstammsatz.anlagennummer, "),
        QStringLiteral("substr(anlagenbuchungen.buchungsdatum,6,2) as monat, "),
        QStringLiteral("anlagenstammsatz.bezeichnung1, anlagenstammsatz.bezeichnung2, "),
        QStringLiteral("anlagenstammsatz.abgang_ja_nein, anlagenstammsatz.geloescht_satz, anlagenstammsatz.anlagenklasser_id, "),
        QStringLiteral("anlagenstammsatz.anschaffungsdatum, anlagenstammsatz.datum_afa_begin, "),
        QStringLiteral("anlagenstammsatz.afa_jahre, anlagenstammsatz.afa_man_auto_keine, anlagenstammsatz.nutzung_proz_i, "),
        QStringLiteral("anlagenstammsatz.nutzung_proz_v, anlagenstammsatz.nutzung_proz_z, "),
        QStringLiteral("anlagenstammsatz.nutzung_proz_w, anlagenklassen.klassennummer, anlagenklassen.sammelposten_jahr, "),
        QStringLiteral("anlagenklassen.klasse_bezeichnung1, anlagenklassen.klasse_bezeichnung2, "),
        QStringLiteral("anlagenklassen.klassen_reihenf, anlagenklassen.euerschlussel_av_id, "),
        QStringLiteral("anlagenklassen.sonderfunktion, euerschluessel_av.euerschluessel_av_num, "),
        QStringLiteral("euerschluessel_av.euer_bezeichnung_1, euerschluessel_av.euer_bezeichnung_2, "),
        QStringLiteral("euerschluessel_av.euer_bezeichnung_3, euerschluessel_av.fk_e_bezeichnung, "),
        QStringLiteral("euerschluessel_av.fk_e_datum, euerschluessel_av.fk_e_anschkosten, "),
        QStringLiteral("euerschluessel_av.fk_s_anschkosten, euerschluessel_av.kz_s_anschkosten, "),
        QStringLiteral("euerschluessel_av.fk_e_jahresbeginn, euerschluessel_av.kf_s_jahresbeginn, "),
        QStringLiteral("euerschluessel_av.kz_s_jahresbeginn, euerschluessel_av.kf_e_zugang, "),
        QStringLiteral("euerschluessel_av.kf_s_zugang, euerschluessel_av.kz_s_zugang, "),
        QStringLiteral("euerschluessel_av.kf_e_sonderafa, euerschluessel_av.kf_s_sonderafa, "),
        QStringLiteral("euerschluessel_av.kz_s_sonderafa, euerschluessel_av.kf_e_normalafa, "),
        QStringLiteral("euerschluessel_av.kf_s_normalafa, euerschluessel_av.kz_s_normalafa, "),
        QStringLiteral("euerschluessel_av.kf_e_abgang, euerschluessel_av.kf_s_abgang, "),
        QStringLiteral("euerschluessel_av.kz_s_abgang, euerschluessel_av.kf_e_jahresende, "),
        QStringLiteral("euerschluessel_av.kf_s_jahresende, euerschluessel_av.kz_s_jahresende, "),
        QStringLiteral("euerschluessel_av.maxzaehler_mzi, euerschluessel_av.auswaehlbar "),
        QStringLiteral("from anlagenbuchungen "),
        QStringLiteral("inner join anlagenstammsatz on anlagenbuchungen.anlagenstammsatz_id = anlagenstammsatz.id "),
        QStringLiteral("inner join anlagenklassen on anlagenstammsatz.anlagenklasser_id = anlagenklassen.id "),
        QStringLiteral("inner join euerschluessel_av on anlagenklassen.euerschlussel_av_id = euerschluessel_av.id ")
    };
    // Returned by value, so a caller may append to its list without changing the static one.
    if (!skr42)
        return basis;
    QStringList zeilen;
    for (const QString& z : basis) {
        // The from line has no dot after the table name, so skr42() would leave it alone and the
        // renamed columns would refer to a table not selected. The comparison includes the
        // trailing space; the entry in the list and this text have to change together.
        if (z == QLatin1String("from anlagenbuchungen ")) {
            zeilen << QStringLiteral("from anlagenbuchungen_ausw_skr42 ");
            continue;
        }
        // The renamed line goes into the result while z keeps its old name, which is what the
        // comparison below looks for. After wert_abgang_z, for instance, comes the additional
        // wert_abgang_s.
        zeilen << anlage_auswertungen_detail::skr42(z);
        // The fifth area of chart mode 5 follows each family's Z column.
        for (const char* familie : {"afa_normal", "afa_sonder", "abgang"})
            if (z == QStringLiteral("anlagenbuchungen.wert_%1_z, ").arg(QLatin1String(familie)))
                zeilen << QStringLiteral("anlagenbuchungen_ausw_skr42.wert_%1_s, ").arg(QLatin1String(familie));
    }
    return zeilen;
}

// Maps the number of areas to the ending of the template names. Any number other than 5, 4 or 2
// falls to the _DATEV templates, so the result is never empty.
QString AnlagenVorlagenSuffix(int bereiche)
{
    switch (bereiche) {
    case 5:
        return QStringLiteral("_SKR42");
    case 4:
        return QStringLiteral("_KVR_4");
    case 2:
        return QStringLiteral("_KVR_2");
    default:
        return QStringLiteral("_DATEV");
    }
}

TFrame_Anlage_Auswertungen::TFrame_Anlage_Auswertungen(QWidget* parent) : TFrame(parent)
{
    namespace m = anlage_maske;
    setObjectName(QStringLiteral("Frame_Anlage_Auswertungen"));
    makeFrameTitle(this, QStringLiteral("Anlagespiegel und Auswertungen"));
    Layout_Knoepfe = makeControl<TLayout>(this, "Layout_Knoepfe");
    Layout_Knoepfe->resize(1000, 48);
    setMargins(Layout_Knoepfe, QMargins(8, 4, 8, 4));
    setAlign(Layout_Knoepfe, TAlignLayout::Top);
    // One row per report button. The first entry is the address of the member pointer, so the loop
    // below can create the control and store it in the frame at once; a new report needs a row
    // here and a handler of this signature.
    const struct {
        TSpeedButton** knopf;
        const char* name;
        const char* text;
        void (TFrame_Anlage_Auswertungen::*handler)(QObject*);
    } knoepfe[] = {
        {&SB_Spiegel_Uebersicht, "SB_Spiegel_Uebersicht", "Anlagespiegel Übersicht",
         &TFrame_Anlage_Auswertungen::SB_Spiegel_UebersichtClick},
        {&SB_Spiegel_Detailiert, "SB_Spiegel_Detailiert", "Anlagespiegel detailliert",
         &TFrame_Anlage_Auswertungen::SB_Spiegel_DetailiertClick},
        {&SB_Spiegel_Anlagenliste, "SB_Spiegel_Anlagenliste", "Anlagenliste",
         &TFrame_Anlage_Auswertungen::SB_Spiegel_AnlagenlisteClick},
        {&SB_Spiegel_Anlagenbuchungen, "SB_Spiegel_Anlagenbuchungen", "Alle Buchungen",
         &TFrame_Anlage_Auswertungen::SB_Spiegel_AnlagenbuchungenClick},
        {&SB_AfaNormal, "SB_AfaNormal", "Normale Afa", &TFrame_Anlage_Auswertungen::SB_AfaNormalClick},
        {&SB_SonderAfa, "SB_SonderAfa", "Sonder - Afa", &TFrame_Anlage_Auswertungen::SB_SonderAfaClick},
        {&SB_GWG, "SB_GWG", "GWG Afa", &TFrame_Anlage_Auswertungen::SB_GWGClick},
        {&SB_Sonderposten, "SB_Sonderposten", "Sammelposten - Afa", &TFrame_Anlage_Auswertungen::SB_SonderpostenClick},
        {&SB_Abgang, "SB_Abgang", "Abgänge", &TFrame_Anlage_Auswertungen::SB_AbgangClick},
    };
    for (const auto& k : knoepfe) {
        *k.knopf = makeControl<TSpeedButton>(Layout_Knoepfe, k.name, QString::fromUtf8(k.text));
        (*k.knopf)->resize(108, 44);
        setAlign(*k.knopf, TAlignLayout::Left);
        // Button and handler are captured by value because the table is local and gone when the
        // constructor returns, long before the first click.
        onUserClick(*k.knopf, this, [this, b = *k.knopf, h = k.handler] { (this->*h)(b); });
    }

    Rect_Anlageleft = makeControl<TRectangle>(this, "Rect_Anlageleft");
    Rect_Anlageleft->setFillColor(Farbe::Schneeweiss);
    Rect_Anlageleft->resize(380, 500);
    setMargins(Rect_Anlageleft, QMargins(8, 4, 0, 8));
    setAlign(Rect_Anlageleft, TAlignLayout::Left);
    TextZeitraumTopic = makeControl<TLayout>(Rect_Anlageleft, "TextZeitraumTopic");
    TextZeitraumTopic->setFixedHeight(96);
    m::beschriftung(TextZeitraumTopic, "Text_Zeitraum", QStringLiteral("Zeitraum für den Anlagenbericht festlegen:"),
                    QRect(0, 6, 356, 22), 9, true);
    // Both dates sit inside TextZeitraumTopic, which the list buttons hide. Their values still
    // matter then, as VereinsdatenLaden writes them into the heading.
    DateEdit_von = m::datumsfeld(TextZeitraumTopic, "DateEdit_von", QStringLiteral("Buchungen vom:"), 0, 32, 130);
    DateEdit_bis = m::datumsfeld(TextZeitraumTopic, "DateEdit_bis", QStringLiteral("Buchungen bis:"), 0, 64, 130);
    auto* titel =
        m::beschriftung(Rect_Anlageleft, "Text_Anlagenliste", QStringLiteral("Anlagenliste"), QRect(), 10, true);
    titel->setFixedHeight(22);
    // Three columns are for reading; the fourth holds the asset's id, which listenbericht takes
    // from column index 3.
    StringGrid_KontenAuswahl = m::grid(Rect_Anlageleft, "StringGrid_KontenAuswahl", 4, QRect());
    // Whole-row, single selection means that a click in any column marks exactly one asset for the
    // report on the marked one.
    StringGrid_KontenAuswahl->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid_KontenAuswahl->setSelectionMode(QAbstractItemView::SingleSelection);
    CornerButtonAlleAnlagen_anlag = m::knopf(Rect_Anlageleft, "CornerButtonAlleAnlagen_anlag",
                                             QStringLiteral("Bericht über alle Anlagen"), QRect());
    CornerButtonMarkiertesKto_Anlag = m::knopf(Rect_Anlageleft, "CornerButtonMarkiertesKto_Anlag",
                                               QStringLiteral("Bericht zur markierten Anlage"), QRect());
    // The grid takes the height left, so that both buttons stay inside the
    // window at its smallest size; the hidden date area leaves no gap.
    auto* spalte = new QVBoxLayout(Rect_Anlageleft);
    spalte->setContentsMargins(12, 6, 12, 12);
    spalte->setSpacing(8);
    spalte->addWidget(TextZeitraumTopic);
    spalte->addWidget(titel);
    // The stretch factor 1 belongs to the grid alone, so it absorbs the changes in height.
    spalte->addWidget(StringGrid_KontenAuswahl, 1);
    for (TCornerButton* b : {CornerButtonAlleAnlagen_anlag, CornerButtonMarkiertesKto_Anlag}) {
        b->setFixedHeight(36);
        spalte->addWidget(b);
    }
    onUserClick(CornerButtonAlleAnlagen_anlag, this, [this] { CornerButtonAlleAnlagen_anlagClick(CornerButtonAlleAnlagen_anlag); });
    onUserClick(CornerButtonMarkiertesKto_Anlag, this, [this] { CornerButtonMarkiertesKto_AnlagClick(CornerButtonMarkiertesKto_Anlag); });
    // The panel stays out of sight until a list button calls AnlagenlisteBereiten; the direct
    // reports hide it again.
    Rect_Anlageleft->hide();
}

// ---------------------------------------------------------------- base select and header

void TFrame_Anlage_Auswertungen::BasisSQLVorbereiten()
{
    // Leaves the query filled but unopened: the caller still has to add conditions and order, set
    // the parameters and open it. Text and parameters of the previous report are cleared first,
    // otherwise this select would be appended to the old one. The report's dataset is set each
    // time because the last report may have left it on the SKR42 query.
    TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
    druck->Qu_Druck_schliessen();
    druck->frxDBDataset_Anlagen->setDataSet(&druck->Qu_Druck_Anlagen);
    druck->Qu_Druck_Anlagen.clearSql();
    druck->Qu_Druck_Anlagen.setParams({});
    for (const QString& zeile : AnlagenBasisZeilen(false))
        druck->Qu_Druck_Anlagen.addSql(zeile);
}

void TFrame_Anlage_Auswertungen::BasisSQLVorbereitenSKR42()
{
    // Counterpart of BasisSQLVorbereiten for the work table. Templates read through
    // frxDBDataset_Anlagen in either case; switching its source here is what brings the additional
    // columns to them.
    TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
    druck->Qu_Druck_schliessen();
    druck->frxDBDataset_Anlagen->setDataSet(&druck->Qu_Druck_Anlagen_SKR42);
    druck->Qu_Druck_Anlagen_SKR42.clearSql();
    druck->Qu_Druck_Anlagen_SKR42.setParams({});
    for (const QString& zeile : AnlagenBasisZeilen(true))
        druck->Qu_Druck_Anlagen_SKR42.addSql(zeile);
}

void TFrame_Anlage_Auswertungen::VereinsdatenLaden()
{
    // Every report covers the whole current period; fields still holding
    // another period's days start at this period's bounds.
    if (DateEdit_von->date() < BeginnWJ || DateEdit_von->date() > EndeWJ)
        DateEdit_von->setDate(BeginnWJ);
    // Runs after the start date has been corrected and compares with it. Fields left at 01.01.2023
    // and 31.12.2023 in the calendar year 2024 first get 01.01.2024 as start; the end then lies
    // before it and becomes 31.12.2024.
    if (DateEdit_bis->date() < DateEdit_von->date() || DateEdit_bis->date() > EndeWJ)
        DateEdit_bis->setDate(EndeWJ);
    // The dates only reach the heading text, such as "01.01.2024 - 31.12.2024"; the reports'
    // selects do not filter by them. The heading record is closed before the update and opened
    // again after it, so that it shows the text just written.
    Dataset& kopf = Frame_Sys_Drucken_1->Qu_Druck_Vereinsstamm;
    kopf.close();
    // The period written counts only together with the heading read back.
    Transaction t(Form_DataCon->FDConnection);
    Form_DataCon->FDConnection.exec(
        QStringLiteral("update vereinsstamm set datum_info_von_bis = ? where id = ?"),
        {DateEdit_von->date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
             + DateEdit_bis->date().toString(QStringLiteral("dd.MM.yyyy")),
         AktVereinsstammID});
    Form_DataCon->TabOeffnen(kopf, QStringLiteral("select * from vereinsstamm where id = ?"), {AktVereinsstammID});
    t.commit();
}

void TFrame_Anlage_Auswertungen::berichtDrucken(bool kopfZuerst, bool skr42, const QStringList& bedingung,
                                                const QString& reihenfolge, const QVariantList& werte,
                                                const QString& vorlage)
{
    namespace d = anlage_auswertungen_detail;
    // The period written for the report's heading counts only together with
    // the report that reads it.
    Transaction t(Form_DataCon->FDConnection);
    // With kopfZuerst false the heading record is left as it is. listenbericht uses that for a
    // marked asset, since it has already called VereinsdatenLaden itself.
    if (kopfZuerst)
        VereinsdatenLaden();
    // The skr42 argument only permits the work table; it is used when the chart mode also has 5
    // areas. The two Anlagespiegel reports and the list reports pass false and read
    // anlagenbuchungen in every mode.
    const bool arbeitstabelle = skr42 && AnzahlVerBereiche == 5;
    if (arbeitstabelle)
        BasisSQLVorbereitenSKR42();
    else
        BasisSQLVorbereiten();
    TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
    Dataset& q = arbeitstabelle ? druck->Qu_Druck_Anlagen_SKR42 : druck->Qu_Druck_Anlagen;
    // Conditions and order are written for anlagenbuchungen and have to be renamed along with the
    // base select, or the database would reject columns of a table missing from the from clause.
    for (const QString& zeile : bedingung)
        q.addSql(arbeitstabelle ? d::skr42(zeile) : zeile);
    q.addSql(arbeitstabelle ? d::skr42(reihenfolge) : reihenfolge);
    // Placeholders are positional, so werte has to hold one value for each question mark, in the
    // order of the condition lines.
    q.setParams(werte);
    q.open();
    druck->frxReport_Main.loadFromFile(Datenpfad + QStringLiteral("Reports") + PfadTrenner + vorlage);
    // Preparing the report consumes the query's rows, so the query is opened before it. The commit
    // waits until this has worked: a missing template or a failing select leaves the function
    // before it.
    druck->frxReport_Main.prepareReport();
    t.commit();
    druck->frxPreview_Main->first();
    druck->frxReport_Main.showPreparedReport();
}

// ---------------------------------------------------------------- the buttons

void TFrame_Anlage_Auswertungen::SB_Spiegel_UebersichtClick(QObject*)
{
    namespace d = anlage_auswertungen_detail;
    // Takes the Periodenabschluss rows only. SB_Spiegel_DetailiertClick uses the same rows and
    // order, and just the template makes the difference; neither name depends on the chart mode.
    Rect_Anlageleft->hide();
    berichtDrucken(true, false, {d::kPeriode + d::kLebend + d::kAbschluss}, d::kNachKlasse, {AktVereinsstammID},
                   QStringLiteral("Anlagenspiegel_Uebersicht.fr3"));
}

void TFrame_Anlage_Auswertungen::SB_Spiegel_DetailiertClick(QObject*)
{
    namespace d = anlage_auswertungen_detail;
    Rect_Anlageleft->hide();
    berichtDrucken(true, false, {d::kPeriode + d::kLebend + d::kAbschluss}, d::kNachKlasse, {AktVereinsstammID},
                   QStringLiteral("Anlagenspiegel_Dateil.fr3"));
}

void TFrame_Anlage_Auswertungen::SB_AfaNormalClick(QObject*)
{
    namespace d = anlage_auswertungen_detail;
    // Leaves out the two class kinds that have buttons of their own, so a depreciation row appears
    // in one of the three reports only. In SQL a null sonderfunktion satisfies neither "<>" nor
    // "=", so classes without a value there would be in none of them. Sorting starts with
    // klasse_bezeichnung2, unlike in the other reports.
    Rect_Anlageleft->hide();
    berichtDrucken(false, true,
                   {d::kPeriode + d::kLebend
                    + QStringLiteral(" and anlagenklassen.sonderfunktion <> 'SAMMELPOSTEN_TMP' and "
                                     "anlagenklassen.sonderfunktion <> 'GWG' and ")
                    + d::kAfaZeilen},
                   QStringLiteral(" order by anlagenklassen.klasse_bezeichnung2, anlagenbuchungen.buchungsdatum, "
                                  "anlagenklassen.klassen_reihenf, anlagenstammsatz.anlagennummer, "
                                  "anlagenbuchungen.reihenfolge"),
                   {AktVereinsstammID}, d::vorlage(QStringLiteral("AfANormal")));
}

void TFrame_Anlage_Auswertungen::SB_SonderAfaClick(QObject*)
{
    namespace d = anlage_auswertungen_detail;
    // Selects by booking kind alone, so special depreciation of GWG and collective classes is
    // included here.
    Rect_Anlageleft->hide();
    berichtDrucken(false, true,
                   {d::kPeriode + d::kLebend + QStringLiteral(" and anlagenbuchungen.buchungsart = 'Sonderabschreibung'")},
                   d::kNachDatum, {AktVereinsstammID}, d::vorlage(QStringLiteral("AfASonder")));
}

void TFrame_Anlage_Auswertungen::SB_AbgangClick(QObject*)
{
    namespace d = anlage_auswertungen_detail;
    // Disposals are likewise chosen by booking kind across all classes, sorted by date first.
    Rect_Anlageleft->hide();
    berichtDrucken(false, true, {d::kPeriode + d::kLebend + QStringLiteral(" and anlagenbuchungen.buchungsart = 'Abgang'")},
                   d::kNachDatum, {AktVereinsstammID}, d::vorlage(QStringLiteral("Abgang")));
}

void TFrame_Anlage_Auswertungen::SB_GWGClick(QObject*)
{
    namespace d = anlage_auswertungen_detail;
    // Same automatic and manual depreciation rows as SB_AfaNormalClick, narrowed to GWG classes.
    Rect_Anlageleft->hide();
    berichtDrucken(false, true,
                   {d::kPeriode + d::kLebend + QStringLiteral(" and anlagenklassen.sonderfunktion = 'GWG' and ")
                    + d::kAfaZeilen},
                   d::kNachDatum, {AktVereinsstammID}, d::vorlage(QStringLiteral("GWG")));
}

void TFrame_Anlage_Auswertungen::SB_SonderpostenClick(QObject*)
{
    namespace d = anlage_auswertungen_detail;
    // The third part of the split by sonderfunktion; renaming the value SAMMELPOSTEN_TMP means
    // changing the exclusion in SB_AfaNormalClick too.
    Rect_Anlageleft->hide();
    berichtDrucken(false, true,
                   {d::kPeriode + d::kLebend
                    + QStringLiteral(" and anlagenklassen.sonderfunktion = 'SAMMELPOSTEN_TMP' and ") + d::kAfaZeilen},
                   d::kNachDatum, {AktVereinsstammID}, d::vorlage(QStringLiteral("Sammel")));
}

// ---------------------------------------------------------------- asset list panel

void TFrame_Anlage_Auswertungen::SB_Spiegel_AnlagenlisteClick(QObject*)
{
    // Has to see the variable before the assignment, while it still holds the previous mode that
    // is to come back if filling the list or printing fails.
    PutBackOnError::keep(AuswertungModus);
    AuswertungModus = QStringLiteral("Analgenliste");
    TextZeitraumTopic->hide();
    // Comes last because it ends by printing, and listenbericht reads the mode set above.
    AnlagenlisteBereiten();
}

void TFrame_Anlage_Auswertungen::SB_Spiegel_AnlagenbuchungenClick(QObject*)
{
    PutBackOnError::keep(AuswertungModus);
    // In this mode listenbericht drops the Periodenabschluss condition, so bookings of all kinds
    // are printed.
    AuswertungModus = QStringLiteral("Alle Buchungen");
    TextZeitraumTopic->hide();
    AnlagenlisteBereiten();
}

void TFrame_Anlage_Auswertungen::AnlagenlisteBereiten()
{
    Rect_Anlageleft->show();
    // Set although the date area is hidden: a later report on the marked asset takes its heading
    // from these fields, which thus start with the full period.
    DateEdit_von->setDate(BeginnWJ);
    DateEdit_bis->setDate(EndeWJ);
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q,
                             QStringLiteral("select anlagennummer, bezeichnung1, bezeichnung2, id from anlagenstammsatz "
                                            "where geloescht_satz = 2 and vereinsstamm_id = ?"),
                             {AktVereinsstammID});
    // The fourth column has no heading and width 0: it carries the id out of the user's sight. The
    // remaining empty arguments are unused column slots. Moving the id means adjusting the index
    // in listenbericht.
    Form_DataCon->FillGrid(StringGrid_KontenAuswahl, q, QStringLiteral("Nummer"), QStringLiteral("anlagennummer"), 80,
                           QStringLiteral("Bezeichnung 1"), QStringLiteral("bezeichnung1"), 200,
                           QStringLiteral("Bezeichnung 2"), QStringLiteral("bezeichnung2"), 200, QString(),
                           QStringLiteral("id"), 0, QString(), QString(), 0, QString(), QString(), 0, QString(),
                           QString(), 0);
    q.close();
    anlage_maske::spaltenPassend(StringGrid_KontenAuswahl);
    StringGrid_KontenAuswahl->setFocus();
    // Prints the report over all assets at once, without waiting for a click. The handler ignores
    // its sender, so a null pointer is fine.
    CornerButtonAlleAnlagen_anlagClick(nullptr);
}

void TFrame_Anlage_Auswertungen::listenbericht(bool markiert)
{
    namespace d = anlage_auswertungen_detail;
    // Any mode other than the two known texts, including the empty one before a list button was
    // clicked, ends the function without printing.
    const bool liste = AuswertungModus == QLatin1String("Analgenliste");
    if (!liste && AuswertungModus != QLatin1String("Alle Buchungen"))
        return;
    // Asset list and booking list share the client and geloescht conditions; the list is limited
    // to the Periodenabschluss rows.
    QStringList bedingung{d::kPeriode + d::kLebend + (liste ? d::kAbschluss : QString())};
    QVariantList werte{AktVereinsstammID};
    // As in berichtDrucken: the heading and the report count together.
    Transaction t(Form_DataCon->FDConnection);
    if (markiert) {
        // Checked before VereinsdatenLaden, so leaving without a marked row has not written
        // anything.
        const int zeile = StringGrid_KontenAuswahl->selectedRow();
        if (zeile < 0)
            return; // no asset marked: nothing to print
        VereinsdatenLaden();
        bedingung << QStringLiteral(" and anlagenbuchungen.anlagenstammsatz_id = ?");
        // Appended after the client id to match the second question mark just added. toLongLong
        // gives 0 for a cell that holds no number.
        werte << StringGrid_KontenAuswahl->cells(3, zeile).trimmed().toLongLong();
    }
    // Passes no request for the work table or the heading. The list's template follows the chart
    // mode, while the booking report has a single one for all modes.
    berichtDrucken(false, false, bedingung, d::kNachKlasse, werte,
                   liste ? d::vorlage(QStringLiteral("Liste")) : QStringLiteral("Anlagen_Buchungen_Alle.fr3"));
    t.commit();
}

void TFrame_Anlage_Auswertungen::CornerButtonAlleAnlagen_anlagClick(QObject*)
{
    // Reached from the button and from AnlagenlisteBereiten; the row marked in the grid has no
    // influence here.
    listenbericht(false);
}

void TFrame_Anlage_Auswertungen::CornerButtonMarkiertesKto_AnlagClick(QObject*)
{
    // Uses the same mode as the last list button clicked, so one panel button serves both reports.
    listenbericht(true);
}
