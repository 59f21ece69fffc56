#pragma once

// The start notice: before any form exists, the maker's start page says
// whether the start may go on, and may carry a message and a web page.

#include <QString>

// Asks the start page (host A, then B, over https, then over http);
// True = go on with the start, False = stop.
bool StartmeldungPruefen();
// The reply of host 1 (A) or 2 (B) over https when it begins with
// "STATUS", as its lines each followed by a line feed; else empty.
QString StartseiteLadenHttps(int Host);
// The reply of host 1 (A) or 2 (B) over plain http when it begins with
// "STATUS"; else empty.
QString StartseiteLadenHttp(int Host);

// Reads the installation's settings before the data module does, so that
// the start notice finds its hosts.
void StartEinstellungenLaden();
