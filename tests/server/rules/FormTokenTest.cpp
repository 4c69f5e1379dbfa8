// The one-time token of the name form: what it carries, and what it refuses.
#include "rules/FormToken.h"

#include <gtest/gtest.h>

namespace mirelo::ranking {
namespace {

// Every test starts from a new random secret, the time now, and a claim for board 5 at 150000 ms
// with its own nonce.
class FormTokenTest : public ::testing::Test {
protected:
    Secret secret = NewSecret();
    Clock::time_point now = Clock::now();
    // The expiry is in whole seconds since the epoch, 60 seconds after now.
    FormClaim claim{5, 150000, std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() + 60,
                    NewNonce()};
};

TEST_F(FormTokenTest, CarriesItsClaimUntilItRunsOut) {
    const std::string token = IssueFormToken(secret, claim);
    // The token uses only letters, digits, '-' and '_', so it can sit in a form field or a query
    // without escaping.
    EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    const auto checked = CheckFormToken(secret, token, now);
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->board, 5);
    EXPECT_EQ(checked->score, 150000);
    EXPECT_EQ(checked->nonce, claim.nonce);
    // The token is still accepted 59 seconds later and refused 61 seconds later, so it expires
    // within that two-second span.
    EXPECT_TRUE(CheckFormToken(secret, token, now + std::chrono::seconds(59)));
    EXPECT_FALSE(CheckFormToken(secret, token, now + std::chrono::seconds(61)));
}

TEST_F(FormTokenTest, RefusesTamperingAnotherSecretAndGarbage) {
    const std::string token = IssueFormToken(secret, claim);
    for (std::size_t i = 0; i < token.size(); ++i) {
        std::string tampered = token;
        // Changing any single character at any position makes the check fail.
        tampered[i] = tampered[i] == 'A' ? 'B' : 'A';
        EXPECT_FALSE(CheckFormToken(secret, tampered, now)) << i;
    }
    // A token issued under one secret is refused under another.
    EXPECT_FALSE(CheckFormToken(NewSecret(), token, now));
    for (const std::string &garbage :
         {std::string(), token.substr(1), token + "A", std::string("!") + token, std::string(10000, 'A')})
        EXPECT_FALSE(CheckFormToken(secret, garbage, now));
    // Two forms for the same report are two different tokens.
    FormClaim again = claim;
    again.nonce = NewNonce();
    // A new nonce alone changes the token, so two forms for the same report can be told apart.
    EXPECT_NE(IssueFormToken(secret, again), token);
}

} // namespace
} // namespace mirelo::ranking
