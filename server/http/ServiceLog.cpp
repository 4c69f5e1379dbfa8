/*
 * Builds and writes the service's log lines. Access lines go to standard output, and faults and
 * notices go to standard error, each stamped with IsoTimeUtc. Client, method and target pass
 * through Visible, so spaces and control bytes become %HH and every field stays one space-free
 * token. The query parameters pass and token are dropped from the target. Fault and notice text
 * has its line breaks replaced instead.
 */
#include "ServiceLog.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

namespace mirelo::ranking {

namespace {

constexpr std::size_t kMostTargetBytes = 1024;
constexpr std::array<std::string_view, 2> kSecretParameters = {"pass", "token"};

// The newline is appended first so it goes out with the text. Partial writes are resumed, and an
// error or a zero-byte write drops the rest of the line.
void WriteWhole(int fd, std::string line) {
    line.push_back('\n');
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written <= 0) return; // a log nobody reads must not stop the service
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A line break in a message would start a line that looks like one of its own.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

bool IsSecret(std::string_view parameter) {
    const std::string_view name = parameter.substr(0, parameter.find('='));
    for (const std::string_view secret : kSecretParameters)
        if (name == secret) return true;
    return false;
}

} // namespace

std::string IsoTimeUtc(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    // The sub-second part alone: 1,700,000,000,123 ms since the epoch gives 123.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    std::array<char, 32> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &utc);
    // strftime fills 19 characters, so ".123Z" lands right after them and 25 characters fit the
    // 32-byte buffer.
    std::snprintf(text.data() + length, text.size() - length, ".%03dZ", static_cast<int>(millis));
    return text.data();
}

// Visible ASCII as it is, any other byte as %HH, at most kMostTargetBytes.
std::string Visible(std::string_view text) {
    std::string shown;
    for (const unsigned char c : text) {
        // The check comes before each byte, so a final escape may carry the text up to two bytes
        // past the cap, and "..." appears only when bytes remain.
        if (shown.size() >= kMostTargetBytes) {
            shown += "...";
            break;
        }
        // Space (0x20), DEL and every byte from 0x80 are escaped, so a space shows as %20.
        if (c > 0x20 && c < 0x7f) {
            shown += static_cast<char>(c);
        } else {
            std::array<char, 4> hex{};
            std::snprintf(hex.data(), hex.size(), "%%%02X", c);
            shown += hex.data();
        }
    }
    return shown;
}

std::string LoggedTarget(std::string_view target) {
    const auto question = target.find('?');
    std::string kept(target.substr(0, question));
    if (question != std::string_view::npos) {
        std::string_view query = target.substr(question + 1);
        char separator = '?';
        while (!query.empty()) {
            const auto amp = query.find('&');
            const std::string_view parameter = query.substr(0, amp);
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
            // Only the name before '=' is compared: "token=ab" and a bare "token" are dropped,
            // while "tokens=1" is kept. For "/r?token=ab&id=7", the first kept parameter still
            // gets '?', giving "/r?id=7".
            if (IsSecret(parameter)) continue;
            kept += separator;
            kept += parameter;
            separator = '&';
        }
    }
    return Visible(kept);
}

std::string AccessLine(const AccessRecord &record) {
    // An empty client is logged as "-" so the line keeps its field count.
    return IsoTimeUtc(record.time) + ' ' + (record.client.empty() ? std::string("-") : Visible(record.client)) + ' ' +
           Visible(record.method) + ' ' + LoggedTarget(record.target) + ' ' + std::to_string(record.status) + ' ' +
           std::to_string(record.bytes) + "B " + std::to_string(record.duration.count()) +
           "us id=" + std::string(record.requestId);
}

void WriteAccessLine(const AccessRecord &record) { WriteWhole(STDOUT_FILENO, AccessLine(record)); }

void WriteFault(std::string_view requestId, std::string_view text) {
    WriteWhole(STDERR_FILENO, OneLine(IsoTimeUtc(std::chrono::system_clock::now()) + " id=" + std::string(requestId) +
                                      " fault: " + std::string(text)));
}

void WriteNotice(std::string_view text) {
    WriteWhole(STDERR_FILENO, OneLine(IsoTimeUtc(std::chrono::system_clock::now()) + " " + std::string(text)));
}

} // namespace mirelo::ranking
