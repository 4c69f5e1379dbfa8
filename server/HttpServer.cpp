/*
 * Serves HTTP or HTTPS through libmicrohttpd on a listening socket this file opens itself, then
 * hands to the daemon. The daemon's threads call Glue::OnRequest several times for each request.
 * The first call builds an Exchange, stores it in the library's per-request slot and checks the
 * declared body size. Later calls append body chunks. The last call, with no data, parses a form
 * body, runs the HttpHandler and queues its response. Glue::OnCompleted deletes the Exchange
 * however the request ended. Library messages go through LogLibraryFault, which drops those caused
 * by a single client.
 */
#include "HttpServer.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <string_view>
#include <vector>

namespace mirelo::ranking {

namespace {

// Connections waiting to be accepted; the kernel caps it at net.core.somaxconn.
constexpr int kListenBacklog = 4096;
// TLS 1.2 and 1.3 only, with GnuTLS's usual choice of ciphers.
constexpr const char *kTlsPriorities = "NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2";

// A listening socket of our own, so its backlog is ours and, when the daemon is
// replaced, the socket stays open in between.
int OpenListeningSocket(const std::string &host, int port) {
    // AF_UNSPEC lets the host resolve to IPv4 or IPv6 addresses; AI_NUMERICSERV skips any
    // service-name lookup, since the port is always passed as digits.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const std::string where = host + ":" + std::to_string(port);
    if (const int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); error != 0)
        throw HttpServerError("cannot listen on " + where + ": " + ::gai_strerror(error));
    // Frees the address list on every exit from here, including the throw at the end.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    for (const addrinfo *address = found; address; address = address->ai_next) {
        const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) continue;
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, address->ai_addr, address->ai_addrlen) == 0 && ::listen(fd, kListenBacklog) == 0) return fd;
        ::close(fd);
    }
    // Reached only when every resolved address failed to give a socket, bind or listen.
    throw HttpServerError("cannot listen on " + where);
}

// The port the kernel actually bound, which is needed when port 0 asked for any free port; 0 if
// getsockname fails, and any non-IPv6 family is read as IPv4.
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
        // inet_ntop writes into the buffer and returns it, which becomes the std::string.
        return ::inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
    }
    if (address->sa_family == AF_INET6) {
        const auto &v6 = *reinterpret_cast<const sockaddr_in6 *>(address);
        // A v4-mapped address (::ffff:a.b.c.d) keeps the IPv4 address in its last four bytes, so
        // it prints as a.b.c.d, the same text an IPv4 socket would give for that client.
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr))
            return ::inet_ntop(AF_INET, v6.sin6_addr.s6_addr + 12, text.data(), text.size());
        return ::inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
    }
    return {};
}

// As many connections as open files allow, less a few for the database and the logs.
unsigned ConnectionLimit() {
    rlimit files{};
    // An unreadable or unlimited soft limit gives a fixed 60000.
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return 60000;
    // The soft limit is clamped to 128..65536 and 64 descriptors are kept back: 1024 gives 960,
    // 100 gives 64, and one million gives 65472.
    return static_cast<unsigned>(std::clamp<rlim_t>(files.rlim_cur, 128, 65536) - 64);
}

std::string Lowered(std::string text) {
    // The unsigned char parameter keeps std::tolower defined for bytes above 127; the result is
    // used for case-insensitive header matching.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// What the library says about one client going over a limit or sending a request it
// cannot take: the client's doing, answered or closed already, and an attacker could
// fill the log with it.
constexpr std::array<std::string_view, 4> kClientFaults = {
    "Server reached connection limit",
    "Error processing request (HTTP response code is 4",
    "Not enough memory in pool",
    "Closing connection (failed to create response header)",
};

void LogLibraryFault(void *, const char *format, va_list arguments) {
    std::array<char, 512> text{};
    // Formats into 512 bytes, so a longer message is truncated.
    std::vsnprintf(text.data(), text.size(), format, arguments);
    std::string line = text.data();
    // Prefix match: the second entry covers every 4xx code the library reports.
    for (const std::string_view fault : kClientFaults)
        if (line.starts_with(fault)) return;
    // Trailing newlines from the library are stripped so each message ends in exactly one.
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    std::cerr << "mirelo-ranking: " << line << '\n';
}

} // namespace

// One request between its first callback and its end.
struct HttpServer::Exchange {
    HttpRequest request;
    std::string body;
};

struct HttpServer::Glue {
    // Called once when a request's head is complete, once for each body chunk, and once more with
    // *uploadSize 0 when the body has ended.
    static MHD_Result OnRequest(void *cls, MHD_Connection *connection, const char *url, const char *method,
                                const char *, const char *upload, std::size_t *uploadSize, void **state) {
        HttpServer &server = *static_cast<HttpServer *>(cls);
        // The per-request slot is null only on the first call of each request.
        if (!*state) {
            auto exchange = std::make_unique<Exchange>();
            Begin(connection, url, method, exchange->request);
            *state = exchange.release(); // taken back in OnCompleted
            // A body declared too large is refused before it is read.
            const char *length =
                MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
            // A Content-Length that is not a number parses as 0 and passes here; the chunk check
            // below still bounds the body. With a 4096-byte limit, a declared 5000 is refused with
            // 413.
            if (length && std::strtoull(length, nullptr, 10) > server.settings_.mostBodyBytes)
                return Refuse(server, connection, MHD_HTTP_CONTENT_TOO_LARGE);
            return MHD_YES;
        }
        Exchange &exchange = *static_cast<Exchange *>(*state);
        if (*uploadSize > 0) {
            // A chunked body over the limit: its connection is closed.
            if (exchange.body.size() + *uploadSize > server.settings_.mostBodyBytes) return MHD_NO;
            exchange.body.append(upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        // The form is parsed only once the whole body is in. The match is case-insensitive and by
        // prefix, so "Application/x-www-form-urlencoded; charset=UTF-8" counts.
        for (const std::string &type : exchange.request.HeaderValues(MHD_HTTP_HEADER_CONTENT_TYPE))
            if (Lowered(type).starts_with("application/x-www-form-urlencoded"))
                exchange.request.form = ParseUrlEncoded(exchange.body);
        HttpResponse response;
        try {
            server.handler_.Handle(exchange.request, response);
        } catch (...) {
            // Anything the handler throws becomes a 500 page; whatever it had already written into
            // response is dropped.
            return Refuse(server, connection, MHD_HTTP_INTERNAL_SERVER_ERROR);
        }
        return Queue(connection, response);
    }

    static void OnCompleted(void *, MHD_Connection *, void **state, MHD_RequestTerminationCode) {
        // Takes ownership back from the slot and deletes the Exchange at scope end; the slot is
        // then cleared.
        const std::unique_ptr<Exchange> done(static_cast<Exchange *>(*state));
        *state = nullptr;
    }

    static void Begin(MHD_Connection *connection, const char *url, const char *method, HttpRequest &request) {
        request.method = method;
        request.path = url;
        // The _n variant supplies lengths, so names and values are copied by size rather than to
        // the first zero byte.
        MHD_get_connection_values_n(connection, MHD_HEADER_KIND, &AddField, &request.headers);
        MHD_get_connection_values_n(connection, MHD_GET_ARGUMENT_KIND, &AddField, &request.query);
        if (const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
            request.peer = AddressText(info->client_addr);
    }

    static MHD_Result AddField(void *fields, MHD_ValueKind, const char *name, std::size_t nameSize, const char *value,
                               std::size_t valueSize) {
        static_cast<HttpFields *>(fields)->emplace_back(std::string(name, nameSize),
                                                        value ? std::string(value, valueSize) : std::string());
        return MHD_YES;
    }

    static MHD_Result Refuse(HttpServer &server, MHD_Connection *connection, int status) {
        HttpResponse response;
        try {
            server.handler_.Refuse(status, response);
        } catch (...) {
            // If the handler's refusal page throws, an empty response goes out instead.
            response = HttpResponse{};
        }
        // The status is set after the handler runs, so the given status always wins.
        response.status = status;
        return Queue(connection, response);
    }

    static MHD_Result Queue(MHD_Connection *connection, const HttpResponse &response) {
        const std::unique_ptr<MHD_Response, decltype(&MHD_destroy_response)> answer(
            MHD_create_response_from_buffer(response.body.size(), const_cast<char *>(response.body.data()),
                                            MHD_RESPMEM_MUST_COPY),
            &MHD_destroy_response);
        if (!answer) return MHD_NO;
        for (const auto &[name, value] : response.headers)
            if (MHD_add_response_header(answer.get(), name.c_str(), value.c_str()) != MHD_YES) return MHD_NO;
        // The queued response is held by the library, so the local handle is destroyed here, once
        // queuing is done.
        return MHD_queue_response(connection, static_cast<unsigned>(response.status), answer.get());
    }
};

// Runs when daemon_ is reset or destroyed, stopping the daemon's threads.
void HttpServer::DaemonStop::operator()(MHD_Daemon *daemon) const { MHD_stop_daemon(daemon); }

HttpServer::HttpServer(HttpServerSettings settings, HttpHandler &handler)
    : settings_(std::move(settings)), handler_(handler) {
    // Opening the socket here rather than inside the library lets the port be read before the
    // daemon starts.
    const int listening = OpenListeningSocket(settings_.host, settings_.port);
    port_ = PortOf(listening);
    daemon_ = StartDaemon(listening);
    if (!daemon_) {
        ::close(listening);
        throw HttpServerError("cannot serve on " + settings_.host + ":" + std::to_string(port_));
    }
}

// Destroying daemon_ stops the daemon through DaemonStop. settings_ is declared before daemon_, so
// it is destroyed after the daemon has stopped.
HttpServer::~HttpServer() = default;

HttpServer::Daemon HttpServer::StartDaemon(int listeningSocket) {
    // One epoll loop per pool thread, inter-thread signalling for shutdown, and library error
    // messages routed to LogLibraryFault.
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | MHD_USE_ERROR_LOG;
    std::vector<MHD_OptionItem> options = {
        {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&LogLibraryFault), nullptr},
        {MHD_OPTION_LISTEN_SOCKET, listeningSocket, nullptr},
        {MHD_OPTION_THREAD_POOL_SIZE, std::max(1u, settings_.threads), nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, ConnectionLimit(), nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<intptr_t>(settings_.connectionsPerAddress), nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(kMostHeadBytes), nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(kIdleTimeout.count()), nullptr},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Glue::OnCompleted), this},
    };
    if (settings_.tls) {
        flags |= MHD_USE_TLS;
        // The PEM chain and key are passed as pointers into settings_, which lives as long as the
        // daemon.
        options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, settings_.tls->certificateChain.data()});
        options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, settings_.tls->privateKey.data()});
        options.push_back({MHD_OPTION_HTTPS_PRIORITIES, 0, const_cast<char *>(kTlsPriorities)});
    }
    // The option array must end with MHD_OPTION_END, and it is added after the optional TLS
    // entries.
    options.push_back({MHD_OPTION_END, 0, nullptr});
    // this is passed as the request callback's closure, which Glue::OnRequest casts back to
    // HttpServer.
    return Daemon(MHD_start_daemon(flags, 0, nullptr, nullptr, &Glue::OnRequest, this, MHD_OPTION_ARRAY, options.data(),
                                   MHD_OPTION_END));
}

} // namespace mirelo::ranking
