/*
 * Signs and checks the one-time tokens of a name form. ClaimBytes lays a FormClaim out as a fixed
 * 30-byte record, HmacSha256 signs it with the secret, and IssueFormToken appends the 32-byte MAC
 * and writes the 62 bytes as unpadded base64url. CheckFormToken runs that path backwards: it
 * refuses a token before reading any field unless its length, version byte and MAC all match, then
 * rejects it once its expiry has come. HmacSha256 and NewNonce keep per-thread state, so calls on
 * one thread reuse work while threads share only the fetched HMAC algorithm.
 */
#include "FormToken.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace mirelo::ranking {

namespace {

constexpr std::uint8_t kVersion = 1;
// Version, board, score, expiry and nonce make 1 + 1 + 4 + 8 + 16 = 30 bytes, at the offsets
// CheckFormToken reads back: board at 1, score at 2 to 5, expiry at 6 to 13, nonce from 14.
constexpr std::size_t kClaimBytes = 1 + 1 + 4 + 8 + std::tuple_size_v<Nonce>;
constexpr std::string_view kBase64Url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

template <std::size_t N>
std::array<std::uint8_t, N> RandomBytes() {
    std::array<std::uint8_t, N> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("no random bytes from OpenSSL");
    return bytes;
}

// Multi-byte fields go big-endian; the score passes through uint32, so a negative score keeps its
// two's-complement bits and CheckFormToken's cast back restores it.
std::vector<std::uint8_t> ClaimBytes(const FormClaim &claim) {
    std::vector<std::uint8_t> bytes{kVersion, static_cast<std::uint8_t>(claim.board)};
    const auto score = static_cast<std::uint32_t>(claim.score);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(score >> shift));
    const auto expires = static_cast<std::uint64_t>(claim.expires);
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(expires >> shift));
    bytes.insert(bytes.end(), claim.nonce.begin(), claim.nonce.end());
    return bytes;
}

} // namespace

// Keyed once per thread and key. OpenSSL's one-shot HMAC() looks the algorithms up
// again at every call: a tenth of a report page's time.
std::array<std::uint8_t, kMacBytes> HmacSha256(const Secret &secret, const std::vector<std::uint8_t> &bytes) {
    struct Keyed {
        Secret key{};
        std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> context{nullptr, &EVP_MAC_CTX_free};
        ~Keyed() { OPENSSL_cleanse(key.data(), key.size()); }
    };
    // One context per thread, so no locking is needed; it stays keyed with the last secret, and a
    // different secret rekeys it.
    thread_local Keyed keyed;
    static const std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> kHmac(EVP_MAC_fetch(nullptr, "HMAC", nullptr),
                                                                         &EVP_MAC_free);
    bool ready = false;
    if (keyed.context && CRYPTO_memcmp(keyed.key.data(), secret.data(), secret.size()) == 0) {
        // Reinitializing with no key and no parameters keeps the key and digest already set and
        // only clears the previous message.
        ready = EVP_MAC_init(keyed.context.get(), nullptr, 0, nullptr) == 1; // the same key again
    } else if (kHmac) {
        std::array<char, 7> digest = {'S', 'H', 'A', '2', '5', '6', '\0'};
        const std::array<OSSL_PARAM, 2> parameters = {
            OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest.data(), 0), OSSL_PARAM_construct_end()};
        keyed.context.reset(EVP_MAC_CTX_new(kHmac.get()));
        keyed.key = secret;
        ready =
            keyed.context && EVP_MAC_init(keyed.context.get(), secret.data(), secret.size(), parameters.data()) == 1;
        // A half-made context is dropped so that the next call keys afresh instead of reusing it.
        if (!ready) keyed.context.reset();
    }
    std::array<std::uint8_t, kMacBytes> mac{};
    std::size_t length = 0;
    // Any failed step, a missing HMAC algorithm included, throws rather than return an unsigned
    // result.
    if (!ready || EVP_MAC_update(keyed.context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_MAC_final(keyed.context.get(), mac.data(), &length, mac.size()) != 1 || length != mac.size())
        throw std::runtime_error("HMAC failed");
    return mac;
}

namespace {

// Unpadded: 62 bytes give 496 bits, 82 full characters take 492, and the last 4 bits are shifted
// left by 2 into an 83rd character.
std::string Base64Url(const std::vector<std::uint8_t> &bytes) {
    std::string text;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const std::uint8_t byte : bytes) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            text += kBase64Url[(buffer >> bits) & 63];
        }
    }
    if (bits > 0) text += kBase64Url[(buffer << (6 - bits)) & 63];
    return text;
}

std::optional<std::vector<std::uint8_t>> FromBase64Url(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const std::size_t value = kBase64Url.find(c);
        // Anything outside the alphabet, '=' padding included, fails the whole token.
        if (value == std::string_view::npos) return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    // Leftover bits must be zero, so each token has one spelling only.
    if ((buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
    return bytes;
}

} // namespace

Secret NewSecret() { return RandomBytes<std::tuple_size_v<Secret>>(); }
// Nonces from a per-thread stock of random bytes: one call to OpenSSL's generator
// for 64 of them, where one each cost a twentieth of a report page's time.
Nonce NewNonce() {
    constexpr std::size_t kStock = 64;
    struct Stock {
        std::array<Nonce, kStock> nonces{};
        // Starting with the whole stock marked used makes the first call on each thread fill it.
        std::size_t used = kStock;
        ~Stock() { OPENSSL_cleanse(nonces.data(), sizeof nonces); }
    };
    thread_local Stock stock;
    if (stock.used == kStock) {
        if (RAND_bytes(stock.nonces.front().data(), static_cast<int>(sizeof stock.nonces)) != 1)
            throw std::runtime_error("no random bytes from OpenSSL");
        stock.used = 0;
    }
    const Nonce nonce = stock.nonces[stock.used];
    OPENSSL_cleanse(stock.nonces[stock.used].data(), nonce.size()); // handed out once only
    ++stock.used;
    return nonce;
}

std::string IssueFormToken(const Secret &secret, const FormClaim &claim) {
    std::vector<std::uint8_t> bytes = ClaimBytes(claim);
    const auto mac = HmacSha256(secret, bytes);
    bytes.insert(bytes.end(), mac.begin(), mac.end());
    return Base64Url(bytes);
}

std::optional<FormClaim> CheckFormToken(const Secret &secret, std::string_view token, Clock::time_point now) {
    // A cheap cap before decoding: a real token is 83 characters, so anything past 124 is refused
    // without work.
    if (token.size() > 2 * (kClaimBytes + kMacBytes)) return std::nullopt;
    const auto bytes = FromBase64Url(token);
    if (!bytes || bytes->size() != kClaimBytes + kMacBytes || (*bytes)[0] != kVersion) return std::nullopt;
    const std::vector<std::uint8_t> claimBytes(bytes->begin(), bytes->begin() + kClaimBytes);
    const auto mac = HmacSha256(secret, claimBytes);
    // Constant-time comparison, so timing does not reveal how many leading MAC bytes matched.
    if (CRYPTO_memcmp(mac.data(), bytes->data() + kClaimBytes, kMacBytes) != 0) return std::nullopt;

    FormClaim claim;
    claim.board = (*bytes)[1];
    std::uint32_t score = 0;
    for (std::size_t i = 2; i < 6; ++i)
        score = (score << 8) | (*bytes)[i];
    claim.score = static_cast<std::int32_t>(score);
    std::uint64_t expires = 0;
    for (std::size_t i = 6; i < 14; ++i)
        expires = (expires << 8) | (*bytes)[i];
    claim.expires = static_cast<std::int64_t>(expires);
    std::copy(bytes->begin() + 14, bytes->begin() + kClaimBytes, claim.nonce.begin());

    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // The token runs out at its expiry second: with expires 1000, a check at second 999 passes and
    // one at 1000 fails.
    if (seconds >= claim.expires) return std::nullopt;
    return claim;
}

} // namespace mirelo::ranking
