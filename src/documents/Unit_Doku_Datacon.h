#pragma once

// The facade of the online document store.

class TForm_Doku_Datacon {
public:
    TForm_Doku_Datacon() = default;
};

extern TForm_Doku_Datacon* Form_Doku_Datacon;
