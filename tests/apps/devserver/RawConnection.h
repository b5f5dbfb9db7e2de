#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

/// A TCP connection to 127.0.0.1 that sends exactly the bytes it is given, for requests no HTTP
/// library would send (slow, oversized, malformed).
class RawConnection {
public:
    /// Connects from `from` (another loopback address, such as 127.0.0.2, is another client).
    explicit RawConnection(int port, const char* from = nullptr) : _fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (from) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &source.sin_addr);
            ::bind(_fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(_fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return _connected; }

    /// False once the server has closed or reset the connection.
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t sent = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }

    /// What the server sent until it closed the connection, a whole response arrived (its headers
    /// and Content-Length bytes), or `limit` passed.
    std::string Read(std::chrono::milliseconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        std::string received;
        while (!Complete(received)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd wait{_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
            char chunk[4096];
            ssize_t got = ::recv(_fd, chunk, sizeof chunk, 0);
            if (got <= 0) {
                _closed = true;
                break;
            }
            received.append(chunk, static_cast<size_t>(got));
        }
        return received;
    }

    /// True when the server closed the connection (seen by an earlier Read or within `limit`).
    bool Closed(std::chrono::milliseconds limit) {
        while (!_closed) {
            pollfd wait{_fd, POLLIN, 0};
            if (::poll(&wait, 1, static_cast<int>(limit.count())) <= 0) return false;
            char chunk[4096];
            if (::recv(_fd, chunk, sizeof chunk, 0) <= 0) _closed = true;
        }
        return true;
    }

    /// The status code of a response ("HTTP/1.1 413 ..." → 413), 0 when there is none.
    static int Status(const std::string& response) {
        if (response.rfind("HTTP/1.1 ", 0) != 0 || response.size() < 12) return 0;
        return std::stoi(response.substr(9, 3));
    }

private:
    static bool Complete(const std::string& received) {
        size_t end = received.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        size_t at = received.find("Content-Length: ");
        if (at == std::string::npos || at > end) return true;
        return received.size() >= end + 4 + std::stoul(received.substr(at + 16));
    }

    int _fd;
    bool _connected = false;
    bool _closed = false;
};
