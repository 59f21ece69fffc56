/*
 * Reads the support program from the settings, tells the user what will happen and starts it as a
 * separate process. Without an entry it explains where one can be made and stops; an entry that
 * can't be started ends in an error message.
 */
#include "shell/Fernwartung.h"

#include "platform/Settings.h"
#include "platform/ui/MessageService.h"

#include <QFileInfo>
#include <QProcess>

void startRemoteSupport()
{
    // Trimming makes an entry of blanks count as missing.
    const QString programm = Settings::value(QStringLiteral("Fernwartung/Programm"), QString()).trimmed();
    if (programm.isEmpty()) {
        showMessage(QStringLiteral("Die Fernwartung ist auf diesem Betriebssystem nicht verfügbar.\r\rSofern Ihnen die "
                                   "Anwenderhotline ein Fernwartungsprogramm für dieses System nennt, kann es in der "
                                   "Datei %1 im Datenordner unter \"[Fernwartung]\" als \"Programm=\" mit seinem "
                                   "vollständigen Pfad eingetragen werden. Danach startet dieser Button das Programm.")
                        .arg(Settings::fileName()));
        return;
    }
    showMessage(QStringLiteral("Es wird nun ein Fernwartungstool gestartet. Nachdem das Programm gestartet wurde, "
                               "erhalten Sie eine Nummer, die Sie der Anwenderhotline auf Anfrage mitteilen sollten."));
    // The program the installation names is started as it is, without a
    // shell and without arguments.
    const QFileInfo info(programm);
    // The tests run from left to right, and startDetached is reached only for an absolute path to
    // an executable file. A bare name such as "tool" therefore fails at once instead of being
    // searched for. The started program keeps running after this one ends.
    if (!info.isAbsolute() || !info.isFile() || !info.isExecutable() || !QProcess::startDetached(programm, {}))
        showMessage(QStringLiteral("Das Fernwartungsprogramm \"%1\" konnte nicht gestartet werden.\r\rBitte prüfen Sie "
                                   "den Eintrag \"Programm\" unter \"[Fernwartung]\" in der Datei %2 oder wenden Sie "
                                   "sich an die Anwenderhotline.")
                        .arg(programm, Settings::fileName()));
}
