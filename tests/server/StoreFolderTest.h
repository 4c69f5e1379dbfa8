#pragma once
// What the tests of the rankings database share: a folder of their own with the
// database's path in it, and forms that never run out during a test.
#include "rules/FormToken.h"

#include <gtest/gtest.h>

#include "TempDir.h"

#include <filesystem>

namespace mirelo::ranking {

// A test in a folder of its own, removed with everything in it afterwards.
class StoreFolderTest : public ::testing::Test {
protected:
    // A form that runs out long after the test.
    static FormClaim Claim(Board board, std::int32_t score) {
        return FormClaim{board, score, std::int64_t{1} << 40, NewNonce()};
    }

    test::TempDir folder;
    const std::filesystem::path directory = folder.Path();
    std::filesystem::path file = directory / "ranking.sqlite";
};

} // namespace mirelo::ranking
