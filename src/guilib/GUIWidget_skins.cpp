// Skin tables: entries tagged by state, and the choice of the best entry of each part.

#include <array>

#include "gamelib/ImageManager.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIWidget.h"
#include "guilib/GUIWidgetAnimation.h"
#include "kvt/lang/DCast.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/util/DEnumeration.h"
#include "kvt/util/DHashtable.h"
#include "kvt/util/DVector.h"

namespace gamelib {

using kvt::lang::DInteger;
using kvt::lang::dnew;
using kvt::util::DHashtable;
using kvt::util::DVector;
using kvt::util::DVectorPtr;

namespace {

// The number of set bits in each byte value, built at compile time.
constexpr std::array<uint8_t, 256> kByteBits = [] {
    std::array<uint8_t, 256> table{};
    // An entry is its lowest bit plus the count for the remaining bits, which sits earlier in the
    // table. For 13 (binary 1101) that is 1 + table[6] = 1 + 2 = 3.
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>((i & 1) + table[i >> 1]);
    return table;
}();

}  // namespace

// Adds the counts of the four bytes: 0x00010103 gives 2 + 1 + 1 + 0 = 4. The top byte needs no
// mask because the shift is unsigned.
int32_t GUIWidget::bitCount(uint32_t v) {
    return kByteBits[v & 0xFF] + kByteBits[(v >> 8) & 0xFF] + kByteBits[(v >> 16) & 0xFF] +
           kByteBits[v >> 24];
}

// A part holds at most one entry for each pair of stateValue and stateMask. Adding the same pair
// again replaces the entry, and a null animation just removes it. The replacement goes to the end
// of the list, which matters because resolveSkins settles ties by position.
void GUIWidget::addSkinEntry(int32_t part, GUIAnimationPtr animation, int32_t stateValue,
                             int32_t stateMask) {
    DVectorPtr list(kvt::lang::objectCast<DVector>(skins->getInt(part)));
    if (list == nullptr) {
        list = dnew<DVector>();
        skins->put(dnew<DInteger>(part), list);
    }
    for (int32_t i = 0; i < list->size(); ++i) {
        auto* entry = kvt::lang::objectCast<GUIWidgetAnimation>(list->elementAt(i));
        if (entry != nullptr && entry->stateValue == stateValue && entry->stateMask == stateMask) {
            // Stopping at the first match is enough, since each add removes its pair beforehand.
            list->removeElementAt(i);
            break;
        }
    }
    if (animation != nullptr) {
        list->addElement(dnew<GUIWidgetAnimation>(stateValue, stateMask, animation));
    }
    // Bits are only ever added here, even when an entry is removed. A bit too many costs setFlag a
    // search that finds nothing; a missing one would skip a transition. Bit 31 is left out, as it
    // is in the scoring.
    skinStateBits |= static_cast<uint32_t>(stateMask) & 0x7FFFFFFFu;
    skinsChanged = true;
}

// The returned animation is the one registered, so the caller can go on adjusting it after this
// call.
GUIAnimationPtr GUIWidget::addSkin(int32_t part, ImageManagerPtr images, int32_t animationIndex,
                                   bool loop, int32_t stateValue, int32_t stateMask) {
    GUIAnimationPtr animation = dnew<GUIAnimation>(images, animationIndex, loop);
    addSkinEntry(part, animation, stateValue, stateMask);
    return animation;
}

GUIAnimationPtr GUIWidget::addImageSkin(int32_t part, kvt::microedition::lcdui::DImagePtr image,
                                        int32_t stateValue, int32_t stateMask) {
    GUIAnimationPtr animation = dnew<GUIAnimation>(image);
    addSkinEntry(part, animation, stateValue, stateMask);
    return animation;
}

GUIAnimationPtr GUIWidget::addColorSkin(int32_t part, int32_t fillColour, int32_t borderColour,
                                        int32_t stateValue, int32_t stateMask) {
    GUIAnimationPtr animation = dnew<GUIAnimation>(fillColour, borderColour);
    addSkinEntry(part, animation, stateValue, stateMask);
    return animation;
}

// The two chosen tables are emptied as well, because skinOf reads them and not skins; otherwise
// the old animations would still be painted.
void GUIWidget::clearSkins() {
    if (skins != nullptr) skins->clear();
    if (transitionSkins != nullptr) transitionSkins->clear();
    if (steadySkins != nullptr) steadySkins->clear();
    skinsChanged = true;
}

// The counted form of skinOf, for callers that keep the animation beyond the current step.
GUIAnimationPtr GUIWidget::getSkin(int32_t part) const { return GUIAnimationPtr(skinOf(part)); }

// While a change is pending the transition table alone is asked. A part that has no matching
// transition there yields null, with no fall back to its steady skin.
GUIAnimation* GUIWidget::skinOf(int32_t part) const {
    const kvt::util::DHashtablePtr& table = isChangePending() ? transitionSkins : steadySkins;
    if (table == nullptr) return nullptr;
    return kvt::lang::objectCast<GUIAnimation>(table->getInt(part));
}

// An entry's score is the number of its mask bits whose value agrees with the state. For state
// 0101, value 0001 with mask 0011 agrees in both bits and scores 2, while value 0111 with the same
// mask scores 1 and loses. Returns how many parts got a skin; setFlag takes 0 to mean there is
// nothing to wait for.
int32_t GUIWidget::resolveSkins(bool transition) {
    kvt::util::DHashtablePtr& target = transition ? transitionSkins : steadySkins;
    if (target != nullptr) target->clear();
    if (!transition) skinsChanged = false;
    if (skins == nullptr) return 0;
    // A transition is matched against the state it leads to, a steady skin against the applied
    // one.
    uint32_t state = static_cast<uint32_t>(transition ? requestedFlags : flags);
    uint32_t changing = static_cast<uint32_t>(requestedFlags ^ flags);
    int32_t count = 0;
    // Keys and lists are enumerated side by side, which relies on both running in the same order
    // and on the table staying unchanged meanwhile.
    kvt::util::DEnumerationPtr parts = skins->keys();
    kvt::util::DEnumerationPtr lists = skins->elements();
    while (parts->hasMoreElements() && lists->hasMoreElements()) {
        auto* part = kvt::lang::objectCast<DInteger>(parts->nextElement());
        auto* list = kvt::lang::objectCast<DVector>(lists->nextElement());
        if (part == nullptr || list == nullptr) continue;
        GUIWidgetAnimation* best = nullptr;
        int32_t bestScore = 0;
        for (int32_t i = 0; i < list->size(); ++i) {
            auto* entry = kvt::lang::objectCast<GUIWidgetAnimation>(list->elementAt(i));
            if (entry == nullptr || entry->isTransition() != transition) continue;
            uint32_t agree = ~(static_cast<uint32_t>(entry->stateValue) ^ state);
            // Bits that stay the same must not earn a transition any points. Going from 01 to 11,
            // just bit 1 counts, so an entry needs that bit in its mask and set in its value.
            if (transition) agree &= changing;
            uint32_t mask = static_cast<uint32_t>(entry->stateMask) & 0x7FFFFFFFu;
            int32_t score = bitCount(mask & agree);
            // Ties keep the earlier entry.
            if (best == nullptr || score > bestScore) {
                best = entry;
                bestScore = score;
            }
        }
        // A steady entry wins even with score 0, so one with an empty mask serves as the default.
        // A transition has to agree in at least one changing bit.
        if (best == nullptr || (transition && bestScore <= 0)) continue;
        if (target == nullptr) target = dnew<DHashtable>(11, 75);
        target->put(dnew<DInteger>(part->intValue()), best->animation);
        ++count;
    }
    return count;
}

}  // namespace gamelib
