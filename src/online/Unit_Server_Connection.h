#pragma once

// The transport of datasets to and from the online-mode server.

class TDServer {
public:
    TDServer() = default;
};

extern TDServer* DServer;
