// mirelo-ranking: the online ranking service of Mirelo.
#include "CommandLine.h"
#include "Subcommands.h"
#include "db/RankingStore.h"
#include "http/HttpServer.h"
#include "http/ServiceLog.h"
#include "http/TlsIdentity.h"
#include "ops/MetricsPage.h"
#include "pages/RankingService.h"

#include <csignal>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>

using namespace mirelo::ranking;

namespace {

// The scrapers of the metrics address are a few; the open files are the service's.
constexpr unsigned kMetricsConnections = 32;

// Every connection is an open file: take all the system lets this process have.
void RaiseOpenFileLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

std::string Shown(const std::string &host, int port) {
    return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// Reads the certificate and key again and serves new connections with them; on a
// fault the service keeps the ones it has.
void ReloadIdentity(const CommandLine &line, HttpServer &server) {
    if (!line.certificate) {
        WriteNotice("SIGHUP: no certificate to reload (plain HTTP)");
        return;
    }
    try {
        server.ReplaceIdentity(LoadTlsIdentity(*line.certificate, *line.privateKey));
        WriteNotice("SIGHUP: serving with the certificate " + line.certificate->string() + " read again");
    } catch (const std::exception &error) {
        WriteFault("-", std::string("SIGHUP: kept the certificate in use: ") + error.what());
    }
}

int Run(const CommandLine &line) {
    // The signals are taken by sigwait below, never by the serving threads, which
    // inherit this mask.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    HttpServerSettings settings;
    settings.host = line.host;
    settings.port = line.port;
    settings.threads = static_cast<unsigned>(line.threads);
    settings.connectionsPerAddress = line.limits.connectionsPerAddress;
    // The certificate is checked before the database is opened or created.
    if (line.certificate) settings.tls = LoadTlsIdentity(*line.certificate, *line.privateKey);
    const bool secure = settings.tls.has_value();

    RankingStore store(line.database, line.secret);
    RankingService service(store, line.limits, secure, !line.quiet);
    RaiseOpenFileLimit();
    HttpServer server(std::move(settings), service);
    const std::string holds = ", " + std::to_string(server.ConnectionLimit()) + " connections at most";
    if (secure)
        std::cout << "mirelo-ranking: listening on https://" << Shown(line.host, server.Port()) << holds << std::endl;
    else
        std::cout << "mirelo-ranking: listening on http://" << Shown(line.host, server.Port()) << holds
                  << " (plain HTTP: no certificate given; serve it to players through a TLS proxy)" << std::endl;

    MetricsPage metricsPage;
    std::unique_ptr<HttpServer> metricsServer;
    if (line.metrics) {
        HttpServerSettings metricsSettings;
        metricsSettings.host = line.metrics->host;
        metricsSettings.port = line.metrics->port;
        metricsSettings.threads = 1;
        metricsSettings.connectionLimit = kMetricsConnections;
        metricsServer = std::make_unique<HttpServer>(std::move(metricsSettings), metricsPage);
        std::cout << "mirelo-ranking: metrics on http://" << Shown(line.metrics->host, metricsServer->Port())
                  << "/metrics" << std::endl;
    }

    for (;;) {
        int signal = 0;
        sigwait(&signals, &signal);
        if (signal != SIGHUP) break;
        ReloadIdentity(line, server);
    }
    return 0; // the servers stop first, after the answers in progress; then the store
}

} // namespace

int main(int argc, char **argv) {
    // A client that goes away must not end the service.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // An operator's command on the database, not the service.
    if (IsSubcommand(arguments)) return RunSubcommand(arguments, std::cout, std::cerr);
    try {
        const CommandLine line = ParseCommandLine(arguments);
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
