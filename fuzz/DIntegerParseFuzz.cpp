// Number parsing reads text from every data file of the game.

#include <cstddef>
#include <cstdint>
#include <string>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kvt::lang;
    std::u16string units;
    // Two bytes make one unit, low byte first, so 0x31 0x00 gives '1'; an odd last byte is
    // dropped.
    for (size_t i = 0; i + 1 < size; i += 2)
        units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    DStringPtr text = dnew<DString>(std::u16string_view(units));
    try {
        (void)DInteger::parseInt(text);
    } catch (DExceptionBase& e) {
        // Text that is no number ends here; an exception of another class goes on and stops the
        // run.
        rethrowUnlessClass(e, ExceptionCode::NumberFormatException);
    }
    (void)text->trim()->replaceString(DStringPtr(u"a"), DStringPtr(u"bb"));
    return 0;
}
