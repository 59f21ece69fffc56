#pragma once

// Access to the online-mode server for the open club: the credentials of
// the club and the server's address (settings [Server] Host and Port; an
// empty host means that no server is set up).
class TForm_XQ_ServerCon {
public:
    TForm_XQ_ServerCon() = default;
    // Sets the club's server user, its password and the host on the
    // connection pool of DServer. Callers pass 1.
    bool ServerZugangEinrichten(int zugangsArt);
    // Called by the start screen when it loads a club; nothing to do.
    void KVR_Close_Server() {}
    // Only the host, without a club's credentials.
    void ServerEinrichten();
};
extern TForm_XQ_ServerCon* Form_XQ_ServerCon;
