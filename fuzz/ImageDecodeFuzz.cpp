// Images come from data files: any bytes must decode to an image or to IOException, never
// to a crash, a hang or a leak, with every load-time transform, and the image must then
// draw with every drawing transform.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/lcdui/DImage_local.h"
#include "platform/FrogSurface.h"

using namespace kvt::lang;
using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DImagePtr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the transforms; the rest are the image's bytes.
    const int32_t loadTransform = data[0] & 7;
    const int32_t drawTransform = (data[0] >> 3) & 7;
    DbyteArrayPtr bytes = dnew<DbyteArray>(static_cast<int32_t>(size - 1));
    if (size > 1) std::memcpy(bytes->data(), data + 1, size - 1);
    try {
        DImagePtr image = kvt::microedition::lcdui::loadImageEntry(
            dnew<kvt::io::DByteArrayInputStream>(bytes), loadTransform);
        std::unique_ptr<platform::FrogSurface> screen(platform::FrogSurface::create(24, 16));
        auto graphics = dnew<DGraphics>(screen.get());
        graphics->drawImage(image, 12, 8, DGraphics::HCENTER | DGraphics::VCENTER, drawTransform);
        graphics->drawImageAlpha(image, -3, -3, 128, 0);
    } catch (DExceptionBase& e) {
        rethrowUnlessClass(e, ExceptionCode::IOException);
    }
    return 0;
}
