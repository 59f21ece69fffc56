// The club's SFTP store comes back with another host key (rclone on the same
// port with a new key folder): the administrator opens the store settings
// from the archive's system functions and tests the connection, as the help
// tells him, and compares the two fingerprints beside the confirm button.

#include "AnsichtRundgang.h"

#include "TestServers.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Systemfunktionen.h"
#include "documents/Unit_Doku_Utils.h"
#include "platform/net/SftpClient.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

void Rundgang::neuerSchluessel()
{
    const QString benutzer = QStringLiteral("kassenwart");
    const QString passwort = QStringLiteral("Belege-2024");
    const QString verzeichnis = QStringLiteral("/verein/");
    QTemporaryDir speicher;
    const QString daten = speicher.path() + QStringLiteral("/daten");
    QDir().mkpath(daten + verzeichnis + QStringLiteral("KFVFR_%1").arg(AktVereinsstammID));
    const QStringList zugang = {QStringLiteral("--user"), benutzer, QStringLiteral("--pass"), passwort};
    auto sftp = std::make_unique<RcloneServer>(QStringLiteral("sftp"), daten, zugang,
                                               speicher.path() + QStringLiteral("/alt"));
    if (!sftp->running()) {
        fehler << QStringLiteral("neuer_schluessel: SFTP server: %1").arg(sftp->error());
        return;
    }
    const quint16 port = sftp->port();

    // The store as the settings saved it, its first key confirmed then.
    const std::pair<QString, QString> schluessel[] = {
        {DokuSchluessel::Host, QStringLiteral("127.0.0.1")},
        {DokuSchluessel::Verzeichnis, verzeichnis},
        {DokuSchluessel::Benutzer, benutzer},
        {DokuSchluessel::Passwort, DokuPasswortVerschluesseln(passwort, AktVereinsstammID)},
        {DokuSchluessel::Port, QString::number(port)},
        {DokuSchluessel::LoeschSchutz, QStringLiteral("0")},
        {DokuSchluessel::EinstMaxNr, QStringLiteral("1")},
    };
    for (const auto& [name, wert] : schluessel)
        Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, name, QString(), wert);
    env->messages().answers = {QMessageBox::Yes};
    QString meldung;
    if (!VerbindungTesten(QStringLiteral("127.0.0.1"), port, verzeichnis, benutzer, passwort, meldung))
        fehler << QStringLiteral("neuer_schluessel: the first key: %1").arg(meldung);

    // The server with another key.
    sftp.reset();
    sftp = std::make_unique<RcloneServer>(QStringLiteral("sftp"), daten, zugang, speicher.path() + QStringLiteral("/neu"),
                                          port);
    if (!sftp->running()) {
        fehler << QStringLiteral("neuer_schluessel: SFTP server again: %1").arg(sftp->error());
        return;
    }

    // The settings from the archive's system functions (the SFTP warning
    // answered), the connection tested there; then closed and opened again,
    // the refused key known when they open.
    Form_DataCon->CallSubroutine(1101);
    klicken("CornerButtonBelege");
    for (const char* stopp : {"einstellungen_neuer_schluessel", "einstellungen_neuer_schluessel_wieder"}) {
        const QString name = QString::fromLatin1(stopp);
        klicken("CornerButtonServerKonfig");
        env->messages().answers = {QMessageBox::Yes};
        if (Frame_Doku_Systemfunktionen)
            Frame_Doku_Systemfunktionen->CornerButton_PasswortOnlineÄndern->click();
        QApplication::processEvents();
        if (!Form_Doku_Datacon->ScSFTPClient.refusedHostKey())
            klicken("CornerButtonVerbTesten");
        TFrame_Doku_Einstellungen* e = Frame_Doku_Einstellungen;
        const auto& abgelehnt = Form_Doku_Datacon->ScSFTPClient.refusedHostKey();
        if (!e || !abgelehnt || e->Rect_Hostschluessel->isHidden()) {
            fehler << name + QStringLiteral(": the settings do not show the changed key");
            break;
        }
        halt(name);
        // Both fingerprints whole beside the button that confirms.
        ohneBlaettern({e->Text_HostschluesselWerte, e->CornerButtonSchluesselBestaetigen, e->ButtonOK}, name);
        for (const QString& fp : abgelehnt->confirmed + QStringList{abgelehnt->offered})
            if (!e->Text_HostschluesselWerte->text().contains(fp))
                fehler << QStringLiteral("%1: %2 is not shown").arg(name, fp);
        env->messages().answers.clear();
        klicken("ButtonSchliessen");
    }
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}
