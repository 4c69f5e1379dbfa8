#include "CommandLine.h"

#include <charconv>

namespace mirelo::ranking {

const char *const kUsage = R"(Usage: mirelo-ranking [options]

The online ranking of Mirelo: takes the time reports the game opens in a browser,
lets the player register a name, and shows the six rankings.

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
  --limit N            registrations one client address may make per hour
                       (default 60; more are answered 429)
  --behind-proxy       take the client address from X-Forwarded-For, as set by
                       the TLS proxy in front (only then)
  --threads N          connections served at once (default 128)
  --help               show this text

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

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string> &arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &option = arguments[i];
        const auto value = [&]() -> const std::string & {
            if (i + 1 >= arguments.size()) throw CommandLineError(option + " needs a value");
            return arguments[++i];
        };
        if (option == "--help" || option == "-h") {
            line.help = true;
        } else if (option == "--listen") {
            const std::string &address = value();
            const auto colon = address.rfind(':');
            if (colon == std::string::npos || colon == 0)
                throw CommandLineError("--listen needs HOST:PORT, not \"" + address + "\"");
            line.host = address.substr(0, colon);
            if (line.host.size() > 2 && line.host.front() == '[' && line.host.back() == ']')
                line.host = line.host.substr(1, line.host.size() - 2);
            line.port = Number("--listen", address.substr(colon + 1), 0, 65535);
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
            line.threads = Number(option, value(), 1, 1024);
        } else if (option == "--behind-proxy") {
            line.limits.behindProxy = true;
        } else {
            throw CommandLineError("unknown option \"" + option + "\"");
        }
    }
    if (line.certificate.has_value() != line.privateKey.has_value())
        throw CommandLineError("--cert and --key go together");
    return line;
}

} // namespace mirelo::ranking
