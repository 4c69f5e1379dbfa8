// mirelo-ranking: the online ranking service of Mirelo.
#include "CommandLine.h"
#include "RankingService.h"
#include "RankingStore.h"
#include "Subcommands.h"

#include <csignal>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <thread>

using namespace mirelo::ranking;

namespace {

// SIGINT and SIGTERM stop the server from a thread of their own; the others never see them.
std::thread StopOnSignal(httplib::Server &server) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return std::thread([&server, signals] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.stop();
    });
}

int Run(const CommandLine &line) {
    const bool secure = line.certificate.has_value();
    std::unique_ptr<httplib::Server> server;
    if (secure) {
        auto ssl = std::make_unique<httplib::SSLServer>(line.certificate->c_str(), line.privateKey->c_str());
        if (!ssl->is_valid()) {
            std::cerr << "mirelo-ranking: cannot use the certificate " << *line.certificate << " with the key "
                      << *line.privateKey << '\n';
            return 1;
        }
        server = std::move(ssl);
    } else {
        server = std::make_unique<httplib::Server>();
    }
    // The certificate is checked before the database is opened or created.
    RankingStore store(line.database, line.secret);
    RankingService service(store, line.limits);
    const int threads = line.threads;
    // cpp-httplib takes ownership of the queue it is given.
    server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    service.Mount(*server, secure);

    int port = line.port;
    const bool bound =
        port == 0 ? (port = server->bind_to_any_port(line.host)) > 0 : server->bind_to_port(line.host, port);
    if (!bound) {
        std::cerr << "mirelo-ranking: cannot listen on " << line.host << ':' << line.port << '\n';
        return 1;
    }
    const std::string where =
        (line.host.find(':') != std::string::npos ? "[" + line.host + "]" : line.host) + ":" + std::to_string(port);
    if (secure)
        std::cout << "mirelo-ranking: listening on https://" << where << std::endl;
    else
        std::cout << "mirelo-ranking: listening on http://" << where
                  << " (plain HTTP: no certificate given; serve it to players through a TLS proxy)" << std::endl;

    std::thread stopper = StopOnSignal(*server);
    const bool served = server->listen_after_bind();
    // Wakes the stopper when the server ended on its own.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return served ? 0 : 1;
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
