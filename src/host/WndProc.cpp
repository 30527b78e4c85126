#include "host/WndProc.h"

#include "host/CGameEngine.h"

namespace {

// What the window system does with a message the program leaves alone: nothing, on a
// window that the host alone closes and destroys.
uint32_t defaultWindowProc(uint32_t message, uint32_t wParam, uint32_t lParam) {
    (void)message;
    (void)wParam;
    (void)lParam;
    return 0;
}

}  // namespace

uint32_t WndProc(uint32_t message, uint32_t wParam, uint32_t lParam) {
    using namespace platform;
    CGameEngine* engine = CGameEngine::instance;
    if (engine == nullptr) return defaultWindowProc(message, wParam, lParam);
    int32_t x = static_cast<int32_t>(lParam & 0xFFFFu);
    int32_t y = static_cast<int32_t>((lParam >> 16) & 0xFFFFu);
    switch (message) {
        case WM_CREATE:
        case WM_SETTINGCHANGE:
            return 0;
        case WM_DESTROY:
            // The desktop has no task bar that the program hid.
            return 0;
        case WM_ACTIVATE:
            if ((wParam & 0xFFFFu) != WA_INACTIVE) {
                engine->inactive = false;
                engine->resume();
            } else {
                engine->inactive = true;
                engine->pause();
            }
            return 0;
        case WM_PAINT:
            // The program has no splash bitmap to show while the splash is up. The screen
            // shows only frames that changed, so a picture the window system lost is shown
            // again from the last one, also while the loop does not paint (inactive).
            if (engine->frogDisplay != nullptr) engine->frogDisplay->repaint();
            return 0;
        case WM_CLOSE:
            // The host destroys the window after the loop.
            engine->running = 0;
            return 0;
        case WM_KEYDOWN:
            if ((lParam & kKeyWasDown) != 0) {
                engine->keyRepeated(wParam);
            } else {
                engine->keyPressed(wParam);
            }
            return 0;
        case WM_KEYUP:
            engine->keyReleased(wParam);
            return 0;
        case WM_COMMAND:
            if ((wParam & 0xFFFFu) == IDOK) {
                WndProc(WM_CLOSE, 0, 0);
                return 0;
            }
            return defaultWindowProc(message, wParam, lParam);
        case WM_TIMER:
            engine->timer();
            return 0;
        case WM_MOUSEMOVE:
            if ((wParam & MK_LBUTTON) != 0) engine->pointerDragged(x, y);
            return 0;
        case WM_LBUTTONDOWN:
            engine->pointerPressed(x, y);
            return 0;
        case WM_LBUTTONUP:
            engine->pointerReleased(x, y);
            return 0;
        default:
            return defaultWindowProc(message, wParam, lParam);
    }
}
