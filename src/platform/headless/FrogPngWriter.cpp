// libpng reports errors by longjmp, so the frame that calls setjmp (writePng) holds no
// object with a destructor; what it changes lives in the caller's PngWriteJob.

#include "platform/headless/FrogPngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "platform/Log.h"

namespace platform {

namespace {

// What frogWritePng565 has to release. It lives in that caller's frame because a local of writePng
// changed after setjmp would have no reliable value after the jump.
struct PngWriteJob {
    std::FILE* file;
    png_structp png;
    png_infop info;
    png_bytep rgb;  // malloc'd, one row
};

void onPngWriteError(png_structp png, png_const_charp message) {
    logLine("DISPLAY", "PNG: %s", message);
    // libpng requires that an error handler does not return. The jump lands at the setjmp in
    // writePng, which then returns false.
    png_longjmp(png, 1);
}

void onPngWriteWarning(png_structp, png_const_charp) {}

bool writePng(PngWriteJob* job, const uint16_t* pixels, uint32_t width, uint32_t height) {
    // Must stand before the libpng calls below, since an error in one of them comes back here with
    // a nonzero value.
    if (setjmp(png_jmpbuf(job->png))) {
        return false;
    }
    png_init_io(job->png, job->file);
    png_set_IHDR(job->png, job->info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(job->png, job->info);
    // Stored in the job and not in a local, so that the caller can free it even when a later row
    // fails and jumps out.
    job->rgb = static_cast<png_bytep>(std::malloc(static_cast<size_t>(width) * 3));
    if (job->rgb == nullptr) {
        // Does not return: it goes through onPngWriteError, so the null row is not written to
        // below.
        png_error(job->png, "out of memory");
    }
    for (uint32_t y = 0; y < height; ++y) {
        const uint16_t* in = pixels + static_cast<size_t>(y) * width;
        png_bytep out = job->rgb;
        for (uint32_t x = 0; x < width; ++x, out += 3) {
            uint32_t p = in[x];
            uint32_t r = p >> 11;
            uint32_t g = (p >> 5) & 0x3F;
            uint32_t b = p & 0x1F;
            // Red 16 becomes 128 | 4 = 132, and 132 >> 3 is 16 again; 31 becomes 248 | 7 = 255, so
            // full intensity stays full. Green has six bits: 32 becomes 128 | 2 = 130, and 130 >>
            // 2 is 32.
            out[0] = static_cast<png_byte>(r << 3 | r >> 2);
            out[1] = static_cast<png_byte>(g << 2 | g >> 4);
            out[2] = static_cast<png_byte>(b << 3 | b >> 2);
        }
        png_write_row(job->png, job->rgb);
    }
    png_write_end(job->png, nullptr);
    return true;
}

}  // namespace

bool frogWritePng565(const char* path, const uint16_t* pixels, int32_t width, int32_t height) {
    if (path == nullptr || pixels == nullptr || width < 1 || height < 1) {
        logLine("DISPLAY", "nothing to write as PNG");
        return false;
    }
    PngWriteJob job{std::fopen(path, "wb"), nullptr, nullptr, nullptr};
    if (job.file == nullptr) {
        logLine("DISPLAY", "[%s] cannot create file", path);
        return false;
    }
    job.png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngWriteError, onPngWriteWarning);
    if (job.png != nullptr) {
        job.info = png_create_info_struct(job.png);
    }
    // info stays null if either struct could not be made, so this one test covers both.
    bool written = job.info != nullptr && writePng(&job, pixels, static_cast<uint32_t>(width),
                                                   static_cast<uint32_t>(height));
    png_destroy_write_struct(job.png != nullptr ? &job.png : nullptr,
                             job.info != nullptr ? &job.info : nullptr);
    // Null when writePng failed before it had a row, which free accepts.
    std::free(job.rgb);
    // A failed close loses data as surely as a failed write.
    if (std::fclose(job.file) != 0) {
        written = false;
    }
    if (!written) {
        logLine("DISPLAY", "[%s] PNG not written", path);
        // Done after the close, as some systems refuse to remove an open file.
        std::remove(path);
    }
    return written;
}

}  // namespace platform
