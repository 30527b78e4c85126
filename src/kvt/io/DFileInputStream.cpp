/*
 * Reads a file through a platform handle that the stream alone owns. open turns the name into a
 * path in the program's folder and wraps the opened handle. A null file_ is the mark of a closed
 * stream: reads, skips and available get the handle from openFile, which throws on that mark,
 * while close and reset accept it. Negative results from the platform calls become IOException
 * here.
 */
#include "kvt/io/DFileInputStream.h"

#include <utility>

#include "kvt/io/ProgramFolder.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DbyteArray.h"
#include "platform/PlainFile.h"

namespace kvt::io {

using kvt::lang::DbyteArrayPtr;
using kvt::lang::DStringPtr;
using kvt::lang::throwException;
using kvt::lang::ExceptionCode::EOFException;
using kvt::lang::ExceptionCode::IndexOutOfBoundsException;
using kvt::lang::ExceptionCode::IOException;
using kvt::lang::ExceptionCode::NullPointerException;

DFileInputStreamPtr DFileInputStream::open(DStringPtr name) {
    if (!name) throwException(NullPointerException);
    auto file =
        platform::PlainFile::open(programFilePath(*name), platform::PlainFile::Access::Read);
    if (!file) throwException(IOException);
    return kvt::lang::dnew<DFileInputStream>(std::move(file));
}

DFileInputStream::DFileInputStream(std::unique_ptr<platform::PlainFile> file)
    : file_(std::move(file)) {}

// Defined here, where PlainFile is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
DFileInputStream::~DFileInputStream() = default;

void DFileInputStream::finalize() { close(); }

// Call this for each use of the file instead of dereferencing file_, so that use after close
// throws.
platform::PlainFile& DFileInputStream::openFile() {
    if (!file_) throwException(IOException);
    return *file_;
}

int32_t DFileInputStream::available() {
    platform::PlainFile& file = openFile();
    const int64_t position = file.position();
    const int64_t size = file.size();
    // Both values are tested before the subtraction, since a negative failure result would
    // otherwise be taken for a real position or size.
    if (position < 0 || size < 0) throwException(IOException);
    // A position past the end (the file shrank meanwhile) leaves nothing to read.
    const int64_t left = size > position ? size - position : 0;
    return left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left);
}

// Replaces the inherited loop, which waits for a negative read(); here read() throws at the end,
// so that loop would lose the count of a partly filled buffer.
int32_t DFileInputStream::readBuffer(int8_t* buffer, int32_t length) {
    if (buffer == nullptr) throwException(NullPointerException);
    if (length < 0) throwException(IndexOutOfBoundsException);
    const int64_t count = openFile().read(buffer, static_cast<size_t>(length));
    if (count < 0) throwException(IOException);
    return static_cast<int32_t>(count);
}

int32_t DFileInputStream::readArray(DbyteArrayPtr array, int32_t offset, int32_t length) {
    if (!array || length == 0) throwException(IOException);
    // NOTE: a range past the array's end is refused too; the file would
    // otherwise be read into memory beyond the array.
    if (offset < 0 || length < 0 ||
        static_cast<int64_t>(offset) + static_cast<int64_t>(length) > array->length()) {
        throwException(IOException);
    }
    const int64_t count = openFile().read(array->data() + offset, static_cast<size_t>(length));
    if (count < 0) throwException(IOException);
    return static_cast<int32_t>(count);
}

int32_t DFileInputStream::read() {
    uint8_t byte = 0;
    const int64_t count = openFile().read(&byte, 1);
    if (count < 0) throwException(IOException);
    // The end is an exception here, so callers that loop until -1 must catch it or test available
    // first.
    if (count == 0) throwException(EOFException);
    return byte;
}

// Releasing the handle leaves file_ null, so a second close, or finalize after close, does
// nothing.
void DFileInputStream::close() { file_.reset(); }

void DFileInputStream::reset() {
    if (file_) file_->seek(0);
}

int64_t DFileInputStream::skip(int64_t count) {
    platform::PlainFile& file = openFile();
    const int64_t position = file.position();
    const int64_t size = file.size();
    if (position < 0 || size < 0) throwException(IOException);
    // Refuses a move to before the start. -(count + 1) stays in range even for the smallest 64-bit
    // count, where -count would overflow. At position 5 a count of -5 passes, as 4 < 5, and -6
    // throws.
    if (count < 0 && -(count + 1) >= position) throwException(IOException);
    // When the position is already past the end, the end is taken to be the position, so a forward
    // skip moves by 0 and not backwards.
    const int64_t end = size > position ? size : position;
    // At position 30 of 50 bytes, a count of 100 becomes 20. Comparing with the room left avoids
    // adding a huge count to the position.
    const int64_t distance = count > end - position ? end - position : count;
    if (!file.seek(position + distance)) throwException(IOException);
    return distance;
}

}  // namespace kvt::io
