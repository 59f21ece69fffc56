/*
 * Builds one frame with four tab pages, each holding a panel for a message or a small entry, and
 * handles their buttons. The constructor creates the controls and connects them; the handlers then
 * mostly report back by sending a named process signal or a panel signal, so the work itself is
 * done by whoever receives it. The cost-centre amount is not passed along: it stays in its edit
 * field, and an empty field stands for no amount. The status list is different in that callers
 * write to it directly while they go on working.
 */
#include "services/Unit_Sys_Meldungen.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Settings.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/HelpDocuments.h"
#include "services/Herstellerkontakt.h"

#include <QApplication>
#include <QRegularExpression>

FrameZeiger<TFrame_Sys_Meldungen> Frame_Sys_Meldungen;
int KstBetragZeile = 0;

namespace sys_meldungen_detail {

// Places one paragraph at a fixed position inside the panel. The paragraphs share the name
// "Text_Absatz", so a single one cannot be picked out by its object name.
TText* absatz(QWidget* parent, const QString& text, int x, int y, int w, int h)
{
    auto* t = makeControl<TText>(parent, "Text_Absatz", text);
    t->setGeometry(x, y, w, h);
    t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return t;
}

// Creates a button at a fixed position; the height of 38 suits one line of text, and buttons with
// longer captions pass 40 or 48. The click is connected separately at the end of the constructor.
TCornerButton* knopf(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h = 38)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setGeometry(x, y, w, h);
    return b;
}

// Adds a page and puts its panel on it. The panel comes back through the reference, so the member
// passed in is set before the next statement uses it as a parent; the page itself is the return
// value.
TTabItem* seite(TTabControl* tc, const char* name, TRectangle*& panel, const char* panelName, int w, int h)
{
    TTabItem* ti = tc->addTab(QString::fromLatin1(name));
    panel = makePanel(ti, panelName, w, h);
    return ti;
}

} // namespace sys_meldungen_detail

// Creates the pages one after the other and connects the buttons last, when the members that the
// handlers use have been assigned. Controls are placed in fixed coordinates within their panel, so
// a longer text or another panel size means adjusting the numbers by hand.
TFrame_Sys_Meldungen::TFrame_Sys_Meldungen(QWidget* parent) : TFrame(parent)
{
    using namespace sys_meldungen_detail;
    setObjectName(QStringLiteral("Frame_Sys_Meldungen"));
    resize(1260, 672);
    TabControl_Meldungen = makeControl<TTabControl>(this, "TabControl_Meldungen", false);
    setAlign(TabControl_Meldungen, TAlignLayout::Client);

    TI_Layout_bearbeiten = seite(TabControl_Meldungen, "TI_Layout_bearbeiten", Rect_Layout_bearbeiten,
                                 "Rect_Layout_bearbeiten", 809, 440);
    makeHeading(Rect_Layout_bearbeiten, "Text_Titel", QStringLiteral("Layout bearbeiten"))->move(32, 24);
    // The width of 745 is the panel's 809 less a margin of 32 on both sides. The same sum gives
    // 556 for the panel of 620 and 936 for the chart panel of 1000.
    absatz(Rect_Layout_bearbeiten,
           QStringLiteral("Sie haben die Funktion \"Layout bearbeiten\" aufgerufen. In dieser Funktion haben Sie die "
                          "Möglichkeit, Ausdrucke nach Ihren Bedürfnissen frei anzupassen."),
           32, 80, 745, 70);
    absatz(Rect_Layout_bearbeiten,
           QStringLiteral("Sofern Sie die Funktion \"Layout bearbeiten\" das erste Mal ausführen, empfehlen wir Ihnen, "
                          "vorab das Lernvideo zu diesem Thema anzuschauen."),
           32, 160, 745, 70);
    CB_Designer = knopf(Rect_Layout_bearbeiten, "CB_Designer", QStringLiteral("\"Layout bearbeiten\" starten"), 32, 270, 745);
    CB_Video = knopf(Rect_Layout_bearbeiten, "CB_Video", QStringLiteral("Lernvideo zum Thema \"Layout bearbeiten\""), 32,
                     320, 745);

    TI_Kostenstellenbetrag = seite(TabControl_Meldungen, "TI_Kostenstellenbetrag", Rect_Kostenstellenbetrag,
                                   "Rect_Kostenstellenbetrag", 620, 330);
    makeHeading(Rect_Kostenstellenbetrag, "Text_Titel", QStringLiteral("Kostenstelle über Beträge erfassen"))->move(32, 24);
    absatz(Rect_Kostenstellenbetrag,
           QStringLiteral("Statt eines Prozentsatzes können Sie für die Kostenstelle einen Betrag erfassen. Das Programm "
                          "rechnet den Betrag in den Anteil am gesamten Buchungsbetrag um."),
           32, 76, 556, 66);
    absatz(Rect_Kostenstellenbetrag, QStringLiteral("Betrag für die Kostenstelle"), 32, 150, 300, 24);
    Edit_Kst_Betrag = makeControl<TEdit>(Rect_Kostenstellenbetrag, "Edit_Kst_Betrag");
    Edit_Kst_Betrag->setGeometry(32, 176, 200, 30);
    // Limits the characters but not their order: "5-3" or "1,2,3" consist of allowed characters.
    // The form of the number is therefore tested when the field is left.
    Edit_Kst_Betrag->setFilterChar(QStringLiteral("0123456789,-"));
    Edit_Kst_Betrag->onExit = [this] { Edit_Kst_BetragExit(Edit_Kst_Betrag); };
    CB_Kst_Betrag_OK = knopf(Rect_Kostenstellenbetrag, "CB_Kst_Betrag_OK", QStringLiteral("OK"), 32, 250, 160);
    CB_KST_Betrag_Abbrechen = knopf(Rect_Kostenstellenbetrag, "CB_KST_Betrag_Abbrechen", QStringLiteral("Abbrechen"),
                                    204, 250, 160);

    TI_Verarbeitungsstatus = seite(TabControl_Meldungen, "TI_Verarbeitungsstatus", Rect_Verarbeitungsstatus,
                                   "Rect_Verarbeitungsstatus", 1000, 500);
    makeHeading(Rect_Verarbeitungsstatus, "Text_Titel",
                QStringLiteral("Daten werden verarbeitet, bitte haben Sie Geduld ..."))->move(32, 24);
    Memo_Verarbeitungsstatus = makeControl<TMemo>(Rect_Verarbeitungsstatus, "Memo_Verarbeitungsstatus");
    Memo_Verarbeitungsstatus->setReadOnly(true);
    Memo_Verarbeitungsstatus->setGeometry(32, 80, 932, 390);

    TI_Kontenplaende = seite(TabControl_Meldungen, "TI_Kontenplaende", Rect_Kontenplaene, "Rect_Kontenplaene", 1000, 500);
    makeHeading(Rect_Kontenplaene, "Text_Titel",
                QStringLiteral("Wichtige Informationen zur Auswahl des richtigen Kontenplans"))->move(32, 20);
    absatz(Rect_Kontenplaene,
           QStringLiteral("Der Kontenplan wird beim Anlegen des Mandanten festgelegt. Die KVR Kontenpläne verteilen jede "
                          "Buchung prozentual auf die Vereinsbereiche, die DATEV Kontenrahmen ordnen die Bereiche über "
                          "die Konten zu. Wählen Sie einen DATEV Kontenrahmen nur, wenn Sie Ihre Buchungen an DATEV "
                          "übergeben müssen. Zu jedem Kontenplan können Sie sich die mitgelieferten Konten ansehen."),
           32, 64, 936, 90);
    CB_Info_ktoplan = knopf(Rect_Kontenplaene, "CB_Info_ktoplan",
                            QStringLiteral("Dokument mit Informationen zu den Kontenplänen im KVR Kasimo sowie zur "
                                           "direkten I-V-Z-W-Zuteilung"),
                            32, 160, 936, 40);
    CB_KtoPlan_KVR_4 = knopf(Rect_Kontenplaene, "CB_KtoPlan_KVR_4",
                             QStringLiteral("KVR Kontenplan für gemeinnützige Vereine mit prozentualer I-V-Z-W-"
                                            "Zuteilung (4 Vereinsbereiche / empfohlen, wenn kein DATEV-Export benötigt "
                                            "wird)"),
                             32, 212, 936, 48);
    CB_KtoPlan_KVR_2 = knopf(Rect_Kontenplaene, "CB_KtoPlan_KVR_2",
                             QStringLiteral("KVR Kontenplan für nicht gemeinnützige Vereine mit prozentualer I-W-"
                                            "Zuteilung (2 Vereinsbereiche / empfohlen, wenn kein DATEV-Export benötigt "
                                            "wird)"),
                             32, 268, 936, 48);
    CB_KtoPlan_SKR49 = knopf(Rect_Kontenplaene, "CB_KtoPlan_SKR49",
                             QStringLiteral("SKR49: Alter DATEV Vereinskontenrahmen, wird nur in Ausnahmefällen "
                                            "empfohlen."),
                             32, 324, 936, 40);
    CB_KtoPlan_SKR42 = knopf(Rect_Kontenplaene, "CB_KtoPlan_SKR42",
                             QStringLiteral("SKR42: DATEV Vereinskontenrahmen ohne prozentuale I-V-Z-W Zuteilung (nur "
                                            "empfohlen, wenn Export nach DATEV notwendig ist)"),
                             32, 372, 936, 48);
    // The right edge at 808 + 160 = 968 lines up with the wide buttons above, which end at 32 +
    // 936.
    CB_Abbrechen_Kto_Info = knopf(Rect_Kontenplaene, "CB_Abbrechen_Kto_Info", QStringLiteral("Abbrechen"), 808, 440, 160);

    onUserClick(CB_Designer, this, [this] { CB_DesignerClick(CB_Designer); });
    onUserClick(CB_Video, this, [this] { CB_VideoClick(CB_Video); });
    onUserClick(CB_Kst_Betrag_OK, this, [this] { CB_Kst_Betrag_OKClick(CB_Kst_Betrag_OK); });
    onUserClick(CB_KST_Betrag_Abbrechen, this, [this] { CB_KST_Betrag_AbbrechenClick(CB_KST_Betrag_Abbrechen); });
    // The five buttons share one handler, which tells them apart by the pointer it receives. b is
    // captured by value because the loop variable is gone by the time of the click.
    for (TCornerButton* b : {CB_Info_ktoplan, CB_KtoPlan_KVR_4, CB_KtoPlan_KVR_2, CB_KtoPlan_SKR49, CB_KtoPlan_SKR42})
        onUserClick(b, this, [this, b] { CB_Info_ktoplanClick(b); });
    onUserClick(CB_Abbrechen_Kto_Info, this, [this] { CB_Abbrechen_Kto_InfoClick(CB_Abbrechen_Kto_Info); });
}

// To be called on the GUI thread, as it changes widgets and processes events. Processing events
// lets clicks and timers run before this call returns, so the caller must be prepared for other
// handlers running in the middle of its work.
void TFrame_Sys_Meldungen::Verarbeitungsstatus_schreiben(const QString& text, bool leeren)
{
    // Keeps the list short by starting over instead of scrolling: with 28 lines the new one is
    // still added as the 29th, and the next call finds 29, empties the list and writes its line at
    // the top.
    if (Memo_Verarbeitungsstatus->lineCount() > 28)
        Memo_Verarbeitungsstatus->clear();
    RechteckSignalSenden(Rect_Verarbeitungsstatus, 1.0);
    // Lets a caller begin a new run, so that the line added next stands alone.
    if (leeren)
        Memo_Verarbeitungsstatus->clear();
    Memo_Verarbeitungsstatus->addLine(text);
    // The caller goes on working; the list is to be seen meanwhile.
    QApplication::processEvents();
}

// Starts the layout editor by signal. Without write permission it stops before anything is sent,
// so the panel stays as it was.
void TFrame_Sys_Meldungen::CB_DesignerClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement, while
    // this object lives until the handler returns and so spans both signals.
    const Beschaeftigt beschaeftigt;
    // Sent without a panel and before the process signal, so the launcher panel is dealt with
    // before the editor is called.
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    ProzessSignalSenden(QStringLiteral("Spenden_Layout_Bearbeiten_Aufrufen"));
}

void TFrame_Sys_Meldungen::CB_VideoClick(QObject*)
{
    messages().openDocument(Lernvideoseite());
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}

// Sends no amount; the receiver has to take it from Edit_Kst_Betrag, which is left unchanged here.
void TFrame_Sys_Meldungen::CB_Kst_Betrag_OKClick(QObject*)
{
    ProzessSignalSenden(QStringLiteral("KStBetrag_Beenden"));
}

void TFrame_Sys_Meldungen::CB_KST_Betrag_AbbrechenClick(QObject*)
{
    // Has to come before the signal. OK and cancel send the same name, so the empty field is what
    // tells the receiver that no amount was entered.
    Edit_Kst_Betrag->clear();
    ProzessSignalSenden(QStringLiteral("KStBetrag_Beenden"));
}

// Accepts "12", "-3", "12,50", "12," and ",5", also with spaces around them. It rejects an empty
// text, a lone "-" or ",", "1.234,5" and "1,2,3". It checks the form alone and sets no limit to
// the size or the number of decimals.
bool KstBetragIstZahl(const QString& text)
{
    // Static, so the pattern is compiled at the first call and reused afterwards.
    static const QRegularExpression zahl(QStringLiteral("^\\s*-?(\\d+(,\\d*)?|,\\d+)\\s*$"));
    return zahl.match(text).hasMatch();
}

// Empties the field when its content is not a number, without a message. Afterwards it looks the
// same as after cancelling, so the receiver of the signal needs to handle just one kind of missing
// amount.
void TFrame_Sys_Meldungen::Edit_Kst_BetragExit(QObject*)
{
    if (!Edit_Kst_Betrag->text().isEmpty() && !KstBetragIstZahl(Edit_Kst_Betrag->text()))
        Edit_Kst_Betrag->clear();
}

// Shows the general explanation first and then opens the document that belongs to the pressed
// button.
void TFrame_Sys_Meldungen::CB_Info_ktoplanClick(QObject* sender)
{
    showMessage(QStringLiteral(
        "Im folgenden PDF-Dokument finden Sie alle Konten, die im jeweiligen Kontenplan mit ausgeliefert werden. "
        "Kontenpläne im Programm können natürlich angepasst und erweitert werden.\r\rUm sich einen eigenen "
        "übersichtlichen Kontenplan zu erstellen, können Sie in der Funktion Kontenplan verwalten diejenigen Konten "
        "markieren, welche Sie zukünftig benutzen möchten (Haken im Feld \"eigener Kontenplan\" setzen).\rAnschließend "
        "kann dann der auf diese Weise zusammengestellte Kontenplan als \"eigener Kontenplan\" ausgedruckt werden."));
    // Stays empty when the sender is none of the five buttons; then the message is shown and no
    // document is opened. A new chart button needs a branch here as well as a place in the
    // constructor's loop.
    QString dokument;
    if (sender == CB_Info_ktoplan)
        dokument = QStringLiteral("Info_Kontenplan_KVR.pdf");
    else if (sender == CB_KtoPlan_KVR_4)
        dokument = QStringLiteral("Kontenplan_KVR_4_Bereiche.pdf");
    else if (sender == CB_KtoPlan_KVR_2)
        dokument = QStringLiteral("Kontenplan_KVR_2_Bereiche.pdf");
    else if (sender == CB_KtoPlan_SKR49)
        dokument = QStringLiteral("Kontenplan_SKR49.pdf");
    else if (sender == CB_KtoPlan_SKR42)
        dokument = QStringLiteral("Kontenplan_SKR42.pdf");
    if (!dokument.isEmpty())
        openHelpDocument(dokument);
}

void TFrame_Sys_Meldungen::CB_Abbrechen_Kto_InfoClick(QObject*)
{
    // A name of its own, separate from the one that ends the cost-centre entry, so the receiver
    // can tell which panel was left.
    ProzessSignalSenden(QStringLiteral("Kontenplan_Info_beenden"));
}
