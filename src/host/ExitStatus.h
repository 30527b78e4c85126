#pragma once
// The process's exit statuses, so that a launcher or a script can tell how a run ended. The
// boxes and lines the program shows stay as they are; only the status tells the kinds apart.

// The game ran and was left (or another instance runs and was brought to the front).
inline constexpr int kExitOk = 0;
// The game could not start: no game.dat or a broken one, a screen size the data does not
// hold, a message script that cannot be read.
inline constexpr int kExitStartFailed = 1;
// The window or the screen could not be made (no desktop to show it on).
inline constexpr int kExitNoWindow = 2;
// The run ended on an error box.
inline constexpr int kExitErrorBox = 3;
