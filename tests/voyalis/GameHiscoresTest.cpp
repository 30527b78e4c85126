// The world-table exchange as the whole game runs it: the chooser's command, the loading
// box, the poll at the start of every frame, the world table pushed when the reply is in;
// every failure ends in its box with the fetched flag cleared, and cancel closes at once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidget.h"
#include "kvt/io/net/DHttpConnection.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringBuffer.h"
#include "kvt/util/DVector.h"
#include "support/LoopbackServer.h"
#include "support/NetTestUtil.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameShellFixture.h"
#include "voyalis/HiscoreExchange.h"
#include "voyalis/HiscoreTable.h"

namespace voyalis::test {
namespace {

using gamelib::GUIAction;
using gamelib::GUIWidget;
using gamelib::GUIWidgetPtr;
using kvt::lang::dnew;
using testsupport::LoopbackServer;
using testsupport::ServerScript;

// Each test points the game at a LoopbackServer through MUNDORO_SCORE_SERVER before it calls
// start(), gives the chooser's action with command(), then runs frames until the exchange has
// ended. The result is read from the widgets on top of the screen stack and from the fetched flag
// of the table.
class GameHiscoresTest : public GameShellFixture {
protected:
    // The variable belongs to the whole process, so a test that left it set would hand its dead
    // port to the next one.
    void TearDown() override {
        GameShellFixture::TearDown();
        unsetenv("MUNDORO_SCORE_SERVER");
    }
    // Without a port the variable is removed, not set to an empty text, so the game meets the case
    // of no server at all.
    static void pointAt(std::optional<uint16_t> port) {
        if (port)
            setenv("MUNDORO_SCORE_SERVER", ("127.0.0.1:" + std::to_string(*port)).c_str(), 1);
        else
            unsetenv("MUNDORO_SCORE_SERVER");
    }
    // The action goes straight to the game, so no test has to find its way through the menus by
    // keys.
    void command(int32_t id) { game->runCommand(dnew<GUIAction>(id, 0, nullptr, nullptr)); }
    // Frames until the request has ended (at most about 5 s of real time).
    bool framesUntilEnded() {
        // The condition itself runs a frame each time it is asked, since the exchange is polled
        // from the frames. False means that the time ran out with the request still going, so
        // callers assert the result.
        return nettest::waitUntil([&] {
            frame();
            return !game->requestRunning;
        });
    }
    // Every text the screen's widgets show, joined.
    static std::string textsOf(const GUIWidgetPtr& w) {
        // Goes depth first: the widget's own text, then its children. Both the mark-up and the
        // text key are gathered, so a test can look for a key such as HISCORE_FAILED as well as
        // for a name out of the reply.
        std::string out;
        gamelib::GUITextPtr t = w->getGUIText();
        if (t != nullptr) {
            t->validate();
            kvt::lang::DStringPtr m = t->getMarkup();
            if (m != nullptr) out += m->toUtf8() + "|";
            kvt::lang::DStringPtr key = t->getKey();
            if (key != nullptr) out += key->toUtf8() + "|";
        }
        for (int32_t layer = 0; layer < 3; ++layer) {
            kvt::util::DVectorPtr list = w->getChildren(layer);
            // The vector is untyped, so the cast holds only as long as the layers contain nothing
            // but widgets. A layer without a list is skipped by the null test, which has to come
            // before size().
            for (int32_t i = 0; list != nullptr && i < list->size(); ++i)
                out += textsOf(GUIWidgetPtr(static_cast<GUIWidget*>(list->elementAt(i))));
        }
        return out;
    }
    // There is no Content-Length, so the body ends where the server closes the connection. The
    // tests that hold the connection open rely on this to keep a request running.
    static std::string ok(const std::string& body) {
        return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
    }
};

TEST_F(GameHiscoresTest, TheWorldTableComesFromTheServerAndShowsTheNames) {
    ServerScript script;
    // The rows are rank, name and score parted by -*-. The reply is sent in pieces, so the reader
    // has to join a line cut anywhere. The second name carries a tag and a %LOGO% to show what
    // outside text becomes on the screen.
    script.pieces = testsupport::splitInto(ok("1-*-Zoë-*-950\n2-*-<p>%LOGO%-*-900"), 5);
    script.pauseMillis = 10;
    LoopbackServer server(script);
    pointAt(server.port());
    start();
    command(ACTION_WORLD_HISCORES_NORMAL);
    EXPECT_TRUE(game->requestRunning);
    EXPECT_EQ(top(), game->view->loadingBox) << "the loading box shows while it runs";
    ASSERT_TRUE(framesUntilEnded());
    frames(3);  // the completion action is carried out in a menu frame
    EXPECT_TRUE(game->normalTable->fetched());
    const std::string shown = textsOf(top());
    EXPECT_NE(shown.find("REFRESH_HISCORE"), std::string::npos)
        << "the world table screen: " << shown;
    EXPECT_NE(shown.find("Zoë"), std::string::npos) << shown;
    // Only the opening bracket is replaced: "<p>" becomes "&lt;p>", which no longer starts a tag,
    // while %LOGO% stays as it came.
    EXPECT_NE(shown.find("&lt;p>%LOGO%"), std::string::npos)
        << "outside text reaches the mark-up escaped: " << shown;
    EXPECT_TRUE(game->connection.isNull());
    ASSERT_TRUE(server.waitFinished());
    // rfind with position 0 can match only at the very start, so this is a starts-with test; the
    // scores after the last & are left to the next test.
    EXPECT_EQ(server.received().rfind("POST /servlet/submit_scores_pos?id=27&table=voyal_1&", 0),
              0u)
        << server.received();
}

TEST_F(GameHiscoresTest, ANameEnteredAtTheEndIsSentWhenThePlayerSaysYes) {
    ServerScript script;
    script.pieces = {ok("1-*-ANNA-*-777")};
    LoopbackServer server(script);
    pointAt(server.port());
    start();
    // A game over with 777 points, at the final diagram of a level of the normal mode.
    GameLogic& logic = *game->logic;
    logic.hardcore = 0;
    logic.newGame();
    logic.setTour(nullptr);
    logic.startLevel(0);
    game->setState(GAME_STATE_PLAY);
    clock.advance(Game::INPUT_LOCK_MS);
    // The whole total is put into the earlier levels and the level itself gives nothing, so the
    // score sent must be 777 + 0 + 0.
    logic.earlierTotal = 777;
    logic.levelPoints = logic.bonus = 0;
    game->setPlayState(PLAY_FINAL_DIAGRAM);
    // Makes the final diagram 250 ms old without moving the clock itself.
    game->playStateStamp = static_cast<int64_t>(clock.nowMillis()) - 250;
    gamelib::ScreenCanvas::anyKeyPressed = true;
    game->update();
    ASSERT_EQ(game->gameState, GAME_STATE_NAME_ENTRY);
    for (int32_t code : {0x41, 0x4E, 0x4E, 0x41}) key(code);  // "ANNA"
    key(KEY_SOFT_LEFT);
    ASSERT_EQ(game->gameState, GAME_STATE_MENU);
    frames(3);
    key(kvt::microedition::lcdui::DCanvas::KEY_SOFT_RIGHT);  // the local table closes over the
                                                             // question
    ASSERT_NE(textsOf(top()).find("ASK_REFRESH_GLOBAL_HISCORE"), std::string::npos)
        << textsOf(top());
    key(KEY_SOFT_LEFT);  // yes
    // The game was played with hardcore 0, so the yes must pick the normal table, the very same
    // object and not a copy.
    EXPECT_EQ(game->worldTable, game->normalTable);
    ASSERT_TRUE(framesUntilEnded());
    frames(3);
    EXPECT_NE(textsOf(top()).find("1. ANNA"), std::string::npos) << textsOf(top());
    ASSERT_TRUE(server.waitFinished());
    // Each byte of a name is sent as % and two hex digits: %41%4E%4E%41 is ANNA. The second place
    // has no player yet and goes out as NONAME with 0 points. The space at the end closes the
    // request target, so nothing may follow s1.
    EXPECT_NE(server.received().find("&n0=%41%4E%4E%41&s0=777&n1=%4E%4F%4E%41%4D%45&s1=0 "),
              std::string::npos)
        << server.received();
}

TEST_F(GameHiscoresTest, EveryEndWithoutATableShowsItsBox) {
    struct Case {
        const char* what;
        bool withServer;
        std::string reply;
        const char* box;
    };
    // An empty reply with a server gives a script without pieces: the connection is taken and
    // closed with nothing sent. Without a server the box is another one, as no request could be
    // made.
    const Case cases[] = {
        {"no server set", false, "", "HISCORE_UNAVAILABLE"},
        {"status 404", true, "HTTP/1.1 404 Not Found\r\n\r\n", "HISCORE_FAILED"},
        {"a close before the status line", true, "", "HISCORE_FAILED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerScript script;
        if (!c.reply.empty()) script.pieces = {c.reply};
        // Held in an optional so that the first case opens no port; the server lives until the end
        // of the round, after the game has stopped.
        std::optional<LoopbackServer> server;
        if (c.withServer) server.emplace(script);
        // The port is wrapped by hand because a plain number and nullopt have no common type for
        // the conditional.
        pointAt(c.withServer ? std::optional<uint16_t>(server->port()) : std::nullopt);
        start();
        command(ACTION_WORLD_HISCORES_HARDCORE);
        ASSERT_TRUE(framesUntilEnded());
        frames(2);
        const std::string shown = textsOf(top());
        EXPECT_NE(shown.find(c.box), std::string::npos) << shown;
        EXPECT_NE(top(), game->view->loadingBox) << "the box takes the loading box's place";
        EXPECT_FALSE(game->hardcoreTable->fetched()) << "the next choice asks again";
        stop();
    }
}

// The server sends nothing and holds the connection for up to 3000 ms, so the request cannot end
// by itself before the cancel.
TEST_F(GameHiscoresTest, CancelEndsTheRequestAtOnce) {
    ServerScript script;
    script.end = ServerScript::End::hold;
    script.holdMillis = 3000;
    LoopbackServer server(script);
    pointAt(server.port());
    start();
    command(ACTION_WORLD_HISCORES_NORMAL);
    // Waits for the connection to stand, so that the cancel has an open socket to close.
    ASSERT_TRUE(nettest::waitUntil([&] {
        frame();
        return game->connected;
    }));
    // A reference of the test's own, since the cancel clears game->connection and the state has to
    // be read after that.
    kvt::microedition::io::DHttpConnectionPtr connection = game->connection;
    command(ACTION_CANCEL_REQUEST);
    // No frame runs between the command and these checks, so the cancel must do all its work
    // within the command.
    EXPECT_FALSE(game->requestRunning);
    EXPECT_FALSE(game->normalTable->fetched());
    EXPECT_TRUE(game->connection.isNull());
    EXPECT_EQ(connection->getState(), 0) << "the socket is closed";
}

TEST_F(GameHiscoresTest, APlayerWhoClosedTheLoadingBoxKeepsTheirScreenWhenTheReplyComes) {
    struct Case {
        const char* what;
        int32_t closeKey;
    };
    const Case cases[] = {
        {"the left key", KEY_SOFT_LEFT},
        {"fire", KEY_FIRE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerScript script;
        // The row is sent, but the held connection leaves the body without an end. The request
        // therefore still runs when the player closes the box, and ends only at release().
        script.pieces = {ok("1-*-ZOE-*-950")};
        script.end = ServerScript::End::hold;  // the reply ends when the server closes
        script.holdMillis = 3000;
        LoopbackServer server(script);
        pointAt(server.port());
        start();
        wait(1000);  // the first screens settle and take keys
        // Screen and depth are noted before the command; both must be the same once the reply has
        // come.
        const GUIWidgetPtr playersScreen = top();
        const int32_t playersDepth = stackSize();
        command(ACTION_WORLD_HISCORES_NORMAL);
        ASSERT_EQ(top(), game->view->loadingBox);
        ASSERT_TRUE(nettest::waitUntil([&] {
            frame();
            return game->connected;
        }));
        wait(GUIWidget::kKeyRepeatMillis + kFrameMillis);  // a new box takes keys after this
        key(c.closeKey);
        ASSERT_EQ(top(), playersScreen) << "the key closed the loading box";
        ASSERT_TRUE(game->requestRunning) << "closing the box did not cancel the exchange";
        server.release();
        ASSERT_TRUE(framesUntilEnded());
        frames(3);  // the completion action is carried out in a menu frame
        EXPECT_EQ(top(), playersScreen) << "the player's screen is still on top";
        // The depth is checked as well as the top, since a box pushed beneath the player's screen
        // would leave the top unchanged.
        EXPECT_EQ(stackSize(), playersDepth) << "nothing was popped or pushed";
        EXPECT_TRUE(game->normalTable->fetched()) << "the reply is kept for the next choice";
        // The table is read right after the command, with no frame and no second request between:
        // it comes from the reply kept above.
        command(ACTION_WORLD_HISCORES_NORMAL);
        EXPECT_NE(textsOf(top()).find("ZOE"), std::string::npos)
            << "the next choice shows the table at once: " << textsOf(top());
        stop();
    }
}

}  // namespace
}  // namespace voyalis::test
