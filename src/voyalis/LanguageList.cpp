/*
 * Reads the LANG and ID values of a loaded table, splits each at ';' and hands both lists over
 * only when they are equally long.
 */
#include "voyalis/LanguageList.h"

#include <string>

#include "gamelib/StringManager.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "voyalis/ScreenDataError.h"

namespace voyalis {

void readLanguageList(gamelib::StringManagerPtr table, kvt::lang::DStringArrayPtr& names,
                      kvt::lang::DStringArrayPtr& codes) {
    kvt::lang::DStringArrayPtr readNames = gamelib::StringManager::split(table->get(u"LANG"), u';');
    kvt::lang::DStringArrayPtr readCodes = gamelib::StringManager::split(table->get(u"ID"), u';');
    // With three names and no ID value, ID reads as its own key, so the fault says 3 names but 1
    // codes.
    if (readNames->length() != readCodes->length()) {
        throw ScreenDataError(kvt::lang::DStringPtr(kLanguageListFile)->toUtf8(),
                              std::to_string(readNames->length()) + " names (LANG) but " +
                                  std::to_string(readCodes->length()) +
                                  " codes (ID): each language needs both");
    }
    // Assigned after the check, so a throw leaves the caller's lists unchanged.
    names = readNames;
    codes = readCodes;
}

}  // namespace voyalis
