#pragma once

// Access to the online-mode server for the open club.

class TForm_XQ_ServerCon {
public:
    TForm_XQ_ServerCon() = default;
};

extern TForm_XQ_ServerCon* Form_XQ_ServerCon;
