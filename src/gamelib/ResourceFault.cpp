/*
 * Joins resource and fault into one UTF-8 text, kept whole for what(), and passes it on as the
 * UTF-16 message.
 */
#include "gamelib/ResourceFault.h"

#include "kvt/lang/DTextCodec.h"

namespace gamelib {

ResourceFault::ResourceFault(const std::string& resource, const std::string& fault)
    : DExceptionBase(kvt::lang::ExceptionCode::Exception), text_(resource + ": " + fault) {
    setMessage(kvt::lang::textcodec::utf8ToUtf16(text_));
}

}  // namespace gamelib
