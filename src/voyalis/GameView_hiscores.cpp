// The high-score screens: a local table of ten rows, and the world table that the score
// server sent back. The world table's reply is outside text: every piece of it reaches the
// mark-up escaped, without control characters, and only so much of it is read.

#include <string>
#include <string_view>
#include <utility>

#include "gamelib/ImageFontArray.h"
#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIAction.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidget.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DStringBuffer.h"
#include "voyalis/GameView.h"
#include "voyalis/GameView_local.h"
#include "voyalis/HiscoreTable.h"

namespace voyalis {

using namespace gamelib;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using view::screenH;
using view::screenW;

namespace {

// Divides the three pieces of a reply row, while a line feed ends the row: "1-*-ABC-*-500" is
// shown as "1. ABC" on the left and "500" on the right.
constexpr std::u16string_view kSeparator = u"-*-";
// These row marks are also passed on as bare pointers through data(), so each must remain a view
// of a whole, zero-terminated literal.
constexpr std::u16string_view kRowStart = u"<ALIGN ALIGN=LEFT>";
constexpr std::u16string_view kScoreStart = u"<ALIGN ALIGN=RIGHT>";
constexpr std::u16string_view kRowEnd = u"<BR>";

// A piece of the reply as mark-up that shows it as it came, less its control characters.
void appendPiece(std::u16string& out, std::u16string_view piece) {
    std::u16string kept;
    kept.reserve(piece.size());
    for (char16_t c : piece) {
        // Control characters go before the escaping, so the escape sees the final text. A carriage
        // return left before a line feed disappears here too.
        if (c >= 0x20 && c != 0x7F) kept += c;
    }
    DStringPtr escaped = GUIText::escape(dnew<kvt::lang::DString>(std::u16string_view(kept)));
    out += escaped->units();
}

}  // namespace

// Turns the reply into mark-up row by row, eating the text from the front of body. The result
// starts with a line break, and a null reply gives just that break.
DStringPtr GameView::worldTableMarkup(DStringPtr reply) {
    std::u16string out(kRowEnd);
    if (reply.isNull()) return dnew<kvt::lang::DString>(std::u16string_view(out));
    std::u16string_view body = reply->units();
    // The limit is applied to UTF-16 units. A row cut short by it is treated like any other
    // incomplete row.
    if (body.size() > static_cast<size_t>(kReplyMaxBytes)) body = body.substr(0, kReplyMaxBytes);
    for (int32_t rows = 0; !body.empty() && rows < kReplyMaxRows; ++rows) {
        out += kRowStart;
        const size_t i = body.find(kSeparator);
        // What is left without a separator, such as a closing line of plain text, is not shown and
        // ends the table.
        if (i == std::u16string_view::npos) break;
        appendPiece(out, body.substr(0, i));
        body.remove_prefix(i + kSeparator.size());
        out += u". ";
        const size_t j = body.find(kSeparator);
        // A line without its second separator ends the table here.
        if (j == std::u16string_view::npos) break;
        appendPiece(out, body.substr(0, j));
        body.remove_prefix(j + kSeparator.size());
        out += kScoreStart;
        const size_t k = body.find(u'\n');
        // The last row may lack its line feed: the rest of the text is then its score, and the
        // emptied body ends the loop.
        if (k == std::u16string_view::npos) {
            appendPiece(out, body);
            body = {};
        } else {
            appendPiece(out, body.substr(0, k));
            body.remove_prefix(k + 1);
        }
        out += kRowEnd;
    }
    return dnew<kvt::lang::DString>(std::u16string_view(out));
}

// The frame shared by both tables. It returns the screen and hands the text widget back through
// the reference for the caller to fill; the screen already holds it as a child. A null leftId
// leaves the left soft key unlabelled.
GUIWidgetPtr GameView::createTableScreen(DStringPtr leftId, GUIWidgetPtr& textWidget) {
    GUIWidgetPtr screen = createModalScreen(std::move(leftId), u"BACK", nullptr);
    textWidget = dnew<GUIWidget>(-1);
    textWidget->setSize(screenW() - screenW() / 3, screenH());
    textWidget->parentAnchor = textWidget->anchor = GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER;
    screen->addChild(textWidget);
    screen->chainAction(GUI_EVENT_SOFT_RIGHT, GUI_ACTION_POP_SCREEN, 0, nullptr, nullptr);
    return screen;
}

GUIWidgetPtr GameView::createHiscoreScreen(HiscoreTablePtr table) {
    GUIWidgetPtr textWidget;
    GUIWidgetPtr screen = createTableScreen(nullptr, textWidget);
    DStringPtr out(u"");
    kvt::lang::DStringArrayPtr names = table->names();
    // A table without names gives a screen with no rows rather than an error.
    const int32_t rows = names.isNull() ? 0 : names->length();
    for (int32_t i = 0; i < rows; ++i) {
        // Each row takes the form of the world table's rows, with the rank counted from 1: index 0
        // with name ABC and score 500 becomes "1. ABC" and "500".
        out = out.plusLiteral(kRowStart.data())
                  .plusInt(i + 1)
                  .plusLiteral(u". ")
                  .plus(names->get(i))
                  .plusLiteral(kScoreStart.data())
                  .plusInt(table->scoreAt(i))
                  .plusLiteral(kRowEnd.data());
    }
    textWidget->setText(out);
    GUITextPtr t = textWidget->getGUIText();
    setTextFont(t, ScreenCanvas::fonts->get(ScreenCanvas::FONT_GAME_WHITE));
    t->align = GUI_ALIGN_VCENTER;
    return screen;
}

GUIWidgetPtr GameView::createWorldHiscoreScreen(HiscoreTablePtr table) {
    // A missing buffer and an empty reply are treated alike: both lead to the local table's
    // screen.
    kvt::lang::DStringBufferPtr buffer = table->replyBuffer();
    DStringPtr body = buffer.isNull() ? DStringPtr() : buffer->toString();
    // Decided before anything is built: a screen built and dropped would stay registered.
    if (body.isNull() || body->length() == 0) return createHiscoreScreen(table);

    GUIWidgetPtr textWidget;
    GUIWidgetPtr screen = createTableScreen(u"REFRESH_HISCORE", textWidget);
    // Chained behind the frame's own soft-left action, which sends fire to the screen.
    screen->chainAction(GUI_EVENT_SOFT_LEFT, ACTION_REFRESH_WORLD_HISCORES, 0, nullptr, nullptr);
    textWidget->setText(worldTableMarkup(body));
    setTextFont(textWidget->getGUIText(), ScreenCanvas::fonts->get(ScreenCanvas::FONT_GAME_WHITE));
    // Sets the margins that keep the text clear of the top and bottom bars, and adds the arrows.
    // The scroll position is set after that.
    addScrollArrows(textWidget, screen, true);
    textWidget->scrollUp(0);
    // No paging on the right soft key, because createTableScreen has given it to BACK.
    bindTextKeys(screen, textWidget, false);
    return screen;
}

}  // namespace voyalis
