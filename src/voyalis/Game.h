#pragma once
// The game's controller: one object per run, made by GameLib::createGame through the factory
// that main installs, kept in GameLib::game. It owns the quiz rules, the view, the sound
// table, the key bindings, the two high-score tables, the language lists, the link table of
// the current language and the state of a running score-server request, and it runs the two
// state machines of the game (GameState, the top level; PlayState, the phase of play).
//
// Start-up (init) loads everything the game needs, one loading-bar step apart, and ends in
// GAME_STATE_MENU with sound disabled. A required resource that is missing or invalid ends it
// with a gamelib::ResourceFault naming the file, which the shell lets through to the host's
// error box; a missing text file or sound stays soft (keys shown, silence).
//
// Saved data (Game_saved.cpp): record 1 of the stores "vysv"/"vyhsv" (saved game, 104 bytes),
// "vyac"/"vyhac" (progress, 92 bytes), "vycfg" (settings, 2 bytes) and the file "/langid" in
// the user's data folder (4 bytes), all big-endian; the normal or the timed store by the
// rules' hardcore flag at the moment of the call. None reports a failure to the player; a
// record is taken only when it is whole and valid.
//
// Times are 64-bit millisecond readings of currentTimeMillis. Fields are public: the view
// reads some, tests read them all. User-interface thread only.

#include <cstdint>

#include "gamelib/CustomControls.ptr.h"
#include "gamelib/Game.h"
#include "gamelib/SoundManager.ptr.h"
#include "gamelib/StringManager.ptr.h"
#include "gamelib/VirtualKeyboard.ptr.h"
#include "guilib/GUIAction.ptr.h"
#include "guilib/GUIWidget.ptr.h"
#include "kvt/io/DDataInputStream.ptr.h"
#include "kvt/io/net/DHttpConnection.ptr.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.ptr.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/util/DRandom.ptr.h"
#include "voyalis/Game.ptr.h"
#include "voyalis/GameLogic.ptr.h"
#include "voyalis/GameTypes.h"
#include "voyalis/GameView.ptr.h"
// Whole, as the destructor in Game.cpp releases it.
#include "voyalis/HiscoreExchange.h"
#include "voyalis/HiscoreTable.ptr.h"

namespace voyalis {

class Game : public gamelib::Game {
public:
    // The game's id on the score server.
    static constexpr int32_t kGameId = 27;
    // Slots of the sound table, and its group count.
    static constexpr int32_t kSoundCount = 18;
    static constexpr int32_t kSoundGroups = 4;
    // Volumes until the stored settings are read.
    static constexpr int32_t kDefaultSfxVolume = 30;
    static constexpr int32_t kDefaultMusicVolume = 20;
    // The nine game actions UP .. GAME_D of the key bindings.
    static constexpr int32_t kControlsActionMask = 0x1FF;

    // Timing of play, milliseconds.
    static constexpr int64_t INPUT_LOCK_MS = 200;
    static constexpr int64_t RESULT_WAIT_MS = 1200;
    static constexpr int64_t ZOOM_MS = 200;
    static constexpr int64_t DIAGRAM_WAIT_MS = 200;
    static constexpr int64_t DIGIT_REPEAT_MS = 400;
    static constexpr int64_t CURSOR_REPEAT_MS = 230;
    static constexpr int64_t TIME_WARNING_MS = 5000;
    static constexpr int64_t BLINK_HIDE_MS = 400;
    static constexpr int64_t BLINK_SHOW_MS = 800;
    // A second IQ chooser tap within this time of the last PlayState change is ignored.
    static constexpr int64_t IQ_REPEAT_MS = 400;
    static constexpr int32_t DEFAULT_CURSOR_CELL = 5;
    // One frame's drain of the action queue takes at most the actions queued when it began
    // plus this many; the rest wait for the next frame.
    static constexpr int32_t kMaxExtraActions = 256;

    // Sizes of the stored records, bytes.
    static constexpr int32_t kSavedGameBytes = 104;
    static constexpr int32_t kProgressBytes = 92;
    static constexpr int32_t kSettingsBytes = 2;
    static constexpr int32_t kLanguageBytes = 4;

    // Every reference null but the rules, the view and the generator; flags, states and
    // stamps 0.
    Game();
    ~Game() override;

    // The factory that main installs in the shell.
    static gamelib::GamePtr create();

    // ---- Start-up and shutdown (Game.cpp, Game_startup.cpp) ----

    // The start-up sequence: the splash, then languages, sounds, key bindings, high-score
    // tables, GUI, quiz data and view, each after one step of the loading bar; the first
    // screens; the stored volumes; GAME_STATE_MENU. ResourceFault for a required file that
    // is missing or invalid.
    void init() override;
    // Drops the key bindings, the tables and the keyboard, shuts the GUI engine down, stops
    // and closes every sound, drops the lists and texts; a running score request is cancelled
    // first. Safe after an init that stopped early.
    void release() override;
    // Reads lang.dat, the stored language, the UI texts and the link table; returns the
    // language index (0 when none or an invalid one is stored).
    int32_t initLanguages();
    // The table of kSoundCount sounds, volumes 30 and 20, disabled.
    void initSounds();
    // The player's key bindings, registered as the canvas's key map 1.
    void createControls();
    // The normal and the hardcore table, loaded from their stores.
    void createHiscoreTables();
    // Hands the texts, font 0 and the sound table to the GUI engine, sets its language
    // index and the tokens.
    void initGUI(int32_t languageIndex);
    // answers.dat, tours_params.dat and levels.dat into the rules.
    void loadGameData();
    // The fade step, the view's members, the menu images and the data the view checks at
    // start (level positions, diagram).
    void initView();

    // ---- States and the frame update (Game_states.cpp, Game_update.cpp) ----

    void update() override;
    void paint(kvt::microedition::lcdui::DGraphicsPtr g) override;
    // Leaves a level being answered for the main menu; stopSounds: also stops the sounds
    // (the menu music starts at the next menu frame).
    void pause(bool stopSounds) override;
    // Enters a GameState (GameTypes.h) with its entry actions.
    void setState(int32_t state);
    // Enters a PlayState with its entry actions (which may enter a second one).
    void setPlayState(int32_t state);
    // One frame of play: input lock, menu button, soft keys, hidden level jump, the phase.
    void updatePlaying();
    // The choice of a digit, a cursor move, a tap or fire, then the answer.
    void updateInput();
    // Moves the cursor cell on the 3x3 grid, wrapping; from no cell to DEFAULT_CURSOR_CELL.
    void moveCursor(int32_t dx, int32_t dy);
    // The view's blink flag by the time since the PlayState stamp.
    void updateBlink();
    // Discards pending input: key flags, the last key, the key queue (not pointerDown).
    static void resetInput();

    // ---- The command dispatcher (Game_commands.cpp) ----

    // The GUI engine's update, then every queued action: the game's command, then the
    // engine's own handling.
    void processActions();
    // The game's command of one action (language range, level range, fixed commands).
    void runCommand(gamelib::GUIActionPtr action);
    // ACTION_LANGUAGE_BASE + index: texts, links and token of that language, stored.
    void chooseLanguage(int32_t index);
    // ACTION_LEVEL_BASE + level: a first tap shows the hint, else the level starts.
    void chooseLevel(gamelib::GUIActionPtr action, int32_t level);
    // The main menu's language item: the previous (-1) or next (+1) language.
    void stepLanguage(int32_t step, gamelib::GUIWidgetPtr source);
    // A new game of the mode, or the question whether to continue the saved one.
    void startNewGame(int32_t hardcore);
    // The world table screen of the table, fetched first when not fetched in this run.
    void showWorldTable(HiscoreTablePtr table);
    // The progress diagram of the mode.
    void showIqDiagram(int32_t hardcore);
    // The run-time property "platform.browser" as ACTION_OPEN_LINK reads it (not 0: the
    // link opens in the browser and the program ends); tests put their own in.
    static int32_t (*browserProperty)();
    // The options screen's switch and sliders follow the sound table.
    void refreshOptions(gamelib::GUIWidgetPtr screen);

    // ---- Saved data (Game_saved.cpp) ----

    // The mode's saved-game store exists and holds a record.
    bool hasSavedGame();
    // Writes the saved game of the mode (after a passed level).
    void saveGame();
    // Reads the saved game into the rules; false when there is no whole, valid one (the
    // rules are then untouched).
    bool loadGame();
    void deleteSavedGame();
    void saveProgress();
    // Reads the progress of the mode into the rules when there is a whole, valid one.
    void loadProgress();
    void saveSettings();
    // Reads the volumes into the sound table when there is a whole settings record.
    void loadSettings();
    // Writes "/langid" in the user's data folder, atomically.
    void saveLanguage(int32_t index);
    // The stored language index, -1 when none (no file, or not four bytes).
    int32_t loadLanguage();

    // ---- The score-server exchange (Game_hiscores.cpp) ----

    // Starts the request for the current world table.
    void startHiscoreRequest();
    // One step of the running request.
    void pollHiscoreRequest();
    // Stops a running request: its connection closed, its stream dropped, flags cleared.
    void cancelHiscoreRequest();

    // ---- Fields, in the order of the design ----

    // Links of the current language (key VENDOR_URL).
    gamelib::StringManagerPtr links;
    // No language was stored and there is more than one: the first screen is the list.
    bool askLanguage = false;
    // A level was left through pause and CONTINUE resumes it.
    bool pausedLevel = false;
    // The name-entry keyboard; null until the first name entry.
    gamelib::VirtualKeyboardPtr keyboard;
    gamelib::CustomControlsPtr controls;
    // From here the timed mode's clock counts down.
    int64_t answerClock = 0;
    // The waits of the current PlayState are measured from here.
    int64_t playStateStamp = 0;
    int64_t digitKeyStamp = 0;
    // The last entry into GAME_STATE_PLAY (input lock).
    int64_t stateStamp = 0;
    // How much the answer feedback fades per frame: frameTime * 255 / 1200.
    int32_t fadeStep = 0;
    int32_t playState = 0;
    int32_t previousPlayState = 0;
    int32_t gameState = 0;
    int32_t previousGameState = 0;
    int64_t cursorKeyStamp = 0;
    gamelib::SoundManagerPtr sounds;
    kvt::lang::DStringArrayPtr languageNames;
    // Same count and order as the names.
    kvt::lang::DStringArrayPtr languageCodes;
    // The controller's own generator (picks the game music).
    kvt::util::DRandomPtr random;
    GameLogicPtr logic;
    GameViewPtr view;
    int32_t gameId = 0;
    HiscoreTablePtr normalTable;
    HiscoreTablePtr hardcoreTable;
    // The table whose world list is fetched or shown: one of the two above, or null.
    HiscoreTablePtr worldTable;
    // The menu music starts at the next menu frame.
    bool menuMusicPending = false;
    bool connected = false;
    kvt::microedition::io::DHttpConnectionPtr connection;
    // The reply body while it is open.
    kvt::io::DDataInputStreamPtr responseStream;
    // A score request is running; polled every frame.
    bool requestRunning = false;
    // The exchange behind the four fields above, which follow it after every call; made
    // by the first request.
    HiscoreExchangePtr exchange;
};

}  // namespace voyalis
