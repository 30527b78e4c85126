/*
 * Checks a widget by itself and in its tree: links and layers, placement on the screen, client
 * area and content bounds, painting, key delivery, and life and death in the engine's registry.
 * Placement is read through rectToScreen(), which carries a rectangle from the widget's own
 * coordinates through its ancestors to the screen. Many tests write fields such as flags directly,
 * to reach a state without the events a setter might send. The lifetime tests compare the
 * registry's order and the number of live objects before and after, so the order in which those
 * snapshots are taken matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "guilib/GUIAnimation.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIText.h"
#include "guilib/GUIWidgetAnimation.h"
#include "guilib/GuiFixture.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/util/DVector.h"
#include "support/TestHelpers.h"

namespace {

using namespace gamelib;
using guitest::RecordingWidgetPtr;
using kvt::lang::dnew;
using lcduitest::Picture;
using testsupport::thrownCode;
namespace Code = kvt::lang::ExceptionCode;

using GUIWidgetTest = guitest::GuiTest;

// Throws from its constructor after the base has registered it, holding a reference to
// itself, an action bound on itself and a skin, as the standard widgets' constructors do.
class FailingWidget : public GUIWidget {
public:
    // The local self goes when the throw unwinds, but the bound action still names the widget as
    // its target. That ring from the widget through its action back to itself has to be broken, or
    // the live-object count in the test would stay raised.
    explicit FailingWidget(int32_t id) : GUIWidget(id) {
        GUIWidgetPtr self(this);
        addAction(GUI_EVENT_CLICK, GUI_ACTION_NONE, 0, self, nullptr);
        addColorSkin(GUI_PART_FILL, 0x112233, -1, 0, 0);
        throw kvt::lang::DExceptionBase(Code::IllegalStateException);
    }
};

// The registry's widgets, in order.
std::vector<const kvt::lang::DObject*> registryOf(const GUIEnginePtr& engine) {
    // Raw pointers, so a snapshot owns nothing and keeps no widget alive. They serve for comparing
    // identity and order only; after a widget is freed its entry must not be followed.
    std::vector<const kvt::lang::DObject*> out;
    for (int32_t i = 0; i < engine->widgets->size(); ++i) {
        out.push_back(engine->widgets->elementAt(i));
    }
    return out;
}

TEST_F(GUIWidgetTest, AddChildMovesAWidgetBetweenParentsAndRefusesACycle) {
    auto a = widget(0, 0, 10, 10);
    auto b = widget(0, 0, 10, 10);
    auto child = widget(0, 0, 5, 5, a);
    // No removal from a is needed first: adding takes the child out of its old parent's list, so
    // it never stands in two lists.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), b);
    EXPECT_EQ(a->getChildren(GUI_LAYER_CONTENT)->size(), 0);
    EXPECT_EQ(b->getChildren(GUI_LAYER_CONTENT)->size(), 1);

    auto grandchild = widget(0, 0, 1, 1, child);
    // The chain is b, child, grandchild. Putting b under grandchild would close a ring that a walk
    // over parents or children never leaves; adding a widget to itself is the shortest such ring.
    EXPECT_EQ(thrownCode([&] { grandchild->addChild(b); }), Code::IllegalArgumentException);
    EXPECT_EQ(thrownCode([&] { child->addChild(child); }), Code::IllegalArgumentException);
    EXPECT_EQ(b->getParent(), nullptr) << "nothing changed";
    EXPECT_EQ(child->getParent(), b);
    EXPECT_EQ(grandchild->getChildren(GUI_LAYER_CONTENT)->size(), 0);

    // A null child is not an error: a new widget with id -1 is made, added and returned.
    GUIWidgetPtr blank = a->addChild(nullptr);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->id, -1);
    EXPECT_EQ(blank->getParent(), a);
}

TEST_F(GUIWidgetTest, LayersAndOrder) {
    auto parent = widget(0, 0, 10, 10);
    auto first = widget(0, 0, 1, 1, parent);
    auto second = widget(0, 0, 1, 1, parent);
    // The front is the end of the layer's list, so first goes from index 0 to index 1.
    first->bringToFront();
    EXPECT_EQ(parent->getChildren(GUI_LAYER_CONTENT)->elementAt(1), first.ptr());
    // Changing the layer of an attached widget moves it between its parent's lists at once,
    // without removing and adding it again.
    second->setLayer(GUI_LAYER_OVERLAY);
    EXPECT_EQ(parent->getChildren(GUI_LAYER_CONTENT)->size(), 1);
    EXPECT_EQ(parent->getChildren(GUI_LAYER_OVERLAY)->elementAt(0), second.ptr());
    // A refused layer must leave the widget where it was: its layer still names the list that
    // holds it, and the removal below depends on that.
    EXPECT_EQ(thrownCode([&] { second->setLayer(3); }), Code::ArrayIndexOutOfBoundsException);
    EXPECT_EQ(second->layer, GUI_LAYER_OVERLAY);
    parent->removeChild(second);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(parent->getChildren(GUI_LAYER_OVERLAY)->size(), 0);
}

TEST_F(GUIWidgetTest, FindByIdSearchesLayersInOrderAndSubtreesDepthFirst) {
    auto root = widget(0, 0, 10, 10);
    auto content = widget(0, 0, 1, 1, root, 1);
    auto decoration = widget(0, 0, 1, 1, nullptr, 2);
    decoration->setLayer(GUI_LAYER_DECORATION);
    root->addChild(decoration);
    auto grandchild = widget(0, 0, 1, 1, nullptr, 7);
    grandchild->setLayer(GUI_LAYER_DECORATION);
    decoration->addChild(grandchild);
    auto overlay = widget(0, 0, 1, 1, nullptr, 7);
    overlay->setLayer(GUI_LAYER_OVERLAY);
    root->addChild(overlay);
    // Two widgets carry id 7: one two levels down in the decoration layer, one directly in the
    // overlay layer. The flat search can see only the second.
    EXPECT_EQ(root->findById(7, false), overlay) << "only direct children";
    // The deep search finishes the whole subtree of one layer before it turns to the next, so a
    // deeper match in an earlier layer wins over a direct child in a later one.
    EXPECT_EQ(root->findById(7, true), grandchild) << "a grandchild of layer 1 first";
    EXPECT_EQ(root->findById(99, true), nullptr);
}

TEST_F(GUIWidgetTest, AnchorsAndLayersPlaceAWidget) {
    // parentAnchor picks the point of the parent to start from, anchor the point of the widget
    // that is laid on it, and the x and y of bounds are an offset from there. Content is placed in
    // the parent's client area, the other two layers in its full bounds. For the right bottom
    // corner the client area ends at (95, 55), which less 20 x 10 gives (75, 45); the full bounds
    // end at (110, 70), which gives (90, 60).
    struct Case {
        const char* name;
        int32_t layer, parentAnchor, anchor;
        GUIRect bounds, onScreen;
    };
    constexpr int32_t RB = GUI_ALIGN_RIGHT | GUI_ALIGN_BOTTOM;
    constexpr int32_t CC = GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER;
    // The parent: (10, 20, 100, 50), client area (5, 5, 80, 30).
    const Case cases[] = {
        {"content, corner", GUI_LAYER_CONTENT, RB, RB, {0, 0, 20, 10}, {75, 45, 20, 10}},
        {"decoration, corner", GUI_LAYER_DECORATION, RB, RB, {0, 0, 20, 10}, {90, 60, 20, 10}},
        {"overlay, corner", GUI_LAYER_OVERLAY, RB, RB, {0, 0, 20, 10}, {90, 60, 20, 10}},
        {"content, centred", GUI_LAYER_CONTENT, CC, CC, {0, 0, 20, 10}, {45, 35, 20, 10}},
        {"content, offset", GUI_LAYER_CONTENT, 0, 0, {3, 4, 20, 10}, {18, 29, 20, 10}},
        {"overlay past the right",
         GUI_LAYER_OVERLAY,
         GUI_ALIGN_RIGHT,
         0,
         {-5, 0, 20, 10},
         {105, 20, 20, 10}},
    };
    auto parent = widget(10, 20, 100, 50);
    parent->setClientRect(5, 5, 80, 30, false);
    for (const Case& c : cases) {
        auto child = widget(c.bounds.x, c.bounds.y, c.bounds.w, c.bounds.h);
        child->setLayer(c.layer);
        child->parentAnchor = c.parentAnchor;
        child->anchor = c.anchor;
        parent->addChild(child);
        EXPECT_EQ(child->rectToScreen(GUIRect(0, 0, c.bounds.w, c.bounds.h)), c.onScreen) << c.name;
    }
    // Without a parent the widget is anchored to the screen of 240 x 320: (240 - 100) / 2 = 70 and
    // (320 - 60) / 2 = 130.
    auto dialog = widget(0, 0, 100, 60);
    dialog->parentAnchor = dialog->anchor = CC;
    EXPECT_EQ(dialog->rectToScreen(GUIRect(0, 0, 100, 60)), GUIRect(70, 130, 100, 60))
        << "a centred screen";
}

TEST_F(GUIWidgetTest, SetBoundsSendsResizedAndSetsMovedOnlyForARealChange) {
    auto w = recorder(10, 10, 50, 50);
    // An unchanged rectangle has to stay silent, or a handler of the resize event that sets the
    // same bounds again would never come to rest.
    w->setBounds(10, 10, 50, 50);
    EXPECT_TRUE(w->events.empty()) << "the same rectangle sends nothing";
    w->setBounds(20, 10, 50, 50);
    EXPECT_TRUE(w->hasFlags(GUI_STATE_MOVED));
    EXPECT_EQ(w->count(GUI_EVENT_RESIZED), 1) << "also when only the position changed";
    w->setBounds(20, 10, 60, 50);
    EXPECT_EQ(w->count(GUI_EVENT_RESIZED), 2);
    w->update(GUIRect::screen(), GUIRect::screen());
    EXPECT_FALSE(w->hasFlags(GUI_STATE_MOVED)) << "cleared at the end of the update";
}

TEST_F(GUIWidgetTest, TheClientRectangleKeepsItsInsetsAndIsCutToTheBounds) {
    auto w = widget(0, 0, 100, 50);
    w->setClientRect(4, 4, 92, 42, false);
    // What is kept is the distance to each edge, here 4 on all sides, not the size: 200 - 8 = 192
    // and 80 - 8 = 72.
    w->setBounds(0, 0, 200, 80);
    EXPECT_EQ(w->getClientRect(), GUIRect(4, 4, 192, 72));

    struct Case {
        GUIRect asked, kept;
    };
    const Case cases[] = {
        {{10, 10, 100, 100}, {10, 10, 90, 40}},  // reaches past the bounds
        {{10, 10, 90, 40}, {10, 10, 90, 40}},    // ends exactly on the edge
        {{10, 10, 20, 20}, {10, 10, 20, 20}},
    };
    auto cut = widget(0, 0, 100, 50);
    for (const Case& c : cases) {
        // The position is kept and the size gives way: from 10, a width of 100 would end at 110,
        // so 90 is left, and 40 of the height. One widget serves all cases, so each call must
        // start from the bounds and not from the last cut.
        cut->setClientRect(c.asked.x, c.asked.y, c.asked.w, c.asked.h, false);
        EXPECT_EQ(cut->getClientRect(), c.kept);
    }
    auto resized = recorder(0, 0, 100, 50);
    resized->setClientRect(4, 4, 92, 40, false);  // insets 4 right, 6 bottom
    // With true the bounds follow the client area instead of cutting it: 4 + 30 + 4 = 38 wide and
    // 4 + 20 + 6 = 30 high.
    resized->setClientRect(4, 4, 30, 20, true);
    EXPECT_EQ(resized->getBounds(), GUIRect(0, 0, 38, 30));
    EXPECT_EQ(resized->count(GUI_EVENT_RESIZED), 1);
}

TEST_F(GUIWidgetTest, AutoSizeTakesTheBackgroundSizeWithTheInsets) {
    auto w = widget(0, 0, 100, 50);
    w->setClientRect(2, 3, 90, 40, false);  // insets 8 right, 7 bottom
    w->autoSize = true;
    w->addImageSkin(GUI_PART_BACKGROUND,
                    kvt::microedition::lcdui::DImage::createMutableImage(16, 12), 0, 0);
    // The client area takes the image's 16 x 12 and the bounds are built around it with the old
    // insets: 2 + 16 + 8 = 26 and 3 + 12 + 7 = 22.
    w->resolveSkins(false);
    EXPECT_EQ(w->getBounds(), GUIRect(0, 0, 26, 22));
    EXPECT_EQ(w->getClientRect(), GUIRect(2, 3, 16, 12));
}

TEST_F(GUIWidgetTest, ContentBoundsCoverTheVisibleChildrenAndTheMargins) {
    auto w = widget(0, 0, 30, 30);
    auto child = widget(50, 50, 10, 10, w);
    auto hidden = widget(200, 200, 10, 10, w);
    // Clearing the current flags is enough to leave this child out. Counted, it would stretch the
    // content to 210.
    hidden->flags = 0;
    w->computeContentBounds();
    // The bounds start at the origin and not at the first child, so a child at 50 with size 10
    // gives 60.
    EXPECT_EQ(w->getContentBounds(), GUIRect(0, 0, 60, 60));
    w->marginLeft = 1;
    w->marginTop = 2;
    w->marginRight = 3;
    w->marginBottom = 4;
    w->computeContentBounds();
    // The left and top margins move the origin below zero and all four add to the size: 60 + 1 + 3
    // = 64 and 60 + 2 + 4 = 66.
    EXPECT_EQ(w->getContentBounds(), GUIRect(-1, -2, 64, 66));
}

TEST_F(GUIWidgetTest, ATextMakesTheContentTallerAndIsPaintedInTheClientArea) {
    // The font has to be set before the text is measured, as its metrics decide where the words
    // wrap.
    engine->setDefaultFont(dnew<GUIFont>(kvt::microedition::lcdui::DFont::getDefaultFont(), -1));
    auto w = widget(10, 10, 100, 50);
    w->setClientRect(5, 5, 60, 40, false);
    w->setText(u"word word word word word word word word");
    w->computeContentBounds();
    int32_t textHeight = w->getGUIText()->getHeight(60);
    EXPECT_GT(textHeight, 40) << "the words wrap over the client width";
    // The text adds its height only. The width stays 0, since there is no child to widen it.
    EXPECT_EQ(w->getContentBounds(), GUIRect(0, 0, 0, textHeight));
    w->resolveSkins(false);
    w->paint(canvas.graphics, 0, 0, kWidth, kHeight);
    Picture drawn = canvas.picture();
    bool inside = false;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // A dot is an unpainted pixel. The client area lies at 10 + 5 = 15 in both directions
            // and ends at 75 and 55; as the text is taller than 40, its lower lines have to be
            // clipped for this to hold.
            if (drawn[y][x] == '.') continue;
            EXPECT_TRUE(x >= 15 && x < 75 && y >= 15 && y < 55) << x << "," << y;
            inside = true;
        }
    }
    EXPECT_TRUE(inside) << "the text was drawn";
    w->setTextId(nullptr);
    EXPECT_EQ(w->getGUIText(), nullptr);
}

TEST_F(GUIWidgetTest, AKeyBroadcastToAnUnfocusedScreenReachesNoChild) {
    auto root = recorder(0, 0, kWidth, kHeight);
    auto child = recorder(0, 0, 10, 10, root);
    child->setFlagNow(GUI_STATE_FOCUSED, true);
    // The order matters: the child is given its focus first, and then the root alone is set
    // unfocused, so the two flags disagree during the loop.
    root->setFlagNow(GUI_STATE_FOCUSED, false);  // the focus climbed to the screen
    child->events.clear();
    // The child could take this one key, so for it the root's missing focus is what stops the
    // delivery. The second half shows this by setting the focus back: the same key then arrives
    // and queues one action.
    child->addAction(GUI_EVENT_DOWN, 100, 0, nullptr, nullptr);
    for (int32_t key : {GUI_EVENT_SOFT_LEFT, GUI_EVENT_FIRE, GUI_EVENT_SOFT_RIGHT, GUI_EVENT_UP,
                        GUI_EVENT_DOWN, GUI_EVENT_LEFT, GUI_EVENT_RIGHT}) {
        EXPECT_FALSE(root->handleEvent(key, true, nullptr, 0)) << "key " << key;
    }
    EXPECT_TRUE(child->events.empty());
    root->setFlagNow(GUI_STATE_FOCUSED, true);
    EXPECT_TRUE(root->handleEvent(GUI_EVENT_DOWN, true, nullptr, 0));
    EXPECT_EQ(child->count(GUI_EVENT_DOWN), 1);
    EXPECT_EQ(drain().size(), 1u);
}

TEST_F(GUIWidgetTest, AWidgetRequestedVisibleIsStillPaintedAndHitTested) {
    auto root = screen();
    auto child = recorder(10, 10, 20, 20, root);
    child->addColorSkin(GUI_PART_FILL, 0xFFFFFF, -1, 0, 0);
    engine->pushScreen(root);
    child->flags = 0;  // invisible, but requested visible: a change is pending
    press(15, 15);
    engine->update();
    EXPECT_EQ(engine->pressTarget, child);
    child->paint(canvas.graphics, 0, 0, kWidth, kHeight);
    // The picture is indexed by row, then column. (12, 12) lies inside the child, which covers
    // 10..30 both ways.
    EXPECT_EQ(canvas.picture()[12][12], '#');
    child->requestedFlags = 0;
    EXPECT_EQ(child->getSkin(GUI_PART_FILL), nullptr) << "no steady skin while pending";
}

TEST_F(GUIWidgetTest, GeometryFarOffTheScreenSaturates) {
    auto root = screen();
    // A few pixels short of the integer limits, so that adding a child's offset or this widget's
    // own size runs past them.
    auto far = widget(INT32_MAX - 5, INT32_MIN + 5, INT32_MAX, INT32_MAX, root);
    auto child = widget(100, -100, 50, 50, far);
    far->scrollY = INT32_MIN;
    // INT32_MAX - 5 + 100 has to stop at INT32_MAX. Wrapped round, it would turn negative and put
    // the child on the other side of the screen.
    EXPECT_EQ(child->rectToScreen(GUIRect(0, 0, 50, 50)).x, INT32_MAX);
    engine->pushScreen(root);
    // Hit testing and painting have no expectation of their own here; they are run so that their
    // arithmetic meets the same extreme coordinates.
    press(10, 10);
    engine->update();
    engine->paint(false);
    far->computeContentBounds();
    EXPECT_EQ(far->getContentBounds().x, 0);
}

TEST_F(GUIWidgetTest, AWidgetWhoseConstructorThrowsLeavesTheRegistryAsItWas) {
    auto root = screen(1);
    auto first = widget(0, 0, 20, 20, root, 2);
    auto registered = registryOf(engine);
    // Taken after both widgets are made and right before the failing one, so that only the failed
    // construction can change the count.
    int64_t live = kvt::lang::DObject::liveObjects();
    EXPECT_EQ(thrownCode([] { dnew<FailingWidget>(3); }), Code::IllegalStateException);
    EXPECT_EQ(registryOf(engine), registered) << "the failed widget left the registry";
    EXPECT_EQ(kvt::lang::DObject::liveObjects(), live) << "and nothing of it stays alive";

    auto last = widget(0, 20, 20, 20, root, 4);
    registered.push_back(last.ptr());
    EXPECT_EQ(registryOf(engine), registered) << "the others keep their order of construction";
    // A whole round of push, update, paint and pop runs after the failure, so that an entry left
    // behind for the freed widget would be met here.
    engine->pushScreen(root);
    engine->update();
    engine->paint(false);
    engine->popScreen();
    engine->shutdown();
    EXPECT_EQ(GUIEngine::current(), nullptr);
    // The test's own references keep both widgets alive past the shutdown, so their fields can
    // still be read; null skins are the mark of a disposed widget.
    EXPECT_EQ(first->skins, nullptr) << "shutdown disposed the widgets that were made";
    EXPECT_EQ(last->skins, nullptr);
}

TEST_F(GUIWidgetTest, DisposeBreaksTheLinksButLeavesTheChildrenRegistered) {
    auto parent = widget(0, 0, 10, 10);
    auto child = widget(0, 0, 5, 5, parent);
    auto grandchild = widget(0, 0, 1, 1, child);
    // The parent's action still points at the child when the child is disposed, so disposal has to
    // cope with references from outside.
    parent->addAction(GUI_EVENT_CLICK, 100, 0, child, nullptr);
    child->dispose();
    EXPECT_EQ(parent->getChildren(GUI_LAYER_CONTENT)->size(), 0) << "it leaves its parent";
    EXPECT_EQ(grandchild->getParent(), nullptr) << "its children lose their parent";
    // dispose() is not recursive: the grandchild is cut loose but stays registered and usable.
    // Freeing a whole tree takes disposeTree().
    EXPECT_TRUE(engine->widgets->contains(grandchild));
    EXPECT_FALSE(engine->widgets->contains(child));
    EXPECT_EQ(child->actions, nullptr);
    EXPECT_EQ(child->skins, nullptr);
}

// A screen of a few hundred widgets with actions bound to their neighbours and ancestors,
// skins and texts; pushed, updated, painted, popped and disposed as a tree.
TEST_F(GUIWidgetTest, ADisposedTreeIsFreedWhole) {
    engine->popAllScreens();
    engine->setDefaultFont(dnew<GUIFont>(kvt::microedition::lcdui::DFont::getDefaultFont(), -1));
    {
        // The font keeps the glyphs it has drawn.
        auto warm = dnew<GUIText>();
        // This draws the same word as the widgets below, so the glyphs exist before the count is
        // taken and do not look like a leak afterwards.
        warm->setText(u"word");
        warm->paint(canvas.graphics, 0, 0, 100, 100);
    }
    int64_t before = kvt::lang::DObject::liveObjects();
    {
        // The inner scope drops root, previous and the other local references before the final
        // count; a single one left would keep its widget alive.
        auto root = screen();
        GUIWidgetPtr previous = root;
        for (int32_t i = 0; i < 300; ++i) {
            // Every third widget hangs on the root and the next two each on the one before, which
            // gives chains three deep: 0, 1, 2 below the root, then 3, 4, 5.
            GUIWidgetPtr parent = i % 3 == 0 ? root : previous;
            auto w = widget(i % 7, i % 11, 20, 10, parent, i);
            // These actions point to the root, the parent, the widget itself and its neighbour, so
            // the tree is full of reference rings. Counting alone cannot free those; disposal has
            // to clear the links.
            w->addActionWithSource(root, GUI_EVENT_CLICK, GUI_ACTION_SEND_EVENT, 0, parent,
                                   nullptr);
            w->chainAction(GUI_EVENT_CLICK, GUI_ACTION_CLOSE, 0, w, nullptr);
            w->addAction(GUI_EVENT_SCROLLED, GUI_ACTION_SYNC_THUMB, 0, previous, nullptr);
            w->addColorSkin(GUI_PART_FILL, 0x112233, 0x445566, 0, 0);
            w->addColorSkin(GUI_PART_BACKGROUND, -1, 0xFFFFFF, GUI_STATE_PRESSED,
                            GUI_STATE_PRESSED | GUI_SKIN_TRANSITION);
            if (i % 5 == 0) w->setText(u"word");
            if (i % 4 == 0) w->setLayer(GUI_LAYER_DECORATION);
            previous = w;
        }
        // Set directly to the last widget made, which is a deep descendant and not a child of the
        // root: one more reference that disposal must drop.
        root->focusedChild = previous;
        engine->pushScreen(root);
        press(5, 5);
        engine->update();
        engine->paint(false);
        release();
        engine->update();
        drain();
        engine->popScreen();
        root->disposeTree();
    }
    // The pop and the disposal may have queued actions as well, and an action still in the queue
    // would count as a live object.
    drain();
    EXPECT_EQ(engine->widgets->size(), 0);
    EXPECT_EQ(kvt::lang::DObject::liveObjects(), before);
}

}  // namespace
