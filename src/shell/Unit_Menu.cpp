/*
 * Builds the page of an open club period, with a column of buttons on the left and an information
 * area on the right, and turns each click into a call elsewhere. Handlers prepare another frame
 * and then pass its rectangle to RechteckSignalSenden, hand a number to
 * Form_DataCon->CallSubroutine, or call a service function directly. Where a frame is prepared,
 * this happens before the signal, so a failure that throws leaves the signal unsent. The
 * constructor makes and wires the controls, while club name, period and the VAT button's
 * visibility come later through showClubAndPeriod and CoronaHilfeButton.
 */
#include "shell/Unit_Menu.h"

#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/HelpDocuments.h"
#include "services/Herstellerkontakt.h"
#include "services/Unit_Sys_Hilfe.h"
#include "shell/Fernwartung.h"
#include "shell/MenuIcons.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

FrameZeiger<TFrame_Menu> Frame_Menu;

namespace menu_detail {

// A large area button: icon and caption on the button.
TSpeedButton* bereichsKnopf(QWidget* parent, const char* name, const QString& text, Bereichssymbol symbol,
                            const char* iv, const char* ie, int y)
{
    auto* b = makeControl<TSpeedButton>(parent, name, text);
    b->setGeometry(12, y, 306, 64);
    // The icon of 36 in a button 64 high leaves 14 above and below, so it sits centred.
    auto* rot = makeControl<Bereichsbild>(b, iv, symbol, Farbe::KVRRot, 36);
    rot->setGeometry(16, 14, 36, 36);
    // The blue icon lies exactly on the red one and starts hidden; showing one and hiding the
    // other moves nothing else.
    auto* blau = makeControl<Bereichsbild>(b, ie, symbol, 0xFF396C97, 36);
    blau->setGeometry(16, 14, 36, 36);
    blau->hide();
    // The caption is a child of its own, because it starts right of the icon: 16 + 36 + 16 = 68.
    // All four area buttons use the same child name, so only the parent tells the captions apart.
    auto* t = makeControl<TText>(b, "Text_Bereich", text);
    // The font is changed on a copy, which takes effect only with setFont.
    QFont f = t->font();
    f.setPointSize(15);
    t->setFont(f);
    t->setFontColor(Farbe::Dunkelrot);
    t->setGeometry(68, 0, 230, 64);
    return b;
}

// A smaller button for the same column: x and width match bereichsKnopf, so both kinds line up.
// The caller gives only y; with the height of 36, steps of 40 leave a gap of 4.
TSpeedButton* knopf(QWidget* parent, const char* name, const QString& text, int y)
{
    auto* b = makeControl<TSpeedButton>(parent, name, text);
    b->setGeometry(12, y, 306, 36);
    return b;
}

} // namespace menu_detail

// Each panel is made before the controls that name it as parent, and the handlers are attached
// last, when every control they pass on exists. The positions are fixed numbers, so a new row
// means moving its neighbours by hand.
TFrame_Menu::TFrame_Menu(QWidget* parent) : TFrame(parent)
{
    using namespace menu_detail;
    setObjectName(QStringLiteral("Frame_Menu"));
    // Narrower than designed (1027), so that the panel fits the window's
    // smallest size with a margin.
    Rec_Base_Menu = makePanel(this, "Rec_Base_Menu", 1000, 600);

    Rec_Menu_Left = makeControl<TRectangle>(Rec_Base_Menu, "Rec_Menu_Left");
    Rec_Menu_Left->setFillColor(0xFFFAF3F3);
    Rec_Menu_Left->resize(330, 600);
    setMargins(Rec_Menu_Left, QMargins(1, 1, 0, 4));
    setAlign(Rec_Menu_Left, TAlignLayout::Left);
    // The area buttons step by 68, their height of 64 plus a gap of 4: 16, 84, 152, 220. The last
    // ends at 284, 12 above the separator line.
    SB_Buchhaltung = bereichsKnopf(Rec_Menu_Left, "SB_Buchhaltung", QStringLiteral("Buchhaltung"),
                                   Bereichssymbol::Buchhaltung, "IV1", "IE1", 16);
    SB_Anlagen = bereichsKnopf(Rec_Menu_Left, "SB_Anlagen", QStringLiteral("Anlagenverwaltung"), Bereichssymbol::Anlagen,
                               "IV2", "IE2", 84);
    SK_Kosten = bereichsKnopf(Rec_Menu_Left, "SK_Kosten", QStringLiteral("Kostenrechnung"), Bereichssymbol::Kosten, "IV3",
                              "IE3", 152);
    SB_Spenden = bereichsKnopf(Rec_Menu_Left, "SB_Spenden", QStringLiteral("Spendenverwaltung"), Bereichssymbol::Spenden,
                               "IV4", "IE4", 220);
    auto* trenner = makeControl<TRectangle>(Rec_Menu_Left, "Rectangle_Trenner");
    trenner->setFillColor(0xFFD8D8D8);
    trenner->setGeometry(24, 296, 282, 1);
    SB_Buchungsjahre = knopf(Rec_Menu_Left, "SB_Buchungsjahre", QStringLiteral("Buchungsjahre verwalten "), 308);
    SB_Datensicherung = knopf(Rec_Menu_Left, "SB_Datensicherung", QStringLiteral("Daten sichern / wiederherstellen"), 348);
    SB_Hilfe = knopf(Rec_Menu_Left, "SB_Hilfe", QStringLiteral("Hilfe / Videos"), 388);
    SB_Einstellungen = knopf(Rec_Menu_Left, "SB_Einstellungen", QStringLiteral("Fernwartung"), 428);
    CB_Info_UST = knopf(Rec_Menu_Left, "CB_Info_UST", QStringLiteral("Info zum Corona-Steuerpaket (USt)"), 468);
    // Stays hidden until CoronaHilfeButton has checked the beginning of the period.
    CB_Info_UST->hide();
    SB_Close = knopf(Rec_Menu_Left, "SB_Close", QStringLiteral("Programm beenden"), 540);
    Text_Bildschirmgroesse = makeControl<TText>(Rec_Menu_Left, "Text_Bildschirmgroesse", QStringLiteral("Bildschirmgröße"));
    Text_Bildschirmgroesse->setGeometry(24, 508, 120, 22);
    Text_Bildschirmgroesse->hide();
    TrackBar1 = makeControl<TTrackBar>(Rec_Menu_Left, "TrackBar1");
    TrackBar1->setRange(-0.2, 0.2);
    TrackBar1->setValue(0.0);
    TrackBar1->setGeometry(150, 508, 160, 22);
    TrackBar1->hide();

    TextProgrammName = makeHeading(Rec_Base_Menu, "TextProgrammName", QStringLiteral("KVR KASIMO"), 28);
    TextProgrammName->setGeometry(360, 40, 420, 48);
    Text_Programmwerbung = makeControl<TText>(Rec_Base_Menu, "Text_Programmwerbung",
                                              QStringLiteral("Die Buchhaltungslösung für Vereine"));
    Text_Programmwerbung->setGeometry(360, 92, 420, 52);
    Text_Programmwerbung->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ImageKVR = makeControl<TImage>(Rec_Base_Menu, "ImageKVR");
    ImageKVR->setPixmap(programmLogo(Farbe::KVRRot, 150, 64));
    ImageKVR->setGeometry(820, 40, 150, 64);
    TextName = makeHeading(Rec_Base_Menu, "TextName", QString(), 18);
    TextName->setWordWrap(true);
    TextName->setGeometry(360, 170, 610, 60);
    TextBuchgsperiode = makeControl<TText>(Rec_Base_Menu, "TextBuchgsperiode");
    TextBuchgsperiode->setGeometry(360, 236, 610, 28);
    Text_menu_1 = makeControl<TText>(Rec_Base_Menu, "Text_menu_1", QStringLiteral("Ein Produkt der KVR Software"));
    Text_menu_1->setGeometry(360, 420, 610, 24);
    Text_menu_2 = makeControl<TText>(Rec_Base_Menu, "Text_menu_2");
    Text_menu_2->setGeometry(360, 448, 610, 24);
    Text_menu_3 = makeControl<TText>(Rec_Base_Menu, "Text_menu_3");
    Text_menu_3->setGeometry(360, 476, 610, 24);
    const QStringList kontakt = Kontaktzeilen(Herstellerkontakt(), {{Kontaktweg::Internet, QStringLiteral("Internet: ")},
                                                                    {Kontaktweg::EMail, QStringLiteral("E-Mail: ")}});
    // value() gives an empty string for an index past the end, so with fewer contact lines the
    // label stays blank, where at() would need a valid index.
    Text_menu_2->setText(kontakt.value(0));
    Text_menu_3->setText(kontakt.value(1));
    Rect_Message = makeControl<TRectangle>(Rec_Base_Menu, "Rect_Message");
    Rect_Message->setFillColor(Farbe::Schneeweiss);
    Rect_Message->setGeometry(360, 520, 610, 56);
    Text_Message = makeControl<TText>(Rect_Message, "Text_Message");
    Text_Message->setFontColor(Farbe::Dunkelrot);
    setMargins(Text_Message, QMargins(12, 4, 12, 4));
    setAlign(Text_Message, TAlignLayout::Client);

    // Each lambda passes its own button as sender, but the handlers leave that parameter unnamed
    // and work from shared state alone.
    onUserClick(SB_Buchhaltung, this, [this] { SB_BuchhaltungClick(SB_Buchhaltung); });
    onUserClick(SB_Anlagen, this, [this] { SB_AnlagenClick(SB_Anlagen); });
    onUserClick(SK_Kosten, this, [this] { SK_KostenClick(SK_Kosten); });
    onUserClick(SB_Spenden, this, [this] { SB_SpendenClick(SB_Spenden); });
    onUserClick(SB_Buchungsjahre, this, [this] { SB_BuchungsjahreClick(SB_Buchungsjahre); });
    onUserClick(SB_Datensicherung, this, [this] { SB_DatensicherungClick(SB_Datensicherung); });
    onUserClick(SB_Hilfe, this, [this] { SB_HilfeClick(SB_Hilfe); });
    onUserClick(SB_Einstellungen, this, [this] { SB_EinstellungenClick(SB_Einstellungen); });
    onUserClick(CB_Info_UST, this, [this] { CB_Info_USTClick(CB_Info_UST); });
    onUserClick(SB_Close, this, [this] { SB_CloseClick(SB_Close); });
    // Attached after the range and the starting value were set above, so that building the page
    // does not itself call TrackBar1Change.
    TrackBar1->onChange = [this] { TrackBar1Change(TrackBar1); };
}

void TFrame_Menu::SB_BuchhaltungClick(QObject*)
{
    // Prepares the page before its rectangle is signalled in the next step.
    Frame_Buch_Ktoplan->BildschirmFinKtoBereiten();
    RechteckSignalSenden(Frame_Buch_Ktoplan->Rect_FinktoAUswahl, 1.0);
}

void TFrame_Menu::SB_AnlagenClick(QObject*)
{
    // Has to stand before the assignment: what is to be put back after an error is the asset
    // chosen until now, not the 0.
    PutBackOnError::keep(AktAnlageID);
    AktAnlageID = 0;
    Frame_Anlage_Uebersicht->AuswahlZeigen();
}

// Shares its steps with the main form's drawer; the menu asks for full opacity.
void TFrame_Menu::SK_KostenClick(QObject*)
{
    kostenstellenAuswahlZeigen(1.0);
}

void TFrame_Menu::SB_SpendenClick(QObject*)
{
    // No rectangle is named here; the donations area is opened by the number that follows, the
    // same one the first tab of the donations menu sends.
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    Form_DataCon->CallSubroutine(1401);
}

void TFrame_Menu::SB_BuchungsjahreClick(QObject*)
{
    // A shared helper query, held by reference: it must be closed again before this handler ends,
    // and nothing called in between may use it.
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from vereinsstamm where id = ?"), {AktVereinsstammID});
    // eof is tested first, so no field is read when the club row is missing. A missing row, a null
    // and any value other than 1 all count as switched off.
    const bool ustAn = !q.eof() && !q.fieldByName(QStringLiteral("ust_an_aus")).isNull()
        && q.fieldByName(QStringLiteral("ust_an_aus")).toInt64() == 1;
    // The caption names what a click will do, not the present state: with ust_an_aus = 1 it offers
    // to deactivate.
    Frame_Sys_Vereine_Verwalten->CB_USt_Einstell->setText(
        ustAn ? QStringLiteral("Umsatzsteuerfunktion in aktueller Periode deaktivieren")
              : QStringLiteral("Umsatzsteuerfunktion in aktueller Periode aktivieren"));
    // Closed only now that both reads of the flag are done.
    q.close();
    RechteckSignalSenden(Frame_Sys_Vereine_Verwalten->Rect_Jahre_verwalten, 1.0);
}

void TFrame_Menu::SB_DatensicherungClick(QObject*)
{
    Frame_Sys_Datensicherung->Bildschirmbereiten();
    RechteckSignalSenden(Frame_Sys_Datensicherung->Rect_Background_Auswahl, 1.0);
}

void TFrame_Menu::SB_HilfeClick(QObject*)
{
    // Help opens on this tab whichever one was active when it was last used.
    Frame_Sys_Hilfe->TabControl_Hilfe->setActiveTab(Frame_Sys_Hilfe->TI_leer);
    RechteckSignalSenden(Frame_Sys_Hilfe->Rect_Hilfe, 1.0);
}

void TFrame_Menu::SB_EinstellungenClick(QObject*)
{
    startRemoteSupport();
}

void TFrame_Menu::CB_Info_USTClick(QObject*)
{
    openHelpDocument(QStringLiteral("KVR_CoronaPaket.pdf"));
}

void TFrame_Menu::SB_CloseClick(QObject*)
{
    // The menu does not close the window itself; it only passes on the request.
    Form_DataCon->CallSubroutine(100);
}

void TFrame_Menu::TrackBar1Change(QObject*)
{
    // Only the number is sent; the slider's new value is not part of the call.
    Form_DataCon->CallSubroutine(10600);
}

void kostenstellenAuswahlZeigen(double deckkraft)
{
    // Both values are noted before either is changed, so an error while the list is read restores
    // mode and cost centre together.
    PutBackOnError::keep(KstAuswahlModus);
    PutBackOnError::keep(AktKstID);
    KstAuswahlModus = QStringLiteral("Aufruf Kostenstellenrechnung");
    AktKstID = 0;
    Frame_Kosten_Auswahl->BildschirmKStAuswahl(0);
    // Reached only if the preparation did not throw, so after a failed read the current page stays
    // in view.
    RechteckSignalSenden(Frame_Kosten_Auswahl->Rect_Kst_Auswaehlen, deckkraft);
}

void TFrame_Menu::showClubAndPeriod(const QString& vereinsname, const QString& periode)
{
    // A long name wraps; beyond three lines it ends in "…" with the whole
    // name as tooltip. The period follows right below it.
    TextName->setTextFitting(vereinsname, 3);
    TextBuchgsperiode->setText(periode);
    // The height must be read after setTextFitting, since the name may take one to three lines.
    // With the designed height of 60 the period lands at 170 + 60 + 6 = 236, where the constructor
    // put it.
    TextBuchgsperiode->move(TextName->x(), TextName->y() + TextName->height() + 6);
}

void TFrame_Menu::CoronaHilfeButton()
{
    // Both bounds are exclusive, so 1 January 2020 and 31 December 2021 still show the button. An
    // unset QDate sorts before any valid date and hides it.
    CB_Info_UST->setVisible(BeginnWJ > QDate(2019, 12, 31) && BeginnWJ < QDate(2022, 1, 1));
}
