/*
 * Routes resource requests by name to the running GameLib or to an installed opener function. open
 * uses the opener in either case, while size and loadImage ask GameLib first whenever an instance
 * exists. Without one they go through open themselves, so setOpener must have been called before.
 */
#include "gamelib/ResourceLookup.h"

#include <utility>

#include "gamelib/GameLib.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/SystemLog.h"
#include "kvt/lcdui/DImage.h"

namespace gamelib {

namespace {
ResourceLookup::Opener& installedOpener() {
    // A function-local static is built on first use, so an opener can be installed even while
    // other files' statics are still being initialised.
    static ResourceLookup::Opener opener;
    return opener;
}

bool shellRuns() { return !GameLib::instance.isNull(); }
}  // namespace

kvt::io::DInputStreamPtr ResourceLookup::open(kvt::lang::DStringPtr name) {
    if (name.isNull()) return nullptr;
    const Opener& opener = installedOpener();
    if (!opener) {
        // A missing lookup would otherwise look like a game without its data.
        kvt::lang::logLine("RESOURCES", "no resource lookup installed: " + name->toUtf8());
        return nullptr;
    }
    return opener(std::move(name));
}

int32_t ResourceLookup::size(kvt::lang::DStringPtr name) {
    if (name.isNull()) return -1;
    if (shellRuns()) return GameLib::resourceSize(std::move(name));
    try {
        kvt::io::DInputStreamPtr stream = open(std::move(name));
        if (stream.isNull()) return -1;
        // The size is what the fresh stream reports as available, before anything is read.
        int32_t length = stream->available();
        stream->close();
        return length;
    } catch (kvt::lang::DExceptionBase& e) {
        // Failures of class Exception become -1, the same answer as for an absent resource; others
        // pass through.
        kvt::lang::rethrowUnlessClass(e, kvt::lang::ExceptionCode::Exception);
        return -1;
    }
}

kvt::microedition::lcdui::DImagePtr ResourceLookup::loadImage(kvt::lang::DStringPtr name) {
    if (name.isNull()) return nullptr;
    if (shellRuns()) return GameLib::loadImage(std::move(name));
    kvt::io::DInputStreamPtr stream = open(name.plusLiteral(u".png"));
    if (stream.isNull()) stream = open(name.plusLiteral(u".jpg"));
    if (stream.isNull()) return nullptr;
    kvt::microedition::lcdui::DImagePtr image;
    try {
        image = kvt::microedition::lcdui::DImage::createImage(stream);
    } catch (kvt::lang::DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, kvt::lang::ExceptionCode::Exception);
    }
    // Also reached after a dropped decoding failure, with image still null.
    stream->close();
    return image;
}

ResourceLookup::Opener ResourceLookup::setOpener(Opener opener) {
    // Hands back the previous opener, so a caller can restore it later.
    return std::exchange(installedOpener(), std::move(opener));
}

}  // namespace gamelib
