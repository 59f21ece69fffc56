#include "documents/Unit_Doku_Datacon.h"

TForm_Doku_Datacon* Form_Doku_Datacon = nullptr;
