#include "shell/Unit_Master.h"

void TForm_Master::Offline_Und_Backup_sicherung()
{
    // Writes the safety backup of the open club; the backup writer it uses
    // is not there yet, so nothing is written.
}
