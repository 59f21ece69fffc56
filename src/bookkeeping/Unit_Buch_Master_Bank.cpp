// Bank-assisted entry: the imported bank lines of the account are booked
// one by one. A line proposes contra account, VAT, areas, cost centres and
// remark of the most recent earlier booking of a similar line, and brings
// its own date and amount.

#include "bookkeeping/Unit_Buch_Master.h"

#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Master.h"
#include "evaluation/Unit_Buch_Bank.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QSignalBlocker>

namespace buch_master_bank_detail {

// Columns of the bank list.
enum Spalte { C_Status, C_Belegnr, C_Datum, C_Betrag, C_Empaenger, C_Verwendung, C_ID, Spalten };

const QString kOffen = QStringLiteral("offen");
const QString kVerbucht = QStringLiteral("verbucht");

QString betragText(double betrag)
{
    return formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"), Money::fromDouble(betrag, Rounding::HalfAwayFromZero));
}

// The cells of one bank line from the current row of the query.
void zeileSchreiben(TStringGrid* g, int zeile, Dataset& q)
{
    const auto f = [&q](const char* name) { return q.fieldByName(QString::fromLatin1(name)); };
    const auto ganzzahl = [](const Field& feld) { return feld.isNull() ? QString() : QString::number(feld.toInt64()); };
    g->setCells(C_Status, zeile, f("status").toString());
    g->setCells(C_Belegnr, zeile, ganzzahl(f("belegnummer")));
    g->setCells(C_Datum, zeile, formatDate(f("datum").toDate(), FormatDE));
    g->setCells(C_Betrag, zeile, f("betrag").isNull() ? QString() : betragText(f("betrag").toDouble()));
    g->setCells(C_Empaenger, zeile, f("empfaenger").toString());
    g->setCells(C_Verwendung, zeile, f("verwendungszweck").toString());
    g->setCells(C_ID, zeile, ganzzahl(f("id")));
}

// Selects the row without the selection handler.
void stillWaehlen(TStringGrid* g, int zeile)
{
    const QSignalBlocker still(g);
    g->selectRow(zeile);
    if (QTableWidgetItem* zelle = g->item(zeile, 0))
        g->scrollToItem(zelle);
}

} // namespace buch_master_bank_detail

// ---------------------------------------------------------------- start

bool TFrame_Buch_Master::BildschirmBereitenStartBank()
{
    linkeKnopfgruppe(1110);
    Rec_Buch_Erfass->hide();
    Rect_right_Base->hide();
    Rec_Buch_beenden->show();
    for (QWidget* w : std::initializer_list<QWidget*>{SB_Buch_Speichern, SB_Bankpos_manuell, SB_Erfass_Beenden,
                                                      SB_Betrag_Splitten, SB_Bank_Umsatz, Line_Bank, Layout_Bemerkung,
                                                      SB_Bank_loeschen, Layout_Bank_Grind})
        w->show();
    setMargins(RectGridBase, QMargins(0, 10, 0, 0));
    Layout_Suche->hide();
    Layout_Buchhaltung->show();
    Rec_Bankinfos->show();
    setAlign(Rec_Bankinfos, TAlignLayout::Client);
    setAlign(RectGridBase, TAlignLayout::Bottom);
    RectGridBase->resize(RectGridBase->width(), 120);

    // Every bank line shows the document number of its live booking.
    Form_DataCon->FDConnection.exec(
        QStringLiteral("update bankdaten set belegnummer = (select belegnummer from buchungen where "
                       "bankdaten.buchungen_id = buchungen.id and buchungen.geloescht = 2) where vereinsstamm_id = ?"),
        {AktVereinsstammID});

    RectBuchungen->show();
    SB_Buch_Speichern->setEnabled(true);
    SB_Bankpos_manuell->setEnabled(true);
    SB_Betrag_Splitten->setEnabled(true);
    SpeichernBinden();
    Layout_BackBackResized(this);
    return BankGridfuellen();
}

bool TFrame_Buch_Master::BankGridfuellen()
{
    namespace d = buch_master_bank_detail;
    TStringGrid* g = StringGrid_Bank;
    Dataset q(Form_DataCon->FDConnection);
    q.setSql(QStringLiteral("select * from bankdaten where vereinsstamm_id = ? and fin_kto_id = ? order by datum, id"));
    q.setParams({AktVereinsstammID, AktFinanzkontoID});
    q.open();
    int gewaehlt = -1;
    {
        const QSignalBlocker still(g);
        g->setUpdatesEnabled(false);
        Form_DataCon->ClearGrid(g);
        g->setRowCount(q.recordCount());
        for (int zeile = 0; !q.eof(); q.next(), ++zeile) {
            d::zeileSchreiben(g, zeile, q);
            if (gewaehlt < 0 && g->cells(d::C_Status, zeile) == d::kOffen)
                gewaehlt = zeile;
        }
        g->setUpdatesEnabled(true);
    }
    const bool leer = q.recordCount() == 0;
    q.close();
    if (leer) {
        g->setEnabled(false);
        EingabefelderLeeren();
        UStBlockUmschalten(false);
        EingabefelderSperren(true);
        m_bankzeileInArbeit = -1;
        EingabeMerken();
        return false;
    }
    g->setEnabled(true);
    UStBlockUmschalten(false);
    EingabefelderSperren(false);
    d::stillWaehlen(g, std::max(gewaehlt, 0));
    StringGrid_BankSelChanged(g);
    return true;
}

void TFrame_Buch_Master::KeineBankdatenMelden()
{
    showMessage(QStringLiteral("Bitte führen Sie zuerst die Funktion \"Kontoumsätze laden\" durch, um "
                               "Kontodaten für dieses Finanzkonto in das Programm zu importieren."));
}

// ---------------------------------------------------------------- a line

void TFrame_Buch_Master::StringGrid_BankSelChanged(QObject*)
{
    namespace d = buch_master_bank_detail;
    BemerkungHistorie.clear();
    TStringGrid* g = StringGrid_Bank;
    const int zeile = g->selectedRow();
    if (g->rowCount() == 0 || zeile < 0 || g->cells(d::C_ID, zeile).isEmpty())
        return;
    // A refused change of line leaves the line under way the one shown, so
    // that the same line chosen again is read.
    PutBackOnError::keep(m_bankzeileInArbeit);
    m_bankzeileInArbeit = zeile;
    if (g->cells(d::C_Status, zeile) == d::kVerbucht) {
        RectBuchungen->hide();
        SB_Buch_Speichern->setEnabled(false);
        SB_Betrag_Splitten->setEnabled(false);
        Layout_Bemerkung->setEnabled(false);
        Text6->show();
        EingabeMerken();
        return;
    }
    Text6->hide();
    SB_Betrag_Splitten->setEnabled(true);
    Layout_Bemerkung->setEnabled(true);
    RectBuchungen->show();
    SB_Buch_Speichern->setEnabled(true);
    SB_Bankpos_manuell->setEnabled(true);
    EingabefelderLeeren();

    TForm_DataCon* dc = Form_DataCon;
    const QString empfaenger = g->cells(d::C_Empaenger, zeile);
    const QString zweck = g->cells(d::C_Verwendung, zeile);
    const QString betrag = g->cells(d::C_Betrag, zeile);
    const qint64 vorschlag = BankVorschlagSuchen(empfaenger, zweck, betrag);
    if (vorschlag != 0 && BankVorschlagGueltig(vorschlag)) {
        dc->TabOeffnen(dc->Qu_Help,
                       QStringLiteral("select *, ktoplan.ktobezeichnung, ktoplan.ktonummer, mwstschluessel.schluessel, "
                                      "mwstschluessel.bezeichnung from buchungen inner join ktoplan on "
                                      "buchungen.gegenkto_ktoplan_id = ktoplan.id left outer join mwstschluessel on "
                                      "buchungen.mwstschluessel_id = mwstschluessel.id where buchungen.id = ?"),
                       {vorschlag});
        if (!dc->Qu_Help.eof())
            BuchungInMaskeLaden();
        dc->Qu_Help.close();
        const QString gegen = EditGegenkonto->text();
        if (gegen.size() >= 2 && dc->CheckObFinanzkonto(gegen.toLongLong()))
            GegenKontoAktualisieren(1);
    }

    EditDatum->setText(g->cells(d::C_Datum, zeile));
    EditBetrag->setText(betrag);
    const qint64 beleg = NaechsteBelegnummer();
    EditBeleg->setText(beleg > 0 ? QString::number(beleg) : QString());
    BemerkungHistorie = EditBemerkung->text();
    if (RB_Bemerkung_Verwendungszweck->isChecked())
        EditBemerkung->setText(zweck);
    if (RB_Bemerkung_Beguenstigter->isChecked())
        EditBemerkung->setText(empfaenger);

    UStSenkung2020Pruefen(2);
    // A remembered text that cannot be the field's makes the exit handler
    // compute for the new amount.
    if (UStAktiv) {
        FeldinhaltBeimBetreten = QStringLiteral("9999");
        if (Edit_UStSatz->isEnabled())
            Edit_UStSatzExit();
        else
            Edit_UStSchluesselExit();
    } else {
        FeldinhaltBeimBetreten = QStringLiteral("9999999");
        EditBetragExit();
    }
    UStBlockUmschalten(false);
    EingabefelderSperren(false);
    TextBeenden->setText(QStringLiteral("Erfassung abbrechen"));
    EingabeMerken();
}

void TFrame_Buch_Master::StringGrid_BankZeileGewechselt()
{
    if (m_bankwechselFrage)
        return;
    const int zeile = StringGrid_Bank->selectedRow();
    // The line under way chosen again keeps what is typed for it.
    if (zeile == m_bankzeileInArbeit)
        return;
    if (m_bankzeileInArbeit < 0 || !EingabeGetippt()) {
        StringGrid_BankSelChanged(StringGrid_Bank);
        return;
    }
    // Asked in the middle of the click, the list would still select the
    // clicked line after "Nein"; asked once it is done, the line under way
    // is selected again.
    m_bankwechselFrage = true;
    QMetaObject::invokeMethod(
        this, [this] { runUserHandler([this] { BankzeileWechselFragen(); }); }, Qt::QueuedConnection);
}

void TFrame_Buch_Master::BankzeileWechselFragen()
{
    m_bankwechselFrage = false;
    TStringGrid* g = StringGrid_Bank;
    // Back on the line under way, or the entry ended meanwhile.
    if (g->selectedRow() == m_bankzeileInArbeit || Rec_Bankinfos->isHidden())
        return;
    // The click that marked the other line is over: should the change stop
    // with an error (the data file locked), the line under way is marked
    // again, as after "Nein", and the entry goes on showing it.
    PutBackOnError::record(
        [g, zeile = m_bankzeileInArbeit] { buch_master_bank_detail::stillWaehlen(g, zeile); });
    if (!EingabeVerwerfenBestaetigt()) {
        buch_master_bank_detail::stillWaehlen(g, m_bankzeileInArbeit);
        return;
    }
    // Receipts attached for the dropped booking do not go to the next one.
    // They go only together with the next line shown: a lock while it is
    // read puts the line under way back with its receipts.
    Transaction t(Form_DataCon->FDConnection);
    if (Frame_Doku_Master && Frame_Doku_Master->TempDokumenteVorhanden())
        Frame_Doku_Master->TempModulIDLoeschen(false);
    StringGrid_BankSelChanged(g);
    t.commit();
}

qint64 TFrame_Buch_Master::BankVorschlagSuchen(const QString& empfaenger, const QString& zweck, const QString& betrag)
{
    Database& db = Form_DataCon->FDConnection;
    // "+1.234,56" as the number 1234.56.
    QString zahl = betrag;
    zahl.remove(u'.');
    zahl.replace(u',', u'.');
    bool ok = false;
    const double wert = zahl.toDouble(&ok);
    const QVariant a = ok ? QVariant(wert) : QVariant();
    // The account's id without the period's year and month: the same
    // account of the club in earlier booking years matches too.
    const QString k = QString::number(AktFinanzkontoID).mid(4);
    const QString endetAuf = QStringLiteral(" and buchungen_id not null and fin_kto_id like '%' || ? order by datum desc");
    const QString enthaelt =
        QStringLiteral(" and buchungen_id not null and fin_kto_id like '%' || ? || '%' order by datum desc");
    const struct {
        bool frage;
        QString sql;
        QVariantList werte;
    } abfragen[] = {
        {empfaenger.size() >= 2, QStringLiteral("select buchungen_id from bankdaten where betrag = ? and empfaenger = ?")
                                     + endetAuf,
         {a, empfaenger, k}},
        {zweck.size() >= 2, QStringLiteral("select buchungen_id from bankdaten where betrag = ? and verwendungszweck = ?")
                                + enthaelt,
         {a, zweck, k}},
        {empfaenger.size() >= 2, QStringLiteral("select buchungen_id from bankdaten where empfaenger = ?") + enthaelt,
         {empfaenger, k}},
        {zweck.size() >= 2, QStringLiteral("select buchungen_id from bankdaten where verwendungszweck = ?") + enthaelt,
         {zweck, k}},
        {true, QStringLiteral("select buchungen_id from bankdaten where betrag = ?") + enthaelt, {a, k}},
    };
    for (const auto& abfrage : abfragen) {
        if (!abfrage.frage)
            continue;
        const QVariant id = db.scalar(abfrage.sql, abfrage.werte);
        if (id.isValid() && !id.isNull())
            return id.toLongLong();
    }
    return 0;
}

bool TFrame_Buch_Master::BankVorschlagGueltig(qint64 buchungsId)
{
    TForm_DataCon* dc = Form_DataCon;
    const QVariantList r = dc->FDConnection.firstRow(
        QStringLiteral("select ktoplan.ktonummer, mwstschluessel.schluessel, buchungen.datum, buchungen.kst1_id, "
                       "buchungen.kst2_id, buchungen.kst3_id, buchungen.kst4_id, buchungen.kst5_id from buchungen "
                       "inner join ktoplan on buchungen.gegenkto_ktoplan_id = ktoplan.id left outer join "
                       "mwstschluessel on buchungen.mwstschluessel_id = mwstschluessel.id where buchungen.id = ?"),
        {buchungsId});
    if (r.isEmpty())
        return false;
    if (!dc->CheckKontoExistiertOhneMeldung(r[0].toInt()))
        return false;
    if (UStAktiv && !r[1].isNull()) {
        const QDate datum = QDate::fromString(r[2].toString().left(10), QStringLiteral("yyyy-MM-dd"));
        if (dc->CheckUstSchluessel(r[1].toLongLong(), datum, false) == -1)
            return false;
    }
    for (int k = 3; k < 8; ++k)
        if (!r[k].isNull() && dc->CheckKstOhneMeldung(static_cast<int>(dc->GetKstNum(r[k].toLongLong()))) == -1)
            return false;
    return true;
}

// ---------------------------------------------------------------- after a posting

void TFrame_Buch_Master::Bankimport_BankZeileAktualisieren_NeueBuchung()
{
    namespace d = buch_master_bank_detail;
    TStringGrid* g = StringGrid_Bank;
    const int zeile = g->selectedRow();
    if (zeile >= 0 && !g->cells(d::C_ID, zeile).isEmpty()) {
        Dataset q(Form_DataCon->FDConnection);
        q.setSql(QStringLiteral("select * from bankdaten where id = ?"));
        q.setParams({g->cells(d::C_ID, zeile).toLongLong()});
        q.open();
        if (!q.eof())
            d::zeileSchreiben(g, zeile, q);
        q.close();
    }
    int offen = -1;
    for (int z = std::max(zeile, 0); z < g->rowCount() && offen < 0; ++z)
        if (g->cells(d::C_Status, z) == d::kOffen)
            offen = z;
    if (!SplittRestbetrag.isZero()) {
        // The next part of the split is booked from the same line.
        EingabefelderLeeren();
        EingabeMerken();
        return;
    }
    if (g->rowCount() == 0)
        return;
    int ziel = offen;
    if (ziel < 0 && g->cells(d::C_Status, g->rowCount() - 1) != d::kVerbucht) {
        // No open line follows: the first open line of the list, or else
        // the first line.
        for (int z = 0; z < g->rowCount() && ziel < 0; ++z)
            if (g->cells(d::C_Status, z) == d::kOffen)
                ziel = z;
    }
    // The line is prepared again even when it stays selected, so a booked
    // line never stays ready for entry.
    d::stillWaehlen(g, std::max(ziel, 0));
    StringGrid_BankSelChanged(g);
}

// ---------------------------------------------------------------- marked by hand

void TFrame_Buch_Master::SB_Bankpos_manuellClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    namespace d = buch_master_bank_detail;
    TStringGrid* g = StringGrid_Bank;
    const int zeile = g->selectedRow();
    if (zeile < 0 || g->cells(d::C_ID, zeile).isEmpty())
        return;
    const QString frage = g->cells(d::C_Status, zeile) == d::kVerbucht
        ? QStringLiteral("Achtung: Der Status der Zeile steht momentan auf \"verbucht\". Möchten Sie die Beziehung "
                         "zur entsprechenden Finanzbuchung löschen und den Status auf \"manuell\" ändern?")
        : QStringLiteral("Möchten Sie den Status der ausgewählten Zeile auf \"manuell\" ändern?");
    const auto antwort = messages().ask(frage, MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::No);
    BankzeileManuellAusfuehren(antwort == QMessageBox::Yes ? 6 : 7);
}

void TFrame_Buch_Master::BankzeileManuellAusfuehren(int antwort)
{
    namespace d = buch_master_bank_detail;
    if (antwort != 6 || !SchreibrechtePruefen())
        return;
    TStringGrid* g = StringGrid_Bank;
    const int zeile = g->selectedRow();
    if (zeile < 0 || g->cells(d::C_ID, zeile).isEmpty())
        return;
    // The line counts as done by hand only together with the entry read
    // for it.
    Transaction t(Form_DataCon->FDConnection);
    Form_DataCon->FDConnection.exec(QStringLiteral("update bankdaten set status = 'manuell', belegnummer = null, "
                                                   "buchungen_id = null where id = ? and vereinsstamm_id = ?"),
                                    {g->cells(d::C_ID, zeile).toLongLong(), AktVereinsstammID});
    g->setCells(d::C_Status, zeile, QStringLiteral("manuell"));
    g->setCells(d::C_Belegnr, zeile, QString());
    StringGrid_BankSelChanged(g);
    t.commit();
}

void TFrame_Buch_Master::Men_DetailsClick(QObject*)
{
    namespace d = buch_master_bank_detail;
    TStringGrid* g = StringGrid_Bank;
    const int zeile = g->selectedRow();
    if (zeile < 0 || g->cells(d::C_ID, zeile).isEmpty()) {
        showMessage(QStringLiteral("Bitte markieren Sie zuerst eine Zeile."));
        return;
    }
    const QTableWidgetItem* kopf = g->horizontalHeaderItem(d::C_Verwendung);
    showMessage(QStringLiteral("Details zur aufgerufenen Zeile:\r\rDatum: ") + g->cells(d::C_Datum, zeile)
                + QStringLiteral("\r\rBetrag: ") + g->cells(d::C_Betrag, zeile) + QStringLiteral("\r\rEmpfänger: ")
                + g->cells(d::C_Empaenger, zeile) + QStringLiteral("\r\r") + (kopf ? kopf->text() : QString())
                + QStringLiteral(": ") + g->cells(d::C_Verwendung, zeile));
}

// ---------------------------------------------------------------- remark source

void TFrame_Buch_Master::RB_Bemerkung_HistorieClick(QObject*)
{
    BemerkungAusQuelle(BemerkungHistorie);
}

void TFrame_Buch_Master::RB_Bemerkung_BeguenstigterClick(QObject*)
{
    BemerkungAusQuelle(StringGrid_Bank->cells(buch_master_bank_detail::C_Empaenger, StringGrid_Bank->selectedRow()));
}

void TFrame_Buch_Master::RB_Bemerkung_VerwendungszweckClick(QObject*)
{
    BemerkungAusQuelle(StringGrid_Bank->cells(buch_master_bank_detail::C_Verwendung, StringGrid_Bank->selectedRow()));
}

void TFrame_Buch_Master::BemerkungAusQuelle(const QString& text)
{
    EditBemerkung->setText(text);
    // The program fills the remark from the chosen source, as it does for
    // every following line: nothing typed is lost when it goes.
    m_eingabeBeimStart[EntryField::Bemerkung] = EditBemerkung->text();
}

// ---------------------------------------------------------------- the bank screen's panels

void TFrame_Buch_Master::SB_Bank_UmsatzClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    Frame_Buch_Bank->Bildschirmbereiten_Start();
    RechteckSignalSenden(Frame_Buch_Bank->Rect_Bank_Import_start, 0.5);
}

void TFrame_Buch_Master::SB_Bank_loeschenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    Frame_Buch_Bank->Bildschirmbereiten_Bank_Loeschen();
    RechteckSignalSenden(Frame_Buch_Bank->Rect_Bank_loesch, 0.5);
}
