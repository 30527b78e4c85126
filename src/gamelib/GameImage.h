#pragma once
// One region of an image atlas: a rectangle of its manager's picture, drawn straight from
// that picture under a narrowed clip (ImageManager::drawImage). User-interface thread only.

#include <cstdint>

#include "gamelib/GameImage.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lcdui/DGraphics.ptr.h"

namespace gamelib {

class ImageManager;

class GameImage : public kvt::lang::DObject {
public:
    // The rectangle (x, y, width, height) of owner's atlas picture, transform 0.
    // NOTE: owner is not counted, as the manager holds its regions: a count would keep both
    // alive for ever. The manager clears it when it lets the region go.
    GameImage(ImageManager* owner, int32_t x, int32_t y, int32_t width, int32_t height);
    ~GameImage() override;

    // ImageManager::drawImage of this region through its owner at (x, y) with anchor 0,
    // this region's transform, not opaque, alpha 255. NullPointerException once the
    // manager has let the region go (loaded again or gone).
    void draw(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y);
    // The transform draw uses (DGraphics::TRANS_...); the rectangle stays the region's
    // place in the atlas picture.
    virtual void setTransform(int32_t transform);
    int32_t getTransform() const { return transform_; }

    int32_t getX() const { return x_; }
    int32_t getY() const { return y_; }
    int32_t getWidth() const { return width_; }
    int32_t getHeight() const { return height_; }
    // Null once the manager has let the region go.
    ImageManager* getOwner() const { return owner_; }

private:
    friend class ImageManager;

    ImageManager* owner_;
    int32_t x_;
    int32_t y_;
    int32_t width_;
    int32_t height_;
    int32_t transform_ = 0;
};

}  // namespace gamelib
