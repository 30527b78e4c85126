// Every menu screen and box built and painted at both screen sizes in every language of
// lang.dat. With MUNDORO_MENU_SHEETS set to a folder, each picture is written there as
// <size>/<language>_<screen>.png, from which `make data-sheets` puts one sheet per size
// together for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gamelib/StringManager.h"
#include "kvt/lang/DStringBuffer.h"
#include "kvt/lcdui/DGraphics.h"
#include "platform/headless/FrogPngWriter.h"
#include "voyalis/GameLogic.h"
#include "voyalis/HiscoreTable.h"
#include "voyalis/MenuFixture.h"

namespace voyalis::test {
namespace {

using namespace gamelib;
namespace fs = std::filesystem;

// The rules of a new game with levels 0..3 open and the first finished, at level.
GameLogicPtr sheetLogic(int32_t level) {
    // Gives a new, loaded manager for each of the three tables that the game logic takes.
    auto table = [](const char16_t* name) {
        auto manager = kvt::lang::dnew<StringManager>();
        manager->load(name, true, true);
        return manager;
    };
    auto logic = kvt::lang::dnew<GameLogic>();
    logic->init(table(u"tours_params.dat"), table(u"answers.dat"), table(u"levels.dat"));
    // The open level and the score are written after this call, so they replace what a new game
    // begins with, and before startLevel, so the level starts with them in place.
    logic->newGame();
    logic->lastOpenLevel = 10;
    logic->gameScores->at(0) = 100;
    logic->startLevel(level);
    return logic;
}

// A table of the default names, with a reply of a few rows when world.
HiscoreTablePtr sheetTable(bool world) {
    auto table = kvt::lang::dnew<HiscoreTable>();
    table->init(u"vyhs", 10, u"NONAME", HiscoreTable::kGameId, u"voyal_1");
    if (world) {
        // Rows are split by line breaks and fields by the mark between them: the first row is
        // place 1, a name and 1630 points. The second name holds an opening bold tag, so a name
        // with markup in it is painted too.
        table->replyBuffer()->append(
            u"1-*-AMELIA-*-1630\n2-*-<b>BORIS-*-1480\n3-*-CHIARA-*-1210\n4-*-DMITRI-*-990");
    }
    return table;
}

// The name labels a failure and is also part of the picture's file name, so two sheets with one
// name would overwrite each other's picture.
struct Sheet {
    const char* name;
    // Shows the screen on an empty stack.
    std::function<void(GameView&, GUIEngine&)> show;
};

// The show and ask methods put their screen on the stack themselves, while the create methods only
// return it and the entry has to push it. Game logic and tables are built inside the functions, so
// nothing is loaded until a sheet is shown.
const Sheet kSheets[] = {
    {"main_menu", [](GameView& v, GUIEngine&) { v.showMainMenu(false); }},
    {"main_menu_continue", [](GameView& v, GUIEngine&) { v.showMainMenu(true); }},
    {"exit_question",
     [](GameView& v, GUIEngine& e) {
         e.pushScreen(v.createYesNoDialog(u"EXIT_GAME", GUI_ACTION_EXIT, -1, nullptr, nullptr));
     }},
    {"sound_question", [](GameView& v, GUIEngine&) { v.showStartScreens(false); }},
    {"terminate_question", [](GameView& v, GUIEngine&) { v.askTerminateGame(); }},
    {"send_question", [](GameView& v, GUIEngine&) { v.askRefreshGlobalHiscore(0); }},
    {"new_or_continue", [](GameView& v, GUIEngine&) { v.askNewOrContinue(); }},
    {"loading", [](GameView& v, GUIEngine&) { v.showLoadingBox(); }},
    {"open_link",
     [](GameView& v, GUIEngine&) { v.showOpenUrlBox(u"http://mundoro.example.org/more"); }},
    {"mode_new_game", [](GameView& v, GUIEngine&) { v.showNewGameModeMenu(); }},
    {"mode_hiscores", [](GameView& v, GUIEngine& e) { e.pushScreen(v.createHiscoreModeMenu()); }},
    {"mode_world_hiscores",
     [](GameView& v, GUIEngine& e) { e.pushScreen(v.createWorldHiscoreModeMenu()); }},
    {"mode_iq", [](GameView& v, GUIEngine& e) { e.pushScreen(v.createIqModeMenu()); }},
    {"options", [](GameView& v, GUIEngine& e) { e.pushScreen(v.createOptionsScreen(false)); }},
    {"help", [](GameView& v, GUIEngine& e) { e.pushScreen(v.createHelpScreen()); }},
    {"more_games", [](GameView& v, GUIEngine& e) { e.pushScreen(v.createMoreGamesScreen()); }},
    {"about", [](GameView& v, GUIEngine& e) { e.pushScreen(v.createAboutScreen()); }},
    {"language_list", [](GameView& v, GUIEngine&) { v.showStartScreens(true); }},
    {"introduction",
     [](GameView& v, GUIEngine& e) { e.pushScreen(v.createStartMessageScreen(nullptr)); }},
    {"level_map",
     [](GameView& v, GUIEngine&) {
         // The logic has to be in the view before the level screen is shown and refreshed from it.
         v.setGameLogic(sheetLogic(3));
         v.showLevelScreen();
         v.refreshLevelScreen();
     }},
    {"level_intro",
     [](GameView& v, GUIEngine&) {
         v.setGameLogic(sheetLogic(9));
         v.showLevelIntro();
     }},
    {"local_table",
     [](GameView& v, GUIEngine& e) { e.pushScreen(v.createHiscoreScreen(sheetTable(false))); }},
    {"world_table",
     [](GameView& v, GUIEngine& e) { e.pushScreen(v.createWorldHiscoreScreen(sheetTable(true))); }},
};

class GameViewMenuSheetTest : public MenuFixture {
protected:
    // The distinct pixel values on the screen.
    size_t colours() const {
        // A set keeps each 16-bit value once, so a screen filled with a single colour counts as 1.
        std::set<uint16_t> seen;
        const platform::FrogSurface& s = *screen->surface;
        for (int32_t y = 0; y < s.getHeight(); ++y) {
            seen.insert(s.row(y), s.row(y) + s.getWidth());
        }
        return seen.size();
    }
    void write(const fs::path& path) const {
        const platform::FrogSurface& s = *screen->surface;
        std::vector<uint16_t> pixels;
        // The surface is read one row at a time, so nothing is assumed about how its rows lie in
        // memory. The writer gets them packed: 240 by 320 makes 76800 values.
        for (int32_t y = 0; y < s.getHeight(); ++y) {
            pixels.insert(pixels.end(), s.row(y), s.row(y) + s.getWidth());
        }
        // Makes the missing folders on the way and accepts those that exist, so it can run for
        // every picture.
        fs::create_directories(path.parent_path());
        // A failed assertion leaves only this function: the test is marked as failed but goes on
        // to the next picture.
        ASSERT_TRUE(
            platform::frogWritePng565(path.c_str(), pixels.data(), s.getWidth(), s.getHeight()));
    }
};

TEST_F(GameViewMenuSheetTest, EveryScreenPaintsInEveryLanguageAtBothSizes) {
    // Null when the variable is not set; the screens are then painted and checked, but no picture
    // is written.
    const char* folder = std::getenv("MUNDORO_MENU_SHEETS");
    for (const ScreenSize& size : kScreenSizes) {
        // One start serves all languages of a size; only the language is switched in between.
        start(size.width, size.height);
        const std::string sizeName = std::to_string(size.width) + "x" + std::to_string(size.height);
        for (int32_t language = 0; language < view->languageCodes->length(); ++language) {
            useLanguage(language);
            const std::string code = view->languageCodes->get(language)->toUtf8();
            for (const Sheet& sheet : kSheets) {
                SCOPED_TRACE(sizeName + " " + code + " " + sheet.name);
                // Each sheet expects an empty stack. It also keeps the screen before from showing
                // through under a box.
                engine->popAllScreens();
                // Blackens the surface, so that colours left by the sheet before cannot make an
                // empty screen pass the count below.
                screen->graphics->setColor(0);
                screen->graphics->fillRect(0, 0, size.width, size.height);
                sheet.show(*view, *engine);
                settle(3);
                // Paints the settled state once more, so that the count and the picture see the
                // finished screen.
                engine->paint(false);
                EXPECT_GT(colours(), 8u) << "the screen shows something";
                // Made a string first, as comparing the two character pointers would compare
                // addresses.
                if (std::string(sheet.name) == "main_menu") {
                    GUIWidgetPtr item = view->mainMenu->findById(GameView::ID_LANGUAGE_ITEM, true);
                    // Searched for inside the text, because the item's text also holds the markup
                    // for the flag in front of the name.
                    EXPECT_NE(shownText(item).find(view->languageNames->get(language)->toUtf8()),
                              std::string::npos)
                        << "the language item names the language";
                }
                if (folder != nullptr) {
                    write(fs::path(folder) / sizeName / (code + "_" + sheet.name + ".png"));
                }
            }
        }
        TearDown();
    }
}

}  // namespace
}  // namespace voyalis::test
