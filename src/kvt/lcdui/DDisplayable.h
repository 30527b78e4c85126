#pragma once
// Something the display can show: it has a size and knows whether it is on screen.

#include <cstdint>

#include "kvt/lang/DObject.h"
#include "kvt/lcdui/DDisplayable.ptr.h"

namespace kvt::microedition::lcdui {

class DDisplay;

class DDisplayable : public kvt::lang::DObject {
public:
    ~DDisplayable() override;

    // Nothing by default; the host never reports a change of size.
    virtual void sizeChanged(int32_t newWidth, int32_t newHeight);

    // True exactly while it is the display's current displayable.
    bool isShown() const { return shown; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }

protected:
    DDisplayable() = default;

    bool shown = false;
    int32_t height = 0;
    int32_t width = 0;
    // Held for the displayable's life and released by its destructor; nothing sets it here.
    kvt::lang::DObjectPtr owner;

private:
    friend class DDisplay;
};

}  // namespace kvt::microedition::lcdui
