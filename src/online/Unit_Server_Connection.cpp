#include "online/Unit_Server_Connection.h"

#include "data/Unit_DataCon.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/ui/MessageService.h"

TDServer* DServer = nullptr;
QString ServerStatusWort;

bool ServerVerbindungPruefen()
{
    return Form_XQ_ServerCon && Form_XQ_ServerCon->ServerZugangEinrichten(1);
}

QString VereinsstatusLesen()
{
    if (ServerVerbindungPruefen())
        return QStringLiteral("Verein vorhanden Offlineversion");
    messages().showMessage(QStringLiteral(
        "Bei der Verarbeitung ist ein Fehler aufgetreten, bitte beenden Sie das Programm und versuchen Sie es "
        "erneut. \r\rFalls das Problem weiterhin auftritt, sollten Sie prüfen, ob das Programm eventuell durch "
        "eine Firewall am Internetzugriff gehindert wird.\r\rFür weitere Hilfestellungen kontaktieren Sie bitte "
        "unsere Hotline (Code 178)."));
    if (Form_DataCon)
        Form_DataCon->CallSubroutine(100);
    return QStringLiteral("Fehler");
}
