#pragma once
// What a CGameEngine runs the program with: the platform's back end and the layers above
// the host. main fills it with the real ones, tests with recording fakes. Nothing here is
// owned by the engine; all of it must outlive the engine.

#include <functional>

#include "host/Application.h"
#include "host/MessageService.h"
#include "host/SoundOutput.h"
#include "kvt/io/DOutputStream.h"
#include "platform/Window.h"

struct EngineSetup {
    // The window, display and message boxes: all from the one back end.
    platform::WindowBackend backend = platform::WindowBackend::headless;
    // Headless: the window's messages; null is an empty script.
    platform::MessageScript* script = nullptr;
    // The application; null: there is nothing to run and the start fails.
    Application* application = nullptr;
    // Null: there is no sound output.
    SoundOutput* sound = nullptr;
    // Null: there is no message service.
    MessageService* messaging = nullptr;
    // Opens a log file by its name below the program's folder ("/doutput.txt",
    // "/derror.txt"), or gives null. Unset: the host's output and error streams discard
    // what they are given.
    std::function<kvt::io::DOutputStreamPtr(const char16_t* name)> openLogFile;
};
