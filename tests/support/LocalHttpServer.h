#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace testing_support {

/// A real HTTP server on 127.0.0.1 at an ephemeral port, serving on its own thread. Register the
/// handlers on server() before Start(). Link PkgConfig::HTTPLIB.
class LocalHttpServer {
public:
    LocalHttpServer() {
        _server.set_tcp_nodelay(true);
        _server.new_task_queue = [] { return new httplib::ThreadPool(8); };
        // One request per connection: stopping never waits for an idle keep-alive connection.
        _server.set_keep_alive_max_count(1);
    }
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& server() { return _server; }

    /// Serves on `port`, or on a free one when it is 0.
    void Start(int port = 0) {
        if (port == 0) _port = _server.bind_to_any_port("127.0.0.1");
        else _port = _server.bind_to_port("127.0.0.1", port) ? port : -1;
        if (_port < 0) return;
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        if (!_thread.joinable()) return;
        _server.stop();
        _thread.join();
    }
    int port() const { return _port; }
    std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
};

}  // namespace testing_support
