/*
 * Writes bytes to a file through a platform handle that the stream alone owns. open resolves the
 * name to a path in the program's folder and wraps the handle. Writes and flush reach it through
 * openFile, which throws once close has made file_ null, so flush has to come before close.
 */
#include "kvt/io/DFileOutputStream.h"

#include <utility>

#include "kvt/io/ProgramFolder.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DbyteArray.h"
#include "platform/PlainFile.h"

namespace kvt::io {

using kvt::lang::DbyteArrayPtr;
using kvt::lang::DStringPtr;
using kvt::lang::throwException;
using kvt::lang::ExceptionCode::IOException;
using kvt::lang::ExceptionCode::NullPointerException;

DFileOutputStreamPtr DFileOutputStream::open(DStringPtr name) {
    if (!name) throwException(NullPointerException);
    auto file =
        platform::PlainFile::open(programFilePath(*name), platform::PlainFile::Access::Write);
    if (!file) throwException(IOException);
    return kvt::lang::dnew<DFileOutputStream>(std::move(file));
}

DFileOutputStream::DFileOutputStream(std::unique_ptr<platform::PlainFile> file)
    : file_(std::move(file)) {}

// Defined here because deleting the handle needs the full PlainFile type, which the header only
// declares.
DFileOutputStream::~DFileOutputStream() = default;

void DFileOutputStream::finalize() { close(); }

platform::PlainFile& DFileOutputStream::openFile() {
    if (!file_) throwException(IOException);
    return *file_;
}

void DFileOutputStream::writeArray(DbyteArrayPtr array, int32_t offset, int32_t length) {
    // A length of 0 is an error here, unlike in the in-memory stream, so callers must leave out
    // empty writes.
    if (!array || length == 0) throwException(IOException);
    // NOTE: a range past the array's end is refused too; memory beyond the
    // array would otherwise go into the file.
    if (offset < 0 || length < 0 ||
        static_cast<int64_t>(offset) + static_cast<int64_t>(length) > array->length()) {
        throwException(IOException);
    }
    if (!openFile().write(array->data() + offset, static_cast<size_t>(length))) {
        throwException(IOException);
    }
}

void DFileOutputStream::write(int32_t value) {
    // Keeps the low 8 bits, so 300 is written as 44 and -1 as 255.
    const uint8_t byte = static_cast<uint8_t>(value);
    if (!openFile().write(&byte, 1)) throwException(IOException);
}

void DFileOutputStream::flush() {
    if (!openFile().flush()) throwException(IOException);
}

// A repeated close finds file_ null and does nothing, which lets finalize call it at any time.
void DFileOutputStream::close() { file_.reset(); }

}  // namespace kvt::io
