#include "host/HostMain.h"

#include <memory>

#include "host/CGameEngine.h"
#include "host/CommandLine.h"
#include "host/ErrorBox.h"
#include "kvt/lang/DExceptionBase.h"

void runGameEngine(const EngineSetup& setup, int32_t width, int32_t height) {
    auto engine = std::make_unique<CGameEngine>(setup);
    bool reported = false;
    try {
        engine->Run(width, height);
    } catch (kvt::lang::DExceptionBase& e) {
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
            engine->Shutdown();
        } catch (...) {
        }
    }
}

int hostMain(const EngineSetup& setup, std::u16string_view commandLine) {
    saveCommandLine(commandLine);
    DisplaySize size = displaySizeFromCommandLine(commandLine, platform::kFrogDefaultScreenWidth,
                                                  platform::kFrogDefaultScreenHeight);
    runGameEngine(setup, size.width, size.height);
    return 0;
}
