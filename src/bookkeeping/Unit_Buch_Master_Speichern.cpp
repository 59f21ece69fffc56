// Saving an entry: the field being edited is completed, the entry
// validated and posted. The rows are written by BookingWriter; everything a
// posting writes runs in one transaction, and a failure leaves the rows,
// the running balance, the split and the fields as they were.

#include "bookkeeping/Unit_Buch_Master.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/BookingEntryMath.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Eroeffnungsabgleich.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Master.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QSignalBlocker>
#include <optional>

namespace buch_speichern_detail {

const QString kAnlagenzugang = QStringLiteral("ANLAGENZUGANG");

std::optional<Money> betragOderNichts(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return entrymath::decimal(text);
}

Money betragOderNull(const QString& text)
{
    return betragOderNichts(text).value_or(Money());
}

std::optional<qint64> zahlOderNichts(const QString& text)
{
    bool ok = false;
    const qint64 z = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(z) : std::nullopt;
}

// rate * amount / 100 rounded once to cents, halves away from zero.
Money steuerAusSatz(Money satz, Money betrag)
{
    const __int128 produkt = static_cast<__int128>(satz.raw()) * betrag.raw();
    const __int128 cent = divideRounded(produkt, static_cast<__int128>(Money::Scale) * 100 * 100, Rounding::HalfAwayFromZero);
    return Money::fromRaw(static_cast<qint64>(cent) * 100);
}

} // namespace buch_speichern_detail

// ---------------------------------------------------------------- the save button

void TFrame_Buch_Master::SpeichernBinden()
{
    if (!m_speichernKlick)
        m_speichernKlick = onUserClick(SB_Buch_Speichern, this, [this] { SB_Buch_SpeichernClick(SB_Buch_Speichern); });
}

void TFrame_Buch_Master::SB_Buch_SpeichernClick(QObject*)
{
    // Further clicks do nothing while this one runs; the handler comes back
    // in every case.
    QObject::disconnect(m_speichernKlick);
    m_speichernKlick = {};
    struct Wiederbinden {
        TFrame_Buch_Master* f;
        ~Wiederbinden() { f->SpeichernBinden(); }
    } wiederbinden{this};

    if (EditDatum->hasFocus())
        EditBetrag->setFocus();
    EingabenAbschliessen();
    if (!BuchungEingabenPruefen())
        return;
    if (!SchreibrechtePruefen())
        return;
    UStWarnung(false);
    EditBetrag->setEnabled(true);
    EditGegenkonto->setEnabled(true);

    if (Bearbeitungsmodus == 2) {
        AenderungVerbuchen();
        return;
    }
    if (Bearbeitungsmodus != 1)
        return;
    AnlagenzugangUebergeben();
    if (AnlagenRechenstand.ZugangModus != 1)
        return; // an asset purchase is posted when the asset screens confirm it
    BuchungVerbuchenGGfInklAnlagenReferenz(!Rec_Bankinfos->isHidden());
}

// ---------------------------------------------------------------- asset purchase

void TFrame_Buch_Master::AnlagenzugangUebergeben()
{
    namespace d = buch_speichern_detail;
    TAnlagenRechenstand& stand = AnlagenRechenstand;
    stand.ZugangModus = 2;
    const qint64 konto = Form_DataCon->CheckKontonummer(EditGegenkonto->text().toLongLong(), false);
    if (konto < 0 || Form_DataCon->GetKtoPlanSonderfunktion(konto) != d::kAnlagenzugang) {
        stand.ZugangModus = 1;
        return;
    }

    // The deductible VAT of the purchase.
    Money steuer;
    if (AnzahlVerBereiche == 4 || AnzahlVerBereiche == 2) {
        const std::pair<TCheckBox*, TText*> bereiche[] = {
            {CheckB_USt_I, Text_USt_I}, {CheckB_USt_V, Text_USt_V}, {CheckB_USt_Z, Text_USt_Z}, {CheckB_USt_W, Text_USt_W}};
        for (const auto& [haken, text] : bereiche) {
            const bool zaehlt = AnzahlVerBereiche == 4 || haken == CheckB_USt_I || haken == CheckB_USt_W;
            if (zaehlt && haken->isChecked())
                steuer += d::betragOderNull(text->text());
        }
    } else {
        steuer = d::betragOderNull(EditUStBetrag->text());
    }
    const QDate datum = parseDate(DatumKurzeingabe(EditDatum->text()), FormatDE).value_or(QDate());
    const Money betrag = d::betragOderNull(EditBetrag->text());
    if (const auto schluessel = d::zahlOderNichts(Edit_UStSchluessel->text())) {
        const QVariantList r = Form_DataCon->FDConnection.firstRow(
            QStringLiteral("select ust_0_bereich_100, vst_steuer_mwstkennzahlen_id from mwstschluessel where "
                           "vereinsart_id = ? and schluessel = ? and gueltig_ab <= ? and gueltig_bis >= ?"),
            {Vereinsart, *schluessel, datum, datum});
        if (!r.isEmpty() && r[0].toInt() == 3) {
            // Tax the club owes itself: deductible only as far as the areas
            // (or the key's input-tax figure) allow.
            if (AnzahlVerBereiche != 5)
                steuer -= DezimalRunden(d::steuerAusSatz(d::betragOderNull(Edit_UStSatz->text()), betrag), 2);
            else if (r[1].isNull() || r[1].toLongLong() == 0)
                steuer = -d::betragOderNull(EditUStBetrag->text());
            else
                steuer = Money();
        }
    }
    steuer = -steuer;
    stand.ZugangBetrag = -betrag - steuer;
    if (stand.ZugangBetrag <= Money()) {
        showMessageFor(EditBetrag, QStringLiteral("Der Nettobetrag des Anlagenzugangs muss größer als 0 sein. Bitte "
                                                  "prüfen Sie Betrag und Umsatzsteuer."));
        return;
    }
    const QDate erster(datum.year(), datum.month(), 1);
    if (AnzahlVerBereiche == 5)
        Frame_Anlage_Buchungen->BilschirmBereiten_NeueAnlage(stand.ZugangBetrag, Edit_Bereich->text(),
                                                             QStringLiteral("0"), QStringLiteral("0"),
                                                             QStringLiteral("0"), erster);
    else
        Frame_Anlage_Buchungen->BilschirmBereiten_NeueAnlage(stand.ZugangBetrag, EditIdeellAnteil->text(),
                                                             EditVermoegenAnteil->text(), EditZweckAnteil->text(),
                                                             EditWirtschaftlichAnteil->text(), erster);
    RechteckSignalSenden(Frame_Anlage_Uebersicht->Rect_Neue_Zuakt, 0.5);
    Frame_Anlage_Uebersicht->CK_Anlage_Ueber_Neue_Anlage->setFocus();
}

// ---------------------------------------------------------------- posting

TFrame_Buch_Master::PostingSnapshot TFrame_Buch_Master::postingSnapshot() const
{
    return PostingSnapshot{FinKontoSaldo, SplittRestbetrag, SplittReferenz, LetzteBelegnummer, EditBemerkung->text()};
}

void TFrame_Buch_Master::restorePosting(const PostingSnapshot& s)
{
    FinKontoSaldo = s.saldo;
    SplittRestbetrag = s.splittRestbetrag;
    SplittReferenz = s.splittReferenz;
    LetzteBelegnummer = s.letzteBelegnummer;
    if (EditBemerkung->text() != s.bemerkung)
        EditBemerkung->setText(s.bemerkung);
    if (!SplittRestbetrag.isZero()) {
        Rect_Splitt->show();
        SB_Betrag_Splitten->setEnabled(false);
    }
}

void TFrame_Buch_Master::postingBeiFehlerZuruecklegen(const PostingSnapshot& s)
{
    if (PutBackOnError::recording())
        PutBackOnError::record([this, s] {
            FinKontoSaldo = s.saldo;
            SplittRestbetrag = s.splittRestbetrag;
            SplittReferenz = s.splittReferenz;
            LetzteBelegnummer = s.letzteBelegnummer;
        });
}

BookingInput TFrame_Buch_Master::BuchungseingabeLesen() const
{
    namespace d = buch_speichern_detail;
    BookingInput e;
    e.beleg = EditBeleg->text();
    const auto datum = parseDate(DatumKurzeingabe(EditDatum->text()), FormatDE);
    if (!datum)
        throw AppError(QStringLiteral("Das Buchungsdatum \"%1\" ist kein gültiges Datum.").arg(EditDatum->text()),
                       EditDatum);
    e.datum = *datum;
    e.betrag = entrymath::decimal(EditBetrag->text());
    e.gegenkonto = EditGegenkonto->text().trimmed().toLongLong();
    e.bemerkung = EditBemerkung->text();
    e.anteilI = d::betragOderNull(EditIdeellAnteil->text());
    e.anteilV = d::betragOderNull(EditVermoegenAnteil->text());
    e.anteilZ = d::betragOderNull(EditZweckAnteil->text());
    e.anteilW = d::betragOderNull(EditWirtschaftlichAnteil->text());
    e.ustI = CheckB_USt_I->isChecked();
    e.ustV = CheckB_USt_V->isChecked();
    e.ustZ = CheckB_USt_Z->isChecked();
    e.ustW = CheckB_USt_W->isChecked();
    e.bereichCode = Edit_Bereich->text().trimmed().toInt();
    e.direktSichtbar = !RectUStDirekt->isHidden();
    e.bereichsblockAktiv = Rec_Bereich_Base->isEnabled();
    e.ustSchluessel = Edit_UStSchluessel->text();
    e.ustSatz = d::betragOderNichts(Edit_UStSatz->text());
    e.ustBetrag = d::betragOderNichts(EditUStBetrag->text());
    e.bemessung = {d::zahlOderNichts(Edit_MWSTBemUstKZ->text()), d::betragOderNichts(Edit_MWSTBemUstBetrag->text())};
    e.umsatzsteuer = {d::zahlOderNichts(Edit_MWSTUstKZ->text()), d::betragOderNichts(Edit_MWSTUstBetrag->text())};
    e.vorsteuer = {d::zahlOderNichts(Edit_MWSTVstKZ->text()), d::betragOderNichts(Edit_MWSTVstBetrag->text())};
    e.kst = KstVerteilung;
    if (!Rec_Bankinfos->isHidden())
        e.bankzeile = AusgewaehlteBankzeile();
    return e;
}

qint64 TFrame_Buch_Master::AusgewaehlteBankzeile() const
{
    constexpr int kSpalteID = 6; // C_ID
    const int zeile = StringGrid_Bank->selectedRow();
    return zeile < 0 ? 0 : StringGrid_Bank->cells(kSpalteID, zeile).trimmed().toLongLong();
}

qint64 TFrame_Buch_Master::BuchungssatzSchreiben(int erfassungsart)
{
    BookingInput e = BuchungseingabeLesen();
    const qint64 id =
        BookingWriter(Form_DataCon->FDConnection).BuchungssatzSchreiben(e, erfassungsart, SplittRestbetrag, SplittReferenz);
    if (EditBemerkung->text() != e.bemerkung)
        EditBemerkung->setText(e.bemerkung);
    return id;
}

void TFrame_Buch_Master::FinanzkontenumbuchungVerknuepfen(qint64 id1, qint64 id2)
{
    BookingWriter(Form_DataCon->FDConnection).FinanzkontenumbuchungVerknuepfen(id1, id2);
}

qint64 TFrame_Buch_Master::BuchungSpeichern()
{
    BookingInput e = BuchungseingabeLesen();
    const bool splitt = !SplittRestbetrag.isZero();
    const qint64 id = BookingWriter(Form_DataCon->FDConnection)
                          .BuchungSpeichern(e, BuchungsErfassungsArt, SplittRestbetrag, SplittReferenz);
    if (EditBemerkung->text() != e.bemerkung)
        EditBemerkung->setText(e.bemerkung);
    if (splitt && SplittRestbetrag.isZero()) {
        // The split is complete.
        SB_Betrag_Splitten->setEnabled(true);
        Rect_Splitt->hide();
    }
    return id;
}

void TFrame_Buch_Master::AnlagenzugangVerknuepfen(qint64 id)
{
    Database& db = Form_DataCon->FDConnection;
    const QVariantList buchung =
        db.firstRow(QStringLiteral("select belegnummer, datum from buchungen where id = ?"), {id});
    const QDate datum = QDate::fromString(buchung.value(1).toString().left(10), QStringLiteral("yyyy-MM-dd"));
    const QString bemerkung = QStringLiteral("Buchung: ") + buchung.value(0).toString() + QStringLiteral(" vom ")
        + datum.toString(QStringLiteral("dd.MM.yyyy"));
    // A discarded row's id can be handed to a later row: only the staged
    // addition of the chosen asset that no booking has taken yet is linked.
    const int verknuepft = db.exec(
        QStringLiteral("update anlagenbuchungen set buchungen_id = ?, bemerkung = ? where rowid = ? and "
                       "anlagenstammsatz_id = ? and vereinsstamm_id = ? and buchungsart = 'Zugang' and "
                       "buchungen_id is null and (geloescht = 2 or geloescht = 10)"),
        {id, bemerkung, AnlagenRechenstand.ZugangRowid, AktAnlageID, AktVereinsstammID});
    if (verknuepft != 1)
        throw AppError(QStringLiteral("Die Buchung kann nicht gespeichert werden, da der vorgemerkte Anlagenzugang "
                                      "nicht mehr vorhanden ist. Bitte erfassen Sie den Anlagenzugang erneut."));
    if (AnzahlVerBereiche == 0) {
        // The booking takes the asset's usage shares.
        db.exec(QStringLiteral("update buchungen set (prozent_i, prozent_v, prozent_z, prozent_w) = "
                               "(select s.nutzung_proz_i, s.nutzung_proz_v, s.nutzung_proz_z, s.nutzung_proz_w from "
                               "anlagenbuchungen b inner join anlagenstammsatz s on s.id = b.anlagenstammsatz_id "
                               "where b.buchungen_id = ?1), mwst_beruecks_i = 1, mwst_beruecks_v = 1, "
                               "mwst_beruecks_z = 1, mwst_beruecks_w = 1 where id = ?1"),
                {id});
    }
}

bool TFrame_Buch_Master::BuchungVerbuchenGGfInklAnlagenReferenz(bool bankzeileNachfuehren)
{
    if (!SchreibrechtePruefen())
        return false;
    const PostingSnapshot vorher = postingSnapshot();
    const int modus = AnlagenRechenstand.ZugangModus;
    const bool anlage = modus == 3 || modus == 4;
    // The list, the bank line and the balances that show the booking are read
    // before it is committed: another program that takes the data file in
    // between cannot leave a saved booking behind an entry still open, which
    // a second save would book twice.
    Database& db = Form_DataCon->FDConnection;
    // Optional, so that a refusal is rolled back before its message holds
    // the screen: the data file stays free while the user reads it.
    std::optional<Transaction> t(std::in_place, db);
    try {
        LetzteBelegnummer = EditBeleg->text();
        if (anlage)
            EditBemerkung->setText(QStringLiteral("Anlage: ") + QString::number(Form_DataCon->GetAnlagenNummer(AktAnlageID))
                                   + u' ' + Form_DataCon->GetAnlagenBezeichnung(AktAnlageID));
        const qint64 id = BuchungSpeichern();
        if (Frame_Doku_Master)
            Frame_Doku_Master->TempModulIDErsetzen(QString::number(id));
        if (anlage)
            AnlagenzugangVerknuepfen(id);
        Form_DataCon->FloatFinKoTotBerechnenSetzen(AktFinanzkontoID, true);
    } catch (const AppError& fehler) {
        t.reset();
        restorePosting(vorher);
        // Posted from inside the asset dialogs' write, the error is theirs:
        // it ends their click, which rolls that write back before its one
        // message and keeps a lock a lock.
        if (db.transactionDepth() > 0)
            throw;
        showMessageFor(qobject_cast<QWidget*>(fehler.field()), fehler.text());
        return false;
    }
    // Should the rest fail after all, nothing is booked and the entry is
    // put back with the screen.
    postingBeiFehlerZuruecklegen(vorher);

    UStBlockUmschalten(false);
    BuchungsGridfuellen();
    if (BuchungsErfassungsArt == 1) {
        EingabefelderLeeren();
        const QSignalBlocker ohneAuswahlhandler(StringGrid_Buchungen2);
        StringGrid_Buchungen2->setCurrentCell(-1, -1);
        StringGrid_Buchungen2->clearSelection();
    }
    // The next booking starts at its date; during a split the date is
    // closed and the amount keeps the focus.
    EditDatum->setFocus();
    EingabeMerken();
    if (bankzeileNachfuehren)
        Bankimport_BankZeileAktualisieren_NeueBuchung();
    const QString uebernahme = UebernommeneEroeffnungenHinweis(AktVereinsstammID);
    t->commit();
    UebernommeneEroeffnungenMelden(uebernahme);
    return true;
}
