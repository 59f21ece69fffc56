#pragma once

class PgVerbindung;

// Creates the server's tables where they do not exist yet and trims the
// user names kept before names were trimmed (one transaction).
void schemaEinrichten(PgVerbindung& db);

// Trims the user names of online_nutzer_xq that were stored with blanks at
// either end, so that the name as typed finds them. A name that another
// user of the club already has trimmed, or that is blanks only, stays.
void nutzernamenKuerzen(PgVerbindung& db);
