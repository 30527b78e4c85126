/*
 * Runs the HTTP connection against a loopback server that plays a scripted reply, and checks the
 * request it receives, the parsed status and headers, the body and the state the exchange ends in.
 * A typical test opens a connection, sets the method and properties, sends, steps through the
 * response and reads the body; getResponseCode can do the sending and waiting by itself. The state
 * moves from STATE_SETUP over STATE_STATUS and STATE_HEADERS to STATE_BODY, or to STATE_FAILED.
 * Where a ResourceBaseline is used, it is taken before the server and connection exist and checked
 * after both are gone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "kvt/io/DInputStream.h"
#include "kvt/io/DOutputStream.h"
#include "kvt/io/net/DConnector.h"
#include "kvt/io/net/DHttpConnection.h"
#include "kvt/io/net/DSocketConnection.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DbyteArray.h"
#include "support/LoopbackServer.h"
#include "support/ManualClock.h"
#include "support/NetTestUtil.h"
#include "support/TestHelpers.h"

namespace {

using kvt::io::DInputStreamPtr;
using kvt::io::DOutputStreamPtr;
using kvt::lang::DExceptionBase;
using kvt::lang::DStringPtr;
using kvt::microedition::io::DConnector;
using kvt::microedition::io::DHttpConnection;
using kvt::microedition::io::DHttpConnectionPtr;
using kvt::microedition::io::DSocketConnection;
using nettest::ResourceBaseline;
using nettest::text;
using nettest::waitUntil;
using testsupport::LoopbackServer;
using testsupport::ServerScript;
using testsupport::splitInto;
using testsupport::thrownCode;
namespace ExceptionCode = kvt::lang::ExceptionCode;

// The body is five bytes, a, b, 0x80, 0xFF and c, to match Content-Length; the two high bytes show
// that nothing is decoded as text. The literal is split because c is a hex digit and would
// otherwise be taken into the escape before it.
const std::string kReply =
    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nab\x80\xFF"
    "c";
// Two chunks of 3 and 4 bytes give abcdefg. The reader must skip the extension after the
// semicolon, and take the trailer line after the zero chunk as framing, not as body.
const std::string kChunkedReply =
    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
    "3\r\nabc\r\n4;name=value\r\ndefg\r\n0\r\nX-Trailer: t\r\n\r\n";

DHttpConnectionPtr openTo(const LoopbackServer& server, const std::string& path = "/") {
    auto connection = DHttpConnectionPtr(static_cast<DHttpConnection*>(
        DConnector::openConnection(text("http://127.0.0.1:" + std::to_string(server.port()) + path),
                                   3, true)
            .ptr()));
    EXPECT_TRUE(waitUntil([&] { return connection->getState() == DSocketConnection::CONNECTED; }))
        << "the socket connects to the loopback server";
    return connection;
}

// The game's way: one step a frame until the header block is in or the exchange ends.
bool stepUntilDone(DHttpConnection& connection) {
    // True can also mean a failed exchange, so callers look at requestState() next.
    return waitUntil([&] { return connection.readResponseStep(); });
}

// The body as the game reads it: available and reads, until the stream ends.
std::string readBody(DHttpConnection& connection) {
    DInputStreamPtr body = connection.openInputStream();
    std::string bytes;
    bool ended = false;
    // Each round drains what is available, then probes for one more byte. readBuffer gives 1 for a
    // byte and a negative number at the end; a result that is neither means that more may come,
    // which is how a pause is told from the end of the body.
    waitUntil([&] {
        while (body->available() > 0) {
            // Bytes come back unsigned, so 0xFF is read as 255 and cannot be confused with the
            // negative end mark.
            const int32_t value = body->read();
            if (value < 0) break;
            EXPECT_LE(value, 255);
            bytes += static_cast<char>(value);
        }
        int8_t probe = 0;
        const int32_t n = body->readBuffer(&probe, 1);
        if (n == 1) bytes += static_cast<char>(probe);
        ended = n < 0;
        return ended;
    });
    EXPECT_TRUE(ended) << "the body ends";
    return bytes;
}

struct ScriptCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    ServerScript script;
    bool waitForServerFirst;  // the whole reply, with the server's end, waits before the first step
    int32_t requestState;
    // Rows that expect STATE_FAILED leave this at 0, and it is not compared: getResponseCode must
    // throw there.
    int32_t code;
    std::string message;
    std::string contentType;  // "" when the header must be absent
    std::string body;
};

class HttpScriptTable : public testing::TestWithParam<ScriptCase> {};

TEST_P(HttpScriptTable, StatusHeadersBodyAndEndState) {
    const ScriptCase& c = GetParam();
    // Taken before the server and the connection exist; the inner block destroys both, so the
    // check at the end can find anything left behind.
    ResourceBaseline baseline;
    {
        LoopbackServer server(c.script);
        DHttpConnectionPtr connection = openTo(server, "/servlet/submit?table=1&x=y");
        connection->setRequestMethod(DHttpConnection::postMethod());
        connection->setRequestProperty(text("Content-Type"), text("text/xml"));
        connection->setRequestProperty(text("Connection"), text("close"));
        connection->sendRequest();
        // With the server finished, its bytes and its end both wait at the client, so the
        // connection must deliver the reply before it reacts to the end.
        if (c.waitForServerFirst) {
            ASSERT_TRUE(server.waitFinished());
        }
        ASSERT_TRUE(stepUntilDone(*connection)) << "the response step ends within the bound";
        EXPECT_EQ(connection->requestState(), c.requestState);
        // A connection that ended before the status line is not a failure here: it gives code -1,
        // an empty message, no header and an empty body, and takes the second branch.
        if (c.requestState == DHttpConnection::STATE_FAILED) {
            EXPECT_EQ(thrownCode([&] { connection->getResponseCode(); }),
                      ExceptionCode::IOException);
        } else {
            EXPECT_EQ(connection->getResponseCode(), c.code);
            EXPECT_EQ(connection->getResponseMessage()->toUtf8(), c.message);
            DStringPtr type = connection->getHeaderField(text("content-type"));
            EXPECT_EQ(type.isNull() ? std::string() : type->toUtf8(), c.contentType)
                << "found without regard to case; the blank after the colon stays";
            EXPECT_EQ(readBody(*connection), c.body);
        }
        EXPECT_EQ(server.received(),
                  "POST /servlet/submit?table=1&x=y HTTP/1.1\r\nhost: 127.0.0.1\r\n"
                  "Content-Type: text/xml\r\nConnection: close\r\n\r\n")
            << "the request line, the properties in the order set, the empty line";
        connection->close();
        EXPECT_EQ(connection->getState(), DSocketConnection::CLOSED);
    }
    baseline.check();
}

// By default the server closes after the last piece, which is what ends a body without a length;
// hold keeps the connection open and reset breaks it off.
ServerScript reply(std::vector<std::string> pieces, uint32_t pauseMillis = 0,
                   ServerScript::End end = ServerScript::End::close) {
    ServerScript script;
    script.pieces = std::move(pieces);
    script.pauseMillis = pauseMillis;
    script.end = end;
    return script;
}

// Adds lines of 113 bytes until the block reaches 70 KB (71680 bytes), then ends it properly, so
// it is the size and not a missing empty line that makes the exchange fail.
std::string oversizedHeaders() {
    std::string bytes = "HTTP/1.1 200 OK\r\n";
    while (bytes.size() < 70 * 1024) bytes += "X-Padding: " + std::string(100, 'p') + "\r\n";
    return bytes + "\r\n";
}

// SingleBytes and Chunked cut the reply at awkward places, such as inside lines and chunk data, so
// a step must keep what it has and carry on later. Slow has no Content-Length, and its body ends
// with the connection. Once part of a reply has arrived, an early end within the headers or a
// malformed line gives STATE_FAILED, while an end before the first byte leaves STATE_STATUS.
// OversizedHeaderBlock holds the connection open, so the end of the stream cannot be what fails
// it.
INSTANTIATE_TEST_SUITE_P(
    Scripts, HttpScriptTable,
    testing::Values(
        ScriptCase{"Whole", reply({kReply}), false, DHttpConnection::STATE_BODY, 200, "OK",
                   " text/plain",
                   "ab\x80\xFF"
                   "c"},
        ScriptCase{"SingleBytes", reply(splitInto(kReply, 1), 1), false,
                   DHttpConnection::STATE_BODY, 200, "OK", " text/plain",
                   "ab\x80\xFF"
                   "c"},
        ScriptCase{"Chunked", reply(splitInto(kChunkedReply, 7), 2), false,
                   DHttpConnection::STATE_BODY, 200, "OK", "", "abcdefg"},
        ScriptCase{"ReplyWithFinInOneSegment", reply({kReply}), true, DHttpConnection::STATE_BODY,
                   200, "OK", " text/plain",
                   "ab\x80\xFF"
                   "c"},
        ScriptCase{
            "Slow",
            reply({"HTTP/1.1 404 Not Found\r\n", "Content-Type: text/html\r\n\r\n", "gone"}, 300),
            false, DHttpConnection::STATE_BODY, 404, "Not Found", " text/html", "gone"},
        ScriptCase{"LowerCaseProtocol", reply({"http/1.0 404 Nope\r\n\r\n"}), false,
                   DHttpConnection::STATE_BODY, 404, "Nope", "", ""},
        // Ended before the status line: the exchange is over with code -1.
        ScriptCase{"ResetBeforeTheFirstByte", reply({}, 0, ServerScript::End::reset), false,
                   DHttpConnection::STATE_STATUS, -1, "", "", ""},
        ScriptCase{"ClosedBeforeTheFirstByte", reply({}), false, DHttpConnection::STATE_STATUS, -1,
                   "", "", ""},
        ScriptCase{"ClosedWithinTheHeaders", reply({"HTTP/1.1 200 OK\r\nContent-Ty"}), false,
                   DHttpConnection::STATE_FAILED, 0, "", "", ""},
        ScriptCase{"OversizedHeaderBlock", reply({oversizedHeaders()}, 0, ServerScript::End::hold),
                   false, DHttpConnection::STATE_FAILED, 0, "", "", ""},
        ScriptCase{"NonNumericStatus", reply({"HTTP/1.1 abc OK\r\n\r\n"}), false,
                   DHttpConnection::STATE_FAILED, 0, "", "", ""},
        ScriptCase{"NoSecondBlank", reply({"HTTP/1.1 200\r\n\r\n"}), false,
                   DHttpConnection::STATE_FAILED, 0, "", "", ""},
        ScriptCase{"NotHttp", reply({"SMTP 220 hello\r\n\r\n"}), false,
                   DHttpConnection::STATE_FAILED, 0, "", "", ""},
        ScriptCase{"HeaderWithoutColon", reply({"HTTP/1.1 200 OK\r\nbroken\r\n\r\n"}), false,
                   DHttpConnection::STATE_FAILED, 0, "", "", ""},
        ScriptCase{"HeaderStartingWithColon", reply({"HTTP/1.1 200 OK\r\n: x\r\n\r\n"}), false,
                   DHttpConnection::STATE_FAILED, 0, "", "", ""}),
    [](const testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// A body that breaks its own framing, or runs past the caller's cap, fails the exchange:
// the stream throws IOException and the state is STATE_FAILED.
struct BodyFault {
    const char* name;
    std::string reply;
    // Rows with broken framing pass -1; the two cap rows pass 5.
    int64_t maxBodyLength;
    std::string deliveredBefore;  // what the stream gave before the fault showed
};

class HttpBodyFaults : public testing::TestWithParam<BodyFault> {};

TEST_P(HttpBodyFaults, FailTheExchange) {
    const BodyFault& c = GetParam();
    ResourceBaseline baseline;
    {
        LoopbackServer server(reply({c.reply}));
        DHttpConnectionPtr connection = openTo(server);
        connection->setMaxBodyLength(c.maxBodyLength);
        // No sendRequest comes first: getResponseCode sends the request and waits for the header
        // block. The fault lies in the body, so the status is still good.
        EXPECT_EQ(connection->getResponseCode(), 200);
        DInputStreamPtr body = connection->openInputStream();
        std::string delivered;
        uint32_t code = 0;
        // thrownCode gives 0 when nothing was thrown, which means the inner loop ran out of bytes
        // for now; the next round carries on and delivered keeps growing. The wait is over when
        // the fault shows.
        waitUntil([&] {
            code = thrownCode([&] {
                int8_t byte = 0;
                while (body->readBuffer(&byte, 1) == 1) delivered += static_cast<char>(byte);
            });
            return code != 0;
        });
        EXPECT_EQ(code, ExceptionCode::IOException);
        EXPECT_EQ(connection->requestState(), DHttpConnection::STATE_FAILED);
        EXPECT_TRUE(connection->checkTimeout()) << "a failed exchange has ended";
        EXPECT_EQ(delivered, c.deliveredBefore);
        // The failure lasts: a later call on the same stream throws again.
        EXPECT_EQ(thrownCode([&] { body->available(); }), ExceptionCode::IOException);
        connection->close();
    }
    baseline.check();
}

// ChunkedCutShort promises 5 bytes and closes after 2, which are still delivered.
// ChunkDataOverrunsItsSize has c where the line break after 2 bytes should be, and nothing of that
// chunk comes out; its header also checks that name and value match without regard to case. With a
// cap of 5, a body of 10 bytes or a chunk of 6 fails before a byte is delivered.
INSTANTIATE_TEST_SUITE_P(
    Bodies, HttpBodyFaults,
    testing::Values(
        BodyFault{"ChunkedCutShort", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab",
                  -1, "ab"},
        BodyFault{"ChunkSizeNotHex",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n", -1,
                  ""},
        BodyFault{"ChunkDataOverrunsItsSize",
                  "HTTP/1.1 200 OK\r\ntransfer-encoding: Chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n", -1,
                  ""},
        BodyFault{"LongerThanTheCap", "HTTP/1.1 200 OK\r\n\r\n0123456789", 5, ""},
        BodyFault{"ChunkedLongerThanTheCap",
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n0\r\n\r\n",
                  5, ""}),
    [](const testing::TestParamInfo<BodyFault>& info) { return std::string(info.param.name); });

TEST(DHttpConnectionTest, AReplyThatArrivedWholeTakesTwoSteps) {
    // Held open so that the end of the connection plays no part in the count of steps.
    LoopbackServer server(reply({kReply}, 0, ServerScript::End::hold));
    DHttpConnectionPtr connection = openTo(server);
    connection->sendRequest();
    ASSERT_TRUE(
        waitUntil([&] { return connection->socket()->openInputStream()->available() > 0; }));
    // Waits until the socket's stream holds the entire reply. With a part of it, a step could find
    // no full line and the count of two would depend on timing. available() looks without taking
    // bytes.
    ASSERT_TRUE(waitUntil([&] {
        return connection->socket()->openInputStream()->available() ==
               static_cast<int32_t>(kReply.size());
    }));
    // One step handles one stage, even with the rest at hand. False means there is more to do; the
    // message can already be read before the headers are in.
    EXPECT_FALSE(connection->readResponseStep()) << "the status line first";
    EXPECT_EQ(connection->requestState(), DHttpConnection::STATE_HEADERS);
    EXPECT_EQ(connection->getResponseMessage()->toUtf8(), "OK");
    EXPECT_TRUE(connection->readResponseStep()) << "then the header block";
    EXPECT_EQ(connection->requestState(), DHttpConnection::STATE_BODY);
    EXPECT_EQ(connection->getHeaderField(text("Content-Type"))->toUtf8(), " text/plain");
    EXPECT_EQ(readBody(*connection),
              "ab\x80\xFF"
              "c");
}

TEST(DHttpConnectionTest, ABodyOfExactlyTheCapIsWhole) {
    LoopbackServer server(reply({"HTTP/1.1 200 OK\r\n\r\n01234"}));
    DHttpConnectionPtr connection = openTo(server);
    // The cap is inclusive: 5 bytes pass, while the LongerThanTheCap row fails with 10.
    connection->setMaxBodyLength(5);
    EXPECT_EQ(connection->getResponseCode(), 200);
    EXPECT_EQ(readBody(*connection), "01234");
    EXPECT_EQ(connection->requestState(), DHttpConnection::STATE_BODY);
}

struct UrlCase {
    const char* url;
    // An IPv6 host keeps its brackets here, as in the URL.
    std::string host;
    int32_t port;
    std::string path;
};

class HttpUrlTable : public testing::TestWithParam<UrlCase> {};

TEST_P(HttpUrlTable, HostPortAndPath) {
    const UrlCase& c = GetParam();
    // Nothing needs to answer at the address: the values checked come from the URL, before any
    // exchange.
    DHttpConnectionPtr connection = DHttpConnection::open(text(c.url), 3, true);
    EXPECT_EQ(connection->getHost()->toUtf8(), c.host);
    EXPECT_EQ(connection->getPort(), c.port);
    EXPECT_EQ(connection->getPath()->toUtf8(), c.path);
    // The socket takes the address without brackets: for [::1], five characters long, substr(1, 3)
    // gives ::1.
    EXPECT_EQ(connection->socket()->host()->toUtf8(),
              c.host.starts_with("[") ? c.host.substr(1, c.host.size() - 2) : c.host);
    EXPECT_EQ(connection->socket()->port(), c.port);
    EXPECT_EQ(connection->getRequestMethod()->toUtf8(), "GET");
    connection->close();
}

// Without a port the default is 80, and without a path it is /. The query stays part of the path,
// including a slash inside it.
INSTANTIATE_TEST_SUITE_P(
    Urls, HttpUrlTable,
    testing::Values(UrlCase{"http://127.0.0.1/p?q=1&r=/x", "127.0.0.1", 80, "/p?q=1&r=/x"},
                    UrlCase{"http://127.0.0.1", "127.0.0.1", 80, "/"},
                    UrlCase{"http://127.0.0.1:8080/a", "127.0.0.1", 8080, "/a"},
                    UrlCase{"http://[::1]:8081/v6", "[::1]", 8081, "/v6"}));

TEST(DHttpConnectionTest, BadUrlsAndTextsWithLineBreaksAreRefused) {
    // In turn: no host, another scheme, port 0, a port that is no number, one above 65535, a line
    // break in the path, and no host again.
    for (const char* url :
         {"http://:80/", "ftp://host/", "http://127.0.0.1:0/", "http://127.0.0.1:x/",
          "http://127.0.0.1:70000/", "http://127.0.0.1/a\r\nX: y", "http:///path"}) {
        EXPECT_EQ(thrownCode([&] { DHttpConnection::open(text(url), 3, true); }),
                  ExceptionCode::IllegalArgumentException)
            << url;
    }
    DHttpConnectionPtr connection = DHttpConnection::open(text("http://127.0.0.1:9/"), 3, true);
    // A line break in the method, a name or a value would end its line early and put the rest into
    // the header block as a line of its own. A lone line feed, as in the name below, counts as
    // well.
    EXPECT_EQ(thrownCode([&] { connection->setRequestMethod(text("GET /x HTTP/1.1\r\nX:")); }),
              ExceptionCode::IllegalArgumentException);
    EXPECT_EQ(thrownCode([&] { connection->setRequestProperty(text("A\nB"), text("v")); }),
              ExceptionCode::IllegalArgumentException);
    EXPECT_EQ(
        thrownCode([&] { connection->setRequestProperty(text("A"), text("v\r\nInjected: 1")); }),
        ExceptionCode::IllegalArgumentException);
    EXPECT_EQ(connection->getRequestMethod()->toUtf8(), "GET") << "the request is unchanged";
    connection->close();
}

TEST(DHttpConnectionTest, ConnectorDispatchesByExactPrefix) {
    // A prefix without a match gives a null pointer, not an exception, and upper case does not
    // match. DHttpConnection::open, in contrast, throws for the same ftp scheme.
    EXPECT_TRUE(DConnector::openConnection(text("ftp://127.0.0.1/"), 3, true).isNull());
    EXPECT_TRUE(DConnector::openConnection(text("HTTP://127.0.0.1/"), 3, true).isNull());
    auto http = DConnector::openConnection(text("http://127.0.0.1:9/"), 3, true);
    EXPECT_NE(dynamic_cast<DHttpConnection*>(http.ptr()), nullptr);
    http->close();
    auto socket = DConnector::openConnection(text("socket://127.0.0.1:9"), 3, true);
    EXPECT_NE(dynamic_cast<DSocketConnection*>(socket.ptr()), nullptr);
    socket->close();
}

TEST(DHttpConnectionTest, ARefusedConnectionEndsInStateClosedAndCannotSend) {
    ResourceBaseline baseline;
    uint16_t port = 0;
    {
        // The server is here to obtain a free port; once it is destroyed, connecting to that port
        // is refused.
        ServerScript script;
        script.read = ServerScript::Read::nothing;
        LoopbackServer closed(script);
        port = closed.port();
    }  // no one listens on the port any more
    {
        DHttpConnectionPtr connection =
            DHttpConnection::open(text("http://127.0.0.1:" + std::to_string(port) + "/"), 3, true);
        EXPECT_TRUE(waitUntil([&] { return connection->getState() == DSocketConnection::CLOSED; }));
        // Sending fails without moving the state on from STATE_SETUP.
        EXPECT_EQ(thrownCode([&] { connection->sendRequest(); }), ExceptionCode::IOException);
        EXPECT_EQ(connection->requestState(), DHttpConnection::STATE_SETUP);
    }
    baseline.check();
}

TEST(DHttpConnectionTest, AServerThatSaysNothingEndsTheWaitAtTheDeadline) {
    ResourceBaseline baseline;
    {
        ServerScript script;
        // The server neither answers nor ends for 3000 ms, longer than the 2000 ms allowed below,
        // so the deadline of 200 ms must be what stops the wait.
        script.end = ServerScript::End::hold;
        script.holdMillis = 3000;
        LoopbackServer server(script);
        DHttpConnectionPtr connection = openTo(server);
        connection->setResponseDeadline(200);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(thrownCode([&] { connection->getResponseCode(); }), ExceptionCode::IOException);
        const auto waited = std::chrono::steady_clock::now() - start;
        // The lower bound shows that the call did wait, with 10 ms of slack for coarse timers.
        EXPECT_GE(waited, std::chrono::milliseconds(190));
        EXPECT_LT(waited, std::chrono::milliseconds(2000)) << "the wait ends at its deadline";
        EXPECT_EQ(connection->requestState(), DHttpConnection::STATE_FAILED);
        EXPECT_FALSE(connection->readResponseStep() == false) << "a failed exchange has ended";
        connection->close();
    }
    baseline.check();
}

TEST(DHttpConnectionTest, SilenceAfterTheFirstByteTimesOutBeforeItNever) {
    // Set up before the connection, so that the silence measured below is the time the test
    // advances and not real time.
    testing_support::ManualClock clock(1000);
    ServerScript script;
    // The status line has no end, so the step must keep waiting for more after these bytes.
    script.pieces = {"HTTP/1.1 200 O"};
    script.end = ServerScript::End::hold;
    script.holdMillis = 3000;
    LoopbackServer server(script);
    DHttpConnectionPtr connection = openTo(server);
    connection->sendRequest();
    // A minute without a byte must not end the exchange; the limit on silence starts with the
    // first data.
    clock.advance(60000);
    EXPECT_FALSE(connection->checkTimeout()) << "before the first byte silence alone never ends it";
    // lastDataTime() is negative until bytes have come in. The test does not advance the clock
    // here, so the 15 s count from this point.
    ASSERT_TRUE(waitUntil([&] {
        connection->readResponseStep();
        return connection->lastDataTime() >= 0;
    }));
    clock.advance(15000);
    EXPECT_FALSE(connection->readResponseStep()) << "15 s exactly is not yet too long";
    // Silence of 15001 ms is over the limit, while 15000 was not: the limit itself still passes.
    clock.advance(1);
    EXPECT_TRUE(connection->readResponseStep());
    EXPECT_EQ(connection->requestState(), DHttpConnection::STATE_FAILED);
    connection->close();
}

TEST(DHttpConnectionTest, ABodyWrittenByTheCallerFollowsTheEmptyLine) {
    ServerScript script;
    script.pieces = {"HTTP/1.1 204 No Content\r\n\r\n"};
    LoopbackServer server(script);
    DHttpConnectionPtr connection = openTo(server, "/up");
    connection->setRequestMethod(DHttpConnection::postMethod());
    connection->setRequestProperty(text("Content-Length"), text("4"));
    // A host line is there by default, so this replaces its value; it stays ahead of
    // Content-Length although it is set later.
    connection->setRequestProperty(text("host"), text("example.org"));
    // What is written here goes out after the header block when getResponseCode sends the request.
    // The Content-Length above is the caller's own and matches the 4 bytes.
    DOutputStreamPtr body = connection->openOutputStream();
    body->writeAll(
        testsupport::arrayOf(std::string("\x01\x02"
                                         "ab")));
    EXPECT_EQ(connection->getResponseCode(), 204);
    EXPECT_EQ(server.received(),
              std::string("POST /up HTTP/1.1\r\nhost: example.org\r\nContent-Length: 4\r\n\r\n"
                          "\x01\x02"
                          "ab"))
        << "a name set again keeps its place and takes the new value";
    EXPECT_TRUE(connection->openOutputStream().isNull()) << "the body is gone once sent";
    // The request has gone out, so the setters refuse instead of accepting a change the server
    // would not see.
    EXPECT_EQ(thrownCode([&] { connection->setRequestProperty(text("A"), text("b")); }),
              ExceptionCode::IOException);
    EXPECT_EQ(thrownCode([&] { connection->setRequestMethod(text("GET")); }),
              ExceptionCode::IOException);
    // -1 stands for a reply without Content-Length.
    EXPECT_EQ(connection->getLength(), -1);
}

TEST(DHttpConnectionTest, DroppingTheConnectionWithoutCloseLeavesNothing) {
    ResourceBaseline baseline;
    {
        // Held open so that the client side has to clean up: no close() is called, and dropping
        // the connection must release what it holds.
        LoopbackServer server(reply({kReply}, 0, ServerScript::End::hold));
        DHttpConnectionPtr connection = openTo(server);
        EXPECT_EQ(connection->getResponseCode(), 200);
        EXPECT_EQ(connection->getLength(), 5);
        EXPECT_EQ(connection->getType()->toUtf8(), " text/plain");
        EXPECT_TRUE(connection->getEncoding().isNull());
    }
    baseline.check();
}

}  // namespace
