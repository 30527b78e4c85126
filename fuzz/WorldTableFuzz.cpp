// The world table's reply comes from the network: any bytes must turn into mark-up that
// parses, lays out and paints without an exception, a crash or a hang, in at most the rows
// the screen reads.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "guilib/GUIEngine.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIText.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "voyalis/GameView.h"

using namespace kvt::lang;
using kvt::microedition::lcdui::DFont;
using kvt::microedition::lcdui::DImage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One unit per byte received, as the reply buffer holds it.
    std::u16string units(data, data + size);
    {
        auto engine = gamelib::GUIEngine::getInstance();
        engine->setDefaultFont(dnew<gamelib::GUIFont>(DFont::getDefaultFont(), -1));
        DStringPtr markup = voyalis::GameView::worldTableMarkup(dnew<DString>(units));
        size_t rows = 0;
        for (size_t at = markup->units().find(u"<BR>"); at != std::u16string_view::npos;
             at = markup->units().find(u"<BR>", at + 1)) {
            ++rows;
        }
        if (rows > voyalis::GameView::kReplyMaxRows + 1) abort();
        auto text = dnew<gamelib::GUIText>();
        text->setText(markup);
        auto frame = DImage::createMutableImage(64, 48);
        try {
            for (int32_t width : {1, 160, 320}) (void)text->getHeight(width);
            text->paint(frame->getGraphics(), 0, 0, 64, 48);
        } catch (DExceptionBase&) {
            // Escaped pieces hold no tags: nothing of the reply may fail the parse.
            abort();
        }
        engine->shutdown();
    }
    return 0;
}
