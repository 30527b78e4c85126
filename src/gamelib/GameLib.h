#pragma once
// The application: the one MIDlet the host makes, starts, ticks, pauses and destroys.
//
// startApp shows the loading screen, opens the resource archive, checks that the archive
// has the resolution file of the screen's size (else a message for kMessageMillis, then
// the program ends), takes the search paths from that file, loads the six bitmap fonts,
// shows the logo for kLogoMillis and makes the game. tick then runs the game in fixed
// steps of frameTime milliseconds: at most one step a pass, a backlog of more than
// kMaxBacklogSteps steps is dropped, and a step after a pass of frameTime * 5/4 ms or
// more updates without painting.
//
// Resources are found by name: openResource tries the archive, then plain files below the
// program's folder, each with the bare name first and then every search-path prefix;
// loadImage tries ".png", then ".jpg", in the archive only. From the construction of a
// GameLib to releaseGlobals its lookup is the one the game library's ResourceLookup uses.
//
// The shared state lives in static members that the other subsystems read directly. The
// counted ones start null; releaseGlobals (from destroyApp) clears them. Everything here
// runs on the user-interface thread.

#include <cstdint>
#include <functional>
#include <string>

#include "gamelib/Game.ptr.h"
#include "gamelib/GameLib.ptr.h"
#include "gamelib/ScreenCanvas.ptr.h"
#include "gamelib/StringManager.ptr.h"
#include "kvt/io/DInputStream.ptr.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lang/DStringArray.ptr.h"
#include "kvt/lang/DintArray.ptr.h"
#include "kvt/lcdui/DImage.ptr.h"
#include "kvt/midlet/DMIDlet.h"
#include "kvt/util/DRandom.ptr.h"

namespace gamelib {

class GameLib : public kvt::microedition::midlet::DMIDlet {
public:
    // How long the logo stays up, and the unsupported-resolution message.
    static constexpr int32_t kLogoMillis = 2000;
    static constexpr int32_t kMessageMillis = 2000;
    // Search paths taken from the resolution file, at most; the rest are ignored.
    static constexpr int32_t kMaxSearchPaths = 64;
    // A backlog of more than this many steps is dropped rather than caught up.
    static constexpr int32_t kMaxBacklogSteps = 16;
    // The waits of the start-up look at the clock this often.
    static constexpr uint32_t kWaitStepMillis = 5;

    // Makes the game for createGame; empty: there is no game to make.
    using GameFactory = std::function<GamePtr()>;

    // Becomes GameLib::instance, which makes its lookup ResourceLookup's; the screen canvas
    // reads its statics directly.
    GameLib();
    ~GameLib() override;

    // Releases the game, the shared state (releaseGlobals) and closes the archive.
    void destroyApp(bool unconditional) override;
    // The game pauses (its sounds stop); the canvas gets a press and a release of the pause
    // key and returns to the default key map. Without a game or canvas only what exists is
    // told.
    void pauseApp() override;
    void startApp() override;
    // One host pass: the frame tick, or the unsupported-resolution screen with its Exit.
    void tick() override;
    // "app.name" gives "Mundoro", "start_fullscreen" gives "true", any other key null.
    kvt::lang::DStringPtr getAppProperty(kvt::lang::DStringPtr key) override;

    // The application ends after the host's current pass.
    static void exitApp();
    static kvt::lang::DStringPtr getVersion();
    // The next step is due frameTime from now; the canvas calls it when it is shown.
    static void resetFrameTimer();
    // Returns once millis have passed since start (clock milliseconds), looking at the
    // clock every kWaitStepMillis; bounded even when the clock stands still or goes back.
    static void waitSince(int64_t start, int32_t millis);
    // Releases a game that exists, makes a new one with the installed factory (none: the
    // game stays null), sets the globals up and runs the game's init, dropping what it
    // throws except a ResourceFault, which ends the start-up.
    static void createGame();
    // The shared random generator, seeded from the clock, and the hidden key sequence.
    static void initGlobals();
    // Sets the counted statics to null (the screen's graphics and fonts too) and gives the
    // resource lookup back the opener it had before.
    static void releaseGlobals();
    // The game paints the screen's graphics, then the canvas shows them.
    static void paintFrame();

    // A stream of the resource, or null. The archive must be open: asking a closed one
    // throws IOException.
    static kvt::io::DInputStreamPtr openResource(kvt::lang::DStringPtr name);
    // The image of base name with ".png" or ".jpg", from the archive only; null when it is
    // absent or does not decode.
    static kvt::microedition::lcdui::DImagePtr loadImage(kvt::lang::DStringPtr name);
    // The archive entry's size for the name as given (no search paths), -1 when absent.
    // With no archive open, the bytes of the file of that name (IOException when there is
    // no such file).
    static int32_t resourceSize(kvt::lang::DStringPtr name);
    // "/" + width + "x" + height + ".dat".
    static kvt::lang::DStringPtr resolutionFileName(int32_t width, int32_t height);
    // The archive holds the resolution file of the size.
    static bool isResolutionSupported(int32_t width, int32_t height);
    // The three lines of the message, drawn over what the screen shows, then shown.
    static void drawUnsupportedResolution();

    // The game's maker; returns the one it replaces.
    static GameFactory setGameFactory(GameFactory factory);

    // The archive's name below the program's folder; tests point it at their own.
    static std::u16string archiveName;

    // The archive holds "/greedy_vendors": the menus hide the vendor's links.
    bool vendorLinksHidden = false;

    static GameLibPtr instance;
    static GamePtr game;
    static ScreenCanvasPtr canvas;
    static kvt::util::DRandomPtr random;
    // Folder prefixes ("img/") tried after the bare name; one empty prefix before the
    // resolution file is read.
    static kvt::lang::DStringArrayPtr searchPaths;
    static StringManagerPtr texts;
    // Four key codes, then two slots the entered digits go to (see ScreenCanvas).
    static kvt::lang::DintArrayPtr hiddenKeySequence;
    // The fixed step, milliseconds.
    static int32_t frameTime;
    // Clock time of the last step, and how long the previous pass took (milliseconds).
    static int64_t lastTick;
    static int64_t lastPassTime;
    static bool resolutionSupported;

private:
    void tickUnsupported();
};

// The application factory the host calls: a new GameLib.
kvt::microedition::midlet::DMIDletPtr createMIDlet();

}  // namespace gamelib
