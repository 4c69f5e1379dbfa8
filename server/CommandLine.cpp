#include "CommandLine.h"

#include <charconv>

namespace mirelo::ranking {

const std::string kUsage = R"(Usage: mirelo-ranking [options]

The online ranking of Mirelo: takes the time reports the game opens in a browser,
lets the player register a name, and shows the ranking of each level and that of
their total.

  --listen HOST:PORT   address to listen on (default 127.0.0.1:8443; port 0 takes
                       a free port and prints it)
  --db FILE            the SQLite database of the rankings (default ranking.sqlite;
                       created when missing)
  --secret FILE        the secret that signs the name forms, in a file of its own
                       (default: the database's path with .secret added;
                       created with mode 0600 when missing, refused when other
                       users may read it)
  --cert FILE          certificate chain (PEM) for HTTPS
  --key FILE           its private key (PEM); without --cert and --key the service
                       speaks plain HTTP, for use behind a TLS proxy
  --limit N            registrations one client address (an IPv6 client: its /64
                       network) may make per hour (default 60; more get 429)
  --behind-proxy       take the client address from X-Forwarded-For, as set by
                       the TLS proxy in front (only then)
  --connections-per-address N
                       connections one address may hold open at once (default
                       16; 0: no limit, the default with --behind-proxy, where
                       every connection comes from the proxy)
  --threads N          threads that serve the connections, each many at once
                       (default 4)
  --quiet              no access log (one line per request on standard output)
  --metrics-listen HOST:PORT
                       serve the counters in the Prometheus text format at
                       /metrics on this address, meant to be private (off by
                       default; e.g. 127.0.0.1:9101)
  --help               show this text

)" + std::string("A request head (request line and headers) may hold ") +
                           std::to_string(kMostHeadBytes / 1024) + " KiB, a body " + std::to_string(kMostBodyBytes) +
                           " bytes; a\nconnection that sends nothing for " + std::to_string(kIdleTimeout.count()) +
                           R"( s is closed. GET /healthz answers 200 "ok",
or 503 with the reason after a failed commit or refused connections. SIGTERM or SIGINT stops the
service after the answers in progress; SIGHUP reads the certificate and key
again and serves new connections with them, dropping none.

mirelo-ranking list|hide|unhide|backup ... works on the database, also while
the service runs: see mirelo-ranking list --help.
)";

namespace {

int Number(const std::string &option, const std::string &text, int least, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most)
        throw CommandLineError(option + " needs a whole number from " + std::to_string(least) + " to " +
                               std::to_string(most) + ", not \"" + text + "\"");
    return value;
}

ListenAddress Address(const std::string &option, const std::string &address) {
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0)
        throw CommandLineError(option + " needs HOST:PORT, not \"" + address + "\"");
    ListenAddress parsed{address.substr(0, colon), Number(option, address.substr(colon + 1), 0, 65535)};
    if (parsed.host.size() > 2 && parsed.host.front() == '[' && parsed.host.back() == ']')
        parsed.host = parsed.host.substr(1, parsed.host.size() - 2);
    return parsed;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string> &arguments) {
    CommandLine line;
    std::optional<std::size_t> connectionsPerAddress;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &option = arguments[i];
        const auto value = [&]() -> const std::string & {
            if (i + 1 >= arguments.size()) throw CommandLineError(option + " needs a value");
            return arguments[++i];
        };
        if (option == "--help" || option == "-h") {
            line.help = true;
        } else if (option == "--listen") {
            const ListenAddress address = Address(option, value());
            line.host = address.host;
            line.port = address.port;
        } else if (option == "--metrics-listen") {
            line.metrics = Address(option, value());
        } else if (option == "--quiet") {
            line.quiet = true;
        } else if (option == "--db") {
            line.database = value();
        } else if (option == "--secret") {
            line.secret = value();
        } else if (option == "--cert") {
            line.certificate = value();
        } else if (option == "--key") {
            line.privateKey = value();
        } else if (option == "--limit") {
            line.limits.registrationsPerAddress = static_cast<std::size_t>(Number(option, value(), 1, 1'000'000));
        } else if (option == "--threads") {
            line.threads = Number(option, value(), 1, 64);
        } else if (option == "--connections-per-address") {
            connectionsPerAddress = static_cast<std::size_t>(Number(option, value(), 0, 1'000'000));
        } else if (option == "--behind-proxy") {
            line.limits.behindProxy = true;
        } else {
            throw CommandLineError("unknown option \"" + option + "\"");
        }
    }
    line.limits.connectionsPerAddress =
        connectionsPerAddress.value_or(line.limits.behindProxy ? 0 : line.limits.connectionsPerAddress);
    if (line.certificate.has_value() != line.privateKey.has_value())
        throw CommandLineError("--cert and --key go together");
    return line;
}

} // namespace mirelo::ranking
