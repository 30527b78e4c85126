#pragma once
// The game's committed data (data/) served to the resource lookup as the archive serves it
// on a screen of one size: a name is tried bare (one leading "/" dropped), then below the
// size's folder. While it lives the screen has that size, the six fonts are loaded and
// GameLib::texts holds the English UI texts; all of it is released when it goes.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gamelib/GameLib.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ResourceLookup.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/StringManager.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/util/DHashtable.h"
#include "support/TestHelpers.h"

namespace voyalis::test {

class CommittedGameData {
public:
    CommittedGameData(int32_t width, int32_t height)
        : folder_(std::to_string(width) + "x" + std::to_string(height)),
          savedWidth_(gamelib::ScreenCanvas::screenWidth),
          savedHeight_(gamelib::ScreenCanvas::screenHeight) {
        previous_ = gamelib::ResourceLookup::setOpener(
            [this](kvt::lang::DStringPtr name) { return open(name->toUtf8()); });
        gamelib::ScreenCanvas::screenWidth = width;
        gamelib::ScreenCanvas::screenHeight = height;
        gamelib::ScreenCanvas::loadFonts(kvt::lang::DStringPtr(u""));
        auto texts = kvt::lang::dnew<gamelib::StringManager>();
        texts->load(kvt::lang::DStringPtr(u"res_en.dat"), true, true);
        gamelib::GameLib::texts = texts;
    }
    ~CommittedGameData() {
        gamelib::GameLib::texts = nullptr;
        gamelib::ScreenCanvas::fonts = nullptr;
        gamelib::ScreenCanvas::currentFont = 0;
        gamelib::ScreenCanvas::screenWidth = savedWidth_;
        gamelib::ScreenCanvas::screenHeight = savedHeight_;
        kvt::microedition::lcdui::DFont::fontCache = nullptr;
        gamelib::ResourceLookup::setOpener(std::move(previous_));
    }
    CommittedGameData(const CommittedGameData&) = delete;
    CommittedGameData& operator=(const CommittedGameData&) = delete;

    // A UTF-mode table of the data, loaded with reset.
    gamelib::StringManagerPtr table(const char16_t* name) const {
        auto manager = kvt::lang::dnew<gamelib::StringManager>();
        manager->load(kvt::lang::DStringPtr(name), true, true);
        return manager;
    }

    // How often each resource was opened (by the name asked for).
    int32_t opens(const std::string& name) const {
        auto found = opens_.find(name);
        return found == opens_.end() ? 0 : found->second;
    }

    // Names answered with these bytes instead of the data's file (empty: absent).
    std::map<std::string, std::string> overrides;

    static std::filesystem::path root() {
        return std::filesystem::path(MUNDORO_SOURCE_DIR) / "data";
    }

private:
    kvt::io::DInputStreamPtr open(const std::string& asked) {
        ++opens_[asked];
        if (auto found = overrides.find(asked); found != overrides.end()) {
            if (found->second.empty()) return nullptr;
            return bytes(found->second);
        }
        const std::string name = asked.rfind('/', 0) == 0 ? asked.substr(1) : asked;
        for (const std::filesystem::path& path : {root() / name, root() / folder_ / name}) {
            if (!std::filesystem::is_regular_file(path)) continue;
            std::ifstream in(path, std::ios::binary);
            return bytes(std::string(std::istreambuf_iterator<char>(in), {}));
        }
        return nullptr;
    }
    static kvt::io::DInputStreamPtr bytes(const std::string& content) {
        return kvt::lang::dnew<kvt::io::DByteArrayInputStream>(testsupport::arrayOf(content));
    }

    std::string folder_;
    int32_t savedWidth_;
    int32_t savedHeight_;
    std::map<std::string, int32_t> opens_;
    gamelib::ResourceLookup::Opener previous_;
};

}  // namespace voyalis::test
