// The panels of the server user administration: choice, administrator
// prompt, user list, edit panel, the two access-sheet previews, own password
// and write-lock reset.

#include "shell/Unit_Sys_Nutzer.h"

#include "platform/ui/PutBack.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QToolButton>

namespace sys_nutzer_panels_detail {

// Wrapping is switched on before the geometry is set because heightForWidth measures the text as
// it will be broken. The height is taken once, so a text put in later does not make the label
// grow. Without wrapping the label is one line of 22 pixels.
TText* text(QWidget* parent, const char* name, const QString& inhalt, int x, int y, int w, bool umbruch = true)
{
    auto* t = makeControl<TText>(parent, name, inhalt);
    t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    t->setWordWrap(umbruch);
    t->setGeometry(x, y, w, umbruch ? t->heightForWidth(w) : 22);
    return t;
}

// The length limit also cuts text that the program puts into the field, not only typing, so laenge
// must cover the longest value ever shown in it.
TEdit* eingabe(QWidget* parent, const char* name, int laenge, int x, int y, int w)
{
    auto* e = makeControl<TEdit>(parent, name);
    e->setMaxLength(laenge);
    e->setGeometry(x, y, w, 30);
    return e;
}

// The default height of 38 suits a caption of one line. Callers with long captions pass 48, 56 or
// 64 instead, and the positions below such a button have to allow for that.
TCornerButton* knopf(QWidget* parent, const char* name, const QString& inhalt, int x, int y, int w, int h = 38)
{
    auto* b = makeControl<TCornerButton>(parent, name, inhalt);
    b->setGeometry(x, y, w, h);
    return b;
}

// The title keeps a margin of 32 on both sides, so a panel 720 wide gets a title of 656. It ends
// at y = 56, and the contents have to start below that.
TRectangle* panel(QWidget* parent, const char* name, const QString& titel, int w, int h)
{
    TRectangle* r = makePanel(parent, name, w, h);
    makeHeading(r, "Text_Titel", titel)->setGeometry(32, 20, w - 64, 36);
    return r;
}

} // namespace sys_nutzer_panels_detail

// The width w covers the field and its show button together. With x = 32 and w = 420 the field
// takes 328 pixels up to 360, a gap of 6 follows, and the button runs from 366 to 452, which is x
// + w. Callers can therefore line it up with plain fields of the same w.
TEdit* TFrame_Sys_Nutzer::passwortEingabe(QWidget* parent, const char* name, int laenge, int x, int y, int w)
{
    TEdit* e = sys_nutzer_panels_detail::eingabe(parent, name, laenge, x, y, w - 92);
    e->setEchoMode(QLineEdit::Password);
    auto* zeigen = new QToolButton(parent);
    // The button's object name comes from the field's, for example Edit_admin_Zeigen, so it stays
    // distinct as long as the field names in a panel are.
    zeigen->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Zeigen"));
    zeigen->setText(QStringLiteral("Anzeigen"));
    zeigen->setCheckable(true);
    zeigen->setGeometry(x + w - 86, y, 86, 30);
    // Only the echo mode changes with the button, the entered text stays as it is.
    onUserSignal(zeigen, &QToolButton::toggled, e,
                 [e](bool an) { e->setEchoMode(an ? QLineEdit::Normal : QLineEdit::Password); });
    return e;
}

// Builds the eight panels as children of the frame, stores the controls that other methods need in
// members, and connects the buttons last, when every pointer handed to klick has been set. Run it
// once per frame: another call would create a second set of panels and point the members at that
// one.
void TFrame_Sys_Nutzer::onlinePanelsBauen()
{
    using namespace sys_nutzer_panels_detail;

    // ---- choice
    Rect_Nutzer_Vorauswahl = panel(this, "Rect_Nutzer_Vorauswahl", QStringLiteral("Passwörter und Nutzer verwalten"), 720, 470);
    Text_Vorauswahl_Verein = text(Rect_Nutzer_Vorauswahl, "Text_Vorauswahl_Verein", QString(), 32, 72, 656, false);
    // Replaces the 22 pixels from text() by 48, room for a second line. Wrapping stays off, so a
    // second line appears only where the text put in later has a break of its own.
    Text_Vorauswahl_Verein->setGeometry(32, 72, 656, 48);
    CB_Auswahl_Nutzer_Eigen = knopf(Rect_Nutzer_Vorauswahl, "CB_Auswahl_Nutzer_Eigen",
                                    QStringLiteral("Eigenes Anwenderpasswort ändern (Sie benötigen hierzu Ihr bisheriges "
                                                   "Anwenderpasswort)"),
                                    32, 136, 656, 64);
    // Caption and name are crossed here: this button leads to the user administration, while the
    // one captioned "Abbrechen" is CB_Auswahl_Nutzer_Admin. The handlers carry the same crossed
    // names, so go by the caption when changing either.
    CB_Auswahl_Nutzer_Abbrechen = knopf(Rect_Nutzer_Vorauswahl, "CB_Auswahl_Nutzer_Abbrechen",
                                        QStringLiteral("Nutzer anlegen, löschen und Zugriffsrechte der Nutzer verwalten "
                                                       "(Sie benötigen hierzu das Administratorpasswort Ihres Vereins)"),
                                        32, 212, 656, 64);
    CB_Nutzer_Online_Nutzer_Schreib_zurueck =
        knopf(Rect_Nutzer_Vorauswahl, "CB_Nutzer_Online_Nutzer_Schreib_zurueck",
              QStringLiteral("Schreibrechte auf Server zurücksetzen (Sie benötigen hierzu das Administratorpasswort "
                             "Ihres Vereins)"),
              32, 288, 656, 64);
    CB_Auswahl_Nutzer_Admin = knopf(Rect_Nutzer_Vorauswahl, "CB_Auswahl_Nutzer_Admin", QStringLiteral("Abbrechen"), 32,
                                    392, 240);

    // ---- administrator prompt
    Rect_Nutzer_Admin_Pass = panel(this, "Rect_Nutzer_Admin_Pass", QStringLiteral("Administratorpasswort"), 640, 330);
    Text_Admin_Vereinsname = text(Rect_Nutzer_Admin_Pass, "Text_Admin_Vereinsname", QString(), 32, 72, 576, false);
    Text_Admin_Vereinsname->setGeometry(32, 72, 576, 48);
    // The height of this hint depends on font and text, but the field below sits at a fixed y =
    // 190. That leaves 62 pixels, so a longer hint needs the field and the buttons moved down.
    text(Rect_Nutzer_Admin_Pass, "Text_Admin_Hinweis",
         QStringLiteral("Bitte geben Sie das Administratorpasswort Ihres Vereins ein (Sie finden es auf dem Blatt mit "
                        "den Administrator Zugangsdaten)."),
         32, 128, 576);
    // Takes up to 40 characters, like Edit_admin_zurueck in the write-lock panel. Both ask for the
    // administrator password, so the two limits have to stay equal.
    Edit_admin = passwortEingabe(Rect_Nutzer_Admin_Pass, "Edit_admin", 40, 32, 190, 420);
    CB_Admin_Pass_OK = knopf(Rect_Nutzer_Admin_Pass, "CB_Admin_Pass_OK", QStringLiteral("OK"), 32, 260, 200);
    CB_Admin_Pass_Abbrechen = knopf(Rect_Nutzer_Admin_Pass, "CB_Admin_Pass_Abbrechen", QStringLiteral("Abbrechen"), 252,
                                    260, 200);

    // ---- user list
    Rect_Nutz_Uebersicht_online = panel(this, "Rect_Nutz_Uebersicht_online", QStringLiteral("Nutzerverwaltung"), 920, 580);
    Text_Benutzerverwalten_Online_Ueberschrift =
        text(Rect_Nutz_Uebersicht_online, "Text_Benutzerverwalten_Online_Ueberschrift", QString(), 32, 64, 856, false);
    StringGrid_Online = makeControl<TStringGrid>(Rect_Nutz_Uebersicht_online, "StringGrid_Online", 3);
    StringGrid_Online->setGeometry(32, 100, 560, 396);
    StringGrid_Online->setHorizontalHeaderLabels(
        {QStringLiteral("Nutzername"), QStringLiteral("Berechtigung"), QStringLiteral("ID")});
    StringGrid_Online->setColumnWidth(0, 260);
    // A stretched last section would ignore its set width. Once the ID column is hidden, column 1
    // is the last visible one and has to keep its 280 pixels; together with the 260 of column 0
    // that makes 540 of the grid's 560.
    StringGrid_Online->horizontalHeader()->setStretchLastSection(false);
    StringGrid_Online->setColumnWidth(1, 280);
    // The ID column remains part of the grid and its cells can still be read by row, the user just
    // does not see it. Removing it would change the column count given above.
    StringGrid_Online->setColumnHidden(2, true);
    CB_Nutzer_Online_Neuer_Nutzer = knopf(Rect_Nutz_Uebersicht_online, "CB_Nutzer_Online_Neuer_Nutzer",
                                          QStringLiteral("Neuen Nutzer anlegen"), 620, 100, 268);
    CB_Nutzer_Online_Nutzer_bearbeiten = knopf(Rect_Nutz_Uebersicht_online, "CB_Nutzer_Online_Nutzer_bearbeiten",
                                               QStringLiteral("Markierten Nutzer bearbeiten"), 620, 148, 268);
    CB_Nutzer_Online_Nutzer_loeschen = knopf(Rect_Nutz_Uebersicht_online, "CB_Nutzer_Online_Nutzer_loeschen",
                                             QStringLiteral("Markierten Nutzer löschen"), 620, 196, 268);
    text(Rect_Nutz_Uebersicht_online, "Text_Uebersicht_Hinweis",
         QStringLiteral("Jeder Nutzer meldet sich mit seinem Namen und seinem Anwendungspasswort an. Für jeden neuen "
                        "Nutzer und für jedes neue Passwort wird ein Blatt mit den Anmeldeinformationen gedruckt."),
         620, 260, 268);
    // Ends at 458 + 38 = 496, level with the lower edge of the grid at 100 + 396. The hint above
    // it starts at 260 and so has 198 pixels before it reaches this button.
    CB_Nutzer_Online_Benutzen = knopf(Rect_Nutz_Uebersicht_online, "CB_Nutzer_Online_Benutzen",
                                      QStringLiteral("Nutzerverwaltung beenden"), 620, 458, 268);

    // ---- edit panel
    Rect_Nutzer_bearbeiten_online = panel(this, "Rect_Nutzer_bearbeiten_online", QStringLiteral("Nutzer bearbeiten"), 920, 600);
    QWidget* b = Rect_Nutzer_bearbeiten_online;
    TextVereinsname_Online2 = text(b, "TextVereinsname_Online2", QString(), 32, 64, 856, false);
    text(b, "Text_Datenschluessel", QStringLiteral("Datenschlüssel"), 32, 100, 460, false);
    Edit_Datenschluessel = eingabe(b, "Edit_Datenschluessel", 60, 32, 122, 460);
    // Read-only but still enabled, so the key can be selected and copied, unlike the password
    // field further down.
    Edit_Datenschluessel->setReadOnly(true);
    text(b, "Text_Online_Name", QStringLiteral("Nutzername (Vorname und Nachname des Nutzers)"), 32, 166, 460, false);
    // The limit of 40 matches Edit_Nutzer_Pass_Nutzer in the own-password panel. If names could be
    // longer here, their users could not enter them there in full.
    Edit_Online_Name = eingabe(b, "Edit_Online_Name", 40, 32, 188, 460);
    text(b, "Text_Online_Passwort", QStringLiteral("Anwendungspasswort (automatisch generiert)"), 32, 232, 460, false);
    // Made with eingabe and not passwortEingabe, so there is no show button: the password stays
    // masked on this panel, and being disabled the field takes no focus either.
    Edit_Online_Passwort = eingabe(b, "Edit_Online_Passwort", 30, 32, 254, 460);
    Edit_Online_Passwort->setEchoMode(QLineEdit::Password);
    Edit_Online_Passwort->setReadOnly(true);
    Edit_Online_Passwort->setEnabled(false);
    Text_Online_Mitglieder = text(b, "Text_Online_Mitglieder",
                                  QStringLiteral("Nutzerzugriffsrechte (Vollzugriff / Lesezugriff)"), 32, 298, 460, false);
    ComboBox_Online_Mitglieder = makeControl<TComboBox>(b, "ComboBox_Online_Mitglieder");
    // Index 0 is full access and index 1 read access, so code that works with the index depends on
    // this order. Adding to an empty box selects the first entry, which makes full access the
    // choice until something else is set.
    ComboBox_Online_Mitglieder->addItems({QStringLiteral("Vollzugriff (schreiben)"),
                                          QStringLiteral("Lesezugriff (keine Änderungen vornehmen)")});
    ComboBox_Online_Mitglieder->setGeometry(32, 320, 460, 30);
    CB_Nutzeranlegen_speichern = knopf(b, "CB_Nutzeranlegen_speichern",
                                       QStringLiteral("Daten speichern und zurück zur Nutzerübersicht"), 32, 390, 460);
    // The long caption needs 56 pixels, so the button ends at 494 and leaves a gap of 36 before
    // "Abbrechen" at 530.
    CB_Neues_Passwort = knopf(b, "CB_Neues_Passwort",
                              QStringLiteral("Neues Anwenderpasswort für aktuellen Benutzer generieren und "
                                             "Anmeldeinformationen für Nutzer drucken"),
                              32, 438, 460, 56);
    CB_Nutzeranlegen_abbrechen = knopf(b, "CB_Nutzeranlegen_abbrechen", QStringLiteral("Abbrechen"), 32, 530, 460);
    // The replacement runs before text() measures the height, so the two breaks between the
    // paragraphs are counted as an empty line.
    text(b, "Text_Bearbeiten_Hinweis",
         QStringLiteral("Das Anwendungspasswort wird vom Programm erzeugt. Nach dem Speichern eines neuen Nutzers wird "
                        "ein Blatt mit seinen Anmeldeinformationen (Mandantennummer, Datenschlüssel, Nutzername und "
                        "Passwort) gedruckt. Bitte geben Sie dieses Blatt nur dem betreffenden Nutzer.\r\rMit "
                        "\"Vollzugriff\" kann der Nutzer Buchungen erfassen und ändern, mit \"Lesezugriff\" kann er "
                        "die Daten nur ansehen und auswerten.")
             .replace(u'\r', u'\n'),
         524, 122, 364);

    // ---- a user's access sheet
    Rect_Nutzer_Drucken = panel(this, "Rect_Nutzer_Drucken", QStringLiteral("Nutzerzugangsdaten drucken"), 1000, 610);
    Layout_Druck_Nutzer = makeControl<TLayout>(Rect_Nutzer_Drucken, "Layout_Druck_Nutzer");
    // The area is 968 wide, which leaves 16 on each side of the 1000, and ends at 542, 12 above
    // the button. It is created empty; a sheet larger than this would be cut off at its edges.
    Layout_Druck_Nutzer->setGeometry(16, 64, 968, 478);
    CB_Druckvorschau_beenden = knopf(Rect_Nutzer_Drucken, "CB_Druckvorschau_beenden",
                                     QStringLiteral("Druckvorschau beenden"), 32, 554, 300);

    // ---- own password
    Rect_Anw_pass_aender = panel(this, "Rect_Anw_pass_aender", QStringLiteral("Anwenderpasswort ändern"), 920, 420);
    QWidget* p = Rect_Anw_pass_aender;
    text(p, "Text_Pass_Nutzer", QStringLiteral("Nutzername"), 32, 72, 460, false);
    Edit_Nutzer_Pass_Nutzer = eingabe(p, "Edit_Nutzer_Pass_Nutzer", 40, 32, 94, 460);
    text(p, "Text_Pass_Alt", QStringLiteral("Bisheriges Anwendungspasswort"), 32, 138, 460, false);
    Edit_Nutzer_Pass_PassAlt = passwortEingabe(p, "Edit_Nutzer_Pass_PassAlt", 30, 32, 160, 460);
    text(p, "Text_Pass_Neu", QStringLiteral("Neues Anwendungspasswort (Kriterien siehe rechte Seite)"), 32, 204, 460,
         false);
    // Has the same limit of 30 as the field for the previous password. With a higher one here a
    // user could choose a password that he could not enter in full at his next change.
    Edit_Nutzer_Pass_PassNeu = passwortEingabe(p, "Edit_Nutzer_Pass_PassNeu", 30, 32, 226, 460);
    CornerButton_Nutzer_Pass_OK = knopf(p, "CornerButton_Nutzer_Pass_OK", QStringLiteral("OK"), 32, 340, 220);
    CornerButton_Nutzer_Pass_Abbrechen = knopf(p, "CornerButton_Nutzer_Pass_Abbrechen", QStringLiteral("Abbrechen"), 272,
                                               340, 220);
    text(p, "Text_Kriterien_Titel", QStringLiteral("Kriterien für das neue Anwenderpasswort:"), 524, 72, 364, false);
    // This list is display only, nothing in this function checks a password. Whoever changes the
    // rules applied on OK has to change this text as well, including the set of special
    // characters.
    text(p, "Text_Kriterien",
         QStringLiteral("- Mindestens 10 Zeichen lang\n- es muss mindestens ein Kleinbuchstabe vorhanden sein\n- es muss "
                        "mindestens ein Großbuchstabe vorhanden sein\n- es muss mindestens eine Zahl vorhanden sein\n- "
                        "es muss mindestens eines der folgenden Sonderzeichen \n   vorhanden sein:   ! ? $ % ) ( * + : "
                        "; - # . ,"),
         524, 100, 364);

    // ---- write-lock reset
    Rect_Schreibrechte_Zuruecksetzen = panel(this, "Rect_Schreibrechte_Zuruecksetzen",
                                             QStringLiteral("Schreibrechte auf Server zurücksetzen"), 920, 470);
    QWidget* z = Rect_Schreibrechte_Zuruecksetzen;
    Text_Schreib_zurueck_verein = text(z, "Text_Schreib_zurueck_verein", QString(), 32, 64, 460, false);
    Text_Schreib_zurueck_verein->setGeometry(32, 64, 460, 48);
    text(z, "Text_Schreib_zurueck_Halter", QStringLiteral("Derzeit hält folgender Anwender die Schreibrechte:"), 32, 124,
         460, false);
    // The table holds the addresses of the member pointers, because the labels do not exist yet
    // and the loop below assigns them. With plain TText* entries only the table would receive the
    // new labels and the members would stay unset.
    const struct {
        const char* beschriftung;
        TText** feld;
        const char* name;
    } halter[] = {
        {"Nutzer:", &Text_Auswahl_Nutzerzurueck_Nutzer, "Text_Auswahl_Nutzerzurueck_Nutzer"},
        {"Computer:", &Text_Auswahl_Nutzerzurueck_PC, "Text_Auswahl_Nutzerzurueck_PC"},
        {"Zeitpunkt:", &Text_Auswahl_Nutzerzurueck_Zeitpunkt, "Text_Auswahl_Nutzerzurueck_Zeitpunkt"},
    };
    // The rows come at 156, 184 and 212, and the last label ends at 234. A fourth row at 240 would
    // reach down to 262, where the label for the administrator password begins, so it would need
    // the controls below moved.
    int y = 156;
    for (const auto& h : halter) {
        // All the captions share one object name, so a search by that name cannot tell them apart.
        // The value labels next to them have names of their own.
        text(z, "Text_Halter_Beschriftung", QString::fromUtf8(h.beschriftung), 32, y, 110, false);
        *h.feld = text(z, h.name, QString(), 150, y, 342, false);
        y += 28;
    }
    text(z, "Text_Schreib_zurueck_Admin", QStringLiteral("Administratorpasswort"), 32, 262, 460, false);
    Edit_admin_zurueck = passwortEingabe(z, "Edit_admin_zurueck", 40, 32, 284, 460);
    CB_OK_Schreibrechte_Zurueck = knopf(z, "CB_OK_Schreibrechte_Zurueck",
                                        QStringLiteral("OK, Schreibrechte des oben genannten Nutzers zurücksetzen"), 32,
                                        340, 460, 48);
    CB_Schreib_zurueck_Abbrechen = knopf(z, "CB_Schreib_zurueck_Abbrechen", QStringLiteral("Abbrechen"), 32, 400, 460);
    // The text promises what becomes of changes not yet sent and that the program ends afterwards.
    // It has to be kept in step with CB_OK_Schreibrechte_ZurueckClick and with what the next login
    // does with local data.
    TText* warnung = text(z, "Text_Schreib_zurueck_Warnung",
                          QStringLiteral("Achtung: Änderungen, die der links angeführte Nutzer noch nicht auf den "
                                         "Server übertragen hat, fehlen danach auf dem Server. Sie bleiben an seinem "
                                         "Arbeitsplatz gespeichert und gehen auf den Server, wenn er sich dort erneut "
                                         "anmeldet und die Daten wieder mit Schreibrechten speichert, sofern bis dahin "
                                         "niemand sonst dieselben Daten übertragen hat. Andernfalls ersetzt der Stand "
                                         "des Servers sie dort; zuvor legt das Programm eine Sicherung an und nennt ihm "
                                         "die Datei.\r\rNach dem Zurücksetzen wird das Programm beendet."),
                          524, 124, 364);
    warnung->setFontColor(Farbe::Dunkelrot);

    // ---- the administrator's access sheet
    Rect_Nutzer_Admin_Drucken = panel(this, "Rect_Nutzer_Admin_Drucken",
                                      QStringLiteral("Achtung wichtige Zugangsdaten (Administratorkennung)"), 1000, 610);
    Lay_Druckvorschau_Client = makeControl<TLayout>(Rect_Nutzer_Admin_Drucken, "Lay_Druckvorschau_Client");
    // Fills the left part down to 594. The right part starts 16 pixels further on at 692 and stops
    // at 534, so that the button at 554 has room beneath the hint.
    Lay_Druckvorschau_Client->setGeometry(16, 64, 660, 530);
    Layout_Layout_AdminHinweis = makeControl<TLayout>(Rect_Nutzer_Admin_Drucken, "Layout_Layout_AdminHinweis");
    Layout_Layout_AdminHinweis->setGeometry(692, 64, 292, 470);
    // The parent is the layout, not the panel, so 0, 0 is the layout's corner and 292 its full
    // width. Text beyond the layout's height of 470 would be cut off.
    TText* hinweis = text(Layout_Layout_AdminHinweis, "Text_AdminHinweis",
                          QStringLiteral("Bitte drucken Sie dieses Blatt jetzt aus (Schaltfläche \"Drucken\" oben links) und "
                                         "bewahren Sie es sorgfältig auf, am besten beim Kassenbuch oder im Tresor "
                                         "des Vereins.\n\nMit dem Administratorpasswort legen Sie die Nutzer Ihres "
                                         "Vereins an und vergeben deren Rechte. Der Datenschlüssel wird für jede "
                                         "Anmeldung an einem weiteren Computer benötigt.\n\nDas Programm speichert "
                                         "diese Daten nicht im Klartext: Ohne dieses Blatt lassen sich Passwort und "
                                         "Datenschlüssel nicht wiederherstellen."),
                          0, 0, 292);
    hinweis->setFontColor(Farbe::Dunkelrot);
    // This panel gets no cancel button: going on to the user administration is the one way out of
    // it that is built here.
    CB_Druckvor_zurueck = knopf(Rect_Nutzer_Admin_Drucken, "CB_Druckvor_zurueck",
                                QStringLiteral("Weiter zur Nutzeranlage"), 692, 554, 292);

    // ---- handlers
    const auto klick = [this](QAbstractButton* k, void (TFrame_Sys_Nutzer::*handler)(QObject*)) {
        // The button and the member pointer are captured by value, as both are gone as parameters
        // when the click comes. The handler receives the button as its sender, so one handler can
        // serve several buttons.
        onUserClick(k, this, [this, k, handler] { (this->*handler)(k); });
    };
    klick(CB_Auswahl_Nutzer_Eigen, &TFrame_Sys_Nutzer::CB_Auswahl_Nutzer_EigenClick);
    klick(CB_Auswahl_Nutzer_Abbrechen, &TFrame_Sys_Nutzer::CB_Auswahl_Nutzer_AbbrechenClick);
    klick(CB_Nutzer_Online_Nutzer_Schreib_zurueck, &TFrame_Sys_Nutzer::CB_Nutzer_Online_Nutzer_Schreib_zurueckClick);
    // These four cancel buttons lead to the same handler, so a change to it affects the choice,
    // the administrator prompt, the own password and the write-lock reset alike. The casts give
    // the braced list a single element type. The edit panel's cancel button is not among them and
    // has a handler of its own.
    for (QAbstractButton* abbrechen : {static_cast<QAbstractButton*>(CB_Auswahl_Nutzer_Admin),
                                       static_cast<QAbstractButton*>(CB_Admin_Pass_Abbrechen),
                                       static_cast<QAbstractButton*>(CornerButton_Nutzer_Pass_Abbrechen),
                                       static_cast<QAbstractButton*>(CB_Schreib_zurueck_Abbrechen)})
        klick(abbrechen, &TFrame_Sys_Nutzer::CB_Auswahl_Nutzer_AdminClick);
    klick(CB_Admin_Pass_OK, &TFrame_Sys_Nutzer::CB_Admin_Pass_OKClick);
    klick(CB_Nutzer_Online_Neuer_Nutzer, &TFrame_Sys_Nutzer::CB_Nutzer_Online_Neuer_NutzerClick);
    klick(CB_Nutzer_Online_Nutzer_bearbeiten, &TFrame_Sys_Nutzer::CB_Nutzer_Online_Nutzer_bearbeitenClick);
    klick(CB_Nutzer_Online_Nutzer_loeschen, &TFrame_Sys_Nutzer::CB_Nutzer_Online_Nutzer_loeschenClick);
    klick(CB_Nutzer_Online_Benutzen, &TFrame_Sys_Nutzer::CB_Nutzer_Online_BenutzenClick);
    klick(CB_Nutzeranlegen_speichern, &TFrame_Sys_Nutzer::CB_Nutzeranlegen_speichernClick);
    klick(CB_Neues_Passwort, &TFrame_Sys_Nutzer::CB_Neues_PasswortClick);
    klick(CB_Nutzeranlegen_abbrechen, &TFrame_Sys_Nutzer::CB_Nutzeranlegen_abbrechenClick);
    klick(CB_Druckvorschau_beenden, &TFrame_Sys_Nutzer::CB_Druckvorschau_beendenClick);
    klick(CornerButton_Nutzer_Pass_OK, &TFrame_Sys_Nutzer::CornerButton_Nutzer_Pass_OKClick);
    klick(CB_OK_Schreibrechte_Zurueck, &TFrame_Sys_Nutzer::CB_OK_Schreibrechte_ZurueckClick);
    // The two access sheets are left by different handlers, this one for the administrator's sheet
    // and CB_Druckvorschau_beendenClick for a user's.
    klick(CB_Druckvor_zurueck, &TFrame_Sys_Nutzer::CB_Druckvor_zurueckClick);
}
