#pragma once

// The client of a WebDAV document store.

class TKVR_WebDAVClient {
public:
    TKVR_WebDAVClient() = default;
};

extern TKVR_WebDAVClient* KVR_WebDAVClient;
