#pragma once

// Access to the online-mode server for the open club.
class TForm_XQ_ServerCon {
public:
    TForm_XQ_ServerCon() = default;
    // Sets up the connection to server number n; true when it answers. No
    // server is configured for this installation yet.
    bool ServerZugangEinrichten(int serverNummer);
};
extern TForm_XQ_ServerCon* Form_XQ_ServerCon;
