/*
 * Builds and sends one HTTP request over a DSocketConnection and gives access to the reply. open
 * splits the URL, makes the tables and buffers and opens the socket. The request then stays in
 * STATE_SETUP, where method, properties and body may change, until sendRequest queues it whole and
 * moves on to STATE_STATUS. From there awaitHeaders drives the parser, which fills the response
 * fields. The getters for code, type, encoding and length go through ensureResponse, which sends
 * first if that is still to be done; getHeaderField and getResponseMessage just read what has been
 * parsed so far.
 */
#include "kvt/io/net/DHttpConnection.h"

#include <string>
#include <utility>

#include "kvt/io/DByteArrayOutputStream.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/io/DDataOutputStream.h"
#include "kvt/io/net/DHttpInputStream.h"
#include "kvt/io/net/DSocketConnection.h"
#include "kvt/io/net/HttpText.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/util/DCyclicBuf.h"
#include "kvt/util/DEnumeration.h"
#include "kvt/util/DHashtable.h"

namespace kvt::microedition::io {

using kvt::io::DByteArrayOutputStream;
using kvt::io::DDataInputStream;
using kvt::io::DDataInputStreamPtr;
using kvt::io::DDataOutputStream;
using kvt::io::DDataOutputStreamPtr;
using kvt::io::DInputStreamPtr;
using kvt::io::DOutputStreamPtr;
using kvt::lang::DbyteArrayPtr;
using kvt::lang::DExceptionBase;
using kvt::lang::DInteger;
using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::lang::rethrowUnlessClass;
using kvt::lang::throwException;
using kvt::lang::ExceptionCode::IllegalArgumentException;
using kvt::lang::ExceptionCode::IOException;
using kvt::lang::ExceptionCode::NumberFormatException;
using kvt::util::DCyclicBuf;
using kvt::util::DEnumerationPtr;
using kvt::util::DHashtable;

namespace {

constexpr int32_t kReceiveBufferSize = 1024;
constexpr int32_t kTableCapacity = 11;
constexpr int32_t kTableLoadPercent = 75;

// A CR or LF would end a line of the request early and start one the caller never meant.
void refuseLineBreaks(const DStringPtr& text) {
    for (char16_t unit : text->units()) {
        if (unit == u'\r' || unit == u'\n') throwException(IllegalArgumentException);
    }
}

void appendText(std::string* out, const DStringPtr& text) { out->append(text->toUtf8()); }

}  // namespace

DHttpConnectionPtr DHttpConnection::open(DStringPtr url, int32_t mode, bool timeouts) {
    if (url.isNull() || !url->units().starts_with(u"http://"))
        throwException(IllegalArgumentException);
    DHttpConnectionPtr connection(new DHttpConnection());
    connection->connect(std::move(url), mode, timeouts);
    return connection;
}

DHttpConnection::DHttpConnection() = default;

DStringPtr DHttpConnection::postMethod() { return dnew<DString>(u"POST"); }

DHttpConnection::~DHttpConnection() {
    if (socketInput_) socketInput_->close();
    close();
}

void DHttpConnection::connect(DStringPtr url, int32_t mode, bool timeouts) {
    // path_ is cut from the URL and goes into the request line without another check, so this test
    // is what keeps line breaks out of it.
    refuseLineBreaks(url);
    mode_ = mode;
    timeouts_ = timeouts;
    url_ = url;
    const std::u16string_view rest = url->units().substr(7);
    const size_t slash = rest.find(u'/');
    const std::u16string_view authority = rest.substr(0, slash);
    // A host in brackets is an IPv6 address, whose colons are its own.
    const size_t hostEnd = authority.starts_with(u'[') ? authority.find(u']') : 0;
    // For "[::1]:8080" the search starts at the bracket's end, 4, and finds the colon at 5, so the
    // host is "[::1]". Without a bracket, or with one left open, it starts at 0.
    const size_t colon = authority.find(u':', hostEnd == std::u16string_view::npos ? 0 : hostEnd);
    if (colon == 0) throwException(IllegalArgumentException);
    host_ = dnew<DString>(authority.substr(0, colon));
    port_ = 80;
    if (colon != std::u16string_view::npos) {
        port_ = DSocketConnection::parsePort(dnew<DString>(authority.substr(colon + 1)));
        if (port_ < 0) throwException(IllegalArgumentException);
    }
    path_ = slash == std::u16string_view::npos ? dnew<DString>(u"/")
                                               : dnew<DString>(rest.substr(slash));
    requestBody_ = dnew<DByteArrayOutputStream>();
    receiveBuffer_ = dnew<DCyclicBuf>(kReceiveBufferSize);
    responseHeaders_ = dnew<DHashtable>(kTableCapacity, kTableLoadPercent);
    requestProperties_ = dnew<DHashtable>(kTableCapacity, kTableLoadPercent);
    responseMessage_ = dnew<DString>(u"");
    method_ = dnew<DString>(u"GET");
    // Needs the table made above and STATE_SETUP, in which a new connection starts.
    setRequestProperty(dnew<DString>(u"host"), host_);
    DStringPtr socketUrl = DString::literalConcat(u"socket://", host_);
    socketUrl = DString::concatInt(DString::concatLiteral(socketUrl, u":"), port_);
    socket_ = DSocketConnection::open(socketUrl, mode, timeouts);
}

void DHttpConnection::setRequestMethod(DStringPtr method) {
    if (requestState_ != STATE_SETUP) throwException(IOException);
    refuseLineBreaks(method);
    method_ = std::move(method);
}

void DHttpConnection::setRequestProperty(DStringPtr name, DStringPtr value) {
    if (requestState_ != STATE_SETUP) throwException(IOException);
    refuseLineBreaks(name);
    refuseLineBreaks(value);
    requestProperties_->put(std::move(name), std::move(value));
}

void DHttpConnection::sendRequest() {
    // Tested before anything changes: a call made while the socket is still connecting throws and
    // leaves the request in STATE_SETUP with its body.
    if (socket_.isNull() || socket_->getState() != DSocketConnection::CONNECTED ||
        requestState_ != STATE_SETUP)
        throwException(IOException);
    std::string request;
    appendText(&request, method_);
    request += ' ';
    appendText(&request, path_);
    request +=
        " HTTP/" + std::to_string(majorVersion_) + "." + std::to_string(minorVersion_) + "\r\n";
    DEnumerationPtr names = requestProperties_->keys();
    while (names->hasMoreElements()) {
        DStringPtr name(static_cast<DString*>(names->nextElement()));
        appendText(&request, name);
        request += ": ";
        appendText(&request, DStringPtr(static_cast<DString*>(requestProperties_->get(name))));
        request += "\r\n";
    }
    request += "\r\n";
    // The body follows the empty line byte for byte. Nothing here adds a length header; the
    // request carries one if the caller has set it as a property.
    DbyteArrayPtr body = requestBody_->toByteArray();
    request.append(reinterpret_cast<const char*>(body->data()),
                   static_cast<size_t>(body->length() > 0 ? body->length() : 0));
    // Head and body go out in one call. A result below 1 throws before the body is dropped and the
    // state moves, so the request still counts as unsent.
    if (socket_->queueSend(reinterpret_cast<const int8_t*>(request.data()),
                           static_cast<int32_t>(request.size())) < 1)
        throwException(IOException);
    requestBody_ = nullptr;
    socketInput_ = socket_->openInputStream();
    responseHeaders_->clear();
    responseCode_ = -1;
    responseMessage_ = dnew<DString>(u"");
    requestState_ = STATE_STATUS;
    // -1 keeps the idle time-out in checkTimeout from running until the first bytes of the reply
    // arrive.
    lastDataTime_ = -1;
    headerBytes_ = 0;
}

// The first test makes a failed exchange throw again on later calls; the last is needed because
// awaitHeaders reports failure and time-out through the state. When the connection ends before a
// status line, this returns normally and the response code stays -1.
void DHttpConnection::ensureResponse() {
    if (requestState_ == STATE_FAILED) throwException(IOException);
    if (requestState_ == STATE_SETUP) sendRequest();
    awaitHeaders();
    if (requestState_ == STATE_FAILED) throwException(IOException);
}

int32_t DHttpConnection::getResponseCode() {
    ensureResponse();
    return responseCode_;
}

DStringPtr DHttpConnection::getHeaderField(DStringPtr name) {
    if (auto* exact = static_cast<DString*>(responseHeaders_->get(name))) return DStringPtr(exact);
    // The exact lookup found nothing, so the keys are compared one by one: "content-type" finds a
    // stored "Content-Type".
    DEnumerationPtr names = responseHeaders_->keys();
    while (names->hasMoreElements()) {
        auto* candidate = static_cast<DString*>(names->nextElement());
        if (candidate != nullptr && equalsIgnoringCase(candidate->units(), name->units()))
            return DStringPtr(static_cast<DString*>(responseHeaders_->get(DStringPtr(candidate))));
    }
    return nullptr;
}

DStringPtr DHttpConnection::getType() {
    ensureResponse();
    return getHeaderField(dnew<DString>(u"Content-Type"));
}

DStringPtr DHttpConnection::getEncoding() {
    ensureResponse();
    return getHeaderField(dnew<DString>(u"Content-Encoding"));
}

int64_t DHttpConnection::getLength() {
    ensureResponse();
    DStringPtr length = getHeaderField(dnew<DString>(u"Content-Length"));
    if (length.isNull()) return -1;
    try {
        return DInteger::parseInt(length);
    } catch (DExceptionBase& e) {
        // A value that is not a number counts like a missing header; other exceptions go on to the
        // caller.
        rethrowUnlessClass(e, NumberFormatException);
        return -1;
    }
}

int32_t DHttpConnection::getState() { return socket_.isNull() ? 0 : socket_->getState(); }

void DHttpConnection::close() {
    // socket_ stays set after closing, so getState goes on asking the socket connection and does
    // not fall back to 0.
    if (socket_) socket_->close();
}

DInputStreamPtr DHttpConnection::openInputStream() {
    // sendRequest leaves STATE_STATUS behind, so a fresh request passes through both steps. A
    // state of STATE_FAILED is not turned into an exception here, unlike in ensureResponse, but
    // exceptions from sending or from the status line parser still get out.
    if (requestState_ == STATE_SETUP) sendRequest();
    if (requestState_ == STATE_STATUS || requestState_ == STATE_HEADERS) awaitHeaders();
    return dnew<DHttpInputStream>(DHttpConnectionPtr(this));
}

DDataInputStreamPtr DHttpConnection::openDataInputStream() {
    DInputStreamPtr input = openInputStream();
    if (input.isNull()) return nullptr;
    return dnew<DDataInputStream>(std::move(input));
}

DStringPtr DHttpConnection::getResponseMessage() const { return responseMessage_; }
DStringPtr DHttpConnection::getURL() const { return url_; }
DStringPtr DHttpConnection::getHost() const { return host_; }
DStringPtr DHttpConnection::getPath() const { return path_; }
DStringPtr DHttpConnection::getRequestMethod() const { return method_; }
DSocketConnectionPtr DHttpConnection::socket() const { return socket_; }

DOutputStreamPtr DHttpConnection::openOutputStream() { return requestBody_; }

DDataOutputStreamPtr DHttpConnection::openDataOutputStream() {
    if (requestBody_.isNull()) return nullptr;
    // Writes into the same requestBody_ that openOutputStream returns, so both streams fill one
    // body.
    return dnew<DDataOutputStream>(requestBody_);
}

}  // namespace kvt::microedition::io
