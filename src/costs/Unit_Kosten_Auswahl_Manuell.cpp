// Entry of manual cost rows and budget values of the ledger's cost centre.

#include "costs/Unit_Kosten_Auswahl.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"
#include "platform/ui/FieldButton.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QDate>

namespace kosten_manuell_erfassung_detail {

// None beyond what the cents of a stored amount keep exactly.
std::optional<Money> betragAus(const QString& text)
{
    // Blanks around the text are dropped and the comma is read as the decimal mark. The limit is
    // tested on the amount rounded to two decimals, so text that is no number and an amount too
    // large to store both end as "none". The save method turns that into its message for the
    // amount field.
    const auto betrag = Money::tryParse(text.trimmed(), u',', u'.', Rounding::HalfAwayFromZero);
    if (!betrag || !betrag->rounded(2, Rounding::HalfAwayFromZero).isStorable())
        return std::nullopt;
    return betrag;
}

// Plain text for the amount field when a stored row is opened for change. The point becomes a
// comma, so 1234.5 shows as "1234,5", because the field's character filter has no point and
// betragAus reads the comma as decimal mark.
QString schlicht(Money wert)
{
    return wert.toSql().replace(u'.', u',');
}

// Both help boxes are built at the same place on the panel, so only one may be visible at a time;
// BildschirmBereiten_ManuelleKStBuchung sees to that. Title and text are children of the rectangle
// and disappear with it. The area above y = 40 stays free for the help switch that the caller
// adds.
TRectangle* hilfeTafel(QWidget* parent, const char* name, const QString& titel, const QString& text)
{
    auto* r = makeControl<TRectangle>(parent, name);
    r->setGeometry(548, 16, 328, 340);
    auto* t = makeControl<TText>(r, "Text_Titel", titel);
    t->setFontColor(Farbe::Dunkelrot);
    t->setGeometry(8, 40, 312, 24);
    auto* h = makeControl<TText>(r, "Text_Hilfe", text);
    h->setWordWrap(true);
    h->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    h->setGeometry(8, 68, 312, 220);
    return r;
}

} // namespace kosten_manuell_erfassung_detail

// Builds the panel once and stores each control that other methods need in the frame's public
// fields. It must run before BildschirmBereiten_ManuelleKStBuchung, which writes to these controls
// without testing them for null. Manual rows and budget values share this one panel; title, help
// box and the stored columns follow KstBuchungsModus later.
void kostenAuswahlManuellBauen(TFrame_Kosten_Auswahl* f)
{
    namespace d = kosten_manuell_erfassung_detail;
    f->Rect_Kst_Budget_Erfassen = makePanel(f, "Rect_Kst_Budget_Erfassen", 900, 560);
    QWidget* p = f->Rect_Kst_Budget_Erfassen;
    f->Text_Kst_Man_Titel = makeHeading(p, "Text_Kst_Man_Titel", QStringLiteral("Kostenbuchung erfassen"));
    f->Text_Kst_Man_Titel->setGeometry(24, 16, 700, 36);
    auto beschriftung = [p](const char* name, const QString& text, int y) {
        auto* t = makeControl<TText>(p, name, text);
        t->setGeometry(24, y, 160, 22);
    };
    // The field sits three pixels above its label's y, so that the 28 pixel edit is centred on the
    // 22 pixel label. An empty filter string means that no character filter is set, which only the
    // remark field uses.
    auto feld = [p](const char* name, int y, int w, int max, const QString& zeichen) {
        auto* e = makeControl<TEdit>(p, name);
        e->setGeometry(190, y - 3, w, 28);
        e->setMaxLength(max);
        if (!zeichen.isEmpty())
            e->setFilterChar(zeichen);
        return e;
    };
    beschriftung("Text_Kst", QStringLiteral("Kostenstelle"), 68);
    f->Text_Kst_man_Kstnum = makeControl<TText>(p, "Text_Kst_man_Kstnum");
    f->Text_Kst_man_Kstnum->setGeometry(190, 68, 40, 22);
    f->Text_Kst_man_KstBez = makeControl<TText>(p, "Text_Kst_man_KstBez");
    f->Text_Kst_man_KstBez->setGeometry(236, 68, 300, 22);
    beschriftung("Text_Beleg", QStringLiteral("Belegnummer"), 112);
    // Eighteen digits are the most that can be typed, and every such number fits into the qint64
    // that the save method converts it to, whose limit has nineteen digits.
    f->Edit_Kst_Man_Beleg = feld("Edit_Kst_Man_Beleg", 112, 180, 18, QStringLiteral("0123456789"));
    beschriftung("Text_Datum", QStringLiteral("Datum"), 156);
    f->Edit_Kst_Man_Datum = feld("Edit_Kst_Man_Datum", 156, 180, 20, QStringLiteral("0123456789."));
    beschriftung("Text_Betrag", QStringLiteral("Betrag"), 200);
    // The sign is part of the entry: costs are typed negative and income positive, and saving
    // derives einnahme_ausgabe from it.
    f->Edit_Kst_Man_Betrag = feld("Edit_Kst_Man_Betrag", 200, 180, 15, QStringLiteral("0123456789,-+"));
    f->Edit_Kst_Man_Betrag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    beschriftung("Text_Gegenkonto", QStringLiteral("Gegenkonto"), 244);
    f->Edit_Kst_Man_Kto = feld("Edit_Kst_Man_Kto", 244, 120, 6, QStringLiteral("0123456789"));
    // The search button is made on the account field itself, so the field has to exist first.
    f->BT_Such_GegenKto = makeFieldButton(f->Edit_Kst_Man_Kto, "BT_Such_GegenKto", QStringLiteral("⌕"),
                                          QStringLiteral("Gegenkonto suchen"));
    f->Text_Kst_Man_Kto = makeControl<TText>(p, "Text_Kst_Man_Kto");
    f->Text_Kst_Man_Kto->setGeometry(318, 244, 220, 22);
    beschriftung("Text_Bemerkung", QStringLiteral("Bemerkung"), 288);
    f->Edit_Kst_Man_Bemerkung = feld("Edit_Kst_Man_Bemerkung", 288, 340, 30, QString());
    f->Rect_Hilfe_man_kosten = d::hilfeTafel(
        p, "Rect_Hilfe_man_kosten", QStringLiteral("Manuelle Kostenbuchung"),
        QStringLiteral("Eine manuelle Kostenbuchung steht auf der Kostenstelle ohne Buchung in der Finanzbuchhaltung, "
                       "zum Beispiel Kosten eines früheren Jahres oder ein Anfangswert. Geben Sie den Betrag mit "
                       "Vorzeichen ein: Kosten sind negativ, Erträge positiv."));
    f->Rect_Hilfe_Budget = d::hilfeTafel(
        p, "Rect_Hilfe_Budget", QStringLiteral("Budgetwerte erfassen"),
        QStringLiteral("Budgetwerte planen Erträge und Kosten einer Kostenstelle je Konto. Der Bericht "
                       "\"Budget Vergleich\" stellt sie den Istwerten gegenüber. Geben Sie den Betrag mit Vorzeichen "
                       "ein: Kosten sind negativ, Erträge positiv."));
    // Each help switch sits in its help rectangle: it hides and shows the texts there.
    f->SB_Hilfe_Manuell = makeControl<TSpeedButton>(f->Rect_Hilfe_man_kosten, "SB_Hilfe_Manuell",
                                                    QStringLiteral("         Hilfe ausblenden"));
    f->SB_Hilfe_Manuell->setGeometry(148, 0, 180, 30);
    f->SB_Hilfe_Budget = makeControl<TSpeedButton>(f->Rect_Hilfe_Budget, "SB_Hilfe_Budget",
                                                   QStringLiteral("         Hilfe ausblenden"));
    f->SB_Hilfe_Budget->setGeometry(148, 0, 180, 30);
    f->CB_Manuell_SPeichern = makeControl<TCornerButton>(p, "CB_Manuell_SPeichern", QStringLiteral("OK (Speichern)"));
    f->CB_Manuell_SPeichern->setGeometry(540, 500, 168, 36);
    f->CB_Manuell_Abbrechen = makeControl<TCornerButton>(p, "CB_Manuell_Abbrechen", QStringLiteral("Abbrechen"));
    f->CB_Manuell_Abbrechen->setGeometry(716, 500, 160, 36);

    // Handlers are attached after all controls exist, since several of them touch other fields,
    // such as the account field's exit writing the account name.
    f->Edit_Kst_Man_Datum->setDateEntry(true);
    f->Edit_Kst_Man_Datum->onEnter = [f] { f->Edit_Kst_Man_DatumEnter(); };
    f->Edit_Kst_Man_Datum->onExit = [f] { f->Edit_Kst_Man_DatumExit(); };
    f->Edit_Kst_Man_Betrag->onExit = [f] { f->Edit_Kst_Man_BetragExit(); };
    f->Edit_Kst_Man_Kto->onExit = [f] { f->Edit_Kst_Man_KtoExit(); };
    onUserClick(f->BT_Such_GegenKto, f, [f] { f->BT_Such_GegenKtoClick(f->BT_Such_GegenKto); });
    onUserClick(f->CB_Manuell_SPeichern, f, [f] { f->CB_Manuell_SPeichernClick(f->CB_Manuell_SPeichern); });
    // Cancel runs the same handler as the picker's cancel button; the button is passed along as
    // sender.
    onUserClick(f->CB_Manuell_Abbrechen, f, [f] { f->CB_Kst_AbbrechenClick(f->CB_Manuell_Abbrechen); });
    // The loop variable is captured by value, so each click hands over its own switch and the
    // shared handler can tell the two help boxes apart.
    for (TSpeedButton* h : {f->SB_Hilfe_Manuell, f->SB_Hilfe_Budget})
        onUserClick(h, f, [f, h] { f->SB_Hilfe_ErfassenClick(h); });
}

// Proposes the next document number for the current club. Rows with buch_man_budget 1 are left out
// of the maximum; this panel writes 2 for manual rows and 3 for budget values, and both count. A
// highest number of 9990005 gives 9990006.
qint64 TFrame_Kosten_Auswahl::GetBelegnummer()
{
    const QVariant max = Form_DataCon->FDConnection.scalar(
        QStringLiteral("select max(belegnummer) from kstbuchungen where vereinsstamm_id = ? and buch_man_budget <> 1"),
        {AktVereinsstammID});
    // max() over no rows is null in SQL, which is taken as 0 here and leads to the starting number
    // below.
    const qint64 hoechste = max.isNull() ? 0 : max.toLongLong();
    if (hoechste > 1)
        return hoechste + 1;
    // Start of the number range when no usable number exists yet. Which of the two starts applies
    // depends on whether AnzahlVerBereiche is above zero.
    return AnzahlVerBereiche > 0 ? 9990001 : 99990001;
}

// Fills the panel for the mode in KstBuchungsModus, so that mode, AktKstID and, for a change,
// KstBuchungRowID must be set before the call. Modes 1 and 3 start with defaults, modes 2 and 4
// load the row from kstbuchungen.
void TFrame_Kosten_Auswahl::BildschirmBereiten_ManuelleKStBuchung()
{
    namespace d = kosten_manuell_erfassung_detail;
    const bool budget = KstBuchungsModus == 3 || KstBuchungsModus == 4;
    Text_Kst_Man_Titel->setText(budget ? QStringLiteral("Budgetwert erfassen") : QStringLiteral("Manuelle Kostenbuchung"));
    Text_Kst_man_Kstnum->setText(QString::number(Form_DataCon->GetKstNum(AktKstID)));
    Text_Kst_man_KstBez->setText(Form_DataCon->GetKstbezeichnung(AktKstID));
    if (KstBuchungsModus == 1 || KstBuchungsModus == 3) {
        Edit_Kst_Man_Beleg->setText(QString::number(GetBelegnummer()));
        // The preset "0" counts as a filled amount in ManuelleKStBuchungPruefen, while account and
        // remark start empty and the account has to be entered. The date preset is the first day
        // of the period, which the date check accepts.
        Edit_Kst_Man_Betrag->setText(QStringLiteral("0"));
        Edit_Kst_Man_Datum->setText(BeginnWJ.toString(QStringLiteral("dd.MM.yyyy")));
        Edit_Kst_Man_Kto->clear();
        Text_Kst_Man_Kto->clear();
        Edit_Kst_Man_Bemerkung->clear();
    } else {
        Dataset& q = Form_DataCon->Qu_Help;
        Form_DataCon->TabOeffnen(q, QStringLiteral("select * from kstbuchungen where rowid = ?"), {KstBuchungRowID});
        // The row can have been deleted since the list was filled. The shared query is closed
        // before the throw, so it isn't left open on an empty result.
        if (q.eof()) {
            q.close();
            throw AppError(QStringLiteral("Die ausgewählte Kostenbuchung existiert nicht mehr."));
        }
        Edit_Kst_Man_Beleg->setText(q.fieldByName(QStringLiteral("belegnummer")).toString());
        // A budget row carries its amount in wert_budget, a manual row in wert_ist_netto. The save
        // method leaves the column of the other kind null on insert, so the mode must match the
        // kind of row.
        const Field wert = q.fieldByName(budget ? QStringLiteral("wert_budget") : QStringLiteral("wert_ist_netto"));
        Edit_Kst_Man_Betrag->setText(d::schlicht(wert.toMoney()));
        // The database text is yyyy-MM-dd and the field works with dd.MM.yyyy: 2024-03-05 becomes
        // 05.03.2024.
        Edit_Kst_Man_Datum->setText(QDate::fromString(q.fieldByName(QStringLiteral("datum")).toString(),
                                                      QStringLiteral("yyyy-MM-dd"))
                                        .toString(QStringLiteral("dd.MM.yyyy")));
        // The account id is taken into a local because the query is closed before the account
        // number is looked up.
        const qint64 konto = q.fieldByName(QStringLiteral("kto_ktoplan_id")).toInt64();
        const Field bemerkung = q.fieldByName(QStringLiteral("bemerkung"));
        Edit_Kst_Man_Bemerkung->setText(bemerkung.isNull() ? QString() : bemerkung.toString());
        q.close();
        Edit_Kst_Man_Kto->setText(QString::number(Form_DataCon->GetKtoNummer(konto)));
        // Setting the text does not by itself bring up the account name, so the exit handler is
        // called directly. It fills the name, or empties the field when the account no longer
        // exists.
        Edit_Kst_Man_KtoExit();
    }
    Rect_Hilfe_man_kosten->setVisible(!budget);
    Rect_Hilfe_Budget->setVisible(budget);
    HilfeUmschalten(SB_Hilfe_Manuell);
    HilfeUmschalten(SB_Hilfe_Budget);
}

// Shortens a full date to day and month for quick overtyping: 05.03.2024 becomes 0503. The cut
// relies on two-digit day and month with a separator between them. Text under five characters is
// left alone, so a short entry isn't cut a second time.
void TFrame_Kosten_Auswahl::Edit_Kst_Man_DatumEnter()
{
    const QString t = Edit_Kst_Man_Datum->text();
    if (t.size() >= 5)
        Edit_Kst_Man_Datum->setText(t.mid(0, 2) + t.mid(3, 2));
}

void TFrame_Kosten_Auswahl::Edit_Kst_Man_DatumExit()
{
    if (Edit_Kst_Man_Datum->text().isEmpty())
        return;
    // The short form is expanded to a full date first, because the check below parses dd.MM.yyyy
    // only. An empty result ends the handler without a second message.
    Edit_Kst_Man_Datum->setText(DatumKurzeingabe(Edit_Kst_Man_Datum->text()));
    if (Edit_Kst_Man_Datum->text().isEmpty())
        return;
    const QDate datum = QDate::fromString(Edit_Kst_Man_Datum->text(), QStringLiteral("dd.MM.yyyy"));
    // The first and the last day of the period are both accepted. A refused date is removed from
    // the field, so the required-field check stops a later save.
    if (!datum.isValid() || datum > EndeWJ || datum < BeginnWJ) {
        Edit_Kst_Man_Datum->clear();
        showMessage(QStringLiteral("Das eingegebene Datum liegt außerhalb der Buchungsperiode. \r\r"
                                   "Bitte wiederholen Sie die Datumseingabe. "));
    }
}

void TFrame_Kosten_Auswahl::Edit_Kst_Man_BetragExit()
{
    if (!Edit_Kst_Man_Betrag->text().isEmpty())
        Edit_Kst_Man_Betrag->setText(BetragFormatieren(Edit_Kst_Man_Betrag->text()));
}

void TFrame_Kosten_Auswahl::Edit_Kst_Man_KtoExit()
{
    if (Edit_Kst_Man_Kto->text().isEmpty())
        return;
    const qint64 nummer = Edit_Kst_Man_Kto->text().toLongLong();
    // An unknown account empties the field without a message here; ManuelleKStBuchungPruefen then
    // reports the missing account on saving. CheckSachKtoExistiert comes before the name lookup,
    // so that the lookup runs only for an existing number.
    if (Form_DataCon->CheckSachKtoExistiert(nummer)) {
        Text_Kst_Man_Kto->setText(Form_DataCon->GetKtoBezeichnung(Form_DataCon->GetKtoPlanID(nummer)));
    } else {
        Edit_Kst_Man_Kto->clear();
        Text_Kst_Man_Kto->clear();
    }
}

void TFrame_Kosten_Auswahl::BT_Such_GegenKtoClick(QObject*)
{
    ProzessSignalSenden(QStringLiteral("KST_GegenKtoAuswaehlen"));
}

// Tests only that something is entered, in the order of the table, and stops at the first gap so
// that one message appears at a time. Whether the content can be converted is decided in
// ManuelleKStBuchungSpeichern, which throws instead of returning false.
bool TFrame_Kosten_Auswahl::ManuelleKStBuchungPruefen()
{
    const std::pair<TEdit*, const char*> pruefungen[] = {
        {Edit_Kst_Man_Beleg, "Bitte geben Sie eine gültige Belegnummer ein."},
        {Edit_Kst_Man_Betrag, "Bitte geben Sie einen gültigen Betrag ein."},
        {Edit_Kst_Man_Datum, "Bitte geben Sie ein gültiges Datum ein."},
        {Edit_Kst_Man_Kto, "Bitte geben Sie ein gültiges Gegenkonto ein."},
    };
    for (const auto& [feld, meldung] : pruefungen) {
        const QString t = feld->text().trimmed();
        // For the account a lone 0 counts as missing too. In the amount field 0 is a valid entry.
        if (t.isEmpty() || (feld == Edit_Kst_Man_Kto && t == QLatin1String("0"))) {
            showMessageFor(feld, QString::fromUtf8(meldung));
            return false;
        }
    }
    return true;
}

// Converts all fields before the first database command, so a refused value throws with nothing
// written. Depending on the mode, the row is then inserted or the one named by KstBuchungRowID is
// updated.
void TFrame_Kosten_Auswahl::ManuelleKStBuchungSpeichern()
{
    namespace d = kosten_manuell_erfassung_detail;
    const bool budget = KstBuchungsModus == 3 || KstBuchungsModus == 4;
    const bool neu = KstBuchungsModus == 1 || KstBuchungsModus == 3;
    // The date is expanded once more, so saving also works while the field still holds the short
    // day and month form.
    const QString datumText = DatumKurzeingabe(Edit_Kst_Man_Datum->text());
    const QDate datum = QDate::fromString(datumText, QStringLiteral("dd.MM.yyyy"));
    if (!datum.isValid())
        throw AppError(QStringLiteral("Bitte geben Sie ein gültiges Datum ein."), Edit_Kst_Man_Datum);
    const std::optional<Money> betrag = d::betragAus(Edit_Kst_Man_Betrag->text());
    if (!betrag)
        throw AppError(amountRefusedMessage(QStringLiteral("Bitte geben Sie einen gültigen Betrag ein."),
                                            Edit_Kst_Man_Betrag->text()),
                       Edit_Kst_Man_Betrag);
    bool ok = false;
    const qint64 beleg = Edit_Kst_Man_Beleg->text().trimmed().toLongLong(&ok);
    if (!ok)
        throw AppError(QStringLiteral("Bitte geben Sie eine gültige Belegnummer ein."), Edit_Kst_Man_Beleg);
    const qint64 konto = Form_DataCon->GetKtoPlanID(Edit_Kst_Man_Kto->text().toLongLong());
    const QString bemerkung = Form_DataCon->AlleSonderzeichenEntfernen(Edit_Kst_Man_Bemerkung->text());
    const QVariant wert = betrag->toDouble();
    // These eight values match the first eight placeholders of all three statements, so their
    // order must change together with the column lists. Kind is 3 for budget and 2 for manual;
    // einnahme_ausgabe is 2 for a negative amount and 1 otherwise, so -50 gives 2 and 0 gives 1.
    QVariantList werte{AktVereinsstammID, datum.toString(QStringLiteral("yyyy-MM-dd")), budget ? 3 : 2,
                       betrag->isNegative() ? 2 : 1, AktKstID, konto, bemerkung, beleg};
    Database& db = Form_DataCon->FDConnection;
    if (neu) {
        // The three values go to gross, net and budget in that order. A budget row gets null, null
        // and the amount; a manual row gets the amount twice and null. The 0 for prozent_aus_buchh
        // is fixed in the statement and takes no placeholder.
        werte << (budget ? QVariant() : wert) << (budget ? QVariant() : wert) << (budget ? wert : QVariant());
        db.exec(QStringLiteral("insert into kstbuchungen (vereinsstamm_id, datum, buch_man_budget, einnahme_ausgabe, "
                               "kst_kstplan_id, kto_ktoplan_id, bemerkung, belegnummer, prozent_aus_buchh, "
                               "wert_ist_brutto, wert_ist_netto, wert_budget) values (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                werte);
    } else if (budget) {
        // Only wert_budget is written, and the row id comes last for the where clause, making ten
        // values for ten placeholders.
        werte << wert << KstBuchungRowID;
        db.exec(QStringLiteral("update kstbuchungen set vereinsstamm_id = ?, datum = ?, buch_man_budget = ?, "
                               "einnahme_ausgabe = ?, kst_kstplan_id = ?, kto_ktoplan_id = ?, bemerkung = ?, "
                               "belegnummer = ?, prozent_aus_buchh = 0, wert_budget = ? where rowid = ?"),
                werte);
    } else {
        // The same amount goes to gross and net, followed by the row id: eleven values for eleven
        // placeholders. wert_budget is not touched.
        werte << wert << wert << KstBuchungRowID;
        db.exec(QStringLiteral("update kstbuchungen set vereinsstamm_id = ?, datum = ?, buch_man_budget = ?, "
                               "einnahme_ausgabe = ?, kst_kstplan_id = ?, kto_ktoplan_id = ?, bemerkung = ?, "
                               "belegnummer = ?, prozent_aus_buchh = 0, wert_ist_brutto = ?, wert_ist_netto = ? "
                               "where rowid = ?"),
                werte);
    }
}

void TFrame_Kosten_Auswahl::CB_Manuell_SPeichernClick(QObject*)
{
    // Write permission is tested first, so a user without it is stopped before any input check.
    if (!SchreibrechtePruefen())
        return;
    if (!ManuelleKStBuchungPruefen())
        return;
    {
        // The row counts only together with the list that shows it.
        Transaction t(Form_DataCon->FDConnection);
        // An exception from saving or from refilling the list skips the commit and the closing of
        // the panel, so the entries stay on screen.
        ManuelleKStBuchungSpeichern();
        ProzessSignalSenden(QStringLiteral("KST_Gridbefuellen"));
        t.commit();
    }
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}
