#include "gamelib/ResourceLookup.h"

#include <utility>

#include "kvt/io/DInputStream.h"
#include "kvt/lang/DString.h"

namespace gamelib {

namespace {
ResourceLookup::Opener& installedOpener() {
    static ResourceLookup::Opener opener;
    return opener;
}
}  // namespace

kvt::io::DInputStreamPtr ResourceLookup::open(kvt::lang::DStringPtr name) {
    const Opener& opener = installedOpener();
    if (!opener || name.isNull()) return nullptr;
    return opener(std::move(name));
}

ResourceLookup::Opener ResourceLookup::setOpener(Opener opener) {
    return std::exchange(installedOpener(), std::move(opener));
}

}  // namespace gamelib
