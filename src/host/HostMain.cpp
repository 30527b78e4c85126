/*
 * Runs one engine from the command line to an exit status. hostMain saves the line and takes the
 * screen size from it, then runGameEngine makes the engine and calls Run. A run that returns is
 * judged by the engine's runEnd; one that throws gets a box, an explicit Shutdown and
 * kExitErrorBox, whatever runEnd holds.
 */
#include "host/HostMain.h"

#include <memory>

#include "host/CGameEngine.h"
#include "host/CommandLine.h"
#include "host/ErrorBox.h"
#include "host/ExitStatus.h"
#include "kvt/lang/DExceptionBase.h"

namespace {

int exitStatusOf(CGameEngine::RunEnd end) {
    switch (end) {
        case CGameEngine::RunEnd::normal:
        case CGameEngine::RunEnd::otherInstance:
            return kExitOk;
        case CGameEngine::RunEnd::noWindow:
            return kExitNoWindow;
        case CGameEngine::RunEnd::startFailed:
            return kExitStartFailed;
        case CGameEngine::RunEnd::startBox:
            return kExitErrorBox;
    }
    // Reached only by a value outside the enumerators above; it counts as a failure, not as a
    // normal end.
    return kExitErrorBox;
}

}  // namespace

int runGameEngine(const EngineSetup& setup, int32_t width, int32_t height) {
    auto engine = std::make_unique<CGameEngine>(setup);
    bool reported = false;
    try {
        engine->Run(width, height);
    } catch (kvt::lang::DExceptionBase& e) {
        // The message is cut at kMessageUnits, while the class name is read to its 0 unit, as
        // SIZE_MAX sets no real limit.
        showErrorBox(
            setup.backend,
            formatBoxText("Run - unhadled exception 0x%x!\n%s\r\n%s", e.code(),
                          utf8Of(kvt::lang::exceptionName(e.code()), SIZE_MAX).c_str(),
                          utf8Of(e.message(), kvt::lang::DExceptionBase::kMessageUnits).c_str()));
        reported = true;
    } catch (...) {
        showErrorBox(setup.backend, "Run - unknown exception!");
        reported = true;
    }
    if (reported) {
        // One box a run: what goes wrong in the teardown after it goes unsaid.
        try {
            // Shutdown is called here, before unique_ptr deletes the engine, so that an exception
            // from it is caught and the status is still returned.
            engine->Shutdown();
        } catch (...) {
        }
        return kExitErrorBox;
    }
    return exitStatusOf(engine->runEnd());
}

int hostMain(const EngineSetup& setup, std::u16string_view commandLine) {
    // Saved before the engine exists, so whatever the engine runs can already read it.
    saveCommandLine(commandLine);
    DisplaySize size = displaySizeFromCommandLine(commandLine, platform::kFrogDefaultScreenWidth,
                                                  platform::kFrogDefaultScreenHeight);
    return runGameEngine(setup, size.width, size.height);
}
