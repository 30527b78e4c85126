#include "kvt/lcdui/DImage.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "kvt/io/D7zipInputStream.h"
#include "kvt/io/DFileInputStream.h"
#include "kvt/io/DInputStream.h"
#include "kvt/io/ProgramFolder.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lang/RuntimeProperties.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage_local.h"
#include "platform/FrogImage.h"
#include "platform/FrogRasterizer.h"
#include "platform/FrogSurface.h"

namespace kvt::microedition::lcdui {

using platform::frogLoadImageMemory;
using platform::FrogLockInfo;
using platform::FrogSurface;
using platform::kFrogMaxSurfaceSide;
using platform::kFrogTransparent565;

using kvt::io::DInputStreamPtr;
using kvt::lang::DbyteArray;
using kvt::lang::DbyteArrayPtr;
using kvt::lang::DExceptionBase;
using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::lang::rethrowUnlessClass;
using kvt::lang::throwException;
namespace ExceptionCode = kvt::lang::ExceptionCode;

namespace {

using SurfacePtr = std::unique_ptr<FrogSurface>;

constexpr size_t kMaxEntryBytes = size_t{64} << 20;
constexpr int32_t kReadChunk = 64 * 1024;

// The resource archive's entry of that name, or IOException when it has none.
DInputStreamPtr openArchiveEntry(DStringPtr name) { return kvt::io::D7zipInputStream::open(name); }

// "image.path" + name, falling back on the plain name when that entry cannot be opened;
// the plain name alone when the application has no such prefix.
DInputStreamPtr openImageEntry(DStringPtr name) {
    DStringPtr prefix = kvt::lang::getEngineAppProperty(DStringPtr(u"image.path"));
    if (!prefix.isNull() && prefix->length() > 0) {
        try {
            return openArchiveEntry(DString::concat(prefix, name));
        } catch (DExceptionBase& e) {
            rethrowUnlessClass(e, ExceptionCode::Exception);
        }
    }
    return openArchiveEntry(name);
}

std::vector<uint8_t> readToEnd(kvt::io::DInputStream& entry) {
    std::vector<uint8_t> bytes;
    int32_t chunk = std::clamp(entry.available(), 1, kReadChunk);
    DbyteArrayPtr buffer = dnew<DbyteArray>(chunk);
    // Every pass adds at least one byte, so the size limit ends the loop.
    for (;;) {
        int32_t got = entry.readArray(buffer, 0, chunk);
        if (got <= 0) break;
        got = std::min(got, chunk);
        if (bytes.size() + static_cast<size_t>(got) > kMaxEntryBytes) {
            throwException(ExceptionCode::IOException);
        }
        const uint8_t* first = reinterpret_cast<const uint8_t*>(buffer->data());
        bytes.insert(bytes.end(), first, first + got);
    }
    return bytes;
}

SurfacePtr newSurface(int32_t width, int32_t height) {
    SurfacePtr surface(FrogSurface::create(width, height));
    // Only memory can run out here: the sides are those of a decoded surface.
    if (surface == nullptr) throwException(ExceptionCode::IOException);
    return surface;
}

// The decoded pixels moved as the load-time transforms say: source (x, y) goes to
// 2: (w - 1 - x, y), 3: (w - 1 - x, h - 1 - y), 5: (h - 1 - y, x), 6: (y, w - 1 - x).
// Each source row is written along a line of the result, from the pixel its x = 0 goes to.
SurfacePtr transformed(SurfacePtr decoded, int32_t transform) {
    int32_t w = decoded->getWidth();
    int32_t h = decoded->getHeight();
    bool turned = transform == DGraphics::TRANS_ROT90 || transform == DGraphics::TRANS_ROT270;
    if (transform != DGraphics::TRANS_MIRROR && transform != DGraphics::TRANS_ROT180 && !turned) {
        return decoded;
    }
    SurfacePtr result = newSurface(turned ? h : w, turned ? w : h);
    FrogLockInfo in;
    FrogLockInfo out;
    if (!decoded->lock(in)) return result;  // no pixels: nothing to move
    if (!result->lock(out)) {
        decoded->unlock();
        return result;
    }
    ptrdiff_t inStride = in.pitch / 2;
    ptrdiff_t outStride = out.pitch / 2;
    for (ptrdiff_t y = 0; y < h; ++y) {
        ptrdiff_t start = 0;
        ptrdiff_t step = 0;
        switch (transform) {
            case DGraphics::TRANS_MIRROR:
                start = y * outStride + (w - 1);
                step = -1;
                break;
            case DGraphics::TRANS_ROT180:
                start = (h - 1 - y) * outStride + (w - 1);
                step = -1;
                break;
            case DGraphics::TRANS_ROT90:
                start = h - 1 - y;
                step = outStride;
                break;
            default:  // TRANS_ROT270
                start = (w - 1) * outStride + y;
                step = -outStride;
                break;
        }
        const uint16_t* row = in.pixels + y * inStride;
        ptrdiff_t index = start;
        for (ptrdiff_t x = 0; x < w; ++x, index += step) out.pixels[index] = row[x];
    }
    result->unlock();
    decoded->unlock();
    return result;
}

}  // namespace

DImagePtr adoptDecodedImage(SurfacePtr decoded, int32_t transform) {
    SurfacePtr surface = transformed(std::move(decoded), transform);
    surface->setColorKey(kFrogTransparent565);
    surface->findKeyUse();
    return DImagePtr(new DImage(std::move(surface), true));
}

namespace {

// The plain file of that name below the program's folder; null when there is none, so
// that the archive is asked instead. A name that leads out of the folder still throws.
DInputStreamPtr openPlainFile(const DStringPtr& name) {
    kvt::io::programFilePath(*name);
    try {
        return kvt::io::DFileInputStream::open(name);
    } catch (DExceptionBase& e) {
        rethrowUnlessClass(e, ExceptionCode::IOException);
    }
    return nullptr;
}

}  // namespace

DImagePtr loadImageEntry(DInputStreamPtr entry, int32_t transform) {
    std::vector<uint8_t> bytes = readToEnd(*entry);
    SurfacePtr decoded(frogLoadImageMemory(bytes.data(), bytes.data() + bytes.size()));
    if (decoded == nullptr) throwException(ExceptionCode::IOException);
    return adoptDecodedImage(std::move(decoded), transform);
}

DImage::DImage(SurfacePtr surface, bool immutable)
    : immutable_(immutable), surface_(std::move(surface)) {}

DImage::~DImage() = default;

DImagePtr DImage::createImage(DStringPtr name, int32_t transform) {
    if (DInputStreamPtr file = openPlainFile(name)) {
        std::vector<uint8_t> bytes = readToEnd(*file);
        file->close();
        SurfacePtr decoded(frogLoadImageMemory(bytes.data(), bytes.data() + bytes.size()));
        if (decoded != nullptr) return adoptDecodedImage(std::move(decoded), transform);
    }
    DInputStreamPtr entry = openImageEntry(name);
    return loadImageEntry(entry, transform);
}

DImagePtr DImage::createImage(DInputStreamPtr stream) {
    return loadImageEntry(std::move(stream), DGraphics::TRANS_NONE);
}

DImagePtr DImage::createMutableImage(int32_t width, int32_t height) {
    if (width < 0 || height < 0 || width > kFrogMaxSurfaceSide || height > kFrogMaxSurfaceSide) {
        throwException(ExceptionCode::IllegalArgumentException);
    }
    SurfacePtr surface(FrogSurface::create(width, height));
    if (surface == nullptr) throwException(ExceptionCode::IllegalArgumentException);
    surface->setColorKey(kFrogTransparent565);
    DImagePtr image(new DImage(std::move(surface), false));
    DGraphicsPtr graphics = image->getGraphics();
    graphics->setColor(0xFFFFFF);
    graphics->fillRect(0, 0, width - 1, height - 1);
    return image;
}

DGraphicsPtr DImage::getGraphics() {
    return dnew<DGraphics>(surface_.get(), kvt::lang::DObjectPtr(this));
}

int32_t DImage::getWidth() const { return surface_->getWidth(); }

int32_t DImage::getHeight() const { return surface_->getHeight(); }

DImage::Area DImage::opaqueArea(int32_t x, int32_t y, int32_t width, int32_t height) const {
    const FrogSurface& surface = *surface_;
    const int32_t left = std::max(x, 0);
    const int32_t top = std::max(y, 0);
    const int32_t right =
        static_cast<int32_t>(std::min<int64_t>(int64_t{x} + width, surface.getWidth()));
    const int32_t bottom =
        static_cast<int32_t>(std::min<int64_t>(int64_t{y} + height, surface.getHeight()));
    if (right <= left || bottom <= top) return Area{};
    const int32_t key = surface.getColorKey();
    if (key < 0) return Area{left, top, right - left, bottom - top};
    // The first and last inked rows, found from either end; between them only the columns
    // outside the inked span found so far are looked at. Every font's glyph table is built
    // from these areas at start-up.
    const auto inkedAt = [&](int32_t row, int32_t from, int32_t to) {
        const uint16_t* pixels = surface.row(row);
        while (from < to && pixels[from] == key) ++from;
        return from;
    };
    int32_t inkTop = top;
    int32_t inkLeft = right;
    while (inkTop < bottom && (inkLeft = inkedAt(inkTop, left, right)) == right) ++inkTop;
    if (inkTop == bottom) return Area{};
    int32_t inkBottom = bottom;
    while (inkedAt(inkBottom - 1, left, right) == right) --inkBottom;
    int32_t inkRight = inkLeft + 1;
    for (int32_t row = inkTop; row < inkBottom; ++row) {
        inkLeft = std::min(inkLeft, inkedAt(row, left, inkLeft));
        const uint16_t* pixels = surface.row(row);
        for (int32_t column = right; column > inkRight; --column) {
            if (pixels[column - 1] != key) {
                inkRight = column;
                break;
            }
        }
    }
    return Area{inkLeft, inkTop, inkRight - inkLeft, inkBottom - inkTop};
}

}  // namespace kvt::microedition::lcdui
