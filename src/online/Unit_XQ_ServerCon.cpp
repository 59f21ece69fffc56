#include "online/Unit_XQ_ServerCon.h"

TForm_XQ_ServerCon* Form_XQ_ServerCon = nullptr;

bool TForm_XQ_ServerCon::ServerZugangEinrichten(int serverNummer)
{
    (void)serverNummer;
    return false;
}
