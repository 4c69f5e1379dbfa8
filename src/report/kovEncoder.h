#pragma once
#include "ReportSettings.h"
#include "platform/Shell.h"

#include <cstdint>
#include <string>

namespace mirelo::kovEncoder {

// The check token of a score: one symbol per base-64 digit, least significant
// first, each shifted down by its place and by the key.
std::string EncodePass(std::int32_t score, std::uint8_t key, const std::string &passAlphabet);

// https://<host>/kovadir/ranking.php?mode=regist&id=<id>&score=<score>&pass=<token>
std::string ReportUrl(const ReportSettings &settings, const std::string &id, std::int32_t score, std::uint8_t key);

// Builds the report URL and hands it to the browser; what the browser does is not
// followed.
void ReportTime(platform::Shell &shell, const ReportSettings &settings, const std::string &id, std::int32_t score,
                std::uint8_t key);

} // namespace mirelo::kovEncoder
