// The financial-account chooser, the opening booking of a financial account
// and its correction, the chart-of-accounts report and the help switch of
// the chart screen's panels.

#include "bookkeeping/BookingEntryMath.h"
#include "bookkeeping/DocumentNumbers.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Ktoplan_Intern.h"
#include "data/Beschaeftigt.h"
#include "data/Eroeffnungsabgleich.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "platform/ui/PutBack.h"

namespace buch_ktoplan_finanzkonten_detail {

const QString kBereitsEroeffnet = QStringLiteral("Das ausgewählte Konto ist bereits eröffnet.");

// The accounts the chart report prints, with the numbers of their proposed
// keys. The bank access columns are never read for a report.
QString kontenplanAbfrage(bool nurEigener)
{
    // The key numbers come from subselects instead of joins, so an account without a proposed key
    // stays in the report with an empty value rather than dropping out. Columns are listed one by
    // one; a new report field has to be added here as well.
    QString sql = QStringLiteral(
        "select k.vereinsstamm_id, k.ktonummer, k.id, k.ktobezeichnung, k.kontenklassen_id, k.eigener_plan, "
        "k.gesperrt, k.status_finkto, k.aenderbar, k.manuel_bebuchbar, k.prozent_i, k.prozent_v, k.prozent_z, "
        "k.prozent_w, k.datev_kennz, k.meldung, k.sonderfunktion, k.ust_mwstschluessel_id, k.vst_mwstschluessel_id, "
        "k.einn_euerschluessel_id, k.ausg_euerschluessel_id, k.tmp_klassen_bez2, k.tmp_klassen_bez1, "
        "k.tmp_finanzkto, k.erstell_zeit, k.erstell_user, "
        "case when k.eigener_plan = 1 then 'E' else '' end as eigener_kz, "
        "(select schluessel from mwstschluessel where id = k.ust_mwstschluessel_id) as ust_schluessel, "
        "(select schluessel from mwstschluessel where id = k.vst_mwstschluessel_id) as vst_schluessel, "
        "(select langnr from euerschluessel where id = k.einn_euerschluessel_id) as einn_euer_langnr, "
        "(select langnr from euerschluessel where id = k.ausg_euerschluessel_id) as ausg_euer_langnr "
        "from ktoplan k where k.vereinsstamm_id = ? and k.gesperrt = 2");
    // The short version is narrower in two ways: it keeps only the club's own accounts and, among
    // those, only the ones that can be booked by hand. The full chart leaves both conditions out.
    if (nurEigener)
        sql += QStringLiteral(" and k.eigener_plan = 1 and k.manuel_bebuchbar = 1");
    return sql + QStringLiteral(" order by k.ktonummer");
}

// "dd.mm.yyyy" becomes "ddmm" for typing a short date.
void datumKuerzen(TEdit* feld)
{
    // Works by fixed positions: from "31.12.2024" it takes characters 0-1 and 3-4 and leaves
    // "3112". The text must therefore be in the full dotted form when the field is entered. The
    // year is lost here and comes back through datumErgaenzen on leaving.
    const QString t = feld->text();
    if (!t.isEmpty())
        feld->setText(t.mid(0, 2) + t.mid(3, 2));
}

// Counterpart of datumKuerzen, run when the field is left. An empty field stays empty, so leaving
// it does not invent a date; eroeffnungPruefen judges it later.
void datumErgaenzen(TEdit* feld)
{
    if (!feld->text().isEmpty())
        feld->setText(DatumKurzeingabe(feld->text()));
}

void betragFormatieren(TEdit* feld)
{
    if (feld->text().isEmpty())
        return;
    // An empty result means the text could not be formatted. The input is then left as typed, so
    // that the user can correct it and eroeffnungPruefen can quote it in its message.
    const QString f = BetragFormatieren(feld->text());
    if (!f.isEmpty())
        feld->setText(f);
}

} // namespace buch_ktoplan_finanzkonten_detail

// ---------------------------------------------------------------- chooser

void TFrame_Buch_Ktoplan::BildschirmFinKtoBereiten()
{
    // Also runs inside the transaction of CB_Eroeffnen_durchfuehrenClick, by way of
    // eroeffnungZurueck, so the transaction opened here can be a nested one.
    TForm_DataCon* dc = Form_DataCon;
    TabControl_Ktoplan->setActiveTab(TI_FinKto);
    // The states brought up to date count only together with the list that
    // shows them.
    Transaction t(dc->FDConnection);
    // Must come before the query, which reads status_finkto from the table; otherwise an account
    // just opened would be listed with its old state.
    dc->StatusFinanzKonto_nachtragen();
    Dataset& q = dc->Qu_Help;
    // This list asks for aenderbar = 1, whereas the contra-account picker asks for
    // manuel_bebuchbar = 1, so a financial account can appear in one and be absent from the other.
    dc->TabOeffnen(q,
                   QStringLiteral("select ktoplan.ktonummer, ktoplan.ktobezeichnung, ktoplan.status_finkto from ktoplan "
                                  "inner join kontenklassen on ktoplan.kontenklassen_id = kontenklassen.id where "
                                  "ktoplan.vereinsstamm_id = ? and ktoplan.aenderbar = 1 and ktoplan.gesperrt = 2 and "
                                  "kontenklassen.finanzkto = 1 order by ktoplan.ktonummer"),
                   {AktVereinsstammID});
    // The account number has to stay the first column, because gewaehlteNummer reads column 0.
    buch_ktoplan_intern::gridFuellen(StringGridFinanzktos2, q,
                                     {{QStringLiteral("Kontonummer"), QStringLiteral("ktonummer"), 120},
                                      {QStringLiteral("Bezeichnung"), QStringLiteral("ktobezeichnung"), 480},
                                      {QStringLiteral("Status"), QStringLiteral("status_finkto"), 200}});
    q.close();
    t.commit();
    if (StringGridFinanzktos2->rowCount() > 0)
        StringGridFinanzktos2->selectRow(0);
    HilfeEinAus(SB_Help);
}

std::optional<qint64> TFrame_Buch_Ktoplan::gewaehlteNummer(const TStringGrid* grid)
{
    // The selection is read back from the text of the grid. A cell that is empty or not a whole
    // number gives no value, which callers must handle before looking up an account. The grid's
    // cells take the column first, then the row.
    bool ok = false;
    const qint64 n = grid->cells(0, grid->selectedRow()).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// An account counts as opened as soon as one booking names it as its financial account, whatever
// the booking's art. The query returns a constant, so an invalid result simply means that no row
// was found.
bool TFrame_Buch_Ktoplan::finanzkontoEroeffnet(qint64 kontoId)
{
    return Form_DataCon->FDConnection
        .scalar(QStringLiteral("select 1 from buchungen where vereinsstamm_id = ? and finkto_ktoplan_id = ? limit 1"),
                {AktVereinsstammID, kontoId})
        .isValid();
}

// Has three outcomes: an opened account leads to the booking screen, an unopened one is refused in
// read-only mode, and otherwise the user is offered to open it.
void TFrame_Buch_Ktoplan::CB_Finkto_BebuchenClick(QObject*)
{
    const auto nummer = gewaehlteNummer(StringGridFinanzktos2);
    if (!nummer)
        return;
    TForm_DataCon* dc = Form_DataCon;
    const qint64 id = dc->GetKtoPlanID(*nummer);
    if (finanzkontoEroeffnet(id)) {
        PutBackOnError::keep(AktFinanzkontoID);
        // Set before CallSubroutine(1101), which is given no account of its own.
        AktFinanzkontoID = id;
        // The balances brought up to date count only together with the
        // booking screen that shows them.
        Transaction t(dc->FDConnection);
        dc->FloatFinKoTotBerechnenSetzen(id, false);
        dc->SplittInfobereinigen();
        RechteckSignalSenden(nullptr, 1.0);
        dc->CallSubroutine(1101);
        t.commit();
        return;
    }
    // Tested only for accounts not yet opened, so a read-only user can still look at one that is.
    if (NurLesen == 1) {
        showMessage(QStringLiteral("Das ausgewählte Konto ist nicht eröffnet und kann daher nicht aufgerufen werden."));
        return;
    }
    // 6 is the answer Yes. The opening then goes through the button's own handler, which checks
    // write access and the account's state itself.
    if (buch_ktoplan_intern::fragen(QStringLiteral("Das ausgewählte Finanzkonto ist noch nicht eröffnet.\r\rMöchten "
                                                   "Sie das Konto jetzt eröffnen?"))
        == 6)
        CB_Finkto_EroeffnenClick(CB_Finkto_Eroeffnen);
}

void TFrame_Buch_Ktoplan::StringGridFinanzktos2CellDblClick(int, int)
{
    CB_Finkto_BebuchenClick(StringGridFinanzktos2);
}

void TFrame_Buch_Ktoplan::CB_Finkto_EroeffnenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    const auto nummer = gewaehlteNummer(StringGridFinanzktos2);
    if (!nummer)
        return;
    // Repeated here although CB_Finkto_BebuchenClick has just tested it, because the button also
    // leads here directly, with any account marked.
    if (finanzkontoEroeffnet(Form_DataCon->GetKtoPlanID(*nummer))) {
        showMessage(buch_ktoplan_finanzkonten_detail::kBereitsEroeffnet);
        return;
    }
    PutBackOnError::keep(EroeffnungAufrufer);
    // Tells eroeffnungZurueck to rebuild and show this chooser, not the contra-account picker.
    EroeffnungAufrufer = QStringLiteral("Finkto_Auswahl");
    Bildschirm_FinktoEroeffnenBereiten(*nummer);
}

void TFrame_Buch_Ktoplan::CB_Finkto_AnapssenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    // Prepared before KontenplanAufrufer changes, so a failure here leaves the old caller in
    // place. The account marked in the chooser is not handed over.
    BildschirmVerwaltenBereiten();
    PutBackOnError::keep(KontenplanAufrufer);
    KontenplanAufrufer = QStringLiteral("Finkto_Auswahl");
    RechteckSignalSenden(Rect_KontoAnpassen, SignalDeckkraft);
}

void TFrame_Buch_Ktoplan::CB_Finkto_AbbrechenClick(QObject*)
{
    if (SeitenmenueAktiv == 1)
        Form_DataCon->CallSubroutine(1901);
    else
        RechteckSignalSenden(nullptr, 1.0);
}

// ---------------------------------------------------------------- opening

void TFrame_Buch_Ktoplan::Bildschirm_FinktoEroeffnenBereiten(qint64 kontonummer)
{
    // The form itself carries the account: CB_Eroeffnen_durchfuehrenClick reads the number back
    // from this label, so it must hold nothing but the digits.
    TextKontoNr->setText(QString::number(kontonummer));
    TextKontoBezeichnung->setText(Form_DataCon->GetKtoBezeichnung(Form_DataCon->GetKtoPlanID(kontonummer)));
    Edit_EroeffBetrag->setText(QStringLiteral("0"));
    // The first day of the period is a valid default, because eroeffnungPruefen includes both ends
    // of the range.
    EditDatum->setText(BeginnWJ.toString(QStringLiteral("dd.MM.yyyy")));
    EditBelegnummer->setText(
        QString::number(eroeffnungsBelegnummer(Form_DataCon->FDConnection, AktVereinsstammID, kontonummer)));
    RechteckSignalSenden(Rect_FinKtoEroeff, SignalDeckkraft);
    HilfeEinAus(SB_Hilfe_FinktoEroeff);
}

std::optional<TFrame_Buch_Ktoplan::Eroeffnungsangaben>
TFrame_Buch_Ktoplan::eroeffnungPruefen(TEdit* datum, TEdit* beleg, TEdit* betrag)
{
    // Every refusal takes this path: the faulty field is emptied, the message is tied to it, and
    // the caller gets no value. Checking stops at the first error, so the other fields keep their
    // text.
    const auto fehler = [](TEdit* feld, const QString& meldung) {
        feld->clear();
        showMessageFor(feld, meldung);
        return std::nullopt;
    };
    Eroeffnungsangaben a;
    const auto tag = parseDate(datum->text(), FormatDE);
    if (!tag)
        return fehler(datum, QStringLiteral("Das eingegebene Datum ist nicht korrekt, bitte korrigieren Sie Ihre "
                                            "Eingabe."));
    // Both limits belong to the period. If it runs from 01.01.2024 to 31.12.2024, the last day is
    // accepted and 01.01.2025 is refused.
    if (*tag < BeginnWJ || *tag > EndeWJ)
        return fehler(datum, QStringLiteral("Das eingegebene Datum liegt außerhalb der aktuellen Buchungsperiode, bitte "
                                            "korrigieren Sie Ihre Eingabe."));
    a.datum = *tag;
    bool ok = false;
    // Surrounding blanks are tolerated; an empty field or one with letters fails the conversion
    // and is refused.
    a.beleg = beleg->text().trimmed().toLongLong(&ok);
    if (!ok)
        return fehler(beleg, QStringLiteral("Bitte geben Sie eine gültige Belegnummer ein."));
    const auto summe = entrymath::readDecimal(betrag->text());
    // The message quotes the text typed. It is built as an argument, before fehler runs and
    // empties the field.
    if (!summe)
        return fehler(betrag, amountRefusedMessage(QStringLiteral("Bitte geben Sie einen gültigen Eröffnungsbetrag ein."),
                                                   betrag->text()));
    a.betrag = *summe;
    return a;
}

void TFrame_Buch_Ktoplan::CB_Eroeffnen_durchfuehrenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    // Checked before the transaction starts, so a refused input shows its message without one
    // being open.
    const auto a = eroeffnungPruefen(EditDatum, EditBelegnummer, Edit_EroeffBetrag);
    if (!a)
        return;
    // The opening is read back into the list it returns to before it is
    // committed: another program that takes the data file in between cannot
    // leave an opened account behind a form still open.
    QString hinweis;
    {
        Transaction t(Form_DataCon->FDConnection);
        EroeffnungsbuchungErstellen(Form_DataCon->GetKtoPlanID(TextKontoNr->text().toLongLong()), a->betrag,
                                    a->beleg, a->datum);
        // Comes after the new booking is written, because the list it rebuilds must already show
        // the account as opened.
        eroeffnungZurueck();
        hinweis = UebernommeneEroeffnungenHinweis(AktVereinsstammID);
        t.commit();
    }
    // The notice is collected inside the transaction but reported after it, so nothing is
    // announced if the commit fails, and no transaction stays open meanwhile.
    UebernommeneEroeffnungenMelden(hinweis);
}

void TFrame_Buch_Ktoplan::CB_Eroffnen_abbrechenClick(QObject*)
{
    eroeffnungZurueck();
}

void TFrame_Buch_Ktoplan::eroeffnungZurueck()
{
    // Shared by booking and cancelling. The list is built anew each time, so it is current even if
    // nothing was booked.
    if (EroeffnungAufrufer == QLatin1String("Finkto_Auswahl")) {
        BildschirmFinKtoBereiten();
        RechteckSignalSenden(Rect_FinktoAUswahl, SignalDeckkraft);
    } else if (EroeffnungAufrufer == QLatin1String("Gegenkto_Auswahl")) {
        // Always mode 1: this caller name is set only by the contra-account picker's opening
        // button, which is shown in booking mode alone.
        BildschirmGegenktoBereiten(1);
        RechteckSignalSenden(Rect_GegenKontoAuswahl, SignalDeckkraft);
    } else {
        // No panel to return to: the panel closes.
        RechteckSignalSenden(nullptr, 1.0);
    }
}

void TFrame_Buch_Ktoplan::EditDatumEnter()
{
    buch_ktoplan_finanzkonten_detail::datumKuerzen(EditDatum);
}

void TFrame_Buch_Ktoplan::EditDatumExit()
{
    buch_ktoplan_finanzkonten_detail::datumErgaenzen(EditDatum);
}

void TFrame_Buch_Ktoplan::Edit_EroeffBetragExit()
{
    buch_ktoplan_finanzkonten_detail::betragFormatieren(Edit_EroeffBetrag);
}

void TFrame_Buch_Ktoplan::EroeffnungsbuchungErstellen(qint64 finKtoId, Money betrag, qint64 belegnummer,
                                                      const QDate& datum)
{
    // Writes a single opening row and starts no transaction of its own; both callers wrap it in
    // theirs, together with the steps that must succeed with it.
    TForm_DataCon* dc = Form_DataCon;
    const qint64 gegenkonto = dc->GetEroeffnungsKto();
    // The id is derived from the counter, and both are stored in the row, so the two calls have to
    // stay in this order and belong to the same booking.
    const qint64 zaehler = dc->GetZaehlerBuchung();
    const qint64 id = dc->GetBuchungenID(zaehler);
    Dataset& q = dc->Qu_buchungen;
    dc->TabOeffnen(q, QStringLiteral("select * from buchungen where id = ?"), {id});
    q.append();
    const auto setzen = [&q](const char* feld, const QVariant& wert) {
        q.fieldByName(QString::fromLatin1(feld)).setValue(wert);
    };
    setzen("vereinsstamm_id", AktVereinsstammID);
    setzen("zaehler_verein_per", zaehler);
    setzen("id", id);
    setzen("art", QStringLiteral("Finanzkonteneröffnung"));
    setzen("belegnummer", belegnummer);
    setzen("datum", buch_ktoplan_intern::isoTag(datum));
    // Rounded to two decimals before storing, whatever precision was typed.
    setzen("betrag_eingabe", QVariant::fromValue(DezimalRunden(betrag, 2)));
    setzen("finkto_ktoplan_id", finKtoId);
    setzen("gegenkto_ktoplan_id", gegenkonto);
    setzen("bemerkung", QStringLiteral("Kontoeröffnung"));
    // An opening carries no tax, so its percentages and tax amounts are written as explicit zeros
    // and not left null.
    for (const char* feld : {"prozent_i", "prozent_v", "prozent_z", "prozent_w", "mwst_beruecks_i", "mwst_beruecks_v",
                             "mwst_beruecks_z", "mwst_beruecks_w", "vst_steuer_wert"})
        setzen(feld, 0);
    setzen("bank_man_uebern", 1);
    // 2 marks a live booking. The correction looks for this value and turns it into 1 when it
    // retires the row.
    setzen("geloescht", 2);
    setzen("haupt_sort_kennz", 5);
    setzen("erstell_zeit", buch_ktoplan_intern::jetzt());
    setzen("erstell_user", AktNutzer);
    q.post();
    dc->Tabschreiben(q, true);
}

// ---------------------------------------------------------------- correction

void TFrame_Buch_Ktoplan::CB_EroeffkorregClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    // The same checks as for a first opening, applied to the fields of the correction panel.
    const auto a = eroeffnungPruefen(Edit_korr_eroeff_Datum, Edit_korr_eroeff_Beleg, Edit_korr_eroeff_Saldo);
    if (!a)
        return;
    TForm_DataCon* dc = Form_DataCon;
    QString hinweis;
    {
        // The new row and the old one marked deleted, or neither.
        Transaction tx(dc->FDConnection);
        EroeffnungsbuchungErstellen(dc->GetKtoPlanID(Text_korr_eroeff_Ktonum->text().toLongLong()), a->betrag,
                                    a->beleg, a->datum);
        // The old row is kept and marked with time and user, not overwritten. Requiring geloescht
        // = 2 means that a row already retired is not matched again and keeps its first deletion
        // stamp.
        const int markiert = dc->FDConnection.exec(
            QStringLiteral("update buchungen set geloescht = 1, loesch_zeit = ?, loesch_user = ? where id = ? and "
                           "geloescht = 2"),
            {buch_ktoplan_intern::jetzt(), AktNutzer, KorrekturBuchungsID});
        // Exactly one row must have been retired. If the booking was corrected elsewhere in the
        // meantime, the update matches 0 rows; the exception then leaves before the commit, and
        // the new row written above is dropped too. Without this test the account would have two
        // live openings.
        if (markiert != 1)
            throw AppError(QStringLiteral("Die Eröffnungsbuchung, die korrigiert werden soll, ist nicht mehr "
                                          "vorhanden. Es wurde nichts geändert."));
        // The journal shows the correction before it counts.
        ProzessSignalSenden(QStringLiteral("Buch_KontoEroeffnungAendern"));
        hinweis = UebernommeneEroeffnungenHinweis(AktVereinsstammID);
        tx.commit();
    }
    // Reached only after the commit, so after an error the panel stays open with the entries still
    // in it.
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    UebernommeneEroeffnungenMelden(hinweis);
}

void TFrame_Buch_Ktoplan::CB_Eroeff_korreg_AbbrechenClick(QObject*)
{
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}

void TFrame_Buch_Ktoplan::Edit_korr_eroeff_DatumEnter()
{
    buch_ktoplan_finanzkonten_detail::datumKuerzen(Edit_korr_eroeff_Datum);
}

void TFrame_Buch_Ktoplan::Edit_korr_eroeff_DatumExit()
{
    buch_ktoplan_finanzkonten_detail::datumErgaenzen(Edit_korr_eroeff_Datum);
}

void TFrame_Buch_Ktoplan::Edit_korr_eroeff_SaldoExit()
{
    buch_ktoplan_finanzkonten_detail::betragFormatieren(Edit_korr_eroeff_Saldo);
}

// ---------------------------------------------------------------- chart report

void TFrame_Buch_Ktoplan::CB_Kto_Gesamt_PDFClick(QObject* sender)
{
    namespace d = buch_ktoplan_finanzkonten_detail;
    // One handler serves two buttons: CB_Kto_Gesamt_PDF prints the whole chart, and any other
    // sender gets the club's own accounts.
    const bool nurEigener = sender != CB_Kto_Gesamt_PDF;
    TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
    {
        const Beschaeftigt beschaeftigt;
        // The class names brought up to date count only together with the
        // report that reads them.
        Transaction t(Form_DataCon->FDConnection);
        // Has to run before the report is prepared, because kontenplanAbfrage takes the class
        // names from the tmp_ columns of ktoplan and does not join kontenklassen.
        KtoplanKlassenBezNachtragen(AktVereinsstammID);
        druck->Qu_Druck_schliessen();
        druck->Qu_Druck_Vereinsstamm.setSql(QStringLiteral("select * from vereinsstamm where id = ?"));
        druck->Qu_Druck_Vereinsstamm.setParams({AktVereinsstammID});
        // The query and the title set further down both depend on nurEigener and have to stay in
        // step, or the heading would name the wrong chart.
        druck->Qu_Druck_ktoplan.setSql(d::kontenplanAbfrage(nurEigener));
        druck->Qu_Druck_ktoplan.setParams({AktVereinsstammID});
        Report& bericht = druck->frxReport_Main;
        if (bericht.loadFromFile(Datenpfad + QStringLiteral("Reports") + PfadTrenner + QStringLiteral("V_Kontenplan.fr3")))
            druck->SetzString(QStringLiteral("Memo_Titel"), nurEigener ? QStringLiteral("Eigener Kontenplan")
                                                                       : QStringLiteral("Gesamter Kontenplan"));
        // Needs the SQL and parameters of both queries to be in place. If it throws, the refreshed
        // class names are not committed either.
        bericht.prepareReport();
        t.commit();
        bericht.showPreparedReport();
        druck->frxPreview_Main->first();
    }
    // Called outside the block, once the transaction and the beschaeftigt object have ended.
    druck->SB_DruckenClick();
}

// ---------------------------------------------------------------- help

void TFrame_Buch_Ktoplan::SB_HelpClick(QObject* sender)
{
    // The cast gives null when the sender is not a widget, so that is what the called method
    // receives in this case.
    HilfeKnopfGedrueckt(qobject_cast<QWidget*>(sender));
}

void TFrame_Buch_Ktoplan::HilfeEinAus(QObject* sender)
{
    // Each screen-preparing method passes the help button of its own panel, usually as its last
    // step, so the help texts follow the panel being shown.
    HilfeTexteZeigen(qobject_cast<QWidget*>(sender));
}
