/*
 * Turns a file name into a path in the Hilfe folder and lets the message service open it. A
 * missing file and a failed opening each get their own message and return false.
 */
#include "services/HelpDocuments.h"

#include "data/Unit_DataVar.h"
#include "platform/ui/MessageService.h"

#include <QFileInfo>

QString helpDocumentPath(const QString& fileName)
{
    // Nothing is put between Datenpfad and "Hilfe", so Datenpfad has to end with a separator.
    return Datenpfad + QStringLiteral("Hilfe") + PfadTrenner + fileName;
}

bool openHelpDocument(const QString& fileName)
{
    const QString path = helpDocumentPath(fileName);
    // A folder is no file either, so an empty name ends here too.
    if (!QFileInfo(path).isFile()) {
        showMessage(QStringLiteral("Das Hilfedokument „%1“ ist nicht vorhanden.\r\rEs gehört in den Ordner „%2“, den "
                                   "die Installation des Programms anlegt. Bitte installieren Sie das Programm erneut, "
                                   "damit die Hilfedokumente wieder vorhanden sind.")
                        .arg(fileName, QFileInfo(path).absolutePath()));
        return false;
    }
    if (!messages().openDocument(path)) {
        showMessage(QStringLiteral("Das Hilfedokument „%1“ konnte nicht geöffnet werden.\r\rBitte prüfen Sie, ob auf "
                                   "diesem Rechner ein Programm zum Anzeigen von PDF-Dokumenten eingerichtet ist. Das "
                                   "Dokument liegt unter „%2“.")
                        .arg(fileName, path));
        return false;
    }
    return true;
}
