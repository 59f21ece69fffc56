// What the fields of the asset dialogs do when they are left, and the checks
// of the two master-data dialogs before they write anything.

#include "assets/Unit_Anlage_Buchungen.h"

#include "assets/AnlagenEingabeRegeln.h"
#include "bookkeeping/BookingEntryMath.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/ui/MessageService.h"

namespace anlage_regeln_detail {

// Numbers are recognised by the same reader that later converts them, so a text accepted here can
// be turned into a value by the checks and calculations below.
bool istZahl(const QString& text)
{
    return entrymath::readDecimal(text).has_value();
}

// Unlike istZahl this refuses decimals: " 12 " passes because of the trim, while "7,5" and an
// empty text fail. Class numbers and years go through it.
bool istGanzzahl(const QString& text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

// A date field corrected by a rule: each message first, then the new date.
void korrigieren(TDateEdit* feld, const anlagen_regeln::Datumskorrektur& k)
{
    // A rule may return several messages. They are shown in its own order while the field still
    // holds the date the user typed.
    for (const QString& m : k.meldungen)
        messages().showMessage(m);
    // A date that the rule left unchanged is not set again, so the field is touched only by a real
    // correction.
    if (k.datum != feld->date())
        feld->setDate(k.datum);
}

// Whether the class in the field starts depreciation with the booking year.
bool klasseAbJahresbeginn(const QString& klassennummer)
{
    // Without this test a text that is no number would be converted to 0 and looked up as class 0.
    if (!istGanzzahl(klassennummer))
        return false;
    // The booking year's start is bound as yyyy-MM-dd text, and both ends of the validity range
    // are inclusive. A class valid from exactly BeginnWJ therefore counts.
    const QString tag = BeginnWJ.toString(QStringLiteral("yyyy-MM-dd"));
    // If no visible, valid class row is found, the result converts to 0 and the answer is false,
    // the same as for a class without the flag.
    return Form_DataCon->FDConnection
               .scalar(QStringLiteral("select afabeginn_jahresanfang_buchdat from anlagenklassen where "
                                      "klassennummer = ? and anzeigen_ja_nein = 1 and gueltig_ab <= ? and "
                                      "gueltig_bis >= ?"),
                       {klassennummer.trimmed().toLongLong(), tag, tag})
               .toInt()
        == 1;
}

// An empty field stays empty instead of turning into a zero amount, and a text for which
// BetragFormatieren returns nothing stays as typed. Judging such a text is left to the checks
// behind OK.
void betragFormatieren(TEdit* feld)
{
    if (feld->text().isEmpty())
        return;
    const QString f = BetragFormatieren(feld->text());
    if (!f.isEmpty())
        feld->setText(f);
}

// The first failing check shows its message and takes the focus.
bool abgelehnt(QWidget* fokus, const QString& meldung)
{
    // The result is fixed at false so that a check can show its message and leave in one return
    // statement. The focus widget may be null, as in the rate checks.
    showMessageFor(fokus, meldung);
    return false;
}

const QString kBezeichnungFehlt = QStringLiteral(
    "Bitte geben Sie eine Bezeichnung für die Anlage ein (das Feld Bezeichnung 1 muss einen Wert haben).");
const QString kKlasseFehlt = QStringLiteral(
    "Bitte ordnen Sie die Anlage einer Anlagenklasse zu (das Feld Anlagenklasse muss einen Wert haben).");
const QString kBereichFalsch = QStringLiteral(
    "Bitte geben Sie einen gültigen Steuerbereich ein. Hier sind folgende Zahlen zulässig: 1,2,3,4 und 9.");
const QString kJahreFalsch =
    QStringLiteral("Bitte geben Sie eine gültige AfA Dauer ein (Feld \"AfA Dauer (Jahre)\").");
const QString kSummeFalsch = QStringLiteral(
    "Die Summe der eingegebenen steuerlichen Vereinsbereichsverteilung ergibt nicht 100. Bitte legen Sie eine "
    "Bereichsverteilung fest, die in Summe 100 % ergibt.");
const QString kProzentFalsch =
    QStringLiteral("Bitte geben Sie einen gültigen AfA Prozentsatz für die Degressive Abschreibung ein.");

// The callers fill this by position in the order I, V, Z, W. Reordering the members without
// changing both initialisers would attach the messages to the wrong fields.
struct Anteile {
    TEdit* i;
    TEdit* v;
    TEdit* z;
    TEdit* w;
};

// Each share a number, in the order I, Z, V, W.
bool anteileSindZahlen(const Anteile& a)
{
    const std::pair<TEdit*, const char*> felder[] = {{a.i, "Anteil % I"}, {a.z, "Anteil % Z"}, {a.v, "Anteil % V"},
                                                     {a.w, "Anteil % W"}};
    // The loop stops at the first unreadable field, so the user gets one message at a time and the
    // focus goes to the field it names.
    for (const auto& [feld, name] : felder)
        if (!istZahl(feld->text()))
            return abgelehnt(feld, QStringLiteral("Bitte geben Sie im Feld \"%1\" eine gültige Zahl ein.")
                                       .arg(QString::fromUtf8(name)));
    return true;
}

// Call this only after anteileSindZahlen has passed, as both dialogs do, since it converts the
// four texts without checking them.
bool summeHundert(const Anteile& a)
{
    const Money summe = entrymath::decimal(a.i->text()) + entrymath::decimal(a.v->text())
        + entrymath::decimal(a.z->text()) + entrymath::decimal(a.w->text());
    // The comparison is exact and has no rounding tolerance: three shares of 33,33 and one of 0
    // give 99,99 and are refused, while 33,34 + 33,33 + 33,33 + 0 gives 100 and passes.
    if (summe != Money::fromUnits(100))
        return abgelehnt(a.i, kSummeFalsch);
    return true;
}

// Both limits are inclusive. The lower one is given in Money's raw units and the upper one in
// whole units, so the two 100s are not the same amount. Unreadable text is refused as well.
bool prozentGueltig(const QString& text)
{
    const auto p = entrymath::readDecimal(text);
    return p && *p >= Money::fromRaw(100) && *p <= Money::fromUnits(100);
}

// The code is compared as text and not as a number, so "1" is accepted but "01" or " 1" is not.
bool bereichGueltig(const QString& code)
{
    static const QStringList erlaubt{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                     QStringLiteral("9")};
    return erlaubt.contains(code);
}

} // namespace anlage_regeln_detail

// ---------------------------------------------------------------- dates

void TFrame_Anlage_Buchungen::DateEdit_Afa_BeginExit(QObject*)
{
    namespace d = anlage_regeln_detail;
    // The old text is copied before the correction, which can show messages, so the comparison
    // below does not depend on what EingabeAlt holds afterwards.
    const QString vorher = EingabeAlt;
    d::korrigieren(DateEdit_Afa_Begin,
                   anlagen_regeln::afaBeginn(DateEdit_Afa_Begin->date(), d::klasseAbJahresbeginn(Edit_anl_klasse->text()),
                                             BeginnWJ, anlagen_regeln::Dialog::Anlegen));
    // The corrected date is what gets compared. If the rule moves the entry back to the date the
    // field had before, the value at the period's start is not computed again.
    if (AlteAnlageModus() && DateEdit_Afa_Begin->text() != vorher)
        WertPerBeginnBerechnen();
}

// This applies the same rule in its variant for the change dialog. No value is recomputed
// afterwards, because WertPerBeginnBerechnen reads and fills fields of the create dialog only.
void TFrame_Anlage_Buchungen::DateEdit_Afa_Begin_2Exit(QObject*)
{
    namespace d = anlage_regeln_detail;
    d::korrigieren(DateEdit_Afa_Begin_2, anlagen_regeln::afaBeginn(DateEdit_Afa_Begin_2->date(),
                                                                   d::klasseAbJahresbeginn(Edit_anl_klasse_2->text()),
                                                                   BeginnWJ, anlagen_regeln::Dialog::Aendern));
}

// This handler and the next two work alike: a rule gets the field's date and both ends of the
// booking period, and korrigieren shows its messages and applies its date.
void TFrame_Anlage_Buchungen::DateEditt_SonderAfa_DatumExit(QObject*)
{
    anlage_regeln_detail::korrigieren(DateEditt_SonderAfa_Datum,
                                      anlagen_regeln::sonderAfaDatum(DateEditt_SonderAfa_Datum->date(), BeginnWJ, EndeWJ));
}

void TFrame_Anlage_Buchungen::DateEdit_Afa_ManuellExit(QObject*)
{
    anlage_regeln_detail::korrigieren(DateEdit_Afa_Manuell,
                                      anlagen_regeln::manuelleAfaDatum(DateEdit_Afa_Manuell->date(), BeginnWJ, EndeWJ));
}

void TFrame_Anlage_Buchungen::DateEdit_abgangsdatumExit(QObject*)
{
    anlage_regeln_detail::korrigieren(DateEdit_abgangsdatum,
                                      anlagen_regeln::abgangsDatum(DateEdit_abgangsdatum->date(), BeginnWJ, EndeWJ));
}

// ---------------------------------------------------------------- class, amounts, years, rate

void TFrame_Anlage_Buchungen::Edit_anl_klasseExit(QObject*)
{
    namespace d = anlage_regeln_detail;
    const QString text = Edit_anl_klasse->text().trimmed();
    // Text that is no whole number skips the lookup and gets -1, the same negative range in which
    // CheckAnlageKlasse reports an unknown class.
    const qint64 id = d::istGanzzahl(text) ? Form_DataCon->CheckAnlageKlasse(text.toLongLong()) : -1;
    if (id < 0)
        Edit_anl_klasse->clear();
    // The field is tested after the possible clear above, so a rejected class stops here, and so
    // does one left unchanged. The rules of a class run only when a different, known class was
    // entered.
    if (!Edit_anl_klasse->text().isEmpty() && Edit_anl_klasse->text() != EingabeAlt) {
        Text_Klasse->setText(Form_DataCon->GetAnlageKlassenbezeichnungbezeichnung(id));
        // The class rules must run before the value is computed, because they can replace the
        // years and the start of depreciation that WertPerBeginnBerechnen reads.
        AnlageKlasseGeaendert();
        if (AlteAnlageModus())
            WertPerBeginnBerechnen();
    }
}

void TFrame_Anlage_Buchungen::Edit_anl_klasse_2Exit(QObject*)
{
    namespace d = anlage_regeln_detail;
    const QString text = Edit_anl_klasse_2->text().trimmed();
    const qint64 id = d::istGanzzahl(text) ? Form_DataCon->CheckAnlageKlasse(text.toLongLong()) : -1;
    if (id < 0)
        Edit_anl_klasse_2->clear();
    if (!Edit_anl_klasse_2->text().isEmpty() && Edit_anl_klasse_2->text() != EingabeAlt) {
        Text_Klasse_2->setText(Form_DataCon->GetAnlageKlassenbezeichnungbezeichnung(id));
        // Passing true marks a choice by the user: if the new class allows depreciation, a checked
        // "none" is then switched to linear.
        AnlageKlasseGeaendert2(true);
    }
}

void TFrame_Anlage_Buchungen::Edit_Ansch_wertExit(QObject*)
{
    // The amount is formatted first, so the comparison with EingabeAlt sees the formatted text.
    // The mode needs no test here, since the field is disabled when the asset comes from a
    // purchase.
    anlage_regeln_detail::betragFormatieren(Edit_Ansch_wert);
    if (Edit_Ansch_wert->text() != EingabeAlt)
        WertPerBeginnBerechnen();
}

// One handler serves several amount fields and finds the one being left through the sender. A
// sender that is no TEdit is ignored.
void TFrame_Anlage_Buchungen::BetragsfeldExit(QObject* sender)
{
    if (auto* feld = dynamic_cast<TEdit*>(sender))
        anlage_regeln_detail::betragFormatieren(feld);
}

void TFrame_Anlage_Buchungen::Edit_afa_jahreExit(QObject*)
{
    // An entry such as "7,5" is emptied, and the test for empty text below then keeps it from
    // starting a calculation.
    if (!anlage_regeln_detail::istGanzzahl(Edit_afa_jahre->text()))
        Edit_afa_jahre->clear();
    if (AlteAnlageModus() && !Edit_afa_jahre->text().isEmpty() && Edit_afa_jahre->text() != EingabeAlt)
        WertPerBeginnBerechnen();
}

void TFrame_Anlage_Buchungen::Edit_afa_jahre_2Exit(QObject*)
{
    if (!anlage_regeln_detail::istGanzzahl(Edit_afa_jahre_2->text()))
        Edit_afa_jahre_2->clear();
}

// Only unreadable text is removed here. Whether the rate lies in the permitted range is decided by
// prozentGueltig when OK is pressed, and only for declining depreciation.
void TFrame_Anlage_Buchungen::Edit_afa_prozentExit(QObject*)
{
    if (!anlage_regeln_detail::istZahl(Edit_afa_prozent->text()))
        Edit_afa_prozent->clear();
}

void TFrame_Anlage_Buchungen::Edit_afa_prozent_2Exit(QObject*)
{
    if (!anlage_regeln_detail::istZahl(Edit_afa_prozent_2->text()))
        Edit_afa_prozent_2->clear();
}

// ---------------------------------------------------------------- usage split and area code

void TFrame_Anlage_Buchungen::Edit_nutzung_proz_Exit(QObject* sender)
{
    auto* feld = dynamic_cast<TEdit*>(sender);
    if (!feld)
        return;
    anlage_regeln_detail::betragFormatieren(feld);
    // The parent widget tells which dialog the field belongs to. The usage fields of the change
    // dialog must therefore stay direct children of GroupBoxBereiche2, or the caption of the
    // create dialog would be refreshed instead.
    if (feld->parentWidget() == GroupBoxBereiche2)
        VerteilungAktualisieren_Aendern();
    else
        VerteilungAktualisieren();
}

void TFrame_Anlage_Buchungen::VerteilungAktualisieren()
{
    // The rule may return no text, and the caption then keeps what it showed before.
    if (const auto t = anlagen_regeln::verteilungsText(AnzahlVerBereiche, Edit_nutzung_proz_i->text(),
                                                       Edit_nutzung_proz_v->text(), Edit_nutzung_proz_z->text(),
                                                       Edit_nutzung_proz_w->text()))
        TextVerteilung->setText(*t);
}

void TFrame_Anlage_Buchungen::VerteilungAktualisieren_Aendern()
{
    if (const auto t = anlagen_regeln::verteilungsText(AnzahlVerBereiche, Edit_nutzung_proz_i2->text(),
                                                       Edit_nutzung_proz_v2->text(), Edit_nutzung_proz_z2->text(),
                                                       Edit_nutzung_proz_w2->text()))
        TextVerteilung2->setText(*t);
}

void TFrame_Anlage_Buchungen::Edit_Anl_BereichKeyDown(QObject* sender, const QString& zeichen)
{
    // Each dialog shows the caption of its own field.
    TText* text = sender == Edit_Anl_Bereich_2 ? Text_Anl_Bereich_2 : Text_Anl_Bereich;
    // Control keys such as backspace arrive without a printable character. The caption is cleared
    // because the old description may no longer fit the field.
    if (zeichen.isEmpty() || !zeichen.front().isPrint()) {
        text->clear();
        return;
    }
    // This only keeps the caption in step with the typed key. The field's content is tested again
    // with the same rule when OK is pressed.
    if (anlage_regeln_detail::bereichGueltig(zeichen))
        text->setText(BereichsBezeichnungen(zeichen));
    else
        messages().showMessage(anlage_regeln_detail::kBereichFalsch);
}

// ---------------------------------------------------------------- value at the period's start

void TFrame_Anlage_Buchungen::WertPerBeginnBerechnen()
{
    // Without an amount or a number of years there is nothing to compute, and the value already in
    // the field stays.
    if (Edit_Ansch_wert->text().isEmpty() || Edit_afa_jahre->text().isEmpty())
        return;
    const auto wert = entrymath::readDecimal(Edit_Ansch_wert->text());
    if (!wert)
        return;
    // A proposal replaces whatever stands in the field, including a value typed by the user. That
    // is why the exit handlers call this only after a real change.
    if (const auto vorschlag = anlagen_regeln::wertPerBeginnVorschlag(
            *wert, Edit_afa_jahre->text().toInt(), DateEdit_Afa_Begin->date(), BeginnWJ,
            RB_Afa_Automatisch_degressiv->isChecked()))
        Edit_Wert_Per_beginn->setText(*vorschlag);
}

// ---------------------------------------------------------------- checks before writing

bool TFrame_Anlage_Buchungen::EingabenPruefenAnlegen()
{
    namespace d = anlage_regeln_detail;
    const bool alt = AlteAnlageModus();
    if (Edit_anl_bez1->text().trimmed().isEmpty())
        return d::abgelehnt(Edit_anl_bez1, d::kBezeichnungFehlt);
    if (Edit_anl_klasse->text().trimmed().isEmpty())
        return d::abgelehnt(Edit_anl_klasse, d::kKlasseFehlt);
    // The area code is checked only while its layout is shown, which bereicheZeigen does in chart
    // mode 5 alone. In the other modes the code is "0", which would fail.
    if (!Layout_Steuerbereich_SKR42->isHidden() && !d::bereichGueltig(Edit_Anl_Bereich->text()))
        return d::abgelehnt(Edit_Anl_Bereich, d::kBereichFalsch);
    if (alt && !d::istZahl(Edit_Ansch_wert->text()))
        return d::abgelehnt(Edit_Ansch_wert, QStringLiteral("Bitte geben Sie einen Anschaffungswert ein."));
    // The last day of the period is still accepted: with an end of 31.12.2024, that day passes and
    // 01.01.2025 is refused.
    if (alt && DateEdit_Anschaffung->date() > EndeWJ)
        return d::abgelehnt(DateEdit_Anschaffung,
                            QStringLiteral("Das Anschaffungsdatum ist ungültig, da es nach dem Ende der aktuellen "
                                           "Buchungsperiode liegt.\r\rDas Ende der aktuellen Buchungsperiode ist: ")
                                + EndeWJ.toString(QStringLiteral("dd.MM.yyyy"))
                                + QStringLiteral(".\r\rBitte korrigieren Sie das Anschaffungsdatum."));
    // Zero years pass on purpose, because AnlageKlasseGeaendert enters "0" for classes without
    // depreciation.
    if (!d::istGanzzahl(Edit_afa_jahre->text()))
        return d::abgelehnt(Edit_afa_jahre, d::kJahreFalsch);
    if (alt && !d::istZahl(Edit_Wert_Per_beginn->text()))
        return d::abgelehnt(Edit_Wert_Per_beginn,
                            QStringLiteral("Bitte geben Sie im Feld \"Wert Periodenbeginn\" eine gültige Zahl ein."));
    const d::Anteile anteile{Edit_nutzung_proz_i, Edit_nutzung_proz_v, Edit_nutzung_proz_z, Edit_nutzung_proz_w};
    // The sum is formed only once all four texts are known to be numbers. In chart modes 0 and 5
    // the hidden fields hold 0, 0, 0 and 100, so this check passes there too.
    if (!d::anteileSindZahlen(anteile) || !d::summeHundert(anteile))
        return false;
    // The first day of the period already counts as inside it. Both amounts were found readable
    // above, so they can be converted here without another test.
    if (alt && DateEdit_Anschaffung->date() >= BeginnWJ
        && (!entrymath::decimal(Edit_Ansch_wert->text()).isZero()
            || !entrymath::decimal(Edit_Wert_Per_beginn->text()).isZero()))
        return d::abgelehnt(
            DateEdit_Anschaffung,
            QStringLiteral("Das Anschaffungsdatum liegt in der aktuellen Buchungsperiode. \r\rIn diesem Fall muss der "
                           "Anschaffungswert und der Wert zum Periodenbeginn \"0\" sein, da es ansonsten zu einer "
                           "Abweichung zwischen der Finanzbuchhaltung und der Anlagenbuchhaltung kommt.\r\r"
                           "Anlagegüter, die sie in der aktuellen Buchungsperiode anschaffen, sollten Sie über die "
                           "Finanzbuchhaltung anlegen. \rDas bedeutet, Sie sollten die entsprechende Zahlung auf dem "
                           "Finanzkonto buchen und als Gegenkonto das \"Anlagenkonto\" auswählen. \rDas Programm führt "
                           "Sie dann in die Anlagebuchhaltung und legt die Anlage auf Basis der Finanzbuchung an.\r\r "
                           "Bitte korrigieren Sie Ihre Angaben."));
    if (RB_Afa_Automatisch_degressiv->isChecked() && !d::prozentGueltig(Edit_afa_prozent->text()))
        return d::abgelehnt(nullptr, d::kProzentFalsch);
    // This applies to purchases from the books only. An asset owned before normally started
    // depreciating earlier, and its dialog even proposes a date in the previous year.
    if (!alt && DateEdit_Afa_Begin->date() < BeginnWJ)
        return d::abgelehnt(DateEdit_Afa_Begin,
                            QStringLiteral("Das Datum des Abschreibungsbeginns (Feld: \"AfA Beginn (Datum)\") darf "
                                           "nicht vor Beginn der aktuellen Buchungsperiode liegen. \r\rBitte korrigieren "
                                           "Sie Ihre Eingabe."));
    return true;
}

// The change dialog has no checks of the acquisition date or of amounts. They run in a fixed order
// and stop at the first failure.
bool TFrame_Anlage_Buchungen::EingabenPruefen2()
{
    namespace d = anlage_regeln_detail;
    if (Edit_anl_bez1_2->text().trimmed().isEmpty())
        return d::abgelehnt(Edit_anl_bez1_2, d::kBezeichnungFehlt);
    if (!Layout_Steuerbereich_SKR42_2->isHidden() && !d::bereichGueltig(Edit_Anl_Bereich_2->text()))
        return d::abgelehnt(Edit_Anl_Bereich_2, d::kBereichFalsch);
    if (Edit_anl_klasse_2->text().trimmed().isEmpty())
        return d::abgelehnt(Edit_anl_klasse_2, d::kKlasseFehlt);
    if (!d::istGanzzahl(Edit_afa_jahre_2->text()))
        return d::abgelehnt(Edit_afa_jahre_2, d::kJahreFalsch);
    const d::Anteile anteile{Edit_nutzung_proz_i2, Edit_nutzung_proz_v2, Edit_nutzung_proz_z2, Edit_nutzung_proz_w2};
    if (!d::anteileSindZahlen(anteile))
        return false;
    if (RB_Afa_degressiv_Automatisch_2->isChecked() && !d::prozentGueltig(Edit_afa_prozent_2->text()))
        return d::abgelehnt(nullptr, d::kProzentFalsch);
    // The sum comes last, so a bad declining rate is reported before a split that does not add up.
    return d::summeHundert(anteile);
}
