// The backend's HTTP server, sent each input as the bytes of one connection on a real socket: it
// must answer or close within its limits, whatever the framing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "apps/devserver/http/HttpServer.h"
#include "tools/fuzz/FuzzTarget.h"

namespace {

devserver::HttpServer& Server() {
    static std::unique_ptr<devserver::HttpServer> server = [] {
        devserver::HttpLimits limits;
        limits.maxBodyBytes = 4096;
        limits.maxHeaderBytes = 1024;
        limits.maxHeaderFields = 20;
        limits.requestTimeout = std::chrono::milliseconds(500);
        limits.writeTimeout = std::chrono::milliseconds(500);
        auto made = std::make_unique<devserver::HttpServer>(limits, [](const devserver::HttpRequest& request,
                                                                        devserver::HttpResponse& response) {
            response.body = request.method + " " + request.path + " " + std::to_string(request.body.size());
        });
        if (!made->Listen("127.0.0.1", 0, false).empty()) __builtin_trap();
        made->Start(2);
        return made;
    }();
    return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int port = Server().port();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        if (attempt == 200) __builtin_trap();  // the server no longer takes connections
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
        ::close(fd);
        fd = -1;
        ::usleep(10000);
    }
    for (size_t sent = 0; sent < size;) {
        ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    // Whatever came, the server ends the connection: at the latest at the request deadline.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char chunk[4096];
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline) __builtin_trap();
        if (::poll(&wait, 1, 100) <= 0) continue;
        if (::recv(fd, chunk, sizeof chunk, 0) <= 0) break;
    }
    // Closed with a reset: thousands of inputs a second would otherwise use up the local ports
    // in TIME_WAIT.
    linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd);
    return 0;
}
