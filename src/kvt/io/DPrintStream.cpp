/*
 * Passes each call to output_ when there is one and otherwise does nothing. Without an output the
 * arguments are not looked at, so a bad range goes unnoticed.
 */
#include "kvt/io/DPrintStream.h"

#include <utility>

#include "kvt/lang/DbyteArray.h"

namespace kvt::io {

using kvt::lang::DbyteArrayPtr;

DPrintStream::DPrintStream(DOutputStreamPtr output) : output_(std::move(output)) {}

DPrintStream::~DPrintStream() = default;

void DPrintStream::finalize() { close(); }

void DPrintStream::writeArray(DbyteArrayPtr array, int32_t offset, int32_t length) {
    if (output_) output_->writeArray(std::move(array), offset, length);
}

// The inherited version would read the array's length even with no output.
void DPrintStream::writeAll(DbyteArrayPtr array) {
    if (output_) output_->writeAll(std::move(array));
}

void DPrintStream::write(int32_t value) {
    if (output_) output_->write(value);
}

void DPrintStream::flush() {
    if (output_) output_->flush();
}

void DPrintStream::close() {
    if (output_) output_->close();
}

}  // namespace kvt::io
