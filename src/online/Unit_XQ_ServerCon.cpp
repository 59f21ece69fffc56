#include "online/Unit_XQ_ServerCon.h"

TForm_XQ_ServerCon* Form_XQ_ServerCon = nullptr;
