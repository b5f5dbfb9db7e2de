#include "apps/devserver/http/HttpServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace devserver {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// After a refusal the client may still be sending; what it sends is read and dropped for a
// while, so that it sees the answer instead of a reset.
constexpr std::chrono::milliseconds kLinger{2000};

// What a connection's read buffer holds beyond the header limit: room for one read of body bytes
// behind a line of framing. A chunk line or trailer that fills it is past the header limit.
constexpr size_t kReadRoom = 16 << 10;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view text, bool plusIsSpace) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += plusIsSpace && text[i] == '+' ? ' ' : text[i];
        }
    }
    return decoded;
}

std::vector<std::pair<std::string, std::string>> QueryFields(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> fields;
    while (!query.empty()) {
        size_t end = query.find('&');
        std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        if (pair.empty()) continue;
        size_t equals = pair.find('=');
        fields.emplace_back(PercentDecoded(pair.substr(0, equals), true),
                            equals == std::string_view::npos ? "" : PercentDecoded(pair.substr(equals + 1), true));
    }
    return fields;
}

// The reasons are the server's own texts; only quotes and backslashes need escaping.
std::string ErrorJson(const std::string& reason) {
    std::string json = "{\"error\":\"";
    for (char c : reason) {
        if (c == '"' || c == '\\') json += '\\';
        json += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return json + "\"}";
}

std::string Seconds(std::chrono::milliseconds duration) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(duration.count()) / 1000.0);
    return text;
}

}  // namespace

bool HttpRequest::HasParam(const std::string& name) const {
    for (const auto& field : query)
        if (field.first == name) return true;
    return false;
}

std::string HttpRequest::Header(const std::string& name) const {
    for (const auto& [field, value] : headers)
        if (boost::beast::iequals(field, name)) return value;
    return "";
}

std::string HttpRequest::Param(const std::string& name) const {
    for (const auto& field : query)
        if (field.first == name) return field.second;
    return "";
}

namespace {
class Connection;
}  // namespace

struct HttpServer::Loop {
    using IdleList = std::list<std::weak_ptr<Connection>>;

    Loop(HttpLimits limitsGiven, Handler handlerGiven) : limits(limitsGiven), handler(std::move(handlerGiven)) {}
    void Accept();
    /// Counts a connection of `client` in; false when the client already holds its share.
    bool Admit(const std::string& client);
    void Release(const std::string& client);
    /// Closes the connection that has waited longest for a request; false when none waits.
    bool ShedOldestIdle();

    HttpLimits limits;
    Handler handler;
    std::atomic<size_t> connections{0};  // before the loop: connections it drops count themselves out
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptRetry{io};
    std::mutex mutex;  // guards the two below, shared by every connection's strand and the acceptor
    std::unordered_map<std::string, size_t> perClient;
    IdleList idle;  // connections waiting for the first byte of a request, longest first
};

namespace {

// One client connection, served on its own strand: requests one after another, each under the
// request deadline, until the client closes, is refused or is too slow.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, HttpServer::Loop& loop, std::string client)
        : _socket(std::move(socket)), _timer(_socket.get_executor()), _loop(loop), _limits(loop.limits),
          _client(std::move(client)), _buffer(loop.limits.maxHeaderBytes + kReadRoom) {
        _onChunkHeader = [this](std::uint64_t, std::string_view extensions, error_code& error) {
            _extensionBytes += extensions.size();
            if (_extensionBytes > _limits.maxHeaderBytes) {
                _framingTooLarge = true;
                error = http::error::bad_chunk_extension;
            }
        };
    }
    ~Connection() {
        _loop.Release(_client);
        --_loop.connections;
    }

    void ReadRequest() {
        _parser.emplace();
        _parser->header_limit(static_cast<std::uint32_t>(_limits.maxHeaderBytes));
        _parser->body_limit(static_cast<std::uint64_t>(_limits.maxBodyBytes));
        _parser->on_chunk_header(_onChunkHeader);
        _extensionBytes = 0;
        _framingTooLarge = false;
        Arm(_limits.requestTimeout);
        if (_buffer.size() > 0) return ReadHeader();  // the next request came with the last one
        // Idle until the first byte: the connection may then be shed to make room for others.
        EnterIdle();
        _socket.async_wait(tcp::socket::wait_read, [self = shared_from_this()](error_code error) {
            self->LeaveIdle();
            if (error) return self->Fail(error);
            self->ReadHeader();
        });
    }

    /// On the connection's strand: closes it when it still waits for a request.
    void Shed() {
        if (_idle) Close();
    }
    /// Taken out of the loop's idle list by the loop (under its mutex).
    void Unlisted() { _listed = false; }
    tcp::socket::executor_type executor() { return _socket.get_executor(); }

private:
    void ReadHeader() {
        http::async_read_header(_socket, _buffer, *_parser,
                                [self = shared_from_this()](error_code error, size_t bytes) { self->OnHeader(error, bytes); });
    }

    void EnterIdle() {
        _idle = true;
        std::lock_guard<std::mutex> lock(_loop.mutex);
        _idleEntry = _loop.idle.insert(_loop.idle.end(), weak_from_this());
        _listed = true;
    }

    void LeaveIdle() {
        _idle = false;
        std::lock_guard<std::mutex> lock(_loop.mutex);
        if (_listed) _loop.idle.erase(_idleEntry);
        _listed = false;
    }

    // A wait that fired just before it was re-armed still runs; its generation tells it apart.
    void Arm(std::chrono::milliseconds timeout) {
        _timedOut = false;
        _timer.expires_after(timeout);
        _timer.async_wait([self = shared_from_this(), generation = ++_armed](error_code error) {
            if (error || generation != self->_armed) return;  // re-armed or cancelled
            self->_timedOut = true;
            error_code ignored;
            self->_socket.cancel(ignored);
        });
    }

    void OnHeader(error_code error, size_t bytes) {
        if (error) return Fail(error);
        if (bytes > _limits.maxHeaderBytes) return RefuseHeaderSize();
        const auto& head = _parser->get();
        if (static_cast<size_t>(std::distance(head.begin(), head.end())) > _limits.maxHeaderFields)
            return Refuse(431, "the request has more than " + std::to_string(_limits.maxHeaderFields) + " header fields");
        if (head.find(http::field::transfer_encoding) != head.end() && !_parser->chunked())
            return Refuse(400, "the transfer coding is not supported: " +
                                   std::string(head[http::field::transfer_encoding]));
        if (_parser->is_done()) return Handle();
        if (beast::iequals(head[http::field::expect], "100-continue")) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            return asio::async_write(_socket, asio::buffer(kContinue),
                                     [self = shared_from_this()](error_code error, size_t) {
                                         if (error) return self->Fail(error);
                                         self->ReadBody();
                                     });
        }
        ReadBody();
    }

    void ReadBody() {
        http::async_read(_socket, _buffer, *_parser, [self = shared_from_this()](error_code error, size_t) {
            if (error) return self->Fail(error);
            self->Handle();
        });
    }

    void Fail(error_code error) {
        if (_timedOut) {
            if (_parser->got_some())
                return Refuse(408, "the request did not arrive within " + Seconds(_limits.requestTimeout) + " s");
            return Close();
        }
        if (error == http::error::header_limit) return RefuseHeaderSize();
        if (_framingTooLarge)
            return Refuse(431, "the chunk extensions are larger than " + std::to_string(_limits.maxHeaderBytes) + " bytes");
        if (error == http::error::buffer_overflow)
            return Refuse(431, "a chunk line or the trailer is larger than " + std::to_string(_limits.maxHeaderBytes) + " bytes");
        if (error == http::error::body_limit) return Refuse(413, "the body is larger than the limit");
        if (error == http::error::end_of_stream || error == asio::error::eof || error == asio::error::connection_reset ||
            error == asio::error::operation_aborted || !_parser->got_some())
            return Close();
        Refuse(400, "the request is malformed: " + error.message());
    }

    void Handle() {
        auto message = _parser->release();
        HttpRequest request;
        request.method = std::string(message.method_string());
        error_code unknown;
        tcp::endpoint remote = _socket.remote_endpoint(unknown);
        if (!unknown) request.peer = remote.address().to_string();
        // A HEAD is answered as its GET would be, without the body.
        bool headOnly = request.method == "HEAD";
        if (headOnly) request.method = "GET";
        std::string_view target = message.target();
        size_t question = target.find('?');
        request.path = PercentDecoded(target.substr(0, question), false);
        if (question != std::string_view::npos) request.query = QueryFields(target.substr(question + 1));
        for (const auto& field : message) request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        request.body = std::move(message.body());
        request.acceptEncoding = std::string(message[http::field::accept_encoding]);
        HttpResponse response;
        try {
            _loop.handler(request, response);
            if (response.deferred) {
                auto start = std::move(response.deferred);
                bool keepAlive = message.keep_alive();
                return start([self = shared_from_this(), keepAlive, headOnly](HttpResponse answer) {
                    asio::post(self->_socket.get_executor(), [self, answer = std::move(answer), keepAlive, headOnly]() mutable {
                        self->Send(std::move(answer), keepAlive, headOnly);
                    });
                });
            }
        } catch (const std::exception& failure) {
            response = HttpResponse{500, "application/json", ErrorJson(std::string("the server failed: ") + failure.what()), {}, {}};
        }
        Send(std::move(response), message.keep_alive(), headOnly);
    }

    void RefuseHeaderSize() {
        Refuse(431, "the request's header is larger than " + std::to_string(_limits.maxHeaderBytes) + " bytes");
    }

    void Refuse(int status, const std::string& reason) {
        Send(HttpResponse{status, "application/json", ErrorJson(reason), {}, {}}, false);
    }

    void Send(HttpResponse answer, bool keepAlive, bool headOnly = false) {
        _response = {};
        _response.version(11);
        _response.result(static_cast<unsigned>(answer.status));
        _response.set(http::field::content_type, answer.contentType);
        for (const auto& [name, value] : answer.headers) _response.set(name, value);
        _response.body() = std::move(answer.body);
        _response.keep_alive(keepAlive);
        _response.prepare_payload();
        if (headOnly) {
            size_t length = _response.body().size();
            _response.body().clear();
            _response.content_length(length);
        }
        Arm(_limits.writeTimeout);
        http::async_write(_socket, _response, [self = shared_from_this(), keepAlive](error_code error, size_t) {
            if (error) return self->Close();
            if (keepAlive) return self->ReadRequest();
            self->Linger();
        });
    }

    // Stops sending, then reads and drops what still comes until the client closes or the linger ends.
    void Linger() {
        error_code ignored;
        _socket.shutdown(tcp::socket::shutdown_send, ignored);
        Arm(kLinger);
        Drain();
    }

    void Drain() {
        _socket.async_read_some(asio::buffer(_drain), [self = shared_from_this()](error_code error, size_t) {
            if (error) return self->Close();
            self->Drain();
        });
    }

    void Close() {
        error_code ignored;
        _timer.cancel();
        _socket.shutdown(tcp::socket::shutdown_both, ignored);
        _socket.close(ignored);
    }

    tcp::socket _socket;
    asio::steady_timer _timer;
    HttpServer::Loop& _loop;
    const HttpLimits& _limits;
    std::string _client;  // the peer's address
    beast::flat_buffer _buffer;  // never larger than a header and one read: framing cannot grow it
    std::function<void(std::uint64_t, std::string_view, error_code&)> _onChunkHeader;
    size_t _extensionBytes = 0;     // of this request's chunks so far
    bool _framingTooLarge = false;  // the chunk extensions passed the header limit
    bool _idle = false;             // waiting for the first byte of a request (strand only)
    bool _listed = false;           // in the loop's idle list (under its mutex)
    HttpServer::Loop::IdleList::iterator _idleEntry;
    std::optional<http::request_parser<http::string_body>> _parser;
    http::response<http::string_body> _response;
    bool _timedOut = false;
    unsigned _armed = 0;
    char _drain[4096];
};

}  // namespace

void HttpServer::Loop::Accept() {
    acceptor.async_accept(asio::make_strand(io), [this](error_code error, tcp::socket socket) {
        if (!acceptor.is_open()) return;
        if (error) {
            // Out of descriptors or the like: wait for connections to end instead of spinning.
            acceptRetry.expires_after(std::chrono::milliseconds(50));
            acceptRetry.async_wait([this](error_code) { Accept(); });
            return;
        }
        error_code unknown;
        std::string client = socket.remote_endpoint(unknown).address().to_string();
        // Only a client within its share may make room: one past it sheds no one else's connection.
        bool admitted = !unknown && Admit(client);
        size_t open = connections.load();
        // A connection shed for this one goes as this one comes: the cap holds once it has gone.
        bool shed = admitted && open + limits.reservedConnections >= limits.maxConnections && ShedOldestIdle();
        if (admitted && open >= limits.maxConnections && !shed) {
            Release(client);
            admitted = false;
        }
        if (admitted) {
            ++connections;
            std::make_shared<Connection>(std::move(socket), *this, client)->ReadRequest();
        } else {
            error_code ignored;
            socket.close(ignored);
        }
        Accept();
    });
}

bool HttpServer::Loop::Admit(const std::string& client) {
    std::lock_guard<std::mutex> lock(mutex);
    size_t& held = perClient[client];
    if (held >= limits.maxConnectionsPerClient) {
        if (held == 0) perClient.erase(client);
        return false;
    }
    ++held;
    return true;
}

void HttpServer::Loop::Release(const std::string& client) {
    std::lock_guard<std::mutex> lock(mutex);
    auto found = perClient.find(client);
    if (found != perClient.end() && --found->second == 0) perClient.erase(found);
}

bool HttpServer::Loop::ShedOldestIdle() {
    std::shared_ptr<Connection> oldest;
    {
        std::lock_guard<std::mutex> lock(mutex);
        while (!oldest && !idle.empty()) {
            oldest = idle.front().lock();
            idle.pop_front();
        }
        if (oldest) oldest->Unlisted();
    }
    if (oldest) asio::post(oldest->executor(), [oldest] { oldest->Shed(); });
    return oldest != nullptr;
}

HttpServer::HttpServer(HttpLimits limits, Handler handler) : _loop(std::make_unique<Loop>(limits, std::move(handler))) {}

HttpServer::~HttpServer() { Stop(); }

std::string HttpServer::Listen(const std::string& host, int port, bool sharePort) {
    std::string where = host + ":" + std::to_string(port);
    error_code error;
    tcp::endpoint endpoint;
    asio::ip::address address = asio::ip::make_address(host, error);
    if (!error) {
        endpoint = tcp::endpoint(address, static_cast<unsigned short>(port));
    } else {
        tcp::resolver resolver(_loop->io);
        auto found = resolver.resolve(host, std::to_string(port), error);
        if (error || found.empty()) return "cannot listen on " + where + ": " + error.message();
        endpoint = *found.begin();
    }
    tcp::acceptor& acceptor = _loop->acceptor;
    acceptor.open(endpoint.protocol(), error);
    if (error) return "cannot listen on " + where + ": " + error.message();
    acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (sharePort) acceptor.set_option(asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>(true), error);
    acceptor.bind(endpoint, error);
    if (error == asio::error::address_in_use)
        return "cannot listen on " + where + ": the port is in use (--share-port shares it with another backend)";
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) return "cannot listen on " + where + ": " + error.message();
    _port = acceptor.local_endpoint().port();
    return "";
}

void HttpServer::Start(int threads) {
    _loop->Accept();
    for (int i = 0; i < std::max(1, threads); ++i) _threads.emplace_back([this] { _loop->io.run(); });
}

void HttpServer::Stop() {
    _loop->io.stop();
    for (std::thread& thread : _threads) thread.join();
    _threads.clear();
    error_code ignored;
    _loop->acceptor.close(ignored);
}

}  // namespace devserver
