/*
 * Fills, clears and searches the grids of the forms, and turns amounts and texts into restricted
 * written forms. A fill copies the query's records cell by cell through small local helpers, which
 * format the field values and reuse existing cells. The search works on the grid's model instead
 * and remembers in GridsucheStartzeile where the next call goes on, so repeated calls walk from
 * hit to hit. That start row belongs to no particular grid or search text. The two text
 * conversions touch neither grids nor queries and depend only on their argument and, for amounts,
 * the process's decimal separator.
 */
#include "data/Unit_DataCon.h"

#include "platform/AppError.h"
#include "platform/text/Formats.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GridView.h"

#include <QHeaderView>
#include <QTableWidget>
#include <cmath>

namespace datacon_grid_detail {

// What a list shows of a field: numbers with the process's decimal
// separator, everything else as stored.
QString feldText(const Field& feld)
{
    // The stored type decides, not the look of the text: only a real double gets the local
    // separator, so a text field such as "1.5" keeps its point. Fifteen significant digits hide
    // binary noise, so 0.1 + 0.2 shows as 0.3.
    const QVariant v = feld.value();
    if (v.metaType().id() == QMetaType::Double) {
        QString t = QString::number(v.toDouble(), 'g', 15);
        t.replace(u'.', processFormat().decimalSeparator);
        return t;
    }
    return feld.toString();
}

// An existing item is kept and only its text changes, so its other settings such as alignment
// survive a refill. A new item passes into the ownership of the grid.
void zelleSetzen(QTableWidget* grid, int zeile, int spalte, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(zeile, spalte))
        item->setText(text);
    else
        grid->setItem(zeile, spalte, new QTableWidgetItem(text));
}

// Gridsuche asks for up to 18 columns whatever the width of the model; columns beyond it read as
// empty text and so cannot match.
QString zellText(const QAbstractItemModel* model, int zeile, int spalte)
{
    if (spalte >= model->columnCount())
        return QString();
    return model->index(zeile, spalte).data().toString();
}

// Only the ASCII letters are folded, as the search has always done.
QString kleinASCII(const QString& text)
{
    // Works on a copy. Umlauts stay as they are, so a search for "ä" does not find "Ä", while
    // "KONTO" and "konto" are equal.
    QString t = text;
    for (QChar& c : t)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return t;
}

// Holds references to the header and field texts, not copies, so an entry must not outlive the
// arguments it was built from. In FillGrid both last for the whole call.
struct GridSpalte {
    const QString& kopf;
    const QString& feld;
    int breite;
};

} // namespace datacon_grid_detail

// Shows up to seven fields of the query, one per column. An empty field name marks a column as
// unused; its header and width are then ignored and it stays hidden. The query must be open, and
// its record position is moved by the call.
void TForm_DataCon::FillGrid(QTableWidget* UeberGrid, Dataset& UeberQuery, const QString& UeberHeader1,
                             const QString& UeberRowField1, int UeberWith1, const QString& UeberHeader2,
                             const QString& UeberRowField2, int UeberWith2, const QString& UeberHeader3,
                             const QString& UeberRowField3, int UeberWith3, const QString& UeberHeader4,
                             const QString& UeberRowField4, int UeberWith4, const QString& UeberHeader5,
                             const QString& UeberRowField5, int UeberWith5, const QString& UeberHeader6,
                             const QString& UeberRowField6, int UeberWith6, const QString& UeberHeader7,
                             const QString& UeberRowField7, int UeberWith7)
{
    namespace d = datacon_grid_detail;
    const d::GridSpalte spalten[7] = {
        {UeberHeader1, UeberRowField1, UeberWith1}, {UeberHeader2, UeberRowField2, UeberWith2},
        {UeberHeader3, UeberRowField3, UeberWith3}, {UeberHeader4, UeberRowField4, UeberWith4},
        {UeberHeader5, UeberRowField5, UeberWith5}, {UeberHeader6, UeberRowField6, UeberWith6},
        {UeberHeader7, UeberRowField7, UeberWith7},
    };

    // The rows are written over in place: what they showed goes back with
    // an action that stops with an error.
    if (auto* g = dynamic_cast<TStringGrid*>(UeberGrid))
        g->rowsAboutToChange();
    // Painting is held back until all cells, headers and widths are set, so the half-filled state
    // is not drawn.
    UeberGrid->setUpdatesEnabled(false);
    // Only widens the grid: further columns that already exist beyond the seventh are left alone.
    if (UeberGrid->columnCount() < 7)
        UeberGrid->setColumnCount(7);
    // All seven are hidden first and the used ones shown again below, so a column left over from
    // an earlier fill with more fields disappears.
    for (int c = 0; c < 7; ++c)
        UeberGrid->setColumnHidden(c, true);

    const int anzahl = UeberQuery.recordCount();
    UeberQuery.first();
    // Shrinking drops the surplus rows of the previous fill; rows that remain keep their items and
    // are overwritten.
    UeberGrid->setRowCount(anzahl);
    for (int r = 0; r < anzahl && !UeberQuery.eof(); ++r) {
        for (int c = 0; c < 7; ++c) {
            // Unused columns are skipped before the lookup, since an empty name is no field of the
            // query.
            if (!spalten[c].feld.isEmpty())
                d::zelleSetzen(UeberGrid, r, c, d::feldText(UeberQuery.fieldByName(spalten[c].feld)));
        }
        UeberQuery.next();
    }

    for (int c = 0; c < 7; ++c) {
        if (spalten[c].feld.isEmpty())
            continue;
        UeberGrid->setColumnHidden(c, false);
        if (QTableWidgetItem* kopf = UeberGrid->horizontalHeaderItem(c))
            kopf->setText(spalten[c].kopf);
        else
            UeberGrid->setHorizontalHeaderItem(c, new QTableWidgetItem(spalten[c].kopf));
        UeberGrid->setColumnWidth(c, spalten[c].breite);
    }
    UeberGrid->setUpdatesEnabled(true);
    // The selection goes to the first record but keeps its column. Without a current cell Qt
    // reports column -1, which becomes 0.
    if (anzahl > 0)
        UeberGrid->setCurrentCell(0, std::max(UeberGrid->currentColumn(), 0));
}

// Leaves two blank rows rather than none. The headers survive, because clearContents removes only
// the cell items.
void TForm_DataCon::ClearGrid(QTableWidget* UeberGrid)
{
    UeberGrid->setUpdatesEnabled(false);
    UeberGrid->clearContents();
    UeberGrid->setRowCount(2);
    UeberGrid->setUpdatesEnabled(true);
}

void TForm_DataCon::ClearGrid(TGridView* UeberGrid)
{
    UeberGrid->setUpdatesEnabled(false);
    UeberGrid->setRowCount(2);
    UeberGrid->clearContents();
    UeberGrid->setUpdatesEnabled(true);
}

// Finds the next row in which a ticked column contains the text, and makes that cell current. With
// 10 rows and a hit in row 4 the next call looks at rows 5 to 9, then from row 0 again, so a
// single hit is found anew each time. Without a hit the selection stays as it was.
void TForm_DataCon::Gridsuche(QTableView* UeberGrid, const QString& UeberSuchtext, bool UeberBoSpalte0,
                              bool UeberBoSpalte1, bool UeberBoSpalte2, bool UeberBoSpalte3, bool UeberBoSpalte4,
                              bool UeberBoSpalte5, bool UeberBoSpalte6, bool UeberBoSpalte7, bool UeberBoSpalte8,
                              bool UeberBoSpalte9, bool UeberBoSpalte10, bool UeberBoSpalte11, bool UeberBoSpalte12,
                              bool UeberBoSpalte13, bool UeberBoSpalte14, bool UeberBoSpalte15, bool UeberBoSpalte16,
                              bool UeberBoSpalte17)
{
    namespace d = datacon_grid_detail;
    const bool spalten[18] = {UeberBoSpalte0,  UeberBoSpalte1,  UeberBoSpalte2,  UeberBoSpalte3,  UeberBoSpalte4,
                              UeberBoSpalte5,  UeberBoSpalte6,  UeberBoSpalte7,  UeberBoSpalte8,  UeberBoSpalte9,
                              UeberBoSpalte10, UeberBoSpalte11, UeberBoSpalte12, UeberBoSpalte13, UeberBoSpalte14,
                              UeberBoSpalte15, UeberBoSpalte16, UeberBoSpalte17};
    const QString suchtext = d::kleinASCII(UeberSuchtext);
    const QAbstractItemModel* model = UeberGrid->model();
    const int zeilen = model->rowCount();

    // The first pass runs from the remembered row to the end, the second from the top, because the
    // start row is reset between them.
    for (int versuch = 0; versuch < 2; ++versuch) {
        const int beginn = GridsucheStartzeile;
        // An empty text is part of every text, but it has never found anything.
        if (!suchtext.isEmpty() && beginn <= zeilen) {
            for (int zeile = std::max(beginn, 0); zeile < zeilen; ++zeile) {
                for (int c = 0; c < 18; ++c) {
                    if (!spalten[c] || !d::kleinASCII(d::zellText(model, zeile, c)).contains(suchtext))
                        continue;
                    UeberGrid->setCurrentIndex(model->index(zeile, c));
                    UeberGrid->scrollTo(model->index(zeile, c));
                    // Continuing with the following row means that a row counts as one hit, even
                    // if several of its columns match.
                    GridsucheStartzeile = zeile + 1;
                    return;
                }
            }
        }
        // Also reached after the second pass, so a search without a hit, or with an empty text,
        // leaves the start at the top.
        GridsucheStartzeile = 0;
    }
}

QString TForm_DataCon::BetragInWortenErmitteln(double FloatBetrag)
{
    // The range is checked before the cast, as converting a double that does not fit into qint64
    // is undefined. The limit lies below the largest qint64, about 9.22e18, so the negation
    // further down cannot overflow either.
    const double hundertstel = FloatBetrag * 100.0;
    if (!std::isfinite(hundertstel) || std::fabs(hundertstel) >= 9.0e18)
        throw AppError(QStringLiteral("Der Betrag kann nicht in Worten geschrieben werden, da er zu groß ist."));
    // The default floating-point rounding mode sends an exact half to the even neighbour.
    const qint64 cent = static_cast<qint64>(std::nearbyint(hundertstel));
    // Whole part and cents are split from the absolute value, because the remainder of a negative
    // number would be negative too. The cents are padded to two digits: 5 gives "0,05".
    const qint64 betrag = cent < 0 ? -cent : cent;
    const QString text = (cent < 0 ? QStringLiteral("-") : QString()) + QString::number(betrag / 100)
        + processFormat().decimalSeparator + QStringLiteral("%1").arg(betrag % 100, 2, 10, QLatin1Char('0'));

    static const char* const worte[] = {"null ", "eins ", "zwei ", "drei ", "vier ",
                                        "fünf ", "sechs ", "sieben ", "acht ", "neun "};
    QString ergebnis;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            ergebnis += QString::fromUtf8(worte[c.unicode() - u'0']);
        else if (c == u',')
            ergebnis += QStringLiteral("Komma ");
    }
    return ergebnis;
}

// Reduces a text to ASCII: umlauts and ß become two letters, a fixed set of characters stays and
// the rest is dropped without a substitute. "Müller & Söhne" becomes "Mueller  Soehne" with two
// blanks, since both blanks around the dropped sign remain.
QByteArray TForm_DataCon::SonderzeichenmitLeerentfernen(const QString& MitSonder)
{
    QByteArray ergebnis;
    // Only a starting size; the buffer grows when umlauts add letters.
    ergebnis.reserve(MitSonder.size());
    for (const QChar c : MitSonder) {
        switch (c.unicode()) {
        case 0x00C4: ergebnis += "AE"; continue;
        case 0x00DC: ergebnis += "UE"; continue;
        case 0x00D6: ergebnis += "OE"; continue;
        case 0x00E4: ergebnis += "ae"; continue;
        case 0x00FC: ergebnis += "ue"; continue;
        case 0x00F6: ergebnis += "oe"; continue;
        case 0x00DF: ergebnis += "ss"; continue;
        default: break;
        }
        const char16_t u = c.unicode();
        const bool behalten = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
            || QStringView(u":?,-()+/. ").contains(c);
        // What passes the test is ASCII, so the narrowing to char loses nothing.
        if (behalten)
            ergebnis += static_cast<char>(u);
    }
    return ergebnis;
}
