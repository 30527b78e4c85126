#include "kvt/midlet/DMIDlet.h"

#include "kvt/lang/DString.h"
#include "kvt/lcdui/DDisplay.h"
#include "platform/Browser.h"

namespace kvt::microedition::midlet {

using kvt::lang::DString;
using kvt::lang::DStringPtr;

DMIDletPtr DMIDlet::instance;

namespace {

bool hasWebScheme(const DString& url) {
    // Compared without case so that "HTTP://..." is not given a second scheme.
    DStringPtr head = url.toLowerCase();
    return head->startsWith(DStringPtr(u"http://")) || head->startsWith(DStringPtr(u"https://"));
}

}  // namespace

DMIDlet::DMIDlet() { instance = this; }

DMIDlet::~DMIDlet() {
    // The count of instance keeps this object alive, so it can name this one only when it
    // was detached elsewhere; never release another application's reference from here.
    if (instance.ptr() == this) instance.detach();
    display = nullptr;
}

DStringPtr DMIDlet::getAppProperty(DStringPtr key) {
    (void)key;
    return nullptr;
}

bool DMIDlet::platformRequest(DStringPtr url) {
    if (url.isNull()) return true;
    DStringPtr address = url;
    if (!hasWebScheme(*url)) address = DString::literalConcat(u"http://", url->toLowerCase());
    // The browser's answer changes nothing for the caller: the request reports no failure.
    platform::openInBrowser(address->toUtf8());
    return true;
}

}  // namespace kvt::microedition::midlet
