#pragma once
// Builds PNG files byte by byte for the decoder tests, without any image library: the
// pixel data goes into stored (uncompressed) deflate blocks, so any layout PNG allows can
// be written exactly, interlaced ones included.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testpng {

// Color types and their samples per pixel.
enum ColorType : uint8_t { grey = 0, rgb = 2, palette = 3, greyAlpha = 4, rgba = 6 };

inline int channels(ColorType type) {
    switch (type) {
        case grey:
            return 1;
        case rgb:
            return 3;
        case palette:
            return 1;
        case greyAlpha:
            return 2;
        case rgba:
            return 4;
    }
    return 0;
}

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 8;
    ColorType colorType = rgba;
    bool interlaced = false;
    std::vector<uint8_t> palette;   // RGB triples (PLTE)
    std::vector<uint8_t> trns;      // raw tRNS chunk contents, when not empty
    std::vector<uint32_t> samples;  // row by row, channels(colorType) samples a pixel
};

inline uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

inline void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// The zlib stream of data in stored blocks.
inline std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out{0x78, 0x01};
    size_t offset = 0;
    do {
        size_t n = std::min<size_t>(data.size() - offset, 65535);
        bool last = offset + n == data.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(~n));
        out.push_back(static_cast<uint8_t>(~n >> 8));
        out.insert(out.end(), data.begin() + static_cast<ptrdiff_t>(offset),
                   data.begin() + static_cast<ptrdiff_t>(offset + n));
        offset += n;
    } while (offset < data.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

// Appends one scanline (filter 0) of the pixels at columns x0, x0 + dx, ... of row y.
inline void scanline(std::vector<uint8_t>& raw, const Image& image, uint32_t y, uint32_t x0,
                     uint32_t dx) {
    raw.push_back(0);
    int n = channels(image.colorType);
    uint32_t bits = 0;
    int used = 0;
    for (uint32_t x = x0; x < image.width; x += dx) {
        for (int c = 0; c < n; ++c) {
            uint32_t v = image.samples[(static_cast<size_t>(y) * image.width + x) * n + c];
            if (image.bitDepth == 16) {
                raw.push_back(static_cast<uint8_t>(v >> 8));
                raw.push_back(static_cast<uint8_t>(v));
            } else if (image.bitDepth == 8) {
                raw.push_back(static_cast<uint8_t>(v));
            } else {
                bits = (bits << image.bitDepth) | v;
                used += image.bitDepth;
                if (used == 8) {
                    raw.push_back(static_cast<uint8_t>(bits));
                    bits = 0;
                    used = 0;
                }
            }
        }
    }
    if (used > 0) {
        raw.push_back(static_cast<uint8_t>(bits << (8 - used)));
    }
}

// Without samples the IDAT holds no rows: a file whose header lies about its data.
inline std::vector<uint8_t> encode(const Image& image) {
    std::vector<uint8_t> raw;
    if (image.samples.empty()) {
        // nothing
    } else if (image.interlaced) {
        // Adam7: start column, start row, column step, row step of the seven passes.
        const uint32_t pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : pass) {
            if (p[0] >= image.width || p[1] >= image.height) {
                continue;
            }
            for (uint32_t y = p[1]; y < image.height; y += p[3]) {
                scanline(raw, image, y, p[0], p[2]);
            }
        }
    } else {
        for (uint32_t y = 0; y < image.height; ++y) {
            scanline(raw, image, y, 0, 1);
        }
    }
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, image.width);
    put32(ihdr, image.height);
    ihdr.push_back(image.bitDepth);
    ihdr.push_back(image.colorType);
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(image.interlaced ? 1 : 0);
    chunk(out, "IHDR", ihdr);
    if (!image.palette.empty()) {
        chunk(out, "PLTE", image.palette);
    }
    if (!image.trns.empty()) {
        chunk(out, "tRNS", image.trns);
    }
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", {});
    return out;
}

}  // namespace testpng
