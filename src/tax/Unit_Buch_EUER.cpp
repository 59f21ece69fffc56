/*
 * Shows the profit statement of the current period as a journal, as balances or as the filled tax
 * form, all in one shared preview. Each path first writes the period's dates to the database, then
 * opens the bookings or fills the form template, and only then prepares and shows the report. The
 * reports share the dataset and report object of Frame_Sys_Drucken_1, so each run replaces the
 * previous one. The user's answers for the form are stored per period and loaded again when the
 * form panel opens. EuerReportChoice keeps the report that the journal panel's buttons run.
 */
#include "tax/Unit_Buch_EUER.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/FrameTitle.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "services/FelderMerken.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QStyledItemDelegate>

FrameZeiger<TFrame_Buch_EUER> Frame_Buch_EUER;
// The report the journal button runs; set once the journal was chosen.
QString EuerReportChoice;

namespace buch_euer_maske_detail {

TSpeedButton* menueKnopf(QWidget* parent, const char* name, const char* text, int x, int breite = 104)
{
    auto* k = makeControl<TSpeedButton>(parent, name, QString::fromUtf8(text));
    k->setGeometry(x, 4, breite, 48);
    k->setToolTip(k->text());
    return k;
}

TCornerButton* knopf(QWidget* parent, const char* name, const char* text, int y, int hoehe = 38)
{
    auto* k = makeControl<TCornerButton>(parent, name, QString::fromUtf8(text));
    k->setGeometry(12, y, 326, hoehe);
    k->setToolTip(k->text());
    return k;
}

// Both side panels come from here and take the same place at the left, so a handler that shows one
// hides the other. Controls of 326 pixels at x = 12 end at 338 and leave 12 pixels free on the
// right.
TRectangle* seitenfeld(QWidget* parent, const char* name)
{
    auto* r = makeControl<TRectangle>(parent, name);
    r->setFillColor(Farbe::Schneeweiss);
    r->resize(350, 600);
    setMargins(r, QMargins(0, 0, 8, 0));
    setAlign(r, TAlignLayout::Left);
    return r;
}

// The question is aligned to the bottom of its area so that it stands directly above its box. With
// y = 234 and a text height of 42 the box starts at 278 and ends at 306, just above the next
// question at 308.
TComboBox* jaNein(QWidget* parent, const char* name, const char* frage, int y, int textHoehe)
{
    auto* t = makeControl<TText>(parent, "Text_Frage", QString::fromUtf8(frage));
    t->setGeometry(12, y, 326, textHoehe);
    t->setWordWrap(true);
    t->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    auto* c = makeControl<TComboBox>(parent, name);
    // The position in this list is what gets stored and read back: 0 is Ja, 1 is Nein. Another
    // order would turn round the answers already saved.
    c->addItems({QStringLiteral("Ja"), QStringLiteral("Nein")});
    c->setCurrentIndex(1);
    c->setGeometry(12, y + textHoehe + 2, 110, 28);
    return c;
}

// The common start of the journal and balances query, kept in one place so that both reports rest
// on the same bookings. The inner joins drop bookings without a statistics row or a key. The
// single placeholder is the period's id; EuerBuchungenOeffnen adds the optional position filter
// and the sort order behind it.
const QStringList kBuchungsauswahl{
    QStringLiteral("select * from buchungen"),
    QStringLiteral("inner join buchungen_statistik on buchungen.id = buchungen_statistik.buchungen_id"),
    QStringLiteral("inner join vereinsstamm on buchungen.vereinsstamm_id = vereinsstamm.id"),
    QStringLiteral("inner join euerschluessel on buchungen_statistik.euerschluessel_id = euerschluessel.id"),
    QStringLiteral("where"),
    QStringLiteral("buchungen.geloescht = 2 and"),
    QStringLiteral("(buchungen.art = 'Sachkontenbuchung' or buchungen.art = 'Abschreibungen' or buchungen.art = "
                   "'AnlagenVorsteuerAufwand' or buchungen.art = 'AnlagenEÜRNichtAbzugsfAfa')"),
    QStringLiteral(" and buchungen.vereinsstamm_id = ?"),
    QStringLiteral(" and buchungen_statistik.euerschluessel_id is not null "),
    // The automatic special prepayment is no payment: the Anlage EÜR leaves
    // it out, and so do its journal and balances.
    QStringLiteral(" and not ") + TForm_Buch_Berechnung::AutomatischeSondervorauszahlung() + u' ',
};

// A position's name of several lines with a little room above and below.
class NamenZeile : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Adds 8 pixels to the height only. The row header sizes rows to their contents and so picks
    // the extra room up from here.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 8);
    }
};

} // namespace buch_euer_maske_detail

// Builds the controls from top to bottom, sets their defaults and connects the handlers last. Both
// side panels start hidden, and the menu buttons decide which one appears.
TFrame_Buch_EUER::TFrame_Buch_EUER(QWidget* parent) : TFrame(parent)
{
    namespace d = buch_euer_maske_detail;
    setObjectName(QStringLiteral("Frame_Buch_EUER"));
    makeFrameTitle(this, QStringLiteral("Anlage EÜR (nur wirtschaftlicher Bereich)"));

    auto* oben = makeControl<TLayout>(this, "Layout_Buttons");
    oben->resize(900, 56);
    setMargins(oben, QMargins(16, 4, 16, 4));
    setAlign(oben, TAlignLayout::Top);
    // Two lines of a caption at most, at the window's initial width.
    SB_Form_EUER = d::menueKnopf(oben, "SB_Form_EUER", " Anlagen       EÜR / AVEÜR", 0, 124);
    SB_Elser_Stamm = d::menueKnopf(oben, "SB_Elser_Stamm", "Elster Stammdaten", 128, 116);
    // The gap before this button is 20 pixels (128 + 116 = 244, then 264), where the other menu
    // buttons stand 4 apart.
    SB_EUER_Journal = d::menueKnopf(oben, "SB_EUER_Journal", "Anlage EÜR Journal", 264, 116);
    SB_EUER_Salden = d::menueKnopf(oben, "SB_EUER_Salden", "Anlage EÜR Salden", 384, 116);
    SB_Det_AVEUER = d::menueKnopf(oben, "SB_Det_AVEUER", "Anlage AV EÜR Kontrolliste", 504, 132);

    Rect_Print_Back = makeControl<TRectangle>(this, "Rect_Print_Back");
    Rect_Print_Back->setFillColor(0xFFF2F2F2);
    setMargins(Rect_Print_Back, QMargins(16, 8, 16, 16));
    setAlign(Rect_Print_Back, TAlignLayout::Client);

    // ---- journal selection
    Rect_UST_Zeitraum = d::seitenfeld(Rect_Print_Back, "Rect_UST_Zeitraum");
    CB_EUER_Bericht_Aufrufen = d::knopf(Rect_UST_Zeitraum, "CB_EUER_Bericht_Aufrufen",
                                        "Journal über alle Konten aktualisieren", 12);
    TextKontenAuswahlTopic = makeControl<TText>(Rect_UST_Zeitraum, "TextKontenAuswahlTopic",
                                                QStringLiteral("EUER Positionen Auswahl"));
    TextKontenAuswahlTopic->setGeometry(12, 64, 326, 22);
    QFont fett = TextKontenAuswahlTopic->font();
    fett.setBold(true);
    TextKontenAuswahlTopic->setFont(fett);
    // Three columns: number, name and the key's id. The third is hidden once the list is filled,
    // but the handler for the marked position reads it.
    StringGrid_KontenAuswahl = makeControl<TStringGrid>(Rect_UST_Zeitraum, "StringGrid_KontenAuswahl", 3);
    StringGrid_KontenAuswahl->setGeometry(12, 90, 326, 420);
    StringGrid_KontenAuswahl->setSelectionBehavior(QAbstractItemView::SelectRows);
    CornerButtonMarkiertesKto = d::knopf(Rect_UST_Zeitraum, "CornerButtonMarkiertesKto",
                                         "Journal zum markierten EÜR Position aktualisieren", 520);
    // The positions' names are read whole: the name column takes the list's
    // width and each row the lines its name needs.
    StringGrid_KontenAuswahl->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The view does not take ownership of a delegate, so the grid is passed as its parent and
    // deletes it.
    StringGrid_KontenAuswahl->setItemDelegateForColumn(1, new d::NamenZeile(StringGrid_KontenAuswahl));
    QHeaderView* zeilen = StringGrid_KontenAuswahl->verticalHeader();
    // Set before the rows are sized to their contents, so that a short name does not make its row
    // lower than the normal height.
    zeilen->setMinimumSectionSize(zeilen->defaultSectionSize());
    zeilen->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The panel follows what it shows and scrolls where the window is low.
    stackAsColumn(Rect_UST_Zeitraum, StringGrid_KontenAuswahl);
    Rect_UST_Zeitraum->hide();

    // ---- tax forms
    Rect_EUER_Formular = d::seitenfeld(Rect_Print_Back, "Rect_EUER_Formular");
    // All of the panel within the window's initial height.
    CB_ANLAGE_EUER_1 = d::knopf(Rect_EUER_Formular, "CB_ANLAGE_EUER_1", "Schritt 1: Anlage EÜR anzeigen", 10);
    // The four step buttons are 38 high and stand 42 apart; the last ends at 174, above the tax
    // choice at 180.
    CB_ANLAGE_AVEUER_1 = d::knopf(Rect_EUER_Formular, "CB_ANLAGE_AVEUER_1", "Schritt 2: Anlage AVEÜR anzeigen", 52);
    CB_ANLAGEN_PRUEFEN = d::knopf(Rect_EUER_Formular, "CB_ANLAGEN_PRUEFEN", "Schritt 3: EÜR ELSTER Daten prüfen", 94);
    CB_ANLAGE_EUER_Versenden = d::knopf(Rect_EUER_Formular, "CB_ANLAGE_EUER_Versenden",
                                        "Schritt 4: Daten über ELSTER versenden", 136);
    auto* auswahl = makeControl<TLayout>(Rect_EUER_Formular, "USTAuswahl");
    auswahl->setGeometry(6, 180, 344, 52);
    RadioButton_UST_REGEL = makeControl<TRadioButton>(auswahl, "RadioButton_UST_REGEL",
                                                      QStringLiteral("Umsatzsteuer - Regelbesteuerung (Nettowerte)"));
    RadioButton_UST_REGEL->setGeometry(0, 0, 344, 24);
    RadioButton_UST_KLEIN = makeControl<TRadioButton>(auswahl, "RadioButton_UST_KLEIN",
                                                      QStringLiteral("Umsatzsteuer - Kleinunternehmer (Bruttowerte)"));
    RadioButton_UST_KLEIN->setGeometry(0, 26, 344, 24);
    // The whole captions within the panel's width.
    for (TRadioButton* r : {RadioButton_UST_REGEL, RadioButton_UST_KLEIN}) {
        QFont f = r->font();
        // Scales the font to eleven twelfths, so 12 points become 11 and 9 become 8.25.
        f.setPointSizeF(f.pointSizeF() * 11 / 12);
        r->setFont(f);
    }
    RadioButton_UST_REGEL->setChecked(true);
    CB_Verkauf_Betrieb = d::jaNein(Rect_EUER_Formular, "CB_Verkauf_Betrieb",
                                   "Wurde im Kalenderjahr/Wirtschaftsjahr der Betrieb veräußert oder aufgegeben?", 234,
                                   42);
    CB_Verkauf_Grundstueck = d::jaNein(
        Rect_EUER_Formular, "CB_Verkauf_Grundstueck",
        "Wurden im Kalenderjahr/Wirtschaftsjahr Grundstücke/grundstücksgleiche Rechte entnommen oder veräußert?", 308,
        58);
    Rect_EUER_Formular->hide();
    CB_ANLAGE_EUER_Versenden->setEnabled(false);

    // Connected only now, so that the defaults set above cannot run a handler that stores an
    // answer.
    onUserClick(SB_EUER_Salden, this, [this] { SB_EUER_SaldenClick(nullptr); });
    onUserClick(SB_EUER_Journal, this, [this] { SB_EUER_JournalClick(nullptr); });
    onUserClick(SB_Form_EUER, this, [this] { SB_Form_EUERClick(nullptr); });
    onUserClick(SB_Det_AVEUER, this, [this] { SB_Det_AVEUERClick(nullptr); });
    // This button and the one for the marked position share a handler, which tells them apart by
    // the sender. That is why they pass themselves where the other connections pass nullptr.
    onUserClick(CB_EUER_Bericht_Aufrufen, this,
            [this] { CB_EUER_Bericht_AufrufenClick(CB_EUER_Bericht_Aufrufen); });
    onUserClick(CornerButtonMarkiertesKto, this,
            [this] { CB_EUER_Bericht_AufrufenClick(CornerButtonMarkiertesKto); });
    onUserClick(CB_ANLAGE_EUER_1, this, [this] { CB_ANLAGE_EUER_1Click(nullptr); });
    onUserClick(CB_ANLAGE_AVEUER_1, this, [this] { CB_ANLAGE_AVEUER_1Click(nullptr); });
    onUserClick(RadioButton_UST_REGEL, this, [this] { RadioButton_UST_REGELClick(nullptr); });
    onUserClick(RadioButton_UST_KLEIN, this, [this] { RadioButton_UST_KLEINClick(nullptr); });
    onUserSignal(CB_Verkauf_Betrieb, &QComboBox::currentIndexChanged, this, [this] { CB_Verkauf_BetriebChange(nullptr); });
    onUserSignal(CB_Verkauf_Grundstueck, &QComboBox::currentIndexChanged, this,
            [this] { CB_Verkauf_GrundstueckChange(nullptr); });
    onUserClick(SB_Elser_Stamm, this, [this] { SB_Elser_StammClick(nullptr); });
    onUserClick(CB_ANLAGEN_PRUEFEN, this, [this] { CB_ANLAGEN_PRUEFENClick(nullptr); });
    onUserClick(CB_ANLAGE_EUER_Versenden, this,
            [this] { CB_ANLAGE_EUER_VersendenClick(nullptr); });
}

// The printed period comes from the database: the text is written to the period's own row as
// "dd.MM.yyyy - dd.MM.yyyy", and the report's dataset is then opened anew to pick it up. It
// therefore has to run before a report is prepared.
void TFrame_Buch_EUER::WriteEuerReportPeriod()
{
    TForm_DataCon& dc = *Form_DataCon;
    Dataset& kopf = Frame_Sys_Drucken_1->Qu_Druck_Vereinsstamm;
    kopf.close();
    dc.Qu_Help_kurzoeffnen.close();
    dc.FDConnection.exec(QStringLiteral("update vereinsstamm set datum_info_von_bis = ? where id = ?"),
                         {BeginnWJ.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                              + EndeWJ.toString(QStringLiteral("dd.MM.yyyy")),
                          AktVereinsstammID});
    dc.TabOeffnen(kopf, QStringLiteral("select * from vereinsstamm where id = ?"), {AktVereinsstammID});
}

// Prepares and shows the shared report. A name is looked up in the "Reports" folder; an empty one
// keeps the template that is already loaded. The datasets the report reads must be open before
// this call, because prepareReport() works on what they hold.
void TFrame_Buch_EUER::BerichtZeigen(const QString& vorlage)
{
    Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    if (!vorlage.isEmpty())
        bericht.loadFromFile(Datenpfad + QStringLiteral("Reports") + PfadTrenner + vorlage);
    bericht.prepareReport();
    Frame_Sys_Drucken_1->frxPreview_Main->first();
    bericht.showPreparedReport();
}

// Opens the bookings for the journal and the balances. A null key means all positions, while any
// other value, even an empty one, adds the filter.
void TFrame_Buch_EUER::EuerBuchungenOeffnen(const QString& schluesselId)
{
    namespace d = buch_euer_maske_detail;
    Dataset& q = Frame_Sys_Drucken_1->QU_EUER;
    q.close();
    q.clearSql();
    for (const QString& zeile : d::kBuchungsauswahl)
        q.addSql(zeile);
    // Values are bound by position: the period's id belongs to the placeholder in
    // kBuchungsauswahl, the key to the one added after it. A new condition needs its value at the
    // matching place.
    QVariantList werte{AktVereinsstammID};
    if (!schluesselId.isNull()) {
        q.addSql(QStringLiteral("and buchungen_statistik.euerschluessel_id = ? "));
        werte << schluesselId;
    }
    // Keeps the bookings of one position together and puts them in order of date and receipt
    // number within it.
    q.addSql(QStringLiteral("order by buchungen_statistik.euerschluessel_num, buchungen.datum, buchungen.belegnummer"));
    q.setParams(werte);
    q.open();
}

// Opens the journal panel, fills the list of positions that have bookings in this period, and runs
// the journal over all of them straight away.
void TFrame_Buch_EUER::SB_EUER_JournalClick(QObject*)
{
    Rect_UST_Zeitraum->show();
    Rect_EUER_Formular->hide();
    TextKontenAuswahlTopic->show();
    CornerButtonMarkiertesKto->show();
    // Has to come before the new caption is set, so that the earlier one is recorded. The same
    // order holds below for EuerReportChoice.
    PutBackOnError::recordShown({CB_EUER_Bericht_Aufrufen});
    CB_EUER_Bericht_Aufrufen->setText(QStringLiteral("Alle Positionen zur Anlage EÜR"));
    TForm_DataCon& dc = *Form_DataCon;
    // Distinct applies to number, name and id together, so a position appears once however many
    // bookings it has, but twice if its bookings carry two different names.
    dc.TabOeffnen(dc.Qu_Help,
                  QStringLiteral("select distinct euerschluessel_num, euerschluessel_bezeichnung_1, euerschluessel_id "
                                 "from buchungen_statistik inner join buchungen on buchungen.id = "
                                 "buchungen_statistik.buchungen_id where geloescht = 2 and euerschluessel_num is not "
                                 "null and buchungen.vereinsstamm_id = ? and not ")
                      + TForm_Buch_Berechnung::AutomatischeSondervorauszahlung(),
                  {AktVereinsstammID});
    // The arguments come in threes of title, field and width; the unused columns get empty strings
    // and 0.
    dc.FillGrid(StringGrid_KontenAuswahl, dc.Qu_Help, QStringLiteral("Nummer"), QStringLiteral("euerschluessel_num"),
                80, QStringLiteral("Bezeichnung"), QStringLiteral("euerschluessel_bezeichnung_1"), 310,
                QStringLiteral(" "), QStringLiteral("euerschluessel_id"), 0, QString(), QString(), 0, QString(),
                QString(), 0, QString(), QString(), 0, QString(), QString(), 0);
    StringGrid_KontenAuswahl->setColumnHidden(2, true);
    StringGrid_KontenAuswahl->setFocus();
    PutBackOnError::keep(EuerReportChoice);
    EuerReportChoice = QStringLiteral("EÜRJournal");
    // With no sender the handler sets no position filter, so the first journal covers every
    // position in the list.
    CB_EUER_Bericht_AufrufenClick(nullptr);
}

// Runs the report held in EuerReportChoice. The sender matters only for the button of the marked
// position; any other, nullptr included, gives the journal over all positions. If no journal was
// chosen, the template name stays empty and BerichtZeigen shows the report already loaded.
void TFrame_Buch_EUER::CB_EUER_Bericht_AufrufenClick(QObject* sender)
{
    const Beschaeftigt beschaeftigt;
    WriteEuerReportPeriod();
    QString vorlage;
    if (EuerReportChoice == QStringLiteral("EÜRJournal")) {
        QString schluessel;
        if (sender == CornerButtonMarkiertesKto) {
            // The key id stands in the grid's hidden third column; no marked
            // row means no key, and so no bookings.
            schluessel = StringGrid_KontenAuswahl->cells(2, StringGrid_KontenAuswahl->selectedRow());
            // A null key would be taken by EuerBuchungenOeffnen as a request for all positions, so
            // it is turned into an empty one that still filters.
            if (schluessel.isNull())
                schluessel = QStringLiteral("");
        }
        EuerBuchungenOeffnen(schluessel);
        vorlage = QStringLiteral("Buch_EUER_Journal.fr3");
    }
    BerichtZeigen(vorlage);
}

// Shows the balances over all positions. Neither side panel is needed, so both are hidden.
// FormularFehlt also ends here when there is no form for the year.
void TFrame_Buch_EUER::SB_EUER_SaldenClick(QObject*)
{
    const Beschaeftigt beschaeftigt;
    Rect_UST_Zeitraum->hide();
    Rect_EUER_Formular->hide();
    WriteEuerReportPeriod();
    EuerBuchungenOeffnen(QString());
    BerichtZeigen(QStringLiteral("Buch_EUER_Salden.fr3"));
}

// Opens the form panel. The stored answers are loaded into the controls first, and the form is
// built from them afterwards.
void TFrame_Buch_EUER::SB_Form_EUERClick(QObject*)
{
    Rect_UST_Zeitraum->hide();
    Rect_EUER_Formular->show();
    PutBackOnError::recordShown({CB_ANLAGE_EUER_Versenden});
    listenMerken({CB_Verkauf_Betrieb, CB_Verkauf_Grundstueck});
    CB_ANLAGE_EUER_Versenden->setEnabled(false);
    TForm_DataCon& dc = *Form_DataCon;
    // Only the exact word KLEIN selects the small-business choice. A missing or different value
    // falls back to REGEL.
    if (dc.lesen_inhalt_sonstige_angaben(AktVereinsstammID, QStringLiteral("EL_EÜR_UST_REGEL_KLEIN"))
        == QStringLiteral("KLEIN"))
        RadioButton_UST_KLEIN->setChecked(true);
    else
        RadioButton_UST_REGEL->setChecked(true);
    // Loading the stored answers writes nothing back.
    const struct {
        TComboBox* box;
        const char* schluessel;
    } fragen[] = {{CB_Verkauf_Betrieb, "EL_EÜR_BETRIEB_VERKAUF"}, {CB_Verkauf_Grundstueck, "EL_EÜR_GRINDSTUECK_VERKAUF"}};
    for (const auto& f : fragen) {
        // Lives for one pass of the loop, so the box reports changes again as soon as its answer
        // is loaded.
        const QSignalBlocker still(f.box);
        // Back to Nein first; otherwise a missing or unusable value would leave the answer of a
        // period shown earlier.
        f.box->setCurrentIndex(1);
        const QString text = dc.lesen_inhalt_sonstige_angaben(AktVereinsstammID, QString::fromUtf8(f.schluessel));
        bool ok = false;
        const int index = text.toInt(&ok);
        // "0" and "1" are accepted. "2" is refused because the box has two entries, and text that
        // is no number leaves ok false; both keep Nein.
        if (ok && index >= 0 && index < f.box->count())
            f.box->setCurrentIndex(index);
    }
    // Must follow the loading above, since SetEuerHeaderValues reads the two boxes and not the
    // database.
    CB_ANLAGE_EUER_1Click(nullptr);
    dc.CallSubroutine(10000);
}

void TFrame_Buch_EUER::FormularFehlt(const QString& jahr)
{
    showMessage(QStringLiteral("Die Anlage EÜR steht für das Jahr ") + jahr + QStringLiteral(" noch nicht zur Verfügung.")
                + QStringLiteral("\r\r")
                + QStringLiteral("Diese Anlage wird in der Regel vom Finanzamt im 1 Quartal des Folgejahres veröffentlicht. ")
                + QStringLiteral("\r\r")
                + QStringLiteral("Nach der Veröffentlichung der Anlage EÜR durch das Finanzamts wird diese Funktion über ein "
                                 "Programmupdate freigeschaltet."));
    // The preview then shows the balances in place of the missing form, and the form panel is
    // hidden again.
    SB_EUER_SaldenClick(nullptr);
}

// Loads the year's form template, empties its tagged fields, fills them and shows the result.
// Whether a year is supported depends only on its template file being there.
void TFrame_Buch_EUER::CB_ANLAGE_EUER_1Click(QObject*)
{
    WriteEuerReportPeriod();
    // The year in which the period begins decides: one running from 2023 into 2024 uses
    // EUER_2023.fr3.
    const QString jahr = BeginnWJ.toString(QStringLiteral("yyyy"));
    const QString vorlage = Datenpfad + QStringLiteral("Reports") + PfadTrenner + QStringLiteral("EUER_") + jahr
                            + QStringLiteral(".fr3");
    if (!QFileInfo::exists(vorlage)) {
        FormularFehlt(jahr);
        return;
    }
    // Created after the check, so it is not yet alive while FormularFehlt shows its message.
    const Beschaeftigt beschaeftigt;
    Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    bericht.loadFromFile(vorlage);
    // The order counts: loading replaces the template's objects, and clearing after the header
    // step would wipe the values just set.
    ClearEuerTagValues();
    SetEuerHeaderValues();
    // A new list for each run, in place before the two fill steps, so that nothing from an earlier
    // form is carried over.
    EuerLineValues = std::make_unique<QStringList>();
    FillEuerLineValues();
    FillEuerSumLines();
    bericht.prepareReport();
    Frame_Sys_Drucken_1->frxPreview_Main->first();
    bericht.showPreparedReport();
}

// Only text objects with a tag are emptied. Labels without a tag and objects of other kinds keep
// what the template gives them.
void TFrame_Buch_EUER::ClearEuerTagValues()
{
    for (ReportObject* o : Frame_Sys_Drucken_1->frxReport_Main.reportTemplate().objects())
        if (o->kind == ReportObject::Kind::Text && !o->tag.isEmpty())
            o->setLiteralText(QString());
}

// Fills the fields about the business and the period from the stored master data, the period's
// dates and the two answer boxes. It relies on ClearEuerTagValues having run, because it leaves
// some fields untouched.
void TFrame_Buch_EUER::SetEuerHeaderValues()
{
    auto einstellung = [](const char* schluessel) {
        return Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QString::fromUtf8(schluessel));
    };
    SetEuerTagValue(QStringLiteral("SPN"), einstellung("EL_U_Bezeichnung"));
    SetEuerTagValue(QStringLiteral("SPVN"), einstellung("EL_U_Vorname") + QStringLiteral(" ") + einstellung("EL_U_Nachname"));
    SetEuerTagValue(QStringLiteral("SPNR"), einstellung("EL_NoSteuNum"));
    // The start is given as day and month only, the end with its year.
    SetEuerTagValue(QStringLiteral("131=VON"), BeginnWJ.toString(QStringLiteral("dd.MM.")));
    SetEuerTagValue(QStringLiteral("132=BIS"), EndeWJ.toString(QStringLiteral("dd.MM.yyyy")));
    SetEuerTagValue(QStringLiteral("100=SPART"), einstellung("EL_ART_BETRIEB"));
    SetEuerTagValue(QStringLiteral("103=SPEKA"), einstellung("EL_Einkunftsart"));
    SetEuerTagValue(QStringLiteral("104=SPBI"), einstellung("EL_Betriebsinhaber"));
    // Index 0 is Ja and enters "1". For Nein nothing is set, and the field stays empty.
    if (CB_Verkauf_Betrieb->currentIndex() == 0)
        SetEuerTagValue(QStringLiteral("111=BVK"), QStringLiteral("1"));
    if (CB_Verkauf_Grundstueck->currentIndex() == 0)
        SetEuerTagValue(QStringLiteral("120=BVENT"), QStringLiteral("1"));
}

void TFrame_Buch_EUER::RadioButton_UST_REGELClick(QObject*)
{
    // With read rights the form may be looked at either way; the club's
    // stored answers stay.
    if (NurLesen == 1)
        return;
    // Stores the choice only; the report on show is not rebuilt until the form is called up again.
    Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QStringLiteral("EL_EÜR_UST_REGEL_KLEIN"), QString(),
                                             QStringLiteral("REGEL"));
}

void TFrame_Buch_EUER::RadioButton_UST_KLEINClick(QObject*)
{
    if (NurLesen == 1)
        return;
    // SB_Form_EUERClick compares with exactly this word, so both places have to change together.
    Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QStringLiteral("EL_EÜR_UST_REGEL_KLEIN"), QString(),
                                             QStringLiteral("KLEIN"));
}

void TFrame_Buch_EUER::CB_Verkauf_BetriebChange(QObject*)
{
    if (NurLesen == 1)
        return;
    // The index is stored as text, "0" for Ja and "1" for Nein, which is the form
    // SB_Form_EUERClick converts back and checks.
    Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QStringLiteral("EL_EÜR_BETRIEB_VERKAUF"), QString(),
                                             QString::number(CB_Verkauf_Betrieb->currentIndex()));
}

void TFrame_Buch_EUER::CB_Verkauf_GrundstueckChange(QObject*)
{
    if (NurLesen == 1)
        return;
    // The key has to match the one in SB_Form_EUERClick letter for letter, or the stored answer
    // would not be found when the panel is opened again.
    Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QStringLiteral("EL_EÜR_GRINDSTUECK_VERKAUF"), QString(),
                                             QString::number(CB_Verkauf_Grundstueck->currentIndex()));
}

void TFrame_Buch_EUER::SB_Elser_StammClick(QObject*)
{
    // The printed forms carry the tax number, tax office and addresses kept
    // there. They are read before the notice: a refused read gives the one
    // message.
    Frame_Buch_Elster_Stammdaten->Bildschirmbereiten_ElsterStamm();
    ElsterNurWindowsMeldung(3);
}

void TFrame_Buch_EUER::CB_ANLAGEN_PRUEFENClick(QObject*)
{
    // Shows the notice only; no form values are gathered here.
    ElsterNurWindowsMeldung(3);
}

void TFrame_Buch_EUER::CB_ANLAGE_EUER_VersendenClick(QObject*)
{
    ElsterNurWindowsMeldung(3);
}
