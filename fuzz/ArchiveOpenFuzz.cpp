// Any bytes as the resource archive: opening fails with IOException or lists
// entries, and every listed entry opens with exactly its declared size or
// fails with IOException, without a crash, a hang or a leak.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kvt/io/D7zipInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "platform/ArchiveReader.h"
#include "platform/ModulePath.h"

using namespace kvt::io;
using namespace kvt::lang;

namespace {

// The input goes to a file below the program's folder, where the archive is
// looked for, under a name of its own for each fuzzing process.
struct InputFile {
    std::string name;
    std::string path;
    InputFile() {
        std::random_device random;
        name = "ArchiveOpenFuzz-" + std::to_string(random()) + ".7z";
        path = platform::moduleDirectory() + "/" + name;
    }
};

const InputFile& inputFile() {
    static const InputFile file;
    return file;
}

// libFuzzer may end the process without running destructors, so the file goes
// after every input.
struct RemoveWhenDone {
    const std::string& path;
    ~RemoveWhenDone() { std::remove(path.c_str()); }
};

void readEntry(const std::string& name) {
    DStringPtr entryName = DString::fromUtf8(name);
    try {
        D7zipInputStreamPtr stream = D7zipInputStream::open(entryName);
        const int32_t size = D7zipInputStream::entrySize(entryName);
        DbyteArrayPtr piece = dnew<DbyteArray>(4096);
        int64_t total = 0;
        // Every round takes at least one byte of an entry of at most 256 MB.
        for (;;) {
            int32_t n = stream->readArray(piece, 0, piece->length());
            if (n <= 0) break;
            total += n;
        }
        if (total != size || stream->read() != -1) std::abort();
    } catch (DExceptionBase& e) {
        rethrowUnlessClass(e, ExceptionCode::IOException);
    }
}

}  // namespace

// libarchive sizes some of its buffers from numbers in the archive's headers
// before it can check them (gigabytes for a damaged header), and copes when
// such a request fails, as it fails in the product where memory is not
// overcommitted. So here a request above 1 GB fails instead of stopping the
// run; our own code never asks for that much, and a failing operator new is
// still reported.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=1024";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const InputFile& file = inputFile();
    RemoveWhenDone removal{file.path};
    {
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return 0;
    }
    // The listing comes from the reader itself, as the runtime keeps no list.
    std::vector<std::string> names;
    {
        platform::ArchiveReader reader;
        if (reader.open(file.path) != platform::ArchiveStatus::Ok) return 0;
        for (const auto& entry : reader.entries()) names.push_back(entry.name);
    }
    try {
        D7zipInputStream::openArchive(DString::fromUtf8(file.name), u"");
    } catch (DExceptionBase& e) {
        rethrowUnlessClass(e, ExceptionCode::IOException);
        return 0;
    }
    for (const std::string& name : names) readEntry(name);
    D7zipInputStream::closeArchive();
    return 0;
}
