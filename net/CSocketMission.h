// CSocketMission: the base of every plaza request. It owns its own socket engine and connection,
// sends its request when the connection is up (onEventTCPSocketLink), and reads the answers on the
// main thread; a mission object can be started again, and start() on an open connection sends at once.
#pragma once

#include <string>

#include "net/ISocketEngine.h"

class CSocketMission : public ISocketEngineSink {
public:
    CSocketMission();
    CSocketMission(const std::string& url, int port);
    ~CSocketMission() override;
    CSocketMission(const CSocketMission&) = delete;
    CSocketMission& operator=(const CSocketMission&) = delete;

    void setUrl(const std::string& url, int port);
    const std::string& getUrl() const { return url; }
    int getPort() const { return port; }

    // Connects (the link event then sends the request), or on an open connection calls the link
    // handler at once.
    void start();
    void stop();
    bool isAlive();
    bool send(int main, int sub, void* data, int size);
    bool send(int main, int sub);
    void setDetectable(bool detect);
    void setTimeOut(int ms);

protected:
    // The plaza (logon) server record of IPConfig, which a mission's default constructor uses.
    void useLogonServer();

    ISocketEngine* engine = nullptr;
    std::string url;
    int port = 0;
};
