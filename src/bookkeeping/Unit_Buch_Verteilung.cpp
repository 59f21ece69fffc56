/*
 * Changes how existing bookings are split over the club areas I, V, Z and W. The first panel lists
 * accounts, the second the bookings of the chosen account, where the user marks rows and enters
 * new percentages. CB_Neue_VerteilungClick checks the input and asks, NeueVerteilungBestaetigt
 * collects the marked ids and opens the outer transaction, and NeueVerteilungAusfuehren replaces
 * one booking by a copy with the new shares. VerteilungKontoID remembers the account for reloading
 * the list. The edit fields are the source of the shares until the last booking is written, so
 * they must not be reset earlier.
 */
#include "bookkeeping/Unit_Buch_Verteilung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Master.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <optional>

FrameZeiger<TFrame_Buch_Verteilung> Frame_Buch_Verteilung;

namespace buch_verteilung_detail {

// Column numbers of the booking grid; Spaltenzahl comes last and so equals their count, 10. With
// two areas the column AnteilV shows the W share, so its name holds for the four-area layout
// alone.
enum Spalte { Marke, Beleg, Datum, Betrag, AnteilI, AnteilV, AnteilZ, AnteilW, Bemerkung, Id, Spaltenzahl };

// The text of a mark cell is the value the rewrite evaluates. NeueVerteilungBestaetigt compares it
// in upper case, so kMarkiert has to stay in capitals, whereas kFrei merely has to differ from it.
const QString kMarkiert = QStringLiteral("TRUE");
const QString kFrei = QStringLiteral("False");

// Wraps when the rectangle is higher than 30 pixels; the lower ones are treated as single lines,
// for example a 28 pixel caption.
TText* verteilungText(QWidget* parent, const char* name, const QString& text, const QRect& lage, double punkte = 9,
                      bool fett = false)
{
    auto* t = makeControl<TText>(parent, name, text);
    QFont f = t->font();
    f.setPointSizeF(punkte);
    f.setBold(fett);
    t->setFont(f);
    t->setWordWrap(lage.height() > 30);
    t->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    t->setGeometry(lage);
    return t;
}

TCornerButton* verteilungKnopf(QWidget* parent, const char* name, const QString& text, const QRect& lage)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setGeometry(lage);
    return b;
}

// Selects whole rows and opens no cell for typing. The mark boxes can still be toggled, because Qt
// handles a checkable item apart from the edit triggers.
TStringGrid* verteilungGrid(QWidget* parent, const char* name, int spalten, const QRect& lage)
{
    auto* g = makeControl<TStringGrid>(parent, name, spalten);
    g->setGeometry(lage);
    g->setAlternatingRowColors(true);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(24);
    return g;
}

// The help column: texts that the help button hides, under a title bar
// that stays.
TSpeedButton* verteilungHilfe(TRectangle* panel, const char* name, const char* knopfName, const QString& titel,
                              const QRect& lage, const QStringList& texte)
{
    auto* r = makeControl<TRectangle>(panel, name);
    r->setFillColor(Farbe::Rauchweiss);
    r->setGeometry(lage);
    // The bar and the button below are placed by hand and stay outside the layout, which manages
    // the help texts alone.
    auto* leiste = makeControl<TRectangle>(r, "Rect_Hilfe_Titel");
    leiste->setFillColor(Farbe::KVRRot);
    leiste->setGeometry(0, 0, lage.width(), 30);
    auto* t = verteilungText(leiste, "Text_Hilfe_Titel", titel, QRect(10, 0, lage.width() - 20, 30), 10, true);
    t->setFontColor(Farbe::Weiss);
    auto* spalte = new QVBoxLayout(r);
    // The top margin keeps room for what lies outside the layout: the bar ends at 30 and the
    // button at 36 + 26 = 62, so texts starting at 72 clear both.
    spalte->setContentsMargins(12, 72, 12, 8);
    spalte->setSpacing(8);
    for (const QString& text : texte) {
        auto* h = makeControl<TText>(r, "Text_Hilfe", text);
        h->setWordWrap(true);
        h->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        spalte->addWidget(h);
    }
    // The stretch takes up the spare height, so the texts stay together at the top.
    spalte->addStretch(1);
    auto* knopf = makeControl<TSpeedButton>(r, knopfName, QStringLiteral("         Hilfe ausblenden"));
    // Clicking the help button must not take the keyboard focus from a field the user is filling
    // in.
    knopf->setFocusPolicy(Qt::NoFocus);
    knopf->setGeometry(lage.width() - 196, 36, 190, 26);
    return knopf;
}

QTableWidgetItem* verteilungZelle(const QString& text, bool rechts)
{
    auto* i = new QTableWidgetItem(text);
    i->setTextAlignment((rechts ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return i;
}

// The mark cell: a check box whose text is "TRUE" or "False" (the text is
// not drawn).
QTableWidgetItem* markenZelle(bool an)
{
    auto* i = new QTableWidgetItem(an ? kMarkiert : kFrei);
    // The item can be ticked but lacks the editable flag, so its text changes through code and not
    // by typing.
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    i->setCheckState(an ? Qt::Checked : Qt::Unchecked);
    // The text has to exist for the rewrite but would appear next to the box, so it is drawn
    // transparent.
    i->setForeground(QColor(Qt::transparent));
    return i;
}

} // namespace buch_verteilung_detail

// Builds both panels with empty grids and connects the handlers. Bildschirmbereiten_Sachkonten and
// Bildschirmbereiten_Verteilen supply the data later, and the latter also adapts columns and
// fields to the number of areas.
TFrame_Buch_Verteilung::TFrame_Buch_Verteilung(QWidget* parent) : TFrame(parent)
{
    namespace d = buch_verteilung_detail;
    setObjectName(QStringLiteral("Frame_Buch_Verteilung"));

    Rect_SachAuswahl = makePanel(this, "Rect_SachAuswahl", 860, 540);
    makeHeading(Rect_SachAuswahl, "Text_Titel", QStringLiteral("Bereichsverteilung ändern - Sachkonto auswählen"), 15)
        ->setGeometry(24, 12, 560, 30);
    d::verteilungText(Rect_SachAuswahl, "Text_Cap_Sachkonten",
                      QStringLiteral("Sachkonten mit Buchungen der aktuellen Buchungsperiode"), QRect(24, 56, 540, 24),
                      10, true);
    // Three columns: number, name and, in column 2, the account id that CB_Kto_auswaehlenClick
    // reads.
    StringGrid_Sachkonten = d::verteilungGrid(Rect_SachAuswahl, "StringGrid_Sachkonten", 3, QRect(24, 84, 560, 380));
    CB_Kto_auswaehlen = d::verteilungKnopf(Rect_SachAuswahl, "CB_Kto_auswaehlen", QStringLiteral("Sachkonto auswählen"),
                                           QRect(24, 478, 200, 40));
    CB_Sachkto_abbrechen =
        d::verteilungKnopf(Rect_SachAuswahl, "CB_Sachkto_abbrechen", QStringLiteral("Abbrechen"), QRect(236, 478, 130, 40));
    SB_Help1 = d::verteilungHilfe(
        Rect_SachAuswahl, "Rect_Hilfe_Sachkonten", "SB_Help1", QStringLiteral("Bereichsverteilung ändern"),
        QRect(600, 16, 244, 508),
        {QStringLiteral("Wählen Sie das Sachkonto, dessen Buchungen Sie neu auf die Vereinsbereiche verteilen "
                        "möchten."),
         QStringLiteral("Angeboten werden nur Konten, deren Bereichsverteilung geändert werden darf und die in dieser "
                        "Buchungsperiode Buchungen haben.")});

    Rect_Verteilung = makePanel(this, "Rect_Verteilung", 1000, 620);
    makeHeading(Rect_Verteilung, "Text_Titel", QStringLiteral("Bereichsverteilung der Buchungen ändern"), 15)
        ->setGeometry(24, 12, 700, 30);
    TextKontoNr = d::verteilungText(Rect_Verteilung, "TextKontoNr", QString(), QRect(24, 52, 120, 26), 11, true);
    TextKontoBezeichnung =
        d::verteilungText(Rect_Verteilung, "TextKontoBezeichnung", QString(), QRect(150, 52, 700, 26), 11, true);
    StringGridBuchungen = d::verteilungGrid(Rect_Verteilung, "StringGridBuchungen", d::Spaltenzahl, QRect(24, 84, 700, 330));
    // One width per value of Spalte, in the same order; a new column needs an entry here, or the
    // loop reads past the end. The visible widths add up to 695 and so fit the grid's 700 pixels.
    const int breiten[] = {30, 80, 85, 100, 70, 70, 70, 70, 120, 0};
    for (int c = 0; c < d::Spaltenzahl; ++c)
        StringGridBuchungen->setColumnWidth(c, breiten[c]);
    CornerButton_Alle_markieren = d::verteilungKnopf(Rect_Verteilung, "CornerButton_Alle_markieren",
                                                     QStringLiteral("Alle Positionen markieren"), QRect(24, 424, 220, 34));
    CornerButton_Markierungen_Entfernen =
        d::verteilungKnopf(Rect_Verteilung, "CornerButton_Markierungen_Entfernen",
                           QStringLiteral("Alle Markierungen entfernen"), QRect(256, 424, 220, 34));
    const auto anteil = [this](const char* name, const QString& label, int x, int y) {
        namespace d = buch_verteilung_detail;
        // The caption gets its final name from its field, for example Text_Cap_EditVermAnteil.
        // Bildschirmbereiten_Verteilen finds it by that name to hide or move it with the field, so
        // both places must build the name alike.
        d::verteilungText(Rect_Verteilung, "Text_Anteil", label, QRect(x, y, 230, 28))
            ->setObjectName(QStringLiteral("Text_Cap_") + QString::fromLatin1(name));
        auto* e = makeControl<TEdit>(Rect_Verteilung, name);
        e->setGeometry(x + 236, y, 90, 28);
        // Limits typing to digits and the decimal comma. Input such as "1,2,3" or an empty field
        // is still possible, which is why anteileLesen checks the whole text again.
        e->setFilterChar(QStringLiteral("1234567890,"));
        e->setMaxLength(10);
        return e;
    };
    EditIdeellAnteil = anteil("EditIdeellAnteil", QStringLiteral("Anteil ideeller Bereich % (I)"), 24, 470);
    EditVermAnteil = anteil("EditVermAnteil", QStringLiteral("Anteil Vermögensverw. % (V)"), 24, 506);
    EditZweckAnteil = anteil("EditZweckAnteil", QStringLiteral("Anteil Zweckbetrieb % (Z)"), 380, 470);
    EditWirtschAnteil = anteil("EditWirtschAnteil", QStringLiteral("Anteil wirtschaftl. Bereich % (W)"), 380, 506);
    CB_Neue_Verteilung = d::verteilungKnopf(Rect_Verteilung, "CB_Neue_Verteilung",
                                            QStringLiteral("Neue Verteilung festlegen"), QRect(24, 560, 220, 40));
    CB_Schkto_wechseln = d::verteilungKnopf(Rect_Verteilung, "CB_Schkto_wechseln", QStringLiteral("Sachkonto wechseln"),
                                            QRect(256, 560, 180, 40));
    CB_Finkto_Abbrechen =
        d::verteilungKnopf(Rect_Verteilung, "CB_Finkto_Abbrechen", QStringLiteral("Beenden"), QRect(448, 560, 130, 40));
    SB_Help2 = d::verteilungHilfe(
        Rect_Verteilung, "Rect_Hilfe_Verteilung", "SB_Help2", QStringLiteral("Neue Bereichsverteilung"),
        QRect(740, 16, 244, 588),
        {QStringLiteral("Markieren Sie die Buchungen, deren Verteilung auf die Vereinsbereiche geändert werden soll, "
                        "und geben Sie die neuen Anteile ein. Die Anteile müssen zusammen 100 ergeben."),
         QStringLiteral("Jede markierte Buchung wird mit den neuen Anteilen neu geschrieben; die bisherige Buchung "
                        "wird als gelöscht gekennzeichnet. Belege und Bankzeilen gehen auf die neue Buchung über."),
         QStringLiteral("Achtung: Ändern Sie die Verteilung von Buchungen früherer Monate, können sich bereits "
                        "gemeldete Umsatzsteuerwerte ändern.")});

    const auto klick = [this](QAbstractButton* b, void (TFrame_Buch_Verteilung::*h)(QObject*)) {
        onUserClick(b, this, [this, b, h] { (this->*h)(b); });
    };
    klick(CB_Kto_auswaehlen, &TFrame_Buch_Verteilung::CB_Kto_auswaehlenClick);
    klick(CB_Sachkto_abbrechen, &TFrame_Buch_Verteilung::CB_Sachkto_abbrechenClick);
    klick(CB_Schkto_wechseln, &TFrame_Buch_Verteilung::CB_Schkto_wechselnClick);
    klick(CornerButton_Alle_markieren, &TFrame_Buch_Verteilung::CornerButton_Alle_markierenClick);
    klick(CornerButton_Markierungen_Entfernen, &TFrame_Buch_Verteilung::CornerButton_Markierungen_EntfernenClick);
    klick(CB_Neue_Verteilung, &TFrame_Buch_Verteilung::CB_Neue_VerteilungClick);
    klick(CB_Finkto_Abbrechen, &TFrame_Buch_Verteilung::CB_Finkto_AbbrechenClick);
    klick(SB_Help1, &TFrame_Buch_Verteilung::SB_Help1Click);
    klick(SB_Help2, &TFrame_Buch_Verteilung::SB_Help2Click);
    // A double click on an account does the same as selecting it and pressing the button.
    onUserSignal(StringGrid_Sachkonten, &QTableWidget::cellDoubleClicked, this,
                     [this] { CB_Kto_auswaehlenClick(StringGrid_Sachkonten); });
    // A ticked box sets its cell's text, which is what the rewrite reads.
    onUserSignal(StringGridBuchungen, &QTableWidget::itemChanged, this, [](QTableWidgetItem* i) {
        namespace d = buch_verteilung_detail;
        // Changes in the other columns carry no mark and are ignored.
        if (i->column() != d::Marke)
            return;
        const QString text = i->checkState() == Qt::Checked ? d::kMarkiert : d::kFrei;
        // setText raises itemChanged once more; on that second pass the text already matches, and
        // the comparison ends the cycle.
        if (i->text() != text)
            i->setText(text);
    });
}

// Fills the account list and tells the caller whether there is anything to choose. It does not
// show the panel itself. If nothing is found, a message appears and the grid is left as it was.
bool TFrame_Buch_Verteilung::Bildschirmbereiten_Sachkonten()
{
    Dataset q(Form_DataCon->FDConnection);
    // An account qualifies when its class allows the split to be changed, it has no
    // sonderfunktion, whether stored as null or as empty text, and at least one booking of the
    // current period with geloescht = 2 uses it. distinct reduces its many bookings to one line.
    q.setSql(QStringLiteral(
        "select distinct gegenkto_ktoplan_id, ktoplan.ktonummer, ktoplan.gesperrt, ktoplan.ktobezeichnung, "
        "kontenklassen.ivwz_aenderbar, ktoplan.sonderfunktion from buchungen inner join ktoplan on "
        "buchungen.gegenkto_ktoplan_id = ktoplan.id inner join kontenklassen on ktoplan.kontenklassen_id = "
        "kontenklassen.id where ktoplan.gesperrt = 2 and kontenklassen.ivwz_aenderbar = 1 and "
        "(ktoplan.sonderfunktion = '' or ktoplan.sonderfunktion is null) and buchungen.geloescht = 2 and "
        "buchungen.vereinsstamm_id = ? order by ktoplan.ktonummer"));
    q.setParams({AktVereinsstammID});
    q.open();
    // Must be read before FillGrid gets the dataset, because it decides which branch runs and is
    // also the return value.
    bool gefunden = !q.eof();
    if (!gefunden)
        messages().showMessage(QStringLiteral("Es wurden keine Buchungen mit Bereichsverteilungen gefunden."));
    else
        Form_DataCon->FillGrid(StringGrid_Sachkonten, q, QStringLiteral("Kontonummer"), QStringLiteral("ktonummer"),
                               120, QStringLiteral("Bezeichnung"), QStringLiteral("ktobezeichnung"), 400,
                               QStringLiteral("id"), QStringLiteral("gegenkto_ktoplan_id"), 0, QString(), QString(), 0,
                               QString(), QString(), 0, QString(), QString(), 0, QString(), QString(), 0);
    q.close();
    HilfeUmschalten(SB_Help1);
    return gefunden;
}

void TFrame_Buch_Verteilung::CB_Kto_auswaehlenClick(QObject*)
{
    const int zeile = StringGrid_Sachkonten->selectedRow();
    // Column 2 is the id column that FillGrid was given with width 0. Without a selected row the
    // id stays empty and the click has no effect.
    const QString id = zeile >= 0 ? StringGrid_Sachkonten->cells(2, zeile) : QString();
    // Nothing chosen: nothing to show.
    if (id.isEmpty())
        return;
    Bildschirmbereiten_Verteilen(id.toLongLong());
}

// Loads the bookings of one account and resets the panel: all marks off, all shares 0. It also
// runs after a rewrite, so that the list shows the new bookings in place of the replaced ones.
void TFrame_Buch_Verteilung::Bildschirmbereiten_Verteilen(qint64 kontoId)
{
    namespace d = buch_verteilung_detail;
    // Remembered so that NeueVerteilungBestaetigt can reload the same account.
    VerteilungKontoID = kontoId;
    const QVariantList konto = Form_DataCon->FDConnection.firstRow(
        QStringLiteral("select ktonummer, ktobezeichnung from ktoplan where id = ?"), {kontoId});
    TextKontoNr->setText(konto.value(0).toString());
    TextKontoBezeichnung->setText(konto.value(1).toString());

    TStringGrid* g = StringGridBuchungen;
    // Filling the cells would raise itemChanged for each of them; the handler is meant for ticks
    // made after loading, so the grid stays silent until this method returns.
    const QSignalBlocker still(g);
    g->clearContents();
    const bool vier = AnzahlVerBereiche == 4;
    // The headings must follow the same case split as the cells below: with four areas I, V, Z, W,
    // otherwise I, W and two empty headings.
    const QStringList kopf{QString(),
                           QStringLiteral("Belegnummer"),
                           QStringLiteral("Datum"),
                           QStringLiteral("Betrag"),
                           QStringLiteral("I %"),
                           vier ? QStringLiteral("V %") : QStringLiteral("W %"),
                           vier ? QStringLiteral("Z %") : QString(),
                           vier ? QStringLiteral("W %") : QString(),
                           QStringLiteral("Bemerkung"),
                           QStringLiteral("id")};
    g->setHorizontalHeaderLabels(kopf);

    Dataset q(Form_DataCon->FDConnection);
    // geloescht = 2 leaves out the bookings a rewrite has replaced, since those are set to 1.
    // Within one date the counter decides, so a rewritten booking, which gets a new counter, can
    // move within its day.
    q.setSql(QStringLiteral("select buchungen.id, belegnummer, datum, betrag_eingabe, bemerkung, prozent_i, "
                            "prozent_v, prozent_z, prozent_w from buchungen where gegenkto_ktoplan_id = ? and "
                            "geloescht = 2 order by datum, zaehler_verein_per"));
    q.setParams({kontoId});
    int zeile = 0;
    g->setRowCount(0);
    for (q.open(); !q.eof(); q.next()) {
        g->setRowCount(zeile + 1);
        // Both parts of the format are the same, so a share is shown without a sign; the amount
        // further down always carries one.
        const auto prozent = [&q](const char* spalte) {
            return formatFloat(QStringLiteral("#,##0.00;#,##0.00"), q.fieldByName(QLatin1String(spalte)).toMoney());
        };
        g->setItem(zeile, d::Marke, d::markenZelle(false));
        g->setItem(zeile, d::Beleg, d::verteilungZelle(q.fieldByName(QStringLiteral("belegnummer")).toString(), false));
        g->setItem(zeile, d::Datum,
                   d::verteilungZelle(q.fieldByName(QStringLiteral("datum")).toDate().toString(QStringLiteral("dd.MM.yyyy")),
                                      false));
        g->setItem(zeile, d::Betrag,
                   d::verteilungZelle(formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"),
                                                  q.fieldByName(QStringLiteral("betrag_eingabe")).toMoney()),
                                      true));
        // Chart mode 2 shows I and W side by side.
        g->setItem(zeile, d::AnteilI, d::verteilungZelle(prozent("prozent_i"), true));
        g->setItem(zeile, d::AnteilV, d::verteilungZelle(prozent(vier ? "prozent_v" : "prozent_w"), true));
        // Empty cells rather than missing ones: reading or formatting the row later finds an item
        // in each column.
        g->setItem(zeile, d::AnteilZ, d::verteilungZelle(vier ? prozent("prozent_z") : QString(), true));
        g->setItem(zeile, d::AnteilW, d::verteilungZelle(vier ? prozent("prozent_w") : QString(), true));
        g->setItem(zeile, d::Bemerkung, d::verteilungZelle(q.fieldByName(QStringLiteral("bemerkung")).toString(), false));
        g->setItem(zeile, d::Id, d::verteilungZelle(q.fieldByName(QStringLiteral("id")).toString(), false));
        ++zeile;
    }
    q.close();

    const bool zwei = AnzahlVerBereiche == 2;
    const bool keine = AnzahlVerBereiche == 0;
    g->setColumnHidden(d::AnteilI, keine);
    g->setColumnHidden(d::AnteilV, keine);
    g->setColumnHidden(d::AnteilZ, keine || zwei);
    g->setColumnHidden(d::AnteilW, keine || zwei);
    g->setColumnHidden(d::Id, true);
    // Treats a field and its caption as one unit, using the name the constructor gave the caption.
    const auto zeigen = [this](TEdit* e, bool sichtbar) {
        e->setVisible(sichtbar);
        if (auto* t = Rect_Verteilung->findChild<TText*>(QStringLiteral("Text_Cap_") + e->objectName()))
            t->setVisible(sichtbar);
    };
    zeigen(EditIdeellAnteil, !keine);
    zeigen(EditWirtschAnteil, !keine);
    zeigen(EditVermAnteil, vier);
    zeigen(EditZweckAnteil, vier);
    // I and W side by side when V and Z are not asked.
    const auto setzen = [this](TEdit* e, int x, int y) {
        // The caption is shifted by the same distance as the field and keeps its place beside it.
        // For W with two areas the field goes from (616, 506) to (616, 470), so both move by (0,
        // -36); on a repeated call the distance is 0.
        const QPoint weg = QPoint(x + 236, y) - e->pos();
        e->move(e->pos() + weg);
        if (auto* t = Rect_Verteilung->findChild<TText*>(QStringLiteral("Text_Cap_") + e->objectName()))
            t->move(t->pos() + weg);
    };
    setzen(EditWirtschAnteil, 380, zwei ? 470 : 506);
    // Hidden fields are reset too. anteileLesen reads all four, so a leftover value in a field the
    // user cannot see would distort the sum.
    for (TEdit* e : {EditIdeellAnteil, EditVermAnteil, EditZweckAnteil, EditWirtschAnteil})
        e->setText(QStringLiteral("0"));
    RechteckSignalSenden(Rect_Verteilung, SignalDeckkraft);
    HilfeUmschalten(SB_Help2);
}

// Changes the check state and not the text; the itemChanged handler set up in the constructor then
// adjusts the text the rewrite looks at. Blocking the grid's signals here would leave the marks
// without effect.
void TFrame_Buch_Verteilung::markierenAlle(bool an)
{
    namespace d = buch_verteilung_detail;
    for (int r = 0; r < StringGridBuchungen->rowCount(); ++r)
        if (QTableWidgetItem* i = StringGridBuchungen->item(r, d::Marke))
            i->setCheckState(an ? Qt::Checked : Qt::Unchecked);
}

void TFrame_Buch_Verteilung::CornerButton_Alle_markierenClick(QObject*)
{
    markierenAlle(true);
}

void TFrame_Buch_Verteilung::CornerButton_Markierungen_EntfernenClick(QObject*)
{
    markierenAlle(false);
}

// Reads the shares in the fixed order I, V, Z, W, which the callers rely on by index. On the first
// text that is not a number it returns nothing and, if falsch is given, stores the field there so
// that the caller can point to it. It does not check the sum.
std::optional<std::array<Money, 4>> TFrame_Buch_Verteilung::anteileLesen(TEdit** falsch) const
{
    // Accepts digits with an optional comma part, or a comma followed by digits: "12", "12,5",
    // "12," and ",5" pass, while an empty text, a lone comma and "1,2,3" do not.
    static const QRegularExpression zahl(QStringLiteral("^[0-9]+(,[0-9]*)?$|^,[0-9]+$"));
    std::array<Money, 4> werte;
    TEdit* const felder[] = {EditIdeellAnteil, EditVermAnteil, EditZweckAnteil, EditWirtschAnteil};
    for (int i = 0; i < 4; ++i) {
        const QString text = felder[i]->text().trimmed();
        if (!zahl.match(text).hasMatch()) {
            if (falsch)
                *falsch = felder[i];
            return std::nullopt;
        }
        werte[i] = Money::parse(text, u',', u'.', Rounding::HalfAwayFromZero);
    }
    return werte;
}

// Checks and asks, but writes nothing. The steps run from cheap to final: permission, readable
// numbers, sum of 100, then the question to the user.
void TFrame_Buch_Verteilung::CB_Neue_VerteilungClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    TEdit* falsch = nullptr;
    const auto anteile = anteileLesen(&falsch);
    if (!anteile) {
        showMessageFor(falsch, QStringLiteral("Die Anteile der Bereichsverteilung müssen Zahlen sein (z.B. 12,5). "
                                              "Bitte prüfen Sie Ihre Eingaben."));
        return;
    }
    const Money summe = (*anteile)[0] + (*anteile)[3] + (*anteile)[2] + (*anteile)[1];
    // Compared exactly, as Money and not as floating point: 60 + 30 + 10 + 0 passes, 60 + 30 alone
    // gives 90 and is refused. With no areas the four hidden fields hold 0, so the sum is 0 and
    // the change stops here.
    if (summe != Money::fromUnits(100)) {
        // The shares are corrected from the first one on.
        showMessageFor(
            EditIdeellAnteil,
            QStringLiteral("Die eingegebene Bereichsverteilung (Felder Anteil ideeller Bereich in %, Anteil wirtschaftl. "
                           "Bereich in %,...) ist nicht korrekt. \r\rDie Summe der einzelnen Felder muss 100 ergeben."));
        return;
    }
    const auto antwort = messages().ask(QStringLiteral("Achtung: mit dieser Funktion korrigieren Sie die "
                                                       "Bereichsergebnisse des Vereins. \r\rMöchten Sie die Änderung "
                                                       "durchführen?"),
                                        MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::Yes);
    // The answer is handed on as a number: 6 for yes, 7 for no. NeueVerteilungBestaetigt goes on
    // with 6 and treats any other value as a refusal.
    NeueVerteilungBestaetigt(antwort == QMessageBox::Yes ? 6 : 7);
}

// Rewrites the marked bookings as one unit and reloads the list. Permission is checked again
// because this method can also be called without going through the button. With nothing marked no
// booking is written, yet the list is still reloaded and the shares return to 0.
void TFrame_Buch_Verteilung::NeueVerteilungBestaetigt(int antwort)
{
    namespace d = buch_verteilung_detail;
    if (antwort != 6 || !SchreibrechtePruefen())
        return;
    // The ids are collected before the first write, so the loop below does not depend on the grid
    // any more.
    QList<qint64> ids;
    for (int r = 0; r < StringGridBuchungen->rowCount(); ++r)
        if (StringGridBuchungen->cells(d::Marke, r).toUpper() == d::kMarkiert)
            ids << StringGridBuchungen->cells(d::Id, r).toLongLong();
    // Holds back repainting during the rewrite. Both ways out have to switch it on again: the
    // catch block does so itself, the normal path through the guard further down.
    StringGridBuchungen->setUpdatesEnabled(false);
    // All marked bookings or none, and only together with the list that
    // shows them rewritten.
    std::optional<Transaction> t(std::in_place, Form_DataCon->FDConnection);
    try {
        for (const qint64 id : ids)
            NeueVerteilungAusfuehren(id);
    } catch (const std::exception& e) {
        // Ends the uncommitted transaction before any message appears, so that it does not stay
        // open while a message box waits for the user. This is why t is an optional declared
        // outside the try block.
        t.reset();
        StringGridBuchungen->setUpdatesEnabled(true);
        // Another program holds the data file: its own message ends the
        // click, which puts the screen back as it was.
        if (const auto* sql = dynamic_cast<const SqlError*>(&e); sql && sql->gesperrt())
            throw;
        // Other errors end here with their own text added. The list and the entered shares are
        // untouched, so the user can correct the input and try again.
        messages().showMessage(QStringLiteral("Die neue Bereichsverteilung wurde nicht gespeichert.\r\r")
                               + QString::fromUtf8(e.what()));
        return;
    }
    // Switches repainting on again when the method is left, even if the reload throws. It is
    // declared after t and therefore destroyed before it.
    struct Aktualisieren {
        QWidget* g;
        ~Aktualisieren() { g->setUpdatesEnabled(true); }
    } aktualisieren{StringGridBuchungen};
    // Comes after the loop because it sets the share fields to 0, and NeueVerteilungAusfuehren
    // reads them anew for each booking. Comes before the commit so that a failed reload leaves the
    // changes uncommitted.
    Bildschirmbereiten_Verteilen(VerteilungKontoID);
    t->commit();
}

// Replaces one booking: a copy with the new shares is inserted, the old row is marked as deleted
// and what referred to it is moved to the copy. The old row stays in the table with its former
// shares. It throws on failure and leaves the message to the caller.
void TFrame_Buch_Verteilung::NeueVerteilungAusfuehren(qint64 alteId)
{
    // The fields are read again instead of being passed in, so the number check is repeated; the
    // sum of 100 was checked in CB_Neue_VerteilungClick and is not looked at here.
    const auto anteile = anteileLesen();
    if (!anteile)
        throw AppError(QStringLiteral("Die Anteile der Bereichsverteilung müssen Zahlen sein."));
    Database& db = Form_DataCon->FDConnection;
    // Keeps the steps for this booking together; during a normal run it lies inside the
    // transaction NeueVerteilungBestaetigt holds over all marked bookings.
    Transaction t(db);
    // Taken once, so the creation time of the copy and the deletion time of the old booking are
    // identical.
    const QString jetzt = currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The counter has to come first, because the new id is requested with it.
    const qint64 zaehler = Form_DataCon->GetZaehlerBuchung();
    const qint64 neueId = Form_DataCon->GetBuchungenID(zaehler);
    // Chart mode 2 does not ask V and Z: they become 0.
    const bool vierFelder = AnzahlVerBereiche != 2;
    const double v = vierFelder ? (*anteile)[1].toDouble() : 0.0;
    const double z = vierFelder ? (*anteile)[2].toDouble() : 0.0;
    // The copy: every column as it is except id, counter, creation stamp
    // and the four shares.
    static const QStringList ersetzt{QStringLiteral("id"),          QStringLiteral("zaehler_verein_per"),
                                     QStringLiteral("erstell_zeit"), QStringLiteral("erstell_user"),
                                     QStringLiteral("prozent_i"),    QStringLiteral("prozent_v"),
                                     QStringLiteral("prozent_z"),    QStringLiteral("prozent_w")};
    QStringList spalten, werte;
    // The column names come from the database, so a column added to buchungen later is copied
    // without a change here. One that must not be copied has to be added to ersetzt.
    for (const QString& spalte : db.columnNames(QStringLiteral("buchungen"))) {
        spalten << Database::quoted(spalte);
        // The position in ersetzt gives the placeholder number: prozent_v has index 5 and becomes
        // ?6, the sixth value passed to exec. The order of ersetzt and that of the values must
        // therefore match. Columns not in the list are selected under their own name.
        const int i = ersetzt.indexOf(spalte.toLower());
        werte << (i < 0 ? Database::quoted(spalte) : QStringLiteral("?%1").arg(i + 1));
    }
    // ?9 follows the eight replaced columns and picks the source row. The copy must be made before
    // the update below, or it would take over geloescht = 1 and the deletion stamp and be missing
    // from the list.
    db.exec(QStringLiteral("insert into buchungen (%1) select %2 from buchungen where id = ?9")
                .arg(spalten.join(QStringLiteral(", ")), werte.join(QStringLiteral(", "))),
            {neueId, zaehler, jetzt, AktNutzer, (*anteile)[0].toDouble(), v, z, (*anteile)[3].toDouble(), alteId});
    db.exec(QStringLiteral("update buchungen set geloescht = 1, loesch_zeit = ?, loesch_user = ? where id = ?"),
            {jetzt, AktNutzer, alteId});
    // The document module gets both ids as text, the old one first, so that receipts follow the
    // booking.
    Frame_Doku_Master->AlteModulIDErsetzen(QString::number(alteId), QString::number(neueId));
    // Bank lines that pointed to the old booking now point to the copy; otherwise they would refer
    // to a row marked as deleted.
    db.exec(QStringLiteral("update bankdaten set buchungen_id = ? where buchungen_id = ?"), {neueId, alteId});
    t.commit();
}

// Rebuilds the account list before showing it. The result is not evaluated: the account panel is
// shown even if no account was found. Marks and shares not yet applied are discarded when the next
// account is loaded.
void TFrame_Buch_Verteilung::CB_Schkto_wechselnClick(QObject*)
{
    Bildschirmbereiten_Sachkonten();
    RechteckSignalSenden(Rect_SachAuswahl, SignalDeckkraft);
}

// Leaves without asking; rewrites already confirmed are committed by then, and marks or shares
// still on the screen are not saved. The cancel button of the account panel ends up here as well.
void TFrame_Buch_Verteilung::CB_Finkto_AbbrechenClick(QObject*)
{
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    Form_DataCon->CallSubroutine(1101);
}

void TFrame_Buch_Verteilung::CB_Sachkto_abbrechenClick(QObject* sender)
{
    CB_Finkto_AbbrechenClick(sender);
}

void TFrame_Buch_Verteilung::SB_Help1Click(QObject*)
{
    HilfeKnopfGedrueckt(SB_Help1);
}

void TFrame_Buch_Verteilung::SB_Help2Click(QObject*)
{
    HilfeKnopfGedrueckt(SB_Help2);
}
