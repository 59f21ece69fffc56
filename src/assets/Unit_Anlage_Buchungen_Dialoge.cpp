// The four bookings on the open asset: special depreciation, manual
// depreciation, disposal and the correction of the period opening. Each
// stages its row, lets the recalculation decide, and either keeps it or
// discards it; the dialog stays open after a refusal.

#include "assets/Unit_Anlage_Buchungen.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Maske.h"
#include "bookkeeping/BookingEntryMath.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

namespace anlage_dialoge_detail {

Database& db()
{
    return Form_DataCon->FDConnection;
}

void infoZeigen(TGroupBox* info, TRectangle* panel)
{
    info->setParent(panel);
    info->move(24, 52);
    info->show();
}

// A positive value typed into an amount field; no value for an empty
// field, one that is no number or one not above 0.
std::optional<Money> positiverWert(const QString& text)
{
    const auto z = entrymath::readDecimal(text);
    if (!z || *z <= Money())
        return std::nullopt;
    return z;
}

void fertig();

// Stages one depreciation row with the amount of the field and lets the
// recalculation decide. When it is kept, the ledger shows it before it
// counts (fertig); true then. A refusal ends the click, so that the row is
// rolled back before its message shows and the dialog stays as it was.
bool afaBuchen(TEdit* wert, TEdit* bemerkung, const QDate& datum, const QString& leerMeldung,
               const QString& nullMeldung, bool sonder)
{
    if (wert->text().trimmed().isEmpty() || !entrymath::readDecimal(wert->text())) {
        showMessageFor(wert, leerMeldung);
        return false;
    }
    const auto betrag = positiverWert(wert->text());
    if (!betrag) {
        showMessageFor(wert, nullMeldung);
        return false;
    }
    bemerkung->setText(Form_DataCon->AlleSonderzeichenEntfernen(bemerkung->text()));
    Transaction t(db());
    const Money afa = DezimalRunden(-*betrag, 2);
    if (sonder)
        SonderabschreibungVormerken(AktAnlageID, bemerkung->text(), datum, afa);
    else
        ManuelleAfaVormerken(AktAnlageID, bemerkung->text(), datum, afa);
    AnlageNeuBerechnenOderAblehnen(AktAnlageID, 1);
    fertig();
    t.commit();
    return true;
}

// The ledger read again and the dialog closed. Called before the booking is
// committed: another program that takes the data file in between cannot
// leave a booked row behind a dialog still open, which a second OK would
// book twice.
void fertig()
{
    ProzessSignalSenden(QStringLiteral("Anl_Anlage_Auswaehlen"));
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}

} // namespace anlage_dialoge_detail

void TFrame_Anlage_Buchungen::AnlagenInfoFuellen()
{
    const QVariantList r = anlage_dialoge_detail::db().firstRow(
        QStringLiteral("select anlagennummer, bezeichnung1, bezeichnung2, anlagenklasser_id from anlagenstammsatz "
                       "where id = ?"),
        {AktAnlageID});
    if (r.isEmpty())
        throw AppError(QStringLiteral("Anlage ID nicht gültig"));
    Edit_SonderAfa_Anlagennummer->setText(r[0].toString());
    Edit_SonderAfa_Bez1->setText(r[1].toString());
    Edit_SonderAfa_Bez2->setText(r[2].toString());
    Edit_SonderAfa_Klasse->setText(QString::number(Form_DataCon->GetAnlageklasse(r[3].toLongLong())));
}

// ---------------------------------------------------------------- preparation

void TFrame_Anlage_Buchungen::BildschirmbereitenSonderAfa()
{
    AnlagenInfoFuellen();
    anlage_dialoge_detail::infoZeigen(GroupBox_Info_Anlage, Rect_Sonderabschreibung);
    Edit_SonderAfa_Wert->setText(QStringLiteral("0,00"));
    DateEditt_SonderAfa_Datum->setDate(EndeWJ);
    Edit_SonderAfa_Bemerkung->clear();
    HilfeUmschalten(SB_Help_SonderAfa);
}

void TFrame_Anlage_Buchungen::BildschirmbereitenAfaManuell()
{
    AnlagenInfoFuellen();
    anlage_dialoge_detail::infoZeigen(GroupBox_Info_Anlage, Rect_Manuelle_Afa);
    Edit_AfaManuell_Wert->setText(QStringLiteral("0,00"));
    DateEdit_Afa_Manuell->setDate(BeginnWJ);
    Edit_AfaManuell_Bemerkung->clear();
    HilfeUmschalten(SB_Help_Manuelle_Afa);
}

void TFrame_Anlage_Buchungen::BildschirmbereitenAbgang()
{
    AnlagenInfoFuellen();
    anlage_dialoge_detail::infoZeigen(GroupBox_Info_Anlage, Rect_Abgang);
    DateEdit_abgangsdatum->setDate(BeginnWJ);
    Edit_ABgangbemerkung->clear();
    HilfeUmschalten(SB_Help_Abgang);
}

void TFrame_Anlage_Buchungen::Bildschirmbereiten_PeriodenEroeffnung()
{
    namespace m = anlage_maske;
    AnlagenInfoFuellen();
    anlage_dialoge_detail::infoZeigen(GroupBox_Info_Anlage, Rect_PerEroeffKorrektur);
    Database& db = anlage_dialoge_detail::db();
    const QDate kauf =
        QDate::fromString(db.scalar(QStringLiteral("select anschaffungsdatum from anlagenstammsatz where id = ?"),
                                    {AktAnlageID})
                              .toString()
                              .left(10),
                          QStringLiteral("yyyy-MM-dd"));
    DateEdit_Periode_Anschlaffungsdatum->setDate(kauf.isValid() ? kauf : BeginnWJ);
    const QVariantList r = db.firstRow(QStringLiteral("select wert_anschaffung, wert_wj_begin from anlagenbuchungen "
                                                      "where anlagenstammsatz_id = ? and buchungsart = "
                                                      "'Periodeneröffnung' and geloescht = 2"),
                                       {AktAnlageID});
    Edit_Periode_Anschaffungswert->setText(entrymath::amountText(m::betrag(r.value(0))));
    Edit_Periode_Eroeffnung->setText(entrymath::amountText(m::betrag(r.value(1))));
    HilfeUmschalten(SB_Korr_Per);
}

// ---------------------------------------------------------------- OK of the four dialogs

void TFrame_Anlage_Buchungen::CB_SonderAfa_Klasse_OKClick(QObject*)
{
    namespace d = anlage_dialoge_detail;
    if (!SchreibrechtePruefen())
        return;
    // An error ends the click, which puts the dialog back as it was.
    d::afaBuchen(Edit_SonderAfa_Wert, Edit_SonderAfa_Bemerkung, DateEditt_SonderAfa_Datum->date(),
                 QStringLiteral("Bitte geben Sie einen gültigen Wert für die Sonderabschreibung ein. Es muss sich "
                                "hierbei um eine Zahl größer 0 handelt."),
                 QStringLiteral("Bitte geben Sie einen gültigen Wert für die Sonderabschreibung ein. Es muss sich "
                                "hierbei um eine Zahl größer 0 handelt."),
                 true);
}

void TFrame_Anlage_Buchungen::CB_AfaManuell_OKClick(QObject*)
{
    namespace d = anlage_dialoge_detail;
    if (!SchreibrechtePruefen())
        return;
    const QString meldung = QStringLiteral("Bitte geben Sie einen gültigen Wert für die Abschreibung ein. Es muss sich "
                                           "hierbei um eine Zahl größer 0 handelt.");
    d::afaBuchen(Edit_AfaManuell_Wert, Edit_AfaManuell_Bemerkung, DateEdit_Afa_Manuell->date(), meldung, meldung,
                 false);
}

void TFrame_Anlage_Buchungen::CB_OK_AbgangClick(QObject*)
{
    namespace d = anlage_dialoge_detail;
    if (!SchreibrechtePruefen())
        return;
    const QDate datum = DateEdit_abgangsdatum->date();
    Database& db = d::db();
    const QVariant spaeter = db.scalar(
        QStringLiteral("select 1 from anlagenbuchungen where anlagenstammsatz_id = ? and buchungsdatum > ? and "
                       "geloescht = 2 and buchungsart in ('Umbuchung', 'Abschreibung manuell', 'Zugang', "
                       "'Sonderabschreibung') limit 1"),
        {AktAnlageID, anlage_maske::isoTag(datum)});
    if (spaeter.isValid()) {
        showMessageFor(DateEdit_abgangsdatum, QStringLiteral(
            "Das eingegebene Abgangsdatum kann nicht verwendet werden, da es manuelle Buchungen (manuelle "
            "Abschreibungen, Sonderabschreibungen, Zugänge oder Umbuchungen) auf dieser Anlage gibt, die nach dem "
            "gewählten Abgangsdatum liegen."));
        return;
    }
    {
        // A refusal ends the click: nothing of it stays, the dialog stays open.
        Transaction t(db);
        AnlagenbuchungenVerwerfen();
        AnlageNeuBerechnenOderAblehnen(AktAnlageID, 1, datum);
        AbgangKennzeichenAbgleichen(AktAnlageID);
        d::fertig();
        t.commit();
    }
}

void TFrame_Anlage_Buchungen::CB_Periode_OKClick(QObject*)
{
    namespace d = anlage_dialoge_detail;
    namespace m = anlage_maske;
    if (!SchreibrechtePruefen())
        return;
    const auto eroeffnung = entrymath::readDecimal(Edit_Periode_Eroeffnung->text());
    const auto anschaffung = entrymath::readDecimal(Edit_Periode_Anschaffungswert->text());
    // Both fields may be refused: the focus goes to the first.
    if (!eroeffnung)
        showMessageFor(Edit_Periode_Eroeffnung,
                       QStringLiteral("Bitte geben Sie einen gültigen Wert im Feld \"Wert Periodenbeginn\" ein."));
    if (!anschaffung)
        showMessageFor(eroeffnung ? Edit_Periode_Anschaffungswert : nullptr,
                       QStringLiteral("Bitte geben Sie einen gültigen Wert im Feld \"Anschaffungswert\" ein."));
    if (!eroeffnung || !anschaffung)
        return;
    Database& db = d::db();
    {
        Transaction t(db);
        AnlagenbuchungenVerwerfen();
        db.exec(QStringLiteral("update anlagenbuchungen set geloescht = 20 where buchungsart = 'Periodeneröffnung' and "
                               "anlagenstammsatz_id = ? and geloescht = 2"),
                {AktAnlageID});
        db.exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, buchungsdatum, anlagenstammsatz_id, "
                               "buchungsart, wert_anschaffung, wert_wj_begin, reihenfolge, erstell_zeit, erstell_user, "
                               "geloescht) values (?, ?, ?, 'Periodeneröffnung', ?, ?, 1, ?, ?, 10)"),
                {AktVereinsstammID, m::isoTag(BeginnWJ), AktAnlageID, QVariant::fromValue(*anschaffung),
                 QVariant::fromValue(*eroeffnung), m::jetzt(), AktNutzer});
        // A refusal ends the click: the old opening row is live again, the
        // new one gone, the dialog open as it was.
        AnlageNeuBerechnenOderAblehnen(AktAnlageID, 1);
        AnlagenbuchungenBestaetigen();
        db.exec(QStringLiteral("update anlagenstammsatz set anschaffungsdatum = ? where id = ?"),
                {m::isoTag(DateEdit_Periode_Anschlaffungsdatum->date()), AktAnlageID});
        d::fertig();
        t.commit();
    }
}

void TFrame_Anlage_Buchungen::CB_SonderAfa_Klasse_AbbrechenClick(QObject*)
{
    Edit_SonderAfa_Wert->clear();
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}
