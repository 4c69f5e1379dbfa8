/*
 * Reads the ranking settings file into a map of trimmed names and values, then takes the host, the
 * alphabet and the two keys from it and checks them with ValidateReportSettings. Every failure
 * raises ReportSettingsError. Failures raised inside the try block get the file's path put in
 * front of their message.
 */
#include "ReportSettings.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <set>

namespace mirelo {

namespace {

std::string Trim(const std::string &text) {
    // Carriage returns are trimmed too, so a file with CRLF line ends reads the same.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A host name with an optional port: labels of letters, digits and '-', nothing
// that could start a path, a query or a user name.
bool IsHostName(const std::string &host) {
    const auto colon = host.find(':');
    const std::string name = host.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
    }
    // Dots may only separate non-empty labels: ".a", "a." and "a..b" are refused, while "a.b:8080"
    // passes.
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.back() == '.' ||
        name.find("..") != std::string::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return IsAsciiAlnum(c) || c == '-' || c == '.'; });
}

std::uint8_t ByteValue(const std::map<std::string, std::string> &values, const std::string &name, int most) {
    const auto found = values.find(name);
    if (found == values.end()) throw ReportSettingsError(name + " is missing");
    int value = -1;
    const std::string &text = found->second;
    // from_chars must consume the whole text, so "12x", "+12" and an empty value are refused. "-1"
    // parses but then fails the range check, as does "256" when most is 255.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > most)
        throw ReportSettingsError(name + " must be a whole number from 0 to " + std::to_string(most));
    return static_cast<std::uint8_t>(value);
}

} // namespace

void ValidateReportSettings(const ReportSettings &settings) {
    if (!IsHostName(settings.host)) throw ReportSettingsError("host is not a host name");
    const std::string &alphabet = settings.passAlphabet;
    // Counting distinct symbols through the set catches repeats: 64 characters with one of them
    // repeated give only 63.
    const std::set<char> symbols(alphabet.begin(), alphabet.end());
    const bool urlSafe = std::all_of(alphabet.begin(), alphabet.end(), [](char c) {
        return IsAsciiAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~';
    });
    if (alphabet.size() != 64 || symbols.size() != 64 || !urlSafe)
        throw ReportSettingsError("pass_alphabet must hold 64 different letters, digits or - _ . ~");
    // The five level keys run from levelKeyBase to levelKeyBase + 4, so a base above 251 would put
    // the last key past 255. With a base of 10, total keys 10 to 14 are refused and 15 is
    // accepted.
    if (settings.levelKeyBase > 255 - 4) throw ReportSettingsError("level_key_base leaves no room for five level keys");
    if (settings.totalKey >= settings.levelKeyBase && settings.totalKey <= settings.levelKeyBase + 4)
        throw ReportSettingsError("total_key must differ from the five level keys");
}

ReportSettings LoadReportSettings(const std::filesystem::path &file) {
    std::ifstream in(file);
    if (!in) throw ReportSettingsError("cannot read " + file.string());
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) throw ReportSettingsError("not a setting: " + line);
        // Only the first '=' splits the line, so a value may hold '='. A name given twice keeps
        // its last value.
        values[Trim(line.substr(0, equals))] = Trim(line.substr(equals + 1));
    }
    try {
        ReportSettings settings;
        // operator[] yields an empty string for a missing host or alphabet, which validation then
        // refuses. The keys instead go through ByteValue, which names the missing setting.
        settings.host = values["host"];
        settings.passAlphabet = values["pass_alphabet"];
        settings.levelKeyBase = ByteValue(values, "level_key_base", 255);
        settings.totalKey = ByteValue(values, "total_key", 255);
        ValidateReportSettings(settings);
        return settings;
    } catch (const ReportSettingsError &error) {
        throw ReportSettingsError(file.string() + ": " + error.what());
    }
}

} // namespace mirelo
