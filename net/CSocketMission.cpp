/*
 * A mission passes its calls on to an engine that it creates and destroys itself, and registers as
 * that engine's sink. The handlers come from the derived class: start() leads to the link event,
 * where the request is sent, and the answers arrive as read events.
 */
#include "net/CSocketMission.h"

#include "app/IPConfig.h"

CSocketMission::CSocketMission() : engine(ISocketEngine::create()) {
    engine->setTCPValidate(false);
    engine->setSocketEngineSink(this);
}

CSocketMission::CSocketMission(const std::string& address, int portNumber) : CSocketMission() {
    setUrl(address, portNumber);
}

CSocketMission::~CSocketMission() {
    // The derived handlers are already gone here, so the engine must lose its sink before it is
    // destroyed.
    engine->setSocketEngineSink(nullptr);
    ISocketEngine::destory(engine);
    engine = nullptr;
}

// Only stores the address: an open connection keeps its server, and the new one is used at the
// next start() that has to connect.
void CSocketMission::setUrl(const std::string& address, int portNumber) {
    url = address;
    port = portNumber;
}

void CSocketMission::useLogonServer() {
    IPConfig* config = IPConfig::getInstance()->getLogonServerInfo();
    setUrl(config->logonServerHost(), config->logonServerPort);
}

void CSocketMission::start() {
    if (engine->isAlive()) {
        onEventTCPSocketLink();
        return;
    }
    engine->connect(url.c_str(), port);
}

void CSocketMission::stop() {
    engine->disconnect();
}

bool CSocketMission::isAlive() {
    return engine->isAlive();
}

bool CSocketMission::send(int main, int sub, void* data, int size) {
    return engine->send(main, sub, data, size);
}

bool CSocketMission::send(int main, int sub) {
    return engine->send(main, sub, nullptr, 0);
}

void CSocketMission::setDetectable(bool detect) {
    engine->setDetectable(detect);
}

void CSocketMission::setTimeOut(int ms) {
    engine->setTimeOut(ms);
}
