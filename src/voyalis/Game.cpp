#include "voyalis/Game.h"

#include "gamelib/CustomControls.h"
#include "gamelib/GameLib.h"
#include "gamelib/SoundManager.h"
#include "gamelib/StringManager.h"
#include "gamelib/VirtualKeyboard.h"
#include "guilib/GUIEngine.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/io/net/DHttpConnection.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/util/DRandom.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameView.h"
#include "voyalis/HiscoreTable.h"

// The object's life: construction, the factory, shutdown. Start-up is Game_startup.cpp.

namespace voyalis {

using kvt::lang::dnew;

Game::Game()
    : random(dnew<kvt::util::DRandom>()), logic(dnew<GameLogic>()), view(dnew<GameView>()) {}

// Every reference still set goes with the members.
Game::~Game() = default;

gamelib::GamePtr Game::create() { return gamelib::GamePtr(dnew<Game>().ptr()); }

void Game::release() {
    // NOTE: the request's connection and worker use the tables' buffers; they stop first.
    cancelHiscoreRequest();
    controls = nullptr;
    normalTable = nullptr;
    hardcoreTable = nullptr;
    keyboard = nullptr;
    if (gamelib::GUIEngine::instance != nullptr) gamelib::GUIEngine::getInstance()->shutdown();
    if (sounds != nullptr) sounds->releaseAll();
    languageNames = nullptr;
    sounds = nullptr;
    random = nullptr;
    gamelib::GameLib::texts = nullptr;
    links = nullptr;
}

}  // namespace voyalis
