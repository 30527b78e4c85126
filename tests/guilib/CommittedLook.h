#pragma once
// The game's committed 240 x 320 look for the widget tests: the files of data/240x320 served
// through the resource lookup (as "img/Menu.bin", "/menu_white_0.png", ...), the menu atlas
// and the bitmap fonts loaded from them. Holds what it loads; release it before the test
// ends.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gamelib/ImageFont.h"
#include "gamelib/ImageManager.h"
#include "kvt/lang/DString.h"
#include "support/MemoryResources.h"

namespace guitest {

// Animations of the menu atlas that the widget tests use.
constexpr int32_t MENU_BUTTON = 22;
constexpr int32_t MENU_SCROLL_THUMB = 26;
constexpr int32_t MENU_SCROLL_DOWN = 27;
constexpr int32_t MENU_SCROLL_TRACK = 28;
constexpr int32_t MENU_SCROLL_UP = 29;
constexpr int32_t MENU_SLIDER_KNOB = 35;
constexpr int32_t MENU_LEFT_SOFT_KEY = 5;
constexpr int32_t MENU_RIGHT_SOFT_KEY = 6;

class CommittedLook {
public:
    CommittedLook() {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(MUNDORO_SOURCE_DIR) / "data" / "240x320";
        for (const char* name : {"Menu.bin", "Menu.png"}) {
            resources_.files[std::string("img/") + name] = bytesOf(folder / "img" / name);
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().filename().string().rfind("menu", 0) == 0) {
                // Appended, not "/" + name: GCC 12 at -O3 warns falsely of an overlapping
                // copy there (-Wrestrict, its bug 105329).
                resources_.files[std::string("/").append(entry.path().filename().string())] =
                    bytesOf(entry.path());
            }
        }
        menu = kvt::lang::dnew<gamelib::ImageManager>();
        menu->load(kvt::lang::DString::fromUtf8("img/Menu"));
    }

    // A bitmap font of the folder, such as "/menu_white".
    gamelib::ImageFontPtr font(const std::string& name) {
        auto f = kvt::lang::dnew<gamelib::ImageFont>();
        f->load(kvt::lang::DString::fromUtf8(name));
        return f;
    }

    void release() { menu = nullptr; }

    gamelib::ImageManagerPtr menu;

private:
    static std::string bytesOf(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    testsupport::MemoryResources resources_;
};

}  // namespace guitest
