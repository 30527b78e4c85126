#pragma once
// Reads a plain file below the program's folder. Unlike the in-memory streams,
// read throws EOFException at the end of the file; the bulk reads give 0 there.
// Every failure of the file, and any use after close, throws IOException.

#include <cstdint>
#include <memory>

#include "kvt/io/DFileInputStream.ptr.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/DString.h"

namespace platform {
class PlainFile;
}

namespace kvt::io {

class DFileInputStream : public DInputStream {
public:
    // Opens the existing file name below the program's folder (see
    // ProgramFolder.h). A null name throws NullPointerException; a missing file,
    // a folder or a name that leads out of the folder throws IOException.
    static DFileInputStreamPtr open(kvt::lang::DStringPtr name);

    explicit DFileInputStream(std::unique_ptr<platform::PlainFile> file);
    ~DFileInputStream() override;

    // Calls close.
    void finalize() override;
    // The bytes from the position to the end of the file, at most 2^31 - 1.
    int32_t available() override;
    // Up to length bytes; 0 at the end. A null buffer throws NullPointerException,
    // a negative length IndexOutOfBoundsException.
    int32_t readBuffer(int8_t* buffer, int32_t length) override;
    // Up to length bytes into array[offset ..]; 0 at the end. A null array, a
    // length of 0 or a range outside the array throws IOException.
    int32_t readArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) override;
    // The next byte as 0..255; EOFException at the end of the file.
    int32_t read() override;
    // Closes the file; nothing when it is closed.
    void close() override;
    // Back to the start of the file; nothing once closed.
    void reset() override;
    // Moves by count from the position, backwards too, but neither before the
    // start (IOException) nor past the end (it stops there); the distance moved.
    int64_t skip(int64_t count) override;

private:
    platform::PlainFile& openFile();

    std::unique_ptr<platform::PlainFile> file_;
};

}  // namespace kvt::io
