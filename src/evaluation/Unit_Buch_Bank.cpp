/*
 * Builds the bank import screen from four panels on hidden tabs and keeps the cells of its import
 * grid. The constructor makes the controls and connects the buttons; Bildschirmbereiten_Start()
 * then fills the account texts and has to run again when the current account changes. The cells
 * are one flat vector in BankGridModell, addressed by logical column, so moving a column on the
 * screen does not move its data; SichtbareSpalten() gives the order in which the columns are
 * shown. The click handlers change panels by sending signals.
 */
#include "evaluation/Unit_Buch_Bank.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QHeaderView>

FrameZeiger<TFrame_Buch_Bank> Frame_Buch_Bank;

// ---- the grid's cells ------------------------------------------------------------

BankGridModell::BankGridModell(int zeilen, const QStringList& ueberschriften, QObject* parent)
    : QAbstractTableModel(parent),
      m_zeilen(zeilen),
      m_spalten(static_cast<int>(ueberschriften.size())),
      m_ueberschriften(ueberschriften)
{
}

// Column comes first and row second, the other way round from Qt's index(row, column). Both must
// lie inside the grid, as the position is worked out without a check.
void BankGridModell::setzen(int spalte, int zeile, const QString& text)
{
    if (m_zellen.isEmpty()) {
        // An untouched grid already reads as empty text through zelle(), so writing an empty text
        // needs no memory yet.
        if (text.isEmpty())
            return;
        // For the import grid this makes 10000 * 25 = 250000 empty strings at once; the cast
        // widens the product before it is formed.
        m_zellen.resize(static_cast<qsizetype>(m_zeilen) * m_spalten);
    }
    // Rows lie one after another: with 25 columns, column 3 of row 2 is element 2 * 25 + 3 = 53.
    // zelle() uses the same formula, so the two must change together.
    m_zellen[zeile * m_spalten + spalte] = text;
}

int BankGridModell::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children. Giving m_zeilen for a valid parent would make each cell
    // look like the root of another table.
    return parent.isValid() ? 0 : m_zeilen;
}

int BankGridModell::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_spalten;
}

QVariant BankGridModell::data(const QModelIndex& index, int role) const
{
    // The edit role gives the same text as the display role, so an editor opens with what the cell
    // holds. Other roles stay invalid and leave font, colour and alignment to the view.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return zelle(index.column(), index.row());
}

bool BankGridModell::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    setzen(index.column(), index.row(), value.toString());
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags BankGridModell::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant BankGridModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_spalten ? QVariant(m_ueberschriften[section]) : QVariant();
    return section + 1;
}

void BankGridModell::alleGeaendert()
{
    // One signal spans the grid from its first to its last cell, so a bulk write costs the view
    // one update however many cells were written.
    emit dataChanged(index(0, 0), index(m_zeilen - 1, m_spalten - 1));
}

void BankGridModell::leeren()
{
    // The vector keeps its size and only the texts go, so after the first statement zelle() and
    // setzen() keep working on the full store. On a grid never filled the loop has nothing to do.
    for (QString& z : m_zellen)
        z.clear();
    alleGeaendert();
}

// ---- the frame ---------------------------------------------------------------------

namespace buch_bank_detail {

const char* const kHilfeAus = "         Hilfe ausblenden";

// The help strip at the right of a panel: a dark-red title bar, the help
// button and the paragraphs the button shows and hides.
TSpeedButton* hilfeStreifen(TRectangle* panel, const char* name, const char* titel,
                            std::initializer_list<const char*> absaetze, int breite = 300)
{
    auto* streifen = makeControl<TRectangle>(panel, (QByteArray(name) + "_Hilfe").constData());
    streifen->setFillColor(Farbe::Rauchweiss);
    streifen->resize(breite, panel->height());
    setAlign(streifen, TAlignLayout::Right);
    auto* balken = makeControl<TRectangle>(streifen, (QByteArray(name) + "_Titel").constData());
    balken->setFillColor(Farbe::Dunkelrot);
    balken->resize(breite, 36);
    setAlign(balken, TAlignLayout::Top);
    auto* titelText = makeControl<TText>(balken, (QByteArray(name) + "_TitelText").constData(), QString::fromUtf8(titel));
    titelText->setFontColor(Farbe::Weiss);
    setMargins(titelText, QMargins(12, 0, 12, 0));
    setAlign(titelText, TAlignLayout::Client);
    auto* knopf = makeControl<TSpeedButton>(streifen, name, QString::fromLatin1(kHilfeAus));
    knopf->resize(breite, 30);
    setAlign(knopf, TAlignLayout::Top);
    int n = 0;
    for (const char* a : absaetze) {
        auto* t = makeControl<TText>(streifen, (QByteArray(name) + "_Text" + QByteArray::number(++n)).constData(),
                                     QString::fromUtf8(a));
        t->setWordWrap(true);
        t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        t->setFitHeight(true);
        // The width leaves out the margins of 12 on each side set below: 276 in a strip of 300,
        // 216 in one of 240.
        t->resize(breite - 24, 80);
        setMargins(t, QMargins(12, 6, 12, 0));
        setAlign(t, TAlignLayout::Top);
    }
    return knopf;
}

TCornerButton* knopf(QWidget* parent, const char* name, const char* text, int x, int y, int w = 330, int h = 34)
{
    auto* k = makeControl<TCornerButton>(parent, name, QString::fromUtf8(text));
    k->setGeometry(x, y, w, h);
    return k;
}

TText* kontoInfo(QWidget* parent, const char* name, int x, int y, int w, int h = 54)
{
    auto* t = makeControl<TText>(parent, name);
    t->setWordWrap(true);
    t->setGeometry(x, y, w, h);
    return t;
}

} // namespace buch_bank_detail

// Panels come first and connections last, because verbinden copies the button pointers as they are
// at that moment. The account texts stay empty until Bildschirmbereiten_Start() has run, which
// needs the current account and the database.
TFrame_Buch_Bank::TFrame_Buch_Bank(QWidget* parent) : TFrame(parent)
{
    namespace d = buch_bank_detail;
    setObjectName(QStringLiteral("Frame_Buch_Bank"));
    TabControl = makeControl<TTabControl>(this, "TabControl");
    setAlign(TabControl, TAlignLayout::Client);
    TI_Bank_Import = TabControl->addTab(QStringLiteral("TI_Bank_Import"));
    TI_Bank_Inport_csv = TabControl->addTab(QStringLiteral("TI_Bank_Inport_csv"));
    TI_Bank_loesch = TabControl->addTab(QStringLiteral("TI_Bank_loesch"));
    TI_Bank_Import_CSV_Spalten = TabControl->addTab(QStringLiteral("TI_Bank_Import_CSV_Spalten"));
    // The tabs only hold the panels. Without their headings the user cannot switch between them,
    // so the handlers decide which panel is shown.
    for (TTabItem* t : TabControl->tabs())
        TabControl->setTabVisible(t, false);

    // ---- start panel
    Rect_Bank_Import_start = makePanel(TI_Bank_Import, "Rect_Bank_Import_start", 1000, 620);
    SpeedButtonH1 = d::hilfeStreifen(
        Rect_Bank_Import_start, "SpeedButtonH1", "Importieren von Bankdaten",
        {"Öffnen Sie zuerst das Finanzkonto, dessen Bankbewegungen Sie einlesen möchten.",
         "Die sieben Dateiknöpfe lesen die üblichen Dateien der Banken direkt ein: CAMT (XML), die CSV-Dateien der "
         "Volks- und Raiffeisenbanken, MT940 (z. B. Sparkassen) und den PayPal-Kontoauszug.",
         "Hat Ihre Bank ein anderes Format, öffnen Sie die Datei in einer Tabellenkalkulation und kopieren Sie die "
         "Zeilen der Bankbewegungen über „Daten aus einer geöffneten CSV Datei kopieren“ in das Programm."});
    auto* titel1 = makeHeading(Rect_Bank_Import_start, "Text_Titel_Import", QStringLiteral("Bankdaten importieren"), 16);
    titel1->setGeometry(24, 16, 600, 36);
    // Account, a blank line and how far the account was read: three lines.
    Text_Kto_Info = d::kontoInfo(Rect_Bank_Import_start, "Text_Kto_Info", 24, 56, 640, 60);
    CB_XML_Datei_B = d::knopf(Rect_Bank_Import_start, "CB_XML_Datei_B", "CAMT.052 und 053 (XML) (Buchungsdatum)", 24, 120);
    CB_XML_Datei_W =
        d::knopf(Rect_Bank_Import_start, "CB_XML_Datei_W", "CAMT.052 und 053 (XML) (Wertstellungsdatum)", 24, 160);
    CB_CSV_Raiba_W = d::knopf(Rect_Bank_Import_start, "CB_CSV_Raiba_W",
                              "Volks- und Raiffeisenbanken CSV (Wertstellungsdatum)", 24, 210);
    CB_CSV_Raiba_B =
        d::knopf(Rect_Bank_Import_start, "CB_CSV_Raiba_B", "Volks- und Raiffeisenbanken CSV (Buchungsdatum)", 24, 250);
    CB_Sparkasse_W = d::knopf(Rect_Bank_Import_start, "CB_Sparkasse_W",
                              "MT940 Format z.B. Sparkasse (Wertstellungsdatum)", 24, 300);
    CB_Sparkasse_B =
        d::knopf(Rect_Bank_Import_start, "CB_Sparkasse_B", "MT940 Format z.B. Sparkasse (Buchungsdatum)", 24, 340);
    CB_PayPal_CSV = d::knopf(Rect_Bank_Import_start, "CB_PayPal_CSV", "PayPal Kontoauszug (CSV)", 24, 390);
    CB_CSV_Datei =
        d::knopf(Rect_Bank_Import_start, "CB_CSV_Datei", "Daten aus einer geöffneten CSV Datei kopieren", 24, 440);
    CB_HBCI = d::knopf(Rect_Bank_Import_start, "CB_HBCI", "Daten direkt vom Konto lesen (Onlinezugriff)", 24, 480);
    CB_HBCI->hide();
    CB_CSV_Raiba_Hilfe = d::knopf(Rect_Bank_Import_start, "CB_CSV_Raiba_Hilfe",
                                  "Wo finde ich diese Datei bei den Volks- und Raiffeisenbanken?", 364, 210, 300, 74);
    CB_Sparkasse_Hilfe = d::knopf(Rect_Bank_Import_start, "CB_Sparkasse_Hilfe",
                                  "Wo finde ich diese Datei bei der Sparkasse?", 364, 300, 300, 74);
    CB_PayPal_Hilfe = d::knopf(Rect_Bank_Import_start, "CB_PayPal_Hilfe", "Wo finde ich diese Datei?", 364, 390, 300);
    CB_USTKZ_Abbrechen = d::knopf(Rect_Bank_Import_start, "CB_USTKZ_Abbrechen", "Abbrechen", 504, 560, 160);

    // ---- paste panel with the import grid
    Rect_Bank_CSV = makePanel(TI_Bank_Inport_csv, "Rect_Bank_CSV", 1010, 610);
    // This strip is 240 wide instead of 300: the grid and its buttons end at 16 + 740 = 756, and a
    // panel of 1010 leaves 770 beside the strip. At 300 the strip would begin at 710 and cover the
    // right edge of the grid.
    SpeedButtonH2 = d::hilfeStreifen(
        Rect_Bank_CSV, "SpeedButtonH2", "Importieren von Bankdaten",
        {"Ordnen Sie die Spalten des Eingabebereichs so an wie die Spalten Ihrer Tabelle: über die Knöpfe der Banken "
         "oder über „Spalten anpassen“.",
         "Markieren Sie in der Tabellenkalkulation nur die Zeilen der Bankbewegungen, ohne Überschriften, kopieren Sie "
         "sie und fügen Sie sie mit „Daten aus Zwischenablage einfügen“ ein.",
         "„Daten in das Buchhaltungsprogramm einlesen“ prüft die Zeilen und schließt den Import ab."},
        240);
    Text_Kto_Info2 = d::kontoInfo(Rect_Bank_CSV, "Text_Kto_Info2", 16, 8, 740);
    // The order must follow the Spalte enum, since a heading belongs to the logical column of the
    // same number. Five named headings, 19 placeholders and the last one make 25, the value of
    // kSpalten, and the model takes its column count from this list.
    QStringList ueberschriften{QStringLiteral("Datum"), QStringLiteral("Betrag"),
                               QStringLiteral("Begünstigter/Zahlungspflichtiger"), QStringLiteral("Verwendungszweck"),
                               QStringLiteral("S/H (Soll/Haben)")};
    // Logical columns 5 to 23 share one heading: each can stand in for a column of the bank's
    // table that the import does not need, so the pasted cells after it still land in the right
    // place.
    for (int k = 1; k <= 19; ++k)
        ueberschriften << QStringLiteral("Platzhalter");
    ueberschriften << QString();
    // The frame is the parent and deletes the model, since setModel() does not take ownership.
    BankModell = new BankGridModell(kZeilen, ueberschriften, this);
    StringGrid_Bank = makeControl<QTableView>(Rect_Bank_CSV, "StringGrid_Bank");
    StringGrid_Bank->setModel(BankModell);
    StringGrid_Bank->setGeometry(16, 66, 740, 420);
    // Dragging a heading changes only the display order. The logical numbers stay, so code that
    // lays out lines has to ask SichtbareSpalten() for the order.
    StringGrid_Bank->horizontalHeader()->setSectionsMovable(true);
    StringGrid_Bank->horizontalHeader()->setDefaultSectionSize(110);
    StringGrid_Bank->verticalHeader()->setDefaultSectionSize(22);
    // Needs the model set above: before that the header has no column to hide. While C_Uni is
    // hidden, SichtbareSpalten() leaves it out and no pasted cell goes into it.
    StringGrid_Bank->setColumnHidden(C_Uni, true);
    keepColumnsWideAsHeadings(StringGrid_Bank);
    CB_CSV_Einfuegen = d::knopf(Rect_Bank_CSV, "CB_CSV_Einfuegen", "Daten aus Zwischenablage einfügen", 16, 496, 250);
    CB_CSV_Uebernehmen =
        d::knopf(Rect_Bank_CSV, "CB_CSV_Uebernehmen", "Daten in das Buchhaltungsprogramm einlesen", 276, 496, 300);
    CB_CSV_loeschen = d::knopf(Rect_Bank_CSV, "CB_CSV_loeschen", "Eingabebereich löschen", 586, 496, 170);
    CB_Spalten = d::knopf(Rect_Bank_CSV, "CB_Spalten", "Spalten anpassen", 16, 536, 150);
    CB_Volksbank = d::knopf(Rect_Bank_CSV, "CB_Volksbank", "Spalten Volks- / Raiffeisenbank", 176, 536, 200);
    C_Sparkasse = d::knopf(Rect_Bank_CSV, "C_Sparkasse", "Spalten Sparkasse (CSV-MT940)", 386, 536, 210);
    CB_Postbank = d::knopf(Rect_Bank_CSV, "CB_Postbank", "Spalten Postbank", 606, 536, 150);
    CB_CSV_Abbrechen = d::knopf(Rect_Bank_CSV, "CB_CSV_Abbrechen", "Abbrechen", 16, 574, 160, 30);

    // ---- delete panel (its content comes with the deletion of bank lines)
    Rect_Bank_loesch = makePanel(TI_Bank_loesch, "Rect_Bank_loesch", 1000, 620);
    SpeedButtonH3 = d::hilfeStreifen(
        Rect_Bank_loesch, "SpeedButtonH3", "Bankdaten löschen",
        {"Mit Hilfe dieser Funktion können Sie in das Programm importierte Bankdaten wieder löschen.",
         "Markieren Sie eine Zeile in der Liste und klicken Sie auf „Markierte Zeile löschen“, um diese eine "
         "Bankbewegung zu löschen.",
         "Um alle Bankbewegungen eines Zeitraums zu löschen, legen Sie den Zeitraum in den Feldern „von“ und „bis“ "
         "fest (beide Tage werden mitgelöscht) und klicken Sie auf „Daten im festgelegten Zeitraum löschen“."});
    auto* titel3 = makeHeading(Rect_Bank_loesch, "Text_Titel_Loeschen", QStringLiteral("Bankdaten löschen"), 16);
    titel3->setGeometry(24, 8, 600, 36);
    Text_Kto_Info3 = d::kontoInfo(Rect_Bank_loesch, "Text_Kto_Info3", 24, 44, 640);
    // Seven columns, one for each value of LoeschSpalte from C_LStatus = 0 to C_LID = 6; the
    // labels below must keep that order.
    StringGrid_loesch = makeControl<TStringGrid>(Rect_Bank_loesch, "StringGrid_loesch", 7);
    StringGrid_loesch->setGeometry(24, 100, 660, 400);
    StringGrid_loesch->setHorizontalHeaderLabels({QStringLiteral("Status"), QStringLiteral("Datum"),
                                                  QStringLiteral("Betrag"), QStringLiteral("Auftraggeber"),
                                                  QStringLiteral("Empfänger"), QStringLiteral("Verwendungszweck"),
                                                  QStringLiteral("ID")});
    // At most one whole row can be marked, which suits a button that deletes the marked line. The
    // cells take no typing, unlike those of the import grid.
    StringGrid_loesch->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid_loesch->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid_loesch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid_loesch->setColumnHidden(C_LID, true);
    StringGrid_loesch->setColumnWidth(C_LStatus, 80);
    StringGrid_loesch->setColumnWidth(C_LDatum, 80);
    StringGrid_loesch->setColumnWidth(C_LBetrag, 90);
    StringGrid_loesch->setColumnWidth(C_LVerwendung, 180);
    CB_Bank_Loesch = d::knopf(Rect_Bank_loesch, "CB_Bank_Loesch", "Markierte Zeile löschen", 24, 512, 200);
    auto* vonText = makeControl<TText>(Rect_Bank_loesch, "Text_Loesch_von", QStringLiteral("von"));
    vonText->setGeometry(24, 556, 36, 28);
    DateEdit_von = makeControl<TDateEdit>(Rect_Bank_loesch, "DateEdit_von");
    DateEdit_von->setGeometry(60, 554, 120, 30);
    auto* bisText = makeControl<TText>(Rect_Bank_loesch, "Text_Loesch_bis", QStringLiteral("bis"));
    bisText->setGeometry(192, 556, 30, 28);
    DateEdit_bis = makeControl<TDateEdit>(Rect_Bank_loesch, "DateEdit_bis");
    DateEdit_bis->setGeometry(222, 554, 120, 30);
    CornerButton1 =
        d::knopf(Rect_Bank_loesch, "CornerButton1", "Daten im festgelegten Zeitraum löschen", 354, 552, 330);
    CB_Bank_loesch_Abbrechen = d::knopf(Rect_Bank_loesch, "CB_Bank_loesch_Abbrechen", "Abbrechen", 524, 512, 160);

    // ---- column editor
    Rect_Import_CSV_Spalten = makePanel(TI_Bank_Import_CSV_Spalten, "Rect_Import_CSV_Spalten", 1000, 620);
    SpeedButtonH4 = d::hilfeStreifen(
        Rect_Import_CSV_Spalten, "SpeedButtonH4", "Importspalten anpassen",
        {"Die Spalten des Programms müssen den Spalten Ihrer Tabelle in Anzahl und Reihenfolge entsprechen.",
         "Benötigt werden Datum, Betrag, Begünstigter/Zahlungspflichtiger und Verwendungszweck. Banken, die Beträge "
         "ohne Vorzeichen liefern, brauchen zusätzlich die Spalte Soll/Haben („S“ / „H“ oder „Soll“ / „Haben“).",
         "Spalten, die nicht benötigt werden (z. B. die IBAN), erhalten einen Platzhalter."});
    auto* titel4 = makeHeading(Rect_Import_CSV_Spalten, "Text_Titel_Spalten", QStringLiteral("Importspalten anpassen"), 16);
    titel4->setGeometry(24, 16, 600, 36);
    auto* alleText = makeControl<TText>(Rect_Import_CSV_Spalten, "Text_Alle", QStringLiteral("Mögliche Felder"));
    alleText->setGeometry(24, 60, 220, 24);
    auto* auswahlText =
        makeControl<TText>(Rect_Import_CSV_Spalten, "Text_Auswahl", QStringLiteral("Ausgewählte Felder"));
    auswahlText->setGeometry(360, 60, 220, 24);
    SG_Alle = makeControl<TStringGrid>(Rect_Import_CSV_Spalten, "SG_Alle", 1);
    SG_Alle->setGeometry(24, 88, 240, 440);
    SG_Auswahl = makeControl<TStringGrid>(Rect_Import_CSV_Spalten, "SG_Auswahl", 1);
    SG_Auswahl->setGeometry(360, 88, 240, 440);
    for (TStringGrid* g : {SG_Alle, SG_Auswahl}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->horizontalHeader()->hide();
        g->verticalHeader()->hide();
    }
    // The arrows stand in the gap between the lists, which runs from 24 + 240 = 264 to 360: 60
    // wide at 282 leaves 18 on each side.
    SpeedButtonAdd = makeControl<TSpeedButton>(Rect_Import_CSV_Spalten, "SpeedButtonAdd", QStringLiteral("→"));
    SpeedButtonAdd->setGeometry(282, 220, 60, 36);
    SpeedButtonDelete = makeControl<TSpeedButton>(Rect_Import_CSV_Spalten, "SpeedButtonDelete", QStringLiteral("←"));
    SpeedButtonDelete->setGeometry(282, 264, 60, 36);
    SpeedButtonUp = makeControl<TSpeedButton>(Rect_Import_CSV_Spalten, "SpeedButtonUp", QStringLiteral("↑"));
    SpeedButtonUp->setGeometry(612, 220, 48, 36);
    SpeedButtonDown = makeControl<TSpeedButton>(Rect_Import_CSV_Spalten, "SpeedButtonDown", QStringLiteral("↓"));
    SpeedButtonDown->setGeometry(612, 264, 48, 36);
    CornerButtonOK = d::knopf(Rect_Import_CSV_Spalten, "CornerButtonOK", "Änderungen übernehmen", 24, 560, 240);
    CornerButtonAbbrechen = d::knopf(Rect_Import_CSV_Spalten, "CornerButtonAbbrechen", "Abbrechen", 440, 560, 160);

    // Each handler gets its own button as sender, so one handler can serve several buttons and
    // tell them apart. Button and handler are captured by value, because the parameters are gone
    // when a click comes. QAbstractButton takes in both button types.
    auto verbinden = [this](QAbstractButton* k, void (TFrame_Buch_Bank::*f)(QObject*)) {
        onUserClick(k, this, [this, k, f] { (this->*f)(k); });
    };
    verbinden(CB_XML_Datei_B, &TFrame_Buch_Bank::CB_XML_Datei_BClick);
    verbinden(CB_XML_Datei_W, &TFrame_Buch_Bank::CB_XML_Datei_BClick);
    verbinden(CB_CSV_Raiba_W, &TFrame_Buch_Bank::CB_CSV_Raiba_WClick);
    verbinden(CB_CSV_Raiba_B, &TFrame_Buch_Bank::CB_CSV_Raiba_WClick);
    verbinden(CB_Sparkasse_W, &TFrame_Buch_Bank::CB_Sparkasse_WClick);
    verbinden(CB_Sparkasse_B, &TFrame_Buch_Bank::CB_Sparkasse_WClick);
    verbinden(CB_PayPal_CSV, &TFrame_Buch_Bank::CB_PayPal_CSVClick);
    verbinden(CB_HBCI, &TFrame_Buch_Bank::CB_HBCIClick);
    for (TCornerButton* h : {CB_CSV_Raiba_Hilfe, CB_Sparkasse_Hilfe, CB_PayPal_Hilfe})
        verbinden(h, &TFrame_Buch_Bank::CB_CSV_Raiba_HilfeClick);
    verbinden(CB_Bank_Loesch, &TFrame_Buch_Bank::CB_Bank_LoeschClick);
    verbinden(CornerButton1, &TFrame_Buch_Bank::CornerButton1Click);
    // Shares the cancel of the paste panel, so leaving the delete panel also asks for a refresh of
    // the bank data. The start panel's cancel does not.
    verbinden(CB_Bank_loesch_Abbrechen, &TFrame_Buch_Bank::CB_CSV_AbbrechenClick);
    verbinden(CB_CSV_Datei, &TFrame_Buch_Bank::CB_CSV_DateiClick);
    verbinden(CB_USTKZ_Abbrechen, &TFrame_Buch_Bank::CB_USTKZ_AbbrechenClick);
    verbinden(CB_CSV_Einfuegen, &TFrame_Buch_Bank::CB_CSV_EinfuegenClick);
    verbinden(CB_CSV_Uebernehmen, &TFrame_Buch_Bank::CB_CSV_UebernehmenClick);
    verbinden(CB_CSV_loeschen, &TFrame_Buch_Bank::CB_CSV_loeschenClick);
    verbinden(CB_CSV_Abbrechen, &TFrame_Buch_Bank::CB_CSV_AbbrechenClick);
    verbinden(CB_Spalten, &TFrame_Buch_Bank::CB_SpaltenClick);
    verbinden(CB_Volksbank, &TFrame_Buch_Bank::CB_VolksbankClick);
    verbinden(C_Sparkasse, &TFrame_Buch_Bank::C_SparkasseClick);
    verbinden(CB_Postbank, &TFrame_Buch_Bank::CB_PostbankClick);
    verbinden(SpeedButtonAdd, &TFrame_Buch_Bank::SpeedButtonAddClick);
    verbinden(SpeedButtonDelete, &TFrame_Buch_Bank::SpeedButtonDeleteClick);
    verbinden(SpeedButtonUp, &TFrame_Buch_Bank::SpeedButtonUpClick);
    verbinden(SpeedButtonDown, &TFrame_Buch_Bank::SpeedButtonDownClick);
    verbinden(CornerButtonOK, &TFrame_Buch_Bank::CornerButtonOKClick);
    verbinden(CornerButtonAbbrechen, &TFrame_Buch_Bank::CornerButtonAbbrechenClick);
    for (TSpeedButton* h : {SpeedButtonH1, SpeedButtonH2, SpeedButtonH3, SpeedButtonH4})
        verbinden(h, &TFrame_Buch_Bank::SpeedButtonH1Click);
}

// Call it with AktVereinsstammID and AktFinanzkontoID set: the date query and the account texts of
// the three panels come from them. Running it again after an import brings the date in the texts
// up to date.
void TFrame_Buch_Bank::Bildschirmbereiten_Start()
{
    TForm_DataCon& dc = *Form_DataCon;
    for (TSpeedButton* h : {SpeedButtonH1, SpeedButtonH2, SpeedButtonH3, SpeedButtonH4})
        HilfeEinAus(h);
    // max() gives one row even when nothing matches, with null in it, so an account without bank
    // lines ends up in the first branch below.
    const QVariant maxdatum =
        dc.FDConnection.scalar(QStringLiteral("select max(datum) as maxdatum from bankdaten where vereinsstamm_id = ? "
                                              "and fin_kto_id = ?"),
                               {AktVereinsstammID, AktFinanzkontoID});
    const QString kopf = QStringLiteral("Aktuelles Finanzkonto: ") + QString::number(dc.GetKtoNummer(AktFinanzkontoID))
                         + u' ' + dc.GetKtoBezeichnung(AktFinanzkontoID);
    QString satz;
    if (maxdatum.isNull() || maxdatum.toString().isEmpty()) {
        satz = QStringLiteral("Aktuell wurden noch keine Bankbewegungen für dieses Finanzkonto importiert");
    } else {
        // Reads year-month-day and writes day.month.year. A text in another form would give an
        // invalid date and leave an empty place in the sentence.
        const QDate letzte = QDate::fromString(maxdatum.toString(), QStringLiteral("yyyy-MM-dd"));
        satz = QStringLiteral("Auf dem Finanzkonto wurden bereits Bankbewegungen bis zum ")
               + letzte.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" eingelesen.");
    }
    // Two carriage returns make the blank line here; the fields of the other two panels are 54
    // high and get the lines without it.
    Text_Kto_Info->setTextCR(kopf + QStringLiteral("\r\r") + satz);
    Text_Kto_Info2->setTextCR(kopf + u'\r' + satz);
    Text_Kto_Info3->setTextCR(kopf + u'\r' + satz);
}

void TFrame_Buch_Bank::CB_CSV_DateiClick(QObject*)
{
    // The columns are built from the account's profile before the panel is asked for, so it opens
    // with the layout that fits the bank's table.
    SpaltenAusProfilAufbauen();
    RechteckSignalSenden(Rect_Bank_CSV, 0.5);
}

void TFrame_Buch_Bank::CB_USTKZ_AbbrechenClick(QObject*)
{
    // Null stands for no panel at all, so the import closes. No refresh is sent first, in contrast
    // to CB_CSV_AbbrechenClick().
    RechteckSignalSenden(nullptr, 0.5);
}

void TFrame_Buch_Bank::CB_CSV_AbbrechenClick(QObject*)
{
    // This handler also closes the delete panel, where bank lines may have gone, so the refresh is
    // asked for before closing even on a cancel.
    ProzessSignalSenden(QStringLiteral("Buch_Master_Bankdaten_aktualisieren"));
    RechteckSignalSenden(nullptr, 0.5);
}

void TFrame_Buch_Bank::SpeedButtonH1Click(QObject* sender)
{
    HilfeKnopfGedrueckt(qobject_cast<QWidget*>(sender));
}

void TFrame_Buch_Bank::HilfeEinAus(QObject* sender)
{
    // Bildschirmbereiten_Start() calls this without a click, once for each strip; a real click
    // goes through SpeedButtonH1Click() and HilfeKnopfGedrueckt() instead.
    HilfeTexteZeigen(qobject_cast<QWidget*>(sender));
}

void TFrame_Buch_Bank::ZelleSetzen(int spalte, int zeile, const QString& text)
{
    // index() takes the row first and gives an invalid index outside the grid, which setData()
    // turns down, so a wrong position is dropped without a word. Each call also sends a change
    // signal; a fill of many rows is cheaper with setzen() and one alleGeaendert().
    BankModell->setData(BankModell->index(zeile, spalte), text, Qt::EditRole);
}

bool TFrame_Buch_Bank::SpalteSichtbar(int spalte) const
{
    return !StringGrid_Bank->isColumnHidden(spalte);
}

QList<int> TFrame_Buch_Bank::SichtbareSpalten() const
{
    QList<int> r;
    const QHeaderView* kopf = StringGrid_Bank->horizontalHeader();
    // v is the place on the screen and logisch the column found there. With columns 0 to 3 shown
    // and column 3 dragged to the front, the result is 3, 0, 1, 2. kSpalten is the model's column
    // count, so each place has a column.
    for (int v = 0; v < kSpalten; ++v) {
        const int logisch = kopf->logicalIndex(v);
        if (!StringGrid_Bank->isColumnHidden(logisch))
            r << logisch;
    }
    return r;
}

QString TFrame_Buch_Bank::SpaltenName(int spalte)
{
    switch (spalte) {
    case C_Datum:
        return QStringLiteral("C_Datum");
    case C_Betrag:
        return QStringLiteral("C_Betrag");
    case C_Empfaenger:
        return QStringLiteral("C_Empfaenger");
    case C_Verwend:
        return QStringLiteral("C_Verwend");
    case C_Soll_Haben:
        return QStringLiteral("C_Soll_Haben");
    case C_Uni:
        return QStringLiteral("C_Uni");
    default:
        // The placeholders are numbered from 1 after C_Soll_Haben (4): column 5 gives C_Platz_1
        // and column 23 gives C_Platz_19. Numbers outside the grid, such as -1 or 25, give an
        // empty text.
        return spalte > C_Soll_Haben && spalte < C_Uni ? QStringLiteral("C_Platz_%1").arg(spalte - C_Soll_Haben)
                                                       : QString();
    }
}
