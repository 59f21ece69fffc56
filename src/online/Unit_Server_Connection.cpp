#include "online/Unit_Server_Connection.h"

TDServer* DServer = nullptr;
