// Text tables come from data files: any bytes must load without a crash, a
// hang or a leak, in both modes, includes and value includes too.

#include <cstddef>
#include <cstdint>
#include <string>

#include "gamelib/ResourceLookup.h"
#include "gamelib/StringManager.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"

using namespace kvt::lang;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool utf = (data[0] & 1) != 0;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // Every name opens the same bytes, so any include line includes the input itself.
    auto previous = gamelib::ResourceLookup::setOpener([&](DStringPtr) -> kvt::io::DInputStreamPtr {
        DbyteArrayPtr array = dnew<DbyteArray>(static_cast<int32_t>(bytes.size()));
        for (size_t i = 0; i < bytes.size(); ++i)
            array->at(static_cast<int32_t>(i)) = static_cast<int8_t>(bytes[i]);
        return dnew<kvt::io::DByteArrayInputStream>(array);
    });
    {
        auto table = dnew<gamelib::StringManager>();
        try {
            table->load(DStringPtr(u"fuzz/table.dat"), utf, true);
            (void)table->get(DStringPtr(u"a"));
        } catch (DExceptionBase& e) {
            // A malformed text record is the one fault that reaches the caller.
            rethrowUnlessClass(e, ExceptionCode::UTFDataFormatException);
        }
    }
    gamelib::ResourceLookup::setOpener(std::move(previous));
    return 0;
}
