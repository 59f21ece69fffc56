/*
 * Builds the page for local users and the page that offers read access while another user holds
 * the write permission, and supplies functions for user names and failed server calls. The name
 * functions decide which names count as equal. The server functions turn a collected refusal into
 * one message and send the user back to the start, where needed after trying to release the write
 * lock. That release depends on the globals OnlineModus and NurLesen, so they may be reset only
 * after it.
 */
#include "shell/Unit_Sys_Nutzer.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/MyRestServer.h"
#include "online/Unit_Server_Connection.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/BusyWait.h"
#include "services/FrameTitle.h"
#include "shell/Unit_Sys_Nutzer_Server.h"
#include "shell/Unit_Sys_Start.h"

#include <QEvent>

FrameZeiger<TFrame_Sys_Nutzer> Frame_Sys_Nutzer;
// Must name the club before the read-access page is used: CB_Zugriff_LeseClick takes the club to
// load from here and not from a control.
QString NutzerVereinsnummer;
QString NutzerVereinsname;
QString NutzerModus;
QString NutzerDatenschluessel;
QString NutzerAdminName;
QString NutzerAdminPasswort;
QString SchreibsperreStatus;

namespace sys_nutzer_detail {

// The height comes from the wrapped text at width w, so callers can place the next item below it
// by asking for height().
TText* absatz(QWidget* parent, const QString& text, int x, int y, int w)
{
    auto* t = makeControl<TText>(parent, "Text_Absatz", text);
    t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    t->setGeometry(x, y, w, t->heightForWidth(w));
    return t;
}

// One line only: with word wrap off, a long caption is not broken into a second line that the
// height of 22 could not show.
TText* beschriftung(QWidget* parent, const QString& text, int x, int y, int w)
{
    auto* t = makeControl<TText>(parent, "Text_Beschriftung", text);
    t->setWordWrap(false);
    t->setGeometry(x, y, w, 22);
    return t;
}

// laenge limits how many characters can be typed, for example 40 for the local user name.
TEdit* feld(QWidget* parent, const char* name, int laenge, int x, int y, int w)
{
    auto* e = makeControl<TEdit>(parent, name);
    e->setMaxLength(laenge);
    e->setGeometry(x, y, w, 30);
    return e;
}

TCornerButton* knopf(QWidget* parent, const char* name, const QString& text, int x, int y, int w)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setGeometry(x, y, w, 38);
    return b;
}

} // namespace sys_nutzer_detail

TFrame_Sys_Nutzer::TFrame_Sys_Nutzer(QWidget* parent) : TFrame(parent)
{
    using namespace sys_nutzer_detail;
    setObjectName(QStringLiteral("Frame_Sys_Nutzer"));

    // Has to run before the handlers are attached at the end: they use Edit_Online_Name and the
    // three Edit_Nutzer_Pass fields, which this constructor does not create itself.
    onlinePanelsBauen();

    // ---- local user administration
    Rect_Nutzerbearbeiten_offline = makePanel(this, "Rect_Nutzerbearbeiten_offline", 920, 580);
    makeHeading(Rect_Nutzerbearbeiten_offline, "Text_Titel", QStringLiteral("Nutzerverwaltung"))->move(32, 20);
    StringGrid_Nutzer_Offline = makeControl<TStringGrid>(Rect_Nutzerbearbeiten_offline, "StringGrid_Nutzer_Offline", 7);
    StringGrid_Nutzer_Offline->setGeometry(32, 76, 420, 262);
    StringGrid_Nutzer_Offline->setHorizontalHeaderLabels({QStringLiteral("Nutzername"), QStringLiteral("ID")});
    StringGrid_Nutzer_Offline->setColumnWidth(0, 370);
    // Only the name column is visible. Columns 1 to 6, the ID among them, stay in the grid as
    // hidden data of the row.
    for (int c = 1; c < 7; ++c)
        StringGrid_Nutzer_Offline->setColumnHidden(c, true);
    CornerButton_Benutzerverwalten_offline_Neu =
        knopf(Rect_Nutzerbearbeiten_offline, "CornerButton_Benutzerverwalten_offline_Neu",
              QStringLiteral("Neuen Nutzer anlegen"), 32, 352, 420);
    CornerButton_Benutzerverwaltung_Offline_aendern =
        knopf(Rect_Nutzerbearbeiten_offline, "CornerButton_Benutzerverwaltung_Offline_aendern",
              QStringLiteral("Passwort beim markierten Nutzer ändern"), 32, 398, 420);
    CornerButton_Benutzerverwalten_offline_Loeschen =
        knopf(Rect_Nutzerbearbeiten_offline, "CornerButton_Benutzerverwalten_offline_Loeschen",
              QStringLiteral("Markierten Nutzer löschen"), 32, 444, 420);
    CornerButton_Benutzerverwalten_offline_Beenden =
        knopf(Rect_Nutzerbearbeiten_offline, "CornerButton_Benutzerverwalten_offline_Beenden",
              QStringLiteral("Nutzerverwaltung beenden"), 32, 510, 420);

    // Running top edge of the explanation. If the first paragraph is 60 high, the second starts at
    // 76 + 60 + 12 = 148.
    int y = 76;
    for (const char* text :
         {"In diesem Bildschirm sollten Sie diejenigen Anwender anlegen, die zukünftig über diesen PC auf das "
          "Programm zugreifen sollen.",
          "Sofern mehrere Personen mit diesem PC arbeiten, können Sie die Vereinsdaten schützen, indem Sie ein "
          "Anwendungspasswort hinterlegen. Das Anwendungspasswort wird dann vor dem Laden des entsprechenden Vereins "
          "abgefragt. Wenn Sie einen Nutzer ohne Passwort anlegen, kann dieser Nutzer zukünftig das Programm ohne "
          "Eingabe eines Passworts starten."}) {
        TText* t = absatz(Rect_Nutzerbearbeiten_offline, QString::fromUtf8(text), 488, y, 400);
        y += t->height() + 12;
    }

    // Entry area for one user, right of the list, which ends at 452. Its children use coordinates
    // relative to it: 16 + 396 leaves 16 at the right of 428.
    Rectangle_Benutzerverwaltung_Offline_OK =
        makeControl<TRectangle>(Rect_Nutzerbearbeiten_offline, "Rectangle_Benutzerverwaltung_Offline_OK");
    Rectangle_Benutzerverwaltung_Offline_OK->setFillColor(Farbe::Rauchweiss);
    Rectangle_Benutzerverwaltung_Offline_OK->setGeometry(472, 316, 428, 248);
    TRectangle* eingabe = Rectangle_Benutzerverwaltung_Offline_OK;
    beschriftung(eingabe, QStringLiteral("Nutzername (Vorname und Nachname des Nutzers)"), 16, 12, 396);
    Edit_Offline_Nutzername = feld(eingabe, "Edit_Offline_Nutzername", 40, 16, 36, 396);
    beschriftung(eingabe, QStringLiteral("Anwendungspasswort "), 16, 76, 396);
    Edit_Offline_Passwort = passwortEingabe(eingabe, "Edit_Offline_Passwort", 30, 16, 100, 396);
    CornerButton_Benutzerverwaltung_Offline_OK = knopf(eingabe, "CornerButton_Benutzerverwaltung_Offline_OK",
                                                       QStringLiteral("OK - Nutzerdaten speichern"), 16, 152, 396);
    CornerButton_Benutzerverwaltung_Offline_Abbrechen =
        knopf(eingabe, "CornerButton_Benutzerverwaltung_Offline_Abbrechen",
              QStringLiteral("Abbrechen - Nutzereingabe abbrechen"), 16, 200, 396);
    // Hidden at first, so the page opens with the list and its buttons alone.
    eingabe->hide();

    // ---- read-access offer
    Rect_Nutzer_Schreibrechte_Vergeben = makePanel(this, "Rect_Nutzer_Schreibrechte_Vergeben", 720, 440);
    makeHeading(Rect_Nutzer_Schreibrechte_Vergeben, "Text_Titel", QStringLiteral("Schreibrechte vergeben"))->move(32, 20);
    TText* erklaerung = absatz(
        Rect_Nutzer_Schreibrechte_Vergeben,
        QStringLiteral("Im Programm können sich beliebig viele Anwender gleichzeitig im Lesezugriff anmelden. Um "
                       "Schreibkonflikte zu vermeiden, können sich allerdings nicht mehrere Anwender mit Schreibrechten "
                       "gleichzeitig anmelden."),
        32, 76, 656);
    // y is used again, now for the second panel, and starts below the measured height of the
    // explanation.
    y = erklaerung->y() + erklaerung->height() + 16;
    absatz(Rect_Nutzer_Schreibrechte_Vergeben,
           QStringLiteral("Seit dem unten genannten Zeitpunkt hält folgender Anwender die Schreibrechte:"), 32, y, 656);
    y += 34;
    // Pairs each caption with the member that will show the holder's value. The value texts are
    // created empty and have to be filled before the panel is shown.
    const struct { const char* beschriftung; TText** text; const char* name; } halter[] = {
        {"Nutzer:", &Text_Auswahl_Nutzerzurueck_Nutzer_1, "Text_Auswahl_Nutzerzurueck_Nutzer_1"},
        {"Computer:", &Text_Auswahl_Nutzerzurueck_PC_1, "Text_Auswahl_Nutzerzurueck_PC_1"},
        {"Zeitpunkt:", &Text_Auswahl_Nutzerzurueck_Zeitpunkt_1, "Text_Auswahl_Nutzerzurueck_Zeitpunkt_1"},
    };
    // Rows are 28 apart for texts 22 high. After the loop y lies below the last row, and the
    // paragraph that follows is placed from there.
    for (const auto& h : halter) {
        beschriftung(Rect_Nutzer_Schreibrechte_Vergeben, QString::fromUtf8(h.beschriftung), 32, y, 120);
        *h.text = makeControl<TText>(Rect_Nutzer_Schreibrechte_Vergeben, h.name);
        (*h.text)->setWordWrap(false);
        (*h.text)->setGeometry(160, y, 528, 22);
        y += 28;
    }
    // A holder whose computer crashed or is gone keeps the lock until
    // someone frees it: say how.
    absatz(Rect_Nutzer_Schreibrechte_Vergeben,
           QStringLiteral("Wurde das Programm dort nicht ordnungsgemäß beendet oder ist der Computer nicht mehr in "
                          "Betrieb, werden die Schreibrechte frei, sobald sich dieser Anwender an diesem Computer "
                          "erneut anmeldet und das Programm beendet. Ist das nicht möglich, kann der Administrator "
                          "die Schreibrechte unter \"Nutzer und Passwörter\" zurücksetzen."),
           32, y + 8, 656);
    CB_Zugriff_Lese = knopf(Rect_Nutzer_Schreibrechte_Vergeben, "CB_Zugriff_Lese",
                            QStringLiteral("Programm mit Lesezugriff starten"), 32, 370, 316);
    CB_Zugriff_Abbrechen = knopf(Rect_Nutzer_Schreibrechte_Vergeben, "CB_Zugriff_Abbrechen",
                                 QStringLiteral("Abbrechen (Mandant nicht laden)"), 372, 370, 316);

    // ---- handlers
    const auto klick = [this](QAbstractButton* b, void (TFrame_Sys_Nutzer::*handler)(QObject*)) {
        // b and handler are captured by value, because the inner function runs long after the
        // constructor and its local variables are gone.
        onUserClick(b, this, [this, b, handler] { (this->*handler)(b); });
    };
    klick(CornerButton_Benutzerverwalten_offline_Neu, &TFrame_Sys_Nutzer::CornerButton_Benutzerverwalten_offline_NeuClick);
    klick(CornerButton_Benutzerverwaltung_Offline_aendern,
          &TFrame_Sys_Nutzer::CornerButton_Benutzerverwaltung_Offline_aendernClick);
    klick(CornerButton_Benutzerverwaltung_Offline_OK, &TFrame_Sys_Nutzer::CornerButton_Benutzerverwaltung_Offline_OKClick);
    klick(CornerButton_Benutzerverwaltung_Offline_Abbrechen,
          &TFrame_Sys_Nutzer::CornerButton_Benutzerverwaltung_Offline_AbbrechenClick);
    klick(CornerButton_Benutzerverwalten_offline_Loeschen,
          &TFrame_Sys_Nutzer::CornerButton_Benutzerverwalten_offline_LoeschenClick);
    klick(CornerButton_Benutzerverwalten_offline_Beenden,
          &TFrame_Sys_Nutzer::CornerButton_Benutzerverwalten_offline_BeendenClick);
    klick(CB_Zugriff_Lese, &TFrame_Sys_Nutzer::CB_Zugriff_LeseClick);
    klick(CB_Zugriff_Abbrechen, &TFrame_Sys_Nutzer::CB_Zugriff_AbbrechenClick);
    // The fields are cleaned when the user leaves them, not at each key, so an apostrophe stays
    // visible while typing goes on.
    Edit_Offline_Nutzername->onExit = [this] { Edit_Offline_NutzernameExit(Edit_Offline_Nutzername); };
    Edit_Offline_Passwort->onExit = [this] { Edit_Offline_PasswortExit(Edit_Offline_Passwort); };
    Edit_Online_Name->onExit = [this] { Edit_Online_NameExit(Edit_Online_Name); };
    Edit_Nutzer_Pass_Nutzer->onExit = [this] { Edit_Nutzer_Pass_NutzerExit(Edit_Nutzer_Pass_Nutzer); };
    Edit_Nutzer_Pass_PassAlt->onExit = [this] { Edit_Nutzer_Pass_PassAltExit(Edit_Nutzer_Pass_PassAlt); };
    Edit_Nutzer_Pass_PassNeu->onExit = [this] { Edit_Nutzer_Pass_PassNeuExit(Edit_Nutzer_Pass_PassNeu); };
}

namespace sys_nutzer_detail {

// Writes the text back only if it changed, since setText would otherwise move the cursor to the
// end and drop the undo history for nothing.
void ohneApostroph(QLineEdit* feld)
{
    const QString bereinigt = Form_DataCon->ApostrophEntfernen(feld->text());
    if (bereinigt != feld->text())
        feld->setText(bereinigt);
}

} // namespace sys_nutzer_detail

void TFrame_Sys_Nutzer::Edit_Offline_NutzernameExit(QObject*)
{
    sys_nutzer_detail::ohneApostroph(Edit_Offline_Nutzername);
}

void TFrame_Sys_Nutzer::Edit_Offline_PasswortExit(QObject*)
{
    sys_nutzer_detail::ohneApostroph(Edit_Offline_Passwort);
}

void TFrame_Sys_Nutzer::Edit_Online_NameExit(QObject*)
{
    sys_nutzer_detail::ohneApostroph(Edit_Online_Name);
}

void TFrame_Sys_Nutzer::Edit_Nutzer_Pass_NutzerExit(QObject*)
{
    sys_nutzer_detail::ohneApostroph(Edit_Nutzer_Pass_Nutzer);
}

// The old password gets the same cleaning as the new one. Otherwise a password typed with an
// apostrophe would differ between the day it is set and the day it is asked for.
void TFrame_Sys_Nutzer::Edit_Nutzer_Pass_PassAltExit(QObject*)
{
    sys_nutzer_detail::ohneApostroph(Edit_Nutzer_Pass_PassAlt);
}

void TFrame_Sys_Nutzer::Edit_Nutzer_Pass_PassNeuExit(QObject*)
{
    sys_nutzer_detail::ohneApostroph(Edit_Nutzer_Pass_PassNeu);
}

// Three outcomes: the data arrived and the year chooser opens; a collected refusal is reported,
// which already leads back to the start; or there is nothing to report and only the signal is
// sent.
void TFrame_Sys_Nutzer::CB_Zugriff_LeseClick(QObject*)
{
    // Not used by name, but it has to exist before the server call and until serverAbweisungMelden
    // has asked for the result.
    ServerAbweisungenSammeln abweisungen;
    if (loginServer().AlleDatenAktuelleStaendeVomServerHolen(NutzerVereinsnummer))
        Frame_Sys_Start->openYearChooser(NutzerVereinsnummer);
    else if (!serverAbweisungMelden())
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
}

// Loads nothing and leaves the holder's write permission alone.
void TFrame_Sys_Nutzer::CB_Zugriff_AbbrechenClick(QObject*)
{
    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
}

// An unknown value gives an empty caption, so a caller can tell it from the three known rights.
QString userRightCaption(int recht)
{
    switch (recht) {
    case UserRightRead:
        return QStringLiteral("Lesezugriff (keine Änderungen vornehmen)");
    case UserRightWrite:
        return QStringLiteral("Vollzugriff (schreiben)");
    case UserRightManageUsers:
        return QStringLiteral("Nutzer verwalten");
    default:
        return QString();
    }
}

// The right to manage users does not open the club's data by itself.
bool rightOpensClubData(int recht)
{
    return recht == UserRightRead || recht == UserRightWrite;
}

// Returns the name as it stands in the list, so the message can quote it, and an empty string if
// none matches. The first match wins. A name that is itself in the list matches too.
QString sameUserName(const QString& name, const QStringList& existing)
{
    // "administrator" or "Max  Muster" would be a second login beside
    // "Administrator" or "Max Muster" that nobody can tell apart from it.
    const auto schluessel = [](const QString& n) {
        // Blanks are removed everywhere, not only at the ends: "Max  Muster", "max muster" and
        // "MaxMuster" all become "maxmuster".
        QString s;
        for (const QChar c : n)
            if (!isUserNameBlank(c))
                s += c;
        return s.toCaseFolded();
    };
    const QString gesucht = schluessel(name);
    for (const QString& vorhanden : existing)
        if (schluessel(vorhanden) == gesucht)
            return vorhanden;
    return QString();
}

// Expects the result of sameUserName, the name already stored, and not the one just typed.
QString similarUserNameText(const QString& existing)
{
    return QStringLiteral("Es ist bereits der Nutzer \"%1\" angelegt. Ein Nutzername, der sich von einem vorhandenen "
                          "nur in der Groß- und Kleinschreibung oder in Leerzeichen unterscheidet, ist nicht "
                          "möglich. Bitte wählen Sie einen anderen Nutzernamen aus.")
        .arg(existing);
}

// Stricter than sameUserName: upper and lower case count here, so "administrator" is not this
// account, although sameUserName treats both as the same name.
bool isAdministratorAccount(const QString& name)
{
    return trimmedUserName(name) == QLatin1String("Administrator");
}

// " 0042 " becomes the number 42. Text that is empty, holds other characters or exceeds 64 bits
// stays a string, exactly as it was passed, blanks included.
QVariant clubNumberValue(const QString& vereinsnummer)
{
    bool ok = false;
    const qint64 nummer = vereinsnummer.trimmed().toLongLong(&ok);
    return ok ? QVariant(nummer) : QVariant(vereinsnummer);
}

bool LoginLimitReached = false;

void endRunAtLoginLimit()
{
    // Set before the wait, so that whatever runs from here on already sees that the limit is
    // reached.
    LoginLimitReached = true;
    waitWithBusyIndication(3000);
    Form_DataCon->CallSubroutine(100);
}

// False means that no refusal was collected and nothing was shown or sent; the caller then has to
// go back to the start itself, as CB_Zugriff_LeseClick does.
bool serverAbweisungMelden(const QString& folge)
{
    if (!ServerAbweisungGesammelt())
        return false;
    const ServerAbweisung abweisung = ServerAbweisungNehmen();
    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    // For an unreachable server the text depends on the kind of the last outage; otherwise the
    // refusal brings its own text. folge follows as a separate paragraph if there is one.
    const QString text = abweisung.unerreichbar ? noServerConnectionText() : abweisung.text;
    messages().showMessage(folge.isEmpty() ? text : text + QStringLiteral("\r\r") + folge);
    return true;
}

QString schreibrechteNichtFreigegebenText()
{
    return QStringLiteral("Die Schreibrechte für diesen Mandanten konnten dabei nicht freigegeben werden: Sie bleiben "
                          "bei diesem Arbeitsplatz, bis Sie sich hier das nächste Mal anmelden. Andernfalls kann der "
                          "Administrator sie unter \"Nutzer und Passwörter\" zurücksetzen.");
}

// Returns what has to be added to the caller's message: nothing if there was no lock to release or
// the release worked, otherwise a text that begins with its own paragraph break.
QString sperreNachAbbruchFreigeben(const QString& vereinsnummer)
{
    // A release is tried only with OnlineModus 1 and NurLesen 2. Callers must leave both untouched
    // until this function has returned.
    if (OnlineModus != 1 || NurLesen != 2)
        return QString();
    bool freigegeben = true;
    // Declared outside the block because the text is built after the collector has ended, while
    // the answer has to be taken before that.
    ServerAbweisung abweisung;
    {
        // A server that does not answer the release either, or answers it
        // with an error, is part of the same message, not one of its own.
        ServerAbweisungenSammeln still(true, true);
        // A lock that another user holds by now (reset and taken meanwhile)
        // is not this workstation's to give back.
        freigegeben = loginServer().ServerBlockierungFreigeben(vereinsnummer) != QLatin1String("Fehler");
        abweisung = ServerAbweisungNehmen();
    }
    // Only the answer "Fehler" counts as not released. With any other answer there is nothing the
    // user needs to be told.
    if (freigegeben)
        return QString();
    // The server's error answer is named; a missing answer or a refusal is
    // the caller's cause already.
    return QStringLiteral("\r\r")
        + (abweisung.fehler ? ServerFehlerText(abweisung, QStringLiteral("die Freigabe der Schreibrechte")) + u' '
                            : QString())
        + schreibrechteNichtFreigegebenText();
}

// For a refusal that comes after the write lock may have been taken: cause and failed release end
// up in one message. Without a collected refusal it returns false and changes nothing.
bool serverAbweisungMeldenUndSperreFreigeben(const QString& vereinsnummer)
{
    if (!ServerAbweisungGesammelt())
        return false;
    // Taken before the release, because sperreNachAbbruchFreigeben calls the server again and
    // takes the refusal of that call itself.
    QString text = ServerAbweisungNehmen().text;
    text += sperreNachAbbruchFreigeben(vereinsnummer);
    // Only now: if the two values were reset earlier, the release would be skipped and the lock
    // would stay with this workstation without a word to the user.
    NurLesen = 1;
    OnlineModus = 2;
    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    messages().showMessage(text);
    return true;
}

// Reads the kind of the last outage at the time of the call, so it has to be asked before another
// server call can change it.
QString noServerConnectionText()
{
    // A host that refuses or closes the connection is reached: its server
    // does not answer, the internet access is not the cause.
    if (LetzterServerAusfall() == ServerAusfall::ServerAntwortetNicht)
        return QStringLiteral("Es konnte keine Verbindung zum Server hergestellt werden. ")
            + ServerAusfallText(ServerAusfall::ServerAntwortetNicht)
            + QStringLiteral(" Bitte versuchen Sie es später noch einmal.");
    // Used for every other kind of outage; here the user's own connection or firewall may be the
    // cause.
    return QStringLiteral("Es konnte keine Verbindung zum Server hergestellt werden. Bitte prüfen Sie Ihre "
                          "Internetverbindung und stellen Sie sicher, dass das Programm nicht durch eine Firewall am "
                          "Zugriff auf das Internet gehindert wird.");
}
