// The score-server exchange. Until the exchange is built the world table is unavailable:
// no request starts, so the loading box stays until the player cancels it.

#include "kvt/io/DDataInputStream.h"
#include "kvt/io/net/DHttpConnection.h"
#include "kvt/lang/DString.h"
#include "voyalis/Game.h"

namespace voyalis {

void Game::startHiscoreRequest() { requestRunning = false; }

void Game::pollHiscoreRequest() { requestRunning = false; }

void Game::cancelHiscoreRequest() {
    requestRunning = false;
    connected = false;
    if (connection != nullptr) {
        // The connection's worker is joined before anything the request uses goes.
        connection->close();
        connection = nullptr;
    }
    responseStream = nullptr;
}

}  // namespace voyalis
