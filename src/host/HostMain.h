#pragma once
// The program's entry, after main has chosen the platform and the layers: the command line
// is saved and read, one engine runs to its end, and exceptions that escape it are
// reported in an error box.

#include <cstdint>
#include <string_view>

#include "host/EngineSetup.h"

// Saves the command line (the run-time property "app.commandline"), takes the display's
// size from its options (the device screen, 240x320, unless they give another) and runs
// one engine. Returns the process's exit status (host/ExitStatus.h): that of the run.
int hostMain(const EngineSetup& setup, std::u16string_view commandLine);

// Makes a CGameEngine, runs it and deletes it. An exception of the runtime that escapes
// the run shows "Run - unhadled exception 0x%x!\n%s\r\n%s" (code, class name, message), any
// other "Run - unknown exception!"; after the box the engine is torn down as after a normal
// end (a further exception from that is dropped) and deleted. Returns the exit status of
// how the run ended: kExitOk for a game that ran and was left and for a start that found
// another instance, else the failure's.
int runGameEngine(const EngineSetup& setup, int32_t width, int32_t height);
