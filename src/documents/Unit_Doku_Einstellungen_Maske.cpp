// The layout of the store settings: three pages (store, administrator
// prompt, delete protection), the store page with its start and detail page.

#include "documents/Unit_Doku_Einstellungen.h"

#include "platform/Settings.h"
#include "platform/ui/PutBack.h"

#include <QVBoxLayout>

// Builds the widgets of the store settings and connects them to the frame's handlers. The
// constructor creates one hidden panel with an outer tab control of three pages, and the first
// page carries an inner tab control for the start page and the detail page. Small helpers create a
// control, place it by fixed coordinates and return it, so that the constructor can keep the
// pointer in a member. The connections come last because the handlers work on these members. Two
// lookup functions, which share the numbers 1 to 4, supply the provider names and addresses. The
// destructor cleans up the panel and the global pointer.
TFrame_Doku_Einstellungen* Frame_Doku_Einstellungen = nullptr;

const QString TFrame_Doku_Einstellungen::PasswortPlatzhalter = QStringLiteral("(unverändert)");

namespace doku_einst_maske_detail {

// Places a button of the common height 38. The coordinates count from the top left corner of p, so
// a button moved to another parent needs new ones.
TCornerButton* knopf(QWidget* p, const char* name, const QString& text, int x, int y, int w)
{
    auto* b = makeControl<TCornerButton>(p, name, text);
    b->setGeometry(x, y, w, 38);
    return b;
}

// Builds one form row, a label 130 wide and the field 134 to the right of x. The width w is that
// of the field alone, so the row takes 134 + w: with x = 16 and w = 390 the field runs from 150 to
// 540, which fits the group box of 560. Every label gets the same object name "Label", so only the
// field can be told apart by its name.
TEdit* feld(QWidget* p, const char* name, const QString& label, int x, int y, int w, bool maskiert = false)
{
    auto* t = makeControl<TText>(p, "Label", label);
    t->setGeometry(x, y + 4, 130, 24);
    auto* e = makeControl<TEdit>(p, name);
    e->setGeometry(x + 134, y, w, 30);
    // Masking changes only what is displayed; text() still returns the characters typed.
    if (maskiert)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// Places a wrapped text block that starts at the top left of its area. The height is fixed and
// does not follow the text, so a longer wording needs a larger h or its last lines are cut off.
TText* text(QWidget* p, const char* name, const QString& t, int x, int y, int w, int h)
{
    auto* x1 = makeControl<TText>(p, name, t);
    x1->setWordWrap(true);
    x1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    x1->setGeometry(x, y, w, h);
    return x1;
}

// Builds a help box with the two fixed paragraphs and a button below them. The box is the return
// value, and the button comes back through the reference knopf2, because both pages keep their own
// pair in members and connect the button later.
TRectangle* hilfe(QWidget* p, const char* name, const char* knopfName, TSpeedButton*& knopf2, const QString& knopfText,
                  int x, int y, int w, int h)
{
    auto* r = makeControl<TRectangle>(p, name);
    r->setFillColor(Farbe::Rauchweiss);
    r->setStrokeVisible(true);
    r->setGeometry(x, y, w, h);
    auto* lay = new QVBoxLayout(r);
    lay->setContentsMargins(14, 12, 14, 12);
    lay->setSpacing(8);
    // These are plain char literals with umlauts, hence the fromUtf8 below; the source file has to
    // stay in UTF-8.
    const std::pair<const char*, const char*> absaetze[] = {
        {"Grundsätzliches zur Auswahl des Speicherorts",
         "Die Belege werden nicht in der Datenbank, sondern in einem Ordner Ihres Onlinespeichers abgelegt. So "
         "bleibt die Datenbank klein, und alle Nutzer Ihres Mandanten greifen auf dieselben Belege zu."},
        {"Festlegung des Speicherorts",
         "Wählen Sie einen der vorgegebenen Anbieter oder \"anderer WebDAV\" mit der https-Adresse Ihres "
         "WebDAV-Speichers und geben Sie Benutzername und Passwort ein. Über \"Anderer Speicherort (sFTP)\" "
         "richten Sie stattdessen einen SFTP-Server ein. Mit \"OK\" prüft das Programm die Zugangsdaten und "
         "speichert sie einmalig für alle Nutzer des Mandanten; die anderen Nutzer brauchen das Passwort des "
         "Onlinespeichers nicht zu kennen."}};
    for (const auto& [titel, absatz] : absaetze) {
        auto* t = makeControl<TText>(r, "Text_Hilfe_Titel", QString::fromUtf8(titel));
        // font() gives no access for changing the control's own font, so a copy is made bold and
        // set back. The titel of the key box further down does the same.
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        lay->addWidget(t);
        auto* a = makeControl<TText>(r, "Text_Hilfe", QString::fromUtf8(absatz));
        a->setWordWrap(true);
        lay->addWidget(a);
    }
    knopf2 = makeControl<TSpeedButton>(r, knopfName, knopfText);
    lay->addWidget(knopf2);
    // The stretch takes the spare height, so the paragraphs and the button stay together at the
    // top instead of spreading over the box.
    lay->addStretch(1);
    // Hidden explicitly, because a child that was merely not shown yet would appear together with
    // its page.
    r->hide();
    return r;
}

} // namespace doku_einst_maske_detail

// Looks the address up in the settings at each call, so nothing is cached here. The numbering is
// the same as in DokuAnbieter, and a further provider needs a case in both functions as well as a
// radio button.
QString DokuEndpunkt(int nummer)
{
    switch (nummer) {
    case 1:
        return Settings::value(QStringLiteral("Dokumente/Endpunkt_Strato"), QStringLiteral("https://webdav.hidrive.strato.com"));
    case 2:
        return Settings::value(QStringLiteral("Dokumente/Endpunkt_Ionos"), QStringLiteral("https://webdav.hidrive.ionos.com"));
    case 3:
        return Settings::value(QStringLiteral("Dokumente/Endpunkt_Magenta"),
                               QStringLiteral("https://magentacloud.de/remote.php/webdav"));
    case 4:
        return Settings::value(QStringLiteral("Dokumente/Endpunkt_GMX"), QStringLiteral("https://webdav.mc.gmx.net"));
    default:
        // An unknown number yields an empty string rather than an error; a caller has to check for
        // that before using the result as an address.
        return {};
    }
}

// Returns the plain name for the numbers 1 to 4 and an empty string for others. Name 2 contains a
// single "&", which is right for running text but has to be doubled before it goes into a button
// caption.
QString DokuAnbieter(int nummer)
{
    switch (nummer) {
    case 1:
        return QStringLiteral("Strato High Drive");
    case 2:
        return QStringLiteral("1&1 / Ionos High Drive");
    case 3:
        return QStringLiteral("Magenta Cloud (Telekom)");
    case 4:
        return QStringLiteral("GMX Cloud");
    default:
        return {};
    }
}

// Creates parents before their children and assigns each member on the way; until its line has
// run, a member pointer holds no valid value. No stored settings are read into the fields here.
// The only field content set is the start of the address for the other WebDAV store.
TFrame_Doku_Einstellungen::TFrame_Doku_Einstellungen(QWidget* parent) : TFrame(parent)
{
    namespace d = doku_einst_maske_detail;
    setObjectName(QStringLiteral("Frame_Doku_Einstellungen"));
    // The root of all controls of the screen. It can be given a parent other than this frame,
    // which is why the destructor checks for that.
    RectangleDialog = makePanel(this, "RectangleDialog", 960, 640);
    TabControl1 = makeControl<TTabControl>(RectangleDialog, "TabControl1", false);
    TabControl1->setGeometry(0, 0, 960, 640);

    // ---- store
    TabItemFTPVerbindung = TabControl1->addTab(QStringLiteral("TabItemFTPVerbindung"));
    makeHeading(TabItemFTPVerbindung, "Text_Titel", QStringLiteral("Festlegen des Speicherorts"))->move(28, 18);
    d::text(TabItemFTPVerbindung, "Text_Zeile",
            QStringLiteral("Bitte wählen Sie den Speicherort aus, auf dem die Dokumente gespeichert werden und    geben "
                           "Sie die entsprechenden Zugangsdaten ein."),
            28, 56, 900, 44);
    TabControl_Doku_Einstellungen = makeControl<TTabControl>(TabItemFTPVerbindung, "TabControl_Doku_Einstellungen", false);
    // The inner pages start below the heading and the introduction and fill the rest of the panel:
    // 100 + 540 = 640. Positions on the start and detail pages count from there, so y = 470 on
    // them is 570 on the panel.
    TabControl_Doku_Einstellungen->setGeometry(0, 100, 960, 540);

    TabItem_DokuEinstStart = TabControl_Doku_Einstellungen->addTab(QStringLiteral("TabItem_DokuEinstStart"));
    QWidget* s = TabItem_DokuEinstStart;
    auto* gruppe = makeControl<TGroupBox>(s, "GroupBox_Anbieter", QStringLiteral("Anbieter"));
    gruppe->setGeometry(28, 4, 560, 232);
    // The rows stand 34 apart (28, 62, 96, 130, 164), and the server field follows at 194. One
    // more provider means moving the rows below it and enlarging the group box.
    const auto radio = [&](const char* name, const QString& t, int y) {
        auto* r = makeControl<TRadioButton>(gruppe, name, t);
        r->setGeometry(16, y, 300, 26);
        return r;
    };
    // "&" would mark a shortcut key in a caption.
    RadioButtonStratoHighDrive = radio("RadioButtonStratoHighDrive", DokuAnbieter(1), 28);
    // "1&1 / Ionos High Drive" becomes "1&&1 / Ionos High Drive", which the button draws with one
    // "&" again. The replacement works on the returned copy, so comparing the caption with
    // DokuAnbieter(2) would not match.
    RadioButton1Und1 = radio("RadioButton1Und1", DokuAnbieter(2).replace(u'&', QStringLiteral("&&")), 62);
    RadioButtonMagentaCloud = radio("RadioButtonMagentaCloud", DokuAnbieter(3), 96);
    RadioButtonGMX = radio("RadioButtonGMX", DokuAnbieter(4), 130);
    RadioButtonAndererWebDAV = radio("RadioButtonAndererWebDAV", QStringLiteral("anderer WebDAV"), 164);
    auto* serverLabel = makeControl<TText>(gruppe, "Label_Server", QStringLiteral("Server:"));
    serverLabel->setGeometry(40, 198, 70, 24);
    EditAndererWebDAV = makeControl<TEdit>(gruppe, "EditAndererWebDAV");
    EditAndererWebDAV->setGeometry(110, 194, 430, 30);
    // The field starts with the scheme and not empty, so a test for an empty text does not
    // recognise an address that was never entered.
    EditAndererWebDAV->setText(QStringLiteral("https://"));

    auto* zugang = makeControl<TGroupBox>(s, "GroupBox_Zugang", QStringLiteral("Einstellungen für den Speicherort"));
    zugang->setGeometry(28, 246, 560, 120);
    EditBenutzername = d::feld(zugang, "EditBenutzername", QStringLiteral("Benutzername:"), 16, 30, 390);
    EditPasswort = d::feld(zugang, "EditPasswort", QStringLiteral("Passwort:"), 16, 72, 390, true);

    ButtonVerbTestenAusStart = d::knopf(s, "ButtonVerbTestenAusStart", QStringLiteral("Verbindung Testen"), 612, 14, 320);
    CornerButtonSelbstKonfig = d::knopf(s, "CornerButtonSelbstKonfig", QStringLiteral("Anderer Speicherort (sFTP)"), 612, 62, 320);
    CornerButtonBlockierenAusStart = d::knopf(s, "CornerButtonBlockierenAusStart", QStringLiteral("Verbindung Blockieren"),
                                              612, 110, 320);
    SpeedButton_Info_Speicherort1 = makeControl<TSpeedButton>(
        s, "SpeedButton_Info_Speicherort1", QStringLiteral("       Info zur Einrichtung der Speicherorte"));
    SpeedButton_Info_Speicherort1->setGeometry(612, 166, 320, 30);
    SpeedButton1 = makeControl<TSpeedButton>(s, "SpeedButton1", QStringLiteral("         Hilfe einblenden"));
    SpeedButton1->setGeometry(612, 202, 320, 30);
    // The help box ends at 240 + 230 = 470, the height at which the button row begins. It stands
    // in the right column, so opening it covers neither the provider list nor the access data.
    ScrollBox1 = d::hilfe(s, "ScrollBox1", "SpeedButton_Hilfe", SpeedButton_Hilfe,
                          QStringLiteral("       Informationen zum Speicherorts der Dokumente"), 612, 240, 320, 230);
    // The button row ends at 470 + 38 = 508 and so stays inside the inner page, which is 540 high.
    ButtonOk1 = d::knopf(s, "ButtonOk1", QStringLiteral("OK"), 28, KnopfzeileOben, 180);
    ButtonSchliessen1 = d::knopf(s, "ButtonSchliessen1", QStringLiteral("Abbrechen"), 220, KnopfzeileOben, 180);

    TabItem_Doku_EinstDetails = TabControl_Doku_Einstellungen->addTab(QStringLiteral("TabItem_Doku_EinstDetails"));
    QWidget* dp = TabItem_Doku_EinstDetails;
    makeHeading(dp, "Text_Einstellungen", QStringLiteral("Einstellungen"), 13)->move(28, 0);
    EditFTPHost = d::feld(dp, "EditFTPHost", QStringLiteral("Host:"), 28, 36, 420);
    EditFTPVerzeichnis = d::feld(dp, "EditFTPVerzeichnis", QStringLiteral("Verzeichnis:"), 28, 76, 420);
    EditFTPPort = d::feld(dp, "EditFTPPort", QStringLiteral("Port:"), 28, 116, 120);
    EditFTPBenutzer = d::feld(dp, "EditFTPBenutzer", QStringLiteral("Benutzer:"), 28, 156, 420);
    EditFTPPasswort = d::feld(dp, "EditFTPPasswort", QStringLiteral("Passwort:"), 28, 196, 420, true);
    // Created without text, in the space between the last field and the buttons: it ends at 240 +
    // 220 = 460, ten above the button row.
    Text_Warnung = d::text(dp, "Text_Warnung", QString(), 28, 240, 560, 220);
    Text_Warnung->setFontColor(Farbe::Dunkelrot);
    CornerButtonVerbTesten = d::knopf(dp, "CornerButtonVerbTesten", QStringLiteral("Verbindung Testen"), 612, 14, 320);
    CornerButtonZurück = d::knopf(dp, "CornerButtonZurück", QStringLiteral("<- Zurück"), 612, 62, 320);
    CornerButtonVerbBlockieren = d::knopf(dp, "CornerButtonVerbBlockieren", QStringLiteral("Verbindung Blockieren"),
                                          612, 110, 320);
    SpeedButton_Info_Speicherort2 = makeControl<TSpeedButton>(
        dp, "SpeedButton_Info_Speicherort2", QStringLiteral("       Info zur Einrichtung der Speicherorte"));
    SpeedButton_Info_Speicherort2->setGeometry(612, 166, 320, 30);
    SP_Hilfe1 = makeControl<TSpeedButton>(dp, "SP_Hilfe1", QStringLiteral("         Hilfe einblenden"));
    SP_Hilfe1->setGeometry(612, 202, 320, 30);
    // A second, separate help box for the detail page, since a widget can have only one parent.
    // Its button is SpeedButton2, which is connected to the same handler as the one on the start
    // page.
    ScrollBox_1 = d::hilfe(dp, "ScrollBox_1", "SpeedButton2", SpeedButton2,
                           QStringLiteral("       Informationen zum Speicherorts der Dokumente"), 612, 240, 320, 230);
    // Over the warning's place: a store whose key changed is the more urgent.
    // Its height follows its text (hostschluesselPlatzieren).
    Rect_Hostschluessel = makeControl<TRectangle>(dp, "Rect_Hostschluessel");
    Rect_Hostschluessel->setFillColor(Farbe::Rauchweiss);
    Rect_Hostschluessel->setStrokeVisible(true);
    Rect_Hostschluessel->setStrokeColor(Farbe::Dunkelrot);
    // Only a starting size. It ends at 236 + 228 = 464, just above the buttons at 470; a taller
    // box would run into them, which is why the two buttons have to move with it.
    Rect_Hostschluessel->setGeometry(28, 236, 560, 228);
    {
        auto* lay = new QVBoxLayout(Rect_Hostschluessel);
        lay->setContentsMargins(12, 8, 12, 8);
        lay->setSpacing(5);
        auto* titel = makeControl<TText>(Rect_Hostschluessel, "Text_HostschluesselTitel",
                                         QStringLiteral("Der Server meldet einen neuen Schlüssel"));
        QFont f = titel->font();
        f.setBold(true);
        titel->setFont(f);
        titel->setFontColor(Farbe::Dunkelrot);
        lay->addWidget(titel);
        auto* grund = makeControl<TText>(Rect_Hostschluessel, "Text_Hostschluessel",
                                         QStringLiteral("Er weist sich nicht mehr mit dem Schlüssel aus, der auf diesem "
                                                        "Rechner bestätigt wurde:"));
        grund->setWordWrap(true);
        lay->addWidget(grund);
        // Label and fingerprint side by side, the fingerprints one under the
        // other in a fixed font, so that they can be compared sign by sign;
        // never broken into lines.
        Text_HostschluesselWerte = makeControl<TText>(Rect_Hostschluessel, "Text_HostschluesselWerte");
        // The text is read as HTML, so anything inserted into it that could contain "<" or "&" has
        // to be escaped first.
        Text_HostschluesselWerte->setTextFormat(Qt::RichText);
        // Lets the user mark and copy the fingerprints, for instance to send them to the operator
        // for comparison.
        Text_HostschluesselWerte->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lay->addWidget(Text_HostschluesselWerte);
        auto* rat = makeControl<TText>(
            Rect_Hostschluessel, "Text_HostschluesselHinweis",
            QStringLiteral("Bestätigen Sie ihn nur, wenn der Betreiber des Speichers den Server oder dessen Schlüssel "
                           "gewechselt und Ihnen das mitgeteilt hat. Kommt der Wechsel unerwartet, bestätigen Sie ihn "
                           "nicht und fragen Sie den Betreiber: Ein anderer Rechner könnte sich als Ihr Speicher "
                           "ausgeben."));
        rat->setWordWrap(true);
        lay->addWidget(rat);
        CornerButtonSchluesselBestaetigen = makeControl<TCornerButton>(
            Rect_Hostschluessel, "CornerButtonSchluesselBestaetigen", QStringLiteral("Neuen Schlüssel bestätigen"));
        // The fixed size keeps the layout from stretching the button over the whole width of the
        // box.
        CornerButtonSchluesselBestaetigen->setFixedSize(260, 34);
        lay->addWidget(CornerButtonSchluesselBestaetigen);
    }
    // The box stays out of sight until HostschluesselAnzeigen finds a refused key for the server
    // in the fields.
    Rect_Hostschluessel->hide();
    ButtonOK = d::knopf(dp, "ButtonOK", QStringLiteral("OK"), 28, KnopfzeileOben, 180);
    ButtonSchliessen = d::knopf(dp, "ButtonSchliessen", QStringLiteral("Abbrechen"), 220, KnopfzeileOben, 180);
    // From here on the events of the box pass through eventFilter first. It is installed after
    // ButtonOK and ButtonSchliessen were created, because placing the box also places these two,
    // and earlier their pointers would not be valid.
    Rect_Hostschluessel->installEventFilter(this);

    // ---- administrator prompt
    TabItemPasswortabfrage = TabControl1->addTab(QStringLiteral("TabItemPasswortabfrage"));
    QWidget* pa = TabItemPasswortabfrage;
    // This heading and the two texts below are kept in members because PasswortabfrageZeigen fits
    // them to what the prompt guards. The wording here is the one for changing the settings.
    Text_Admin = makeHeading(pa, "Text_Admin", QStringLiteral("Administratorpasswort"));
    Text_Admin->move(28, 18);
    Text_NurAdmin = d::text(pa, "Text_NurAdmin",
                            QStringLiteral("Die Einstellungen können nur durch den Administrator geändert werden."), 28,
                            66, 900, 50);
    Label_AdminHinweis = d::text(pa, "Label_AdminHinweis", QStringLiteral("Bitte geben Sie das Administrator Passwort ein:"),
                                 28, 120, 900, 30);
    Edit_Auswahl_Nutzerverw_Start_Passwort = makeControl<TEdit>(pa, "Edit_Auswahl_Nutzerverw_Start_Passwort");
    Edit_Auswahl_Nutzerverw_Start_Passwort->setGeometry(28, 156, 400, 32);
    Edit_Auswahl_Nutzerverw_Start_Passwort->setEchoMode(QLineEdit::Password);
    SpeedButton_PasswortZeigen = makeControl<TSpeedButton>(pa, "SpeedButton_PasswortZeigen", QStringLiteral("anzeigen"));
    SpeedButton_PasswortZeigen->setGeometry(436, 156, 100, 32);
    CornerButtonPWDOk = d::knopf(pa, "CornerButtonPWDOk", QStringLiteral("OK"), 28, 220, 180);
    ButtonPWDAbbrechen = d::knopf(pa, "ButtonPWDAbbrechen", QStringLiteral("Abbrechen"), 220, 220, 180);

    // ---- delete protection
    TabItemLoeschSchutz = TabControl1->addTab(QStringLiteral("TabItemLoeschSchutz"));
    QWidget* ls = TabItemLoeschSchutz;
    makeHeading(ls, "Text_Loeschschutz", QStringLiteral("Löschschutz festlegen"))->move(28, 18);
    cbFTPLoeschSchutz = makeControl<TCheckBox>(ls, "cbFTPLoeschSchutz", QStringLiteral("Löschschutz aktivieren"));
    cbFTPLoeschSchutz->setGeometry(28, 70, 400, 28);
    d::text(ls, "Text_Loeschschutz1",
            QStringLiteral("Mit dieser Funktion können Sie einen Löschschutz für die Belegablage aktivieren. Sofern der "
                           "Löschschutz aktiviert ist, können die Dokumente von normalen Anwendern nicht mehr gelöscht "
                           "werden."),
            28, 110, 880, 52);
    d::text(ls, "Text_Loeschschutz2",
            QStringLiteral("Ein Dokument lässt sich dann nur noch löschen, nachdem das Passwort des Administrators "
                           "eingegeben wurde; ebenso lässt sich der Löschschutz nur mit diesem Passwort wieder "
                           "ausschalten."),
            28, 168, 880, 52);
    // Both buttons of this page run handlers that the store pages use too; see the connections
    // below.
    CornerButton1 = d::knopf(ls, "CornerButton1", QStringLiteral("OK"), 28, 240, 180);
    CornerButton2 = d::knopf(ls, "CornerButton2", QStringLiteral("Abbrechen"), 220, 240, 180);
    // Building the screen does not show it; the finished panel has to be made visible separately.
    RectangleDialog->hide();

    // ---- handlers
    const auto klick = [this](QAbstractButton* b, void (TFrame_Doku_Einstellungen::*h)()) {
        onUserClick(b, this, [this, h] { (this->*h)(); });
    };
    klick(ButtonOk1, &TFrame_Doku_Einstellungen::ButtonOk1Click);
    // The OK button of the delete protection shares its handler with the start page. The handler
    // is not told which button was pressed and has to take the page from the state of the frame.
    klick(CornerButton1, &TFrame_Doku_Einstellungen::ButtonOk1Click);
    klick(ButtonOK, &TFrame_Doku_Einstellungen::ButtonOKClick);
    klick(ButtonSchliessen1, &TFrame_Doku_Einstellungen::ButtonSchliessenClick);
    klick(ButtonSchliessen, &TFrame_Doku_Einstellungen::ButtonSchliessenClick);
    // The Abbrechen buttons of the start page, the detail page and the delete protection share one
    // handler. The one of the administrator prompt has its own, connected next.
    klick(CornerButton2, &TFrame_Doku_Einstellungen::ButtonSchliessenClick);
    klick(ButtonPWDAbbrechen, &TFrame_Doku_Einstellungen::ButtonPWDAbbrechenClick);
    klick(CornerButtonVerbTesten, &TFrame_Doku_Einstellungen::CornerButtonVerbTestenClick);
    klick(ButtonVerbTestenAusStart, &TFrame_Doku_Einstellungen::ButtonVerbTestenAusStartClick);
    klick(CornerButtonSelbstKonfig, &TFrame_Doku_Einstellungen::CornerButtonSelbstKonfigClick);
    klick(CornerButtonZurück, &TFrame_Doku_Einstellungen::CornerButtonZurückClick);
    klick(CornerButtonVerbBlockieren, &TFrame_Doku_Einstellungen::CornerButtonVerbBlockierenClick);
    klick(CornerButtonBlockierenAusStart, &TFrame_Doku_Einstellungen::CornerButtonBlockierenAusStartClick);
    klick(CornerButtonPWDOk, &TFrame_Doku_Einstellungen::CornerButtonPWDOkClick);
    klick(CornerButtonSchluesselBestaetigen, &TFrame_Doku_Einstellungen::CornerButtonSchluesselBestaetigenClick);
    klick(SP_Hilfe1, &TFrame_Doku_Einstellungen::SP_Hilfe1Click);
    klick(SpeedButton1, &TFrame_Doku_Einstellungen::SpeedButton1Click);
    klick(SpeedButton_Hilfe, &TFrame_Doku_Einstellungen::SpeedButton_HilfeClick);
    klick(SpeedButton2, &TFrame_Doku_Einstellungen::SpeedButton_HilfeClick);
    klick(SpeedButton_Info_Speicherort1, &TFrame_Doku_Einstellungen::SpeedButton_Info_Speicherort1Click);
    klick(SpeedButton_Info_Speicherort2, &TFrame_Doku_Einstellungen::SpeedButton_Info_Speicherort1Click);
    // The password is readable only while the button is held down: pressed switches the echo on,
    // and released masks the field again. The typed text itself is not touched by either.
    onUserSignal(SpeedButton_PasswortZeigen, &QAbstractButton::pressed, this,
                 [this] { Edit_Auswahl_Nutzerverw_Start_Passwort->setEchoMode(QLineEdit::Normal); });
    onUserSignal(SpeedButton_PasswortZeigen, &QAbstractButton::released, this,
                 [this] { Edit_Auswahl_Nutzerverw_Start_Passwort->setEchoMode(QLineEdit::Password); });
    // The window runs the field's key handler from its own key handling: the
    // check's error ends here, as the OK button's does.
    Edit_Auswahl_Nutzerverw_Start_Passwort->onKeyDown = [this](int key) {
        runUserHandler([this, key] { Edit_Auswahl_Nutzerverw_Start_PasswortKeyDown(key); });
    };
    // textEdited reports changes by the user, pasting included, but not those made with setText.
    // Filling the field from code, with the placeholder for instance, therefore does not count as
    // a new password.
    onUserSignal(EditPasswort, &QLineEdit::textEdited, this, [this] { EditPasswortKeyDown(); });
    onUserSignal(EditFTPPasswort, &QLineEdit::textEdited, this, [this] { EditFTPPasswortKeyDown(); });
    // The box of a changed key belongs to the server in the fields.
    onUserSignal(EditFTPHost, &QLineEdit::textChanged, this, [this] { HostschluesselAnzeigen(); });
    // The port counts as well as the host, since the same host can run different servers on
    // different ports.
    onUserSignal(EditFTPPort, &QLineEdit::textChanged, this, [this] { HostschluesselAnzeigen(); });
}

// Releases what the normal deletion of child widgets would miss and withdraws the global pointer
// if it refers to this frame.
TFrame_Doku_Einstellungen::~TFrame_Doku_Einstellungen()
{
    // While the panel is still a child of the frame, Qt deletes it with the frame. Under another
    // parent, or under none, it would outlive the frame, and its controls would remain without the
    // object that handles them. Deleting the panel takes all its pages and controls along.
    if (RectangleDialog && RectangleDialog->parentWidget() != this)
        delete RectangleDialog;
    // Cleared only when it points to this very object. If a second frame has been entered there in
    // the meantime, the end of the first one must not wipe out that entry.
    if (Frame_Doku_Einstellungen == this)
        Frame_Doku_Einstellungen = nullptr;
}
