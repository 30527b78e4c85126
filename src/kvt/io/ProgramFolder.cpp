#include "kvt/io/ProgramFolder.h"

#include <string_view>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DTextCodec.h"
#include "platform/ModulePath.h"

namespace kvt::io {

using kvt::lang::ExceptionCode::IOException;

std::string programFilePath(const kvt::lang::DString& name) {
    std::u16string units(name.units());
    for (char16_t& unit : units) {
        if (unit == u'\\') unit = u'/';
        if (unit == 0) kvt::lang::throwException(IOException);
    }
    // "//server/share" and "C:..." name places outside the folder on the
    // handheld's own system; ".." climbs out of it anywhere.
    const bool server = units.size() >= 2 && units[0] == u'/' && units[1] == u'/';
    const bool drive =
        units.size() >= 2 && units[1] == u':' &&
        ((units[0] >= u'A' && units[0] <= u'Z') || (units[0] >= u'a' && units[0] <= u'z'));
    if (server || drive) kvt::lang::throwException(IOException);
    // Each round moves start past one more separator.
    for (size_t start = 0; start <= units.size();) {
        size_t end = units.find(u'/', start);
        if (end == std::u16string::npos) end = units.size();
        if (std::u16string_view(units).substr(start, end - start) == u"..") {
            kvt::lang::throwException(IOException);
        }
        start = end + 1;
    }
    std::string path = platform::moduleDirectory();
    if (units.empty() || units[0] != u'/') path += '/';
    path += kvt::lang::textcodec::utf16ToUtf8(units);
    return path;
}

}  // namespace kvt::io
