#pragma once
// The service's HTTP and HTTPS transport, on GNU libmicrohttpd: a few threads, each
// waiting on many connections at once (epoll), so a slow or idle client holds no
// thread. It bounds every connection: the request head (memory, parameters and a
// deadline), the body (size and deadline), the connections of one address and of all
// (from the open files it may have), the time a connection may stay silent or leave
// its answer untaken, the answers queued for a client that reads none, and the
// requests of one keep-alive connection. Keep-alive and pipelining are the library's;
// the deadlines and the framing rules are kept around it.
#include "ConnectionGuard.h"
#include "HttpExchange.h"
#include "ServiceLimits.h"
#include "TlsIdentity.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct MHD_Daemon;

namespace mirelo::ranking {

// How a request ended, for the logs and the counters.
struct HttpOutcome {
    std::string_view target; // the path and query as sent
    int status = 0;          // 0: closed without an answer
    std::size_t bytes = 0;   // of the answer's body
    std::chrono::system_clock::time_point began;
    std::chrono::steady_clock::duration duration{}; // from the request line to the answer's last byte
};

class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    // Answers a whole request; called from the transport's threads, several at once.
    virtual void Handle(const HttpRequest &request, HttpResponse &response) = 0;
    // The answer to a request the transport refused before it was whole (status 413),
    // or whose answer failed (500).
    virtual void Refuse(int status, HttpResponse &response) = 0;
    // A request whose head was whole has ended, answered or not.
    virtual void Completed(const HttpRequest &, const HttpOutcome &) {}
    // Connections opened (+1) or closed (-1).
    virtual void ConnectionsChanged(int) {}
    // A connection was refused: every one the open files allow is taken.
    virtual void ConnectionRefused() {}
};

struct HttpServerSettings {
    std::string host = kDefaultHost;
    int port = 0;                   // 0: any free port
    std::optional<TlsIdentity> tls; // none: plain HTTP
    unsigned threads = kDefaultThreads;
    std::size_t connectionsPerAddress = ServiceLimits{}.connectionsPerAddress; // 0: no limit
    std::size_t mostBodyBytes = kMostBodyBytes;
    unsigned connectionLimit = 0; // 0: as many as the process's open files allow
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
    // Connections it holds at most.
    unsigned ConnectionLimit() const { return connectionLimit_; }

    // Serves new connections of an HTTPS server with another certificate and key,
    // refusing none: a second daemon takes the listening socket over, and the first
    // keeps the connections it holds until they end (or for a minute at most).
    void ReplaceIdentity(TlsIdentity identity);

private:
    struct Exchange;
    struct Glue; // the library's callbacks
    struct DaemonStop {
        void operator()(MHD_Daemon *daemon) const;
    };
    // A daemon and the certificate and key it was started with, kept as long as it.
    struct Served {
        std::unique_ptr<TlsIdentity> tls;
        std::unique_ptr<MHD_Daemon, DaemonStop> daemon;
        std::chrono::steady_clock::time_point retireBy{};
    };

    Served Start(std::unique_ptr<TlsIdentity> tls);
    void RetireIdleDaemons(std::stop_token stop);

    HttpServerSettings settings_;
    HttpHandler &handler_;
    int listening_ = -1; // the socket; the current daemon closes it when it stops
    int port_ = 0;
    unsigned connectionLimit_ = 0;
    bool tls_ = false;
    std::unique_ptr<ConnectionGuard> guard_; // outlives the daemons, which report to it
    std::mutex mutex_;
    std::condition_variable_any retired_;
    std::vector<Served> retiring_;
    Served current_;
    std::jthread retirer_; // first to stop: it uses the members above
};

} // namespace mirelo::ranking
