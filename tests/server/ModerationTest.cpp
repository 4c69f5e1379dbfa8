// An operator's commands on the database of a running service: the command line,
// hiding and showing entries, and what a hidden entry does to the pages and ranks.
#include "Moderation.h"
#include "CommandLine.h"
#include "RankingStore.h"
#include "StoreFolderTest.h"
#include "Subcommands.h"

#include <gtest/gtest.h>

#include <sstream>

namespace mirelo::ranking {
namespace {

TEST(Subcommands, TheirArgumentsAndFaults) {
    EXPECT_FALSE(IsSubcommand({"--db", "x"}));
    EXPECT_FALSE(IsSubcommand({}));
    EXPECT_TRUE(IsSubcommand({"backup"}));

    const Subcommand list = ParseSubcommand({"list", "--db", "r.sqlite", "--board", "mrlo", "--name", "山田"});
    EXPECT_EQ(list.kind, Subcommand::Kind::List);
    EXPECT_EQ(list.database, "r.sqlite");
    EXPECT_EQ(list.board, Board{5});
    EXPECT_EQ(list.name, "山田");
    // --board takes the level as list shows it, the word of the total, or a board's id.
    for (const auto &[text, board] : std::vector<std::pair<std::string, Board>>{
             {"1", 0}, {"5", 4}, {"total", 5}, {"mrlo1", 0}, {"mrlo5", 4}, {"mrlo", 5}})
        EXPECT_EQ(ParseSubcommand({"list", "--db", "r", "--board", text}).board, board) << text;
    const Subcommand hide = ParseSubcommand({"hide", "--db", "r.sqlite", "3", "17", "--reason", "荒らし"});
    EXPECT_EQ(hide.kind, Subcommand::Kind::Hide);
    EXPECT_EQ(hide.ids, (std::vector<std::int64_t>{3, 17}));
    EXPECT_EQ(hide.reason, "荒らし");
    EXPECT_EQ(ParseSubcommand({"backup", "--db", "r.sqlite", "--to", "copy.sqlite"}).copy, "copy.sqlite");

    for (const std::vector<std::string> &arguments :
         std::vector<std::vector<std::string>>{{"list"},                                   // no --db
                                               {"list", "--db", "r", "--board", "0"},      // no such level
                                               {"list", "--db", "r", "--board", "6"},      //
                                               {"list", "--db", "r", "--board", "01"},     //
                                               {"list", "--db", "r", "--board", "mrlo6"},  //
                                               {"list", "--db", "r", "--board", "all"},    //
                                               {"list", "--db", "r", "--reason", "x"},     // another command's option
                                               {"hide", "--db", "r"},                      // no ids
                                               {"unhide", "--db", "r", "0"},               // no such id
                                               {"hide", "--db", "r", "12x"},               //
                                               {"backup", "--db", "r"},                    // no --to
                                               {"backup", "--db", "r", "--to", "./r"},     // onto itself
                                               {"backup", "--db", "r", "--to", "c", "5"}}) // stray argument
        EXPECT_THROW(ParseSubcommand(arguments), CommandLineError) << arguments.back();
}

class ModerationTest : public StoreFolderTest {
protected:
    static std::vector<std::string> Shown(RankingStore &store, Board board) {
        std::vector<std::string> names;
        for (const RankedEntry &entry : store.Top(board, 100))
            names.push_back(entry.name + " " + std::to_string(entry.rank));
        return names;
    }
};

// The store stands for the running service; the commands use connections of their own.
TEST_F(ModerationTest, AHiddenEntryLeavesEveryPageAndRankAndKeepsItsNameOut) {
    RankingStore store(file);
    const std::int64_t fast = *store.Register(Claim(0, 4000), "荒らし", 1).id;
    const std::int64_t slow = *store.Register(Claim(0, 6000), "普通", 2).id;
    store.Register(Claim(1, 6000), "荒らし", 3);
    const auto connection = OpenForModeration(file);

    EXPECT_EQ(SetHidden(*connection, {fast}, true, "不適切な名前", 100).size(), 1u);
    EXPECT_EQ(Shown(store, 0), std::vector<std::string>{"普通 1"});
    EXPECT_EQ(store.RankOf(0, 5000), 1);
    EXPECT_FALSE(store.Entry(0, fast));
    EXPECT_EQ(store.Entry(0, slow)->rank, 1);
    EXPECT_EQ(Shown(store, 1), std::vector<std::string>{"荒らし 1"}); // only that board's entry
    // The name may not register on that board, not even with a better time.
    EXPECT_EQ(store.Register(Claim(0, 3000), "荒らし", 4).outcome, Registration::Outcome::NameHidden);
    EXPECT_EQ(ListEntries(*connection, {Board{0}, std::nullopt}).size(), 2u);

    // All or none: an unknown id changes nothing; an entry already so is left out.
    EXPECT_THROW(SetHidden(*connection, {slow, 999}, true, "", 101), StoreError);
    EXPECT_EQ(Shown(store, 0), std::vector<std::string>{"普通 1"});
    EXPECT_TRUE(SetHidden(*connection, {fast}, true, "", 102).empty());

    EXPECT_EQ(SetHidden(*connection, {fast}, false, "異議が認められた", 103).size(), 1u);
    EXPECT_EQ(Shown(store, 0), (std::vector<std::string>{"荒らし 1", "普通 2"}));
    EXPECT_EQ(store.Register(Claim(0, 3000), "荒らし", 5).outcome, Registration::Outcome::Stored);

    Statement log(connection->db, "SELECT at, entry_id, name, action, reason FROM moderation_log ORDER BY id");
    Use rows(log);
    std::vector<std::string> lines;
    while (rows.Step() == SQLITE_ROW)
        lines.push_back(std::to_string(rows.Int(0)) + " " + std::to_string(rows.Int(1)) + " " + rows.Text(2) + " " +
                        rows.Text(3) + " " + rows.Text(4));
    const std::string id = std::to_string(fast);
    EXPECT_EQ(lines, (std::vector<std::string>{"100 " + id + " 荒らし hide 不適切な名前",
                                               "103 " + id + " 荒らし unhide 異議が認められた"}));
}

TEST_F(ModerationTest, ListsByBoardAndPartOfTheNormalizedName) {
    {
        RankingStore store(file);
        store.Register(Claim(0, 4000), "Jos\u00E9", 1);
        store.Register(Claim(5, 40000), "José Luis", 2);
        store.Register(Claim(5, 30000), "山田", 3);
        // As an older version or a hand-made row may hold it: terminal controls, C0 and C1.
        store.Register(Claim(2, 9000), "a\x1b[2Jb\u009b2Jc", 4);
    }
    const auto connection = OpenForModeration(file);
    const auto names = [&](const EntryFilter &filter) {
        std::vector<std::string> found;
        for (const ListedEntry &entry : ListEntries(*connection, filter))
            found.push_back(entry.name);
        return found;
    };
    EXPECT_EQ(names({}), (std::vector<std::string>{"Jos\u00E9", "a\x1b[2Jb\u009b2Jc", "山田", "Jos\u00E9 Luis"}));
    EXPECT_EQ(names({Board{5}, std::nullopt}), (std::vector<std::string>{"山田", "Jos\u00E9 Luis"}));
    EXPECT_EQ(names({std::nullopt, std::string("Jose\u0301")}),
              (std::vector<std::string>{"Jos\u00E9", "Jos\u00E9 Luis"}));

    std::ostringstream out, error;
    EXPECT_EQ(RunSubcommand({"list", "--db", file.string(), "--board", "mrlo1"}, out, error), 0) << error.str();
    EXPECT_EQ(out.str().substr(out.str().find('\n') + 1).substr(0, 2), "1\t");
    EXPECT_NE(out.str().find("\t1\tJos\u00E9\t4000\t0 時間 0 分 4 秒 0\t1970-01-01T00:00:01Z\tshown\n"),
              std::string::npos)
        << out.str();
    // A terminal shows every name on its line and takes no control from it.
    std::ostringstream controls;
    EXPECT_EQ(RunSubcommand({"list", "--db", file.string(), "--board", "3"}, controls, error), 0) << error.str();
    EXPECT_NE(controls.str().find("\ta\uFFFD[2Jb\uFFFD2Jc\t"), std::string::npos) << controls.str();
    EXPECT_EQ(RunSubcommand({"list", "--db", (directory / "missing.sqlite").string()}, out, error), 1);
    EXPECT_FALSE(std::filesystem::exists(directory / "missing.sqlite"));
}

} // namespace
} // namespace mirelo::ranking
