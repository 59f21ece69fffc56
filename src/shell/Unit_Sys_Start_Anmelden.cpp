// The login of the start screen by the club's server status, the way into
// the user administration and into club creation.

#include "shell/Unit_Sys_Start.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "online/MyRestServer.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "platform/AppError.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Nutzer_Server.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include <QDateTime>
#include <QLineEdit>

namespace sys_start_anmelden_detail {

const char* const AdministratorMeldung =
    "Mit dem Nutzernamen Administrator können Sie sich nicht am Programm anmelden.\r\rDie Administratorkennung dient "
    "ausschließlich dazu, die Nutzer im Programm zu verwalten (Button \"Nutzer und Passwörter\").";

bool vereinHatNutzer(const QString& vereinsnummer)
{
    return Form_DataCon->FDConnection
               .scalar(QStringLiteral("select count(*) from nutzer where vereinsnummer = ?"),
                       {clubNumberValue(vereinsnummer)})
               .toLongLong()
        > 0;
}

} // namespace sys_start_anmelden_detail

QString TFrame_Sys_Start::selectedClubNumber() const
{
    if (StringGrid_Vereine->isHidden() && !m_fixedClubNumber.isEmpty())
        return m_fixedClubNumber;
    const int zeile = StringGrid_Vereine->selectedRow();
    return zeile < 0 ? QString() : StringGrid_Vereine->cells(0, zeile);
}

QString TFrame_Sys_Start::selectedClubName() const
{
    if (StringGrid_Vereine->isHidden() && !m_fixedClubNumber.isEmpty())
        return m_fixedClubName;
    const int zeile = StringGrid_Vereine->selectedRow();
    return zeile < 0 ? QString() : StringGrid_Vereine->cells(1, zeile);
}

void TFrame_Sys_Start::openYearChooser(const QString& vereinsnummer)
{
    Frame_Sys_Vereine_Verwalten->Bildschirmbereiten_Buchungsjahre_wechslen(vereinsnummer, true);
}

void TFrame_Sys_Start::CornerButton_Start_Verein_ladenClick(QObject*)
{
    const QString nummer = selectedClubNumber();
    const QString name = selectedClubName();
    // An attempt that cannot read the data file (another program holds it)
    // is none: the list, the club and the login state stay as they were.
    PutBackOnError::keep(m_fixedClubNumber);
    PutBackOnError::keep(m_fixedClubName);
    for (int* wert : {&OnlineModus, &NurLesen, &ServerZugangArt})
        PutBackOnError::keep(*wert);
    PutBackOnError::keep(NurLesenGrund);
    PutBackOnError::keep(AktVereinsnummer);
    PutBackOnError::recordShown({Text_StartMac});
    if (Frame_Sys_Drucken_1)
        PutBackOnError::recordShown({Frame_Sys_Drucken_1->T_PDF, Frame_Sys_Drucken_1->T_Export});
    if (!nummer.isEmpty()) {
        // The first attempt fixes the club for the run.
        m_fixedClubNumber = nummer;
        m_fixedClubName = name;
        StringGrid_Vereine->hide();
        Text_Liste_Vereine->hide();
        Text_StartMac->setTextCR(QStringLiteral("Folgender Mandant wurde zur Anmeldung ausgewählt: \r\r\r") + nummer
                                 + QStringLiteral(" ") + name + QStringLiteral("\r\r\r")
                                 + QStringLiteral("Sofern Sie einen anderen Mandanten auswählen möchten,")
                                 + QStringLiteral("\r") + QStringLiteral("beenden Sie das Programm und starten Sie es neu."));
        Text_StartMac->show();
    }
    OnlineModus = 2;
    NurLesen = 1;
    NurLesenGrund.clear();
    if (Frame_Sys_Drucken_1 && Frame_Sys_Drucken_1->T_PDF && Frame_Sys_Drucken_1->T_Export) {
        Frame_Sys_Drucken_1->T_PDF->setText(QStringLiteral("PDF"));
        Frame_Sys_Drucken_1->T_Export->setText(QStringLiteral("export"));
    }
    ServerZugangArt = 0;
    if (FehlversuchePasswort >= 5) {
        messages().showMessage(QStringLiteral("Das Passwort wurde mehrmals falsch eingegeben. Das Programm wird daher "
                                              "geschlossen."));
        endRunAtLoginLimit();
        return;
    }
    if (!PruefObVereinAngelegt())
        return;
    if (nummer.isEmpty()) {
        messages().showMessage(
            QStringLiteral("Bitte markieren Sie in der Liste den Mandanten, den Sie laden möchten."));
        return;
    }
    StartNameSpeichern();

    // A server that turns requests away for a while (busy, its database
    // restarting, logins slowed down) is told once, in its own words; the
    // program stays at the start screen for the next attempt.
    ServerAbweisungenSammeln abweisungen;
    Beschaeftigt beschaeftigt;
    AktVereinsnummer = nummer;
    const QString status = loginServer().online_offline_pruefen(2);
    beschaeftigt.beenden();

    if (serverAbweisungMelden()) {
    } else if (status == QLatin1String("Fehler")) {
        messages().showMessage(QStringLiteral("Programm wird geschlossen (Code 545494)."));
        Form_DataCon->CallSubroutine(100);
    } else if (status == QStringLiteral("Programm schließen")) {
        Form_DataCon->CallSubroutine(100);
    } else if (status == QLatin1String("keine Verbindung offline")) {
        Keine_Verbindung_Offline(nummer);
    } else if (status == QLatin1String("keine Verbindung online")) {
        Keine_Verbindung_Online(nummer);
    } else if (status == QLatin1String("Ok online")) {
        Online_Anmelden(nummer);
    } else if (status == QLatin1String("Offline nach Online Serverdaten vorhanden")) {
        switchOverAfterLocalCheck(nummer, Frame_Sys_Verein_anlegen->Rect_Umst_Offline_Online_mit_Serverdaten);
    } else if (status == QLatin1String("Offline nach Online Serverdaten nicht vorhanden")) {
        switchOverAfterLocalCheck(nummer, Frame_Sys_Verein_anlegen->Rect_Umst_Offline_Online_ohne_Serverdaten);
    } else if (status == QLatin1String("Ok offline")) {
        if (Frame_Sys_Nutzer->PaPruef_lokal(nummer, Edit_Start_Benutzername->text(),
                                            Edit_Start_Anwednungspasswort->text())) {
            NurLesen = 2;
            openYearChooser(nummer);
        }
    }
    Form_DataCon->CallSubroutine(10700);
}

void TFrame_Sys_Start::switchOverAfterLocalCheck(const QString& vereinsnummer, QWidget* panel)
{
    namespace d = sys_start_anmelden_detail;
    if (!Frame_Sys_Nutzer->PaPruef_lokal(vereinsnummer, Edit_Start_Benutzername->text(),
                                         Edit_Start_Anwednungspasswort->text()))
        return;
    Frame_Sys_Verein_anlegen->EditVereinsnummer->setText(vereinsnummer);
    Frame_Sys_Verein_anlegen->EditVereinsname->setText(selectedClubName());
    RechteckSignalSenden(panel, 1.0);
}

void TFrame_Sys_Start::Keine_Verbindung_Offline(const QString& vereinsnummer)
{
    // The login's own answer comes first; the notice about the server only
    // where one is set up, and only once the user is in.
    if (!Frame_Sys_Nutzer->PaPruef_lokal(vereinsnummer, Edit_Start_Benutzername->text(),
                                         Edit_Start_Anwednungspasswort->text()))
        return;
    if (ServerEingerichtet() && LetzterServerAusfall() == ServerAusfall::ServerAntwortetNicht)
        messages().showMessage(QStringLiteral("Hinweis: Es konnte keine Verbindung zum Server hergestellt werden. ")
                               + ServerAusfallText(ServerAusfall::ServerAntwortetNicht)
                               + QStringLiteral(" Insofern kann nicht geprüft werden, ob eine aktuellere Version des "
                                                "Programmes vorliegt."));
    else if (ServerEingerichtet())
        messages().showMessage(QStringLiteral(
            "Hinweis: Es konnte keine Verbindung zum Server hergestellt werden. Insofern kann nicht geprüft werden, ob "
            "eine aktuellere Version des Programmes vorliegt.\r\rBitte überprüfen Sie Ihre Internetverbindung oder "
            "stellen Sie sicher, dass das Programm von keiner Firewall blockiert wird, damit die Prüfung bei "
            "zukünftigen Programmstarts erfolgen kann."));
    NurLesen = 2;
    OnlineModus = 2;
    openYearChooser(vereinsnummer);
}

void TFrame_Sys_Start::Keine_Verbindung_Online(const QString& vereinsnummer)
{
    namespace d = sys_start_anmelden_detail;
    // A host that refuses or closes the connection is reached: its server
    // does not answer, the internet access is not the cause.
    const QString frage = LetzterServerAusfall() == ServerAusfall::ServerAntwortetNicht
        ? QStringLiteral("Es konnte keine Verbindung zum Server hergestellt werden. ")
            + ServerAusfallText(ServerAusfall::ServerAntwortetNicht)
            + QStringLiteral("\r\rBis er wieder antwortet, können Sie im Lesezugriff auf den letzten lokalen "
                             "Datenbestand zugreifen.\r\rMöchten Sie den lokalen Datenbestand verwenden?")
        : QStringLiteral("Es konnte keine Verbindung zum Server hergestellt werden. Bitte prüfen Sie Ihren "
                         "Internetzugang.\r\rSollten Sie momentan keinen Internetzugang haben, können Sie im "
                         "Lesezugriff auf den letzten lokalen Datenbestand zugreifen.\r\rMöchten Sie den lokalen "
                         "Datenbestand verwenden?");
    const auto antwort =
        messages().ask(frage, MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (antwort != QMessageBox::Yes)
        return;
    // The local copy holds the server's users, the administrator among them,
    // whose account only manages users.
    if (isAdministratorAccount(Edit_Start_Benutzername->text())) {
        messages().showMessage(QString::fromUtf8(d::AdministratorMeldung));
        return;
    }
    if (Frame_Sys_Nutzer->PaPruef_lokal(vereinsnummer, Edit_Start_Benutzername->text(),
                                        Edit_Start_Anwednungspasswort->text())) {
        NurLesen = 1;
        OnlineModus = 2;
        openYearChooser(vereinsnummer);
    }
}

void TFrame_Sys_Start::Online_Anmelden(const QString& vereinsnummer)
{
    namespace d = sys_start_anmelden_detail;
    const QString name = Edit_Start_Benutzername->text();
    if (isAdministratorAccount(name)) {
        messages().showMessage(QString::fromUtf8(d::AdministratorMeldung));
        return;
    }
    Frame_Sys_Meldungen->Verarbeitungsstatus_schreiben(QStringLiteral("Anmeldung wird geprüft..."), false);
    if (!Frame_Sys_Nutzer->PaPruef_Server(vereinsnummer, name, Edit_Start_Anwednungspasswort->text(), QString())) {
        NurLesen = 1;
        return;
    }
    if (!rightOpensClubData(NurLesen)) {
        // Whatever the name: only read and write rights open the data.
        const bool verwalter = NurLesen == UserRightManageUsers;
        NurLesen = 1;
        AktNutzer.clear();
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        messages().showMessage(verwalter ? QString::fromUtf8(d::AdministratorMeldung)
                                         : QStringLiteral("Für diesen Nutzer ist auf dem Server kein gültiges "
                                                          "Zugriffsrecht hinterlegt. Bitte wenden Sie sich an den "
                                                          "Administrator Ihres Mandanten."));
        return;
    }
    Frame_Sys_Meldungen->Verarbeitungsstatus_schreiben(QStringLiteral("Serverzugriff wird vorbereitet ..."), false);
    if (!loginServer().NutzerVomServerLaden(vereinsnummer)) {
        // The loader has reported; back to the start screen rather than
        // leaving the user in front of the status list.
        NurLesen = 1;
        if (!serverAbweisungMelden())
            ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        return;
    }
    if (NurLesen != 2) {
        OnlineModus = 1;
        Serverdaten_Laden(vereinsnummer);
        return;
    }
    QString sperre;
    {
        // A server that stops answering during the lock's steps (the wait
        // for a transfer left unfinished among them) or during the resend
        // that follows is told once, as one that turns requests away: back
        // at the start screen, nothing lost, the lock as the server holds it.
        ServerAbweisungenSammeln sperrSchritte(true);
        {
            // So is an error answer of the lock's own steps. What they met
            // explains only a result that is itself unknown: the server's
            // answer on the lock is its verdict.
            ServerAbweisungenSammeln sperren(true, true);
            sperre = loginServer().ServerBlockierungSetzen(vereinsnummer, QStringLiteral("0"));
            if (sperre != QLatin1String("Fehler"))
                ServerAbweisungNehmen();
        }
        if (sperre == QLatin1String("Eigener Nutzer eingetragen")) {
            Nachuebertragen_Und_Beenden(vereinsnummer);
            return;
        }
    }
    if (sperre == QLatin1String("Fehler") && serverAbweisungMelden()) {
        NurLesen = 1;
    } else if (sperre == QLatin1String("Fehler")) {
        messages().showMessage(QStringLiteral("Bei der Verarbeitung ist ein Fehler aufgetreten. Bitte wiederholen Sie "
                                              "die Funktion.\r\rSollte das Problem weiterhin auftreten, kontaktieren "
                                              "Sie bitte unsere Hotline (Code 56543)."));
        Form_DataCon->CallSubroutine(100);
    } else if (sperre.left(16) == QLatin1String("Anderer Nutzer: ")) {
        Schreibrechte_Belegt(vereinsnummer, sperre);
    } else if (sperre == QLatin1String("in Ordnung")) {
        OnlineModus = 1;
        Serverdaten_Laden(vereinsnummer);
    }
}

void TFrame_Sys_Start::Serverdaten_Laden(const QString& vereinsnummer)
{
    bool geladen = false;
    try {
        geladen = loginServer().AlleDatenAktuelleStaendeVomServerHolen(vereinsnummer);
    } catch (const AppError& e) {
        // This workstation refused the download (another program holds the
        // data file, the disk is full): the login is refused with its cause,
        // the write lock taken for it given back.
        throw AppError(e.text() + sperreNachAbbruchFreigeben(vereinsnummer));
    }
    if (geladen) {
        openYearChooser(vereinsnummer);
        return;
    }
    // A server that turned the download away or stopped answering: back to
    // the start screen with one message, the lock given back where it can be.
    if (!serverAbweisungMeldenUndSperreFreigeben(vereinsnummer))
        Form_DataCon->CallSubroutine(100);
}

void TFrame_Sys_Start::Schreibrechte_Belegt(const QString& vereinsnummer, const QString& antwort)
{
    NurLesen = 1;
    NutzerVereinsnummer = vereinsnummer;
    // "Anderer Nutzer: " TAB user TAB computer TAB date TAB time
    const QStringList teile = antwort.split(u'\t');
    Frame_Sys_Nutzer->Text_Auswahl_Nutzerzurueck_Nutzer_1->setText(teile.value(1));
    Frame_Sys_Nutzer->Text_Auswahl_Nutzerzurueck_PC_1->setText(TForm_DataCon::KVRComputernameAnzeige(teile.value(2)));
    Frame_Sys_Nutzer->Text_Auswahl_Nutzerzurueck_Zeitpunkt_1->setText(
        teile.value(3) + QStringLiteral(" / ") + teile.mid(4).join(u'\t'));
    RechteckSignalSenden(Frame_Sys_Nutzer->Rect_Nutzer_Schreibrechte_Vergeben, 1.0);
}

void TFrame_Sys_Start::Nachuebertragen_Und_Beenden(const QString& vereinsnummer)
{
    // The last run here either ended without reaching the server (it said
    // so then and left its mark) or did not end properly at all.
    const qint64 verein = clubNumberValue(vereinsnummer).toLongLong();
    const QDateTime abschluss =
        QDateTime::fromString(UngesendeterAbschluss(verein), QStringLiteral("yyyy-MM-dd HH:mm"));
    // What of the data taken for writing here was changed and is not on the
    // server yet, by name: the messages speak of changes only where there
    // are some. Not known (the data file could not be read): of changes as
    // such.
    const auto geaendert = [verein] {
        return Form_Sys_Update_Anmeld ? Form_Sys_Update_Anmeld->GenommeneGeaenderteDaten(verein)
                                      : std::optional<QStringList>();
    };
    const std::optional<QStringList> vorher = geaendert();
    const bool nurSchreibrechte = vorher && vorher->isEmpty();
    QString grund;
    if (abschluss.isValid())
        grund = QStringLiteral("Beim Beenden des Programms am %1 um %2 Uhr konnten %3.")
                    .arg(abschluss.toString(QStringLiteral("dd.MM.yyyy")), abschluss.toString(QStringLiteral("HH:mm")),
                         nurSchreibrechte ? QStringLiteral("die Schreibrechte dieses Arbeitsplatzes nicht freigegeben "
                                                           "werden")
                                          : QStringLiteral("Ihre Änderungen nicht auf den Server übertragen werden"));
    else
        grund = QStringLiteral("Das Programm wurde bei der letzten Benutzung nicht ordnungsgemäß beendet. Insofern ")
            + (nurSchreibrechte ? QStringLiteral("konnten die Schreibrechte dieses Arbeitsplatzes nicht freigegeben "
                                                 "werden.")
                                : QStringLiteral("konnten die Daten nicht auf den Server übertragen werden."));
    const QString jetzt = nurSchreibrechte
        ? QStringLiteral("Die Schreibrechte werden jetzt freigegeben und danach wird das Programm automatisch beendet.")
        : vorher ? QStringLiteral("Ihre letzten Änderungen an folgenden Daten werden jetzt auf den Server übertragen: ")
                + vorher->join(QStringLiteral(", "))
                + QStringLiteral(".\r\rDanach wird das Programm automatisch beendet.")
                 : QStringLiteral("Ihre letzten Änderungen werden jetzt auf den Server übertragen und danach wird das "
                                  "Programm automatisch beendet.");
    messages().showMessage(grund + QStringLiteral("\r\r") + jetzt
                           + QStringLiteral("\r\rAnschließend können Sie das Programm dann wieder neu starten und auf "
                                            "Ihre aktuellen Daten zugreifen."));
    bool hochgeladen = false;
    try {
        hochgeladen = loginServer().upload_daten_wenn_lokal_vorhanden(vereinsnummer);
    } catch (const AppError& e) {
        // This workstation stopped the resend itself (another program holds
        // its data file): what the server lacks stays here, and so does the
        // lock, for the next login here to send it. The program ends, as
        // the first message said.
        NurLesen = 1;
        messages().showMessage(
            e.text() + QStringLiteral("\r\r")
            + (nurSchreibrechte
                   ? QStringLiteral("Die Schreibrechte konnten daher nicht freigegeben werden; das geschieht bei Ihrer "
                                    "nächsten Anmeldung an diesem Arbeitsplatz.")
                   : QStringLiteral("Die Übertragung an den Server wurde daher abgebrochen. Ihre Änderungen bleiben auf "
                                    "diesem Arbeitsplatz gespeichert, und die Schreibrechte bleiben bei diesem "
                                    "Arbeitsplatz: Was der Server davon noch nicht hat, wird bei Ihrer nächsten "
                                    "Anmeldung an diesem Arbeitsplatz übertragen."))
            + QStringLiteral("\r\rDas Programm wird nun beendet."));
        Form_DataCon->CallSubroutine(100);
        return;
    }
    const bool freigegeben =
        hochgeladen && loginServer().ServerBlockierungFreigeben(vereinsnummer) == QLatin1String("in Ordnung");
    if (freigegeben) {
        try {
            UngesendetenAbschlussMerken(verein, false);
        } catch (const AppError&) {
            // The mark only words a resend, and the next save clears it.
        }
    }
    // Whatever became of the resend is said before the program ends: what
    // of the changes is still not on the server, by name.
    const QString spaeterFrei =
        QStringLiteral("das geschieht bei Ihrer nächsten Anmeldung an diesem Arbeitsplatz.");
    const QString nichtFrei = nurSchreibrechte
        ? QStringLiteral("Die Schreibrechte konnten nicht freigegeben werden; ") + spaeterFrei
        : QStringLiteral("Ihre Änderungen wurden auf den Server übertragen. Die Schreibrechte konnten danach nicht "
                         "freigegeben werden; ")
            + spaeterFrei;
    QString bleiben;
    if (!hochgeladen) {
        // What is still not on the server after the attempt.
        const std::optional<QStringList> offen = nurSchreibrechte ? vorher : geaendert();
        if (!offen || !offen->isEmpty())
            bleiben = (offen ? QStringLiteral("Ihre Änderungen an folgenden Daten konnten daher nicht auf den Server "
                                              "übertragen werden: ")
                                   + offen->join(QStringLiteral(", ")) + u'.'
                             : QStringLiteral("Ihre Änderungen konnten daher nicht auf den Server übertragen werden."))
                + QStringLiteral(" Sie bleiben auf diesem Arbeitsplatz gespeichert und werden bei Ihrer nächsten "
                                 "Anmeldung an diesem Arbeitsplatz erneut übertragen.");
        else if (nurSchreibrechte)
            bleiben = QStringLiteral("Die Schreibrechte konnten daher nicht freigegeben werden; ") + spaeterFrei;
        else
            bleiben = nichtFrei;
    }
    const QString endet = QStringLiteral("\r\rDas Programm wird nun beendet.");
    if (!freigegeben && ServerAbweisungGesammelt()) {
        // The lock stays this workstation's: the next login uploads what is
        // left and gives it back. A server that turns requests away for a
        // while ends nothing; one that does not answer at all ends the
        // program, as the first message said.
        NurLesen = 1;
        const bool unerreichbar = LetzteServerAbweisung().unerreichbar;
        serverAbweisungMelden((hochgeladen ? nichtFrei : bleiben) + (unerreichbar ? endet : QString()));
        if (unerreichbar)
            Form_DataCon->CallSubroutine(100);
        return;
    }
    if (!hochgeladen)
        messages().showMessage(QStringLiteral("Bei der Verarbeitung ist ein Fehler aufgetreten, bitte wiederholen Sie "
                                              "den Vorgang (Code 9314).\r\r")
                               + bleiben + endet);
    else if (!freigegeben)
        messages().showMessage(QStringLiteral("Bei der Verarbeitung ist ein Fehler aufgetreten, bitte wiederholen Sie "
                                              "den Vorgang (Code 9315).\r\r")
                               + nichtFrei + endet);
    else if (const QString nicht = loginServer().NichtGesendetMeldung ? loginServer().NichtGesendetMeldung()
                                                                        : QString();
             !nicht.isEmpty())
        messages().showMessage(nicht + endet);
    else
        messages().showMessage((nurSchreibrechte ? QStringLiteral("Die Schreibrechte sind freigegeben.")
                                                 : QStringLiteral("Die Übertragung an den Server ist abgeschlossen, die "
                                                                  "Schreibrechte sind freigegeben."))
                               + QStringLiteral("\r\rDas Programm wird nun beendet. Anschließend können Sie es neu "
                                                "starten und mit Ihren aktuellen Daten arbeiten."));
    Form_DataCon->CallSubroutine(100);
}

void TFrame_Sys_Start::CornerButton_Start_PasswortClick(QObject* Sender)
{
    namespace d = sys_start_anmelden_detail;
    PutBackOnError::keep(NutzerModus);
    PutBackOnError::keep(ServerZugangArt);
    PutBackOnError::keep(AktVereinsnummer);
    NutzerModus = QStringLiteral("Nutzer_ändern");
    ServerZugangArt = 0;
    // Without any club there are no users to manage yet.
    if (!PruefObVereinAngelegt())
        return;
    const QString nummer = selectedClubNumber();
    const QString name = selectedClubName();
    if (nummer.isEmpty()) {
        messages().showMessage(QStringLiteral("Bitte markieren Sie in der Liste den Mandanten, dessen Nutzer Sie "
                                              "verwalten möchten."));
        return;
    }
    ServerAbweisungenSammeln abweisungen;
    Beschaeftigt beschaeftigt;
    AktVereinsnummer = nummer;
    const QString status = loginServer().online_offline_pruefen(1);
    beschaeftigt.beenden();

    if (serverAbweisungMelden()) {
    } else if (status == QLatin1String("keine Verbindung offline") || status == QLatin1String("Ok offline")
        || status == QLatin1String("Offline nach Online Serverdaten vorhanden")
        || status == QLatin1String("Offline nach Online Serverdaten nicht vorhanden")) {
        NutzerVereinsnummer = nummer;
        NutzerVereinsname = name;
        // The users of a club are managed by one of them; a club without
        // users stays open for its first one.
        if (d::vereinHatNutzer(nummer)
            && !Frame_Sys_Nutzer->checkLoginForUserAdministration(nummer, Edit_Start_Benutzername->text(),
                                                                  Edit_Start_Anwednungspasswort->text()))
            return;
        Frame_Sys_Nutzer->Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(false);
        RechteckSignalSenden(Frame_Sys_Nutzer->Rect_Nutzerbearbeiten_offline, 1.0);
    } else if (status == QLatin1String("Ok online")) {
        NutzerVereinsnummer = nummer;
        NutzerVereinsname = name;
        if (Sender == Text_Passwort_aendern) {
            Frame_Sys_Nutzer->Edit_Nutzer_Pass_Nutzer->clear();
            Frame_Sys_Nutzer->Edit_Nutzer_Pass_PassAlt->clear();
            Frame_Sys_Nutzer->Edit_Nutzer_Pass_PassNeu->clear();
            RechteckSignalSenden(Frame_Sys_Nutzer->Rect_Anw_pass_aender, 1.0);
        } else {
            Frame_Sys_Nutzer->Text_Vorauswahl_Verein->setTextCR(QStringLiteral("Mandant: \r") + nummer
                                                                + QStringLiteral(" ") + name);
            RechteckSignalSenden(Frame_Sys_Nutzer->Rect_Nutzer_Vorauswahl, 1.0);
        }
    } else if (status == QLatin1String("keine Verbindung online")) {
        messages().showMessage(noServerConnectionText()
                               + QStringLiteral("\r\rDie Nutzer dieses Mandanten werden auf dem Server verwaltet. Das "
                                                "Programm wird nun geschlossen."));
        Form_DataCon->CallSubroutine(100);
    } else if (status == QLatin1String("Fehler") || status == QStringLiteral("Programm schließen")) {
        messages().showMessage(QStringLiteral("Das Programm wird geschlossen."));
        Form_DataCon->CallSubroutine(100);
    }
}

void TFrame_Sys_Start::CornerButton_Start_Neuen_VereinClick(QObject*)
{
    Beschaeftigt pruefen;
    const bool erreichbar = loginServer().ServerVerbindungPruefen();
    pruefen.beenden();
    PutBackOnError::keep(ServerZugangArt);
    ServerZugangArt = 0;
    if (erreichbar) {
        hide();
        Frame_Sys_Verein_anlegen->show();
        Frame_Sys_Verein_anlegen->Edit_Kundennummer->clear();
        RechteckSignalSenden(Frame_Sys_Verein_anlegen->Rect_Registrierung_Kundennummer, 1.0);
        return;
    }
    const Beschaeftigt einrichten;
    Frame_Sys_Verein_anlegen->Bildschirmbereiten_Registrierung(ModusNeuerVereinOhneServer);
    ReferenzdatenAktualisieren();
    AktNutzer = QStringLiteral("System - Neuanlege");
    hide();
    Frame_Sys_Verein_anlegen->show();
    RechteckSignalSenden(Frame_Sys_Verein_anlegen->Rect_Registrierung, 1.0);
}
