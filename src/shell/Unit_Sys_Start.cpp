/*
 * Builds the start page with the list of registered clubs, the login fields, the buttons and the
 * hints beside them, and reacts to their input. Gridbereiten brings it up to date: it reads the
 * remembered user name from a small file, fills the list from the database and shows one of two
 * button groups, depending on whether the list has a club. StartNameSpeichern writes the file that
 * Gridbereiten reads. The load button, a double click in the list and Enter in the password field
 * lead to the same load handler.
 */
#include "shell/Unit_Sys_Start.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Nutzername.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Hilfe.h"
#include "shell/Fernwartung.h"

#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QSaveFile>
#include <iterator>

TFrame_Sys_Start* Frame_Sys_Start = nullptr;

namespace sys_start_detail {

TText* beschriftung(QWidget* parent, const QString& text, int x, int y, int w)
{
    auto* t = makeControl<TText>(parent, "Text_Beschriftung", text);
    t->setGeometry(x, y, w, 22);
    return t;
}

// All buttons have one size, so two columns at x 0 and 288 leave a gap of 20 and end at 556, the
// width of the list.
TCornerButton* knopf(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setGeometry(x, y, 268, 38);
    return b;
}

} // namespace sys_start_detail

// Reading and writing both take the path from here. The file name is appended directly, so
// Datenpfad has to be set before and end with a separator.
QString startNameFile()
{
    return Datenpfad + QStringLiteral("KVR_StartName.ini");
}

TFrame_Sys_Start::TFrame_Sys_Start(QWidget* parent) : TFrame(parent)
{
    using namespace sys_start_detail;
    setObjectName(QStringLiteral("Frame_Sys_Start"));
    Rectangle_Background = makePanel(this, "Rectangle_Background", 1000, 580);

    // The list is as wide as its three columns (130, 310, 90) and a scroll bar.
    constexpr int links = 24;
    // The columns take 130 + 310 + 90 = 530, which leaves 26 for the scroll bar and the frame.
    constexpr int breite = 556;
    Text_Liste_Vereine = makeHeading(Rectangle_Background, "Text_Liste_Vereine",
                                     QStringLiteral("Liste der registrierten Mandanten"), 14);
    Text_Liste_Vereine->setGeometry(links, 20, breite, 30);
    // Seven columns to match the seven groups of heading, field and width that Gridbereiten passes
    // to FillGrid; the last four groups are empty and their columns are hidden below.
    StringGrid_Vereine = makeControl<TStringGrid>(Rectangle_Background, "StringGrid_Vereine", 7);
    StringGrid_Vereine->setGeometry(links, 56, breite, 230);
    StringGrid_Vereine->setHorizontalHeaderLabels(
        {QStringLiteral("Nummer"), QStringLiteral("Mandantenname"), QStringLiteral("Status")});
    StringGrid_Vereine->setColumnWidth(0, 130);
    StringGrid_Vereine->setColumnWidth(1, 310);
    StringGrid_Vereine->setColumnWidth(2, 90);
    for (int c = 3; c < 7; ++c)
        StringGrid_Vereine->setColumnHidden(c, true);
    // Lies exactly over the club list, so only one of the two may be visible at a time.
    Text_StartMac = makeControl<TText>(Rectangle_Background, "Text_StartMac");
    Text_StartMac->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text_StartMac->setGeometry(links, 56, breite, 230);
    Text_StartMac->hide();

    beschriftung(Rectangle_Background, QStringLiteral("Nutzername"), links, 298, breite);
    Edit_Start_Benutzername = makeControl<TEdit>(Rectangle_Background, "Edit_Start_Benutzername");
    Edit_Start_Benutzername->setMaxLength(40);
    Edit_Start_Benutzername->setPlaceholderText(QStringLiteral("(geben Sie hier Ihren Vor- und Nachnamen ein)"));
    Edit_Start_Benutzername->setGeometry(links, 322, breite, 30);
    beschriftung(Rectangle_Background, QStringLiteral("Anwendungspasswort"), links, 360, 200);
    Edit_Start_Anwednungspasswort = makeControl<TEdit>(Rectangle_Background, "Edit_Start_Anwednungspasswort");
    Edit_Start_Anwednungspasswort->setMaxLength(30);
    Edit_Start_Anwednungspasswort->setEchoMode(QLineEdit::Password);
    // The field ends 92 before the right edge: 84 for the button that shows the password and a gap
    // of 8.
    Edit_Start_Anwednungspasswort->setGeometry(links, 384, breite - 92, 30);
    PasswordEditButton_Start =
        makeControl<TSpeedButton>(Rectangle_Background, "PasswordEditButton_Start", QStringLiteral("anzeigen"));
    PasswordEditButton_Start->setCheckable(true);
    PasswordEditButton_Start->setGeometry(links + breite - 84, 384, 84, 30);
    Text_Passwort_aendern = makeControl<TText>(Rectangle_Background, "Text_Passwort_aendern",
                                               QStringLiteral("Anwendungspasswort ändern"));
    Text_Passwort_aendern->setFontColor(Farbe::Dunkelrot);
    Text_Passwort_aendern->setWordWrap(false);
    Text_Passwort_aendern->setGeometry(links + breite - 260, 360, 260, 22);
    Text_Passwort_aendern->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text_Passwort_aendern->setCursor(Qt::PointingHandCursor);

    // The buttons are children of this layout, so Gridbereiten shows or hides the whole group with
    // one call. The group for an empty list takes the same place, and only one of them may be
    // visible.
    Layout_Bt_Verein_angelegt = makeControl<TLayout>(Rectangle_Background, "Layout_Bt_Verein_angelegt");
    Layout_Bt_Verein_angelegt->setGeometry(links, 428, breite, 140);
    CornerButton_Start_Verein_laden = knopf(Layout_Bt_Verein_angelegt, "CornerButton_Start_Verein_laden",
                                            QStringLiteral("Markierten Mandanten laden"), 0, 0);
    CornerButton_Start_Passwort = knopf(Layout_Bt_Verein_angelegt, "CornerButton_Start_Passwort",
                                        QStringLiteral("Nutzer und Passwörter"), 288, 0);
    CornerButton_Start_Neuen_Verein = knopf(Layout_Bt_Verein_angelegt, "CornerButton_Start_Neuen_Verein",
                                            QStringLiteral("Neuen Mandanten registrieren"), 0, 48);
    CornerButton_Start_Hilfe = knopf(Layout_Bt_Verein_angelegt, "CornerButton_Start_Hilfe",
                                     QStringLiteral("Hilfe / Videos"), 288, 48);
    CB_Fernwartung = knopf(Layout_Bt_Verein_angelegt, "CB_Fernwartung", QStringLiteral("Fernwartung"), 0, 96);
    CB_Beenden = knopf(Layout_Bt_Verein_angelegt, "CB_Beenden", QStringLiteral("Beenden"), 288, 96);
    Layout_Bt_Verein_nicht_angelegt = makeControl<TLayout>(Rectangle_Background, "Layout_Bt_Verein_nicht_angelegt");
    Layout_Bt_Verein_nicht_angelegt->setGeometry(links, 428, breite, 140);
    CB_NochKeinVerein_NeuenVerein = knopf(Layout_Bt_Verein_nicht_angelegt, "CB_NochKeinVerein_NeuenVerein",
                                          QStringLiteral("Neuen Mandanten registrieren"), 0, 0);
    CB_NochKeinVerein_Hilfe = knopf(Layout_Bt_Verein_nicht_angelegt, "CB_NochKeinVerein_Hilfe",
                                    QStringLiteral("Hilfe / Videos"), 288, 0);
    CB_NochKeinVerein_Beenden = knopf(Layout_Bt_Verein_nicht_angelegt, "CB_NochKeinVerein_Beenden",
                                      QStringLiteral("Beenden"), 0, 48);
    Layout_Bt_Verein_nicht_angelegt->hide();

    Rectangle_Hilfe = makeControl<TRectangle>(Rectangle_Background, "Rectangle_Hilfe");
    Rectangle_Hilfe->setFillColor(Farbe::Schneeweiss);
    Rectangle_Hilfe->setGeometry(600, 20, 376, 536);
    TextAchtung = makeHeading(Rectangle_Hilfe, "TextAchtung", QStringLiteral("Willkommen"), 16);
    TextAchtung->setGeometry(20, 16, 336, 32);
    // Plain UTF-8 literals; they are decoded with fromUtf8 below, without which the umlauts could
    // come out wrong.
    const char* const hinweise[] = {
        "Im Rollbalken auf der linken Seite sehen Sie sämtliche Mandanten, die derzeit im Programm registriert sind. ",
        "Sofern Sie das erste Mal mit dem Programm arbeiten, empfehlen wir Ihnen, das Video anzuschauen, in dem die "
        "Funktionen des Programms erklärt werden. Klicken Sie hierzu auf den Button \"Hilfe / Videos\".",
        "Durch einen Klick auf den Button \"Nutzer und Passwörter\" können zusätzliche Nutzer angelegt bzw. "
        "Passwörter geändert werden.",
        "Um einen Mandanten zu laden, markieren Sie ihn in der Liste, geben Ihren Namen und Ihr "
        "Anwendungspasswort ein und klicken auf \"Markierten Mandanten laden\".",
    };
    // Top of the next hint, moved on by the height of each one. A hint at 64 that needs a height
    // of 48 puts the next one at 64 + 48 + 14 = 126.
    int y = 64;
    // Becomes the top of the third hint, the first of those hidden while no club is registered;
    // the hint on a new computer is placed there.
    int ohneVereinY = 0;
    for (size_t i = 0; i < std::size(hinweise); ++i) {
        auto* t = makeControl<TText>(Rectangle_Hilfe, "Text_Hinweis", QString::fromUtf8(hinweise[i]));
        t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The texts wrap, so their height follows from the font and the width. The width measured
        // here has to be the one set below, or lines would be cut off.
        const int hoehe = t->heightForWidth(336);
        t->setGeometry(20, y, 336, hoehe);
        // The hints on the users and on loading a club need a club in the list.
        if (i == 2)
            ohneVereinY = y;
        // Gridbereiten switches these hints on and off together, so a hint added behind them is
        // treated as one that needs a club.
        if (i >= 2)
            m_hinweiseMitVerein.push_back(t);
        y += hoehe + 14;
    }
    // In their place on an empty list: where one begins with the backup of
    // another computer.
    Text_Hinweis_Neuer_Computer = makeControl<TText>(
        Rectangle_Hilfe, "Text_Hinweis_Neuer_Computer",
        QStringLiteral("Haben Sie eine Datensicherung von einem anderen Computer? Registrieren Sie den Mandanten mit "
                       "derselben Mandantennummer und laden Sie danach die Sicherung zurück. Die Schritte beschreibt "
                       "das Anwenderhandbuch (\"Hilfe / Videos\") unter \"Datensicherung auf einem neuen Computer "
                       "zurückladen\"."));
    Text_Hinweis_Neuer_Computer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Shares its place with the third hint. Gridbereiten has to show either this text or the
    // collected hints, otherwise they overlap.
    Text_Hinweis_Neuer_Computer->setGeometry(20, ohneVereinY, 336, Text_Hinweis_Neuer_Computer->heightForWidth(336));
    Text_Hinweis_Neuer_Computer->hide();
    Text_start = makeControl<TText>(Rectangle_Hilfe, "Text_start");
    Text_start->setGeometry(20, 424, 336, 100);
    Text_start->setAlignment(Qt::AlignLeft | Qt::AlignBottom);

    // Connects a button to a member handler and passes the button as Sender; the frame as context
    // ends the connection when it is destroyed.
    const auto klick = [this](QAbstractButton* b, void (TFrame_Sys_Start::*handler)(QObject*)) {
        connect(b, &QAbstractButton::clicked, this, [this, b, handler] { (this->*handler)(b); });
    };
    klick(CornerButton_Start_Verein_laden, &TFrame_Sys_Start::CornerButton_Start_Verein_ladenClick);
    klick(CornerButton_Start_Passwort, &TFrame_Sys_Start::CornerButton_Start_PasswortClick);
    klick(CornerButton_Start_Neuen_Verein, &TFrame_Sys_Start::CornerButton_Start_Neuen_VereinClick);
    // The buttons of the group for an empty list use the same handlers as their counterparts in
    // the other group, so both behave alike.
    klick(CB_NochKeinVerein_NeuenVerein, &TFrame_Sys_Start::CornerButton_Start_Neuen_VereinClick);
    klick(CornerButton_Start_Hilfe, &TFrame_Sys_Start::CornerButton_Start_HilfeClick);
    klick(CB_NochKeinVerein_Hilfe, &TFrame_Sys_Start::CornerButton_Start_HilfeClick);
    klick(CB_Fernwartung, &TFrame_Sys_Start::CB_FernwartungClick);
    klick(CB_Beenden, &TFrame_Sys_Start::CB_BeendenClick);
    klick(CB_NochKeinVerein_Beenden, &TFrame_Sys_Start::CB_BeendenClick);
    // The button is checkable, so its state alone decides on the echo mode and the caption, and
    // the typed password stays in the field.
    connect(PasswordEditButton_Start, &QAbstractButton::toggled, this, [this](bool zeigen) {
        Edit_Start_Anwednungspasswort->setEchoMode(zeigen ? QLineEdit::Normal : QLineEdit::Password);
        PasswordEditButton_Start->setText(zeigen ? QStringLiteral("verbergen") : QStringLiteral("anzeigen"));
    });
    Text_Passwort_aendern->onClick = [this] { Text_Passwort_aendernClick(Text_Passwort_aendern); };
    Rectangle_Hilfe->onClick = [this] { Rectangle_HilfeClick(Rectangle_Hilfe); };
    Text_start->onDoubleClick = [this] { Text_startDblClick(Text_start); };
    // A double click on a club loads it, as "Markierten Mandanten laden" does.
    connect(StringGrid_Vereine, &QTableWidget::cellDoubleClicked, this,
            [this] { CornerButton_Start_Verein_laden->click(); });
    // Needed for eventFilter to see the keys of this field before the field handles them.
    Edit_Start_Anwednungspasswort->installEventFilter(this);
    // Cleans the name when the field is left, not while the user is still typing.
    Edit_Start_Benutzername->onExit = [this] { Edit_Start_BenutzernameExit(Edit_Start_Benutzername); };
    // The name remembered from the last start is typed anew more often
    // than corrected.
    Edit_Start_Benutzername->setSelectedOnClick(true);
}

// Turns Return and the Enter key of the number pad into the one key code 13 that the handler
// knows. The event ends here, so the field does not handle the key a second time; everything else
// goes on to the base class.
bool TFrame_Sys_Start::eventFilter(QObject* o, QEvent* e)
{
    if (o == Edit_Start_Anwednungspasswort && e->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // A variable of its own, because the handler takes the key by reference.
            int key = 13;
            Edit_Start_AnwednungspasswortKeyDown(o, key);
            return true;
        }
    }
    return TFrame::eventFilter(o, e);
}

// Brings the page to the present state and can be called again after the clubs have changed. The
// remembered name then replaces what stands in the name field.
void TFrame_Sys_Start::Gridbereiten()
{
    QFile datei(startNameFile());
    // Without a file, as before the first login is remembered, the name field is left as it is.
    if (datei.open(QIODevice::ReadOnly)) {
        QString name = QString::fromUtf8(datei.readLine());
        // readLine keeps the line end, and the file is not opened in text mode, so a line feed and
        // a carriage return before it both have to be cut off.
        while (name.endsWith(u'\n') || name.endsWith(u'\r'))
            name.chop(1);
        // Zero characters would be invisible in the field and still be part of the name.
        name.remove(QChar(u'\0'));
        Edit_Start_Benutzername->setText(name);
        // Typing replaces it also where the field holds the focus already.
        Edit_Start_Benutzername->selectAll();
    }

    // One row per club with a booking period; the name of its latest period.
    Dataset& q = Form_DataCon->Qu_Help;
    // The select relies on a rule of SQLite: beside a single max() the plain columns come from the
    // row that holds the maximum. With "Chor" in an earlier period and "Chor e.V." in the latest,
    // the list shows "Chor e.V."; without max() the name could come from either period. The inner
    // join leaves out clubs that have no period.
    Form_DataCon->TabOeffnen(
        q, QStringLiteral("select vereinsstamm.vereinsnummer, vereine.offline_online, vereinsstamm.vereinsname, "
                          "max(vereinsstamm.periode) as letzte_periode from vereinsstamm inner join vereine "
                          "on vereinsstamm.vereinsnummer = vereine.vereinsnummer group by vereine.vereinsnummer "
                          "order by vereine.vereinsnummer"));
    q.last();
    // Decided by the list itself, so a club without a booking period counts as none here, while
    // PruefObVereinAngelegt looks at the table vereine alone.
    const bool keinVerein = q.isEmpty();
    // The two groups always get opposite states, and so do the hints that share a place, which
    // keeps them from covering each other.
    Layout_Bt_Verein_nicht_angelegt->setVisible(keinVerein);
    Layout_Bt_Verein_angelegt->setVisible(!keinVerein);
    Text_Hinweis_Neuer_Computer->setVisible(keinVerein);
    for (TText* t : m_hinweiseMitVerein)
        t->setVisible(!keinVerein);
    // The query was moved to its end above; it is set back to the first club before the grid is
    // filled.
    q.first();
    // Each visible column is given as heading, field name and width; the widths repeat those set
    // in the constructor and should be changed together with them.
    Form_DataCon->FillGrid(StringGrid_Vereine, q, QStringLiteral("Nummer"), QStringLiteral("vereinsnummer"), 130,
                           QStringLiteral("Mandantenname"), QStringLiteral("vereinsname"), 310,
                           QStringLiteral("Status"), QStringLiteral("offline_online"), 90, QString(), QString(), 0,
                           QString(), QString(), 0, QString(), QString(), 0, QString(), QString(), 0);
    q.close();
    // A name too long for its column is shown whole as tooltip.
    for (int zeile = 0; zeile < StringGrid_Vereine->rowCount(); ++zeile)
        if (QTableWidgetItem* name = StringGrid_Vereine->item(zeile, 1))
            name->setToolTip(name->text());
}

// For actions that need a club: returns whether the table vereine has a row and, if not, tells the
// user how to register one, so the caller need not show a message of its own.
bool TFrame_Sys_Start::PruefObVereinAngelegt()
{
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from vereine"));
    // Taken before the query is closed, because this shared query has to be closed before the
    // message waits for the user.
    const bool vorhanden = !q.isEmpty();
    q.close();
    if (!vorhanden)
        messages().showMessage(QStringLiteral("Es ist noch kein Mandant im Programm angelegt.\r\rBitte legen Sie "
                                              "zuerst über den Button \"Neuen Mandanten registrieren\" einen "
                                              "Mandanten an."));
    return vorhanden;
}

void TFrame_Sys_Start::StartNameSpeichern()
{
    // Written whole or not at all; a name that cannot be kept only costs
    // typing it again at the next start.
    QSaveFile datei(startNameFile());
    if (!datei.open(QIODevice::WriteOnly))
        return;
    // The name as the login takes it, so that the next start offers the
    // name of the user, not what was pasted around it.
    datei.write(trimmedUserName(Edit_Start_Benutzername->text()).toUtf8());
    // Ends the single line that Gridbereiten reads back and strips of its line end.
    datei.write("\n");
    // QSaveFile writes to a temporary file and puts it in place of the old one only here; without
    // commit the earlier name would stay.
    datei.commit();
}

// Calls the load handler directly with the load button as Sender, so Enter in the password field
// acts like a click on that button.
void TFrame_Sys_Start::Edit_Start_AnwednungspasswortKeyDown(QObject*, int& Key)
{
    if (Key == 13)
        CornerButton_Start_Verein_ladenClick(CornerButton_Start_Verein_laden);
}

void TFrame_Sys_Start::Edit_Start_BenutzernameExit(QObject*)
{
    const QString bereinigt = Form_DataCon->ApostrophEntfernen(Edit_Start_Benutzername->text());
    // The text is set only when something was removed, since setText would otherwise reset the
    // cursor and the undo history of an unchanged name.
    if (bereinigt != Edit_Start_Benutzername->text())
        Edit_Start_Benutzername->setText(bereinigt);
}

// The text link opens the same place as the button for users and passwords; only the Sender
// differs.
void TFrame_Sys_Start::Text_Passwort_aendernClick(QObject*)
{
    CornerButton_Start_PasswortClick(Text_Passwort_aendern);
}

void TFrame_Sys_Start::CornerButton_Start_HilfeClick(QObject*)
{
    // The tab is chosen before the help page is called up, so that it does not appear with the tab
    // of the last visit.
    Frame_Sys_Hilfe->TabControl_Hilfe->setActiveTab(Frame_Sys_Hilfe->TI_leer);
    RechteckSignalSenden(Frame_Sys_Hilfe->Rect_Hilfe, 0.99);
}

void TFrame_Sys_Start::CB_FernwartungClick(QObject*)
{
    startRemoteSupport();
}

void TFrame_Sys_Start::CB_BeendenClick(QObject*)
{
    // Leaving goes through Form_DataCon instead of closing the window here, so both exit buttons
    // take one common way out.
    Form_DataCon->CallSubroutine(100);
}

void TFrame_Sys_Start::Rectangle_HilfeClick(QObject*) {}

void TFrame_Sys_Start::Text_startDblClick(QObject*) {}
