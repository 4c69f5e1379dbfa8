#pragma once
// The service's HTTP and HTTPS transport, on GNU libmicrohttpd: a few threads, each
// waiting on many connections at once (epoll), so a slow or idle client holds no
// thread. It bounds every connection: the request head (memory), the body, the
// connections of one address, the time a connection may stay silent. Keep-alive and
// pipelined requests are the library's.
#include "HttpExchange.h"
#include "ServiceLimits.h"
#include "TlsIdentity.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

struct MHD_Daemon;

namespace mirelo::ranking {

class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    // Answers a whole request; called from the transport's threads, several at once.
    virtual void Handle(const HttpRequest &request, HttpResponse &response) = 0;
    // The answer to a request the transport refused before it was whole (status 413),
    // or whose answer failed (500).
    virtual void Refuse(int status, HttpResponse &response) = 0;
};

struct HttpServerSettings {
    std::string host = "127.0.0.1";
    int port = 0;                   // 0: any free port
    std::optional<TlsIdentity> tls; // none: plain HTTP
    unsigned threads = 4;
    std::size_t connectionsPerAddress = 16; // 0: no limit
    std::size_t mostBodyBytes = kMostBodyBytes;
};

class HttpServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HttpServer {
public:
    // Listens and serves from this moment on; throws HttpServerError naming the fault.
    HttpServer(HttpServerSettings settings, HttpHandler &handler);
    // Stops accepting, closes the open connections after the answers in progress.
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    int Port() const { return port_; }

private:
    struct Exchange;
    struct Glue; // the library's callbacks
    struct DaemonStop {
        void operator()(MHD_Daemon *daemon) const;
    };
    using Daemon = std::unique_ptr<MHD_Daemon, DaemonStop>;

    Daemon StartDaemon(int listeningSocket);

    HttpServerSettings settings_;
    HttpHandler &handler_;
    int port_ = 0;
    Daemon daemon_;
};

} // namespace mirelo::ranking
