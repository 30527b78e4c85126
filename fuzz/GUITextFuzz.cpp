// Rich text may come from outside (the score server's reply): any bytes, as mark-up, must
// parse, lay out and paint without a crash, a hang or a leak. The only faults that may
// reach the caller are the parser's own: a malformed tag or a malformed number.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "guilib/GUIAnimation.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIText.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"

using namespace kvt::lang;
using kvt::microedition::lcdui::DFont;
using kvt::microedition::lcdui::DImage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // First byte: the text's alignment (bits 0-3) and whether newlines break (bit 4).
    const uint8_t flags = data[0];
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    {
        auto engine = gamelib::GUIEngine::getInstance();
        engine->setDefaultFont(dnew<gamelib::GUIFont>(DFont::getDefaultFont(), -1));
        // Tokens of every class the mark-up names, one that names itself and one that
        // doubles itself, so that the wrong classes and the caps are reached.
        engine->setToken(u"%w%", DStringPtr(u"two <br>words"));
        engine->setToken(u"%self%", DStringPtr(u"x<token token=%self%>"));
        engine->setToken(u"%double%", DStringPtr(u"<token token=%double%><token token=%double%>"));
        engine->setToken(u"%img%", DImage::createMutableImage(3, 5));
        engine->setToken(u"%anim%", dnew<gamelib::GUIAnimation>(DImage::createMutableImage(4, 2)));
        auto text = dnew<gamelib::GUIText>();
        text->align = flags & 15;
        text->newlineBreaks = (flags & 16) != 0;
        text->setToken(u"%own%", DStringPtr(u"<font face=system size=9 bold>own"));
        text->setText(DString::fromUtf8(bytes));
        auto frame = DImage::createMutableImage(64, 48);
        try {
            for (int32_t width : {1, 37, 240}) (void)text->getHeight(width);
            text->paint(frame->getGraphics(), -3, 2, 64, 48);
        } catch (DExceptionBase& e) {
            if (!e.isA(ExceptionCode::StringIndexOutOfBoundsException) &&
                !e.isA(ExceptionCode::NumberFormatException)) {
                throw;
            }
        }
        engine->shutdown();
    }
    return 0;
}
