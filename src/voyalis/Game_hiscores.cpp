// The score-server exchange as the controller runs it: started by the world-table
// commands, polled at the start of every update step while it runs, ended by completion,
// by failure (a box naming it in place of the loading box) or by the player's cancel.

#include "kvt/io/DDataInputStream.h"
#include "kvt/io/net/DHttpConnection.h"
#include "voyalis/Game.h"
#include "voyalis/GameTypes.h"
#include "voyalis/GameView.h"
#include "voyalis/HiscoreExchange.h"
#include "voyalis/HiscoreTable.h"

namespace voyalis {

namespace {

// The controller's request fields follow the exchange.
void followExchange(Game& game) {
    const HiscoreExchangePtr& exchange = game.exchange;
    game.requestRunning = !exchange.isNull() && exchange->running();
    game.connected = !exchange.isNull() && exchange->connected();
    game.connection = exchange.isNull() ? nullptr : exchange->connection();
    game.responseStream = exchange.isNull() ? nullptr : exchange->responseStream();
}

// An exchange that ended without a world table: the next choice of the table asks again.
void endWithBox(Game& game, const char16_t* textId) {
    if (!game.worldTable.isNull()) game.worldTable->setFetched(false);
    if (!game.view.isNull()) game.view->showRequestEnd(textId);
}

}  // namespace

void Game::startHiscoreRequest() {
    if (exchange.isNull()) exchange = kvt::lang::dnew<HiscoreExchange>();
    const HiscoreExchange::Step step = exchange->start(worldTable);
    followExchange(*this);
    if (step == HiscoreExchange::Step::unavailable) endWithBox(*this, u"HISCORE_UNAVAILABLE");
    if (step == HiscoreExchange::Step::failed) endWithBox(*this, u"HISCORE_FAILED");
}

void Game::pollHiscoreRequest() {
    const HiscoreExchange::Step step =
        exchange.isNull() ? HiscoreExchange::Step::idle : exchange->poll();
    followExchange(*this);
    if (step == HiscoreExchange::Step::done && !view.isNull())
        view->postAction(0, ACTION_REQUEST_DONE);
    if (step == HiscoreExchange::Step::failed) endWithBox(*this, u"HISCORE_FAILED");
}

void Game::cancelHiscoreRequest() {
    if (!worldTable.isNull()) worldTable->setFetched(false);
    if (!exchange.isNull()) exchange->cancel();
    followExchange(*this);
}

}  // namespace voyalis
