#include "bookkeeping/Unit_Buch_Master.h"

#include "shell/Placeholders.h"

TFrame_Buch_Master* Frame_Buch_Master = nullptr;
int GemerkteGridZeile = 0;

namespace buch_master_detail {

TEdit* feld(QWidget* parent, const char* name, const QString& beschriftung, int x, int y, int breite)
{
    auto* label = makeControl<TText>(parent, "Text_Beschriftung", beschriftung);
    label->setWordWrap(false);
    label->setGeometry(x, y, std::max(breite, label->sizeHint().width()), 20);
    auto* e = makeControl<TEdit>(parent, name);
    e->setGeometry(x, y + 22, breite, 28);
    return e;
}

TSpeedButton* knopf(QWidget* parent, const char* name, const QString& text)
{
    auto* b = makeControl<TSpeedButton>(parent, name, text);
    b->resize(b->sizeHint().width(), 36);
    setAlign(b, TAlignLayout::Left);
    return b;
}

} // namespace buch_master_detail

TFrame_Buch_Master::TFrame_Buch_Master(QWidget* parent) : TFrame(parent)
{
    using namespace buch_master_detail;
    setObjectName(QStringLiteral("Frame_Buch_Master"));
    makeFrameTitle(this, QStringLiteral("Buchungen durchführen"));

    // Entry on the first row, the list and the bank lines on the second.
    Layout_Buttons = makeControl<TLayout>(this, "Layout_Buttons");
    Layout_Buttons->resize(100, 76);
    setMargins(Layout_Buttons, QMargins(16, 0, 16, 0));
    setAlign(Layout_Buttons, TAlignLayout::Top);
    auto* erfassung = makeControl<TLayout>(Layout_Buttons, "Layout_Erfassung");
    erfassung->resize(100, 38);
    setAlign(erfassung, TAlignLayout::Top);
    auto* liste = makeControl<TLayout>(Layout_Buttons, "Layout_Liste");
    liste->resize(100, 38);
    setAlign(liste, TAlignLayout::Top);
    SB_Buch_Man = knopf(erfassung, "SB_Buch_Man", QStringLiteral("Buchung manuell erfassen"));
    SB_Buch_Bank = knopf(erfassung, "SB_Buch_Bank", QStringLiteral("Buchen mit Bankumsätzen"));
    SB_Buch_Speichern = knopf(erfassung, "SB_Buch_Speichern", QStringLiteral("Buchung speichern"));
    SB_Erfass_Beenden = knopf(erfassung, "SB_Erfass_Beenden", QStringLiteral("Erfassung beenden"));
    SB_Erfass_Beenden->hide();
    SB_Betrag_Splitten = knopf(erfassung, "SB_Betrag_Splitten", QStringLiteral("Betrag splitten"));
    SB_Bankpos_manuell = knopf(erfassung, "SB_Bankpos_manuell", QStringLiteral("Bankposition manuell"));
    SB_Bank_Umsatz = knopf(liste, "SB_Bank_Umsatz", QStringLiteral("Bankumsätze"));
    SB_Bank_loeschen = knopf(liste, "SB_Bank_loeschen", QStringLiteral("Bankumsätze löschen"));
    SB_Konten_Anpassen = knopf(liste, "SB_Konten_Anpassen", QStringLiteral("Kontenplan anpassen"));
    SB_Buch_aender = knopf(liste, "SB_Buch_aender", QStringLiteral("Ändern"));
    SB_Verteilung = knopf(liste, "SB_Verteilung", QStringLiteral("Verteilung"));
    SB_Buch_kopieren = knopf(liste, "SB_Buch_kopieren", QStringLiteral("Kopieren"));
    SB_Sortieren = knopf(liste, "SB_Sortieren", QStringLiteral("Sortieren"));
    SB_Buch_loeschen = knopf(liste, "SB_Buch_loeschen", QStringLiteral("Löschen"));

    RectBuchungen = makeControl<TRectangle>(this, "RectBuchungen");
    RectBuchungen->setFillColor(Farbe::Schneeweiss);
    RectBuchungen->resize(880, 130);
    setMargins(RectBuchungen, QMargins(0, 8, 0, 8));
    setAlign(RectBuchungen, TAlignLayout::Top);
    EditGegenkonto = feld(RectBuchungen, "EditGegenkonto", QStringLiteral("Gegenkonto"), 16, 8, 110);
    Text_Gegenkonto = makeControl<TText>(RectBuchungen, "Text_Gegenkonto");
    Text_Gegenkonto->setGeometry(136, 34, 260, 24);
    Edit_UStSchluessel = feld(RectBuchungen, "Edit_UStSchluessel", QStringLiteral("USt-Schlüssel"), 406, 8, 100);
    Edit_UStSatz = feld(RectBuchungen, "Edit_UStSatz", QStringLiteral("USt-Satz"), 516, 8, 80);
    EditKst = feld(RectBuchungen, "EditKst", QStringLiteral("Kostenstelle"), 606, 8, 100);
    Edit_Bereich = feld(RectBuchungen, "Edit_Bereich", QStringLiteral("Bereich"), 716, 8, 60);
    Text_Bereich = makeControl<TText>(RectBuchungen, "Text_Bereich");
    Text_Bereich->setGeometry(786, 34, 94, 24);
    Edit_MWSTBemUstKZ = feld(RectBuchungen, "Edit_MWSTBemUstKZ", QStringLiteral("Kennzahl Bemessung"), 16, 66, 160);
    Edit_MWSTVstKZ = feld(RectBuchungen, "Edit_MWSTVstKZ", QStringLiteral("Kennzahl Vorsteuer"), 186, 66, 160);
    Layout_Bemerkung = makeControl<TLayout>(RectBuchungen, "Layout_Bemerkung");
    Layout_Bemerkung->setGeometry(356, 66, 504, 54);
    feld(Layout_Bemerkung, "Edit_Bemerkung", QStringLiteral("Bemerkung"), 0, 0, 504);
    Rec_Bankinfos = makeControl<TRectangle>(RectBuchungen, "Rec_Bankinfos");
    Rec_Bankinfos->setGeometry(16, 66, 330, 54);
    Rec_Bankinfos->hide();

    Layout_Suche = makeControl<TLayout>(this, "Layout_Suche");
    Layout_Suche->resize(880, 36);
    setAlign(Layout_Suche, TAlignLayout::Top);
    Edit_Such_Kto = makeControl<TEdit>(Layout_Suche, "Edit_Such_Kto");
    Edit_Such_Kto->setPlaceholderText(QStringLiteral("Suchen"));
    Edit_Such_Kto->resize(280, 28);
    setAlign(Edit_Such_Kto, TAlignLayout::Left);

    Layout_Grid = makeControl<TLayout>(this, "Layout_Grid");
    setMargins(Layout_Grid, QMargins(0, 0, 0, 8));
    setAlign(Layout_Grid, TAlignLayout::Client);
    StringGrid_Buchungen2 = makeControl<TStringGrid>(Layout_Grid, "StringGrid_Buchungen2", 12);
    StringGrid_Buchungen2->resize(840, 300);
    setAlign(StringGrid_Buchungen2, TAlignLayout::Left);
    StringGrid_Bank = makeControl<TStringGrid>(Layout_Grid, "StringGrid_Bank", 10);
    StringGrid_Bank->resize(1390, 300);
    StringGrid_Bank->hide();
    setAlign(StringGrid_Bank, TAlignLayout::Left);
}

void TFrame_Buch_Master::Bildschirmbereiten() {}
void TFrame_Buch_Master::BildschirmBereitenErfassungBeenden() {}
void TFrame_Buch_Master::SB_Erfass_BeendenClick(QObject*) {}
void TFrame_Buch_Master::GegenKontoAktualisieren(int) {}
void TFrame_Buch_Master::FillUStWertUndProz(int, bool) {}
void TFrame_Buch_Master::DirectUStBemErgaenzen() {}
void TFrame_Buch_Master::DirectVorsteuerErgaenzen() {}
void TFrame_Buch_Master::BuchungsGridfuellen() {}
void TFrame_Buch_Master::StringGrid_Buchungen2SelChanged(QObject*) {}
void TFrame_Buch_Master::KStAusfuellen() {}
void TFrame_Buch_Master::BuchungVerbuchenGGfInklAnlagenReferenz() {}
void TFrame_Buch_Master::BankGridfuellen() {}
void TFrame_Buch_Master::BildschirmBereitenStartBank() {}
void TFrame_Buch_Master::Bankimport_BankZeileAktualisieren_NeueBuchung() {}
