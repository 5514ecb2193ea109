#pragma once

#include <httplib.h>
#include <thread>

namespace testsupport {

// Runs an httplib server on a free port of 127.0.0.1 in its own thread while the object lives.
class LoopbackServer
{
public:
    explicit LoopbackServer(httplib::Server &server);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    int port() const { return port_; }

private:
    httplib::Server &server_;
    int port_;
    std::thread thread_;
};

// A port of 127.0.0.1 on which nothing listens (taken and released at once).
int closedLoopbackPort();

} // namespace testsupport
