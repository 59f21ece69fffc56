// The VAT lists of the VAT screen: key-figure journal, tax areas, VAT
// balances and the VAT journals of the ledger and financial accounts, each
// for the chosen VAT period in the template of the chart mode.

#include "tax/Unit_Buch_USt.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"

// Selects, queries and shows the VAT lists, with this global as the link between choosing a list
// and refreshing it. A menu click prepares the period panel, stores the list's name here and then
// calls CB_UST_Bericht_AufrufenClick. That method sets the VAT period, opens the datasets the list
// needs, loads the template for the chart mode and shows the prepared report. The refresh buttons
// enter there directly, so the name stored here decides what they show, and the sender only
// narrows the accounts. The journal queries share one period condition and bind their values by
// position, so condition text and value list have to grow together.
QString UStBerichtArt;

namespace buch_ust_listen_detail {

// A booking belongs to the period when its period id ends with the club
// part of the current period id (from the fifth character on).
const QString kPeriodenTreffer = QStringLiteral("cast(buchungen.vereinsstamm_id as text) like '%' || ?");

QString periodenTeil()
{
    // Cuts the first four characters: 12340057 gives "0057", and the condition then accepts any
    // period id ending in 0057.
    return QString::number(AktVereinsstammID).mid(4);
}

// The condition on the account column: its id text ends with the club part
// of the chart id; a text without one (no marked row) matches no booking.
QString kontoTreffer(const QString& spalte, const QString& konto, QVariantList& werte)
{
    // The chart id "0" used for all accounts is also empty after this cut and would match nothing,
    // so callers have to sort it out before calling.
    const QString teil = konto.mid(4);
    if (teil.isEmpty())
        return QStringLiteral(" and 0 = 1");
    // Exactly one value is added for the one question mark returned, and none in the branch above.
    // The caller must append the text at the point where this value is next in line.
    werte << teil;
    // arg replaces only a percent sign followed by a digit, so the wildcard in quotes stays as it
    // is.
    return QStringLiteral(" and cast(buchungen.%1 as text) like '%' || ?").arg(spalte);
}

QString iso(const QDate& d)
{
    // Year first with fixed widths, so that dates compare correctly even as plain text.
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The template suffix of a list by chart mode; empty: the list has none.
QString suffix(int modus, bool steuerbereiche, bool salden)
{
    // Mode 5 differs by list: the balances take the _DATEV template, the others _SKR42. In mode 0
    // only the tax areas have none, and modes not named here have none for any list.
    switch (modus) {
    case 4:
        return QStringLiteral("_KVR_4");
    case 2:
        return QStringLiteral("_KVR_2");
    case 0:
        return steuerbereiche ? QString() : QStringLiteral("_DATEV");
    case 5:
        return salden ? QStringLiteral("_DATEV") : QStringLiteral("_SKR42");
    default:
        return QString();
    }
}

} // namespace buch_ust_listen_detail

// The common starting state of the list views. It hides the account selection and resets the
// button's caption, so the two journals call it first and then switch on what they need; called
// afterwards, it would undo that.
void TFrame_Buch_USt::BerichtsansichtBereiten()
{
    PutBackOnError::recordShown({CB_UST_Bericht_Aufrufen});
    Rect_Sondervorausz->hide();
    DruckbereichZeigen();
    Rect_UST_Zeitraum->show();
    Rect_Voranmeldung->hide();
    CB_UST_Bericht_Aufrufen->show();
    CB_UST_Bericht_Aufrufen->setText(QStringLiteral("Bericht aktualisieren"));
    TextKontenAuswahlTopic->hide();
    CornerButtonMarkiertesKto->hide();
}

int TFrame_Buch_USt::UStJahrPeriodenPruefen()
{
    const QString jahr = CB_Jahr->currentText();
    const QString von = jahr + QStringLiteral("-01-01");
    const QString bis = jahr + QStringLiteral("-12-31");
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    // A booking year counts if it begins or ends in the chosen year. One running from July 2023 to
    // June 2024 is therefore found for 2023 by its start and for 2024 by its end.
    Form_DataCon->TabOeffnen(q,
                             QStringLiteral("select * from vereinsstamm where vereinsnummer = ? and ((begin_wj >= ? and "
                                            "begin_wj <= ?) or (ende_wj >= ? and ende_wj <= ?))"),
                             {Form_DataCon->GetVereinsNummer(AktVereinsstammID), von, bis, von, bis});
    q.last();
    if (q.recordCount() <= 1)
        return 1;
    int ergebnis = 2;
    q.first();
    // Comparing each row with the first is enough, since rows that all equal the first also equal
    // each other. One deviation sets 3, and nothing sets it back.
    const QVariant erste = q.fieldByName(QStringLiteral("vereinsart_id")).value();
    for (; !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("vereinsart_id")).value() != erste)
            ergebnis = 3;
    return ergebnis;
}

void TFrame_Buch_USt::SB_USTKennJournalClick(QObject* sender)
{
    // Only the tax areas are refused when the charts differ; the key-figure journal goes on. The
    // test stands before any change to the panels, so a refusal leaves the current view as it was.
    if (UStJahrPeriodenPruefen() == 3 && sender == SB_USTSteuerbreich) {
        showMessage(QStringLiteral("Der Bericht steht in dieser Periode nicht zur Verfügung, da im aufgerufenen "
                                   "Umsatzsteuerjahr mehrere Wirtschaftsjahre mit unterschiedlichen Kontenplänen "
                                   "existieren."));
        return;
    }
    Rect_UST_Zeitraum->show();
    BerichtsansichtBereiten();
    CornerButton_Anlagenzugaenge->hide();
    JahreFuellen(CB_Jahr);
    RB_Jaehrlich->setChecked(true);
    // Placed before the list name changes, so an error raised here leaves UStBerichtArt on the
    // previous list.
    throwPendingError();
    // Has to precede the assignment, as afterwards the old name would be gone and could not be put
    // back.
    PutBackOnError::keep(UStBerichtArt);
    UStBerichtArt = sender == SB_USTSteuerbreich ? QStringLiteral("USTSteuerbereiche") : QStringLiteral("USTKennJournal");
    // Passing the refresh button as sender makes the first display the same as a later refresh.
    CB_UST_Bericht_AufrufenClick(CB_UST_Bericht_Aufrufen);
}

void TFrame_Buch_USt::SB_USTSachSaldenClick(QObject*)
{
    Rect_UST_Zeitraum->show();
    CornerButton_Anlagenzugaenge->hide();
    BerichtsansichtBereiten();
    JahreFuellen(CB_Jahr);
    RB_Jaehrlich->setChecked(true);
    throwPendingError();
    PutBackOnError::keep(UStBerichtArt);
    UStBerichtArt = QStringLiteral("USTSachSalden");
    CB_UST_Bericht_AufrufenClick(CB_UST_Bericht_Aufrufen);
}

void TFrame_Buch_USt::KontenlisteFuellen(const QString& kontoSpalte, const QStringList& arten)
{
    namespace d = buch_ust_listen_detail;
    QStringList platz;
    // The values follow the question marks in the text: club part, start, end, then one per
    // booking type. Three types give "?, ?, ?" and six values in all.
    QVariantList werte{d::periodenTeil(), d::iso(UStVonDatum), d::iso(UStBisDatum)};
    for (const QString& a : arten) {
        platz << QStringLiteral("?");
        werte << a;
    }
    TForm_DataCon& dc = *Form_DataCon;
    // Grouping by account number lists an account once even if several charts contain it, and max
    // picks one of their ids. That is sufficient because the journals compare only the club part
    // of the id. All inserts are given to one arg call, so the wildcard within the period
    // condition is not searched for markers again.
    dc.TabOeffnen(dc.Qu_Help,
                  QStringLiteral("select max(ktoplan.id) as id, ktoplan.ktonummer, ktoplan.ktobezeichnung from ktoplan "
                                 "inner join buchungen on ktoplan.id = buchungen.%1 where %2 and buchungen.datum >= ? "
                                 "and buchungen.datum <= ? and buchungen.art in (%3) group by ktoplan.ktonummer "
                                 "order by ktoplan.ktonummer")
                      .arg(kontoSpalte, d::kPeriodenTreffer, platz.join(QStringLiteral(", "))),
                  werte);
    // The id is the third column with width 0: not shown, but read from there by column index 2
    // when the marked account is wanted. Moving the columns would break that access.
    dc.FillGrid(StringGrid_KontenAuswahl, dc.Qu_Help, QStringLiteral("Nummer"), QStringLiteral("ktonummer"), 80,
                QStringLiteral("Bezeichnung"), QStringLiteral("ktobezeichnung"), 310, QStringLiteral(" "),
                QStringLiteral("id"), 0, QString(), QString(), 0, QString(), QString(), 0, QString(), QString(), 0,
                QString(), QString(), 0);
    StringGrid_KontenAuswahl->setFocus();
}

void TFrame_Buch_USt::SB_USTSachJournalClick(QObject*)
{
    BerichtsansichtBereiten();
    TextKontenAuswahlTopic->show();
    CornerButtonMarkiertesKto->show();
    CornerButton_Anlagenzugaenge->hide();
    CB_UST_Bericht_Aufrufen->setText(QStringLiteral("Journal über alle Konten aktualisieren"));
    JahreFuellen(CB_Jahr);
    RB_Jaehrlich->setChecked(true);
    throwPendingError();
    PutBackOnError::keep(UStBerichtArt);
    UStBerichtArt = QStringLiteral("USTSachJournal");
    // The ledger journal looks at the contra account of a booking, so its list is built over that
    // column; the financial journal uses finkto_ktoplan_id instead.
    KontenlisteFuellen(QStringLiteral("gegenkto_ktoplan_id"),
                       {QStringLiteral("Sachkontenbuchung"), QStringLiteral("Abschreibungen"),
                        QStringLiteral("AnlagenVorsteuerAufwand")});
    // Shows the journal over all accounts first, even though the grid may already have a selected
    // row; only CornerButtonMarkiertesKto narrows it.
    CB_UST_Bericht_AufrufenClick(CB_UST_Bericht_Aufrufen);
}

void TFrame_Buch_USt::SB_UST_FinanzkontenClick(QObject*)
{
    BerichtsansichtBereiten();
    TextKontenAuswahlTopic->show();
    CornerButtonMarkiertesKto->show();
    // The asset purchases can be chosen in this view alone; the three other list views in the menu
    // hide the button.
    CornerButton_Anlagenzugaenge->show();
    CB_UST_Bericht_Aufrufen->setText(QStringLiteral("Journal über alle Konten aktualisieren"));
    JahreFuellen(CB_Jahr);
    RB_Jaehrlich->setChecked(true);
    throwPendingError();
    PutBackOnError::keep(UStBerichtArt);
    UStBerichtArt = QStringLiteral("USTFinanzJournal");
    KontenlisteFuellen(QStringLiteral("finkto_ktoplan_id"),
                       {QStringLiteral("Finanzkonteneröffnung"), QStringLiteral("Finanzkontenumbuchung"),
                        QStringLiteral("Sachkontenbuchung"), QStringLiteral("Anlagenkauf")});
    CB_UST_Bericht_AufrufenClick(CB_UST_Bericht_Aufrufen);
}

// Puts the name together from list and chart mode: USTKennJournal in mode 4 gives
// "Buch_UST_Kennz_KVR_4.fr3". The sender matters only for the financial journal, where the asset
// button has a template of its own. Empty means that no list is chosen or that the list has no
// template in this mode, such as the tax areas in mode 0.
QString TFrame_Buch_USt::ListenVorlage(QObject* sender) const
{
    namespace d = buch_ust_listen_detail;
    const int modus = AnzahlVerBereiche;
    QString name;
    if (UStBerichtArt == QStringLiteral("USTFinanzJournal"))
        name = sender == CornerButton_Anlagenzugaenge ? QStringLiteral("Buch_UST_Finanzkto_Journal_Anlagen")
                                                       : QStringLiteral("Buch_UST_Finanzkto_Journal");
    else if (UStBerichtArt == QStringLiteral("USTSachJournal"))
        name = QStringLiteral("Buch_UST_Sachkto_Journal");
    else if (UStBerichtArt == QStringLiteral("USTSachSalden"))
        name = QStringLiteral("Buch_UST_Sachkto_Salden");
    else if (UStBerichtArt == QStringLiteral("USTKennJournal"))
        name = QStringLiteral("Buch_UST_Kennz");
    else if (UStBerichtArt == QStringLiteral("USTSteuerbereiche"))
        name = QStringLiteral("Buch_UST_StBereiche");
    const QString s = d::suffix(modus, UStBerichtArt == QStringLiteral("USTSteuerbereiche"),
                                UStBerichtArt == QStringLiteral("USTSachSalden"));
    if (name.isEmpty() || s.isEmpty())
        return QString();
    return name + s + QStringLiteral(".fr3");
}

void TFrame_Buch_USt::CB_UST_Bericht_AufrufenClick(QObject* sender)
{
    // Comes first because the steps below write as well: the period text for the report header
    // and, for some lists, the VAT table.
    if (!SchreibrechtePruefen())
        return;
    TForm_DataCon& dc = *Form_DataCon;
    TFrame_Sys_Drucken_1& druck = *Frame_Sys_Drucken_1;
    const Beschaeftigt beschaeftigt;
    // Has to precede the header and all queries, which read the period dates from the shared
    // variables.
    UStZeitraumSetzen();
    DatumInfoSchreiben();
    auto markiert = [this] {
        // No marked row: no account, and the journal stays empty.
        return StringGrid_KontenAuswahl->cells(2, StringGrid_KontenAuswahl->selectedRow());
    };
    Report& bericht = druck.frxReport_Main;
    const QString ordner = Datenpfad + QStringLiteral("Reports") + PfadTrenner;
    if (UStBerichtArt == QStringLiteral("USTFinanzJournal")) {
        QString konto = QStringLiteral("0");
        if (sender == CornerButtonMarkiertesKto)
            konto = markiert();
        else if (sender == CornerButton_Anlagenzugaenge)
            konto = QString::number(dc.GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANLAGENZUGANG")));
        FinanzkontenJournalOeffnen(konto);
    } else if (UStBerichtArt == QStringLiteral("USTSachJournal")) {
        SachkontenJournalOeffnen(sender == CornerButtonMarkiertesKto ? markiert() : QStringLiteral("0"));
    } else if (UStBerichtArt == QStringLiteral("USTSachSalden")) {
        // The table is rebuilt before both queries so that they see the period just set.
        BuildUstTabelle();
        // Rows with a contra account number above 0 are the account rows. Those with a null key
        // figure are let in on purpose, or accounts without one would be missing from the
        // balances.
        dc.TabOeffnen(druck.Qu_Ust_Salden,
                      QStringLiteral("select * from ust_tabelle where gegenkto_ktonummer > 0 and (mwst_bem_steu_kz_num "
                                     "> 0 or mwst_bem_steu_kz_num is null) order by gegenkto_ktonummer, "
                                     "mwst_bem_steu_kz_num desc"));
        const QString von = UStVonDatum.toString(QStringLiteral("yyyy-MM-dd"));
        // The counterpart, the rows with account number 0. The level comes from the key-figure
        // definition valid on the first day of the period, which is why the start date is bound
        // twice; the grouping keeps one row per key figure.
        dc.TabOeffnen(druck.Qu_Ust_Kennzahlen,
                      QStringLiteral("select ust_tabelle.*, mwstkennzahlen.level_summe from ust_tabelle inner join "
                                     "mwstkennzahlen on mwstkennzahlen.kennzahl = ust_tabelle.mwst_bem_steu_kz_num where "
                                     "gegenkto_ktonummer = 0 and mwstkennzahlen.gueltig_ab <= ? and "
                                     "mwstkennzahlen.gueltig_bis >= ? group by ust_tabelle.mwst_bem_steu_kz_num order "
                                     "by mwst_bem_steu_kz_num desc"),
                      {von, von});
        // A fallback: in a mode with a suffix the template loaded further down replaces it, in
        // mode 2 by Buch_UST_Sachkto_Salden_KVR_2.fr3, otherwise this one remains.
        bericht.loadFromFile(ordner + QStringLiteral("Buch_UST_Sachkto_Salden_KVR.fr3"));
    } else if (UStBerichtArt == QStringLiteral("USTKennJournal")) {
        KennzahlenJournalOeffnen();
    } else if (UStBerichtArt == QStringLiteral("USTSteuerbereiche")) {
        // The tax areas use the same rows as the ledger journal over all accounts; only the
        // template differs.
        SachkontenJournalOeffnen(QStringLiteral("0"));
    }
    const QString vorlage = ListenVorlage(sender);
    // Without a template for this list and mode, the report keeps what was loaded before.
    if (!vorlage.isEmpty())
        bericht.loadFromFile(ordner + vorlage);
    bericht.prepareReport();
    druck.frxPreview_Main->first();
    bericht.showPreparedReport();
}

void TFrame_Buch_USt::FinanzkontenJournalOeffnen(const QString& konto)
{
    namespace d = buch_ust_listen_detail;
    TForm_DataCon& dc = *Form_DataCon;
    QString sql = QStringLiteral("select * from buchungen inner join buchungen_statistik on buchungen.id = "
                                 "buchungen_statistik.buchungen_id where ")
                  + d::kPeriodenTreffer
                  + QStringLiteral(" and buchungen.datum >= ? and buchungen.datum <= ? and buchungen.geloescht = 2 ");
    QVariantList werte{d::periodenTeil(), d::iso(UStVonDatum), d::iso(UStBisDatum)};
    const qint64 anlagenzugang = dc.GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANLAGENZUGANG"));
    // The asset account selects by booking type, not by account, so the purchases of all financial
    // accounts appear. The same happens when this id comes from a marked row.
    if (konto == QString::number(anlagenzugang)) {
        sql += QStringLiteral("and buchungen.art = 'Anlagenkauf'");
    } else {
        sql += QStringLiteral("and buchungen.art in ('Finanzkonteneröffnung', 'Finanzkontenumbuchung', "
                              "'Sachkontenbuchung', 'Anlagenkauf')");
        // The account's value becomes the fourth one, after club part, start and end, which
        // matches its place in the text.
        if (konto != QStringLiteral("0")) {
            sql += d::kontoTreffer(QStringLiteral("finkto_ktoplan_id"), konto, werte);
        }
    }
    // The three orders keep the bookings of an account together and differ only in what sorts
    // within it: date, document number or running number. With another value no order is requested
    // and the database decides.
    switch (SortFinkto) {
    case 1:
        sql += QStringLiteral(" order by finkto_ktoplan_id, haupt_sort_kennz, datum, belegnummer, zaehler_verein_per");
        break;
    case 2:
        sql += QStringLiteral(" order by finkto_ktoplan_id, haupt_sort_kennz, belegnummer, datum, zaehler_verein_per");
        break;
    case 3:
        sql += QStringLiteral(" order by finkto_ktoplan_id, haupt_sort_kennz, zaehler_verein_per, datum, belegnummer");
        break;
    default:
        break;
    }
    dc.TabOeffnen(Frame_Sys_Drucken_1->Qu_buchungen, sql, werte);
}

void TFrame_Buch_USt::SachkontenJournalOeffnen(const QString& konto)
{
    namespace d = buch_ust_listen_detail;
    // Each booking needs the level of two key figures from the same table, so the query works in
    // two steps: this inner one joins the input-tax key figure, the outer one the output-tax key
    // figure, under separate column names. Both are inner joins, so a booking lacking either key
    // figure drops out.
    QString basis = QStringLiteral("select buchungen.*, buchungen_statistik.*, mwstkennzahlen.level_summe as "
                                   "level_summe_vstkz from buchungen inner join buchungen_statistik on buchungen.id = "
                                   "buchungen_statistik.buchungen_id inner join mwstkennzahlen on "
                                   "buchungen_statistik.vst_steu_kz_id = mwstkennzahlen.id where ")
                    + d::kPeriodenTreffer
                    + QStringLiteral(" and buchungen.datum >= ? and buchungen.datum <= ? and buchungen.geloescht = 2");
    QVariantList werte{d::periodenTeil(), d::iso(UStVonDatum), d::iso(UStBisDatum)};
    if (konto != QStringLiteral("0")) {
        // Appended before the booking types, which are literals without question marks, so the
        // account's value remains the last one bound.
        basis += d::kontoTreffer(QStringLiteral("gegenkto_ktoplan_id"), konto, werte);
    }
    basis += QStringLiteral(" and buchungen.art in ('Sachkontenbuchung', 'AnlagenVorsteuerAufwand')");
    QString sql = QStringLiteral("select basis.*, mwstkennzahlen.level_summe as level_summe_ustkz from (") + basis
                  + QStringLiteral(") basis inner join mwstkennzahlen on basis.ust_steu_kz_id = mwstkennzahlen.id");
    // The sorting belongs to the outer query, since an order inside the subquery would not bind
    // the final result; hence the basis prefix on the columns.
    switch (SortFinkto) {
    case 1:
        sql += QStringLiteral(" order by basis.gegenkto_ktoplan_id, basis.datum, basis.belegnummer, "
                              "basis.zaehler_verein_per");
        break;
    case 2:
        sql += QStringLiteral(" order by basis.gegenkto_ktoplan_id, basis.belegnummer, basis.datum, "
                              "basis.zaehler_verein_per");
        break;
    case 3:
        sql += QStringLiteral(" order by basis.gegenkto_ktoplan_id, basis.zaehler_verein_per, basis.datum, "
                              "basis.belegnummer");
        break;
    default:
        break;
    }
    Form_DataCon->TabOeffnen(Frame_Sys_Drucken_1->Qu_buchungen_KZ_level, sql, werte);
}
