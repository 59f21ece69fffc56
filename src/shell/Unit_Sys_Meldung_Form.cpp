/*
 * Shows one notice at a time from four pages that the constructor builds. A caller opens a page
 * with ShowModal or asks for the macOS notice, which appears only if the running system is old
 * enough. The first page for check 195 leads to a second one that asks for confirmation before the
 * check is switched off in Form_Buch_Pruefungen; a double click on the first page's heading
 * switches it on again. Both changes need SchreibrechtePruefen to agree. The active tab carries
 * over between showings, so the page has to be chosen before each exec.
 */
#include "shell/Unit_Sys_Meldung_Form.h"

#include "bookkeeping/Unit_Buch_Pruefungen.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/HelpDocuments.h"
#include "services/Herstellerkontakt.h"

TForm_Sys_Meldungen* Form_Sys_Meldungen = nullptr;

namespace sys_meldung_form_detail {

// A text block at the common left edge. The caller gives the height, the text is not measured, so
// a longer text needs a larger h and a new y for what follows.
TText* absatz(QWidget* parent, const char* name, const QString& text, int y, int h)
{
    auto* t = makeControl<TText>(parent, name, text);
    t->setGeometry(24, y, 714, h);
    t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return t;
}

// Takes the paragraph's own font and changes only weight and size, so the font family stays that
// of the other texts.
TText* ueberschrift(QWidget* parent, const char* name, const QString& text, int y, int h)
{
    TText* t = absatz(parent, name, text, y, h);
    QFont f = t->font();
    f.setBold(true);
    f.setPointSize(14);
    t->setFont(f);
    t->setFontColor(Farbe::Dunkelrot);
    return t;
}

// The height is the same for each button; position and width come from the caller.
TCornerButton* knopf(QWidget* parent, const char* name, const QString& text, int x, int y, int w)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setGeometry(x, y, w, 38);
    return b;
}

} // namespace sys_meldung_form_detail

TForm_Sys_Meldungen::TForm_Sys_Meldungen(QWidget* parent) : QDialog(parent)
{
    using namespace sys_meldung_form_detail;
    setObjectName(QStringLiteral("Form_Sys_Meldungen"));
    setWindowTitle(QStringLiteral("Hinweis"));
    setModal(true);
    // All positions on the pages are absolute, so the size is fixed. The texts start at 24 and are
    // 714 wide, which leaves 24 at the right of 762.
    setFixedSize(762, 408);
    TabControl = makeControl<TTabControl>(this, "TabControl", false);
    setAlign(TabControl, TAlignLayout::Client);

    TabItem_195 = TabControl->addTab(QStringLiteral("TabItem_195"));
    Text1 = ueberschrift(TabItem_195, "Text1",
                         QStringLiteral("Bitte prüfen Sie die steuerliche Verteilung der Abschreibung auf die "
                                        "Vereinsbereiche (Plausibilitätsprüfung Code 195)"),
                         20, 56);
    // The offer of help only with an address to write to.
    const QStringList support = Kontaktzeilen(
        Herstellerkontakt(), {{Kontaktweg::EMail, QStringLiteral("\r\rGerne unterstützt Sie unser Support dabei, "
                                                                 "schreiben Sie uns einfach eine E-Mail an ")}});
    // With an empty contact list the sentence about support drops out together with its full stop,
    // and the two remaining parts still read as one text.
    absatz(TabItem_195, "Text2",
           QStringLiteral("Bei der Prüfung Ihrer Anlagen wurde ein möglicher Fehler in der Verteilung der Abschreibung "
                          "auf die Vereinsbereiche I-V-Z-W festgestellt. Bitte prüfen Sie in der Anlagenverwaltung die "
                          "Verteilung der einzelnen Anlagen.")
               + (support.isEmpty() ? QString() : support.first() + u'.')
               + QStringLiteral("\r\rBitte schalten Sie diese Meldung erst ab, nachdem Sie die Informationen "
                                "gelesen und die Verteilung geprüft haben."),
           84, 200);
    // This button and the next share a row: the first runs from 24 to 374, the second from 388 to
    // 738. Z below ends at 738 as well, the right edge of the text.
    SB_195_deaktivieren = knopf(TabItem_195, "SB_195_deaktivieren",
                                QStringLiteral("Diese Meldung zukünftig nicht mehr anzeigen"), 24, 300, 350);
    SB_195_Info = knopf(TabItem_195, "SB_195_Info", QStringLiteral("Informationen zur Plausibilitätsprüfung Code 195"),
                        388, 300, 350);
    Z = knopf(TabItem_195, "Z", QStringLiteral("OK - Weiter"), 538, 350, 200);

    // The confirmation page. It is reached from the first page, and only its upper button changes
    // the setting.
    TabItem_195_2 = TabControl->addTab(QStringLiteral("TabItem_195_2"));
    ueberschrift(TabItem_195_2, "Text_195_2",
                 QStringLiteral("Plausibilitätsprüfung \"Verteilung der Abschreibung - Code 195\" deaktivieren"), 20, 56);
    absatz(TabItem_195_2, "Text_195_3",
           QStringLiteral("Bitte deaktivieren Sie diese Prüfung nur, wenn Sie die Verteilung der Abschreibung auf die "
                          "Vereinsbereiche geprüft haben. Nach dem Deaktivieren weist das Programm nicht mehr auf "
                          "mögliche Fehler in dieser Verteilung hin."),
           84, 120);
    CB_195_deaktivieren = knopf(TabItem_195_2, "CB_195_deaktivieren",
                                QStringLiteral("Meldung zur Plausibilitätsprüfung 195 zukünftig nicht mehr anzeigen"), 24,
                                250, 714);
    CornerButton2 = knopf(TabItem_195_2, "CornerButton2",
                          QStringLiteral("Meldung zur Plausibilitätsprüfung 195 zukünftig weiter anzeigen"), 24, 300, 714);

    // The texts of this page are fixed, so only the page itself and its button are kept in
    // members.
    TabItem_Hiweis_EUER = TabControl->addTab(QStringLiteral("TabItem_Hiweis_EUER"));
    ueberschrift(TabItem_Hiweis_EUER, "Text_EUER_1",
                 QStringLiteral("Hinweis: Die Anlage EÜR muss nur von körperschaftsteuerpflichtigen Vereinen an das "
                                "Finanzamt übermittelt werden. "),
                 20, 56);
    absatz(TabItem_Hiweis_EUER, "Text_EUER_2",
           QStringLiteral("Gemeinnützige Vereine, deren Umsätze unter der Besteuerungsgrenze liegen, reichen alle drei "
                          "Jahre über das Onlineportal des Finanzamts eine Körperschaftsteuererklärung ein und fügen "
                          "die Vermögensübersicht und die Einnahmen-Überschussrechnung als PDF bei. Beide Berichte "
                          "finden Sie auf dem Reiter \"Journale / Berichte und Datenexport\".\r\rDie "
                          "Einnahmen-Überschussrechnung dort zeigt alle vier Vereinsbereiche, die Anlage EÜR nur den "
                          "wirtschaftlichen Geschäftsbetrieb."),
           84, 220);
    CB_EUER_OK = knopf(TabItem_Hiweis_EUER, "CB_EUER_OK", QStringLiteral("OK"), 538, 350, 200);

    TabItem_Betriebssystem = TabControl->addTab(QStringLiteral("TabItem_Betriebssystem"));
    // The five texts are empty until BetriebssystemTexteSetzen fills them, so this page has to be
    // opened through Betriebssystemmeldung_aufrufen and not through ShowModal alone.
    Text_Betriebssy_Ueberschrift = ueberschrift(TabItem_Betriebssystem, "Text_Betriebssy_Ueberschrift", QString(), 16, 52);
    Text_BS_1 = absatz(TabItem_Betriebssystem, "Text_BS_1", QString(), 72, 72);
    Text_BS_2 = absatz(TabItem_Betriebssystem, "Text_BS_2", QString(), 146, 72);
    Text_BS_3 = absatz(TabItem_Betriebssystem, "Text_BS_3", QString(), 220, 52);
    Text_BS_4 = absatz(TabItem_Betriebssystem, "Text_BS_4", QString(), 274, 52);
    CB_BS_Close = knopf(TabItem_Betriebssystem, "CB_BS_Close", QStringLiteral("OK - Weiter"), 538, 350, 200);

    onUserClick(SB_195_deaktivieren, this, [this] { SB_195_deaktivierenClick(SB_195_deaktivieren); });
    onUserClick(CornerButton2, this, [this] { CornerButton2Click(CornerButton2); });
    onUserClick(CB_195_deaktivieren, this, [this] { CB_195_deaktivierenClick(CB_195_deaktivieren); });
    // Within this window the double click is the only way to switch the check on again; no button
    // offers it.
    Text1->onDoubleClick = [this] { Text1DblClick(Text1); };
    onUserClick(SB_195_Info, this, [this] { SB_195_InfoClick(SB_195_Info); });
    onUserClick(Z, this, [this] { ZClick(Z); });
    // Shares the handler of Z, since both buttons do nothing but close the window.
    onUserClick(CB_BS_Close, this, [this] { ZClick(CB_BS_Close); });
    onUserClick(CB_EUER_OK, this, [this] { CB_EUER_OKClick(CB_EUER_OK); });
}

// The page must be one of this window's own. It is set first because exec returns only after the
// window has been closed.
void TForm_Sys_Meldungen::ShowModal(TTabItem* seite)
{
    TabControl->setActiveTab(seite);
    exec();
}

// The page is chosen even if the notice then stays away. That has no effect on later notices,
// because ShowModal sets its own page.
void TForm_Sys_Meldungen::Betriebssystemmeldung_aufrufen()
{
    TabControl->setActiveTab(TabItem_Betriebssystem);
    if (BetriebssystemTexteSetzen(QOperatingSystemVersion::current()))
        exec();
}

// When the result is false, the texts keep what they held before, so the page must not be shown
// then.
bool TForm_Sys_Meldungen::BetriebssystemTexteSetzen(const QOperatingSystemVersion& version)
{
    if (version.type() != QOperatingSystemVersion::MacOS)
        return false;
    const int major = version.majorVersion();
    // Qt reports an unknown minor version as -1; it is raised to 0 so that the text never shows a
    // negative number.
    const int minor = std::max(0, version.minorVersion());
    // Both parts must hold: 10.14 passes, 10.15 fails on the minor number, and 11.0 fails on the
    // major number although its minor number is small.
    if (!(major <= 10 && minor <= 14))
        return false;
    Text_Betriebssy_Ueberschrift->setTextCR(
        QStringLiteral("Achtung: Diese Appleversion wird von den Programmen der KVR Software nicht mehr lange "
                       "unterstützt!"));
    // For version 10.13 the first sentence names "MacOS Version 10.13"; the "\r" separates it from
    // the explanation.
    Text_BS_1->setTextCR(QStringLiteral("Sie setzen aktuell die MacOS Version ") + QString::number(major)
                         + QStringLiteral(".") + QString::number(minor) + QStringLiteral(" ein.") + QStringLiteral("\r")
                         + QStringLiteral("Um die Produkte der KVR Software immer auf dem neusten technischen Stand zu "
                                          "halten, werden diese laufend an die aktuellen Apple Systeme (MacOS "
                                          "Versionen) angepasst."));
    Text_BS_2->setTextCR(
        QStringLiteral("In diesem Zusammenhang können wir die Lauffähigkeit auf der aktuellsten, sowie auf den beiden "
                       "zuvor erschienenen MacOS Versionen sicherstellen. Das Programm wird insofern auch in Zukunft "
                       "unter den Versionen 12 - Monterey, 11 - Big Sur und 10.15 - Catalina funktionieren."));
    Text_BS_3->setTextCR(
        QStringLiteral("Programme und Updates, die wir zukünftig veröffentlichen, werden nur noch auf den zuvor "
                       "genannten neueren MacOS Versionen lauffähig sein."));
    Text_BS_4->setTextCR(
        QStringLiteral("Ältere MacOS Versionen können wir leider auf Grund der fehlenden Abwärtskompatibilität nicht "
                       "mehr unterstützen."));
    return true;
}

// Only turns to the confirmation page; the check is still active afterwards.
void TForm_Sys_Meldungen::SB_195_deaktivierenClick(QObject*)
{
    TabControl->setActiveTab(TabItem_195_2);
}

// Keeps the check and goes back to the first page. The window stays open until the user closes it
// there.
void TForm_Sys_Meldungen::CornerButton2Click(QObject*)
{
    TabControl->setActiveTab(TabItem_195);
}

// Without write permission nothing changes and the window stays on the confirmation page.
void TForm_Sys_Meldungen::CB_195_deaktivierenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    // The same first argument as in Text1DblClick; only the flag differs. Both calls must keep
    // addressing the same check, or the double click would no longer undo this one.
    Form_Buch_Pruefungen->PruefungUmschalten(1, false);
    showMessage(QStringLiteral("Die Prüfung des Plausibilitätscodes 195 wurde deaktiviert"));
    close();
}

// The counterpart of CB_195_deaktivierenClick. It needs the same write permission but leaves the
// window open, so the user can go on reading the notice.
void TForm_Sys_Meldungen::Text1DblClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    Form_Buch_Pruefungen->PruefungUmschalten(1, true);
    showMessage(QStringLiteral("Die Prüfung des Fehlercodes 195 wurde wieder aktiviert"));
}

// The notice stays open behind the document, and the setting of the check is not touched.
void TForm_Sys_Meldungen::SB_195_InfoClick(QObject*)
{
    openHelpDocument(QStringLiteral("Info_Afa_Verteilung.pdf"));
}

// Closing leaves the check as it is, so this is not a way to confirm or to switch off anything.
void TForm_Sys_Meldungen::ZClick(QObject*)
{
    close();
}

void TForm_Sys_Meldungen::CB_EUER_OKClick(QObject*)
{
    close();
}
