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
#include "guilib/GUIText.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lang/DStringArray.ptr.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/lcdui/DImage.ptr.h"
#include "voyalis/GameLogic.ptr.h"
#include "voyalis/GameTypes.h"
#include "voyalis/GameView.ptr.h"
#include "voyalis/ProgressCurves.ptr.h"

namespace voyalis {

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
    void paintPlay(kvt::microedition::lcdui::DGraphicsPtr g, PlayState playState);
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
    void drawZoom(kvt::microedition::lcdui::DGraphicsPtr g);
    // A band three pixels wide on the edge of square number (1..9) of the map's grid; 0
    // is the cursor cell. Nothing for a square outside 1..9 (no cursor).
    void drawCellFrame(kvt::microedition::lcdui::DGraphicsPtr g, int32_t number, int32_t colour);
    void drawGrid(kvt::microedition::lcdui::DGraphicsPtr g);
    void drawSidePanels(kvt::microedition::lcdui::DGraphicsPtr g);
    void drawSegmentOverlay(kvt::microedition::lcdui::DGraphicsPtr g);
    void drawScore(kvt::microedition::lcdui::DGraphicsPtr g);
    // The top-right plates, the menu button on touch screens and, in the timed mode, the
    // indicator.
    void drawPlates(kvt::microedition::lcdui::DGraphicsPtr g);
    // The animated panel with the question's text, or its flag while a flag question is
    // open. A flag that does not load shows the text.
    void drawQuestion(kvt::microedition::lcdui::DGraphicsPtr g);
    // Frame 0 of the atlas's animation from (x, y) repeated to the right (horizontal) or
    // downward while it starts on the screen. An animation with an empty box is drawn
    // once.
    void drawTiledAnimation(kvt::microedition::lcdui::DGraphicsPtr g,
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
    void drawGameAnimation(kvt::microedition::lcdui::DGraphicsPtr g, int32_t index, int32_t x,
                           int32_t y);
    // The answer feedback of a shown result: the frame panels and overlays again, the
    // player's choice, the blinking frame on the right answer and the flag marker.
    void drawFeedback(kvt::microedition::lcdui::DGraphicsPtr g);

    ProgressCurvesPtr curves_;
    // loadDiagram was tried.
    bool curvesTried_ = false;
};

}  // namespace voyalis
