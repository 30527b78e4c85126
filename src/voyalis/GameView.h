#pragma once
// The game's screens and painters. This class holds the play screen (the map and its two
// 3x3 grids, the zoom into a segment, the answer feedback, the score, the question and the
// timed mode's indicator), the progress diagram, the splash with its loading bar and the
// result screens, and the top-level paint dispatch by GameState. The menu screens are
// built by further members over the GUI library.
//
// One view exists per run, made by the controller, which hands it the rules, the sound
// table, the language lists, the UI and link tables and the keyboard (the set* members),
// calls buildGameScreen, startZoom, stepZoom and getCellAt while a level is played, writes
// fadeAlpha and blink, and calls paint once per painted frame.
//
// Screen size, pointer and fonts are ScreenCanvas's statics; pictures, atlases and tables
// come through gamelib's resource lookup. Map positions of answers are in 480 units across
// the map rectangle. The play screen is composed once per question into an off-screen
// image and copied every frame. User-interface thread only.

#include <cstdint>
#include <vector>

#include "gamelib/Animation.ptr.h"
#include "gamelib/ImageFont.ptr.h"
#include "gamelib/ImageManager.ptr.h"
#include "gamelib/SoundManager.ptr.h"
#include "gamelib/StringManager.ptr.h"
#include "gamelib/VirtualKeyboard.ptr.h"
#include "guilib/GUIMessageBox.ptr.h"
#include "guilib/GUIModalScreen.ptr.h"
#include "guilib/GUIText.ptr.h"
#include "guilib/GUIWidget.h"  // complete: the view holds widgets
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lang/DStringArray.ptr.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/lcdui/DImage.ptr.h"
#include "voyalis/GameLogic.ptr.h"
#include "voyalis/GameTypes.h"
#include "voyalis/GameView.ptr.h"
#include "voyalis/HiscoreTable.ptr.h"
#include "voyalis/ProgressCurves.ptr.h"

namespace voyalis {

// A number's decimal text, made again only when the number changes.
struct NumberText {
    int32_t value = 0;
    kvt::lang::DStringPtr text;  // null: nothing made yet

    const kvt::lang::DStringPtr& of(int32_t number);
};

class GameView : public kvt::lang::DObject {
public:
    // Animations of the game atlas "img/Game".
    static constexpr int32_t ANIM_SCORE_PLATE = 0;
    static constexpr int32_t ANIM_LEFT_COLUMN = 1;
    static constexpr int32_t ANIM_RIGHT_COLUMN = 2;
    static constexpr int32_t ANIM_MENU_BUTTON = 3;
    static constexpr int32_t ANIM_PLATE_NORMAL = 4;
    // Its width places the menu button in the timed mode; the controller's button test.
    static constexpr int32_t ANIM_MENU_BUTTON_TIMED = 5;
    // The timed mode's indicator: ANIM_INDICATOR + ceil(remaining / 2000), up to
    // ANIM_INDICATOR_LAST.
    static constexpr int32_t ANIM_INDICATOR = 6;
    static constexpr int32_t ANIM_INDICATOR_LAST = 21;
    static constexpr int32_t ANIM_PLATE_TIMED = 22;
    static constexpr int32_t ANIM_CORNER = 23;
    static constexpr int32_t ANIM_TOP_ROW = 24;
    static constexpr int32_t ANIM_BOTTOM_ROW = 25;
    // Segment overlays 1..9.
    static constexpr int32_t ANIM_SEGMENT_OVERLAY = 26;
    static constexpr int32_t ANIM_QUESTION_PANEL = 35;

    // Colours, 0xRRGGBB.
    static constexpr int32_t COLOUR_GRID = 0x34261B;
    static constexpr int32_t COLOUR_CURSOR = 0x222220;
    static constexpr int32_t COLOUR_RIGHT = 0x1DF942;
    static constexpr int32_t COLOUR_WRONG = 0xFF0C00;
    static constexpr int32_t COLOUR_ALMOST = 0xFFEA00;
    static constexpr int32_t COLOUR_ZOOM = 0x000000;

    // Map units across the map rectangle.
    static constexpr int32_t MAP_UNITS = 480;
    // Question numbers (index + 1) that show a flag instead of a text.
    static constexpr int32_t FIRST_FLAG_QUESTION = 280;
    static constexpr int32_t LAST_FLAG_QUESTION = 411;

    // The steps that fill the loading bar: the start-up draws the bar once with the splash
    // and once after each of its kLoadingBarSteps loading steps.
    static constexpr int32_t kLoadingBarSteps = 6;
    // The splash stays up at least this long.
    static constexpr int32_t kSplashMillis = 500;

    GameView();
    ~GameView() override;

    // The controller's members, handed over at start-up (null: none yet).
    void setGameLogic(GameLogicPtr logic);
    void setSoundManager(gamelib::SoundManagerPtr sounds);
    void setLanguages(kvt::lang::DStringArrayPtr names, kvt::lang::DStringArrayPtr codes);
    void setTexts(gamelib::StringManagerPtr texts);
    void setLinkTable(gamelib::StringManagerPtr links);
    void setVirtualKeyboard(gamelib::VirtualKeyboardPtr keyboard);

    // The frame by top-level state: the GUI engine's screens (when there is an engine), the
    // play screen, the keyboard over the last play or result screen; the key set-up draws
    // nothing.
    void paint(kvt::microedition::lcdui::DGraphicsPtr g, GameState gameState, PlayState playState);

    // ---- The play screen (GameView_play.cpp) ----

    // Copies the composed screen and draws the cursor, the feedback, the score, the
    // question and the plates, or the result screen or the diagram of the phase.
    void paintPlay(const kvt::microedition::lcdui::DGraphicsPtr& g, PlayState playState);
    // Composes the off-screen image for the current question and answer phase; loads the
    // game and marker atlases when missing and lays the map out the first time. A map
    // image that does not load leaves the previous screen.
    void buildGameScreen();
    // Places the map rectangle of side mapSize.
    void layoutMap();
    // The background: "img/back_menu", with "img/back" inside the map rectangle.
    void buildBackground();
    // 1..9: the square of the map's 3x3 grid under the pointer; 0 outside the map or
    // while no map is laid out.
    int32_t getCellAt();
    // Starts the zoom frame on the chosen segment (or the cursor cell), growing to the
    // whole map in about durationMillis.
    void startZoom(int32_t durationMillis);
    // One update step of the zoom frame: its corner stays inside the map, its sides at
    // most the map's (drawZoom cuts it to the map).
    void stepZoom();
    void drawZoom(const kvt::microedition::lcdui::DGraphicsPtr& g);
    // A band three pixels wide on the edge of square number (1..9) of the map's grid; 0
    // is the cursor cell. Nothing for a square outside 1..9 (no cursor).
    void drawCellFrame(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t number,
                       int32_t colour);
    void drawGrid(const kvt::microedition::lcdui::DGraphicsPtr& g);
    void drawSidePanels(const kvt::microedition::lcdui::DGraphicsPtr& g);
    void drawSegmentOverlay(const kvt::microedition::lcdui::DGraphicsPtr& g);
    void drawScore(const kvt::microedition::lcdui::DGraphicsPtr& g);
    // The top-right plates, the menu button on touch screens and, in the timed mode, the
    // indicator.
    void drawPlates(const kvt::microedition::lcdui::DGraphicsPtr& g);
    // The animated panel with the question's text, or its flag while a flag question is
    // open. A flag that does not load shows the text.
    void drawQuestion(const kvt::microedition::lcdui::DGraphicsPtr& g);
    // Frame 0 of the atlas's animation from (x, y) repeated to the right (horizontal) or
    // downward while it starts on the screen. An animation with an empty box is drawn
    // once.
    void drawTiledAnimation(const kvt::microedition::lcdui::DGraphicsPtr& g,
                            gamelib::ImageManagerPtr atlas, int32_t animation, int32_t x, int32_t y,
                            bool horizontal);
    // Drops the composed screen, background and the play and result atlases; the next
    // buildGameScreen loads and lays out again.
    void releaseGameImages();
    // The game atlas's animation of that index; null while the atlas is not loaded or
    // for an index it lacks.
    gamelib::AnimationPtr getAnimation(int32_t index);
    // The indicator's animation for the remaining milliseconds, within the atlas's range.
    static int32_t indicatorAnimation(int64_t remainingMillis);

    // ---- The progress diagram (GameView_diagram.cpp) ----

    // Reads the reference curves of "diagram.dat"; QuizDataError for bad data. Called at
    // start; the diagram tries once more on first paint, then draws without them.
    void loadDiagram();
    void drawProgressDiagram(kvt::microedition::lcdui::DGraphicsPtr g);
    // A polyline through the values (percentages; up to 20 lie on the x axis), two pixels
    // thick, from (x, y - height of the first) one step sx per value.
    void drawCurve(kvt::microedition::lcdui::DGraphicsPtr g, const std::vector<int32_t>& values,
                   int32_t colour, int32_t x, int32_t y, int32_t sx, int32_t sy);
    void drawLegendLine(kvt::microedition::lcdui::DGraphicsPtr g, kvt::lang::DStringPtr text,
                        int32_t x, int32_t y, int32_t colour);

    // ---- Splash, loading bar and result screens (GameView_results.cpp) ----

    // The splash with the empty loading bar, held at least kSplashMillis.
    void showSplash();
    // One step of the loading bar on the screen, which is then shown.
    void drawLoadingBar();
    // The step count of the loading bar (below 1 counts as 1).
    void setLoadingBarSteps(int32_t steps) { loadingBarSteps = steps; }
    // The mark-up of the result rows of a result phase; null for any other phase.
    kvt::lang::DStringPtr buildResultMarkup(PlayState playState);
    // The result rows of the phase into the result text (made in the menu font when there
    // is none yet); any other phase leaves it as it is.
    void setResultText(PlayState playState);
    // The text draws in the bitmap font from now on.
    static void setTextFont(gamelib::GUITextPtr text, gamelib::ImageFontPtr font);
    // The level banner: the text of "LEVEL", a blank and tour-level ("2-3").
    kvt::lang::DStringPtr levelBanner();
    // The three badges (right, almost, wrong) from (x, y), one row height plus gap / 4
    // apart.
    void drawBadges(kvt::microedition::lcdui::DGraphicsPtr g, int32_t x, int32_t y, int32_t gap,
                    int32_t rowHeight);

    // ---- The play screen's state, in the order of the design ----

    // The composed play screen, W x H; on the result screens the result background.
    kvt::microedition::lcdui::DImagePtr offscreen;
    kvt::microedition::lcdui::DImagePtr background;
    gamelib::ImageManagerPtr gameAtlas;
    gamelib::ImageManagerPtr markerAtlas;
    gamelib::ImageManagerPtr signAtlas;
    gamelib::ImageManagerPtr badgeAtlas;
    int32_t mapX = 0;
    int32_t mapY = 0;
    // mapSize / 3, kept by getCellAt.
    int32_t cellSize = 0;
    // 0..255: the question text and flag; the controller lowers it while an answer shows.
    int32_t fadeAlpha = 255;
    // Side of the square map rectangle in pixels; 0: not laid out.
    int32_t mapSize = 0;
    int32_t questionPanelFrame = 0;
    int32_t markerFrame = 0;
    // The device has a touch screen: the play screen shows the menu button.
    bool touchScreen = false;
    int32_t zoomX = 0;
    int32_t zoomY = 0;
    int32_t zoomWidth = 0;
    int32_t zoomHeight = 0;
    // The zoom grows from the centre segment.
    bool zoomFromCentre = false;
    // The feedback frame shows in this frame; the controller sets it.
    bool blink = false;
    // Pixels the zoom frame grows per step.
    int32_t zoomStep = 0;
    // Height of the question panel, cached on first use; 0 not yet.
    int32_t questionPanelHeight = 0;
    kvt::microedition::lcdui::DImagePtr flagImage;
    // Index of the question whose flag was looked for; -1 none.
    int32_t flagQuestion = -1;
    // The score and the question number as last drawn, so that a frame makes no new text.
    NumberText scoreText;
    NumberText questionNumberText;

    // ---- The result screens' and loading bar's state ----

    int32_t loadingBarSteps = kLoadingBarSteps;
    // Pixels filled so far.
    int32_t loadingBarProgress = 0;
    int32_t panelWidth = 0;
    int32_t signFrame = 0;
    // The result background and sign are composed for the current result screen.
    bool resultBuilt = false;
    // The result rows, in the GUI mark-up.
    gamelib::GUITextPtr resultText;

    // ---- Shared with the menu screens ----

    // "img/back_menu", loaded with the first modal screen; the diagram's background.
    kvt::microedition::lcdui::DImagePtr menuBackground;

    // ---- The controller's members ----

    GameLogicPtr logic;
    gamelib::SoundManagerPtr soundManager;
    kvt::lang::DStringArrayPtr languageNames;
    kvt::lang::DStringArrayPtr languageCodes;
    // The UI texts; null: GameLib::texts.
    gamelib::StringManagerPtr texts;
    gamelib::StringManagerPtr linkTable;
    gamelib::VirtualKeyboardPtr keyboard;

    // ==== Menu screens: the screen kit, the main menu and mode choosers, the question ====
    // ==== boxes (GameView_kit.cpp, GameView_mainmenu.cpp, GameView_boxes.cpp)         ====
    //
    // Every menu and dialog is a widget tree pushed on the GUIEngine's stack. A builder
    // returns a new reference to the root it made and keeps it only where said. A command
    // is a GameActionId, a built-in GUI action type, 0 for none or -1 (which nothing
    // carries out). Texts are UI text ids. W, H: the screen size.
    //
    // Lifetime: the engine keeps every widget until it is disposed. A screen that is built
    // again (the main menu with the screens it opens, the new-game chooser, every box)
    // retires the one it replaces; a retired tree is disposed by disposeClosedScreens
    // (which every builder that pushes runs first) once none of its screens is on the stack.

    // Animations of the menu atlas "img/Menu".
    static constexpr int32_t MENU_ARROW_DOWN = 0;
    static constexpr int32_t MENU_LANGUAGE_LEFT = 1;
    static constexpr int32_t MENU_LANGUAGE_RIGHT = 2;
    static constexpr int32_t MENU_ARROW_UP = 3;
    // Its height is hB.
    static constexpr int32_t MENU_BOTTOM_BAR = 4;
    static constexpr int32_t MENU_SOFT_LEFT = 5;
    static constexpr int32_t MENU_SOFT_RIGHT = 6;
    static constexpr int32_t MENU_CORNER_LEFT = 21;
    // Its size is the button size wB x hB22.
    static constexpr int32_t MENU_BUTTON = 22;
    static constexpr int32_t MENU_BUTTON_DISABLED = 23;
    static constexpr int32_t MENU_BUTTON_FOCUSED = 24;
    static constexpr int32_t MENU_CORNER_RIGHT = 25;
    // Its height is hT.
    static constexpr int32_t MENU_TOP_BAR = 31;

    // Widget ids of the main menu.
    static constexpr int32_t ID_LANGUAGE_ITEM = 0x200;
    static constexpr int32_t ID_CONTINUE_ITEM = 0x201;
    static constexpr int32_t ID_ITEM_LIST = 0x203;
    // postAction source kinds that name the main menu as the source.
    static constexpr int32_t SOURCE_MAIN_MENU = 619;
    static constexpr int32_t SOURCE_MAIN_MENU_OTHER = 620;

    // The menu atlases, the shelves picture and the touch flag; ScreenDataError naming
    // the picture, atlas or animation that the data lacks (the list is MenuAssets.def, and
    // the flag picture of every language once the languages are set).
    void loadMenuImages();
    void loadShelvesImage();
    // The modal frame (background, bars, corners, soft-key buttons with the texts given,
    // null for none) on screen, or on a new GUIModalScreen when screen is null.
    gamelib::GUIWidgetPtr createModalScreen(kvt::lang::DStringPtr leftId,
                                            kvt::lang::DStringPtr rightId,
                                            gamelib::GUIModalScreenPtr screen);
    // "YES" / "NO": the box closes, then queues the command, then pushes the screen (null:
    // none). Fire answers yes. Not pushed here.
    gamelib::GUIWidgetPtr createYesNoDialog(kvt::lang::DStringPtr textId, int32_t yesCommand,
                                            int32_t noCommand, gamelib::GUIWidgetPtr yesScreen,
                                            gamelib::GUIWidgetPtr noScreen);
    // Either soft key closes the box, then queues its command; fire is the left soft key.
    // A null id shows no text on that button. Not pushed here.
    gamelib::GUIWidgetPtr createMessageBox(kvt::lang::DStringPtr textId,
                                           kvt::lang::DStringPtr leftId, int32_t leftCommand,
                                           kvt::lang::DStringPtr rightId, int32_t rightCommand);
    // The menu-button look (animation 22, 24 focused, 23 disabled) on widget, or on a new
    // widget when null; centred horizontally in its parent.
    gamelib::GUIWidgetPtr createMenuButton(gamelib::GUIWidgetPtr widget);
    // The visible content children one under the other from y, step apart; step below 0:
    // the first child's height, hidden or not. Hidden children keep their place.
    void layoutColumn(gamelib::GUIWidgetPtr parent, int32_t y, int32_t step);
    // Margins that keep scrolled content clear of the bars; with arrows, the up and down
    // arrows and their touch strips in holder's overlay, scrolling by H/4 while pressed.
    void addScrollArrows(gamelib::GUIWidgetPtr scrolled, gamelib::GUIWidgetPtr holder, bool arrows);
    // Tap and fire activate the item (with the select sound); its command then goes on
    // GUI_EVENT_ACTIVATED_SET.
    void addItemChain(gamelib::GUIWidgetPtr item);
    // Down and up walk the list's focus (with the move sound); scrolls: taps page and the
    // page events scroll by H/4.
    void addFocusWalk(gamelib::GUIWidgetPtr list, bool scrolls);

    // The main menu with every screen its items open, built anew; the previous one retires.
    // The caller stores it.
    gamelib::GUIWidgetPtr createMainMenu(bool canContinue);
    // A new main menu alone on the stack: the screens under the old one leave with it.
    void showMainMenu(bool canContinue);
    // The language list on a first start; else the main menu under the sound question.
    void showStartScreens(bool askLanguage);
    // Shows or hides the CONTINUE row of the main menu; the rows below follow.
    void setContinueVisible(bool visible);
    // The item shows the flag and name of the engine's current language.
    void updateLanguageItem(gamelib::GUIWidgetPtr item);
    // The four mode choosers: "GAME_CUSTOM" and "GAME_HARDCORE" with their commands.
    gamelib::GUIWidgetPtr createNewGameModeMenu();
    gamelib::GUIWidgetPtr createHiscoreModeMenu();
    gamelib::GUIWidgetPtr createWorldHiscoreModeMenu();
    gamelib::GUIWidgetPtr createIqModeMenu();
    void showNewGameModeMenu();
    // Queues command with no widget; source kinds 619 and 620 give the main menu as source.
    void postAction(int32_t sourceKind, int32_t command);

    // The question boxes, each built anew and pushed.
    void askTerminateGame();
    void askRefreshGlobalHiscore(int32_t unused);
    void askNewOrContinue();
    void showLoadingBox();
    // Pops the loading box when it is the top screen; false when the player has already
    // closed it (the left key and fire close it without cancelling), and nothing is popped.
    bool closeLoadingBox();
    // Closes the loading box when it is on top and shows the text with OK in its place.
    void showRequestEnd(kvt::lang::DStringPtr textId);
    // The LOADING_MSG box last shown; null before the first.
    gamelib::GUIWidgetPtr loadingBox;
    void showOpenUrlBox(kvt::lang::DStringPtr link);
    // The link in capitals without "HTTP://", in the open-link message.
    gamelib::GUIWidgetPtr createOpenUrlBox(kvt::lang::DStringPtr link);

    // The screens behind the main menu's items that are not choosers or boxes
    // (GameView_options.cpp, GameView_info.cpp). The language list on a first start makes
    // the main menu, and the introduction and sound question that lead to it.
    gamelib::GUIWidgetPtr createOptionsScreen(bool canContinue);
    gamelib::GUIWidgetPtr createHelpScreen();
    gamelib::GUIWidgetPtr createMoreGamesScreen();
    gamelib::GUIWidgetPtr createAboutScreen();
    gamelib::GUIWidgetPtr createLanguageScreen();

    // Disposes every retired screen tree none of whose screens is on the stack.
    void disposeClosedScreens();
    // Pushes a screen built for one showing (the high-score tables) and retires it, after
    // disposing the closed ones: shown again and again, they hold a flat number of objects.
    void showOneShot(gamelib::GUIWidgetPtr screen);
    // Retired trees not yet disposed.
    int32_t retiredScreenCount() const { return static_cast<int32_t>(retired_.size()); }

    // The main menu last built; the screen that the actions back to the main menu push.
    gamelib::GUIWidgetPtr mainMenu;
    kvt::microedition::lcdui::DImagePtr shelvesImage;
    gamelib::ImageManagerPtr menuAtlas;
    gamelib::ImageManagerPtr toursAtlas;
    gamelib::ImageManagerPtr secondMarkerAtlas;

    // ==== end of the menu screens ====

    // ==== Menu screens, part 2: the level map, the high-score screens, the options,   ====
    // ==== language, help, more-games and about screens (GameView_levelmap.cpp,        ====
    // ==== GameView_hiscores.cpp, GameView_options.cpp, GameView_info.cpp)             ====

    // Widget ids of the level map.
    static constexpr int32_t ID_LEVEL_CONTAINER = 5;
    static constexpr int32_t ID_HINT_PANEL = 6;
    static constexpr int32_t ID_HINT_TEXT = 7;
    static constexpr int32_t ID_SELECTION_MARKER = 9;
    // Level button l has id ID_LEVEL_BUTTON + l.
    static constexpr int32_t ID_LEVEL_BUTTON = 11;
    static constexpr int32_t ID_FINISHED_MARK = 623;
    // Animations of the tours atlas "img/Tours".
    static constexpr int32_t TOURS_HINT_PLATE = 0;
    // Finished marks 1..5; level button k (0..20) is TOURS_LEVEL_BUTTON + k.
    static constexpr int32_t TOURS_FINISHED_MARK = 1;
    static constexpr int32_t TOURS_LEVEL_BUTTON = 6;
    static constexpr int32_t TOURS_ARROW_RIGHT = 27;
    static constexpr int32_t TOURS_ARROW_LEFT = 28;
    static constexpr int32_t TOURS_MENU_BUTTON = 29;
    static constexpr int32_t TOURS_SELECTION_MARKER = 30;
    // The file of the level buttons' positions on the shelves picture.
    static constexpr const char16_t* kLevelPositionsFile = u"levels_menu.dat";

    // Drops the play screen's images and pushes the level map, built on its first showing.
    // Its way back pushes the main menu current at the time it is shown.
    void showLevelScreen();
    // The level map; ScreenDataError for a bad "levels_menu.dat" (see loadLevelPositions).
    gamelib::GUIWidgetPtr createLevelScreen();
    // Brings the shown level map up to date from the rules: open levels, finished marks,
    // the selected and focused level. Nothing when the top screen is not the level map.
    void refreshLevelScreen();
    // Moves the selection marker to the button and shows its level's theme and map in the
    // hint line. Null: nothing.
    void showLevelInfo(gamelib::GUIWidgetPtr button);
    // The buttons of the container get their looks and places, yOffset down.
    void layoutLevelButtons(gamelib::GUIWidgetPtr container, int32_t yOffset);
    // widget (or a new one) sized by its skin, anchored at the top-left corner.
    gamelib::GUIWidgetPtr createAutoSizeWidget(gamelib::GUIWidgetPtr widget);
    // The left and right arrows with their touch strips in holder, which scroll the
    // scrolled widget by W/2 every frame while pressed.
    void addSideScrollArrows(gamelib::GUIWidgetPtr scrolled, gamelib::GUIWidgetPtr holder,
                             bool arrows);
    // Reads and checks the 21 positions of "levels_menu.dat" once; ScreenDataError naming
    // the file and the line for a missing or malformed one. The controller calls it at
    // start-up; the level map reads it when not yet read.
    void loadLevelPositions();
    void showLevelIntro();
    gamelib::GUIWidgetPtr createLevelIntroScreen();

    // The local table screen: ten rows of position, name and score.
    gamelib::GUIWidgetPtr createHiscoreScreen(HiscoreTablePtr table);
    // The world table screen from the table's reply; the local table screen when the
    // reply is empty.
    gamelib::GUIWidgetPtr createWorldHiscoreScreen(HiscoreTablePtr table);
    // The mark-up of a world-table reply body: rows of position, name and score. Every piece
    // is escaped and stripped of control characters; at most kReplyMaxBytes units and
    // kReplyMaxRows rows are read. Null body: "<BR>".
    static kvt::lang::DStringPtr worldTableMarkup(kvt::lang::DStringPtr body);
    static constexpr int32_t kReplyMaxBytes = 64 * 1024;
    static constexpr int32_t kReplyMaxRows = 100;

    gamelib::GUIWidgetPtr createStartMessageScreen(gamelib::GUIWidgetPtr next);

    // Widget ids of the options screen.
    static constexpr int32_t ID_SOUND_SWITCH = 0;
    static constexpr int32_t ID_SOUND_SLIDER = 1;
    static constexpr int32_t ID_MUSIC_SLIDER = 2;
    // Animations of the menu atlas: more-games icons, scroll bar, slider knobs.
    static constexpr int32_t MENU_SCROLL_THUMB = 26;
    static constexpr int32_t MENU_SCROLL_DOWN = 27;
    static constexpr int32_t MENU_SCROLL_TRACK = 28;
    static constexpr int32_t MENU_SCROLL_UP = 29;
    static constexpr int32_t MENU_SCROLL_MARK = 30;
    static constexpr int32_t MENU_KNOB_FOCUSED = 33;
    static constexpr int32_t MENU_KNOB_DISABLED = 34;
    static constexpr int32_t MENU_KNOB = 35;
    static constexpr int32_t kMoreGamesCount = 9;

    // The level map, built once; null until first shown.
    gamelib::GUIWidgetPtr levelScreen;
    gamelib::ImageManagerPtr bordersAtlas;
    gamelib::GUIWidgetPtr selectionMarker;
    // The level button that holds the selection marker; null for none.
    gamelib::GUIWidgetPtr selectedLevelButton;
    gamelib::GUIWidgetPtr hintPanel;

    // ==== end of the menu screens, part 2 ====

private:
    // The UI text of the key (the key itself when absent or without a table).
    kvt::lang::DStringPtr text(kvt::lang::DStringPtr key);
    // The result phases: composes the background once, then banner, sign and badges.
    void paintResult(kvt::microedition::lcdui::DGraphicsPtr g, PlayState playState);
    void composeResultBackground(PlayState playState);
    // The result rows in the box (x, y, width, height).
    void paintResultRows(kvt::microedition::lcdui::DGraphicsPtr g, int32_t x, int32_t y,
                         int32_t width, int32_t height);
    // Width and height of the game atlas's animation; 0 without the atlas.
    int32_t animWidth(int32_t index);
    int32_t animHeight(int32_t index);
    void drawGameAnimation(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t index,
                           int32_t x, int32_t y);
    // The answer feedback of a shown result: the frame panels and overlays again, the
    // player's choice, the blinking frame on the right answer and the flag marker.
    void drawFeedback(const kvt::microedition::lcdui::DGraphicsPtr& g);

    // ==== Menu screens (private) ====
    // The menu atlas's animation sizes; 0 without the atlas.
    int32_t menuWidth(int32_t index);
    int32_t menuHeight(int32_t index);
    // A decoration, arrow or strip of the menu atlas's animation in layer of parent.
    gamelib::GUIWidgetPtr addMenuPiece(gamelib::GUIWidgetPtr parent, int32_t layer,
                                       int32_t animation);
    // The box of createMessageBox, as its own class.
    gamelib::GUIMessageBoxPtr buildMessageBox(kvt::lang::DStringPtr textId,
                                              kvt::lang::DStringPtr leftId, int32_t leftCommand,
                                              kvt::lang::DStringPtr rightId, int32_t rightCommand);
    gamelib::GUIWidgetPtr createModeMenu(int32_t customCommand, int32_t hardcoreCommand);
    // Pushes a screen built for one showing; it retires at once and is disposed once off
    // the stack.
    void pushOneShot(gamelib::GUIWidgetPtr screen);
    // The screens of the main menu last built (the menu first).
    std::vector<gamelib::GUIWidgetPtr> menuScreens_;
    // Trees that were replaced and wait until they are off the stack.
    std::vector<std::vector<gamelib::GUIWidgetPtr>> retired_;
    // ==== end of the menu screens (private) ====
    // ==== Menu screens, part 2 (private) ====
    // Top-left corners of the level buttons on the shelves picture; empty until read.
    std::vector<gamelib::GUIPoint> levelPositions_;
    // The level map's actions that push the main menu; aimed anew at each showing.
    std::vector<gamelib::GUIActionPtr> levelMapBack_;
    // The screen and text widget the two table screens share.
    gamelib::GUIWidgetPtr createTableScreen(kvt::lang::DStringPtr leftId,
                                            gamelib::GUIWidgetPtr& textWidget);
    // Up and down scroll the text by H/8; with pageDown the right soft key scrolls it by
    // half its height. Bound on the screen with the text as their source.
    void bindTextKeys(gamelib::GUIWidgetPtr screen, gamelib::GUIWidgetPtr text, bool pageDown);
    // ==== end of the menu screens, part 2 (private) ====

    ProgressCurvesPtr curves_;
    // loadDiagram was tried.
    bool curvesTried_ = false;
};

}  // namespace voyalis
