// Atlas descriptions come from data files: any bytes must load or be refused with an
// IOException, never crash, hang or leak, and whatever loads must draw every region with
// every transform and every animation frame, mirrored or not, within its boxes' rules.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "gamelib/Animation.h"
#include "gamelib/AnimationArray.h"
#include "gamelib/GameImage.h"
#include "gamelib/GameImageArray.h"
#include "gamelib/ImageManager.h"
#include "gamelib/ResourceLookup.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/util/DHashtable.h"
#include "platform/FrogSurface.h"

using namespace kvt::lang;
using gamelib::ImageManager;
using kvt::microedition::lcdui::DGraphics;

namespace {

// An 8 x 6 RGB picture of distinct colours with a diagonal of key pixels.
const uint8_t kPicture[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x06, 0x08, 0x02, 0x00, 0x00, 0x00, 0x71, 0x67, 0x48,
    0xAC, 0x00, 0x00, 0x00, 0x62, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x1D, 0x8D, 0x31, 0x15, 0x40,
    0x21, 0x0C, 0xC4, 0x4E, 0x0A, 0x63, 0x65, 0x20, 0xA1, 0x12, 0x2A, 0x83, 0x31, 0x52, 0x2A, 0x85,
    0xB1, 0x32, 0xEA, 0xE4, 0x7F, 0x60, 0xBA, 0x97, 0x64, 0x38, 0x7D, 0xFA, 0x86, 0x98, 0x22, 0x04,
    0xE2, 0xE0, 0x16, 0x2D, 0x24, 0x63, 0x18, 0xD3, 0x08, 0xBB, 0x36, 0x8D, 0x6D, 0xB4, 0x9D, 0xE0,
    0x0C, 0x67, 0xFA, 0xB5, 0x38, 0xE9, 0x6C, 0xA7, 0xFD, 0x84, 0xC5, 0x58, 0xD7, 0xC6, 0x82, 0x45,
    0x2E, 0xF6, 0x43, 0x29, 0xEF, 0xCC, 0x24, 0x12, 0x92, 0x7C, 0xD8, 0x89, 0xEE, 0x79, 0x31, 0x8B,
    0x28, 0xA8, 0x77, 0x5E, 0x74, 0xF1, 0x03, 0x91, 0x78, 0x46, 0x55, 0x68, 0xA0, 0xF2, 0xB9, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

// Draws are bounded so that one input stays quick whatever counts it declares.
constexpr int32_t kMaxRegionsDrawn = 64;
constexpr int32_t kMaxAnimationsDrawn = 32;
constexpr int32_t kMaxFramesDrawn = 64;

kvt::io::DInputStreamPtr streamOf(const uint8_t* bytes, size_t size) {
    DbyteArrayPtr array = dnew<DbyteArray>(static_cast<int32_t>(size));
    if (size != 0) std::memcpy(array->data(), bytes, size);
    return dnew<kvt::io::DByteArrayInputStream>(array);
}

void drawEverything(ImageManager& atlas, const kvt::microedition::lcdui::DGraphicsPtr& g) {
    const int32_t regions = std::min(atlas.getImages()->length(), kMaxRegionsDrawn);
    for (int32_t i = 0; i < regions; ++i) {
        gamelib::GameImagePtr region = atlas.getImage(i);
        for (int32_t transform = 0; transform < 8; ++transform) {
            atlas.drawImage(g, region, 3, 2, DGraphics::HCENTER | DGraphics::BOTTOM, transform,
                            (transform & 1) != 0, 128);
        }
        region->draw(g, -1, 1);
        try {
            (void)atlas.createImage(i);
        } catch (DExceptionBase& e) {
            // A region of a negative side has no image of its size.
            rethrowUnlessClass(e, ExceptionCode::IllegalArgumentException);
        }
    }
    gamelib::AnimationArrayPtr animations = atlas.getAnimations();
    if (animations.isNull()) return;
    const int32_t count = std::min(animations->length(), kMaxAnimationsDrawn);
    for (int32_t a = 0; a < count; ++a) {
        gamelib::AnimationPtr animation = animations->get(a);
        if (animation.isNull()) continue;  // lost with the end of the file
        const int32_t frames = std::min(animation->getFrameCount(), kMaxFramesDrawn);
        for (int32_t f = 0; f < frames; ++f) {
            atlas.drawAnimation(g, a, 10, 10, f, -1, (f & 1) != 0, 255);
            (void)atlas.drawAnimationOnce(g, a, 0, 0, f);
            int32_t x = 0, y = 0, w = 0, h = 0;
            (void)animation->getRect(f, f, x, y, w, h);
        }
        int32_t x = 0, y = 0, w = 0, h = 0;
        (void)animation->findRect(0, x, y, w, h);
        (void)atlas.getAnimationWidth(a);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto previous =
        gamelib::ResourceLookup::setOpener([&](DStringPtr name) -> kvt::io::DInputStreamPtr {
            if (name->endsWith(DStringPtr(u".bin"))) return streamOf(data, size);
            if (name->endsWith(DStringPtr(u".png"))) return streamOf(kPicture, sizeof kPicture);
            return nullptr;
        });
    {
        auto atlas = dnew<ImageManager>();
        bool loaded = false;
        try {
            atlas->load(DStringPtr(u"fuzz/atlas"));
            loaded = true;
        } catch (DExceptionBase& e) {
            // A description cut short or breaking the rules; EOFException is of this class.
            rethrowUnlessClass(e, ExceptionCode::IOException);
        }
        if (loaded) {
            std::unique_ptr<platform::FrogSurface> screen(platform::FrogSurface::create(24, 16));
            auto graphics = dnew<DGraphics>(screen.get());
            drawEverything(*atlas, graphics);
        }
    }
    kvt::microedition::lcdui::DFont::fontCache = nullptr;
    gamelib::ResourceLookup::setOpener(std::move(previous));
    return 0;
}
