/*
 * Turns a score and a key into the check token, builds the ranking request URL that carries the
 * token, and hands that URL to the shell to open, with a callback for failure.
 */
#include "kovEncoder.h"

#include "report/ReportConstants.h"

namespace mirelo::report::kovEncoder {

std::string EncodePass(std::int32_t score, std::uint8_t key) {
    std::string token;
    std::int32_t remaining = score;
    std::int16_t position = 0;
    // Each symbol is a base-64 digit of the score, shifted down by its position and by the key.
    // For score 130 and key 0 the indices are 2 (130 & 63), then 1 ((2 − 1) & 63), and the loop
    // stops because 2 / 64 is 0. A score of 0 still gives one symbol.
    while (true) {
        // The low six bits of the two's-complement difference.
        const std::uint32_t index = (static_cast<std::uint32_t>(remaining) - static_cast<std::uint32_t>(position) -
                                     static_cast<std::uint32_t>(key)) &
                                    63u;
        token += kPassAlphabet[index];
        remaining /= 64; // truncates toward zero
        if (remaining == 0) return token;
        ++position;
    }
}

std::string ReportUrl(const std::string &id, std::int32_t score, std::uint8_t key) {
    return "https://" + std::string(kRankingHost) + std::string(kRankingPath) + "?mode=regist&id=" + id +
           "&score=" + std::to_string(score) + "&pass=" + EncodePass(score, key);
}

void ReportTime(platform::Shell &shell, const std::string &id, std::int32_t score, std::uint8_t key,
                std::function<void()> onFailure) {
    shell.OpenUrl(ReportUrl(id, score, key), std::move(onFailure));
}

} // namespace mirelo::report::kovEncoder
