// The rankings on disk: order, ranks, one row per name, one registration per form,
// what survives a reopening, and the upgrade of a first-version database.
#include "db/RankingStore.h"

#include "StoreFolderTest.h"
#include "db/Moderation.h"
#include "db/Schema.h"
#include "db/SecretFile.h"
#include "report/ReportEntry.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace mirelo::ranking {
namespace {

class RankingStoreTest : public StoreFolderTest {
protected:
    // Writes the database of an older version, from its statements in `fixture`.
    void CreateFromFixture(const char *fixture, int version) const {
        std::ifstream statements(std::string(MIRELO_SERVER_FIXTURES "/") + fixture);
        std::stringstream sql;
        sql << statements.rdbuf();
        Connection old(file);
        Execute(old.db, sql.str().c_str());
        ASSERT_EQ(SchemaVersionOf(old.db), version);
    }

    static std::vector<std::string> Names(RankingStore &store, Board board) {
        std::vector<std::string> names;
        for (const RankedEntry &entry : store.Top(board, 1000))
            names.push_back(entry.name + " " + std::to_string(entry.score));
        return names;
    }

    // The store's ranks, as rows counted in the database through a connection of its
    // own: a new time's rank, every entry's, and the top's.
    static void ExpectRanksAsCounted(RankingStore &store, Connection &counting, const std::string &when) {
        Statement atMost(counting.db, "SELECT count(*) FROM entries WHERE board = ?1 AND hidden = 0 AND score <= ?2");
        Statement before(counting.db, "SELECT count(*) FROM entries WHERE board = ?1 AND hidden = 0 "
                                      "AND (score < ?2 OR (score = ?2 AND id < ?3))");
        const auto count = [](Statement &statement, std::int64_t board, std::int64_t score, std::int64_t id) {
            Use use(statement);
            use.Bind(1, board).Bind(2, score);
            if (id) use.Bind(3, id);
            use.Step();
            return static_cast<int>(use.Int(0));
        };
        for (const ListedEntry &entry : ListEntries(counting, {})) {
            for (const std::int32_t score : {entry.score - 1, entry.score, entry.score + 1})
                EXPECT_EQ(store.RankOf(entry.board, score), count(atMost, entry.board, score, 0) + 1)
                    << when << ": board " << entry.board << ", score " << score;
            const auto ranked = store.Entry(entry.board, entry.id);
            EXPECT_EQ(ranked.has_value(), !entry.hidden) << when << ": entry " << entry.id;
            if (ranked) {
                EXPECT_EQ(ranked->rank, count(before, entry.board, entry.score, entry.id) + 1)
                    << when << ": entry " << entry.id;
            }
        }
        for (Board board = 0; board <= report::kTotalEntry; ++board) {
            EXPECT_EQ(store.RankOf(board, 0), count(atMost, board, 0, 0) + 1) << when;
            for (const RankedEntry &entry : store.Top(board, 1000))
                EXPECT_EQ(store.Entry(board, entry.id)->rank, entry.rank) << when << ": entry " << entry.id;
        }
    }
};

TEST_F(RankingStoreTest, BestTimesFirstTiesByEarlierRegistration) {
    RankingStore store(file);
    EXPECT_EQ(store.RankOf(0, 5000), 1);
    const auto slow = store.Register(Claim(0, 9000), "遅い", 100).id;
    const auto first = store.Register(Claim(0, 5000), "先", 101).id;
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
    EXPECT_FALSE(store.Entry(1, *slow)); // not of that board
}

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
    EXPECT_EQ(LoadOrCreateSecret(DefaultSecretFile(file)), secret);
    EXPECT_TRUE(store.Register(claim, "三回目", 3).AlreadyUsed());
    const auto top = store.Top(5, 100);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].name, "一回目");
    EXPECT_TRUE(store.IntegrityOk());
}

TEST_F(RankingStoreTest, RegistrationsAtOnceShareCommitsAndAFormStillRegistersOnce) {
    RankingStore store(file);
    const FormClaim shared = Claim(3, 4242);
    std::atomic<int> sharedRegistered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                EXPECT_TRUE(store.Register(Claim(t % 6, 1000 + i), "並行" + std::to_string(t * 100 + i), i).id);
            if (store.Register(shared, "同じフォーム", 0).id) ++sharedRegistered;
            // One name from every thread, in the same batches: one row, the best.
            store.Register(Claim(4, 5000 - t), "同じ名前", 0);
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(sharedRegistered, 1);
    std::size_t stored = 0;
    for (Board board = 0; board <= report::kTotalEntry; ++board)
        stored += store.Top(board, 1000).size();
    EXPECT_EQ(stored, 8u * 20u + 2u);
    const auto sameName = Names(store, 4);
    EXPECT_EQ(std::count(sameName.begin(), sameName.end(), "同じ名前 4993"), 1);
    EXPECT_TRUE(store.IntegrityOk());
    ExpectRanksAsCounted(store, *OpenForModeration(file), "after the batches");
}

// Ranks are kept in memory: they follow registrations, replacements and ties, and the
// entries an operator hides or shows again from another connection, and agree with
// the rows counted at every step.
TEST_F(RankingStoreTest, RanksFollowRegistrationsAndModeration) {
    RankingStore store(file);
    const auto operatorConnection = OpenForModeration(file);
    std::map<std::string, std::int64_t> ids; // board and name
    enum class Action { Register, Refused, Hide, Unhide };
    struct Step {
        Action action;
        Board board;
        std::int32_t score;
        std::string name;
    };
    const std::vector<Step> steps{
        {Action::Register, 0, 5000, "甲"},
        {Action::Register, 0, 5000, "乙"}, // a tie: after the earlier one
        {Action::Register, 0, 4000, "丙"},
        {Action::Register, 1, 5000, "甲"}, // another board
        {Action::Register, 0, 4500, "乙"}, // replaces its row: before 甲 now
        {Action::Register, 0, 6000, "丙"}, // worse: nothing changes
        {Action::Hide, 0, 0, "甲"},
        {Action::Register, 0, 5000, "丁"}, // ties with a hidden row only
        {Action::Register, 0, 4500, "戊"}, // ties with 乙
        {Action::Unhide, 0, 0, "甲"},
        {Action::Hide, 0, 0, "丙"}, // the best
        {Action::Hide, 1, 0, "甲"}, // a board's only entry
        {Action::Register, 0, 3000, "乙"},
        {Action::Refused, 0, -1, "乙"}, // the database refuses it: its row stays, in its place
        {Action::Unhide, 0, 0, "丙"},
        {Action::Register, 0, 4000, "戊"}, // ties with 丙, shown again
        {Action::Register, 1, 7000, "己"},
        {Action::Unhide, 1, 0, "甲"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        const std::string key = std::to_string(step.board) + step.name;
        if (step.action == Action::Register) {
            if (const auto id = store.Register(Claim(step.board, step.score), step.name, 100).id) ids[key] = *id;
        } else if (step.action == Action::Refused) {
            EXPECT_THROW(store.Register(Claim(step.board, step.score), step.name, 100), StoreError);
        } else {
            EXPECT_EQ(SetHidden(*operatorConnection, {ids.at(key)}, step.action == Action::Hide, "", 100).size(), 1u);
        }
        ExpectRanksAsCounted(store, *operatorConnection, "step " + std::to_string(i + 1));
    }
    EXPECT_EQ(store.Entry(0, ids.at("0丙"))->rank, 2);
    EXPECT_EQ(store.RankOf(0, 4000), 4);
}

TEST_F(RankingStoreTest, ANameHoldsOneRowPerBoardItsBestTime) {
    RankingStore store(file);
    const auto first = store.Register(Claim(0, 5000), "山田", 100);
    ASSERT_EQ(first.outcome, Registration::Outcome::Stored);
    store.Register(Claim(0, 4500), "先", 101);
    store.Register(Claim(1, 9000), "山田", 102); // another board: a row of its own

    struct Case {
        std::int32_t score;
        Registration::Outcome outcome;
        std::vector<std::string> board0;
    };
    std::vector<FormClaim> refused;
    for (const Case &c : {
             Case{5000, Registration::Outcome::NameHoldsBetter, {"先 4500", "山田 5000"}}, // equal
             Case{6000, Registration::Outcome::NameHoldsBetter, {"先 4500", "山田 5000"}}, // worse
             Case{4500, Registration::Outcome::Stored, {"先 4500", "山田 4500"}},          // better, ties after
             Case{4000, Registration::Outcome::Stored, {"山田 4000", "先 4500"}},
         }) {
        const FormClaim claim = Claim(0, c.score);
        const Registration registration = store.Register(claim, "山田", 200 + c.score);
        EXPECT_EQ(registration.outcome, c.outcome) << c.score;
        EXPECT_EQ(Names(store, 0), c.board0) << c.score;
        if (c.outcome == Registration::Outcome::NameHoldsBetter) {
            EXPECT_FALSE(registration.id);
            refused.push_back(claim);
            continue;
        }
        // The better time is a new row: a new id, rank and date; the old row is gone.
        ASSERT_TRUE(registration.id);
        EXPECT_EQ(store.Entry(0, *registration.id)->registeredAt, 200 + c.score);
        EXPECT_FALSE(store.Entry(0, *first.id));
    }
    EXPECT_EQ(Names(store, 1), std::vector<std::string>{"山田 9000"});
    // A refused registration does not use its form up: it registers another name.
    EXPECT_EQ(store.Register(refused.front(), "別の人", 300).outcome, Registration::Outcome::Stored);
}

// A new name that reads like one of the board's stores nothing and keeps its form;
// a name with its own row keeps it, even beside a look-alike stored before the rule.
TEST_F(RankingStoreTest, ANameThatReadsLikeAnotherOfTheBoardStoresNothing) {
    using Outcome = Registration::Outcome;
    FormClaim refused;
    {
        RankingStore store(file);
        EXPECT_EQ(store.Register(Claim(0, 5000), "Taro", 1).outcome, Outcome::Stored);
        refused = Claim(0, 4000);
        const Registration lookalike = store.Register(refused, "TARO", 2);
        EXPECT_EQ(lookalike.outcome, Outcome::LooksLikeAnother);
        EXPECT_FALSE(lookalike.id);
        EXPECT_EQ(store.Register(Claim(1, 4000), "TARO", 3).outcome, Outcome::Stored); // another board
        EXPECT_EQ(store.Register(Claim(0, 4500), "Taro", 4).outcome, Outcome::Stored);
        EXPECT_EQ(store.Register(refused, "Hanako", 5).outcome, Outcome::Stored);
    }
    {
        Connection older(file);
        Execute(older.db, "INSERT INTO entries (board, score, name, registered_at) VALUES (0, 6000, 'T\u0430ro', 6)");
    }
    RankingStore store(file); // the look-alikes are read from the database at start
    EXPECT_EQ(store.Register(Claim(0, 3000), "Taro", 7).outcome, Outcome::Stored);
    EXPECT_EQ(store.Register(Claim(0, 3500), "T\u0430ro", 8).outcome, Outcome::Stored);
    EXPECT_EQ(store.Register(Claim(0, 1000), "\u1D1B\u1D00\u0280\u1D0F", 9).outcome, Outcome::LooksLikeAnother);
    EXPECT_EQ(Names(store, 0), (std::vector<std::string>{"Taro 3000", "T\u0430ro 3500", "Hanako 4000"}));
}

TEST_F(RankingStoreTest, NamesAreDataNotSql) {
    RankingStore store(file);
    const std::string name = "'); DROP TABLE entries; --";
    store.Register(Claim(2, 1000), name, 1);
    ASSERT_EQ(store.Top(2, 100).size(), 1u);
    EXPECT_EQ(store.Top(2, 100)[0].name, name);
}

TEST_F(RankingStoreTest, AnUnusableFileIsAStoreError) {
    std::filesystem::create_directories(file); // a directory where the database should be
    EXPECT_THROW(RankingStore{file}, StoreError);
}

// A database of the service's first version, from its own statements: at start it is
// upgraded in place, every name keeps its best row, used forms stay used, and its
// secret moves out to the secret file once.
TEST_F(RankingStoreTest, AFirstVersionDatabaseIsUpgradedAndItsSecretMovedOut) {
    ASSERT_NO_FATAL_FAILURE(CreateFromFixture("ranking-version1.sql", 1));
    Secret legacy{};
    for (std::size_t i = 0; i < legacy.size(); ++i)
        legacy[i] = static_cast<std::uint8_t>(i);
    const FormClaim usedBefore{0, 5000, std::int64_t{1} << 40, Nonce{2}}; // the nonce of row 2, a dropped duplicate
    {
        RankingStore store(file);
        EXPECT_EQ(store.FormSecret(), legacy);
        // The names that show as nothing are hidden (and logged), not lost.
        EXPECT_EQ(Names(store, 0), (std::vector<std::string>{"Jos\u00E9 70000", "山田 83123"}));
        EXPECT_EQ(Names(store, 3), (std::vector<std::string>{"<b>太字</b> 40000", "山田 41000"}));
        EXPECT_EQ(Names(store, 5), std::vector<std::string>{"総合の人 150000"});
        // Rows stored before the look-alike rules stay as they are.
        EXPECT_EQ(Names(store, 1), (std::vector<std::string>{"Taro 50000", "T\u0430ro 51000"}));
        EXPECT_EQ(store.Entry(0, 4)->rank, 1); // ids kept
        EXPECT_TRUE(store.Register(usedBefore, "新しい人", 2000).AlreadyUsed());
        const auto next = store.Register(Claim(2, 9000), "次", 2000).id;
        ASSERT_TRUE(next);
        EXPECT_GT(*next, 11);
        EXPECT_TRUE(store.IntegrityOk());
    }
    const auto upgraded = OpenForModeration(file);
    EXPECT_EQ(SchemaVersionOf(upgraded->db), kSchemaVersion);
    std::vector<std::string> every;
    for (const ListedEntry &entry : ListEntries(*upgraded, {}))
        every.push_back(std::to_string(entry.id) + (entry.hidden ? " hidden" : ""));
    EXPECT_EQ(every, (std::vector<std::string>{"4", "1", "6 hidden", "7 hidden", "10", "11", "12", "8", "9", "5"}));
    Statement log(upgraded->db, "SELECT count(*) FROM moderation_log WHERE action = 'hide'");
    Use logged(log);
    logged.Step();
    EXPECT_EQ(logged.Int(0), 2);
    EXPECT_FALSE(SecretInDatabase(upgraded->db));
    for (const char *suffix : {"", "-wal"}) {
        std::ifstream raw(file.string() + suffix, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(std::string(legacy.begin(), legacy.end())), std::string::npos) << suffix;
    }
    struct stat status {};
    ASSERT_EQ(::stat(DefaultSecretFile(file).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Once: the next start reads the file and changes nothing.
    EXPECT_EQ(RankingStore(file).FormSecret(), legacy);
}

// A database of the third version gains the entries' networks (none for its own
// entries) and the log of selections, keeping its rows, hidden flags and log lines.
TEST_F(RankingStoreTest, AThirdVersionDatabaseGainsTheNetworksOfEntries) {
    ASSERT_NO_FATAL_FAILURE(CreateFromFixture("ranking-version3.sql", 3));
    {
        RankingStore store(file);
        EXPECT_EQ(Names(store, 0), std::vector<std::string>{"山田 83123"});
        const auto tag = NetworkTagOf(store.FormSecret(), "203.0.113.9");
        ASSERT_TRUE(store.Register(Claim(0, 70000), "新しい人", std::time(nullptr), tag).id);
    }
    const auto upgraded = OpenForModeration(file);
    EXPECT_EQ(SchemaVersionOf(upgraded->db), kSchemaVersion);
    Statement rows(upgraded->db, "SELECT name, hidden, network IS NOT NULL FROM entries ORDER BY id");
    Use row(rows);
    std::vector<std::string> entries;
    while (row.Step() == SQLITE_ROW)
        entries.push_back(row.Text(0) + " " + std::to_string(row.Int(1)) + " " + std::to_string(row.Int(2)));
    EXPECT_EQ(entries, (std::vector<std::string>{"山田 0 0", "荒らし 1 0", "総合の人 0 0", "新しい人 0 1"}));
    Statement log(upgraded->db, "SELECT id, entry_id, reason, entries FROM moderation_log");
    Use line(log);
    ASSERT_EQ(line.Step(), SQLITE_ROW);
    EXPECT_EQ(std::to_string(line.Int(0)) + " " + std::to_string(line.Int(1)) + " " + line.Text(2) + " " +
                  std::to_string(line.Int(3)),
              "1 2 不適切な名前 1");
}

// An entry keeps its network's tag for kNetworkTagLifetime, then a commit clears it.
TEST_F(RankingStoreTest, EntriesForgetTheirNetworkAfterItsLifetime) {
    const std::int64_t now = std::time(nullptr);
    const std::int64_t lifetime = std::chrono::seconds(kNetworkTagLifetime).count();
    RankingStore store(file);
    const auto tag = NetworkTagOf(store.FormSecret(), "2001:db8::1");
    store.Register(Claim(0, 5000), "古い", now - lifetime - 10, tag);
    store.Register(Claim(0, 6000), "まだ", now - lifetime + 60, tag);
    const auto kept = [&] {
        Connection reading(file);
        Statement rows(reading.db, "SELECT name FROM entries WHERE network IS NOT NULL ORDER BY id");
        Use row(rows);
        std::vector<std::string> names;
        while (row.Step() == SQLITE_ROW)
            names.push_back(row.Text(0));
        return names;
    };
    EXPECT_EQ(kept(), (std::vector<std::string>{"古い", "まだ"}));
    store.Register(Claim(0, 7000), "今", now, tag);
    EXPECT_EQ(kept(), (std::vector<std::string>{"まだ", "今"}));
}

// Services started at once on a new database settle on one secret, the file's, and
// none of them fails or leaves the file torn.
TEST_F(RankingStoreTest, StartsAtOnceSettleOnTheSecretOfTheFile) {
    for (int round = 0; round < 20; ++round) {
        const std::filesystem::path secretFile = directory / ("secret-" + std::to_string(round));
        std::array<std::optional<Secret>, 4> found{};
        std::atomic<int> failed{0};
        std::vector<std::jthread> starts;
        for (auto &secret : found)
            starts.emplace_back([&] {
                try {
                    secret = LoadOrCreateSecret(secretFile);
                } catch (const std::exception &) {
                    ++failed;
                }
            });
        starts.clear();
        ASSERT_EQ(failed, 0) << "round " << round;
        const Secret settled = LoadOrCreateSecret(secretFile);
        for (const auto &secret : found)
            ASSERT_EQ(secret, settled) << "round " << round;
    }
}

// A copy of the database (as a backup makes it) holds no secret: a service started on
// it alone mints its own, and a form of the first never registers there.
TEST_F(RankingStoreTest, ACopyOfTheDatabaseMintsNothing) {
    const std::filesystem::path copy = directory / "copy.sqlite";
    std::string token;
    {
        RankingStore store(file);
        store.Register(Claim(2, 9000), "元", 1);
        token = IssueFormToken(store.FormSecret(), Claim(2, 8000));
        Connection source(file);
        Execute(source.db, ("VACUUM INTO '" + copy.string() + "'").c_str());
    }
    RankingStore copied(copy);
    EXPECT_EQ(Names(copied, 2), std::vector<std::string>{"元 9000"});
    EXPECT_FALSE(CheckFormToken(copied.FormSecret(), token, Clock::now()));
    EXPECT_NE(copied.FormSecret(), RankingStore(file).FormSecret());
}

} // namespace
} // namespace mirelo::ranking
