// libFuzzer entry for the text record reader. Arbitrary bytes are read as a run of records:
// each must give a text or end in EOFException or UTFDataFormatException, and a text that
// fits a record again must read back unchanged after it is written.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/io/DByteArrayOutputStream.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/io/DDataOutputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"

namespace {

using namespace kvt::io;
using namespace kvt::lang;

void checkRewrite(const DStringPtr& text) {
    auto sink = dnew<DByteArrayOutputStream>();
    try {
        dnew<DDataOutputStream>(sink)->writeUTF(text);
    } catch (DExceptionBase& e) {
        // U+0000 read from a raw 0 byte takes two bytes when written, so a full record may not fit.
        if (e.code() != ExceptionCode::UTFDataFormatException) __builtin_trap();
        return;
    }
    auto reader = dnew<DDataInputStream>(dnew<DByteArrayInputStream>(sink->toByteArray()));
    DStringPtr back = reader->readUTF();
    if (back->units() != text->units()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    auto bytes = dnew<DbyteArray>(static_cast<int32_t>(size));
    if (size > 0) std::memcpy(bytes->data(), data, size);
    auto in = dnew<DDataInputStream>(dnew<DByteArrayInputStream>(bytes));
    // Every record, good or bad, consumes its two count bytes: at most size / 2 + 1 passes.
    for (;;) {
        try {
            checkRewrite(in->readUTF());
        } catch (DExceptionBase& e) {
            if (e.code() == ExceptionCode::EOFException) break;
            if (e.code() != ExceptionCode::UTFDataFormatException) __builtin_trap();
        }
    }
    return 0;
}
