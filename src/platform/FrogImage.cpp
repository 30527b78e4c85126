/*
 * Turns PNG or JPEG bytes into a new surface by comparing the leading bytes with two signatures
 * and handing the whole range to the matching decoder. The file version reads everything into
 * memory and then takes the same path, so a file name's extension plays no part.
 */
#include "platform/FrogImage.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/FrogImage_local.h"
#include "platform/Log.h"

namespace platform {

namespace {

constexpr long kMaxImageFileBytes = 64L << 20;

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const uint8_t kJpegSignature[3] = {0xFF, 0xD8, 0xFF};

}  // namespace

FrogSurface* frogLoadImageMemory(const uint8_t* first, const uint8_t* end) {
    // Equal pointers pass as size 0 and end at the "neither" message.
    if (first == nullptr || end == nullptr || end < first) {
        logLine("IMAGE", "no image data");
        return nullptr;
    }
    size_t size = static_cast<size_t>(end - first);
    // The length is tested first so that memcmp cannot read past the end of short data.
    if (size >= sizeof kPngSignature &&
        std::memcmp(first, kPngSignature, sizeof kPngSignature) == 0) {
        return frogDecodePng(first, size);
    }
    if (size >= sizeof kJpegSignature &&
        std::memcmp(first, kJpegSignature, sizeof kJpegSignature) == 0) {
        return frogDecodeJpeg(first, size);
    }
    logLine("IMAGE", "data is neither PNG nor JPEG (%zu bytes)", size);
    return nullptr;
}

FrogSurface* frogLoadImageFile(const char* path) {
    if (path == nullptr) {
        logLine("IMAGE", "no file name");
        return nullptr;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        logLine("IMAGE", "[%s] cannot open file", path);
        return nullptr;
    }
    // Stays -1 when the seek fails, so the check below covers seeking, measuring, the size limit
    // and rewinding together.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        size = std::ftell(file);
    }
    if (size < 0 || size > kMaxImageFileBytes || std::fseek(file, 0, SEEK_SET) != 0) {
        logLine("IMAGE", "[%s] cannot read file (size %ld)", path, size);
        std::fclose(file);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes size -1, so the file is still closed below and the caller
        // gets null instead of an exception.
        bytes.clear();
        size = -1;
    }
    size_t got = size < 0 ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // A file that shrank after it was measured fails here. An empty one passes, 0 bytes wanted and
    // 0 read, and is turned down by frogLoadImageMemory.
    if (size < 0 || got != bytes.size()) {
        logLine("IMAGE", "[%s] cannot read file", path);
        return nullptr;
    }
    FrogSurface* surface = frogLoadImageMemory(bytes.data(), bytes.data() + bytes.size());
    if (surface == nullptr) {
        logLine("IMAGE", "[%s] not decoded", path);
    }
    return surface;
}

}  // namespace platform
