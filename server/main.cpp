// mirelo-ranking: the online ranking service of Mirelo.
#include "CommandLine.h"
#include "HttpServer.h"
#include "RankingService.h"
#include "RankingStore.h"
#include "TlsIdentity.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <sys/resource.h>

using namespace mirelo::ranking;

namespace {

// Every connection is an open file: take all the system lets this process have.
void RaiseOpenFileLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

int Run(const CommandLine &line) {
    // SIGINT and SIGTERM are taken by sigwait below, never by the serving threads,
    // which inherit this mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    HttpServerSettings settings;
    settings.host = line.host;
    settings.port = line.port;
    settings.threads = static_cast<unsigned>(line.threads);
    settings.connectionsPerAddress = line.limits.connectionsPerAddress;
    // The certificate is checked before the database is opened or created.
    if (line.certificate) settings.tls = LoadTlsIdentity(*line.certificate, *line.privateKey);
    const bool secure = settings.tls.has_value();

    RankingStore store(line.database);
    RankingService service(store, line.limits, secure);
    RaiseOpenFileLimit();
    const HttpServer server(std::move(settings), service);

    const std::string where = (line.host.find(':') != std::string::npos ? "[" + line.host + "]" : line.host) + ":" +
                              std::to_string(server.Port());
    if (secure)
        std::cout << "mirelo-ranking: listening on https://" << where << std::endl;
    else
        std::cout << "mirelo-ranking: listening on http://" << where
                  << " (plain HTTP: no certificate given; serve it to players through a TLS proxy)" << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // A client that goes away must not end the service.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (line.help) {
            std::cout << kUsage;
            return 0;
        }
        return Run(line);
    } catch (const CommandLineError &error) {
        std::cerr << "mirelo-ranking: " << error.what() << "\n\n" << kUsage;
        return 2;
    } catch (const std::exception &error) {
        std::cerr << "mirelo-ranking: " << error.what() << '\n';
        return 1;
    }
}
