#include "HttpServer.h"

#include "OpenFiles.h"
#include "ServiceLog.h"
#include "posix/FileDescriptor.h"

#include <gnutls/gnutls.h>
#include <microhttpd.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>

namespace mirelo::ranking {

namespace {

// Connections waiting to be accepted; the kernel caps it at net.core.somaxconn.
constexpr int kListenBacklog = 4096;
// How long a daemon replaced by a new certificate may keep its connections.
constexpr std::chrono::seconds kRetireGrace{60};
// TLS 1.2 and 1.3 only, with GnuTLS's usual choice of ciphers.
constexpr const char *kTlsPriorities = "NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2";

// A listening socket of our own, so its backlog is ours and, when the daemon is
// replaced, the socket stays open in between.
posix::FileDescriptor OpenListeningSocket(const std::string &host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const std::string where = host + ":" + std::to_string(port);
    if (const int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); error != 0)
        throw HttpServerError("cannot listen on " + where + ": " + ::gai_strerror(error));
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    int fault = 0;
    for (const addrinfo *address = found; address; address = address->ai_next) {
        posix::FileDescriptor fd(::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!fd.IsOpen()) {
            fault = errno;
            continue;
        }
        const int on = 1;
        ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd.Get(), address->ai_addr, address->ai_addrlen) == 0 && ::listen(fd.Get(), kListenBacklog) == 0)
            return fd;
        fault = errno;
    }
    throw HttpServerError("cannot listen on " + where + ": " + std::strerror(fault));
}

int PortOf(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) return 0;
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
}

// "192.0.2.7" or "2001:db8::7"; an IPv4 client of a dual-stack socket as IPv4.
std::string AddressText(const sockaddr *address) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address->sa_family == AF_INET) {
        const auto &v4 = *reinterpret_cast<const sockaddr_in *>(address);
        return ::inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
    }
    if (address->sa_family == AF_INET6) {
        const auto &v6 = *reinterpret_cast<const sockaddr_in6 *>(address);
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr))
            return ::inet_ntop(AF_INET, v6.sin6_addr.s6_addr + 12, text.data(), text.size());
        return ::inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
    }
    return {};
}

std::string ClientAddressOf(MHD_Connection *connection) {
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    return info ? AddressText(info->client_addr) : std::string();
}

// Open files kept for the database, the logs, the metrics listener and its clients,
// and a second daemon while a certificate is reloaded.
constexpr unsigned kReservedFiles = 128;
// The library's memory of one connection: a head of kMostHeadBytes with its fields,
// and room left for the answer that refuses a longer one.
constexpr std::size_t kConnectionMemory = 2 * kMostHeadBytes;

// As many connections as the open files allow, less the reserve.
unsigned ConnectionLimitOfFiles() {
    const std::optional<std::uint64_t> files = OpenFileLimit();
    if (!files) throw HttpServerError("cannot read the limit of open files (getrlimit and /proc/self/limits)");
    if (*files < kReservedFiles + 16)
        throw HttpServerError("the limit of open files, " + std::to_string(*files) +
                              ", leaves no room for connections");
    return static_cast<unsigned>(std::min<std::uint64_t>(*files, 1u << 20) - kReservedFiles);
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// What the library says about one client going over a limit, sending a request it
// cannot take or going away midway: the client's doing, answered or closed already,
// and an attacker could fill the log with it.
constexpr std::array<std::string_view, 11> kClientFaults = {
    "Server reached connection limit",
    "Error processing request (HTTP response code is 4",
    "Error processing request (HTTP response code is 505", // an HTTP version it does not speak
    "Failed to parse `Content-Length' header",
    "Too large value of 'Content-Length' header",
    "Not enough memory in pool",
    "Closing connection (failed to create response header)",
    "Application reported internal error", // a chunked body over the limit: closed on purpose
    "Connection was closed by remote side",
    "Socket has been disconnected when reading request",
    "Error: received handshake message out of context", // a TLS handshake that failed
};
// The same, said after the library's words for a request it was reading or answering
// when the socket went: the client's reset or close, or the shutdown of a connection
// past its deadline, or its bytes that are no TLS record. A local fault (no memory, a
// bad socket) is still logged.
constexpr std::array<std::string_view, 4> kClientGone = {
    "detected connection closure",
    "The connection was forcibly closed by remote peer",
    "The socket is no longer available for sending",
    "reading request due to the error: TLS encryption or decryption error",
};

// Said when the library refuses a connection: at its limit (or one address's), or
// when accept finds no open file left.
constexpr std::string_view kAtLimit = "Server reached connection limit";
constexpr std::array<std::string_view, 2> kOutOfFiles = {"Too many open files", "resource limit"};

// The status of the last head the library refused in this thread before its request
// line was whole (too long for the connection's memory); 0: none since.
thread_local int refusedRequestLine = 0;

void LogLibraryFault(std::string line) {
    constexpr std::string_view kAnswered = "Error processing request (HTTP response code is ";
    if (line.starts_with(kAnswered))
        std::from_chars(line.data() + kAnswered.size(), line.data() + line.size(), refusedRequestLine);
    for (const std::string_view fault : kClientFaults)
        if (line.starts_with(fault)) return;
    for (const std::string_view gone : kClientGone)
        if (line.find(gone) != std::string::npos) return;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    WriteFault("-", line);
}

// 16 hex digits: a random start, so ids of two runs differ, then a count.
std::string NextRequestId() {
    static const std::uint64_t start = (std::uint64_t{std::random_device{}()} << 32);
    static std::atomic<std::uint64_t> count{0};
    std::array<char, 17> text{};
    std::snprintf(text.data(), text.size(), "%016llx",
                  static_cast<unsigned long long>(start + count.fetch_add(1, std::memory_order_relaxed)));
    return text.data();
}

} // namespace

// One request from its request line to its end.
struct HttpServer::Exchange {
    HttpRequest request;
    std::string target; // as sent
    std::string body;
    Peer *peer = nullptr;
    bool begun = false;      // its head is whole and read into `request`
    bool answered = false;   // answered before the library parsed its head
    bool closeAfter = false; // its answer ends the connection
    int status = 0;
    std::size_t bytes = 0;
    std::chrono::system_clock::time_point began = std::chrono::system_clock::now();
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

namespace {

std::size_t ParameterCount(std::string_view target) {
    const auto query = target.find('?');
    if (query == std::string_view::npos) return 0;
    return static_cast<std::size_t>(
               std::count(target.begin() + static_cast<std::ptrdiff_t>(query), target.end(), '&')) +
           1;
}

// An answer as bytes on the wire, for one that goes out past the library.
std::string WireAnswer(const HttpResponse &response) {
    const char *reason = MHD_get_reason_phrase_for(static_cast<unsigned>(response.status));
    std::string wire = "HTTP/1.1 " + std::to_string(response.status) + " " + reason + "\r\n";
    for (const auto &[name, value] : response.headers)
        wire += name + ": " + value + "\r\n";
    wire += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    return wire + response.body;
}

} // namespace

struct HttpServer::Glue {
    static MHD_Result OnRequest(void *cls, MHD_Connection *connection, const char *url, const char *method,
                                const char *, const char *upload, std::size_t *uploadSize, void **state) {
        HttpServer &server = *static_cast<HttpServer *>(cls);
        if (!*state) return MHD_NO; // OnRequestLine always comes first
        Exchange &exchange = *static_cast<Exchange *>(*state);
        if (exchange.answered) return MHD_NO;
        if (!exchange.begun) {
            exchange.begun = true;
            if (exchange.peer) {
                exchange.peer->Enter(Peer::Phase::Body);
                ++exchange.peer->requests;
            }
            Begin(connection, url, method, exchange.request);
            if (const int fault = FramingFault(exchange.request)) return Refuse(server, connection, exchange, fault);
            // The library's memory holds twice the head allowed, so that it can answer.
            const MHD_ConnectionInfo *head =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
            if (head && head->header_size > kMostHeadBytes)
                return Refuse(server, connection, exchange,
                              exchange.target.size() >= kMostHeadBytes / 2 ? MHD_HTTP_URI_TOO_LONG
                                                                           : MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE);
            // A body declared too large is refused before it is read.
            const char *length =
                MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
            if (length && std::strtoull(length, nullptr, 10) > server.settings_.mostBodyBytes)
                return Refuse(server, connection, exchange, MHD_HTTP_CONTENT_TOO_LARGE);
            return MHD_YES;
        }
        if (*uploadSize > 0) {
            // A chunked body over the limit: the library cannot answer while a body
            // comes in, so the connection is closed.
            if (exchange.body.size() + *uploadSize > server.settings_.mostBodyBytes) return MHD_NO;
            exchange.body.append(upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        for (const std::string &type : exchange.request.HeaderValues(MHD_HTTP_HEADER_CONTENT_TYPE))
            if (Lowered(type).starts_with("application/x-www-form-urlencoded"))
                exchange.request.form = ParseUrlEncoded(exchange.body);
        HttpResponse response;
        try {
            server.handler_.Handle(exchange.request, response);
        } catch (...) {
            return Refuse(server, connection, exchange, MHD_HTTP_INTERNAL_SERVER_ERROR);
        }
        return Queue(connection, exchange, response);
    }

    // The first the library says of a request: its target, before anything is parsed.
    static void *OnRequestLine(void *cls, const char *target, MHD_Connection *connection) {
        auto exchange = std::make_unique<Exchange>();
        exchange->target = target;
        exchange->request.id = NextRequestId();
        exchange->peer = PeerOf(connection);
        if (exchange->peer) exchange->peer->requestLineSeen = true;
        refusedRequestLine = 0; // a refusal from now on is this request's
        if (ParameterCount(exchange->target) > kMostParameters)
            AnswerAtOnce(*static_cast<HttpServer *>(cls), connection, *exchange, MHD_HTTP_URI_TOO_LONG);
        return exchange.release(); // the request's state; taken back in OnCompleted
    }

    // The handler's page for a refusal; a page that fails to build leaves the status alone.
    static HttpResponse RefusalPage(HttpServer &server, int status) {
        HttpResponse response;
        try {
            server.handler_.Refuse(status, response);
        } catch (...) {
            response = HttpResponse{};
        }
        response.status = status;
        return response;
    }

    // A request whose head was never parsed, named for the logs by its target's path.
    static void NameUnparsed(MHD_Connection *connection, Exchange &exchange) {
        exchange.request.method = "-";
        exchange.request.path = exchange.target.substr(0, exchange.target.find('?'));
        exchange.request.peer = ClientAddressOf(connection);
    }

    // A head refused before the library parses it: each parameter takes a record in
    // the connection's memory, and once that is full the library leaves the client
    // unanswered. The answer goes straight to the socket (through the connection's
    // TLS session when it has one), which then closes.
    static void AnswerAtOnce(HttpServer &server, MHD_Connection *connection, Exchange &exchange, int status) {
        exchange.answered = true;
        NameUnparsed(connection, exchange);
        if (!exchange.peer) return;
        const HttpResponse response = RefusalPage(server, status);
        const std::string wire = WireAnswer(response);
        ssize_t sent = -1;
        if (!exchange.peer->Tls()) {
            sent = ::send(exchange.peer->Fd(), wire.data(), wire.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        } else if (const MHD_ConnectionInfo *info =
                       MHD_get_connection_info(connection, MHD_CONNECTION_INFO_GNUTLS_SESSION)) {
            sent = ::gnutls_record_send(static_cast<gnutls_session_t>(info->tls_session), wire.data(), wire.size());
        }
        if (sent == static_cast<ssize_t>(wire.size())) {
            exchange.status = status;
            exchange.bytes = response.body.size();
        }
        exchange.peer->Shut();
    }

    static void OnCompleted(void *cls, MHD_Connection *connection, void **state, MHD_RequestTerminationCode code) {
        const std::unique_ptr<Exchange> exchange(static_cast<Exchange *>(*state));
        *state = nullptr;
        refusedRequestLine = 0;
        if (Peer *peer = PeerOf(connection)) {
            peer->requestLineSeen = false;
            peer->Enter(Peer::Phase::Head); // the next request's head, from now on
            // A client that took nothing for the silence timeout: what it left unread
            // is dropped with a reset at the close, not kept by the kernel for minutes.
            if (code == MHD_REQUEST_TERMINATED_TIMEOUT_REACHED) {
                const linger reset{1, 0};
                ::setsockopt(peer->Fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            }
        }
        if (!exchange) return;
        if (!exchange->begun && !exchange->answered) {
            // A head the library refused itself, too long for the connection's memory:
            // logged with the status it was answered.
            const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_HTTP_STATUS);
            if (!info || info->http_status == 0) return; // cut before it was whole: no request
            exchange->status = static_cast<int>(info->http_status);
            NameUnparsed(connection, *exchange);
        }
        const HttpOutcome outcome{exchange->target, exchange->status, exchange->bytes, exchange->began,
                                  std::chrono::steady_clock::now() - exchange->start};
        try {
            static_cast<HttpServer *>(cls)->handler_.Completed(exchange->request, outcome);
        } catch (...) {
            // Only the logs and counters miss it.
        }
    }

    static void OnConnection(void *cls, MHD_Connection *connection, void **socketContext,
                             MHD_ConnectionNotificationCode code) {
        HttpServer &server = *static_cast<HttpServer *>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            if (const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
                *socketContext = server.guard_->Opened(info->connect_fd, server.tls_);
            server.handler_.ConnectionsChanged(1);
        } else {
            if (const auto *peer = static_cast<const Peer *>(*socketContext); peer && !peer->requestLineSeen)
                LogRefusedRequestLine(server, connection);
            server.guard_->Closed(static_cast<Peer *>(*socketContext));
            *socketContext = nullptr;
            server.handler_.ConnectionsChanged(-1);
        }
    }

    // A request line too long for the connection's memory, answered by the library
    // before anything of it reached the service: an access line all the same. The
    // library says its status only in its log, from the connection's thread.
    static void LogRefusedRequestLine(HttpServer &server, MHD_Connection *connection) {
        const int status = std::exchange(refusedRequestLine, 0);
        if (status < 400) return;
        HttpRequest request;
        request.id = NextRequestId();
        request.method = "-";
        request.path = "-";
        request.peer = ClientAddressOf(connection);
        const HttpOutcome outcome{"-", status, 0, std::chrono::system_clock::now(), {}};
        try {
            server.handler_.Completed(request, outcome);
        } catch (...) {
            // Only the logs and counters miss it.
        }
    }

    // What the library says: a refused connection noted, the rest logged.
    static void OnLibraryMessage(void *cls, const char *format, va_list arguments) {
        HttpServer &server = *static_cast<HttpServer *>(cls);
        std::array<char, 512> text{};
        std::vsnprintf(text.data(), text.size(), format, arguments);
        const std::string_view line = text.data();
        bool outOfFiles = std::any_of(kOutOfFiles.begin(), kOutOfFiles.end(),
                                      [line](std::string_view said) { return line.find(said) != line.npos; });
        // The same words for one address over its limit: only near the limit of all
        // connections is it for want of files.
        if (line.starts_with(kAtLimit)) {
            outOfFiles = server.guard_->Crowded();
        }
        if (outOfFiles) server.handler_.ConnectionRefused();
        LogLibraryFault(std::string(line));
    }

    static Peer *PeerOf(MHD_Connection *connection) {
        const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<Peer *>(info->socket_context) : nullptr;
    }

    static void Begin(MHD_Connection *connection, const char *url, const char *method, HttpRequest &request) {
        request.method = method;
        request.path = url;
        MHD_get_connection_values_n(connection, MHD_HEADER_KIND, &AddField, &request.headers);
        MHD_get_connection_values_n(connection, MHD_GET_ARGUMENT_KIND, &AddField, &request.query);
        request.peer = ClientAddressOf(connection);
    }

    static MHD_Result AddField(void *fields, MHD_ValueKind, const char *name, std::size_t nameSize, const char *value,
                               std::size_t valueSize) {
        static_cast<HttpFields *>(fields)->emplace_back(std::string(name, nameSize),
                                                        value ? std::string(value, valueSize) : std::string());
        return MHD_YES;
    }

    // Refuses a request before or instead of its answer; its connection closes after.
    static MHD_Result Refuse(HttpServer &server, MHD_Connection *connection, Exchange &exchange, int status) {
        const HttpResponse response = RefusalPage(server, status);
        exchange.closeAfter = true;
        return Queue(connection, exchange, response);
    }

    static MHD_Result Queue(MHD_Connection *connection, Exchange &exchange, const HttpResponse &response) {
        exchange.status = response.status;
        exchange.bytes = exchange.request.method == "HEAD" ? 0 : response.body.size();
        if (exchange.peer) exchange.peer->Enter(Peer::Phase::Answer);
        const std::unique_ptr<MHD_Response, decltype(&MHD_destroy_response)> answer(
            MHD_create_response_from_buffer(response.body.size(), const_cast<char *>(response.body.data()),
                                            MHD_RESPMEM_MUST_COPY),
            &MHD_destroy_response);
        if (!answer) return MHD_NO;
        for (const auto &[name, value] : response.headers)
            if (MHD_add_response_header(answer.get(), name.c_str(), value.c_str()) != MHD_YES) return MHD_NO;
        // A keep-alive connection serves a bounded number of requests.
        if (exchange.closeAfter || (exchange.peer && exchange.peer->requests >= kMostRequestsPerConnection))
            MHD_add_response_header(answer.get(), MHD_HTTP_HEADER_CONNECTION, "close");
        return MHD_queue_response(connection, static_cast<unsigned>(response.status), answer.get());
    }
};

void HttpServer::DaemonStop::operator()(MHD_Daemon *daemon) const { MHD_stop_daemon(daemon); }

HttpServer::HttpServer(HttpServerSettings settings, HttpHandler &handler)
    : settings_(std::move(settings)), handler_(handler) {
    connectionLimit_ = settings_.connectionLimit ? settings_.connectionLimit : ConnectionLimitOfFiles();
    tls_ = settings_.tls.has_value();
    guard_ = std::make_unique<ConnectionGuard>(connectionLimit_);
    // Ours until a daemon has started on it; from then on the daemons close it.
    posix::FileDescriptor listening = OpenListeningSocket(settings_.host, settings_.port);
    listening_ = listening.Get();
    port_ = PortOf(listening_);
    // The daemon in service holds the certificate and key: no stale copy stays in the
    // settings once a reload replaces them.
    auto tls = settings_.tls ? std::make_unique<TlsIdentity>(std::move(*settings_.tls)) : nullptr;
    settings_.tls.reset();
    current_ = Start(std::move(tls));
    if (!current_.daemon) throw HttpServerError("cannot serve on " + settings_.host + ":" + std::to_string(port_));
    listening_ = listening.Release();
    retirer_ = std::jthread([this](std::stop_token stop) { RetireIdleDaemons(stop); });
}

HttpServer::~HttpServer() = default;

void HttpServer::ReplaceIdentity(TlsIdentity identity) {
    const std::lock_guard lock(mutex_);
    if (!current_.tls) throw HttpServerError("plain HTTP has no certificate to replace");
    Served next = Start(std::make_unique<TlsIdentity>(std::move(identity)));
    if (!next.daemon) throw HttpServerError("cannot serve with the new certificate and key");
    // Both accept on the socket for a moment; then the old one lets it go, so no
    // connection waits or is refused, and keeps what it holds.
    MHD_quiesce_daemon(current_.daemon.get());
    current_.retireBy = std::chrono::steady_clock::now() + kRetireGrace;
    retiring_.push_back(std::exchange(current_, std::move(next)));
    retired_.notify_all();
}

void HttpServer::RetireIdleDaemons(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        // Asleep until a daemon is replaced; then a look at it five times a second.
        retired_.wait(lock, stop, [this] { return !retiring_.empty(); });
        retired_.wait_for(lock, stop, std::chrono::milliseconds(200), [] { return false; });
        const auto now = std::chrono::steady_clock::now();
        const auto busy = [now](const Served &served) {
            const MHD_DaemonInfo *info = MHD_get_daemon_info(served.daemon.get(), MHD_DAEMON_INFO_CURRENT_CONNECTIONS);
            return info && info->num_connections > 0 && now < served.retireBy;
        };
        const auto idle = std::stable_partition(retiring_.begin(), retiring_.end(), busy);
        std::vector<Served> done(std::make_move_iterator(idle), std::make_move_iterator(retiring_.end()));
        retiring_.erase(idle, retiring_.end());
        lock.unlock();
        done.clear(); // stops them, outside the lock
        lock.lock();
    }
}

HttpServer::Served HttpServer::Start(std::unique_ptr<TlsIdentity> tls) {
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | MHD_USE_ERROR_LOG;
    std::vector<MHD_OptionItem> options = {
        {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&Glue::OnLibraryMessage), this},
        {MHD_OPTION_LISTEN_SOCKET, listening_, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, connectionLimit_, nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<intptr_t>(settings_.connectionsPerAddress), nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(kConnectionMemory), nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(kIdleTimeout.count()), nullptr},
        {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&Glue::OnRequestLine), this},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Glue::OnCompleted), this},
        {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Glue::OnConnection), this},
    };
    if (settings_.threads > 1) options.push_back({MHD_OPTION_THREAD_POOL_SIZE, settings_.threads, nullptr});
    if (tls) {
        flags |= MHD_USE_TLS;
        options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, tls->certificateChain.data()});
        options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, tls->privateKey.data()});
        options.push_back({MHD_OPTION_HTTPS_PRIORITIES, 0, const_cast<char *>(kTlsPriorities)});
    }
    options.push_back({MHD_OPTION_END, 0, nullptr});
    Served served;
    served.tls = std::move(tls);
    served.daemon.reset(MHD_start_daemon(flags, 0, nullptr, nullptr, &Glue::OnRequest, this, MHD_OPTION_ARRAY,
                                         options.data(), MHD_OPTION_END));
    return served;
}

} // namespace mirelo::ranking
