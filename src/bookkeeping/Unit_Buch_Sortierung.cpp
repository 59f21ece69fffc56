/*
 * Builds the tabbed settings panel and moves its values between the controls and the row of
 * vereinsstamm whose id is AktVereinsstammID. Bildschirmbereiten_Sortieren fills the controls, so
 * it has to run before the panel is shown: the two radio pairs come from the globals SortFinkto
 * and BelegnrAutomatisch, the VAT ticks from the database. The three save handlers go the other
 * way: they check SchreibrechtePruefen, write through sortierSpalteSchreiben, bring the matching
 * global up to date where there is one, and confirm. Yes/no settings are stored as 1 for yes and 2
 * for no.
 */
#include "bookkeeping/Unit_Buch_Sortierung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QButtonGroup>

FrameZeiger<TFrame_Buch_Sortierung> Frame_Buch_Sortierung;

namespace buch_sortierung_detail {

const QString kGespeichert = QStringLiteral("Die neuen Vorgabewerte wurden gespeichert.");

// Wraps and aligns to the top, so a text that needs two lines stays inside the rectangle given;
// fett picks both the bold face and the larger size, 11 instead of 10 points.
TText* sortierText(QWidget* parent, const char* name, const QString& text, const QRect& lage, bool fett = false)
{
    auto* t = makeControl<TText>(parent, name, text);
    QFont f = t->font();
    f.setPointSizeF(fett ? 11 : 10);
    f.setBold(fett);
    t->setFont(f);
    t->setWordWrap(true);
    t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    t->setGeometry(lage);
    return t;
}

TCornerButton* sortierKnopf(QWidget* parent, const char* name, const QString& text, const QRect& lage)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setGeometry(lage);
    return b;
}

// Writes one setting column of the current period: 1 or 2.
void sortierSpalteSchreiben(const char* spalte, int wert)
{
    // The column name goes into the SQL text because a placeholder can stand for a value but not
    // for a column. Callers therefore pass fixed literals, while the value and the row id are
    // bound. Checking write permission is left to the callers.
    Form_DataCon->FDConnection.exec(
        QStringLiteral("update vereinsstamm set %1 = ? where id = ?").arg(QLatin1String(spalte)),
        {wert, AktVereinsstammID});
}

} // namespace buch_sortierung_detail

// Creates the controls and wires their clicks but loads no settings; until
// Bildschirmbereiten_Sortieren has run, the radio buttons and ticks say nothing about the period.
// Positions are fixed pixels within the 760 x 460 panel.
TFrame_Buch_Sortierung::TFrame_Buch_Sortierung(QWidget* parent) : TFrame(parent)
{
    namespace d = buch_sortierung_detail;
    setObjectName(QStringLiteral("Frame_Buch_Sortierung"));
    Rect_Buch_Einstellungen = makePanel(this, "Rect_Buch_Einstellungen", 760, 460);
    makeHeading(Rect_Buch_Einstellungen, "Text_Titel", QStringLiteral("Einstellungen zur Buchhaltung"), 15)
        ->setGeometry(24, 12, 700, 30);
    TabControl = makeControl<TTabControl>(Rect_Buch_Einstellungen, "TabControl", true);
    TabControl->setGeometry(16, 52, 728, 392);

    TI_Start = TabControl->addTab(QStringLiteral("TI_Start"), QStringLiteral("Übersicht - Einstellungen"));
    d::sortierText(TI_Start, "Text_Start",
                   QStringLiteral("Hier legen Sie fest, wie die Buchungen der aktuellen Buchungsperiode erfasst und "
                                  "angezeigt werden. Jede Seite speichert nur ihre eigenen Vorgaben."),
                   QRect(16, 16, 690, 50), true);
    d::sortierText(TI_Start, "Text_Sort",
                   QStringLiteral("Buchungsdaten sortieren: Reihenfolge der Buchungen in der Buchungsliste, in "
                                  "Journalen und Auswertungen (nach Datum oder nach Belegnummer)."),
                   QRect(16, 80, 690, 44));
    d::sortierText(TI_Start, "Text_Beleg",
                   QStringLiteral("Belegnummernvergabe: ob bei neuen Buchungen die nächste Belegnummer automatisch "
                                  "vorgeschlagen wird."),
                   QRect(16, 130, 690, 44));
    // Kept as a member, unlike the other texts of this page, because Bildschirmbereiten_Sortieren
    // hides it when VAT is switched off.
    Text_Ust1 = d::sortierText(TI_Start, "Text_Ust1",
                               QStringLiteral("Umsatzsteuerpfl. Bereiche: in welchen Vereinsbereichen bei neuen "
                                              "Buchungen \"USt/VSt berücksichtigen\" vorbelegt ist."),
                               QRect(16, 180, 690, 44));
    auto* startEnde = d::sortierKnopf(TI_Start, "CB_Start_Beenden", QStringLiteral("Beenden"), QRect(16, 300, 130, 40));

    TI_Sortieren = TabControl->addTab(QStringLiteral("TI_Sortieren"), QStringLiteral("Buchungsdaten sortieren"));
    RadioButtonBelegnummer = makeControl<TRadioButton>(TI_Sortieren, "RadioButtonBelegnummer",
                                                       QStringLiteral("Buchungen sortieren nach Belegnummer"));
    RadioButtonBelegnummer->setGeometry(24, 30, 500, 28);
    RadioButtonDatum = makeControl<TRadioButton>(TI_Sortieren, "RadioButtonDatum",
                                                 QStringLiteral("Buchungen sortieren nach Datum"));
    RadioButtonDatum->setGeometry(24, 66, 500, 28);
    CornerButtonOK = d::sortierKnopf(TI_Sortieren, "CornerButtonOK", QStringLiteral("Vorgaben speichern"),
                                     QRect(24, 300, 180, 40));
    CornerButtonAbbrechen =
        d::sortierKnopf(TI_Sortieren, "CornerButtonAbbrechen", QStringLiteral("Beenden"), QRect(216, 300, 130, 40));

    TI_Belegnummer = TabControl->addTab(QStringLiteral("TI_Belegnummer"), QStringLiteral("Belegnummernvergabe"));
    RB_Beleg_auto_an = makeControl<TRadioButton>(TI_Belegnummer, "RB_Beleg_auto_an",
                                                 QStringLiteral("Belegnummer bei neuen Buchungen automatisch vorschlagen"));
    RB_Beleg_auto_an->setGeometry(24, 30, 600, 28);
    RB_Beleg_auto_aus = makeControl<TRadioButton>(TI_Belegnummer, "RB_Beleg_auto_aus",
                                                  QStringLiteral("Keine neue Belegnummer bei neuen Buchungen vorschlagen"));
    RB_Beleg_auto_aus->setGeometry(24, 66, 600, 28);
    CB_Beleg_OK = d::sortierKnopf(TI_Belegnummer, "CB_Beleg_OK", QStringLiteral("Vorgaben speichern"),
                                  QRect(24, 300, 180, 40));
    auto* belegEnde =
        d::sortierKnopf(TI_Belegnummer, "CB_Beleg_Beenden", QStringLiteral("Beenden"), QRect(216, 300, 130, 40));

    TI_USt = TabControl->addTab(QStringLiteral("TI_USt"), QStringLiteral("umsatzsteuerpfl. Bereiche"));
    // Four captions side by side in the panel's width: each on two lines.
    TabControl->setCaptionWidth(140, 11);
    // Rows are 36 pixels apart starting at 30, so row 3 lies at 30 + 36 * 3 = 138.
    // Bildschirmbereiten_Sortieren repeats these numbers when it moves CheckBoxW; change both
    // together.
    const auto box = [this](const char* name, const QString& text, int zeile) {
        auto* c = makeControl<TCheckBox>(TI_USt, name, text);
        c->setGeometry(24, 30 + 36 * zeile, 600, 28);
        return c;
    };
    CheckBoxI = box("CheckBoxI", QStringLiteral("Ideeller Vereinsbereich  - USt/VSt berücksichtigen "), 0);
    CheckBoxV = box("CheckBoxV", QStringLiteral("Vermögensverwaltung  - USt/VSt berücksichtigen "), 1);
    CheckBoxZ = box("CheckBoxZ", QStringLiteral("Zweckbetrieb  - USt/VSt berücksichtigen "), 2);
    CheckBoxW = box("CheckBoxW", QStringLiteral("Wirtschaftlicher Vereinsbereich  - USt/VSt berücksichtigen "), 3);
    CB_IVWZ = d::sortierKnopf(TI_USt, "CB_IVWZ", QStringLiteral("Vorgaben speichern"), QRect(24, 300, 180, 40));
    auto* ustEnde = d::sortierKnopf(TI_USt, "CB_USt_Beenden", QStringLiteral("Beenden"), QRect(216, 300, 130, 40));

    // The two radio pairs lie on different pages; each page is its own group.
    auto* sortGruppe = new QButtonGroup(this);
    sortGruppe->addButton(RadioButtonBelegnummer);
    sortGruppe->addButton(RadioButtonDatum);
    auto* belegGruppe = new QButtonGroup(this);
    belegGruppe->addButton(RB_Beleg_auto_an);
    belegGruppe->addButton(RB_Beleg_auto_aus);

    // Binds a button to a member handler and hands the button over as the sender. The four Beenden
    // buttons share one handler this way.
    const auto klick = [this](QAbstractButton* b, void (TFrame_Buch_Sortierung::*h)(QObject*)) {
        onUserClick(b, this, [this, b, h] { (this->*h)(b); });
    };
    klick(CornerButtonOK, &TFrame_Buch_Sortierung::CornerButtonOKClick);
    klick(CB_Beleg_OK, &TFrame_Buch_Sortierung::CB_Beleg_OKClick);
    klick(CB_IVWZ, &TFrame_Buch_Sortierung::CB_IVWZClick);
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(CornerButtonAbbrechen), static_cast<QAbstractButton*>(startEnde),
                               static_cast<QAbstractButton*>(belegEnde), static_cast<QAbstractButton*>(ustEnde)})
        klick(b, &TFrame_Buch_Sortierung::CornerButtonAbbrechenClick);
}

// Can be called again for another period: whatever one call hides, a later call shows again if the
// settings allow it. Choices that were made but not saved are overwritten by the stored ones.
void TFrame_Buch_Sortierung::Bildschirmbereiten_Sortieren()
{
    // Going to the start page first means the VAT page is not the active one when it is hidden
    // below.
    TabControl->setActiveTab(TI_Start);
    (SortFinkto == 2 ? RadioButtonBelegnummer : RadioButtonDatum)->setChecked(true);
    (BelegnrAutomatisch ? RB_Beleg_auto_an : RB_Beleg_auto_aus)->setChecked(true);
    // Without VAT neither the page nor its description on the start page is offered, and the ticks
    // are not read at all.
    if (!UStAktiv) {
        TabControl->setTabVisible(TI_USt, false);
        Text_Ust1->hide();
        return;
    }
    Text_Ust1->show();
    // The page also needs areas to tick: with AnzahlVerBereiche at 0 it stays hidden although VAT
    // is on.
    TabControl->setTabVisible(TI_USt, AnzahlVerBereiche != 0);
    if (AnzahlVerBereiche == 0)
        return;
    const QVariantList zeile = Form_DataCon->FDConnection.firstRow(
        QStringLiteral("select vorschl_pflicht_i, vorschl_pflicht_v, vorschl_pflicht_z, vorschl_pflicht_w from "
                       "vereinsstamm where id = ?"),
        {AktVereinsstammID});
    // The indexes follow the select list, i, v, z, w, so W is value 3. Anything but 1 leaves the
    // box empty; that covers 2, null and a missing row, since value() on a short list yields an
    // empty variant whose toInt() is 0.
    CheckBoxI->setChecked(zeile.value(0).toInt() == 1);
    CheckBoxW->setChecked(zeile.value(3).toInt() == 1);
    const bool vier = AnzahlVerBereiche == 4;
    CheckBoxV->setVisible(vier);
    CheckBoxZ->setVisible(vier);
    if (vier) {
        CheckBoxV->setChecked(zeile.value(1).toInt() == 1);
        CheckBoxZ->setChecked(zeile.value(2).toInt() == 1);
    }
    // W takes the second line when V and Z are not offered.
    CheckBoxW->move(24, vier ? 30 + 3 * 36 : 30 + 36);
}

// The global changes after the database write, so if the update throws, SortFinkto still matches
// what is stored.
void TFrame_Buch_Sortierung::CornerButtonOKClick(QObject*)
{
    namespace d = buch_sortierung_detail;
    if (!SchreibrechtePruefen())
        return;
    // 2 stands for document number and 1 for date, the same coding Bildschirmbereiten_Sortieren
    // reads back.
    const int wert = RadioButtonBelegnummer->isChecked() ? 2 : 1;
    d::sortierSpalteSchreiben("sort_finkto_dat_bel_eing", wert);
    SortFinkto = wert;
    messages().showMessage(d::kGespeichert);
}

// Stores the proposal of document numbers as 1 or 2 but keeps it as a bool in BelegnrAutomatisch;
// the order is again first the write, then the global.
void TFrame_Buch_Sortierung::CB_Beleg_OKClick(QObject*)
{
    namespace d = buch_sortierung_detail;
    if (!SchreibrechtePruefen())
        return;
    const bool automatisch = RB_Beleg_auto_an->isChecked();
    d::sortierSpalteSchreiben("belegnr_auto_manuell", automatisch ? 1 : 2);
    BelegnrAutomatisch = automatisch;
    messages().showMessage(d::kGespeichert);
}

// Saves two or four ticks, depending on the number of areas. No global is updated here, because
// Bildschirmbereiten_Sortieren reads these columns from the database each time it offers the page.
void TFrame_Buch_Sortierung::CB_IVWZClick(QObject*)
{
    namespace d = buch_sortierung_detail;
    if (!SchreibrechtePruefen())
        return;
    Database& db = Form_DataCon->FDConnection;
    // The columns are written by separate updates; the transaction keeps them together, so a
    // failure between them does not leave half of the ticks changed. The confirmation follows the
    // commit for the same reason.
    Transaction t(db);
    d::sortierSpalteSchreiben("vorschl_pflicht_i", CheckBoxI->isChecked() ? 1 : 2);
    d::sortierSpalteSchreiben("vorschl_pflicht_w", CheckBoxW->isChecked() ? 1 : 2);
    // V and Z are kept in the charts that do not offer them.
    if (AnzahlVerBereiche == 4) {
        d::sortierSpalteSchreiben("vorschl_pflicht_v", CheckBoxV->isChecked() ? 1 : 2);
        d::sortierSpalteSchreiben("vorschl_pflicht_z", CheckBoxZ->isChecked() ? 1 : 2);
    }
    t.commit();
    messages().showMessage(d::kGespeichert);
}

// Leaves without saving and without asking; changed but unsaved choices are replaced when the
// panel is next prepared.
void TFrame_Buch_Sortierung::CornerButtonAbbrechenClick(QObject*)
{
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    Form_DataCon->CallSubroutine(1101);
}
