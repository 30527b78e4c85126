#pragma once
// The game as the application shell drives it: made and initialised by GameLib::createGame,
// updated once a fixed step and painted by the frame tick, paused with the application,
// released at its end. The game's controller implements it; tests drive the shell with a
// game of their own. User-interface thread only.

#include "gamelib/Game.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lcdui/DGraphics.ptr.h"

namespace gamelib {

class Game : public kvt::lang::DObject {
public:
    // The game's start-up. An exception from it is dropped by the shell: the game then runs
    // with what was made so far.
    virtual void init() = 0;
    // One fixed step of GameLib::frameTime milliseconds.
    virtual void update() = 0;
    // Draws the frame on the screen's graphics; the shell shows it afterwards.
    virtual void paint(kvt::microedition::lcdui::DGraphicsPtr graphics) = 0;
    // Leaves a running level; stopSounds: the application is being paused.
    virtual void pause(bool stopSounds) = 0;
    // Drops what the game holds; the shell lets the game go right after.
    virtual void release() = 0;
};

}  // namespace gamelib
