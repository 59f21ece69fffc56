// The tax-audit panel (main ledgers, change histories, the audit file and
// its information document) and the chart-of-accounts panel of the journals
// screen, with the hidden switches behind three texts of the audit panel.

#include "evaluation/Unit_Buch_Journale.h"

#include "bookkeeping/Unit_Buch_Pruefungen.h"
#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/Settings.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Drucken_1.h"

#include <QDir>

namespace buch_journale_pruefung_detail {

// The datasets a template uses must be open before this call, since prepareReport evaluates them.
// All reports of this screen, the DATEV one included, go through the same frxReport_Main, so each
// call replaces the template loaded before.
void berichtZeigen(const QString& vorlage)
{
    Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    bericht.loadFromFile(Datenpfad + QStringLiteral("Reports") + PfadTrenner + vorlage);
    bericht.prepareReport();
    Frame_Sys_Drucken_1->frxPreview_Main->first();
    bericht.showPreparedReport();
}

// The suffix of the audit templates by chart mode; the DATEV layout for
// every mode without its own.
QString modusEndung(int modus)
{
    // The result becomes part of a file name under Reports. A new mode therefore needs its own
    // template for every report that uses the suffix: the main ledger in both its tax variants and
    // the asset history.
    switch (modus) {
    case 5:
        return QStringLiteral("SKR42");
    case 4:
        return QStringLiteral("KVR_4");
    case 2:
        return QStringLiteral("KVR_2");
    default:
        return QStringLiteral("DATEV");
    }
}

// The accounts of the chart lists with the numbers of their proposed keys
// and the own-plan mark, in account order.
QString kontenplanListe(bool nurEigener)
{
    // The keys are fetched by subqueries so that an account without a proposed key stays in the
    // list with an empty value; an inner join would drop it. The one placeholder is the club id,
    // which the caller has to bind.
    QString sql = QStringLiteral(
        "select k.*, case when k.eigener_plan = 1 then 'E' else '' end as eigener_kz, "
        "(select schluessel from mwstschluessel where id = k.ust_mwstschluessel_id) as ust_schluessel, "
        "(select schluessel from mwstschluessel where id = k.vst_mwstschluessel_id) as vst_schluessel, "
        "(select langnr from euerschluessel where id = k.einn_euerschluessel_id) as einn_euer_langnr, "
        "(select langnr from euerschluessel where id = k.ausg_euerschluessel_id) as ausg_euer_langnr "
        "from ktoplan k where k.vereinsstamm_id = ? and k.gesperrt = 2");
    // The own plan is narrower in two ways: the account must carry the mark and must also be open
    // to manual booking.
    if (nurEigener)
        sql += QStringLiteral(" and k.eigener_plan = 1 and k.manuel_bebuchbar = 1");
    // The blank at the start of each appended piece separates it from the condition before it, and
    // the sorting has to come last in the statement.
    return sql + QStringLiteral(" order by k.ktonummer");
}

TCornerButton* knopf(QWidget* parent, const char* name, const char* text, int y)
{
    auto* k = makeControl<TCornerButton>(parent, name, QString::fromUtf8(text));
    k->setGeometry(12, y, 326, 32);
    return k;
}

// The height is fixed by the caller and is not adapted to the text. A longer wording needs a
// larger height, and the controls below it have to move down.
TText* absatz(QWidget* parent, const char* name, const char* text, int y, int hoehe)
{
    auto* t = makeControl<TText>(parent, name, QString::fromUtf8(text));
    t->setGeometry(12, y, 326, hoehe);
    t->setWordWrap(true);
    t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return t;
}

} // namespace buch_journale_pruefung_detail

// ExportPanelsAufbauen must have run first, because CB_GDPDU is only placed here and not created.
void TFrame_Buch_Journale::PruefungsPanelsAnlegen()
{
    namespace d = buch_journale_pruefung_detail;
    // The heading stands above its paragraph.
    Text3 = makeControl<TText>(Rect_Hauptbuch, "Text3", QStringLiteral("Hauptbücher und Betriebsprüfungsdatei"));
    Text3->setGeometry(12, 8, 326, 24);
    Text4 = d::absatz(Rect_Hauptbuch, "Text4",
                      "Gemäß Grundsätze zur ordnungsmäßigen Führung und Aufbewahrung von Büchern (GoBD) müssen "
                      "nachträgliche Änderungen in der Buchhaltung dokumentiert und nachvollziehbar sein.",
                      36, 72);
    // The bold font is taken from Text3 and used again for the heading of the chart panel, so both
    // headings look alike.
    QFont f = Text3->font();
    f.setBold(true);
    Text3->setFont(f);
    Text9 = d::absatz(Rect_Hauptbuch, "Text9",
                      "Im folgenden stellen wir Ihnen Berichte zur Verfügung, welche die entsprechenden Details zu "
                      "den Bereichen Finanzbuchhaltung und Anlagenbuchhaltung darstellen. Diese Berichte werden in "
                      "der Regel nicht benötigt. Sie werden nur verwendet, sofern Sie während einer Steuerprüfung "
                      "nach den entsprechenden Aufzeichnungsprotokollen gefragt werden. ",
                      114, 112);
    // The four buttons stand 38 apart: 32 for the button and 6 for the gap, giving 232, 270, 308
    // and 346.
    CA_Haupt_Fibu = d::knopf(Rect_Hauptbuch, "CA_Haupt_Fibu", "Hauptbuch Finanzbuchungen", 232);
    CA_Haupt_Anlag_Buch = d::knopf(Rect_Hauptbuch, "CA_Haupt_Anlag_Buch", "Hauptbuch Anlagebuchungen", 270);
    CA_Haupt_Ktoplan = d::knopf(Rect_Hauptbuch, "CA_Haupt_Ktoplan", "Änderungen im Kontenplan", 308);
    CA_Haupt_Anlagen = d::knopf(Rect_Hauptbuch, "CA_Haupt_Anlagen", "Änderungen bei den Anlagen", 346);
    Text8 = d::absatz(Rect_Hauptbuch, "Text8",
                      "Mit  Hilfe des folgenden Buttons können Sie eine Betriebsprüfungsdatei für die "
                      "Außenprüfung des Finanzamts anfertigen (GDPdU Datei). ",
                      392, 54);
    // The audit file's button belongs to the exports; here it gets its place.
    CB_GDPDU->setGeometry(12, 450, 326, 32);
    CB_Info_GDPDU = d::knopf(Rect_Hauptbuch, "CB_Info_GDPDU", "Informationen zur GDPdU Datei", 488);

    auto* titel = makeControl<TText>(Rect_Kontenplan, "Text_Kontenplaene", QStringLiteral("Kontenpläne"));
    titel->setGeometry(12, 8, 326, 24);
    titel->setFont(f);
    CB_Kto_Plan_Eigener_Ueber =
        d::knopf(Rect_Kontenplan, "CB_Kto_Plan_Eigener_Ueber", "Eigener Kontenplan (Übersicht)", 40);
    CB_Kto_Plan_Gesamt_Ueber =
        d::knopf(Rect_Kontenplan, "CB_Kto_Plan_Gesamt_Ueber", "Gesamter Kontenplan (Übersicht)", 78);

    // CB_GDPDU is missing from this list on purpose: its click is already connected in
    // ExportPanelsAufbauen.
    onUserClick(SB_Hauptbuch, this, [this] { SB_HauptbuchClick(SB_Hauptbuch); });
    onUserClick(AB_GesamterKontenplan, this, [this] { AB_GesamterKontenplanClick(AB_GesamterKontenplan); });
    onUserClick(CA_Haupt_Fibu, this, [this] { CA_Haupt_FibuClick(CA_Haupt_Fibu); });
    onUserClick(CA_Haupt_Anlag_Buch, this, [this] { CA_Haupt_Anlag_BuchClick(CA_Haupt_Anlag_Buch); });
    onUserClick(CA_Haupt_Ktoplan, this, [this] { CA_Haupt_KtoplanClick(CA_Haupt_Ktoplan); });
    onUserClick(CA_Haupt_Anlagen, this, [this] { CA_Haupt_AnlagenClick(CA_Haupt_Anlagen); });
    onUserClick(CB_Info_GDPDU, this, [this] { CB_Info_GDPDUClick(CB_Info_GDPDU); });
    onUserClick(CB_Kto_Plan_Eigener_Ueber, this, [this] { CB_Kto_Plan_Eigener_UeberClick(CB_Kto_Plan_Eigener_Ueber); });
    onUserClick(CB_Kto_Plan_Gesamt_Ueber, this, [this] { CB_Kto_Plan_Gesamt_UeberClick(CB_Kto_Plan_Gesamt_Ueber); });
    Text3->onDoubleClick = [this] { Text3DblClick(Text3); };
    Text4->onDoubleClick = [this] { Text4DblClick(Text4); };
    Text9->onDoubleClick = [this] { Text9DblClick(Text9); };
}

// Exactly one of the five panels is visible afterwards. A null pointer, or a panel missing from
// the list, would leave all five hidden.
void TFrame_Buch_Journale::PanelZeigen(TRectangle* panel)
{
    for (TRectangle* r : {Rect_Finanzleft, Rect_Hauptbuch, Rect_Kontenplan, Rect_DATEV, Rect_Export})
        r->setVisible(r == panel);
}

void TFrame_Buch_Journale::SB_HauptbuchClick(QObject*)
{
    PanelZeigen(Rect_Hauptbuch);
    // Opening the panel also runs the main ledger report at once, so the preview matches the panel
    // just shown.
    CA_Haupt_FibuClick(CA_Haupt_Fibu);
}

void TFrame_Buch_Journale::AB_GesamterKontenplanClick(QObject*)
{
    PanelZeigen(Rect_Kontenplan);
    // As with the main ledger, the first report of the panel is shown without a further click.
    CB_Kto_Plan_Gesamt_UeberClick(CB_Kto_Plan_Gesamt_Ueber);
}

void TFrame_Buch_Journale::CA_Haupt_FibuClick(QObject*)
{
    namespace d = buch_journale_pruefung_detail;
    // Lives until the end of the method and so spans the queries and the report; its destructor
    // also runs when one of them throws.
    const Beschaeftigt beschaeftigt;
    // The main ledger always covers the whole club period.
    DateEdit_von->setDate(BeginnWJ);
    // The range the user had set in these fields is overwritten and not restored afterwards.
    DateEdit_bis->setDate(EndeWJ);
    FinanzkontenbuchungenMitEroeffnungMitGeloeschte(QStringLiteral("0"));
    // The name combines chart mode and tax setting. Mode 4 with UStAktiv gives
    // Buch_Haupt_KVR_4_m_Ust.fr3, mode 1 without it gives Buch_Haupt_DATEV_o_Ust.fr3.
    d::berichtZeigen(QStringLiteral("Buch_Haupt_%1_%2_Ust.fr3")
                         .arg(d::modusEndung(AnzahlVerBereiche), UStAktiv ? QStringLiteral("m") : QStringLiteral("o")));
}

// Puts the former states of the accounts and their present state into one temporary table, so that
// the report can print both as one sorted list.
void TFrame_Buch_Journale::CA_Haupt_KtoplanClick(QObject*)
{
    namespace d = buch_journale_pruefung_detail;
    const Beschaeftigt beschaeftigt;
    TForm_DataCon& dc = *Form_DataCon;
    Database& db = dc.FDConnection;
    Dataset& q = Frame_Sys_Drucken_1->Qu_kto_historie;
    // After an earlier run this dataset may still be open on tmp_tabelle, the very table that is
    // dropped below, so it is closed first.
    q.close();
    dc.Qu_Help.close();
    const QVariantList p{AktVereinsstammID};
    Transaction t(db);
    // A temporary table lives as long as the connection, and CA_Haupt_AnlagenClick uses the same
    // name with other columns. What is left from either report has to go before the table is built
    // anew.
    db.exec(QStringLiteral("drop table if exists tmp_tabelle"));
    db.exec(QStringLiteral("create temp table tmp_tabelle as select * from ktoplan_historie where vereinsstamm_id = ?"),
            p);
    // The present accounts supply only four columns. Everything else stays null in their rows,
    // which is why the two updates follow.
    db.exec(QStringLiteral("insert into tmp_tabelle (ktonummer, ktobezeichnung, erstell_zeit, erstell_user) select "
                           "ktonummer, ktobezeichnung, erstell_zeit, erstell_user from ktoplan where vereinsstamm_id = ?"),
            p);
    // No condition is needed: the history rows were selected by this same id, so in effect only
    // the rows just added change.
    db.exec(QStringLiteral("update tmp_tabelle set vereinsstamm_id = ?"), p);
    // A present account has no deletion time. With 0 it gets a definite place in the sorting:
    // values of null, 7 and 3 for one account are listed as 0, 3, 7, the present state first.
    db.exec(QStringLiteral("update tmp_tabelle set loesch_zeit = 0 where loesch_zeit is null"));
    dc.TabOeffnen(q, QStringLiteral("select * from tmp_tabelle order by ktonummer, loesch_zeit"));
    t.commit();
    d::berichtZeigen(QStringLiteral("Buch_Haupt_ktoplan.fr3"));
}

void TFrame_Buch_Journale::CA_Haupt_Anlag_BuchClick(QObject*)
{
    namespace d = buch_journale_pruefung_detail;
    const Beschaeftigt beschaeftigt;
    Dataset& q = Frame_Sys_Drucken_1->Qu_frei;
    q.close();
    q.clearSql();
    // The brackets around the "or" matter. "and" binds more tightly, so without them the club
    // condition would apply only to the opening entries, and bookings of other clubs would be
    // listed as well. The inner join leaves out bookings that have no asset record.
    Form_DataCon->TabOeffnen(
        q, QStringLiteral("select anlagenbuchungen.*, anlagenstammsatz.* from anlagenbuchungen inner join "
                          "anlagenstammsatz on anlagenbuchungen.anlagenstammsatz_id = anlagenstammsatz.id where "
                          "(anlagenbuchungen.manuell_zaehler_verein_per not null or buchungsart = 'Periodeneröffnung') "
                          "and anlagenbuchungen.vereinsstamm_id = ? order by anlagenstammsatz.anlagennummer, "
                          "reihenfolge, anlagenbuchungen.erstell_zeit desc"),
        {AktVereinsstammID});
    d::berichtZeigen(QStringLiteral("Buch_Haupt_Anlag_buch.fr3"));
}

// Works like CA_Haupt_KtoplanClick, with the asset history and the present assets in one temporary
// table.
void TFrame_Buch_Journale::CA_Haupt_AnlagenClick(QObject*)
{
    namespace d = buch_journale_pruefung_detail;
    const Beschaeftigt beschaeftigt;
    TForm_DataCon& dc = *Form_DataCon;
    Database& db = dc.FDConnection;
    dc.Qu_Help.close();
    Dataset& q = Frame_Sys_Drucken_1->Qu_frei;
    q.close();
    q.clearSql();
    const QVariantList p{AktVereinsstammID};
    Transaction t(db);
    // The table may stem from the account history report, whose columns do not fit this one.
    db.exec(QStringLiteral("drop table if exists tmp_tabelle"));
    db.exec(QStringLiteral("create temp table tmp_tabelle as select * from anlagenstammsatz_historie where "
                           "vereinsstamm_id = ?"),
            p);
    // The columns are named because the insert assigns by position. The same text fills both
    // places of %1, so target and source cannot get out of step. A column added here must exist in
    // the history table and in anlagenstammsatz; one left out stays null for the present assets.
    const QString spalten = QStringLiteral(
        "vereinsstamm_id, anlagennummer, id, bezeichnung1, bezeichnung2, abgang_ja_nein, geloescht_satz, "
        "anlagenklasser_id, anschaffungsdatum, datum_afa_begin, afa_jahre, afa_prozent, afa_man_auto_keine, "
        "nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, nutzung_proz_w, erstell_zeit, erstell_user");
    db.exec(QStringLiteral("insert into tmp_tabelle (%1) select %1 from anlagenstammsatz where vereinsstamm_id = ?")
                .arg(spalten),
            p);
    // Within an asset the newest state comes first, by creation time.
    dc.TabOeffnen(q, QStringLiteral("select * from tmp_tabelle order by anlagennummer, erstell_zeit desc"));
    t.commit();
    d::berichtZeigen(QStringLiteral("Buch_Haupt_Anal_Hist_%1.fr3").arg(d::modusEndung(AnzahlVerBereiche)));
}

void TFrame_Buch_Journale::CB_Info_GDPDUClick(QObject*)
{
    // Opened by the desktop's document opener, never through a shell.
    messages().openDocument(Datenpfad + QStringLiteral("Hilfe") + PfadTrenner +
                            QStringLiteral("Info_Betriebspruefungsdatei.pdf"));
}

void TFrame_Buch_Journale::CB_Kto_Plan_Gesamt_UeberClick(QObject*)
{
    namespace d = buch_journale_pruefung_detail;
    // Needed when the button itself is clicked; on the way through AB_GesamterKontenplanClick both
    // panels are hidden already.
    Rect_Hauptbuch->hide();
    Rect_Finanzleft->hide();
    // Runs before the list is opened, so that the report picks up the captions it adds.
    KtoplanKlassenBezNachtragen(AktVereinsstammID);
    Frame_Sys_Drucken_1->Qu_Druck_schliessen();
    Form_DataCon->TabOeffnen(Frame_Sys_Drucken_1->Qu_Druck_ktoplan, d::kontenplanListe(false), {AktVereinsstammID});
    d::berichtZeigen(QStringLiteral("V_Kontenplan.fr3"));
}

void TFrame_Buch_Journale::CB_Kto_Plan_Eigener_UeberClick(QObject*)
{
    namespace d = buch_journale_pruefung_detail;
    Rect_Hauptbuch->hide();
    Rect_Finanzleft->hide();
    TForm_DataCon& dc = *Form_DataCon;
    {
        // The class captions and the own-plan marks are written together.
        Transaction t(dc.FDConnection);
        KtoplanKlassenBezNachtragen(AktVereinsstammID);
        // Has to be finished before the list is queried: kontenplanListe(true) selects by
        // eigener_plan, so marks written later would be missing from the report.
        dc.EigenerKtoPlanNachtragen();
        t.commit();
    }
    // Stands before the two queries, as it closes print datasets and the report needs the results
    // opened next.
    Frame_Sys_Drucken_1->Qu_Druck_schliessen();
    dc.TabOeffnen(Frame_Sys_Drucken_1->Qu_Druck_Vereinsstamm, QStringLiteral("select * from vereinsstamm where id = ?"),
                  {AktVereinsstammID});
    dc.TabOeffnen(Frame_Sys_Drucken_1->Qu_Druck_ktoplan, d::kontenplanListe(true), {AktVereinsstammID});
    d::berichtZeigen(QStringLiteral("V_Kontenplan_ohne_Klassen.fr3"));
}

void TFrame_Buch_Journale::Text3DblClick(QObject*)
{
    Form_Buch_Berechnung->differenzen_pruefen(true);
}

void TFrame_Buch_Journale::Text4DblClick(QObject*)
{
    // The action is chosen by the state before the prompt.
    const bool an = Form_Buch_Pruefungen->GetPruefungAn(0);
    // The title names the switch that will follow, taken from the state just read.
    const MessageService::TextEntry eingabe = messages().askTextEntry(
        an ? QStringLiteral("Deaktivieren der Umsatzsteuerhakenprüfung?")
           : QStringLiteral("Aktivierung Umsatzsteuerhakenprüfung?"),
        QStringLiteral("Passwort:"), QString(), true);
    // Whichever button closed the prompt: only the typed text counts.
    if (eingabe.text != PruefschalterZugangscode())
        return;
    // The target state is passed explicitly and not flipped, so the switch, the question asked and
    // the message shown agree with one another.
    if (an) {
        Form_Buch_Pruefungen->PruefungUmschalten(0, false);
        showMessage(QStringLiteral("USt Hakenprüfung wurde deaktiviert"));
    } else {
        Form_Buch_Pruefungen->PruefungUmschalten(0, true);
        showMessage(QStringLiteral("USt Hakenprüfung wurde aktiviert"));
    }
}

void TFrame_Buch_Journale::Text9DblClick(QObject*)
{
    const MessageService::TextEntry eingabe =
        messages().askTextEntry(QStringLiteral("Passwort"), QStringLiteral("Passwort:"), QString(), true);
    // Any other entry, an abandoned prompt included, ends without a message and without starting
    // the check.
    if (eingabe.text == PruefschalterZugangscode())
        Form_Buch_Berechnung->USTHakenPruefungVorjahre();
}

QString PruefschalterZugangscode()
{
    return Settings::value(QStringLiteral("Zugang/Pruefschalter"), QStringLiteral("qorlpaxun58"));
}
