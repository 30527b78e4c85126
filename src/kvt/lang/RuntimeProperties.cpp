/*
 * Answers property lookups by testing the key against literals in turn; the string and the integer
 * getter have separate key sets that share only system.eventbasedloop. Constant answers are
 * written here, device answers come from the platform layer, and loop or application answers come
 * from the EngineHost installed at the moment of the call. No answer is cached here, so installing
 * or removing a host affects the next lookup.
 */
#include "kvt/lang/RuntimeProperties.h"

#include <string>
#include <utility>

#include "kvt/lang/DString.h"
#include "kvt/lang/EngineHost.h"
#include "platform/Environment.h"
#include "platform/ModulePath.h"
#include "platform/PlatformType.h"

namespace kvt::lang {

namespace {

struct IntPropertyRow {
    const char16_t* key;
    int32_t value;
};

// The answers that never change; the device's input and the loop flag are asked for.
constexpr IntPropertyRow kFixedIntProperties[] = {
    {u"platform.type", 2},       {u"input.qwerty", -1},
    {u"input.mouse", 0},         {u"sound.stereo", 1},
    {u"sound.bps", 16},          {u"sound.frequency", 44100},
    {u"sound.sfx_channels", 32}, {u"sound.music_channels", 16},
    {u"platform.browser", 1},
};

// Having no host counts as a loop that is not event-based, so the getters then answer "false" and
// 0.
bool isEventBasedLoop() {
    EngineHost* host = EngineHost::current();
    return host != nullptr && host->isEventBasedLoop();
}

DStringPtr newString(std::u16string_view units) { return dnew<DString>(units); }

}  // namespace

DStringPtr getProperty(DStringPtr key) {
    // The parameter keeps its count until the return, so this bare pointer stays valid through the
    // comparisons.
    DString* k = key.get();
    if (k->equalsLiteral(u"app.commandline")) {
        EngineHost* host = EngineHost::current();
        // The command line is a temporary that lives until the end of this statement; the new
        // DString copies its units before then.
        return newString(host != nullptr ? host->commandLine() : std::u16string());
    }
    if (k->equalsLiteral(u"file.separator")) return newString(u"\\");
    if (k->equalsLiteral(u"app.fullpath")) return DString::fromUtf8(platform::moduleDirectory());
    if (k->equalsLiteral(u"archive.name")) return newString(u"game.dat");
    if (k->equalsLiteral(u"archive.password")) return newString(u"");
    if (k->equalsLiteral(u"platform.string")) return DString::fromUtf8(platform::platformType());
    if (k->equalsLiteral(u"system.eventbasedloop")) {
        return newString(isEventBasedLoop() ? u"true" : u"false");
    }
    return nullptr;
}

int32_t getIntProperty(DStringPtr key) {
    DString* k = key.get();
    for (const IntPropertyRow& row : kFixedIntProperties) {
        // The row for input.qwerty holds -1, so its answer looks the same as the one for an
        // unknown key.
        if (k->equalsLiteral(row.key)) return row.value;
    }
    // NOTE: a device that is not a "PocketPC" counts as having no touch screen;
    // no touch driver is probed.
    if (k->equalsLiteral(u"input.touchscreen"))
        return platform::platformType() == "PocketPC" ? 1 : 0;
    if (k->equalsLiteral(u"input.softkeys"))
        return platform::platformType() == "SmartPhone" ? 1 : 0;
    if (k->equalsLiteral(u"system.eventbasedloop")) return isEventBasedLoop() ? 1 : 0;
    return -1;
}

DStringPtr getEngineAppProperty(DStringPtr key) {
    EngineHost* host = EngineHost::current();
    if (host == nullptr) return nullptr;
    return host->getAppProperty(std::move(key));
}

std::optional<std::string> getEnvironmentSetting(const char* name) {
    return platform::environmentValue(name);
}

void requestTick() {
    EngineHost* host = EngineHost::current();
    if (host != nullptr) host->requestTick();
}

}  // namespace kvt::lang
