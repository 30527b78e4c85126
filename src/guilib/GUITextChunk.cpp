/*
 * Builds and reads the tree of a parsed text: each chunk owns its children in a list, in the order
 * they were added.
 */
#include "guilib/GUITextChunk.h"

#include <utility>

#include "guilib/GUIFont.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/util/DVector.h"

namespace gamelib {

GUITextChunk::GUITextChunk(int32_t kind, int32_t align) : kind(kind), align(align) {}

GUITextChunk::~GUITextChunk() = default;

void GUITextChunk::addChild(GUITextChunkPtr child) {
    child.get();
    // The list is made with the first child, so chunks without children carry none.
    if (children_.isNull()) children_ = kvt::lang::dnew<kvt::util::DVector>();
    children_->addElement(std::move(child));
}

int32_t GUITextChunk::childCount() const { return children_.isNull() ? 0 : children_->size(); }

GUITextChunk* GUITextChunk::childAt(int32_t index) const {
    // Without a list childCount is 0, so every index is refused before children_ is used.
    if (index < 0 || index >= childCount()) {
        kvt::lang::throwException(kvt::lang::ExceptionCode::ArrayIndexOutOfBoundsException);
    }
    // addChild is the only way in, so every element is a chunk.
    return static_cast<GUITextChunk*>(children_->elementAt(index));
}

}  // namespace gamelib
