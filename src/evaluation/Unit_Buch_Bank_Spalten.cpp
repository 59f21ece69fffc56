// The column profile of an account: which grid columns a pasted block fills,
// in which order; its presets and the editor of the two field lists.

#include "evaluation/Unit_Buch_Bank.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

#include <QHeaderView>

namespace buch_bank_spalten_detail {

// A profile is a string of two-digit codes, one for each visible column from left to right.
// kPostbank, for example, reads 06, 01, 07, 03 and so on: placeholder 1, date, placeholder 2,
// purpose. Each preset contains the required codes 01 to 04. This one also serves as the default
// of SpaltenProfil.
const QString kVolksbank = QStringLiteral("06010702080910110312130405");
const QString kSparkasse = QStringLiteral("0607010803020910041112");
const QString kPostbank = QStringLiteral("0601070302080409");

// Codes 6 to 24 become "Platzhalter 1" to "Platzhalter 19". The labels must stay distinct, because
// SpaltenCodeUmsetzen finds the code again by comparing label text.
QString beschriftung(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Datum");
    case 2:
        return QStringLiteral("Begünstigter/Zahlungspflichtiger");
    case 3:
        return QStringLiteral("Verwendungszweck");
    case 4:
        return QStringLiteral("Betrag");
    case 5:
        return QStringLiteral("Soll/Haben oder S/H (optional)");
    default:
        return code >= 6 && code <= 24 ? QStringLiteral("Platzhalter %1").arg(code - 5) : QString();
    }
}

// Pads to two digits, so 7 becomes "07"; the profile is cut into pairs and has no separators.
QString codeText(int code)
{
    return QStringLiteral("%1").arg(code, 2, 10, QChar(u'0'));
}

// The logical grid column of a code; -1 for none.
int gridSpalte(const QString& code)
{
    // Without this check a single "7", such as the rest of a profile of odd length, would pass
    // toInt and count as a valid code.
    if (code.size() != 2 || !code[0].isDigit() || !code[1].isDigit())
        return -1;
    const int c = code.toInt();
    switch (c) {
    case 1:
        return TFrame_Buch_Bank::C_Datum;
    case 2:
        return TFrame_Buch_Bank::C_Empfaenger;
    case 3:
        return TFrame_Buch_Bank::C_Verwend;
    case 4:
        return TFrame_Buch_Bank::C_Betrag;
    case 5:
        return TFrame_Buch_Bank::C_Soll_Haben;
    default:
        // Code 6 maps to C_Platz_1 and code 24 to C_Platz_1 + 18, so the 19 placeholder columns
        // must have consecutive indices.
        return c >= 6 && c <= 24 ? TFrame_Buch_Bank::C_Platz_1 + c - 6 : -1;
    }
}

// The key contains the account number, so each account number has its own profile within the club.
QString schluessel()
{
    return QStringLiteral("BANK_SPALTEN_") + QString::number(Form_DataCon->GetKtoNummer(AktFinanzkontoID));
}

} // namespace buch_bank_spalten_detail

// Converts in both directions by trying each code: "04" gives "Betrag" and "Betrag" gives "04".
// Text that matches neither shows a message and returns an empty string.
QString TFrame_Buch_Bank::SpaltenCodeUmsetzen(const QString& text)
{
    namespace d = buch_bank_spalten_detail;
    for (int c = 1; c <= 24; ++c) {
        if (text == d::codeText(c))
            return d::beschriftung(c);
        if (text == d::beschriftung(c))
            return d::codeText(c);
    }
    showMessage(text + QStringLiteral(" ist kein gültiger Eintrag."));
    return QString();
}

QString TFrame_Buch_Bank::SpaltenCodeKomponente(const QString& code)
{
    namespace d = buch_bank_spalten_detail;
    const int spalte = d::gridSpalte(code);
    if (spalte < 0) {
        showMessage(code + QStringLiteral(" ist kein gültiger Eintrag."));
        return QString();
    }
    return SpaltenName(spalte);
}

QString TFrame_Buch_Bank::SpaltenProfil()
{
    namespace d = buch_bank_spalten_detail;
    const QString p = Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, d::schluessel());
    // An empty stored profile counts as none, so saving an empty selection brings the default
    // back.
    return p.isEmpty() ? d::kVolksbank : p;
}

void TFrame_Buch_Bank::SpaltenProfilSpeichern(const QString& profil)
{
    namespace d = buch_bank_spalten_detail;
    Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, d::schluessel(), QString(), profil);
}

void TFrame_Buch_Bank::SpaltenProfilUebernehmen(const QString& profil)
{
    // The profile counts only together with the columns read back from it.
    Transaction t(Form_DataCon->FDConnection);
    // Must come before the rebuild, which takes no argument and reads the profile back from
    // storage.
    SpaltenProfilSpeichern(profil);
    SpaltenAusProfilAufbauen();
    t.commit();
}

// Splits the stored profile into codes, then shows and orders the grid columns by them and refills
// both lists of the editor. Labels the profile uses go to the selection; the remaining ones stay
// available in code order.
void TFrame_Buch_Bank::SpaltenAusProfilAufbauen()
{
    namespace d = buch_bank_spalten_detail;
    const QString profil = SpaltenProfil();
    QStringList auswahl;
    QStringList codes;
    for (qsizetype i = 0; i < profil.size(); i += 2) {
        const QString code = profil.mid(i, 2);
        if (code.isEmpty())
            continue;
        codes << code;
        auswahl << SpaltenCodeUmsetzen(code);
    }
    QStringList alle;
    for (int c = 1; c <= 24; ++c)
        alle << d::beschriftung(c);
    for (const QString& b : auswahl)
        alle.removeOne(b);

    QHeaderView* kopf = StringGrid_Bank->horizontalHeader();
    StringGrid_Bank->setUpdatesEnabled(false);
    // Hiding every column first means that columns of the previous profile do not stay visible.
    for (int s = 0; s < kSpalten; ++s)
        StringGrid_Bank->setColumnHidden(s, true);
    int position = 0;
    for (const QString& code : codes) {
        const int spalte = d::gridSpalte(code);
        if (spalte < 0) {
            SpaltenCodeKomponente(code);
            showMessage(QStringLiteral("Spalte nicht gefunden"));
            continue;
        }
        StringGrid_Bank->setColumnHidden(spalte, false);
        // moveSection expects visual positions, while spalte is a logical index, so the current
        // position is looked up anew after each move. Filling from the left leaves the columns
        // already placed where they are. An invalid code does not advance position and so leaves
        // no gap.
        kopf->moveSection(kopf->visualIndex(spalte), position++);
    }
    StringGrid_Bank->setUpdatesEnabled(true);
    ListenSchreiben(alle, auswahl);
}

// Replaces the contents of both lists. Callers take copies with ListeVon, change them and pass
// them back. Until OK is pressed, the edited selection exists only in these two grids.
void TFrame_Buch_Bank::ListenSchreiben(const QStringList& alle, const QStringList& auswahl)
{
    const struct {
        TStringGrid* g;
        const QStringList& l;
    } listen[] = {{SG_Alle, alle}, {SG_Auswahl, auswahl}};
    for (const auto& x : listen) {
        x.g->clearContents();
        x.g->setRowCount(static_cast<int>(x.l.size()));
        for (int i = 0; i < x.l.size(); ++i)
            x.g->setCells(0, i, x.l[i]);
        x.g->setColumnWidth(0, 205);
    }
}

QStringList TFrame_Buch_Bank::ListeVon(TStringGrid* g) const
{
    QStringList r;
    for (int i = 0; i < g->rowCount(); ++i)
        r << g->cells(0, i);
    return r;
}

void TFrame_Buch_Bank::CB_SpaltenClick(QObject*)
{
    RechteckSignalSenden(Rect_Import_CSV_Spalten, 1.0);
}

void TFrame_Buch_Bank::CB_VolksbankClick(QObject*)
{
    SpaltenProfilUebernehmen(buch_bank_spalten_detail::kVolksbank);
}

void TFrame_Buch_Bank::C_SparkasseClick(QObject*)
{
    SpaltenProfilUebernehmen(buch_bank_spalten_detail::kSparkasse);
}

void TFrame_Buch_Bank::CB_PostbankClick(QObject*)
{
    SpaltenProfilUebernehmen(buch_bank_spalten_detail::kPostbank);
}

void TFrame_Buch_Bank::SpeedButtonAddClick(QObject*)
{
    const int zeile = SG_Alle->selectedRow();
    if (zeile < 0) {
        showMessage(QStringLiteral("Bitte wählen Sie zuerst einen Eintrag im linken Rollbalken aus."));
        return;
    }
    QStringList alle = ListeVon(SG_Alle);
    QStringList auswahl = ListeVon(SG_Auswahl);
    // A new entry goes to the end of the selection and so becomes the rightmost column until it is
    // moved up.
    auswahl << alle.takeAt(zeile);
    ListenSchreiben(alle, auswahl);
}

void TFrame_Buch_Bank::SpeedButtonDeleteClick(QObject*)
{
    const int zeile = SG_Auswahl->selectedRow();
    // Nothing marked: nothing to remove.
    if (zeile < 0)
        return;
    QStringList auswahl = ListeVon(SG_Auswahl);
    // The grid holds labels, so the label is turned back into its code to recognise the required
    // fields: date, payee, purpose and amount. Code 05 and the placeholders can be removed.
    const QString code = SpaltenCodeUmsetzen(auswahl[zeile]);
    if (code == QStringLiteral("01") || code == QStringLiteral("02") || code == QStringLiteral("03")
        || code == QStringLiteral("04")) {
        showMessage(QStringLiteral("Bei dem ausgewählten Feld handelt es sich um ein Pflichtfeld, welches zum Import "
                                   "benötigt wird. Insofern kann dieses nicht entfernt werden."));
        return;
    }
    QStringList alle = ListeVon(SG_Alle);
    alle << auswahl.takeAt(zeile);
    // This sorts by text, so "Platzhalter 10" comes before "Platzhalter 2", unlike the code order
    // that SpaltenAusProfilAufbauen produces.
    alle.sort(Qt::CaseInsensitive);
    ListenSchreiben(alle, auswahl);
}

void TFrame_Buch_Bank::SpeedButtonUpClick(QObject*)
{
    const int zeile = SG_Auswahl->selectedRow();
    // Covers both no selection (-1) and the first row (0), which has nothing above it to swap
    // with.
    if (zeile < 1) {
        showMessage(QStringLiteral("Bitte wählen Sie zuerst einen gültigen Eintrag im rechten Rollbalken aus."));
        return;
    }
    QStringList auswahl = ListeVon(SG_Auswahl);
    auswahl.swapItemsAt(zeile, zeile - 1);
    ListenSchreiben(ListeVon(SG_Alle), auswahl);
    // Rewriting the lists clears the cells, so the moved entry is selected again; repeated clicks
    // then carry the same entry further.
    SG_Auswahl->selectRow(zeile - 1);
    SG_Auswahl->scrollToItem(SG_Auswahl->item(zeile - 1, 0));
}

void TFrame_Buch_Bank::SpeedButtonDownClick(QObject*)
{
    const int zeile = SG_Auswahl->selectedRow();
    // The last row has no successor to swap with; with three entries, only rows 0 and 1 can move
    // down.
    if (zeile < 0 || zeile >= SG_Auswahl->rowCount() - 1) {
        showMessage(QStringLiteral("Bitte wählen Sie zuerst einen gültigen Eintrag im rechten Rollbalken aus."));
        return;
    }
    QStringList auswahl = ListeVon(SG_Auswahl);
    auswahl.swapItemsAt(zeile, zeile + 1);
    ListenSchreiben(ListeVon(SG_Alle), auswahl);
    SG_Auswahl->selectRow(zeile + 1);
    SG_Auswahl->scrollToItem(SG_Auswahl->item(zeile + 1, 0));
}

void TFrame_Buch_Bank::CornerButtonOKClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    QString profil;
    // Row order becomes column order: "Datum" followed by "Betrag" adds "0104" to the profile.
    for (const QString& b : ListeVon(SG_Auswahl))
        profil += SpaltenCodeUmsetzen(b);
    SpaltenProfilUebernehmen(profil);
    RechteckSignalSenden(Rect_Bank_CSV, 1.0);
}

// Leaves the stored profile and the columns of the bank grid untouched, since edits reach them
// only through OK.
void TFrame_Buch_Bank::CornerButtonAbbrechenClick(QObject*)
{
    RechteckSignalSenden(Rect_Bank_CSV, 1.0);
}
