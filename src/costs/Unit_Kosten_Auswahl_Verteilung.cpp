// Distribution of one booking over up to five cost centres.

#include "costs/Unit_Kosten_Auswahl.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/text/Formats.h"
#include "platform/ui/FieldButton.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Meldungen.h"

namespace kosten_verteilung_detail {

// Declined to fit "In der %1 Zeile" and indexed from 0, so row 1 is "ersten". Only 0 to 4 are
// valid indexes and nothing checks them here.
const char* const kOrdinal[] = {"ersten", "zweiten", "dritten", "vierten", "fünften"};

QString ordinal(int i)
{
    // The words contain an umlaut and are stored as UTF-8 bytes, hence the explicit conversion.
    return QString::fromUtf8(kOrdinal[i]);
}

// A typed number with decimal comma; none when it is not one.
std::optional<Money> zahl(const QString& text)
{
    return Money::tryParse(text.trimmed(), u',', u'.', Rounding::HalfAwayFromZero);
}

// Percentages are written with a sign and two decimals. The largest value, 100 with sign and
// decimals, takes seven characters, which is exactly the length limit of the percent fields.
QString prozentFormat(Money wert)
{
    return formatFloat(QStringLiteral("+####0.00;-####0.00"), wert);
}

// "70", "99,99", "12,5": a plain decimal with comma and no trailing zeros.
QString schlicht(Money wert)
{
    return wert.toSql().replace(u'.', u',');
}

// Message for a row that names a cost centre but has no percentage. Like m2, it takes the row
// index from 0.
QString m1(int i)
{
    return QStringLiteral("In der %1 Zeile fehlt der Prozentsatz, zu dem die Buchung auf die hinterlegte Kostenstelle "
                          "zugeteilt werden soll (Spalte \"Zuordnung in %\").")
        .arg(ordinal(i));
}

// Message for a percentage that is present but cannot be read or lies outside the range allowed on
// saving.
QString m2(int i)
{
    return QStringLiteral("Der eingegebene Prozentsatz in der %1 Zeile (Spalte \"Zuordnung in %\") ist ungültig, bitte "
                          "korrigieren Sie Ihre Eingabe.")
        .arg(ordinal(i));
}

} // namespace kosten_verteilung_detail

// Maps the opener to the command that makes it take over the new split. For an unknown opener the
// result is empty, and CB_VerteilungSpeichernClick then sends nothing.
QString distributionCommand(int aufrufer)
{
    switch (aufrufer) {
    case 1:
        return QStringLiteral("KST_inBuchhaltungUebernehmen");
    case 2:
        return QStringLiteral("KST_Kostenstellenaenderung_Buchhaltungsbuchung");
    case 3:
        return QStringLiteral("KST_Kostenstellenaenderung_Kosten_FinBuchung");
    default:
        return QString();
    }
}

// Builds the distribution panel and wires its five rows to shared handlers. All rows use the same
// methods, which find their row again by comparing the sender with the arrays filled here. It must
// run before BildschirmKStVerteilung or any of the row handlers.
void kostenAuswahlVerteilungBauen(TFrame_Kosten_Auswahl* f)
{
    f->Rect_Kst_Verteilen = makePanel(f, "Rect_Kst_Verteilen", 900, 560);
    QWidget* p = f->Rect_Kst_Verteilen;
    makeHeading(p, "Text_Verteilung_Titel", QStringLiteral("Buchung auf Kostenstellen verteilen"))
        ->setGeometry(24, 16, 700, 36);
    auto beschriftung = [p](const char* name, const QString& text, int x, int y, int w) {
        auto* t = makeControl<TText>(p, name, text);
        t->setGeometry(x, y, w, 22);
        return t;
    };
    // Booking data is shown read-only. The amount is more than a display, though: both conversions
    // between amount and percentage parse the text of EditBetrag.
    auto anzeige = [p](const char* name, int x, int y, int w) {
        auto* e = makeControl<TEdit>(p, name);
        e->setGeometry(x, y, w, 28);
        e->setReadOnly(true);
        return e;
    };
    beschriftung("Text_Beleg", QStringLiteral("Belegnummer"), 24, 64, 150);
    f->EditBeleg = anzeige("EditBeleg", 24, 88, 150);
    beschriftung("Text_Betrag", QStringLiteral("Betrag"), 190, 64, 150);
    f->EditBetrag = anzeige("EditBetrag", 190, 88, 150);
    beschriftung("Text_Datum", QStringLiteral("Datum"), 356, 64, 150);
    f->EditDatum = anzeige("EditDatum", 356, 88, 150);
    beschriftung("Text_Gegenkonto", QStringLiteral("Gegenkonto"), 522, 64, 150);
    f->EditGegenkonto = anzeige("EditGegenkonto", 522, 88, 150);
    // The help switch shows and hides the texts beside its button.
    auto* hilfe = makeControl<TRectangle>(p, "Rect_Hilfe_Verteilung");
    // The last row starts at 162 + 4 * 48 = 354 and is 30 high, so it ends at 384 and the help box
    // at 408 stays clear of it.
    hilfe->setGeometry(24, 408, 420, 130);
    f->SB_Hilfe_Verteilung = makeControl<TSpeedButton>(hilfe, "SB_Hilfe_Verteilung",
                                                       QStringLiteral("         Hilfe ausblenden"));
    f->SB_Hilfe_Verteilung->setGeometry(0, 0, 180, 30);
    beschriftung("Text_Kopf_Kst", QStringLiteral("Kostenstelle"), 24, 136, 120);
    beschriftung("Text_Kopf_Bez", QStringLiteral("Bezeichnung"), 160, 136, 300);
    beschriftung("Text_Kopf_Proz", QStringLiteral("Zuordnung in %"), 476, 136, 140);
    for (int i = 0; i < 5; ++i) {
        const int y = 162 + i * 48;
        // Control names count from 1 while the arrays count from 0; the row globals use the
        // 1-based number as well.
        const QByteArray n = QByteArray::number(i + 1);
        TEdit* kst = makeControl<TEdit>(p, QByteArray("EditKst" + n).constData());
        kst->setGeometry(24, y, 120, 30);
        // Two digits limit the cost centre numbers to 99.
        kst->setMaxLength(2);
        kst->setFilterChar(QStringLiteral("0123456789"));
        auto* lupe = makeFieldButton(kst, QByteArray("SearchEditButtonKst" + n).constData(), QStringLiteral("⌕"),
                                     QStringLiteral("Kostenstelle suchen"));
        auto* bez = makeControl<TText>(p, QByteArray("TextBezKst" + n).constData());
        bez->setGeometry(160, y + 4, 300, 22);
        TEdit* proz = makeControl<TEdit>(p, QByteArray("EditProz" + n).constData());
        proz->setGeometry(476, y, 300, 30);
        proz->setMaxLength(7);
        proz->setFilterChar(QStringLiteral("0123456789,+-"));
        proz->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // "Betrag" and "Rest" belong to the share: Tab goes on to the next row.
        auto* rest =
            makeFieldButton(proz, QByteArray("EB_" + n + "R").constData(), QStringLiteral("Rest"), QString(), 64);
        auto* betrag =
            makeFieldButton(proz, QByteArray("EB_" + n + "B").constData(), QStringLiteral("Betrag"), QString(), 64);
        // The arrays must be filled for every row, because zeileVon identifies a sender only
        // through them.
        f->EditKst_[i] = kst;
        f->SearchEditButtonKst_[i] = lupe;
        f->TextBezKst_[i] = bez;
        f->EditProz_[i] = proz;
        f->EB_B[i] = betrag;
        f->EB_R[i] = rest;
        // The controls are captured by value: the pointers are locals of this pass, and each row
        // has to report its own control as sender.
        kst->onExit = [f, kst] { f->EditKst1Exit(kst); };
        proz->onExit = [f, proz] { f->EditProz1Exit(proz); };
        onUserClick(lupe, f, [f, lupe] { f->SearchEditButtonKst1Click(lupe); });
        onUserClick(betrag, f, [f, betrag] { f->EB_2BClick(betrag); });
        onUserClick(rest, f, [f, rest] { f->EB_2RClick(rest); });
    }
    auto* hinweis = makeControl<TText>(hilfe, "Text_Verteilung_Hinweis",
                                       QStringLiteral("Eine Buchung kann auf höchstens fünf Kostenstellen verteilt "
                                                      "werden. Für mehr Kostenstellen teilen Sie die Buchung zuerst "
                                                      "in Teilbuchungen (Splittbuchung). \"Betrag\" rechnet einen "
                                                      "Betrag in den Prozentsatz um, \"Rest\" setzt den noch nicht "
                                                      "verteilten Anteil ein."));
    hinweis->setWordWrap(true);
    hinweis->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The text gets at least 90 pixels, or more when the wrapped text needs it, and the box then
    // follows its height. With the minimum the box is 36 + 90 = 126 high. Wrapping is set
    // beforehand because the height is measured for wrapped text.
    hinweis->setGeometry(0, 36, 420, std::max(90, hinweis->heightForWidth(420) + 2));
    hilfe->resize(420, 36 + hinweis->height());
    f->CB_VerteilungSpeichern = makeControl<TCornerButton>(p, "CB_VerteilungSpeichern",
                                                           QStringLiteral("OK (Verteilung speichern)"));
    f->CB_VerteilungSpeichern->setGeometry(476, 500, 232, 36);
    f->CB_Verteilung_Abbrechen = makeControl<TCornerButton>(p, "CB_Verteilung_Abbrechen", QStringLiteral("Abbrechen"));
    f->CB_Verteilung_Abbrechen->setGeometry(716, 500, 160, 36);
    onUserClick(f->CB_VerteilungSpeichern, f, [f] { f->CB_VerteilungSpeichernClick(f->CB_VerteilungSpeichern); });
    // Cancel leads to the same handler as in the other panels and does not write to KstVerteilung
    // here.
    onUserClick(f->CB_Verteilung_Abbrechen, f, [f] { f->CB_Kst_AbbrechenClick(f->CB_Verteilung_Abbrechen); });
    onUserClick(f->SB_Hilfe_Verteilung, f, [f] { f->SB_Hilfe_ErfassenClick(f->SB_Hilfe_Verteilung); });
}

// Index of the row whose field sent the event, from 0 to 4, or -1 when the sender is not in the
// array. Callers return at once on -1, since the result is used directly as an array index.
int TFrame_Kosten_Auswahl::zeileVon(QObject* sender, const std::array<TEdit*, 5>& felder) const
{
    for (int i = 0; i < 5; ++i) {
        if (felder[i] == sender)
            return i;
    }
    return -1;
}

// The same search for the button arrays. An array of TEdit goes to the plain overload above, as
// C++ prefers a non-template function on an equal match. The template is defined in this source
// file, so it can be used for new control types only from here.
template <typename T>
int TFrame_Kosten_Auswahl::zeileVon(QObject* sender, const std::array<T*, 5>& knoepfe) const
{
    for (int i = 0; i < 5; ++i) {
        if (knoepfe[i] == sender)
            return i;
    }
    return -1;
}

// Copies the shared split into the rows. A row appears only when both its number and its
// percentage are above zero; otherwise all three of its controls are emptied, so nothing of the
// previous booking remains.
void TFrame_Kosten_Auswahl::verteilungZeigen()
{
    const TKstVerteilung& v = KstVerteilung;
    const std::pair<qint32, Money> zeilen[] = {{v.KstNr1, v.KstProz1}, {v.KstNr2, v.KstProz2}, {v.KstNr3, v.KstProz3},
                                               {v.KstNr4, v.KstProz4}, {v.KstNr5, v.KstProz5}};
    for (int i = 0; i < 5; ++i) {
        const auto [nummer, prozent] = zeilen[i];
        if (nummer > 0 && prozent > Money()) {
            // The display is rounded to two decimals with halves going to the even digit: 12.345
            // becomes 12.34. What is saved later is read from this text, not from the former
            // value.
            EditProz_[i]->setText(kosten_verteilung_detail::prozentFormat(prozent.rounded(2, Rounding::HalfToEven)));
            EditKst_[i]->setText(QString::number(nummer));
            // A negative id means that the number is not in the plan. The number is still shown,
            // only without a description.
            const qint64 id = Form_DataCon->CheckKst(nummer);
            TextBezKst_[i]->setText(id < 0 ? QString() : Form_DataCon->GetKstbezeichnung(id));
        } else {
            EditProz_[i]->clear();
            EditKst_[i]->clear();
            TextBezKst_[i]->clear();
        }
    }
}

// Expects KstVerteilung to hold the split of this booking already, because only the four booking
// texts arrive as parameters. The amount has to be text with a decimal comma for the later
// conversions.
void TFrame_Kosten_Auswahl::BildschirmKStVerteilung(const QString& beleg, const QString& betrag, const QString& datum,
                                                    const QString& gegenkonto)
{
    EditBeleg->setText(beleg);
    EditBetrag->setText(betrag);
    EditDatum->setText(datum);
    EditGegenkonto->setText(gegenkonto);
    verteilungZeigen();
    HilfeUmschalten(SB_Hilfe_Verteilung);
}

void TFrame_Kosten_Auswahl::EditKst1Exit(QObject* sender)
{
    const int i = zeileVon(sender, EditKst_);
    if (i < 0)
        return;
    // The description is cleared first, so an emptied or unknown number never keeps the name of
    // the previous one.
    TextBezKst_[i]->clear();
    if (EditKst_[i]->text().isEmpty())
        return;
    const qint64 id = Form_DataCon->CheckKst(EditKst_[i]->text().toLongLong());
    // An unknown number is removed without a message; the order checks on saving then treat the
    // row as having no cost centre.
    if (id < 0)
        EditKst_[i]->clear();
    else
        TextBezKst_[i]->setText(Form_DataCon->GetKstbezeichnung(id));
}

void TFrame_Kosten_Auswahl::EditProz1Exit(QObject* sender)
{
    const int i = zeileVon(sender, EditProz_);
    if (i >= 0)
        prozentFeldPruefen(i);
}

bool TFrame_Kosten_Auswahl::prozentFeldPruefen(int i)
{
    namespace d = kosten_verteilung_detail;
    TEdit* e = EditProz_[i];
    // An empty field is accepted, as a row may stay unused. Whether a percentage is required is
    // decided only on saving.
    if (e->text().isEmpty())
        return true;
    // Formatting comes before parsing, so the range check sees the same text that stays in the
    // field.
    e->setText(BetragFormatieren(e->text()));
    const std::optional<Money> wert = d::zahl(e->text());
    if (!wert)
        return false; // reported by the formatting, which left the field empty
    if (*wert > Money::fromUnits(100) || wert->isNegative()) {
        e->clear();
        showMessage(QStringLiteral("In diesem Eingabefeld können nur Prozentsätze eingegeben werden (Zahlen zwischen 0 und "
                                   "100).\r\rHinwies: Durch einen Klick auf den Button \"Betrag\" können Sie den "
                                   "Prozentsatz durch Eingabe eines Betrags berechnen lassen."));
        return false;
    }
    // Zero means no share and is turned into an empty field, still with a result of true.
    // EB_2BClick therefore tests for empty text again after this call.
    if (wert->isZero())
        e->clear();
    return true;
}

void TFrame_Kosten_Auswahl::SearchEditButtonKst1Click(QObject* sender)
{
    const int i = zeileVon(sender, SearchEditButtonKst_);
    if (i < 0)
        return;
    // Both globals are kept before they are overwritten, since afterwards the old values would be
    // gone.
    PutBackOnError::keep(KstAuswahlModus);
    PutBackOnError::keep(KstVerteilungZeile);
    KstAuswahlModus = QStringLiteral("KST aus Verteilung");
    // Mode and row have to be set before the picker opens: the mode tells it that it was called
    // from the distribution, and the row, counted from 1, tells which line is waiting for the
    // number.
    KstVerteilungZeile = i + 1;
    BildschirmKStAuswahl(0);
}

// Sets the share that the other four rows leave of 100. The row's own content is ignored and
// replaced. With 70 and 12,5 in two other rows the result is 17,5.
void TFrame_Kosten_Auswahl::EB_2RClick(QObject* sender)
{
    namespace d = kosten_verteilung_detail;
    const int i = zeileVon(sender, EB_R);
    if (i < 0)
        return;
    Money rest = Money::fromUnits(100);
    for (int k = 0; k < 5; ++k) {
        // Empty or unreadable percentages count as zero. If the others already exceed 100, the
        // rest turns negative, such as -10 for 80 and 30, and the range checks refuse it.
        if (k != i)
            rest -= d::zahl(EditProz_[k]->text()).value_or(Money());
    }
    EditProz_[i]->setText(d::prozentFormat(DezimalRunden(rest, 2)));
}

// Opens the dialog that takes an amount in place of a percentage, preset with the amount the
// current percentage stands for. KStBetrag_Beenden is the second half and converts the entry back.
void TFrame_Kosten_Auswahl::EB_2BClick(QObject* sender)
{
    namespace d = kosten_verteilung_detail;
    const int i = zeileVon(sender, EB_B);
    if (i < 0)
        return;
    // The row is remembered from 1 upwards, because the dialog's end arrives without a sender to
    // find the row by.
    KstBetragZeile = i + 1;
    TEdit* proz = EditProz_[i];
    // A refused percentage stops here, so the message about it is not followed by a dialog showing
    // a wrong amount.
    if (!prozentFeldPruefen(i))
        return;
    QString anteil = QStringLiteral("0");
    if (!proz->text().isEmpty()) {
        // With 12,5 percent of a booking of 200 the preset is 12,5 * 200 / 100 = 25. An unreadable
        // booking amount counts as zero and gives 0.
        const Money p = d::zahl(proz->text()).value_or(Money());
        const Money betrag = d::zahl(EditBetrag->text()).value_or(Money());
        // Rounded once to cents, halves away from zero as the shared
        // rounding does: 0.00496 must not become the half 0.0050 first.
        anteil = d::schlicht(Money::mulDiv(p, betrag, Money::fromUnits(100), 2, Rounding::HalfAwayFromZero));
    }
    Frame_Sys_Meldungen->Edit_Kst_Betrag->setText(anteil);
    RechteckSignalSenden(Frame_Sys_Meldungen->Rect_Kostenstellenbetrag, 0.5);
}

// Takes the amount from the dialog and puts the matching percentage into the row noted by
// EB_2BClick. An empty amount leaves that row as it was.
void TFrame_Kosten_Auswahl::KStBetrag_Beenden()
{
    namespace d = kosten_verteilung_detail;
    // The distribution panel is brought back before anything is checked, so every early return
    // below ends on it.
    RechteckSignalSenden(Rect_Kst_Verteilen, 0.5);
    // Clamping keeps the index within 0 to 4 even if no row has been noted yet.
    const int i = std::clamp(KstBetragZeile, 1, 5) - 1;
    const QString text = Frame_Sys_Meldungen->Edit_Kst_Betrag->text();
    if (text.isEmpty())
        return;
    const std::optional<Money> betrag = d::zahl(text);
    const Money buchung = d::zahl(EditBetrag->text()).value_or(Money());
    // A zero booking must be caught before the division below. Text that is no number ends here
    // too, with the same message.
    if (!betrag || buchung.isZero()) {
        showMessage(QStringLiteral("Der Prozentsatz kann nicht berechnet werden, da die Buchung keinen Betrag hat."));
        return;
    }
    // An amount of 25 in a booking of 200 gives 25 * 100 / 200 = 12,5 percent.
    Money p = Money::mulDiv(*betrag, Money::fromUnits(100), buchung, 2, Rounding::HalfAwayFromZero);
    // Shares carry no sign. For a booking of -200 an entered 25 first gives -12,5 and becomes
    // 12,5, so the user may leave out the minus.
    if (p.isNegative())
        p = -p;
    // An entry of 250 for a booking of 200 would be 125 percent; the row is emptied instead of
    // being filled with it.
    if (p > Money::fromUnits(100)) {
        showMessage(QStringLiteral("Der eingegebene Betrag ist höher als der gesamte Buchungsbetrag"));
        EditProz_[i]->clear();
        // The share of this row is entered again.
        focusField(EditProz_[i]);
        return;
    }
    EditProz_[i]->setText(d::prozentFormat(p));
}

// Checks the rows from top to bottom, stops at the first error and only then replaces
// KstVerteilung as a whole. Any return before that leaves the shared split unchanged and the panel
// open. Five empty rows pass the order checks with a sum of 0 and go on to the question about an
// incomplete split.
void TFrame_Kosten_Auswahl::CB_VerteilungSpeichernClick(QObject*)
{
    // From the booking entry the split only fills the screen; from the cost
    // screens it changes the booking at once.
    if (KstVerteilungAufrufer != 1 && !SchreibrechtePruefen())
        return;
    namespace d = kosten_verteilung_detail;
    bool fehler = false;
    // Becomes true at the first row without a cost centre from the second row on and is never
    // reset, so every later row must be empty as well.
    bool leer = false;
    int leereZeile = 0; // the first row left empty: where the order breaks
    Money summe;
    // Each message leaves the focus in the field to correct.
    auto melden = [&fehler](const QString& text, QWidget* feld) {
        showMessageFor(feld, text);
        fehler = true;
    };
    auto kst = [this](int i) { return EditKst_[i]->text().trimmed(); };
    auto proz = [this](int i) { return EditProz_[i]->text().trimmed(); };
    // Stricter than the check on leaving a field: zero is refused too, and exactly 100 is allowed.
    // It also refuses text that is no number, which is why the additions to the sum may
    // dereference the parsed value afterwards.
    auto ungueltig = [](const QString& text) {
        const std::optional<Money> p = d::zahl(text);
        return !p || *p <= Money() || *p > Money::fromUnits(100);
    };

    // Row one is handled apart from the loop, because it has no row before it. If it is completely
    // empty, none of these three checks applies and the loop decides whether later rows are
    // filled.
    if (kst(0).isEmpty() && !proz(0).isEmpty())
        melden(QStringLiteral("Die Kostenstelle in der ersten Zeile hat keinen Eintrag aber einen Prozentsatz. Bitte "
                              "legen Sie die Verteilung auf die verschiedenen Kostenstellen der Reihe nach fest, "
                              "beginnend mit der ersten Zeile."),
               EditKst_[0]);
    if (!fehler && proz(0).isEmpty() && !kst(0).isEmpty())
        melden(d::m1(0), EditProz_[0]);
    if (!fehler && !kst(0).isEmpty() && !proz(0).isEmpty()) {
        if (ungueltig(proz(0)))
            melden(d::m2(0), EditProz_[0]);
        else
            summe = *d::zahl(proz(0));
    }
    for (int i = 1; i < 5 && !fehler; ++i) {
        // With rows 1 and 3 filled, the second row sets the gap at index 1. The third row is then
        // named in the message, but the focus goes to the second, where the entry is missing.
        if (i >= 2 && leer && !kst(i).isEmpty()) {
            melden(QStringLiteral("In der %1 Zeile wurde eine Kostenstelle hinterlegt. Die Zeile davor ist allerdings "
                                  "leer. Bitte füllen Sie die Zuordnung der Reihe nach aus, beginnend mit Zeile 1.")
                       .arg(d::ordinal(i)),
                   EditKst_[leereZeile]);
            break;
        }
        // Only the first gap is recorded; later empty rows must not move it.
        if (kst(i).isEmpty() && !leer) {
            leer = true;
            leereZeile = i;
        }
        // Past the gap the cost centre of this row is known to be empty, so a percentage here has
        // nothing to belong to.
        if (leer && !proz(i).isEmpty()) {
            melden(QStringLiteral("In der %1 Zeile wurde ein Prozentsatz (Spalte \"Zuordnung in %\") eingegeben, aber "
                                  "keine Kostenstelle, bitte korrigieren Sie Ihre Eingabe.")
                       .arg(d::ordinal(i)),
                   EditKst_[i]);
            break;
        }
        if (!leer) {
            if (proz(i).isEmpty()) {
                melden(d::m1(i), EditProz_[i]);
                break;
            }
            if (ungueltig(proz(i))) {
                melden(d::m2(i), EditProz_[i]);
                break;
            }
        }
        // The loop starts with the second row and never marks the first as a gap, so a split
        // beginning in row two needs this check of its own.
        if (i == 1 && !kst(1).isEmpty() && kst(0).isEmpty()) {
            melden(QStringLiteral("In der zweiten Zeile wurde eine Kostenstelle hinterlegt, die erste Zeile ist aber "
                                  "leer. Bitte legen Sie die Kostenstelle der Reihe nach fest, beginnend mit der "
                                  "Zeile 1."),
                   EditKst_[0]);
            break;
        }
        if (!leer)
            summe += *d::zahl(proz(i));
    }
    if (fehler)
        return;
    const Money hundert = Money::fromUnits(100);
    // The sum is exact decimal money, so 33,33 + 33,33 + 33,34 is 100 and is not refused through a
    // rounding remainder.
    if (summe > hundert) {
        // The shares are corrected from the first one on.
        showMessageFor(EditProz_[0], QStringLiteral("Die Summe der Prozenteingaben ist größer als 100. Sie können in "
                                                    "Summe maximal 100% Ihrer Buchung auf Kostenstellen verteilen."));
        return;
    }
    // An incomplete split is allowed after confirmation. With 70 and 12,5 the question names 82,5
    // percent; any answer but Yes returns to the panel with nothing saved.
    if (summe < hundert
        && messages().ask(QStringLiteral("Sie haben insgesamt nur %1% Ihrer Buchung auf die Kostenstellen verteilt.\r"
                                         "Möchten Sie die Verteilung dennoch speichern?")
                              .arg(d::schlicht(summe)),
                          MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
               != QMessageBox::Yes)
        return;
    // Starts with zeros in all rows, so rows left empty clear the values of an earlier split. The
    // pointer arrays only let the loop reach the numbered fields.
    TKstVerteilung v;
    qint32* nummern[] = {&v.KstNr1, &v.KstNr2, &v.KstNr3, &v.KstNr4, &v.KstNr5};
    Money* prozente[] = {&v.KstProz1, &v.KstProz2, &v.KstProz3, &v.KstProz4, &v.KstProz5};
    for (int i = 0; i < 5; ++i) {
        if (!kst(i).isEmpty())
            *nummern[i] = kst(i).toInt();
        if (!proz(i).isEmpty())
            *prozente[i] = d::zahl(proz(i)).value_or(Money());
    }
    // The new split has to be in place before the command is sent, as the command carries only a
    // name and no values.
    KstVerteilung = v;
    const QString befehl = distributionCommand(KstVerteilungAufrufer);
    if (!befehl.isEmpty())
        ProzessSignalSenden(befehl);
    // Closing comes last, so an exception while the command runs leaves the panel with its entries
    // on screen.
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}
