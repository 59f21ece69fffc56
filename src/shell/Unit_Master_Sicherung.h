#pragma once

// The safety backup when the main window closes: the ring of 25 slot files
// per club in the data folder's Backup folder.

#include <QString>

// The slot file for the next safety backup of the open club: the first of
// "<club>_1" to "<club>_25" that does not exist, else the one after the most
// recently written. Empty when no period is open.
QString BackupDateiname();
