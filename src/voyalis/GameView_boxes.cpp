// The question boxes and short notices that the controller asks for: each is built anew,
// pushed, and disposed once it has closed.

#include <utility>

#include "guilib/GUIEngine.h"
#include "guilib/GUIMessageBox.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidget.h"
#include "kvt/lang/DString.h"
#include "voyalis/GameView.h"

namespace voyalis {

using namespace gamelib;
using kvt::lang::DStringPtr;

void GameView::askTerminateGame() {
    disposeClosedScreens();
    pushOneShot(createYesNoDialog(u"TERMINATE_GAME", ACTION_TERMINATE_GAME, 0, nullptr, nullptr));
}

void GameView::askRefreshGlobalHiscore(int32_t /*unused*/) {
    disposeClosedScreens();
    pushOneShot(createYesNoDialog(u"ASK_REFRESH_GLOBAL_HISCORE", ACTION_SEND_HISCORES, 0, nullptr,
                                  nullptr));
}

void GameView::askNewOrContinue() {
    disposeClosedScreens();
    pushOneShot(createMessageBox(u"ASK_NEW_CONTINUE", u"YES", ACTION_CONTINUE_SAVED, u"NEW_GAME",
                                 ACTION_START_NEW));
}

void GameView::showLoadingBox() {
    disposeClosedScreens();
    // Only CANCEL stops the exchange; the left key and fire just close the box.
    loadingBox = createMessageBox(u"LOADING_MSG", nullptr, 0, u"CANCEL", ACTION_CANCEL_REQUEST);
    pushOneShot(loadingBox);
}

bool GameView::closeLoadingBox() {
    GUIEnginePtr engine = GUIEngine::getInstance();
    if (loadingBox.isNull() || engine->getTopScreen() != loadingBox) return false;
    engine->popScreen();
    return true;
}

void GameView::showRequestEnd(DStringPtr textId) {
    closeLoadingBox();
    disposeClosedScreens();
    pushOneShot(createMessageBox(std::move(textId), u"OK", 0, nullptr, 0));
}

void GameView::showOpenUrlBox(DStringPtr link) {
    disposeClosedScreens();
    pushOneShot(createOpenUrlBox(std::move(link)));
}

GUIWidgetPtr GameView::createOpenUrlBox(DStringPtr link) {
    DStringPtr shown = link->toUpperCase();
    if (shown->startsWith(u"HTTP://")) shown = shown->substringFrom(7);
    GUIMessageBoxPtr box = buildMessageBox(u"OPEN_URL_MESSAGE", u"OK", 0, nullptr, 0);
    // The message puts the token in as mark-up: the address must show as written.
    box->getTextWidget()->getGUIText()->setToken(u"%URL%", GUIText::escape(shown));
    return box;
}

}  // namespace voyalis
