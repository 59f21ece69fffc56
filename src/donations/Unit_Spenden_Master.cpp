// The donations screen: its layout, the list of the period's live donations
// with their booking data, search, selection and the detail of the
// selected donation.

#include "donations/Unit_Spenden_Master.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/SpendenMaske.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "donations/Unit_Spenden_Spender.h"
#include "donations/Unit_Spenden_Stammdaten.h"
#include "platform/Seams.h"
#include "platform/text/Formats.h"
#include "platform/ui/FieldButton.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Hilfe.h"
#include "services/Unit_Tools.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QStyledItemDelegate>

FrameZeiger<TFrame_Spenden_Master> Frame_Spenden_Master;
const QString KeinSpenderAusgewaehlt = QStringLiteral("Kein Spender ausgewählt");
SpenderAdresse ErfassungSpender;
qint64 ErfassungBuchungenID = 0;

namespace spenden_master_detail {

// The amount column: right-aligned, the euro sign after the amount.
class BetragDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        // The sign is added while painting and the stored cell text stays as it is: 12,50 is drawn
        // as 12,50 € but is still read back as 12,50. An empty cell stays empty and shows no lone
        // sign.
        const QString t = value.toString();
        return t.isEmpty() ? t : t + QStringLiteral(" €");
    }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the whole option first; setting the alignment before that call
        // would let it be overwritten.
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

// The legal wording of the receipts, in a smaller font than the fields.
QFont kleingedruckt(const QWidget* w)
{
    QFont f = w->font();
    f.setPointSizeF(10);
    return f;
}

// The text beside a choice made by auswahl().
TText* auswahlText(QAbstractButton* b)
{
    // Relies on the name auswahl() gives the text, "Text_" plus the button's name, and on both
    // having the same parent. A button made another way yields null, which auswahlSetzen() does
    // not expect.
    return b->parentWidget()->findChild<TText*>(QStringLiteral("Text_") + b->objectName(), Qt::FindDirectChildrenOnly);
}

// Places a choice with its text at (x, y) in the width; returns the bottom.
int auswahlSetzen(QAbstractButton* b, int x, int y, int w)
{
    TText* t = auswahlText(b);
    b->move(x, y + 2);
    // The text starts 26 px to the right of the button and wraps in what is left, so a width of
    // 600 leaves 574 for it. The minimum of 22 is the button's own height, which keeps a one-line
    // text from pulling the next choice up into the button.
    const int h = std::max(22, t->heightForWidth(w - 26));
    t->setGeometry(x + 26, y + 4, w - 26, h);
    return y + 4 + h;
}

// A radio button or check box whose long caption wraps in a text beside it;
// a click on the text is a click on the button.
template <class Knopf>
Knopf* auswahl(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* b = makeControl<Knopf>(parent, name);
    // The button itself carries no caption, so the accessible name is what tells a screen reader
    // what the choice means.
    b->setAccessibleName(text);
    b->setGeometry(x, y + 2, 22, 22);
    auto* t = makeControl<TText>(parent, "Text_Auswahl", text);
    // auswahlText() finds the text by this name, so the pattern must stay the same in both places.
    t->setObjectName(QStringLiteral("Text_") + QLatin1String(name));
    t->setWordWrap(true);
    t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    t->setFont(kleingedruckt(t));
    t->setGeometry(x + 26, y + 4, w - 26, h - 4);
    // The button is checked for being enabled because the text is a control of its own and would
    // otherwise pass on clicks meant for a locked choice.
    t->onClick = [b] {
        if (b->isEnabled())
            clickAsUser(b);
    };
    return b;
}

QString datumText(const QString& iso)
{
    // 2024-03-05 becomes 05.03.2024; an empty or unreadable date becomes an empty text, so a
    // missing booking date simply shows a blank cell.
    const std::optional<QDate> d = parseIsoDate(iso);
    return d ? d->toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString listenBetrag(const Field& f)
{
    return formatFloat(QStringLiteral("#,##0.00;#,##0.00"), f.toMoney());
}

QString spalte(Dataset& q, const QString& name)
{
    return q.fieldByName(name).toString();
}

// Takes column names written as literals. The QString form above serves names put together at run
// time, as SpendenFillSelected() does for the two sets of exemption columns.
QString spalte(Dataset& q, const char* name)
{
    return spalte(q, QString::fromLatin1(name));
}

// The two columns of the entry mask at the left column's width: the left
// one with the waiver, the confirmation text and the tax-exemption
// statements, the right one with the page of the kind. Returns the height
// of the taller column below the first rows.
int spaltenSetzen(TFrame_Spenden_Master* f, int links, int rechts)
{
    // This function measures by really placing the controls, so each call moves them. Whoever
    // tries several widths must finish with a call for the width that is to stay.
    constexpr int oben = 94; // below the row of kind, amount, date and words
    QWidget* d = f->TabMain_Spenden;
    TText* verzicht = d->findChild<TText*>(QStringLiteral("Text_Verzicht"), Qt::FindDirectChildrenOnly);
    // The last 170 px of the left column are kept for Ja and Nein. With links at 640 the text gets
    // 470 px and the buttons stand at 480 and 550.
    const int verzichtHoehe = std::max(26, verzicht->heightForWidth(links - 170));
    verzicht->setGeometry(0, oben, links - 170, verzichtHoehe);
    f->RB_JA->move(links - 160, oben);
    f->RB_Nein->move(links - 90, oben);
    int y = oben + verzichtHoehe + 8;
    d->findChild<TText*>(QStringLiteral("Text_Bestaetigung"), Qt::FindDirectChildrenOnly)->move(0, y);
    f->E_Bestaetigungstext->setGeometry(0, y + 22, links, 28);
    // From here y is the bottom of what was placed last, so a text that wraps into more lines
    // pushes down what follows it.
    y = auswahlSetzen(f->RadioButton1, 0, y + 56, links);
    y = auswahlSetzen(f->RadioButton2, 0, y + 4, links);

    QWidget* geld = f->TabArt_Geldzuwendung;
    TText* nurFuer = geld->findChild<TText*>(QStringLiteral("Text_NurFuer"), Qt::FindDirectChildrenOnly);
    const int nurFuerHoehe = nurFuer->heightForWidth(rechts);
    nurFuer->setGeometry(0, 0, rechts, nurFuerHoehe);
    int hoehe = auswahlSetzen(f->CB_nicht_mitgl_beitrag_nein_ja, 0, nurFuerHoehe + 4, rechts);
    // The description of the goods below its caption, in the column's width.
    f->TabArt_Sachzuwendung->findChild<TText*>(QStringLiteral("Text_Sach"), Qt::FindDirectChildrenOnly)
        ->setGeometry(0, 0, rechts, 22);
    f->E_sach_bezeichnung->setGeometry(0, 22, rechts, f->E_sach_bezeichnung->height());
    // The field above starts at 22 and is made 28 px high, so the first choice begins 6 px below
    // it. Each further choice starts 4 px under the bottom of the one before.
    int sach = 56;
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(f->CB_sach_betriebsv_nein_ja), static_cast<QAbstractButton*>(f->CB_sach_privatv_nein_ja),
                               static_cast<QAbstractButton*>(f->CB_sach_keine_angabe_herk_nein_ja),
                               static_cast<QAbstractButton*>(f->CB_sach_unterl_liegen_vor_nein_ja)})
        sach = auswahlSetzen(b, 0, sach, rechts) + 4;
    // The taller of the two pages sets the height, whichever is showing, so changing the kind of
    // donation needs no new layout.
    hoehe = std::max(hoehe, sach);
    f->TabArt->setGeometry(links + 30, oben, rechts, hoehe);
    return std::max(y, oben + hoehe);
}

// The entry mask in the frame's width: below its designed width the two
// columns narrow, their legal texts take the lines they need, and the
// columns share the width so that the taller one is as low as it can be;
// the list below starts where the mask ends and keeps the rest of the height.
void maskeAnordnen(TFrame_Spenden_Master* f)
{
    // The mask follows the frame between 700 and 1288 px: a frame of 1000 gives 988. Below the
    // lower limit it no longer shrinks, and above the upper one it keeps its designed width.
    const int breite = std::clamp(f->width() - 12, 700, 1288);
    f->L_Spender->resize(breite - 176, f->L_Spender->height());
    f->E_betraginbuchstaben->resize(breite - 598, f->E_betraginbuchstaben->height());

    // What remains for both columns after the gap and the margins. At full width this is 1240,
    // which the next line splits into the designed 640 and 600.
    const int spalten = breite - 48;
    int links = spalten * 640 / 1240;
    int niedrigste = spaltenSetzen(f, links, spalten - links);
    // Tries left columns from 45 to 65 percent of the width in steps of 10 px, at full width from
    // 558 up to 798. Since a trial must be strictly lower to win, the designed split stays when no
    // other one saves height.
    for (int l = spalten * 45 / 100; l <= spalten * 65 / 100; l += 10)
        if (const int h = spaltenSetzen(f, l, spalten - l); h < niedrigste)
            niedrigste = h, links = l;
    // The loop left the controls at the last width it tried, so the chosen split has to be applied
    // once more. The 4 px separate the columns from the line below.
    const int y = spaltenSetzen(f, links, spalten - links) + 4;

    // What the donation took from the issuer data, on one line after its heading.
    QWidget* d = f->TabMain_Spenden;
    TText* stamm = d->findChild<TText*>(QStringLiteral("Text_Stamm"), Qt::FindDirectChildrenOnly);
    // The heading takes the width its text needs in the current font plus 8 px, and the issuer
    // data get the rest of the line.
    const int stammBreite = stamm->fontMetrics().horizontalAdvance(stamm->text()) + 8;
    stamm->setGeometry(0, y, stammBreite, 26);
    f->Text_Aus_Stamm->setGeometry(stammBreite, y + 2, breite - 18 - stammBreite, 24);
    f->TabMain->setGeometry(12, 0, breite, y + 28);
    // The buttons and, at the row's end, the search of the list below.
    f->TabButton->setGeometry(4, y + 32, breite - 18 - f->Edit_Such_Spende->width(), 40);
    // LAY_Data and the button row must have their final size before sucheAnordnen(), which reads
    // both. The 72 px are the offset of 32 and the height of 40 of the button row.
    f->LAY_Data->resize(breite + 12, y + 72);
    f->sucheAnordnen();
    // The list fills the frame, so its top margin is what keeps it below the mask. The margin
    // takes effect with the realign that follows.
    setMargins(f->Layout_Grid, QMargins(0, f->LAY_Data->y() + f->LAY_Data->height() + 4, 0, 4));
    realign(f);
}

} // namespace spenden_master_detail

// Creates the controls and connects them but reads no donations; Bildschirmbereiten() opens the
// list. Form_DataCon must exist before this frame, since Q_Spenden is bound to its connection
// here. The geometry set below is the designed size, which maskeAnordnen() replaces for much of
// the mask when the frame is resized.
TFrame_Spenden_Master::TFrame_Spenden_Master(QWidget* parent)
    : TFrame(parent), Q_Spenden(Form_DataCon->FDConnection, QStringLiteral("Q_Spenden"))
{
    using namespace spenden_maske;
    using spenden_master_detail::auswahl;
    setObjectName(QStringLiteral("Frame_Spenden_Master"));

    LAY_Data = makeControl<TLayout>(this, "LAY_Data");
    LAY_Data->setGeometry(0, 8, 1300, 424);
    TabMain = makeControl<TTabControl>(LAY_Data, "TabMain", false);
    TabMain->setGeometry(12, 0, 1288, 372);
    TabMain_Spenden = TabMain->addTab(QStringLiteral("TabMain_Spenden"));
    QWidget* d = TabMain_Spenden;
    beschriftung(d, "Text_Spender", QStringLiteral("Ausgewählter Spender:"), 0, 4, 170);
    L_Spender = beschriftung(d, "L_Spender", KeinSpenderAusgewaehlt, 176, 4, 1100);
    QFont fett = L_Spender->font();
    fett.setBold(true);
    L_Spender->setFont(fett);

    beschriftung(d, "Text_Art", QStringLiteral("Art"), 0, 36, 200, 22);
    CB_Art = makeControl<TComboBox>(d, "CB_Art");
    // The position in this list matters: SpendenFillSelected() compares a stored kind with the
    // entries 1 and 2 and sets the index accordingly.
    CB_Art->addItems(spendenArten());
    CB_Art->setGeometry(0, 58, 260, 28);
    beschriftung(d, "Text_Betrag", QStringLiteral("Betrag"), 280, 36, 130, 22);
    E_betrag = makeControl<TEdit>(d, "E_betrag");
    // The program writes the amount with its sign.
    E_betrag->setFilterChar(QStringLiteral("0123456789,+-"));
    E_betrag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    E_betrag->setGeometry(280, 58, 130, 28);
    beschriftung(d, "Text_Datum", QStringLiteral("vom"), 430, 36, 130, 22);
    DE_Datum = makeControl<TDateEdit>(d, "DE_Datum");
    DE_Datum->setGeometry(430, 58, 130, 28);
    beschriftung(d, "Text_Worte", QStringLiteral("Betrag in Buchstaben"), 580, 36, 300, 22);
    E_betraginbuchstaben = makeControl<TEdit>(d, "E_betraginbuchstaben");
    E_betraginbuchstaben->setGeometry(580, 58, 690, 28);

    beschriftung(d, "Text_Verzicht",
                 QStringLiteral("Es handelt sich um den Verzicht auf Erstattung von Aufwendungen"), 0, 98, 470);
    RB_JA = makeControl<TRadioButton>(d, "RB_JA", QStringLiteral("Ja"));
    RB_JA->setGeometry(480, 98, 60, 26);
    RB_Nein = makeControl<TRadioButton>(d, "RB_Nein", QStringLiteral("Nein"));
    RB_Nein->setGeometry(550, 98, 70, 26);
    // Qt makes radio buttons with the same parent exclude one another. Four of them sit on this
    // page, so without separate groups choosing Ja or Nein would clear the exemption notice below.
    auto* verzicht = new QButtonGroup(this);
    verzicht->addButton(RB_JA);
    verzicht->addButton(RB_Nein);

    beschriftung(d, "Text_Bestaetigung", QStringLiteral("Bestätigungstext (Spende für Förderung)"), 0, 132, 400, 22);
    E_Bestaetigungstext = makeControl<TEdit>(d, "E_Bestaetigungstext");
    E_Bestaetigungstext->setGeometry(0, 154, 640, 28);
    RadioButton1 = auswahl<TRadioButton>(
        d, "RadioButton1",
        QStringLiteral("Wir sind wegen Förderung nach dem letzten uns zugegangenen Freistellungsbescheid bzw. nach der "
                       "Anlage zum Körperschaftsteuerbescheid des Finanzamtes nach §5 Abs. 1 Nr. 9 des "
                       "Körperschaftsteuergesetzes von der Körperschaftsteuer und nach §3 Nr. 6 des "
                       "Gewerbesteuergesetzes von der Gewerbesteuer befreit."),
        0, 192, 640, 70);
    RadioButton2 = auswahl<TRadioButton>(
        d, "RadioButton2",
        QStringLiteral("Wir sind wegen Förderung durch vorläufige Bescheinigung des Finanzamtes als "
                       "steuerbegünstigten Zwecken dienend anerkannt. Es wird bestätigt, dass die Zuwendung nur zur "
                       "Förderung verwendet wird."),
        0, 266, 640, 52);
    // The second group, for the two tax-exemption statements, independent of the waiver.
    auto* bescheid = new QButtonGroup(this);
    bescheid->addButton(RadioButton1);
    bescheid->addButton(RadioButton2);

    // The two pages hold the fields for donations of money and of goods. spaltenSetzen() lays out
    // both at once, including the one that is not showing.
    TabArt = makeControl<TTabControl>(d, "TabArt", false);
    TabArt->setGeometry(670, 98, 600, 220);
    TabArt_Geldzuwendung = TabArt->addTab(QStringLiteral("TabArt_Geldzuwendung"));
    TText* nurFuer = beschriftung(TabArt_Geldzuwendung, "Text_NurFuer",
                                  QStringLiteral("Nur für steuerbegünstigte Einrichtungen, bei denen die "
                                                 "Mitgliedsbeiträge steuerlich nicht abziehbar sind:"),
                                  0, 0, 600, 44);
    nurFuer->setWordWrap(true);
    nurFuer->setFont(spenden_master_detail::kleingedruckt(nurFuer));
    CB_nicht_mitgl_beitrag_nein_ja = auswahl<TCheckBox>(
        TabArt_Geldzuwendung, "CB_nicht_mitgl_beitrag_nein_ja",
        QStringLiteral("Es wird bestätigt, dass es sich nicht um einen Mitgliedsbeitrag i.S. v. § 10 b Abs. 1 Satz 2 "
                       "Einkommensteuergesetz handelt."),
        0, 48, 600, 48);
    TabArt_Sachzuwendung = TabArt->addTab(QStringLiteral("TabArt_Sachzuwendung"));
    beschriftung(TabArt_Sachzuwendung, "Text_Sach", QStringLiteral("Bezeichnung der Sachzuwendung:"), 0, 0, 220, 28);
    E_sach_bezeichnung = makeControl<TEdit>(TabArt_Sachzuwendung, "E_sach_bezeichnung");
    E_sach_bezeichnung->setGeometry(224, 0, 376, 28);
    CB_sach_betriebsv_nein_ja = auswahl<TCheckBox>(
        TabArt_Sachzuwendung, "CB_sach_betriebsv_nein_ja",
        QStringLiteral("Die Sachzuwendung stammt nach den Angaben des Zuwendenden aus dem Betriebsvermögen. Die "
                       "Zuwendung wurde nach dem Wert der Entnahme (ggf. mit dem niedrigeren gemeinen Wert) und nach "
                       "der Umsatzsteuer, die auf die Entnahme entfällt, bewertet."),
        0, 34, 600, 62);
    CB_sach_privatv_nein_ja = auswahl<TCheckBox>(
        TabArt_Sachzuwendung, "CB_sach_privatv_nein_ja",
        QStringLiteral("Die Sachzuwendung stammt nach den Angaben des Zuwendenden aus dem Privatvermögen"), 0, 98, 600,
        28);
    CB_sach_keine_angabe_herk_nein_ja = auswahl<TCheckBox>(
        TabArt_Sachzuwendung, "CB_sach_keine_angabe_herk_nein_ja",
        QStringLiteral("Der Zuwendende hat trotz Aufforderung keine Angabe zur Herkunft der Sachzuwendung gemacht."), 0,
        128, 600, 44);
    CB_sach_unterl_liegen_vor_nein_ja = auswahl<TCheckBox>(
        TabArt_Sachzuwendung, "CB_sach_unterl_liegen_vor_nein_ja",
        QStringLiteral("Geeignete Unterlagen, die zur Wertermittlung gedient haben, z.B. Rechnung oder Gutachten, "
                       "liegen vor."),
        0, 174, 600, 44);

    beschriftung(d, "Text_Stamm", QStringLiteral("Folgende Daten wurden aus den Stammdaten übernommen:"), 0, 322, 600,
                 22);
    Text_Aus_Stamm = makeControl<TText>(d, "Text_Aus_Stamm");
    Text_Aus_Stamm->setWordWrap(true);
    Text_Aus_Stamm->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text_Aus_Stamm->setFontColor(0xFF5A5A5A);
    Text_Aus_Stamm->setGeometry(0, 344, 1270, 28);

    TabButton = makeControl<TTabControl>(LAY_Data, "TabButton", false);
    TabButton->setGeometry(4, 380, 1296, 44);
    TabButton_Insert = TabButton->addTab(QStringLiteral("TabButton_Insert"));
    TabButton_Save = TabButton->addTab(QStringLiteral("TabButton_Save"));
    // Each entry gives the address of a member pointer, and the loop stores the new button there.
    // A further button needs a line in this table and one in the handler table below, or it
    // appears without doing anything.
    const struct {
        TSpeedButton** knopf;
        QWidget* seite;
        const char* name;
        const char* text;
        int breite;
    } knoepfe[] = {
        {&BT_Insert, TabButton_Insert, "BT_Insert", "Neue Spende manuell", 170},
        {&BT_Konto, TabButton_Insert, "BT_Konto", "Neue Spende über Konto", 190},
        {&BT_Update, TabButton_Insert, "BT_Update", "Spende ändern", 130},
        {&BT_Delete, TabButton_Insert, "BT_Delete", "Spende löschen", 130},
        {&SB_Spender_verwalten, TabButton_Insert, "SB_Spender_verwalten", "Spender verwalten", 160},
        {&SB_STammdaten, TabButton_Insert, "SB_STammdaten", "Stammdaten zu Spenden", 190},
        {&AB_Anl_Hilfe, TabButton_Insert, "AB_Anl_Hilfe", "Hilfe", 90},
        {&BT_Cancle, TabButton_Save, "BT_Cancle", "Eintrag abbrechen", 170},
        {&BT_save, TabButton_Save, "BT_save", "Spende speichern", 170},
        {&SP_Spender_Aendern, TabButton_Save, "SP_Spender_Aendern", "Spender ändern", 150},
    };
    for (const auto& k : knoepfe) {
        *k.knopf = makeControl<TSpeedButton>(k.seite, k.name, QString::fromUtf8(k.text));
        (*k.knopf)->resize(k.breite, 36);
        setMargins(*k.knopf, QMargins(0, 2, 8, 2));
        setAlign(*k.knopf, TAlignLayout::Left);
    }

    // The search field is a child of the frame and not of the mask, although sucheAnordnen() puts
    // it on the row of buttons. That lets it stay usable while the mask is locked.
    Edit_Such_Spende = makeControl<TEdit>(this, "Edit_Such_Spende");
    Edit_Such_Spende->setPlaceholderText(QStringLiteral("Name des Spenders, Betrag, Datum suchen"));
    Edit_Such_Spende->setGeometry(0, 440, 360, 30);
    SearchEditButton_Such_kto =
        makeFieldButton(Edit_Such_Spende, "SearchEditButton_Such_kto", QStringLiteral("⌕"), QStringLiteral("Suchen"));

    Layout_Grid = makeControl<TLayout>(this, "Layout_Grid");
    setMargins(Layout_Grid, QMargins(0, 478, 0, 8));
    setAlign(Layout_Grid, TAlignLayout::Client);
    G_Spenden = makeControl<TStringGrid>(Layout_Grid, "G_Spenden", 11);
    G_Spenden->resize(1300, 300);
    setAlign(G_Spenden, TAlignLayout::Left);
    G_Spenden->setHorizontalHeaderLabels({QString(), QStringLiteral("Datum"), QStringLiteral("Betrag"),
                                          QStringLiteral("Name"), QStringLiteral("Art"), QStringLiteral("Buchungsdatum"),
                                          QStringLiteral("Belegnummer"), QStringLiteral("Buchungsbetrag"),
                                          QStringLiteral("Konto"), QStringLiteral("Bemerkung"), QString()});
    // One width per column, in the order of the headings. The first column has width 0: it holds
    // the donation's id, which the user does not see but G_SpendenSelectCell() needs.
    const int breiten[] = {0, 90, 110, 340, 190, 110, 100, 120, 70, 220, 20};
    for (int i = 0; i < 11; ++i)
        G_Spenden->setColumnWidth(i, breiten[i]);
    G_Spenden->horizontalHeader()->setStretchLastSection(true);
    // The view does not take ownership of a delegate, so the grid is passed as its parent and
    // deletes it. The booking amount has its own column and is shown without the euro sign.
    G_Spenden->setItemDelegateForColumn(C_Betrag, new spenden_master_detail::BetragDelegate(G_Spenden));

    L_Spender->setElideToFit(true);
    Text_Aus_Stamm->setElideToFit(true);
    fitButtonRow(TabButton_Insert);
    fitButtonRow(TabButton_Save);
    // Text heights depend on the width, so the whole mask is laid out again whenever the frame
    // changes its size.
    onResized(this, [this] { spenden_master_detail::maskeAnordnen(this); });

    // The frame starts in list mode; TabButtonChange() opens the mask when the row of buttons
    // switches to its save page.
    TabMain->setEnabled(false);
    TabButton->onChange = [this] { TabButtonChange(); };
    onUserSignal(CB_Art, &QComboBox::currentIndexChanged, this, [this] { CB_ArtChange(); });
    onUserSignal(E_betrag, &QLineEdit::editingFinished, this, [this] { E_betragChange(E_betrag); });
    DE_Datum->onExit = [this] { DE_DatumExit(); };
    Edit_Such_Spende->onEnter = [this] { Edit_Such_SpendeEnter(); };
    Edit_Such_Spende->onKeyDown = [this](int key) { Edit_Such_SpendeKeyDown(key); };
    // The signal also fires when just the column changes, which must not load the donation again.
    // A row of -1 means there is no current cell and is ignored.
    onUserSignal(G_Spenden, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous && row >= 0)
            G_SpendenSelectCell(row);
    });
    // The table copies the button pointers, so it has to come after all the buttons and the search
    // button have been created.
    const std::pair<TSpeedButton*, void (TFrame_Spenden_Master::*)(QObject*)> handler[] = {
        {BT_Insert, &TFrame_Spenden_Master::BT_InsertClick},
        {BT_Konto, &TFrame_Spenden_Master::BT_KontoClick},
        {BT_Update, &TFrame_Spenden_Master::BT_UpdateClick},
        {BT_Delete, &TFrame_Spenden_Master::BT_DeleteClick},
        {BT_save, &TFrame_Spenden_Master::BT_saveClick},
        {BT_Cancle, &TFrame_Spenden_Master::BT_CancleClick},
        {SP_Spender_Aendern, &TFrame_Spenden_Master::SP_Spender_AendernClick},
        {SB_Spender_verwalten, &TFrame_Spenden_Master::SB_Spender_verwaltenClick},
        {SB_STammdaten, &TFrame_Spenden_Master::SB_STammdatenClick},
        {AB_Anl_Hilfe, &TFrame_Spenden_Master::AB_Anl_HilfeClick},
        {SearchEditButton_Such_kto, &TFrame_Spenden_Master::SearchEditButton_Such_ktoClick},
    };
    // Button and method are captured by value because the table is gone once the constructor
    // returns, while the connections live on.
    for (const auto& [knopf, h] : handler)
        onUserClick(knopf, this, [this, k = knopf, f = h] { (this->*f)(k); });
}

// Sets the field flush right and centred in the row of buttons. With LAY_Data 1300 wide at x 0 and
// the field 360 wide, it starts at 922. The 1 is added because QRect::right() is one less than
// left plus width.
void TFrame_Spenden_Master::sucheAnordnen()
{
    // The mask's fields end 18 px before the data area's right edge.
    Edit_Such_Spende->move(LAY_Data->geometry().right() + 1 - 18 - Edit_Such_Spende->width(),
                           LAY_Data->y() + TabButton->y() + (TabButton->height() - Edit_Such_Spende->height()) / 2);
}

void TFrame_Spenden_Master::listeOeffnen()
{
    // The old result is closed before the statement changes. Until open() below has succeeded
    // there is no list, which is why SpendenFill() asks isOpen().
    Q_Spenden.close();
    // The account number comes with the list, not with one query per row.
    Q_Spenden.setSql(QStringLiteral(
        "Select spenden.*, buchungen.belegnummer as buch_belegnummer, buchungen.bemerkung as buch_bemerkung, "
        "buchungen.betrag_eingabe as buch_betrag, buchungen.geloescht as buch_geloescht, "
        "buchungen.datum as buch_datum, buchungen.gegenkto_ktoplan_id as buch_idkto, "
        "ktoplan.ktonummer as buch_ktonummer from spenden "
        "left join buchungen on spenden.buchungen_id = buchungen.id "
        "left join ktoplan on buchungen.gegenkto_ktoplan_id = ktoplan.id "
        "where spenden.vereinsstamm_id = ? and spenden.geloescht_ja_nein = 2 ORDER BY spenden.datum DESC"));
    Q_Spenden.setParams({AktVereinsstammID});
    Q_Spenden.open();
}

void TFrame_Spenden_Master::Bildschirmbereiten()
{
    // The list is read before anything on the screen changes: a refused
    // read leaves the donation worked on as it was.
    listeOeffnen();
    TMyColumn(G_Spenden, C_ID).MyWidth(0);
    DE_Datum->setDate(currentDate());
    TabMain->setActiveTab(TabMain_Spenden);
    m_ersetzt.reset();
    // Switching pages runs TabButtonChange() through onChange. If the list page is already active
    // there is no switch, so the handler is called directly; either way the mask ends up locked
    // and the list free.
    if (TabButton->activeTab() != TabButton_Insert)
        TabButton->setActiveTab(TabButton_Insert);
    else
        TabButtonChange();
    // The selection is dropped before the list is filled, so no id from an earlier list survives
    // if the new one is empty. SpendenFill() then sets the id of the first row.
    AktSpendenIDSetzen(QString());
    CB_ArtChange();
    AusgewaehlteSpendeID.clear();
    SpendenFill();
    if (G_Spenden->rowCount() > 0)
        G_Spenden->selectRow(0);
}

// Rebuilds the grid from the open query and then makes its first donation the current one, in the
// ids, in the buttons and in the detail. It does not read the database anew; listeOeffnen() has to
// run before it.
void TFrame_Spenden_Master::SpendenFill()
{
    using namespace spenden_master_detail;
    TStringGrid* g = G_Spenden;
    g->setUpdatesEnabled(false);
    {
        // Without the blocker, changing the rows could raise currentCellChanged and run
        // G_SpendenSelectCell(), whose locate() would move the cursor of the very query the loop
        // below walks through.
        const QSignalBlocker stumm(g);
        g->clearContents();
        // The rows are created in advance, one per record, because setCells() below writes by row
        // number. A closed query gives an empty grid.
        g->setRowCount(Q_Spenden.isOpen() ? Q_Spenden.recordCount() : 0);
        int zeile = 0;
        if (Q_Spenden.isOpen()) {
            for (Q_Spenden.first(); !Q_Spenden.eof(); Q_Spenden.next(), ++zeile) {
                g->setCells(C_ID, zeile, spalte(Q_Spenden, "id"));
                g->setCells(C_Datum, zeile, datumText(spalte(Q_Spenden, "datum")));
                g->setCells(C_Betrag, zeile, listenBetrag(Q_Spenden.fieldByName(QStringLiteral("betrag"))));
                // The pattern is first name, last name, street, postcode and town, with the
                // organisation and a comma in front when there is one.
                QString name = spalte(Q_Spenden, "spender_vorname") + u' ' + spalte(Q_Spenden, "spender_nachname")
                    + QStringLiteral(", ") + spalte(Q_Spenden, "spender_strasse") + QStringLiteral(", ")
                    + spalte(Q_Spenden, "spender_plz") + u' ' + spalte(Q_Spenden, "spender_ort");
                const QString organisation = spalte(Q_Spenden, "spender_organisation");
                if (!organisation.isEmpty())
                    name = organisation + QStringLiteral(", ") + name;
                g->setCells(C_Name, zeile, name);
                g->setCells(C_Art, zeile, spalte(Q_Spenden, "art"));
                const Field geloescht = Q_Spenden.fieldByName(QStringLiteral("buch_geloescht"));
                // Null comes from the left join when no booking matches, and a value other than 2
                // means the booking was deleted. Both count as unassigned: the note is written and
                // the other booking cells stay blank.
                if (geloescht.isNull() || geloescht.toInt64() != 2) {
                    g->setCells(C_Bemerkung, zeile, QStringLiteral("keine Zuordnung zur Buchhaltung"));
                } else {
                    g->setCells(C_Buchdat, zeile, datumText(spalte(Q_Spenden, "buch_datum")));
                    g->setCells(C_Belegnr, zeile, spalte(Q_Spenden, "buch_belegnummer"));
                    g->setCells(C_Buchbetrag, zeile, listenBetrag(Q_Spenden.fieldByName(QStringLiteral("buch_betrag"))));
                    g->setCells(C_Bemerkung, zeile, spalte(Q_Spenden, "buch_bemerkung"));
                    g->setCells(C_Kto, zeile, spalte(Q_Spenden, "buch_ktonummer"));
                }
            }
        }
    }
    g->setUpdatesEnabled(true);
    // With no donation left, the ids go first, which also disables changing and deleting, and then
    // the detail is emptied.
    if (g->rowCount() == 0) {
        AktSpendenIDSetzen(QString());
        AusgewaehlteSpendeID.clear();
        SpendenDetailLeeren();
        return;
    }
    const QString id = g->cells(C_ID, 0);
    // The loop has run the cursor past the last record, and SpendenFillSelected() reads from the
    // current one, so the query must be brought back to the first row's donation.
    if (Q_Spenden.locate(QStringLiteral("id"), id)) {
        AktSpendenIDSetzen(id);
        AusgewaehlteSpendeID = id;
        // Signals stay blocked while the row is marked, so the detail is filled once by the direct
        // call and not again by the selection handler.
        const QSignalBlocker stumm(g);
        g->selectRow(0);
        SpendenFillSelected();
    }
}

void TFrame_Spenden_Master::G_SpendenSelectCell(int row)
{
    // The donation is found by the id in the hidden column and not by row number, so grid and
    // query need not be in the same order. locate() also places the cursor that
    // SpendenFillSelected() reads from.
    const QString id = G_Spenden->cells(C_ID, row);
    if (!id.isEmpty() && Q_Spenden.isOpen() && Q_Spenden.locate(QStringLiteral("id"), id)) {
        AktSpendenIDSetzen(id);
        AusgewaehlteSpendeID = id;
        SpendenFillSelected();
    } else {
        // A row without an id, or one the query no longer holds, counts as no selection, so that
        // Ändern and Löschen cannot act on the donation chosen before.
        AktSpendenIDSetzen(QString());
        AusgewaehlteSpendeID.clear();
        SpendenDetailLeeren();
    }
}

void TFrame_Spenden_Master::SpendenFillSelected()
{
    using spenden_master_detail::spalte;
    Dataset& q = Q_Spenden;
    // The two texts are recorded before anything overwrites them, so that a refused action can
    // bring back what was shown. Q_Spenden must already stand on the wanted donation.
    PutBackOnError::recordShown({L_Spender, Text_Aus_Stamm});
    const Money betrag = q.fieldByName(QStringLiteral("betrag")).toMoney();
    // The SQL form uses a decimal point, while the field takes digits, comma and signs, so the
    // point is exchanged.
    E_betrag->setText(betrag.toSql().replace(u'.', u','));
    E_betraginbuchstaben->setText(spalte(q, "betrag_in_worten"));
    if (const std::optional<QDate> datum = parseIsoDate(spalte(q, "datum")))
        DE_Datum->setDate(*datum);
    const QString art = spalte(q, "art");
    // A kind that matches neither entry 1 nor entry 2 is shown as the first one, so an unknown
    // text does not leave the box without a choice.
    CB_Art->setCurrentIndex(art == spendenArten()[1] ? 1 : art == spendenArten()[2] ? 2 : 0);
    // The flags are coded in two ways. For the waiver, the membership statement and the two
    // exemption grounds, 1 means set; for the four statements about goods it is 2. Whatever writes
    // these columns has to keep to the same coding, or a choice comes back reversed.
    const auto istEins = [&q](const char* name) { return q.fieldByName(QString::fromLatin1(name)).toInt64() == 1; };
    const auto istZwei = [&q](const char* name) { return q.fieldByName(QString::fromLatin1(name)).toInt64() == 2; };
    RB_JA->setChecked(istEins("aufwandsverzicht_nein_ja"));
    RB_Nein->setChecked(!istEins("aufwandsverzicht_nein_ja"));
    E_Bestaetigungstext->setText(spalte(q, "Bestaetigung_text"));
    CB_nicht_mitgl_beitrag_nein_ja->setChecked(istEins("nicht_mitgl_beitrag_nein_ja"));
    RadioButton1->setChecked(istEins("foerdergrund1_nein_ja"));
    RadioButton2->setChecked(istEins("foerdergrund2_nein_ja"));
    E_sach_bezeichnung->setText(spalte(q, "sach_bezeichnung"));
    CB_sach_betriebsv_nein_ja->setChecked(istZwei("sach_betriebsv_nein_ja"));
    CB_sach_privatv_nein_ja->setChecked(istZwei("sach_privatv_nein_ja"));
    CB_sach_keine_angabe_herk_nein_ja->setChecked(istZwei("sach_keine_angabe_herk_nein_ja"));
    CB_sach_unterl_liegen_vor_nein_ja->setChecked(istZwei("sach_unterl_liegen_vor_nein_ja"));

    QString spender = spalte(q, "spender_vorname") + u' ' + spalte(q, "spender_nachname") + QStringLiteral(", ")
        + spalte(q, "spender_strasse") + u' ' + spalte(q, "spender_plz") + u' ' + spalte(q, "spender_ort");
    if (!spalte(q, "spender_organisation").isEmpty())
        spender = spalte(q, "spender_organisation") + QStringLiteral(", ") + spender;
    L_Spender->setText(spender);

    QString stamm = QStringLiteral("Aussteller: ") + spalte(q, "aussteller_organisation") + u' '
        + spalte(q, "aussteller_name") + u' ' + spalte(q, "aussteller_strasse") + u' ' + spalte(q, "aussteller_plz")
        + u' ' + spalte(q, "aussteller_ort");
    // The donation carries two sets of exemption columns, and this digit picks one. Set 1 is used
    // when its flag is 1, otherwise set 2.
    const QString n = istEins("foerdergrund1_nein_ja") ? QStringLiteral("1") : QStringLiteral("2");
    // Joins the digit and the ending into a column name: with n at 1, fg("_finanzamt") reads
    // foerdergrund1_finanzamt.
    const auto fg = [&](const char* rest) {
        return spalte(q, QStringLiteral("foerdergrund") + n + QLatin1String(rest));
    };
    stamm += QStringLiteral(", Finanzamt: ") + fg("_finanzamt") + QStringLiteral(", Steuernummer: ") + fg("_steuernummer");
    const QString datum = fg("_datum");
    // A full ISO date such as 2023-01-31 has ten characters. With any other length the label is
    // left out together with the value.
    if (datum.size() == 10)
        stamm += QStringLiteral(", Datum: ") + spenden_master_detail::datumText(datum);
    // The assessment period is read and shown for set 1 alone.
    if (n == QLatin1String("1"))
        stamm += QStringLiteral(", Veranlagungszeitraum: ") + fg("_veranlzeitraum");
    stamm += QStringLiteral(", Fördergrund: ") + fg("_text");
    Text_Aus_Stamm->setText(stamm);
}

// Brings the entry fields to a neutral state when no donation is selected. It leaves the ids
// alone: SpendenFill() and G_SpendenSelectCell() clear them before calling it. The date goes to
// BeginnWJ and not to today.
void TFrame_Spenden_Master::SpendenDetailLeeren()
{
    PutBackOnError::recordShown({L_Spender});
    L_Spender->setText(QStringLiteral(" "));
    RB_Nein->setChecked(true);
    CB_Art->setCurrentIndex(0);
    E_betrag->clear();
    E_betraginbuchstaben->clear();
    DE_Datum->setDate(BeginnWJ);
    E_Bestaetigungstext->clear();
}

// Keeps the current id and the two buttons that act on it in step; an empty id means nothing is
// selected. Assigning AktSpendenID directly would leave the buttons in their old state.
// AusgewaehlteSpendeID is not set here, so callers handle it themselves.
void TFrame_Spenden_Master::AktSpendenIDSetzen(const QString& id)
{
    AktSpendenID = id;
    BT_Update->setEnabled(!id.isEmpty());
    BT_Delete->setEnabled(!id.isEmpty());
}

void TFrame_Spenden_Master::TabButtonChange()
{
    // The active page of the button row decides the mode: the insert page means browsing the list,
    // the save page means editing in the mask.
    const bool liste = TabButton->activeTab() == TabButton_Insert;
    // The row of buttons goes back with a refused action; the mask and the
    // list go back to being usable as they were with it.
    PutBackOnError::keep(m_ersetzt);
    // The present states are captured by value at this point, so this has to stay ahead of the
    // setEnabled() calls below; after them it would record the new states.
    if (PutBackOnError::recording())
        PutBackOnError::record([this, maske = TabMain->isEnabled(), listeFrei = G_Spenden->isEnabled(),
                                suche = Edit_Such_Spende->isEnabled()] {
            TabMain->setEnabled(maske);
            G_Spenden->setEnabled(listeFrei);
            Edit_Such_Spende->setEnabled(suche);
        });
    // Mask and list are never usable together. While a donation is being edited, the list and its
    // search are locked, so the selection cannot move to another donation before saving or
    // cancelling.
    TabMain->setEnabled(!liste);
    G_Spenden->setEnabled(liste);
    Edit_Such_Spende->setEnabled(liste);
    // Returning to the list ends the edit, so m_ersetzt is dropped, but after keep() above has
    // already taken note of it.
    if (liste)
        m_ersetzt.reset();
}

void TFrame_Spenden_Master::Edit_Such_SpendeEnter()
{
    QFont f = Edit_Such_Spende->font();
    f.setPointSize(12);
    Edit_Such_Spende->setFont(f);
}

void TFrame_Spenden_Master::Edit_Such_SpendeKeyDown(int key)
{
    // Key 13 is Return, so pressing it in the field does the same as clicking the search button.
    if (key == 13)
        SearchEditButton_Such_ktoClick(Edit_Such_Spende);
}

void TFrame_Spenden_Master::SearchEditButton_Such_ktoClick(QObject*)
{
    // The flags that are true stand in second to fourth place, in line with the grid's date,
    // amount and name columns, which are what the placeholder of the field offers to search.
    Form_DataCon->Gridsuche(G_Spenden, Edit_Such_Spende->text(), false, true, true, true, false, false, false, false,
                            false, false, false, false, false, false, false, false, false, false);
}

void TFrame_Spenden_Master::SB_Spender_verwaltenClick(QObject*)
{
    // The right to write is checked before the donor frame is touched, so a refusal leaves that
    // frame as it was.
    if (!SchreibrechtePruefen())
        return;
    TFrame_Spenden_Spender* r = Frame_Spenden_Spender;
    // Opened from here, the donor frame serves for managing donors and not for picking one, so its
    // select button is hidden and the cancel button reads "Beenden". The old caption is recorded
    // before it is replaced.
    r->BT_Spender_select->hide();
    PutBackOnError::recordShown({r->BT_Spender_Cancle});
    r->BT_Spender_Cancle->setText(QStringLiteral("Beenden"));
    r->Bildschirmbereiten();
    RechteckSignalSenden(r->Rect_Spender_Back, 0.5);
}

void TFrame_Spenden_Master::SB_STammdatenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    // The frame is prepared before the signal for its rectangle is sent, so a failure while
    // preparing it stops the handler before that point.
    Frame_Spenden_Stammdaten->Bildschirmbereiten();
    RechteckSignalSenden(Frame_Spenden_Stammdaten->Rect_Spenden_Stamm, 0.5);
}

void TFrame_Spenden_Master::AB_Anl_HilfeClick(QObject*)
{
    // Help needs no right to write, so there is no check here. The tab for donations is chosen
    // first, so the help opens at the matching topic.
    Frame_Sys_Hilfe->TabControl_Hilfe->setActiveTab(Frame_Sys_Hilfe->TI_Spendenmodul);
    RechteckSignalSenden(Frame_Sys_Hilfe->Rect_Hilfe, 0.5);
}
