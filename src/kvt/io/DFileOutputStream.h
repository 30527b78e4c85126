#pragma once
// Writes a plain file below the program's folder. Every failure of the file,
// and any use after close, throws IOException.

#include <cstdint>
#include <memory>

#include "kvt/io/DFileOutputStream.ptr.h"
#include "kvt/io/DOutputStream.h"
#include "kvt/lang/DString.h"

namespace platform {
class PlainFile;
}

namespace kvt::io {

class DFileOutputStream : public DOutputStream {
public:
    // Creates the file name below the program's folder (see ProgramFolder.h),
    // emptying it when it exists. A null name throws NullPointerException; a
    // missing folder, a folder of that name or a name that leads out of the
    // program's folder throws IOException.
    static DFileOutputStreamPtr open(kvt::lang::DStringPtr name);

    explicit DFileOutputStream(std::unique_ptr<platform::PlainFile> file);
    ~DFileOutputStream() override;

    // Calls close.
    void finalize() override;
    // Writes array[offset .. offset + length - 1]. A null array, a length of 0
    // or a range outside the array throws IOException.
    void writeArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) override;
    void write(int32_t value) override;
    // Hands what was written to the storage device.
    void flush() override;
    // Closes the file; nothing when it is closed.
    void close() override;

private:
    platform::PlainFile& openFile();

    std::unique_ptr<platform::PlainFile> file_;
};

}  // namespace kvt::io
