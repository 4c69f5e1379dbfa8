// The rankings on disk: order, ranks, one registration per form, and what survives a
// reopening.
#include "RankingStore.h"

#include "report/ReportEntry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace mirelo::ranking {
namespace {

// The folder name depends only on the process id, so every test in one run uses the same folder.
// The destructor removes it with the database, so the next test starts empty.
class RankingStoreTest : public ::testing::Test {
protected:
    RankingStoreTest() { std::filesystem::create_directories(directory); }
    ~RankingStoreTest() override { std::filesystem::remove_all(directory); }

    // The third field is 0, and each call draws a new nonce. Two calls therefore count as two
    // forms (the concurrency test relies on this), while reusing one claim repeats a form.
    static FormClaim Claim(Board board, std::int32_t score) { return FormClaim{board, score, 0, NewNonce()}; }

    std::filesystem::path directory =
        std::filesystem::path(::testing::TempDir()) / ("mirelo-ranking-" + std::to_string(::getpid()));
    std::filesystem::path file = directory / "ranking.sqlite";
};

TEST_F(RankingStoreTest, BestTimesFirstTiesByEarlierRegistration) {
    RankingStore store(file);
    // On an empty board any time ranks 1.
    EXPECT_EQ(store.RankOf(0, 5000), 1);
    const auto slow = store.Register(Claim(0, 9000), "遅い", 100).id;
    const auto first = store.Register(Claim(0, 5000), "先", 101).id;
    // This equal time registered at 102, after the one at 101, so it ranks behind it.
    const auto second = store.Register(Claim(0, 5000), "後", 102).id;
    store.Register(Claim(1, 1), "別のレベル", 103);
    ASSERT_TRUE(slow && first && second);

    const auto top = store.Top(0, 100);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].name, "先");
    EXPECT_EQ(top[1].name, "後");
    EXPECT_EQ(top[2].name, "遅い");
    EXPECT_EQ(top[2].rank, 3);
    EXPECT_EQ(top[0].registeredAt, 101);
    EXPECT_EQ(store.Top(0, 2).size(), 2u);

    // A new 5000 would come after both, a faster one before all.
    EXPECT_EQ(store.RankOf(0, 5000), 3);
    EXPECT_EQ(store.RankOf(0, 4999), 1);
    EXPECT_EQ(store.Entry(0, *second)->rank, 2);
    EXPECT_EQ(store.Entry(0, *slow)->rank, 3);
    // Entry finds an id only on its own board, and gives nothing for the same id on another.
    EXPECT_FALSE(store.Entry(1, *slow)); // not of that board
}

// After one registration, the same claim reports AlreadyUsed, both before and after reopening. The
// form secret survives reopening as well.
TEST_F(RankingStoreTest, AFormRegistersOnceAndEverythingSurvivesReopening) {
    const FormClaim claim = Claim(5, 150000);
    Secret secret{};
    {
        RankingStore store(file);
        secret = store.FormSecret();
        EXPECT_TRUE(store.Register(claim, "一回目", 1).id);
        EXPECT_TRUE(store.Register(claim, "二回目", 2).AlreadyUsed());
    }
    RankingStore store(file);
    EXPECT_EQ(store.FormSecret(), secret); // forms shown before a restart still register after it
    EXPECT_TRUE(store.Register(claim, "三回目", 3).AlreadyUsed());
    const auto top = store.Top(5, 100);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].name, "一回目");
    EXPECT_TRUE(store.IntegrityOk());
}

// Each of 8 threads registers 20 claims of its own on board t % 6 and then races for one shared
// claim. Exactly one race wins, so 8 × 20 + 1 = 161 entries are stored across the boards.
TEST_F(RankingStoreTest, RegistrationsAtOnceShareCommitsAndAFormStillRegistersOnce) {
    RankingStore store(file);
    const FormClaim shared = Claim(3, 4242);
    std::atomic<int> sharedRegistered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                EXPECT_TRUE(store.Register(Claim(t % 6, 1000 + i), "並行", i).id);
            if (store.Register(shared, "同じフォーム", 0).id) ++sharedRegistered;
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(sharedRegistered, 1);
    std::size_t stored = 0;
    // The loop includes report::kTotalEntry, so boards 0 to 5, which t % 6 covers, are all
    // counted.
    for (Board board = 0; board <= report::kTotalEntry; ++board)
        stored += store.Top(board, 1000).size();
    EXPECT_EQ(stored, 8u * 20u + 1u);
    EXPECT_TRUE(store.IntegrityOk());
}

TEST_F(RankingStoreTest, NamesAreDataNotSql) {
    RankingStore store(file);
    // The name is text made to look like SQL, and it must come back from Top byte for byte.
    const std::string name = "'); DROP TABLE entries; --";
    store.Register(Claim(2, 1000), name, 1);
    ASSERT_EQ(store.Top(2, 100).size(), 1u);
    EXPECT_EQ(store.Top(2, 100)[0].name, name);
}

TEST_F(RankingStoreTest, AnUnusableFileIsAStoreError) {
    // A directory at the database's path makes opening fail, and the constructor reports this as
    // StoreError.
    std::filesystem::create_directories(file); // a directory where the database should be
    EXPECT_THROW(RankingStore{file}, StoreError);
}

} // namespace
} // namespace mirelo::ranking
