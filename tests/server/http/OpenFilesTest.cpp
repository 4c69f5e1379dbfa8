// The open-file limit as /proc tells it, for a process whose rlimit calls are refused.
#include "http/OpenFiles.h"

#include <gtest/gtest.h>

namespace mirelo::ranking {
namespace {

TEST(OpenFiles, TheSoftLimitIsReadFromProcLimits) {
    const std::string head = "Limit                     Soft Limit           Hard Limit           Units     \n"
                             "Max processes             63471                63471                processes \n";
    EXPECT_EQ(
        OpenFileLimitIn(head + "Max open files            1024                 524288               files     \n"),
        1024u);
    EXPECT_EQ(
        OpenFileLimitIn(head + "Max open files            unlimited            unlimited            files     \n"),
        std::uint64_t{1} << 20);
    EXPECT_EQ(OpenFileLimitIn(head), std::nullopt);
    EXPECT_EQ(OpenFileLimitIn("Max open files            many                 4096                 files\n"),
              std::nullopt);
    EXPECT_TRUE(OpenFileLimit().has_value()); // this process's own
}

} // namespace
} // namespace mirelo::ranking
