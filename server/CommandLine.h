#pragma once
// mirelo-ranking's command line.
#include "http/ServiceLimits.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelo::ranking {

struct ListenAddress {
    std::string host;
    int port = 0;
};

struct CommandLine {
    std::string host = kDefaultHost;
    int port = 8443; // 0: any free port, printed at start
    std::filesystem::path database = "ranking.sqlite";
    std::optional<std::filesystem::path> secret; // default: the database's path with ".secret"
    std::optional<std::filesystem::path> certificate;
    std::optional<std::filesystem::path> privateKey;
    int threads = kDefaultThreads; // of the HTTP layer, each serving many connections
    ServiceLimits limits;
    bool quiet = false;                   // no access log
    std::optional<ListenAddress> metrics; // the private address of the metrics
    bool help = false;
};

class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments after the program's name; throws CommandLineError naming the fault.
CommandLine ParseCommandLine(const std::vector<std::string> &arguments);

extern const std::string kUsage;

} // namespace mirelo::ranking
