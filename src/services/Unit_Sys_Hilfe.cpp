/*
 * Builds the help frame: a tab control with one page per help topic, and a menu column at its
 * right edge with buttons for the video site, the manual, the version history and closing. The
 * constructor creates all pages at once and leaves TI_leer active; here only the version history
 * button switches pages afterwards. Closing takes one of three routes, chosen by the shared value
 * SignalDeckkraft. A double click on the heading of the version page asks for a password, whose
 * hash decides whether the service tool is opened.
 */
#include "services/Unit_Sys_Hilfe.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Settings.h"
#include "platform/crypto/Components.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/HelpDocuments.h"
#include "services/Herstellerkontakt.h"
#include "services/ShellHooks.h"

#include <QScrollArea>
#include <QShortcut>
#include <cmath>

FrameZeiger<TFrame_Sys_Hilfe> Frame_Sys_Hilfe;

namespace sys_hilfe_detail {

// SHA3-512 of the service tool's access code as it has always been; a
// deployment sets its own under "Zugang/Servicetool".
constexpr const char* kServicetoolZugang =
    "B2FC6025DD2F5526ABE29D3ABA7A4927F4F946D85A9EC7FA0E42635E7A96F9C476E78D85329266A3543AEA6884E275FB51140F1FD5A85A2E93E"
    "D4BBA3CC978F2";

// The tab's name is also the key for Hilfetext, so renaming a page here without its help text
// leaves it with the heading only. In that case the space below the heading stays free for the
// caller, as TI_Versionen uses it for its memo. Pass `heading` when the heading itself is needed
// later.
TTabItem* seite(TTabControl* tc, const char* name, const QString& ueberschrift, TText** heading = nullptr)
{
    TTabItem* ti = tc->addTab(QString::fromLatin1(name));
    TText* h = makeHeading(ti, "Text_Ueberschrift", ueberschrift, 16);
    h->resize(600, 40);
    setMargins(h, QMargins(24, 16, 24, 0));
    setAlign(h, TAlignLayout::Top);
    if (heading)
        *heading = h;
    const QString text = Hilfetext(QString::fromLatin1(name));
    if (!text.isEmpty()) {
        auto* rollen = new QScrollArea(ti);
        rollen->setObjectName(QStringLiteral("Scroll_Hilfetext"));
        rollen->setFrameShape(QFrame::NoFrame);
        rollen->setWidgetResizable(true);
        // The selector reaches the viewport and the text widget inside it, so the page's own
        // background shows through both.
        rollen->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        // Created without a parent because setWidget below hands ownership to the scroll area.
        auto* t = new TText(nullptr);
        t->setObjectName(QStringLiteral("Text_Hilfe"));
        // Plain text keeps characters such as < and & in the help texts from being read as markup.
        t->setTextFormat(Qt::PlainText);
        t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        t->setContentsMargins(0, 0, 12, 12);
        // Placed while still empty, the text is laid out when its page is
        // first shown, not for every page at the start.
        rollen->setWidget(t);
        t->setTextCR(text);
        setMargins(rollen, QMargins(24, 8, 12, 8));
        setAlign(rollen, TAlignLayout::Client);
    }
    return ti;
}

TText* zwischentitel(QWidget* parent, const QString& text, int y)
{
    TText* t = makeHeading(parent, "Text_Zwischentitel", text, 12);
    // Left edge 20 and width 240 match the menu buttons and leave 20 free on the right of the 280
    // wide column.
    t->setGeometry(20, y, 240, 24);
    return t;
}

} // namespace sys_hilfe_detail

TFrame_Sys_Hilfe::TFrame_Sys_Hilfe(QWidget* parent) : TFrame(parent)
{
    using sys_hilfe_detail::seite;
    using sys_hilfe_detail::zwischentitel;
    setObjectName(QStringLiteral("Frame_Sys_Hilfe"));
    Rect_Hilfe = makePanel(this, "Rect_Hilfe", 1000, 580);
    Rect_Help_Menu = makeControl<TRectangle>(Rect_Hilfe, "Rect_Help_Menu");
    Rect_Help_Menu->setFillColor(0xFFFAF3F3);
    Rect_Help_Menu->resize(280, 580);
    setMargins(Rect_Help_Menu, QMargins(0, 1, 1, 1));
    setAlign(Rect_Help_Menu, TAlignLayout::Right);
    // Each subheading sits 28 above the first button of its group: 24 and 52, 110 and 138, 250 and
    // 278. Move both together.
    zwischentitel(Rect_Help_Menu, QStringLiteral("Lernvideos"), 24);
    zwischentitel(Rect_Help_Menu, QStringLiteral("PDF Dokumente"), 110);
    zwischentitel(Rect_Help_Menu, QStringLiteral("Zusatzfunktionen"), 250);
    // The table holds the addresses of the member pointers, so the loop below fills the members
    // themselves. They must be set before the click handlers are connected further down.
    const struct { TCornerButton** knopf; const char* name; const char* text; int y; } knoepfe[] = {
        {&CB_Video_1, "CB_Video_1", "Gesamte Video- Lernplattform", 52},
        {&CornerButton5, "CornerButton5", "Anwenderhandbuch", 138},
        {&CornerButton7, "CornerButton7", "Hilfe schließen", 186},
        {&CB_Versionsinfo, "CB_Versionsinfo", "Änderungshistorie Versionen", 278},
    };
    for (const auto& k : knoepfe) {
        *k.knopf = makeControl<TCornerButton>(Rect_Help_Menu, k.name, QString::fromUtf8(k.text));
        (*k.knopf)->setGeometry(20, k.y, 240, 38);
    }
    TabControl_Hilfe = makeControl<TTabControl>(Rect_Hilfe, "TabControl_Hilfe", false);
    setMargins(TabControl_Hilfe, QMargins(1, 1, 0, 1));
    setAlign(TabControl_Hilfe, TAlignLayout::Client);
    TI_leer = seite(TabControl_Hilfe, "TI_leer", QStringLiteral("Programmhilfe"));
    TI_USt = seite(TabControl_Hilfe, "TI_USt", QStringLiteral("Hilfe zur Umsatzsteuerverbuchung"));
    TI_UST_S_VZ = seite(TabControl_Hilfe, "TI_UST_S_VZ", QStringLiteral("Hilfe zur Umsatzsteuer Sondervorauszahlung"));
    TI_Buchhaltung = seite(TabControl_Hilfe, "TI_Buchhaltung",
                           QStringLiteral("Programmhilfe zur Finanzbuchhaltung (Buchungseingabe)"));
    TI_Kostenrechnunung = seite(TabControl_Hilfe, "TI_Kostenrechnunung", QStringLiteral("Programmhilfe zur Kostenrechnung"));
    TI_Spendenmodul = seite(TabControl_Hilfe, "TI_Spendenmodul", QStringLiteral("Programmhilfe zur Spendenverwaltung"));
    TI_Analgenverwaltung = seite(TabControl_Hilfe, "TI_Analgenverwaltung", QStringLiteral("Programmhilfe zum Anlagenmodul"));
    // This page also hands back its heading, because Text50 gets its own colour and the double
    // click handler.
    TI_Versionen = seite(TabControl_Hilfe, "TI_Versionen", QStringLiteral("Änderungshistorie Versionen"), &Text50);
    Text50->setObjectName(QStringLiteral("Text50"));
    Text50->setFontColor(Farbe::Dunkelrot);
    Memo_Versionen = makeControl<TMemo>(TI_Versionen, "Memo_Versionen");
    Memo_Versionen->setReadOnly(true);
    // Filled once, when the frame is built; opening the page later only shows this text.
    Memo_Versionen->setPlainText(Versionshistorie());
    setMargins(Memo_Versionen, QMargins(24, 8, 16, 16));
    setAlign(Memo_Versionen, TAlignLayout::Client);
    const struct { TTabItem** seite; const char* name; const char* titel; } doku[] = {
        {&TabItem_Doku_Alle_Herunterladen, "TabItem_Doku_Alle_Herunterladen", "Hilfe: Alle Dokumente herunterladen"},
        {&TabItem_Doku_Allgemein, "TabItem_Doku_Allgemein", "Hilfe zur Dokumentenverwaltung"},
        {&TabItem_Doku_auf_Server_pruefen, "TabItem_Doku_auf_Server_pruefen", "Hilfe: Dokumente auf dem Server prüfen"},
        {&TabItem_Doku_Loeschen, "TabItem_Doku_Loeschen", "Hilfe: Dokumente löschen"},
        {&TabItem_Doku_Passwort_Aendern, "TabItem_Doku_Passwort_Aendern", "Hilfe: Passwort der Dokumentenablage ändern"},
        {&TabItem_Doku_Serverumzug, "TabItem_Doku_Serverumzug", "Hilfe: Umzug der Dokumente auf einen anderen Server"},
        {&TabItem_Doku_Speicherort, "TabItem_Doku_Speicherort", "Hilfe: Speicherort der Dokumente"},
    };
    for (const auto& d : doku)
        *d.seite = seite(TabControl_Hilfe, d.name, QString::fromUtf8(d.titel));
    TabControl_Hilfe->setActiveTab(TI_leer);

    onUserClick(CornerButton7, this, [this] { CornerButton7Click(CornerButton7); });
    onUserClick(CornerButton5, this, [this] { CornerButton5Click(CornerButton5); });
    onUserClick(CB_Video_1, this, [this] { CB_Video_1Click(CB_Video_1); });
    onUserClick(CB_Versionsinfo, this, [this] { CB_VersionsinfoClick(CB_Versionsinfo); });
    Text50->onDoubleClick = [this] { Text50DblClick(Text50); };
    // Escape closes the help as "Hilfe schließen" does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), Rect_Hilfe);
    // Escape acts only while the focus is in Rect_Hilfe or one of its children, so other screens
    // keep the key for themselves.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // Goes through the button's click, so Escape takes the same closing route and does nothing
    // while the button is disabled.
    connect(escape, &QShortcut::activated, CornerButton7, &QAbstractButton::click);
}

void TFrame_Sys_Hilfe::CornerButton7Click(QObject*)
{
    // 1.0 is exact in floating point and can be compared directly, but 0.99 is not, so the second
    // test rounds to whole hundredths. For example 0.99 and 0.994 both give 99, while 0.996 gives
    // 100 and, not being 1.0 either, falls to the last branch like every other value.
    if (SignalDeckkraft == 1.0)
        Form_DataCon->CallSubroutine(1901);
    else if (std::lround(SignalDeckkraft * 100) == 99)
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    else
        RechteckSignalSenden(nullptr, 0);
}

void TFrame_Sys_Hilfe::CornerButton5Click(QObject*)
{
    openHelpDocument(QStringLiteral("HandbuchKVRKasimo.pdf"));
}

void TFrame_Sys_Hilfe::CB_Video_1Click(QObject*)
{
    // If the page cannot be opened, the message shows its address, so the user can still enter it
    // in a browser by hand.
    if (!messages().openDocument(Lernvideoseite()))
        showMessage(QStringLiteral("Die Lernplattform \"%1\" konnte nicht im Internetbrowser geöffnet werden.")
                        .arg(Lernvideoseite()));
}

void TFrame_Sys_Hilfe::CB_VersionsinfoClick(QObject*)
{
    TabControl_Hilfe->setActiveTab(TI_Versionen);
}

void TFrame_Sys_Hilfe::Text50DblClick(QObject*)
{
    // Zero or a negative ID counts as no client being open, and the password prompt is then not
    // shown.
    if (AktVereinsstammID <= 0) {
        showMessage(QStringLiteral("Rufen Sie zuerst einen Mandanten auf, um diese Funktion auszuführen."));
        return;
    }
    // Whichever button closes the prompt, what was typed is checked.
    const auto eingabe = messages().askTextEntry(QStringLiteral("Passwortabfrage"), QStringLiteral("Passwort:"),
                                                 QString(), true);
    ServicetoolZugangPruefen(eingabe.text);
}

// Hashes the input and compares it with the expected hash; a mismatch returns without any message.
void TFrame_Sys_Hilfe::ServicetoolZugangPruefen(const QString& Eingabe)
{
    // The setting holds the SHA3-512 hash as 128 hex digits, not the access code itself. The
    // built-in value applies only when the setting is absent. Spaces or a line break around the
    // configured hash and the case of its digits make no difference.
    const QString soll =
        Settings::value(QStringLiteral("Zugang/Servicetool"), QString::fromLatin1(sys_hilfe_detail::kServicetoolZugang));
    if (Sha3Hash(Sha3Hash::Output::Hex, crypto::Sha3Bits::Bits512).hash(Eingabe).compare(soll.trimmed(),
                                                                                         Qt::CaseInsensitive)
        != 0)
        return;
    // The subroutine runs before the tool opens. The hook is optional: when none is set, only the
    // subroutine runs.
    Form_DataCon->CallSubroutine(10700);
    if (shellHooks().servicetoolOeffnen)
        shellHooks().servicetoolOeffnen();
}
