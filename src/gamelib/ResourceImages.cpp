/*
 * Finds a picture by trying the png name and then the jpg name, and decodes the first one that
 * opens.
 */
#include <utility>

#include "gamelib/ResourceLookup.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/lcdui/DImage_local.h"

namespace gamelib {

using kvt::lang::DExceptionBase;
using kvt::microedition::lcdui::DImagePtr;

DImagePtr ResourceLookup::loadImage(kvt::lang::DStringPtr name) {
    if (name.isNull()) return nullptr;
    for (const char16_t* ending : {u".png", u".jpg"}) {
        kvt::io::DInputStreamPtr stream = open(name.plusLiteral(ending));
        if (stream.isNull()) continue;
        DImagePtr image;
        try {
            image = kvt::microedition::lcdui::loadImageEntry(
                stream, kvt::microedition::lcdui::DGraphics::TRANS_NONE);
        } catch (DExceptionBase& e) {
            // Drops a decoding failure of class Exception, leaving image null. The jpg is then not
            // tried, because only a png that cannot be opened moves the loop on.
            kvt::lang::rethrowUnlessClass(e, kvt::lang::ExceptionCode::Exception);
        }
        stream->close();
        return image;
    }
    return nullptr;
}

}  // namespace gamelib
