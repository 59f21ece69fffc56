#include "documents/Unit_WebDAVClient.h"

TKVR_WebDAVClient* KVR_WebDAVClient = nullptr;
