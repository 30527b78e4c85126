/*
 * Creates filled surfaces for tests and turns their pixels into values that can be compared whole,
 * either as numbers or as text. Both readers go row by row from the top and stop at the surface's
 * width.
 */
#pragma once
// Small helpers shared by the platform tests: owned surfaces, their pixels and ASCII
// pictures of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FrogSurface.h"

namespace platformtest {

inline constexpr uint16_t kPaper = 0x0000;
inline constexpr uint16_t kInk = 0xFFFF;

using SurfacePtr = std::unique_ptr<platform::FrogSurface>;

// Uses EXPECT because ASSERT can't be used in a function that returns a value. If creation fails,
// the test is marked as failed but goes on with a null pointer, so callers must check before they
// use it.
inline SurfacePtr makeSurface(int32_t width, int32_t height, uint16_t fill = kPaper) {
    SurfacePtr surface(platform::FrogSurface::create(width, height));
    EXPECT_NE(surface, nullptr) << "surface " << width << "x" << height << " created";
    if (surface != nullptr) {
        for (int32_t y = 0; y < height; ++y) {
            std::fill_n(surface->row(y), width, fill);
        }
    }
    return surface;
}

inline std::vector<uint16_t> pixelsOf(const platform::FrogSurface& surface) {
    std::vector<uint16_t> pixels;
    for (int32_t y = 0; y < surface.getHeight(); ++y) {
        pixels.insert(pixels.end(), surface.row(y), surface.row(y) + surface.getWidth());
    }
    return pixels;
}

// '.' for paper, '#' for ink, '?' for anything else.
inline std::vector<std::string> picture(const platform::FrogSurface& surface) {
    // One string per row, so a failed comparison shows the shape.
    std::vector<std::string> rows;
    for (int32_t y = 0; y < surface.getHeight(); ++y) {
        std::string row;
        for (int32_t x = 0; x < surface.getWidth(); ++x) {
            uint16_t p = surface.row(y)[x];
            row += p == kPaper ? '.' : p == kInk ? '#' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace platformtest
