/*
 * Builds what the controller runs on, in an order set by what each step needs from the ones
 * before. The language step comes first, since it makes the texts and links that the GUI engine
 * and the view are given later. The sound table must likewise exist before both of them and before
 * the stored volumes are loaded. A language list that is missing or inconsistent throws a
 * ResourceFault, which ends init at that point.
 */
#include <cstdint>

#include "gamelib/CustomControls.h"
#include "gamelib/GameLib.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ResourceFault.h"
#include "gamelib/ResourceLookup.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/SoundManager.h"
#include "gamelib/StringManager.h"
#include "gamelib/VirtualKeyboard.h"
#include "guilib/GUIEngine.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DintArray.h"
#include "kvt/midlet/DMIDlet.h"
#include "voyalis/Game.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameView.h"
#include "voyalis/HiscoreTable.h"

// Start-up: the splash, then every table the game runs on, one loading-bar step apart.

namespace voyalis {

using gamelib::GameLib;
using gamelib::GUIEngine;
using gamelib::ResourceFault;
using gamelib::ResourceLookup;
using gamelib::ScreenCanvas;
using gamelib::StringManager;
using gamelib::StringManagerPtr;
using kvt::lang::dnew;
using kvt::lang::DStringArray;
using kvt::lang::DStringArrayPtr;
using kvt::lang::DStringPtr;

namespace {

constexpr const char16_t* kLanguageFile = u"lang.dat";

// A row's position is the number of its sound, so a row inserted in the middle would renumber
// those after it.
struct SoundRow {
    const char16_t* file;
    int32_t groupA;
    int32_t groupB;
};

// Slot i of the sound table: its file (none for 0 and 1) and its two groups.
constexpr SoundRow kSoundTable[Game::kSoundCount] = {
    {nullptr, 0, 0},
    {nullptr, 0, 3},
    {u"snd/menu_move", 0, 2},
    {u"snd/menu_select", 0, 2},
    {u"snd/choosesegment", 1, 3},
    {u"snd/right", 1, 3},
    {u"snd/almost", 1, 0},
    {u"snd/wrong2", 1, 3},
    {u"snd/question", 1, 3},
    {u"snd/time", 1, 3},
    {u"snd/enlargemap2", 1, 3},
    {u"snd/menu", 0, 0},
    {u"snd/block", 0, 0},
    {u"snd/game1", 0, 1},
    {u"snd/game2", 0, 1},
    {u"snd/game3", 0, 1},
    {u"snd/victory", 1, 3},
    {u"snd/over", 1, 3},
};

// Pairs a name that texts can use in a font tag with the number of the font it stands for.
struct TokenFont {
    const char16_t* token;
    int32_t font;
};

constexpr TokenFont kFontTokens[] = {
    {u"%FONT_MENU%", ScreenCanvas::FONT_MENU},
    {u"%FONT_MENU_RED%", ScreenCanvas::FONT_MENU_RED},
    {u"%FONT_SCORE%", ScreenCanvas::FONT_SCORE},
    {u"%FONT_MENU_WHITE%", ScreenCanvas::FONT_MENU_WHITE},
    {u"%FONT_GAME_WHITE%", ScreenCanvas::FONT_GAME_WHITE},
};

int64_t now() { return static_cast<int64_t>(kvt::lang::currentTimeMillis()); }

StringManagerPtr loadTable(const char16_t* name) {
    StringManagerPtr table = dnew<StringManager>();
    table->load(DStringPtr(name), true, true);
    return table;
}

// The value of key in lang.dat split at ";"; the file lacks the key: a fault.
DStringArrayPtr languageList(const StringManagerPtr& table, const char16_t* key) {
    const DStringPtr value = table->get(DStringPtr(key));
    // A lookup that gives back the key itself is taken to mean that the line is missing.
    if (value->equalsLiteral(key)) {
        throw ResourceFault("lang.dat", "no " + DStringPtr(key)->toUtf8() + " line");
    }
    // A value of "A;B;C" becomes three entries, numbered from 0.
    return StringManager::split(value, u';');
}

}  // namespace

// Draws the bar six times, once after each stage; a stage added here must also be counted in
// kLoadingBarSteps.
void Game::init() {
    menuMusicPending = false;
    // Set early because createHiscoreTables passes it to both tables.
    gameId = kGameId;
    playStateStamp = now();
    view->setLoadingBarSteps(GameView::kLoadingBarSteps);
    view->showSplash();
    const int32_t language = initLanguages();
    view->drawLoadingBar();
    initSounds();
    view->drawLoadingBar();
    createControls();
    view->drawLoadingBar();
    createHiscoreTables();
    view->drawLoadingBar();
    initGUI(language);
    view->drawLoadingBar();
    loadGameData();
    initView();
    view->drawLoadingBar();
    view->showStartScreens(askLanguage);
    // Comes after initSounds, so that stored volumes replace the defaults.
    loadSettings();
    setState(GAME_STATE_MENU);
}

// Reads the language list, settles which language to start in and loads its texts and links.
// Returns the index, which initGUI passes on to the engine.
int32_t Game::initLanguages() {
    // NOTE: without its list the game has no language to show; the file's lack is named
    // here rather than met later as a missing text.
    kvt::io::DInputStreamPtr probe = ResourceLookup::open(DStringPtr(kLanguageFile));
    if (probe.isNull()) throw ResourceFault("lang.dat", "missing");
    probe->close();
    StringManagerPtr table = loadTable(kLanguageFile);
    languageNames = languageList(table, u"LANG");
    languageCodes = languageList(table, u"ID");
    // Names and codes are paired by position, so lists of different length could show one language
    // and load another.
    if (languageNames->length() != languageCodes->length()) {
        throw ResourceFault("lang.dat", "LANG and ID name different numbers of languages");
    }
    const int32_t stored = loadLanguage();
    const int32_t count = languageCodes->length();
    // The player is asked only when no choice was stored and there is more than one language. With
    // 5 languages, a stored -1 gives index 0 and the question; a stored 7 gives index 0 without
    // it.
    askLanguage = stored < 0 && count > 1;
    const int32_t index = stored >= 0 && stored < count ? stored : 0;
    const DStringPtr code = languageCodes->get(index);
    StringManagerPtr texts = dnew<StringManager>();
    texts->load(DStringPtr(u"res_").plus(code).plusLiteral(u".dat"), true, true);
    // This one object is shared from here on: later language changes load new texts into it and do
    // not replace it.
    GameLib::texts = texts;
    DStringPtr linkFile = DStringPtr(u"/url_").plus(code).plusLiteral(u".dat");
    // The same fallback to the common file that a later choice of language uses.
    if (ResourceLookup::size(linkFile) < 0) linkFile = DStringPtr(u"/url.dat");
    links = dnew<StringManager>();
    links->load(linkFile, true, true);
    return index;
}

void Game::initSounds() {
    auto names = dnew<DStringArray>(kSoundCount);
    auto groupsA = dnew<kvt::lang::DintArray>(kSoundCount);
    auto groupsB = dnew<kvt::lang::DintArray>(kSoundCount);
    for (int32_t i = 0; i < kSoundCount; ++i) {
        // Slots 0 and 1 have no file and leave their name unset, yet their groups are still filled
        // in.
        if (kSoundTable[i].file != nullptr) names->set(i, DStringPtr(kSoundTable[i].file));
        groupsA->at(i) = kSoundTable[i].groupA;
        groupsB->at(i) = kSoundTable[i].groupB;
    }
    sounds = dnew<gamelib::SoundManager>();
    sounds->init(names, groupsA, groupsB, kSoundGroups, true);
    // These volumes hold until loadSettings finds a stored record.
    sounds->setSfxVolume(kDefaultSfxVolume);
    sounds->setMusicVolume(kDefaultMusicVolume);
    // No sound until the player says yes to it.
    sounds->enabled = false;
}

void Game::createControls() {
    controls = dnew<gamelib::CustomControls>(kControlsActionMask);
    // NOTE: the running MIDlet is GameLib::instance; asked as the profile's MIDlet so that
    // the game also starts over another application (tests).
    controls->init(kvt::microedition::midlet::DMIDlet::instance->getAppProperty(
        DStringPtr(u"app.name")));
    GameLib::canvas->setKeyMap(1, controls->load());
}

// The modes keep separate tables, with their own store and their own last name. Each is set up
// before load, which needs to know its store.
void Game::createHiscoreTables() {
    normalTable = dnew<HiscoreTable>();
    normalTable->init(u"vyhs", 10, u"NONAME", gameId, u"voyal_1");
    normalTable->load();
    hardcoreTable = dnew<HiscoreTable>();
    hardcoreTable->init(u"vyhsHardcore", 10, u"NONAME", gameId, u"voyal_2");
    hardcoreTable->load();
}

// Hands the engine objects made by earlier steps, so texts, links and sounds must exist by now.
void Game::initGUI(int32_t languageIndex) {
    gamelib::GUIEnginePtr engine = GUIEngine::getInstance();
    engine->setStringManager(GameLib::texts);
    engine->setDefaultImageFont(ScreenCanvas::fonts->get(ScreenCanvas::FONT_MENU));
    engine->setSoundManager(sounds);
    engine->languageIndex = languageIndex;
    engine->setToken(u"%LOGO%", ResourceLookup::loadImage(u"logo"));
    // Shows the link in the red menu font and then returns to the default one. The value itself
    // contains a token, which the loop below defines.
    engine->setToken(u"%VENDOR_URL%", DStringPtr(u"<FONT FACE=%FONT_MENU_RED%>")
                                          .plus(links->get(u"VENDOR_URL"))
                                          .plusLiteral(u"<FONT FACE=DEFAULT>"));
    engine->setToken(u"%VERSION%", GameLib::getVersion());
    for (const TokenFont& row : kFontTokens) {
        engine->setToken(DStringPtr(row.token), ScreenCanvas::fonts->get(row.font));
    }
}

void Game::loadGameData() {
    StringManagerPtr answers = loadTable(u"answers.dat");
    StringManagerPtr toursParams = loadTable(u"tours_params.dat");
    StringManagerPtr levels = loadTable(u"levels.dat");
    // All three tables have the same type, so a swapped order would still compile; note that it
    // differs from the order of loading above.
    logic->init(toursParams, answers, levels);
}

void Game::initView() {
    // Multiplied before dividing, since frameTime / 1200 would mostly be 0 in whole numbers. A
    // frameTime of 40 gives 10200 / 1200 = 8, so 255 is reached in about 32 frames; a frameTime
    // below 5 gives 0.
    fadeStep = GameLib::frameTime * 255 / 1200;
    view->setGameLogic(logic);
    view->setSoundManager(sounds);
    // The view gets the same two lists the controller uses, so an index means the same language in
    // both.
    view->setLanguages(languageNames, languageCodes);
    view->setTexts(GameLib::texts);
    view->setLinkTable(links);
    view->setVirtualKeyboard(keyboard);
    view->loadMenuImages();
    // What the later screens read is checked now, so that a fault stops the start.
    view->loadLevelPositions();
    view->loadDiagram();
}

}  // namespace voyalis
