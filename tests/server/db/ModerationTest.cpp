// An operator's commands on the database of a running service: the command line,
// hiding and showing entries, and what a hidden entry does to the pages and ranks.
#include "db/Moderation.h"
#include "CommandLine.h"
#include "StoreFolderTest.h"
#include "Subcommands.h"
#include "db/RankingStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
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
    // The filters of a flood: the times as list prints them, in UTC.
    const Subcommand flood = ParseSubcommand({"hide", "--db", "r", "--from", "2001:db8::7", "--since",
                                              "2026-12-13T14:05:00Z", "--until", "2026-12-13T14:05:59Z", "--dry-run"});
    EXPECT_EQ(flood.from, "2001:db8::7");
    EXPECT_EQ(flood.since, std::int64_t{1797170700});
    EXPECT_EQ(flood.until, std::int64_t{1797170759});
    EXPECT_TRUE(flood.dryRun && flood.ids.empty());
    EXPECT_EQ(ParseSubcommand({"list", "--db", "r", "--since", "1970-01-01T00:00:00Z"}).since, std::int64_t{0});

    for (const std::vector<std::string> &arguments :
         std::vector<std::vector<std::string>>{{"list"},                                  // no --db
                                               {"list", "--db", "r", "--board", "0"},     // no such level
                                               {"list", "--db", "r", "--board", "6"},     //
                                               {"list", "--db", "r", "--board", "01"},    //
                                               {"list", "--db", "r", "--board", "mrlo6"}, //
                                               {"list", "--db", "r", "--board", "all"},   //
                                               {"list", "--db", "r", "--reason", "x"},    // another command's option
                                               {"hide", "--db", "r"},                     // no ids
                                               {"unhide", "--db", "r", "0"},              // no such id
                                               {"hide", "--db", "r", "12x"},              //
                                               {"backup", "--db", "r"},                   // no --to
                                               {"backup", "--db", "r", "--to", "./r"},    // onto itself
                                               {"backup", "--db", "r", "--to", "c", "5"}, // stray argument
                                               {"hide", "--db", "r", "3", "--from", "127.0.0.1"}, // ids and filters
                                               {"hide", "--db", "r", "3", "--dry-run"},           // dry run of ids
                                               {"list", "--db", "r", "--dry-run"},                //
                                               {"hide", "--db", "r", "--name", ""},               // every entry
                                               {"hide", "--db", "r", "--name", " "},              //
                                               {"unhide", "--db", "r", "--name", "\u200B"},       //
                                               {"hide", "--db", "r", "--from", "127.0.0.0/24"},   // no address
                                               {"hide", "--db", "r", "--from", "localhost"},      //
                                               {"list", "--db", "r", "--since", "2026-12-13"},    // not as list prints
                                               {"list", "--db", "r", "--since", "2026-12-13 14:05:00"},  //
                                               {"list", "--db", "r", "--since", "2026-12-13T14:05:00"},  // no zone
                                               {"list", "--db", "r", "--since", "2026-02-30T14:05:00Z"}, // no such day
                                               {"hide", "--db", "r", "--since", "2026-12-13T14:05:01Z", "--until",
                                                "2026-12-13T14:05:00Z"}}) // an empty span
        EXPECT_THROW(ParseSubcommand(arguments), CommandLineError) << arguments.back();
}

class ModerationTest : public StoreFolderTest {
protected:
    static EntryFilter OfBoard(Board board) {
        EntryFilter filter;
        filter.board = board;
        return filter;
    }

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
    EXPECT_EQ(ListEntries(*connection, OfBoard(0)).size(), 2u);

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

// A flood from one network, undone in one command with --from and --since: exactly its
// entries leave the pages and ranks at once, as one line of the log; a dry run first,
// and unhide with the same filters brings them back.
TEST_F(ModerationTest, AFloodFromOneNetworkIsHiddenAndShownAgainInOneCommand) {
    RankingStore store(file);
    const std::int64_t start = std::time(nullptr) - 3600;
    const auto from = [&](const std::string &address) { return NetworkTagOf(store.FormSecret(), address); };
    store.Register(Claim(0, 9000), "前から", start, from("203.0.113.9")); // the same network, before the flood
    store.Register(Claim(0, 9500), "普通", start + 100, from("198.51.100.1"));
    for (int i = 0; i < 20; ++i)
        store.Register(Claim(static_cast<Board>(i % 2), 4000 + i), "荒らし" + std::to_string(i), start + 200 + i,
                       from("203.0.113." + std::to_string(100 + i)));
    store.Register(Claim(0, 9700), "同じ頃", start + 210, from("2001:db8::1")); // another network, meanwhile
    ASSERT_EQ(Shown(store, 0).size(), 13u);

    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin() + 1, {"--db", file.string()});
        std::ostringstream out, error;
        EXPECT_EQ(RunSubcommand(arguments, out, error), 0) << error.str();
        return out.str();
    };
    const std::string since = IsoTime(start + 200);
    EXPECT_EQ(
        run({"hide", "--from", "203.0.113.250", "--since", since, "--dry-run"}),
        "20 would be hidden, 0 already so; --from 203.0.113.250 is 203.0.113.0/24; nothing changed (--dry-run)\n");
    EXPECT_EQ(Shown(store, 0).size(), 13u);
    EXPECT_EQ(run({"hide", "--from", "203.0.113.250", "--since", since, "--reason", "一斉登録"}),
              "20 hidden, 0 already so; --from 203.0.113.250 is 203.0.113.0/24\n");
    EXPECT_EQ(Shown(store, 0), (std::vector<std::string>{"前から 1", "普通 2", "同じ頃 3"}));
    EXPECT_TRUE(Shown(store, 1).empty());
    EXPECT_EQ(store.RankOf(0, 4000), 1);
    // list takes the same filters: the network's entry from before the flood too.
    const std::string listed = run({"list", "--from", "203.0.113.1"});
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 1 + 21) << listed;
    EXPECT_NE(listed.find("\t前から\t"), std::string::npos);

    const auto connection = OpenForModeration(file);
    Statement log(connection->db, "SELECT action, reason, selection, entries, entry_id IS NULL FROM moderation_log");
    Use line(log);
    ASSERT_EQ(line.Step(), SQLITE_ROW);
    EXPECT_EQ(line.Text(0) + " " + line.Text(1) + " " + std::to_string(line.Int(3)), "hide 一斉登録 20");
    // The selection keeps the network as its tag, never the address.
    EXPECT_TRUE(line.Text(2).starts_with("--from network:")) << line.Text(2);
    EXPECT_TRUE(line.Text(2).ends_with(" --since " + since)) << line.Text(2);
    EXPECT_EQ(line.Text(2).find("203.0.113"), std::string::npos);
    EXPECT_EQ(line.Int(4), 1);
    EXPECT_EQ(line.Step(), SQLITE_DONE);

    // Unhide with the same filters, --until keeping the last one hidden.
    EXPECT_EQ(run({"unhide", "--from", "203.0.113.7", "--since", since, "--until", IsoTime(start + 218)}),
              "19 shown again, 0 already so; --from 203.0.113.7 is 203.0.113.0/24\n");
    EXPECT_EQ(Shown(store, 0).size(), 13u);
    EXPECT_EQ(Shown(store, 1).size(), 9u);
    EXPECT_EQ(Shown(store, 1)[0], "荒らし1 1");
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
    EXPECT_EQ(names(OfBoard(5)), (std::vector<std::string>{"山田", "Jos\u00E9 Luis"}));
    EntryFilter ofName;
    ofName.name = "Jose\u0301";
    EXPECT_EQ(names(ofName), (std::vector<std::string>{"Jos\u00E9", "Jos\u00E9 Luis"}));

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
