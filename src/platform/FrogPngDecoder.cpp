// PNG decoding with libpng. libpng reports errors by longjmp, so the frame that calls setjmp
// (decodePng) holds no object with a destructor, and everything it changes lives in a
// PngJob of its caller, whose values stay defined after the jump.

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "platform/FrogImage_local.h"
#include "platform/Log.h"

namespace platform {

namespace {

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

struct PngJob {
    PngSource source;
    png_structp png;
    png_infop info;
    png_bytep rgba;        // malloc'd: one row, or every row when the image is interlaced
    FrogSurface* surface;  // the result, deleted by the caller on failure
};

void onPngError(png_structp png, png_const_charp message) {
    logLine("IMAGE", "PNG: %s", message);
    png_longjmp(png, 1);
}

// Warnings (bad ancillary chunks and the like) do not stop the picture.
void onPngWarning(png_structp, png_const_charp) {}

void readPngBytes(png_structp png, png_bytep out, size_t count) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->offset) {
        png_error(png, "data ends early");
    }
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

// Without a branch, so that the compiler takes many pixels a step: every pixel of every
// picture passes here at start-up.
void convertRow(const png_byte* rgba, uint16_t* out, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) {
        const png_byte* pixel = rgba + 4 * static_cast<size_t>(x);
        const auto packed = static_cast<uint16_t>(frogPack565(pixel[0], pixel[1], pixel[2]));
        // All ones when the alpha is below 128.
        const auto transparent = static_cast<uint16_t>((pixel[3] >> 7) - 1u);
        out[x] =
            static_cast<uint16_t>((packed & ~transparent) | (kFrogTransparent565 & transparent));
    }
}

// True with job->surface filled; false after any libpng error.
bool decodePng(PngJob* job) {
    if (setjmp(png_jmpbuf(job->png))) {
        return false;
    }
    png_set_read_fn(job->png, &job->source, readPngBytes);
    png_set_user_limits(job->png, kFrogMaxSurfaceSide, kFrogMaxSurfaceSide);
    png_read_info(job->png, job->info);
    png_uint_32 width = png_get_image_width(job->png, job->info);
    png_uint_32 height = png_get_image_height(job->png, job->info);
    if (width == 0 || height == 0 || width > kFrogMaxSurfaceSide || height > kFrogMaxSurfaceSide) {
        png_error(job->png, "image size out of range");
    }

    // Every format becomes 8-bit RGBA: palettes and small greys expanded, tRNS made alpha,
    // 16 bits cut to 8, grey copied to RGB, opaque alpha added where there is none.
    png_set_expand(job->png);
    png_set_strip_16(job->png);
    png_set_gray_to_rgb(job->png);
    png_set_filler(job->png, 0xFF, PNG_FILLER_AFTER);
    int passes = png_set_interlace_handling(job->png);
    png_read_update_info(job->png, job->info);
    size_t rowBytes = png_get_rowbytes(job->png, job->info);
    if (rowBytes != static_cast<size_t>(width) * 4) {
        png_error(job->png, "unexpected row layout");
    }

    job->surface = FrogSurface::create(static_cast<int32_t>(width), static_cast<int32_t>(height));
    size_t rowsHeld = passes > 1 ? height : 1;
    job->rgba = static_cast<png_bytep>(std::malloc(rowBytes * rowsHeld));
    if (job->surface == nullptr || job->rgba == nullptr) {
        png_error(job->png, "out of memory");
    }
    if (passes > 1) {
        // Each pass adds its pixels to the rows the earlier passes left.
        for (int pass = 0; pass < passes; ++pass) {
            for (png_uint_32 y = 0; y < height; ++y) {
                png_read_row(job->png, job->rgba + y * rowBytes, nullptr);
            }
        }
        for (png_uint_32 y = 0; y < height; ++y) {
            convertRow(job->rgba + y * rowBytes, job->surface->row(static_cast<int32_t>(y)), width);
        }
    } else {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(job->png, job->rgba, nullptr);
            convertRow(job->rgba, job->surface->row(static_cast<int32_t>(y)), width);
        }
    }
    // Reading on to IEND makes a file cut short after its pixels fail too.
    png_read_end(job->png, nullptr);
    return true;
}

}  // namespace

FrogSurface* frogDecodePng(const uint8_t* data, size_t size) {
    PngJob job{PngSource{data, size, 0}, nullptr, nullptr, nullptr, nullptr};
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (job.png != nullptr) {
        job.info = png_create_info_struct(job.png);
    }
    bool decoded = job.info != nullptr && decodePng(&job);
    png_destroy_read_struct(job.png != nullptr ? &job.png : nullptr,
                            job.info != nullptr ? &job.info : nullptr, nullptr);
    std::free(job.rgba);
    if (!decoded) {
        delete job.surface;
        return nullptr;
    }
    return job.surface;
}

}  // namespace platform
