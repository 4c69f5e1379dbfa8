// mirelo-ranking's command line.
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace mirelo::ranking {
namespace {

// Each later call passes only the options it checks, so the parser accepts a line without --listen
// or --db. Whatever is left out takes the defaults shown here: 4 threads, 16 connections per
// address, no metrics, not quiet.
TEST(CommandLine, TheDocumentedOneCommandAndItsDefaults) {
    const CommandLine line = ParseCommandLine(
        {"--listen", "127.0.0.1:8443", "--db", "ranking.sqlite", "--cert", "cert.pem", "--key", "key.pem"});
    EXPECT_EQ(line.host, "127.0.0.1");
    EXPECT_EQ(line.port, 8443);
    EXPECT_EQ(line.database, "ranking.sqlite");
    EXPECT_EQ(line.certificate, "cert.pem");
    EXPECT_EQ(line.privateKey, "key.pem");
    EXPECT_EQ(line.threads, 4);
    EXPECT_FALSE(line.quiet);
    EXPECT_FALSE(line.metrics);
    EXPECT_EQ(line.limits.connectionsPerAddress, 16u);
    EXPECT_FALSE(line.secret); // the store puts it beside the database
    EXPECT_EQ(ParseCommandLine({"--secret", "/etc/mirelo/forms.key"}).secret, "/etc/mirelo/forms.key");

    // The brackets of an IPv6 address are not part of the host. Port 0 is accepted, and with no
    // --cert the certificate stays unset.
    const CommandLine plain = ParseCommandLine({"--listen", "[::1]:0", "--limit", "5", "--behind-proxy"});
    EXPECT_EQ(plain.host, "::1");
    EXPECT_EQ(plain.port, 0);
    EXPECT_FALSE(plain.certificate);
    EXPECT_EQ(plain.limits.registrationsPerAddress, 5u);
    EXPECT_TRUE(plain.limits.behindProxy);
    EXPECT_EQ(plain.limits.connectionsPerAddress, 0u); // every connection is the proxy's
    // An explicit --connections-per-address given after --behind-proxy replaces the 0 that
    // --behind-proxy sets.
    EXPECT_EQ(ParseCommandLine({"--behind-proxy", "--connections-per-address", "200"}).limits.connectionsPerAddress,
              200u);
    EXPECT_EQ(ParseCommandLine({"--threads", "2"}).threads, 2);
    const CommandLine watched = ParseCommandLine({"--quiet", "--metrics-listen", "127.0.0.1:9101"});
    EXPECT_TRUE(watched.quiet);
    ASSERT_TRUE(watched.metrics);
    EXPECT_EQ(watched.metrics->host, "127.0.0.1");
    EXPECT_EQ(watched.metrics->port, 9101);
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
}

// Every case must throw CommandLineError, and the streamed first argument names a failing case.
// The cases cover a listen address with no host, port 65536 and a non-numeric port, a certificate
// without its key, a zero limit or thread count, a negative count, an option missing its value,
// and an unknown option.
TEST(CommandLine, FaultsAreNamed) {
    for (const std::vector<std::string> &arguments : std::vector<std::vector<std::string>>{
             {"--listen", "8443"},
             {"--listen", "127.0.0.1:65536"},
             {"--listen", "127.0.0.1:x"},
             {"--cert", "cert.pem"}, // without its key
             {"--limit", "0"},
             {"--threads", "0"},
             {"--connections-per-address", "-1"},
             {"--metrics-listen", "9101"},
             {"--db"},
             {"--secret"},
             {"--verbose"},
         })
        EXPECT_THROW(ParseCommandLine(arguments), CommandLineError) << arguments.front();
}

} // namespace
} // namespace mirelo::ranking
