/*
 * Draws an atlas region by passing it back to its manager, together with the transform set last.
 */
#include "gamelib/GameImage.h"

#include <utility>

#include "gamelib/ImageManager.h"
#include "kvt/lang/DPtr.h"
#include "kvt/lcdui/DGraphics.h"

namespace gamelib {

GameImage::GameImage(ImageManager* owner, int32_t x, int32_t y, int32_t width, int32_t height)
    : owner_(owner), x_(x), y_(y), width_(width), height_(height) {}

GameImage::~GameImage() = default;

void GameImage::draw(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y) {
    // A caller may still hold the region after its manager let it go, so the cleared owner is
    // caught here.
    if (owner_ == nullptr) kvt::lang::throwNullPointer();
    owner_->drawImage(std::move(g), GameImagePtr(this), x, y, 0, transform_, false, 255);
}

void GameImage::setTransform(int32_t transform) { transform_ = transform; }

}  // namespace gamelib
