#include "kvt/io/DDataInputStream.h"
#include "kvt/io/net/DHttpConnection.h"
#include "voyalis/Game.h"

// The world table's request. Until the exchange with the score server is built, a request
// does not start: the loading box stays until it is cancelled.

namespace voyalis {

void Game::startHiscoreRequest() {}

void Game::pollHiscoreRequest() {}

void Game::cancelHiscoreRequest() {
    requestRunning = false;
    connected = false;
    if (connection != nullptr) {
        // The worker is joined before anything the request uses goes.
        connection->close();
        connection = nullptr;
    }
    responseStream = nullptr;
}

}  // namespace voyalis
