// The program's entry: chooses the platform's back end, gathers the layers above the host
// and hands over to hostMain.
//
// Environment:
//   MUNDORO_HEADLESS=1          no window, no sound device, message boxes on stderr (also
//                               when SDL_VIDEODRIVER is dummy or offscreen, or there is no
//                               DISPLAY or WAYLAND_DISPLAY); see platform/Window.h
//   MUNDORO_MESSAGE_SCRIPT=path headless only: the window's messages, in the text form of
//                               platform/headless/MessageScript.h; the session ends when
//                               the script does (without one, at once)
//   MUNDORO_DATA_DIR            the user's data folder (platform/DataFolder.h)
//   MUNDORO_FRAME_DUMP=folder   headless only: every frame that differs from the one before
//                               is also written there as a PNG (see
//                               platform/headless/FrogHeadlessDisplay.h)
// Command line: "/nofullscreen /width:480 /height:640" picks a screen size other than
// the 240x320 the game's data is made for.
// Exit status: 0 when the game ran and was left, else the kind of failure
// (host/ExitStatus.h).
//
// The application is the game library's (gamelib::GameLib), over the resource archive
// game.dat beside the program; the sound players give the host its speaker; the message
// service is the runtime's, idle on a desktop. The game is the quiz's controller
// (voyalis::Game), which the library makes after the logo.

#include <optional>
#include <string>

#include "gamelib/GameLib.h"
#include "host/Application.h"
#include "host/CommandLine.h"
#include "host/EngineSetup.h"
#include "host/ExitStatus.h"
#include "host/HostMain.h"
#include "host/MIDletApplication.h"
#include "host/PlayerSoundOutput.h"
#include "host/RuntimeMessageService.h"
#include "platform/Environment.h"
#include "platform/FailingAudioDriver.h"
#include "platform/Log.h"
#include "platform/headless/MessageScript.h"
#include "voyalis/Game.h"

int main(int argc, char** argv) {
    std::u16string commandLine = joinArguments(argc, argv);

    EngineSetup setup;
    setup.backend = platform::chooseWindowBackend();
    platform::MessageScript script;
    platform::FailingAudioDriver silence;
    if (setup.backend == platform::WindowBackend::headless) {
        platform::installAudioDriver(&silence);
        if (std::optional<std::string> path =
                platform::environmentValue("MUNDORO_MESSAGE_SCRIPT")) {
            std::string error;
            if (!platform::MessageScript::load(*path, &script, &error)) {
                platform::logLine("HOST", "message script %s", error.c_str());
                return kExitStartFailed;
            }
        }
        setup.script = &script;
    }
    gamelib::GameLib::setGameFactory(voyalis::Game::create);
    MIDletApplication application;
    setup.application = &application;
    PlayerSoundOutput sound;
    setup.sound = &sound;
    RuntimeMessageService messaging;
    setup.messaging = &messaging;

    int result = hostMain(setup, commandLine);
    platform::installAudioDriver(nullptr);
    return result;
}
