#pragma once
// What the tests of the rankings database share: a folder of their own with the
// database's path in it, and forms that never run out during a test.
#include "rules/FormToken.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace mirelo::ranking {

// A test in a folder of its own, removed with everything in it afterwards.
class StoreFolderTest : public ::testing::Test {
protected:
    StoreFolderTest() { std::filesystem::create_directories(directory); }
    ~StoreFolderTest() override { std::filesystem::remove_all(directory); }

    // A form that runs out long after the test.
    static FormClaim Claim(Board board, std::int32_t score) {
        return FormClaim{board, score, std::int64_t{1} << 40, NewNonce()};
    }

    std::filesystem::path directory =
        std::filesystem::path(::testing::TempDir()) / ("mirelo-store-" + std::to_string(::getpid()));
    std::filesystem::path file = directory / "ranking.sqlite";
};

} // namespace mirelo::ranking
