/*
 * Turns the server's arguments into a CommandLine and builds the --help text. Parsing starts from
 * a default-constructed CommandLine and walks the arguments in order, each option that takes a
 * value consuming the next argument. A value outside its range, a missing value or an unknown
 * option throws CommandLineError with a sentence naming the option. Two settings are settled only
 * after the loop, once every option is known: the per-address connection limit and the pairing of
 * --cert with --key. The usage text takes its defaults from the same default CommandLine and the
 * service's constants and is built once into kUsage.
 */
#include "CommandLine.h"
#include "Subcommands.h"

#include <charconv>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace mirelo::ranking {

namespace {

// --help says "per hour" of the registration limit's window.
static_assert(ServiceLimits{}.window == std::chrono::hours(1));

// The text with each "{name}" replaced by its value.
std::string Filled(std::string text, std::initializer_list<std::pair<std::string_view, std::string>> values) {
    // Each placeholder's search resumes just past the inserted value, so a value that contains its
    // own placeholder is not replaced again. A later placeholder is still replaced inside an
    // earlier value.
    for (const auto &[name, value] : values)
        for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
    return text;
}

// The usage with the defaults it describes taken from the command line and the
// service's limits, so the two cannot disagree.
std::string Usage() {
    // Holds the same defaults ParseCommandLine starts from, so the text shows what an empty
    // command line gets.
    const CommandLine defaults;
    return Filled(R"(Usage: mirelo-ranking [options]

The online ranking of Mirelo: takes the time reports the game opens in a browser,
lets the player register a name, and shows the ranking of each level and that of
their total.

  --listen HOST:PORT   address to listen on (default {listen}; port 0 takes
                       a free port and prints it)
  --db FILE            the SQLite database of the rankings (default {db};
                       created when missing)
  --secret FILE        the secret that signs the name forms, in a file of its own
                       (default: the database's path with .secret added;
                       created with mode 0600 when missing, refused when other
                       users may read it)
  --cert FILE          certificate chain (PEM) for HTTPS
  --key FILE           its private key (PEM); without --cert and --key the service
                       speaks plain HTTP, for use behind a TLS proxy
  --limit N            registrations one client address (an IPv6 client: its /64
                       network) may make per hour (default {limit}; more get 429)
  --behind-proxy       take the client address from X-Forwarded-For, as set by
                       the TLS proxy in front (only then)
  --connections-per-address N
                       connections one address may hold open at once (default
                       {connections}; 0: no limit, the default with --behind-proxy, where
                       every connection comes from the proxy)
  --threads N          threads that serve the connections, each many at once
                       (default {threads})
  --quiet              no access log (one line per request on standard output)
  --metrics-listen HOST:PORT
                       serve the counters in the Prometheus text format at
                       /metrics on this address, meant to be private (off by
                       default; e.g. 127.0.0.1:9101)
  --help               show this text

A request head (request line and headers) may hold {head} KiB, a body {body} bytes; a
connection that sends nothing for {idle} s is closed. GET /healthz answers 200 "ok",
or 503 with the reason after a failed commit or refused connections. SIGTERM or SIGINT stops the
service after the answers in progress; SIGHUP reads the certificate and key
again and serves new connections with them, dropping none.

mirelo-ranking {subcommands} ... works on the database, also while
the service runs: see mirelo-ranking list --help.
)",
                  {{"{listen}", defaults.host + ":" + std::to_string(defaults.port)},
                   {"{db}", defaults.database.string()},
                   {"{limit}", std::to_string(defaults.limits.registrationsPerAddress)},
                   {"{connections}", std::to_string(defaults.limits.connectionsPerAddress)},
                   {"{threads}", std::to_string(defaults.threads)},
                   {"{head}", std::to_string(kMostHeadBytes / 1024)},
                   {"{body}", std::to_string(kMostBodyBytes)},
                   {"{idle}", std::to_string(kIdleTimeout.count())},
                   {"{subcommands}", SubcommandNames("|")}});
}

// The whole text must be the number: "12x" fails the end check, while " 12", "+12" and a value too
// large for int fail in from_chars. E.g. "--threads 65" throws "--threads needs a whole number
// from 1 to 64, not "65"".
int Number(const std::string &option, const std::string &text, int least, int most) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most)
        throw CommandLineError(option + " needs a whole number from " + std::to_string(least) + " to " +
                               std::to_string(most) + ", not \"" + text + "\"");
    return value;
}

// Splits at the last colon, so "[::1]:8080" gives host "[::1]", then "::1" once the brackets are
// stripped. ":8080" has no host and is refused, and an empty port fails in Number.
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

// Built once when the program starts, so every --help prints the same text.
const std::string kUsage = Usage();

CommandLine ParseCommandLine(const std::vector<std::string> &arguments) {
    CommandLine line;
    // Left empty unless the option is given, so an explicit 0 can be told apart from the option's
    // absence once --behind-proxy is known.
    std::optional<std::size_t> connectionsPerAddress;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &option = arguments[i];
        // Advances i past the value so the loop does not read it as an option. As the last
        // argument, the option has no value and throws.
        const auto value = [&]() -> const std::string & {
            if (i + 1 >= arguments.size()) throw CommandLineError(option + " needs a value");
            return arguments[++i];
        };
        // An option given twice keeps its last value.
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
            // 0 is accepted here, unlike --limit, and means no limit.
            connectionsPerAddress = static_cast<std::size_t>(Number(option, value(), 0, 1'000'000));
        } else if (option == "--behind-proxy") {
            line.limits.behindProxy = true;
        } else {
            throw CommandLineError("unknown option \"" + option + "\"");
        }
    }
    // Settled after the loop, so the order of options does not matter. With --behind-proxy alone
    // the limit is 0; an explicit --connections-per-address wins either way; otherwise the default
    // stays.
    line.limits.connectionsPerAddress =
        connectionsPerAddress.value_or(line.limits.behindProxy ? 0 : line.limits.connectionsPerAddress);
    // Neither is fine (plain HTTP), but only one is refused.
    if (line.certificate.has_value() != line.privateKey.has_value())
        throw CommandLineError("--cert and --key go together");
    return line;
}

} // namespace mirelo::ranking
