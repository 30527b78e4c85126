// The controller's saved data: the exact bytes of the saved game, the progress and the
// settings, the mode's store, records that are short, long or out of range leaving the rules
// as they were, the language file, and a save cut off by SIGKILL.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "kvt/lang/DintArray.h"
#include "voyalis/GameStartFixture.h"

namespace voyalis::test {
namespace {

using kvt::lang::DintArray;
using kvt::lang::dnew;

// Each test sets the rules' fields by hand, lets the controller save or load, then compares the
// raw record bytes or the rules' fields with values it builds itself. The score lists come from
// here: levelScores(2) gives 100, 101 and then -1 for the unfinished levels, and concat puts a
// record's leading fields before them. The fixture must set up the score arrays and sounds before
// a test uses them. The mode flag in the rules decides which store a save, load or delete reaches,
// so tests set it before the call. The last test forks, so two processes share the files but not
// the rules.
std::vector<int32_t> levelScores(int32_t finished) {
    std::vector<int32_t> scores(GameLogic::kLevelCount, -1);
    for (int32_t i = 0; i < finished; ++i) scores[static_cast<size_t>(i)] = 100 + i;
    return scores;
}

// Takes the head by value, so the caller's list stays as it was and a braced list can be passed
// directly. The order of the two parts is the order of the fields in the record.
std::vector<int32_t> concat(std::vector<int32_t> head, const std::vector<int32_t>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class GameSavedTest : public GameStartFixture {
protected:
    // The game is made without a new game being started, so the score arrays are created here
    // before anything writes to them. They are filled with -1 because a score of 0 already counts
    // as a finished level.
    void SetUp() override {
        makeGame();
        GameLogic& logic = *game->logic;
        logic.gameScores = dnew<DintArray>(GameLogic::kLevelCount);
        logic.lastScores = dnew<DintArray>(GameLogic::kLevelCount);
        setScores(*logic.gameScores, levelScores(0));
        setScores(*logic.lastScores, levelScores(0));
        game->initSounds();
    }
    // The target's length drives the loop, so the list must hold at least that many scores; those
    // from levelScores have one for each level.
    static void setScores(DintArray& target, const std::vector<int32_t>& scores) {
        for (int32_t i = 0; i < target.length(); ++i) target.at(i) = scores[static_cast<size_t>(i)];
    }
    static std::vector<int32_t> scoresOf(const DintArray& scores) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < scores.length(); ++i) out.push_back(scores.at(i));
        return out;
    }
    // A game after passing level 3: earlier total 300, level points 80, bonus 20.
    void passLevel3() {
        // The scores are 100 to 103 for levels 0 to 3 and -1 after them. They add up to 406, not
        // to the 400 that the three point fields give, so a saved total taken from the wrong
        // source would show.
        GameLogic& logic = *game->logic;
        logic.level = 3;
        logic.tour = 0;
        logic.earlierTotal = 300;
        logic.levelPoints = 80;
        logic.bonus = 20;
        logic.finishedLevelCount = 4;
        logic.iq = 95;
        setScores(*logic.gameScores, levelScores(4));
    }
    // What loadGame and loadProgress may change, to compare before and after.
    std::vector<int32_t> rulesState() const {
        // Nine fields and both score arrays go into one list, so a single comparison catches a
        // record that was applied in part before being refused.
        const GameLogic& l = *game->logic;
        return concat(concat({l.level, l.tour, l.earlierTotal, l.finishedLevelCount, l.iq,
                              l.levelPoints, l.bonus, l.lastOpenLevel, l.stageStart},
                             scoresOf(*l.gameScores)),
                      scoresOf(*l.lastScores));
    }
    std::string languageFile() const {
        // Binary mode keeps the bytes unchanged. If the file is missing, the stream fails to open
        // and the result is an empty string.
        std::ifstream in(folder.path() + "/langid", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(GameSavedTest, TheSavedGameHoldsLevelTourTotalCountIqAndScores) {
    passLevel3();
    game->saveGame();
    // The third value is 300 + 80 + 20 = 400: the points of the level just passed are folded into
    // the total when saving.
    EXPECT_EQ(getRecord(u"vysv"), ints(concat({3, 0, 400, 4, 95}, levelScores(4))));
    // Five fields and 21 level scores make 26 values of four bytes each, 104 bytes.
    EXPECT_EQ(getRecord(u"vysv").size(), 104u);

    // The fields a new game starts from (the rules here hold no questions to reset).
    GameLogic& fresh = *game->logic;
    // Clearing the fields first means that the level, total, count and scores checked below can
    // have come from nowhere but the record.
    fresh.level = fresh.tour = fresh.earlierTotal = fresh.finishedLevelCount = 0;
    fresh.levelPoints = fresh.bonus = 0;
    fresh.iq = GameLogic::kStartIq;
    setScores(*fresh.gameScores, levelScores(0));
    ASSERT_TRUE(game->hasSavedGame());
    ASSERT_TRUE(game->loadGame());
    const GameLogic& l = *game->logic;
    EXPECT_EQ(l.level, 3);
    EXPECT_EQ(l.earlierTotal, 400) << "the saved total becomes the earlier total";
    // The 80 and 20 are already inside the 400, so the level points and bonus must stay zero after
    // loading, or the next save would count them twice.
    EXPECT_EQ(l.levelPoints, 0);
    EXPECT_EQ(l.bonus, 0);
    EXPECT_EQ(l.finishedLevelCount, 4);
    EXPECT_EQ(l.iq, 95);
    EXPECT_EQ(scoresOf(*l.gameScores), levelScores(4));

    game->deleteSavedGame();
    EXPECT_FALSE(game->hasSavedGame());
    EXPECT_FALSE(game->loadGame());
}

TEST_F(GameSavedTest, TheProgressHoldsTheOpenLevelsAndLastScores) {
    GameLogic& logic = *game->logic;
    // The open level and stage start must belong together for the record to load again; 10 with 8
    // is such a pair.
    logic.lastOpenLevel = 10;
    logic.stageStart = 8;
    setScores(*logic.lastScores, levelScores(9));
    game->saveProgress();
    EXPECT_EQ(getRecord(u"vyac"), ints(concat({10, 8}, levelScores(9))));

    logic.lastOpenLevel = 0;
    logic.stageStart = 0;
    setScores(*logic.lastScores, levelScores(0));
    game->loadProgress();
    EXPECT_EQ(logic.lastOpenLevel, 10);
    EXPECT_EQ(logic.stageStart, 8);
    EXPECT_EQ(scoresOf(*logic.lastScores), levelScores(9));
}

TEST_F(GameSavedTest, TheTimedModeHasStoresOfItsOwn) {
    putRecord(u"vysv", ints(concat({3, 0, 400, 4, 95}, levelScores(4))));
    putRecord(u"vyac", ints(concat({3, 1}, levelScores(2))));
    game->logic->hardcore = 1;
    // Taken after the mode is switched, so the comparison below covers just what the two loads do
    // while the timed stores are still empty.
    const std::vector<int32_t> before = rulesState();
    EXPECT_FALSE(game->hasSavedGame());
    EXPECT_FALSE(game->loadGame()) << "the timed mode reads vyhsv, never vysv";
    game->loadProgress();
    EXPECT_EQ(rulesState(), before);

    // Level 8 and total 900 differ from the normal record's 3 and 400, so the values loaded next
    // show which store was read.
    putRecord(u"vyhsv", ints(concat({8, 1, 900, 9, 120}, levelScores(9))));
    EXPECT_TRUE(game->hasSavedGame());
    ASSERT_TRUE(game->loadGame());
    EXPECT_EQ(game->logic->level, 8);
    EXPECT_EQ(game->logic->earlierTotal, 900);

    passLevel3();
    game->saveGame();
    game->saveProgress();
    // The first four bytes are the level. The timed record began with 8 and now begins with 3, so
    // the save replaced it.
    EXPECT_EQ(getRecord(u"vyhsv").substr(0, 4), ints({3}));
    EXPECT_EQ(getRecord(u"vysv").substr(0, 4), ints({3})) << "the normal record as it was";
    EXPECT_FALSE(getRecord(u"vyhac").empty());
    game->deleteSavedGame();
    // Back in the normal mode, the same query looks at the normal store, which the delete before
    // it must not have reached.
    game->logic->hardcore = 0;
    EXPECT_TRUE(game->hasSavedGame()) << "deleting the timed game keeps the normal one";
}

TEST_F(GameSavedTest, ARecordThatIsNotWholeAndValidLeavesTheRulesAsTheyWere) {
    // A valid record of 104 bytes. The length cases cut it to 103 or extend it to 105, so the
    // length alone is wrong there.
    const std::string game10 = ints(concat({10, 1, 900, 9, 120}, levelScores(9)));
    std::vector<int32_t> badScore = levelScores(3);
    // A score of -1 marks an unfinished level and is the lowest accepted value, so -2 is the first
    // one out of range.
    badScore[2] = -2;
    struct Case {
        const char* name;
        const char16_t* store;
        std::string record;
    };
    // Apart from the length cases, each record has the right size and is refused for its values.
    // Level 21 is one past the last index, 20, and level 10 belongs to tour 1, so tour 0 beside it
    // does not fit.
    const Case cases[] = {
        {"saved game cut short", u"vysv", game10.substr(0, 103)},
        {"saved game too long", u"vysv", game10 + std::string(1, '\0')},
        {"saved game empty", u"vysv", std::string()},
        {"level past the last", u"vysv", ints(concat({21, 3, 900, 9, 120}, levelScores(9)))},
        {"negative level", u"vysv", ints(concat({-1, 0, 900, 9, 120}, levelScores(9)))},
        {"tour not the level's", u"vysv", ints(concat({10, 0, 900, 9, 120}, levelScores(9)))},
        {"game score below -1", u"vysv", ints(concat({2, 0, 900, 3, 120}, badScore))},
        {"progress cut short", u"vyac", ints(concat({3, 1}, levelScores(2))).substr(0, 91)},
        {"open level no stage gives", u"vyac", ints(concat({4, 1}, levelScores(2)))},
        {"stage start not the level's", u"vyac", ints(concat({3, 0}, levelScores(2)))},
        {"last score below -1", u"vyac", ints(concat({3, 1}, badScore))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting state is rebuilt for each case and the snapshot taken before the load. Its
        // level 3, open level 5 and stage start 4 differ from those in most of the records, so a
        // partly applied record would change the list.
        passLevel3();
        game->logic->lastOpenLevel = 5;
        game->logic->stageStart = 4;
        const std::vector<int32_t> before = rulesState();
        putRecord(c.store, c.record);
        // The view compares the characters of the store names; comparing the pointers would not
        // reliably do that. The progress load is judged by the unchanged rules alone.
        if (std::u16string_view(c.store) == u"vysv") {
            EXPECT_FALSE(game->loadGame());
        } else {
            game->loadProgress();
        }
        EXPECT_EQ(rulesState(), before);
    }
}

TEST_F(GameSavedTest, SettingsHoldTheVolumesTheTableKeeps) {
    struct Case {
        bool enabled;
        int32_t sfx;
        int32_t music;
        std::string bytes;
    };
    // The record is one byte for the effects volume and one for the music: 30 and 20 become 1E and
    // 14 in hex. The first case has sound switched off, and the volumes are still written. The
    // explicit length 2 keeps the zero byte, at which a plain literal would end.
    const Case cases[] = {
        {false, 30, 20, "\x1E\x14"},
        {true, 64, 0, std::string("\x40\x00", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        game->sounds->enabled = c.enabled;
        game->sounds->setSfxVolume(c.sfx);
        game->sounds->setMusicVolume(c.music);
        game->saveSettings();
        EXPECT_EQ(getRecord(u"vycfg"), c.bytes);
    }
    struct Read {
        std::string bytes;
        int32_t sfx;
        int32_t music;
    };
    // Volumes are limited to 0 to 64 on loading. 7F is 127 and comes back as 64; 80 is negative as
    // a signed byte and comes back as 0. A record of one byte changes neither volume, so the 7 and
    // 9 set before the load remain.
    const Read reads[] = {
        {std::string("\x05\x7F", 2), 5, 64},
        {std::string("\x05\x80", 2), 5, 0},
        {std::string("\x05", 1), 7, 9},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.bytes.size());
        game->sounds->setSfxVolume(7);
        game->sounds->setMusicVolume(9);
        putRecord(u"vycfg", r.bytes);
        game->loadSettings();
        EXPECT_EQ(game->sounds->getSfxVolume(), r.sfx);
        EXPECT_EQ(game->sounds->getMusicVolume(), r.music);
    }
}

TEST_F(GameSavedTest, TheLanguageFileHoldsFourBytesOrCountsAsNone) {
    EXPECT_EQ(game->loadLanguage(), -1) << "no file";
    game->saveLanguage(2);
    EXPECT_EQ(languageFile(), ints({2}));
    EXPECT_EQ(game->loadLanguage(), 2);
    // The temporary name must be gone once a save has returned.
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/langid.tmp"));
    // Three, five and zero bytes: a file that is too long is refused as well, although its first
    // four bytes could be read as a number.
    for (const std::string& bytes :
         {std::string("\0\0\0", 3), std::string("\0\0\0\1\0", 5), std::string()}) {
        SCOPED_TRACE(bytes.size());
        std::ofstream(folder.path() + "/langid", std::ios::binary) << bytes;
        EXPECT_EQ(game->loadLanguage(), -1);
    }
}

// A child process saves two records by turns until it is killed; afterwards the store holds
// one of the two whole.
TEST_F(GameSavedTest, ASaveCutOffBySigkillLeavesTheOldOrTheNewRecord) {
    const std::string first = ints(concat({3, 0, 400, 4, 95}, levelScores(4)));
    // Nearly every field differs from the first record, so a mixture of the two would equal
    // neither.
    const std::string second = ints(concat({9, 1, 1200, 10, 130}, levelScores(10)));
    for (int32_t round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Without this, a language file left by the round before could satisfy the check at the
        // end.
        std::filesystem::remove(folder.path() + "/langid");
        int written[2];
        ASSERT_EQ(pipe2(written, O_CLOEXEC), 0);
        // The child gets its own copy of the game object, so its changes to the rules never reach
        // the parent; the two share just the files on disk and the pipe.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(written[0]);
            passLevel3();
            for (int32_t i = 0; i < 100000; ++i) {
                game->logic->level = i % 2 == 0 ? 3 : 9;
                if (i % 2 == 0) {
                    passLevel3();
                } else {
                    GameLogic& l = *game->logic;
                    l.level = 9;
                    l.tour = 1;
                    l.earlierTotal = 1200;
                    // With no level points or bonus to add, the saved total is exactly 1200, as
                    // the second record expects.
                    l.levelPoints = 0;
                    l.bonus = 0;
                    l.finishedLevelCount = 10;
                    l.iq = 130;
                    setScores(*l.gameScores, levelScores(10));
                }
                game->saveGame();
                // The numbers 1 and 1000000 differ in three of their four bytes, so a half-written
                // file would match neither.
                game->saveLanguage(i % 2 == 0 ? 1 : 1000000);
                // Reported after both saves of the first pass, so the parent knows that both files
                // exist before it kills the child.
                if (i == 0) {
                    const char firstPair = 1;
                    if (write(written[1], &firstPair, 1) != 1) _exit(1);
                    close(written[1]);
                }
            }
            // Ends the child without running the fixture's teardown or the test runner's exit
            // code, which belong to the parent.
            _exit(0);
        }
        // With the parent's write end closed, a child that dies early ends the pipe, and the wait
        // below returns at once instead of after 60 seconds.
        close(written[1]);
        // Once the child says its first pair is written, the kill lands among the saves. A
        // loaded machine may keep the child from its first write for a long while.
        pollfd firstPair{written[0], POLLIN, 0};
        const bool writing = poll(&firstPair, 1, 60000) == 1;
        char byte = 0;
        // The poll also returns 1 when the pipe was closed without data, so one byte must really
        // be read before the child counts as having reported.
        const bool said = writing && read(written[0], &byte, 1) == 1;
        close(written[0]);
        // The delays are 7, 18 and 29 ms, so the kill falls at a different point of the saving in
        // each round.
        if (said) std::this_thread::sleep_for(std::chrono::milliseconds(7 + 11 * round));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child has stopped writing before the files are read. The kill and
        // the wait come before the check on its report, so a failed round leaves no child running.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(said) << "the child wrote its first pair within 60 s";
        const std::string record = getRecord(u"vysv");
        // The game record and the language file are checked separately, because the kill may fall
        // between the two saves and leave one newer than the other.
        EXPECT_TRUE(record == first || record == second) << record.size() << " bytes";
        const std::string language = languageFile();
        EXPECT_TRUE(language == ints({1}) || language == ints({1000000}))
            << language.size() << " bytes";
    }
}

}  // namespace
}  // namespace voyalis::test
