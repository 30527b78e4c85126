// The controller's start-up and shutdown over the committed data: the first screens by the
// languages and the stored choice, the link table's fall-back, the loading bar, the stored
// volumes, a start that a missing or invalid file stops, and release after such a stop.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "gamelib/ResourceFault.h"
#include "gamelib/StringManager.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidget.h"
#include "kvt/lang/DTextCodec.h"
#include "kvt/util/DVector.h"
#include "voyalis/GameStartFixture.h"

namespace voyalis::test {
namespace {

using gamelib::GameLib;
using gamelib::GUIEngine;

// The name under which the committed data is asked for the list of languages. The one-language
// cases override this entry, and the other cases read the committed list.
constexpr const char* kOneLanguage = "lang.dat";

// Each test builds the controller with makeGame, puts its stored files in place, runs the start
// and then reads the state it left. The order matters: makeGame creates the data source and the
// game, and init reads what is stored, so stored values must be written between the two. Table
// tests call TearDown by hand after each case, and the framework calls it once more at the end.
// The data folder is a member of the fixture, so files written by one case are still there for the
// next.
class GameStartupTest : public GameStartFixture {
protected:
    // The text key of the top screen's first content widget; "" for none.
    static std::string topTextKey() {
        gamelib::GUIWidgetPtr top = GUIEngine::getInstance()->getTopScreen();
        // A missing screen gives "none", not the empty string, because the empty string is the
        // expected answer for the language list. Without the difference, a start that opened no
        // screen would pass that case.
        if (top == nullptr) return "none";
        kvt::util::DVectorPtr content = top->getChildren(gamelib::GUI_LAYER_CONTENT);
        if (content->size() == 0) return "";
        gamelib::GUITextPtr text =
            static_cast<gamelib::GUIWidget*>(content->elementAt(0))->getGUIText();
        if (text == nullptr || text->getKey() == nullptr) return "";
        return text->getKey()->toUtf8();
    }
    // The bytes come from ints, so index 2 is stored as 00 00 00 02. The temporary stream closes
    // at the end of the statement, which puts the file on disk before init looks for it.
    void storeLanguage(const std::string& bytes) {
        std::ofstream(folder.path() + "/langid", std::ios::binary) << bytes;
    }
};

TEST_F(GameStartupTest, TheFirstScreenFollowsTheLanguagesAndTheStoredChoice) {
    struct Case {
        const char* name;
        bool oneLanguage;
        int32_t stored;  // -1: no file
        bool asksLanguage;
        int32_t index;
        const char* texts;
    };
    // The language is asked for only in the case that has several languages and no stored file. An
    // index outside the list falls back to 0 without asking: 7 is past five languages, and 1 is
    // past a list that holds just index 0. The cases without a file come first because the file
    // stays in the folder once a case has written it.
    const Case cases[] = {
        {"first start, five languages", false, -1, true, 0, "res_en.dat"},
        {"first start, one language", true, -1, false, 0, "res_en.dat"},
        {"stored index in the list", false, 2, false, 2, "res_fr.dat"},
        {"stored index past the list", false, 7, false, 0, "res_en.dat"},
        {"stored index past a one-language list", true, 1, false, 0, "res_en.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> overrides;
        if (c.oneLanguage) overrides[kOneLanguage] = records({"LANG=English", "ID=en"});
        makeGame(overrides);
        if (c.stored >= 0) storeLanguage(ints({c.stored}));
        game->init();
        EXPECT_EQ(game->askLanguage, c.asksLanguage);
        EXPECT_EQ(GUIEngine::getInstance()->languageIndex, c.index);
        EXPECT_GE(data->opens(c.texts), 1) << "the UI texts of the chosen language";
        EXPECT_EQ(topTextKey(), c.asksLanguage ? "" : "ENABLE_SOUND")
            << "the language list, or the main menu under the sound question";
        EXPECT_EQ(game->gameState, GAME_STATE_MENU);
        EXPECT_EQ(game->playState, PLAY_ANSWERING);
        EXPECT_FALSE(game->sounds->enabled) << "no sound until the player says yes";
        EXPECT_EQ(game->gameId, 27);
        EXPECT_EQ(game->fadeStep, 8);
        // The pointer is cleared after the release because TearDown releases a game that is still
        // set. TearDown then drops the canvas, the texts and the data, so the next case can call
        // makeGame again.
        game->release();
        game = nullptr;
        TearDown();
    }
}

TEST_F(GameStartupTest, LinksComeFromTheLanguagesFileOrElseTheCommonOne) {
    struct Case {
        int32_t stored;
        const char* link;
    };
    const Case cases[] = {{1, "http://de.example.org"}, {0, "http://mundoro.example.org"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // The German table is present in both cases. The second case therefore shows that the
        // stored index picks the file, and that index 0 ends up with the common link.
        makeGame({{"/url_de.dat", records({"VENDOR_URL=http://de.example.org"})}});
        storeLanguage(ints({c.stored}));
        game->init();
        EXPECT_EQ(game->links->get(u"VENDOR_URL")->toUtf8(), c.link);
        auto token = GUIEngine::getInstance()->getToken(u"%VENDOR_URL%");
        ASSERT_NE(token, nullptr);
        // The token carries the link between a switch to the red menu font and a switch back to
        // the default one, so it can be placed in the middle of other text.
        EXPECT_EQ(token->toString()->toUtf8(),
                  std::string("<FONT FACE=%FONT_MENU_RED%>") + c.link + "<FONT FACE=DEFAULT>");
        game->release();
        game = nullptr;
        TearDown();
    }
}

TEST_F(GameStartupTest, TheLoadingBarIsDrawnSixTimesAfterTheSplash) {
    makeGame();
    game->init();
    // The bar is 240 - 2 * 15 pixels wide; each drawing fills a sixth of it.
    const int32_t step = (240 - 2 * (240 >> 4)) / GameView::kLoadingBarSteps;
    // Progress grows by one step per drawing. With six steps to the bar, a step is 210 / 6 = 35,
    // and seven drawings leave 245, one step beyond the bar's width. Adding or removing a loading
    // step changes this number.
    EXPECT_EQ(game->view->loadingBarProgress, (1 + 6) * step)
        << "once with the splash, then once after each of the six loading steps";
}

TEST_F(GameStartupTest, StoredVolumesReplaceTheDefaultsAndSoundStaysOff) {
    struct Case {
        const char* name;
        std::string record;  // "": no settings
        int32_t sfx;
        int32_t music;
    };
    // The first byte is the effects volume and the second the music volume, read as signed values
    // and held to 0..64: 0x7F is 127 and becomes 64, 0x80 is -128 and becomes 0. A record of
    // another length is ignored as a whole, so both defaults stay.
    const Case cases[] = {
        {"no settings", "", 30, 20},
        {"stored volumes", std::string("\x0A\x05", 2), 10, 5},
        {"bytes beyond the range", std::string("\x7F\x80", 2), 64, 0},
        {"a record of three bytes", std::string("\x0A\x05\x01", 3), 30, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeGame();
        // The case without settings writes nothing and stands first, before any record exists. The
        // later cases replace record 1.
        if (!c.record.empty()) putRecord(u"vycfg", c.record);
        game->init();
        EXPECT_EQ(game->sounds->getSfxVolume(), c.sfx);
        EXPECT_EQ(game->sounds->getMusicVolume(), c.music);
        EXPECT_FALSE(game->sounds->enabled);
        game->release();
        game = nullptr;
        TearDown();
    }
}

TEST_F(GameStartupTest, AMissingOrInvalidRequiredFileStopsTheStartNamingIt) {
    struct Case {
        const char* file;
        std::string bytes;  // "": absent
        const char* named;
    };
    // The lang.dat cases go from no file, to a table without its ID line, to two names against one
    // ID. The expected texts are only the start of the message, so "img/Menu" also matches a
    // message that goes on with the extension.
    const Case cases[] = {
        {"lang.dat", "", "lang.dat: missing"},
        {"lang.dat", records({"LANG=English;Deutsch"}), "lang.dat: no ID line"},
        {"lang.dat", records({"LANG=English;Deutsch", "ID=en"}), "lang.dat: LANG and ID"},
        {"tours_params.dat", "", "tours_params.dat"},
        {"levels_menu.dat", "", "levels_menu.dat"},
        {"diagram.dat", "", "diagram.dat"},
        {"img/Menu.bin", "", "img/Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        makeGame({{c.file, c.bytes}});
        // The factory hands out the fixture's own game, so GameLib::game and game point to the
        // same object and the test can inspect it after the start has failed.
        GameLib::setGameFactory([this] { return gamelib::GamePtr(game.ptr()); });
        try {
            GameLib::createGame();
            ADD_FAILURE() << "the start went on without " << c.file;
        } catch (const gamelib::ResourceFault& e) {
            // rfind with position 0 can match only at the very beginning, so a result of 0 means
            // that the message starts with the expected text.
            EXPECT_EQ(std::string(e.what()).rfind(c.named, 0), 0u) << e.what();
            EXPECT_EQ(kvt::lang::textcodec::utf16ToUtf8(e.message()), std::string(e.what()))
                << "the host's box shows the exception's message";
        }
        // The factory captures this fixture and must not stay installed after the case.
        GameLib::setGameFactory(nullptr);
        // What the start made is released whatever it reached.
        GameLib::game->release();
        EXPECT_EQ(game->sounds, nullptr);
        EXPECT_EQ(game->normalTable, nullptr);
        EXPECT_EQ(GUIEngine::instance, nullptr);
        EXPECT_EQ(GameLib::texts, nullptr);
        // The globals left by createGame are cleared along with the fixture's pointer, so the next
        // case begins without the previous controller. With game null, TearDown skips its own
        // release.
        GameLib::game = nullptr;
        GameLib::random = nullptr;
        GameLib::hiddenKeySequence = nullptr;
        game = nullptr;
        TearDown();
    }
}

// The second call shows that release may be repeated, and TearDown adds a third because game is
// still set here. The logic and the view exist without init, so they come from construction and
// must survive release.
TEST_F(GameStartupTest, ReleaseWithoutAStartCompletes) {
    makeGame();
    game->release();
    game->release();
    EXPECT_EQ(game->controls, nullptr);
    EXPECT_NE(game->logic, nullptr) << "the rules and the view go with the object";
    EXPECT_NE(game->view, nullptr);
}

}  // namespace
}  // namespace voyalis::test
