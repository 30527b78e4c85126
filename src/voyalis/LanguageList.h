#pragma once
// The language list "lang.dat": the display names (LANG) and the codes (ID) of the game's
// languages, each ';'-separated, in one order. The menus index one list by the other, so
// a list whose counts differ is refused when it is read, at start-up.

#include "gamelib/StringManager.ptr.h"
#include "kvt/lang/DStringArray.ptr.h"

namespace voyalis {

// The name of the language list in the resources.
inline constexpr const char16_t* kLanguageListFile = u"lang.dat";

// Splits the table's LANG and ID values into names and codes (empty pieces kept).
// ScreenDataError naming the file when the two counts differ. A missing value reads as
// its key, one piece.
void readLanguageList(gamelib::StringManagerPtr table, kvt::lang::DStringArrayPtr& names,
                      kvt::lang::DStringArrayPtr& codes);

}  // namespace voyalis
