#pragma once
// The window procedure: turns the window's messages into calls on CGameEngine::instance.
// Before there is an engine every message gets the default handling, which does nothing
// here. Returns the message's result (0 for every message it handles). User-interface
// thread only, called by the engine's loop for each message it takes.

#include <cstdint>

uint32_t WndProc(uint32_t message, uint32_t wParam, uint32_t lParam);
