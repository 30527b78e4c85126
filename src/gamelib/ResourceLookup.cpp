#include "gamelib/ResourceLookup.h"

#include <utility>

#include "kvt/io/DInputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DImage.h"

namespace gamelib {

namespace {
ResourceLookup::Opener& installedOpener() {
    static ResourceLookup::Opener opener;
    return opener;
}

ResourceLookup::Sizer& installedSizer() {
    static ResourceLookup::Sizer sizer;
    return sizer;
}

ResourceLookup::ImageLoader& installedImageLoader() {
    static ResourceLookup::ImageLoader loader;
    return loader;
}
}  // namespace

kvt::io::DInputStreamPtr ResourceLookup::open(kvt::lang::DStringPtr name) {
    const Opener& opener = installedOpener();
    if (!opener || name.isNull()) return nullptr;
    return opener(std::move(name));
}

int32_t ResourceLookup::size(kvt::lang::DStringPtr name) {
    const Sizer& sizer = installedSizer();
    if (sizer) return name.isNull() ? -1 : sizer(std::move(name));
    try {
        kvt::io::DInputStreamPtr stream = open(std::move(name));
        if (stream.isNull()) return -1;
        int32_t length = stream->available();
        stream->close();
        return length;
    } catch (kvt::lang::DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, kvt::lang::ExceptionCode::Exception);
        return -1;
    }
}

kvt::microedition::lcdui::DImagePtr ResourceLookup::loadImage(kvt::lang::DStringPtr name) {
    if (name.isNull()) return nullptr;
    if (const ImageLoader& loader = installedImageLoader()) return loader(std::move(name));
    kvt::io::DInputStreamPtr stream = open(name.plusLiteral(u".png"));
    if (stream.isNull()) stream = open(name.plusLiteral(u".jpg"));
    if (stream.isNull()) return nullptr;
    kvt::microedition::lcdui::DImagePtr image;
    try {
        image = kvt::microedition::lcdui::DImage::createImage(stream);
    } catch (kvt::lang::DExceptionBase& e) {
        kvt::lang::rethrowUnlessClass(e, kvt::lang::ExceptionCode::Exception);
    }
    stream->close();
    return image;
}

ResourceLookup::Opener ResourceLookup::setOpener(Opener opener) {
    return std::exchange(installedOpener(), std::move(opener));
}

ResourceLookup::Sizer ResourceLookup::setSizer(Sizer sizer) {
    return std::exchange(installedSizer(), std::move(sizer));
}

ResourceLookup::ImageLoader ResourceLookup::setImageLoader(ImageLoader loader) {
    return std::exchange(installedImageLoader(), std::move(loader));
}

}  // namespace gamelib
