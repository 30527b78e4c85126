// JPEG decoding with libjpeg (the 62 interface, reading from memory). libjpeg's error_exit
// would end the process; ours logs and longjmps back into decodeJpeg, whose frame holds no
// object with a destructor. Everything changed after setjmp lives in the caller's JpegJob.

// clang-format off
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstdlib>

#include "platform/FrogImage_local.h"
#include "platform/Log.h"

namespace platform {

namespace {

// The manager comes first so that libjpeg's err pointer leads back to the jump buffer.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

struct JpegJob {
    jpeg_decompress_struct cinfo;
    JpegFailure failure;
    JSAMPLE* rgb;          // malloc'd, one row of RGB triples
    FrogSurface* surface;  // the result, deleted by the caller on failure
};

[[noreturn]] void onJpegError(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    logLine("IMAGE", "JPEG: %s", message);
    std::longjmp(reinterpret_cast<JpegFailure*>(cinfo->err)->jump, 1);
}

// Warnings are quiet, except that data ending early (which libjpeg would pad with grey)
// fails like an error: a truncated file yields no picture.
void onJpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        onJpegError(cinfo);
    }
}

// True with job->surface filled; false after any libjpeg error.
bool decodeJpeg(JpegJob* job, const uint8_t* data, size_t size) {
    if (setjmp(job->failure.jump)) {
        return false;
    }
    j_decompress_ptr cinfo = &job->cinfo;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    if (cinfo->image_width > static_cast<JDIMENSION>(kFrogMaxSurfaceSide) ||
        cinfo->image_height > static_cast<JDIMENSION>(kFrogMaxSurfaceSide)) {
        logLine("IMAGE", "JPEG: %ux%u is larger than %dx%d", cinfo->image_width,
                cinfo->image_height, kFrogMaxSurfaceSide, kFrogMaxSurfaceSide);
        return false;
    }
    cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);
    JDIMENSION width = cinfo->output_width;
    JDIMENSION height = cinfo->output_height;
    if (cinfo->output_components != 3 || width == 0 || height == 0 ||
        width > static_cast<JDIMENSION>(kFrogMaxSurfaceSide) ||
        height > static_cast<JDIMENSION>(kFrogMaxSurfaceSide)) {
        logLine("IMAGE", "JPEG: unexpected output layout");
        return false;
    }
    job->surface = FrogSurface::create(static_cast<int32_t>(width), static_cast<int32_t>(height));
    job->rgb = static_cast<JSAMPLE*>(std::malloc(static_cast<size_t>(width) * 3));
    if (job->surface == nullptr || job->rgb == nullptr) {
        logLine("IMAGE", "JPEG: out of memory");
        return false;
    }
    while (cinfo->output_scanline < height) {
        JDIMENSION y = cinfo->output_scanline;
        JSAMPROW row = job->rgb;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
            logLine("IMAGE", "JPEG: no scanline %u", y);
            return false;
        }
        uint16_t* out = job->surface->row(static_cast<int32_t>(y));
        const JSAMPLE* p = job->rgb;
        for (JDIMENSION x = 0; x < width; ++x, p += 3) {
            out[x] = frogPack565(p[0], p[1], p[2]);
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

FrogSurface* frogDecodeJpeg(const uint8_t* data, size_t size) {
    JpegJob job{};
    job.cinfo.err = jpeg_std_error(&job.failure.manager);
    job.failure.manager.error_exit = onJpegError;
    job.failure.manager.emit_message = onJpegMessage;
    bool decoded = decodeJpeg(&job, data, size);
    // Also safe when creation never finished: the struct started zeroed.
    jpeg_destroy_decompress(&job.cinfo);
    std::free(job.rgb);
    if (!decoded) {
        delete job.surface;
        return nullptr;
    }
    return job.surface;
}

}  // namespace platform
