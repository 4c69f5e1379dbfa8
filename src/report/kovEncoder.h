#pragma once
#include "platform/Shell.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mirelo::report::kovEncoder {

// Where a report goes on the ranking host; the ranking service answers there.
inline constexpr std::string_view kRankingPath = "/kovadir/ranking.php";

// The check token of a score: one symbol of the built-in pass alphabet per base-64
// digit, least significant first, each shifted down by its place and by the key.
std::string EncodePass(std::int32_t score, std::uint8_t key);

// https://<built-in host><kRankingPath>?mode=regist&id=<id>&score=<score>&pass=<token>
std::string ReportUrl(const std::string &id, std::int32_t score, std::uint8_t key);

// Builds the report URL and hands it to the browser through the shell, which stands
// for the owner window; what the browser does is not followed. onFailure runs when
// no browser could be given the URL, perhaps after this has returned.
void ReportTime(platform::Shell &shell, const std::string &id, std::int32_t score, std::uint8_t key,
                std::function<void()> onFailure);

} // namespace mirelo::report::kovEncoder
