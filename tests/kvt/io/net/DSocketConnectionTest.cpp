/*
 * Runs the socket connection against a loopback server and checks URL parsing, the states it
 * passes through, its two streams and its options. Connecting and sending happen on a worker, so
 * open() and writes can return before the work is done, and the tests poll with waitUntil for the
 * state or the write status. Closing, by either side, ends in CLOSED; bytes that came in before
 * the peer's end stay readable.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "kvt/io/DInputStream.h"
#include "kvt/io/DOutputStream.h"
#include "kvt/io/net/DSocketConnection.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DbyteArray.h"
#include "support/LoopbackServer.h"
#include "support/NetTestUtil.h"
#include "support/TestHelpers.h"

namespace {

using kvt::io::DInputStreamPtr;
using kvt::io::DOutputStreamPtr;
using kvt::lang::DbyteArray;
using kvt::lang::dnew;
using kvt::microedition::io::DSocketConnection;
using kvt::microedition::io::DSocketConnectionPtr;
using nettest::ResourceBaseline;
using nettest::text;
using nettest::waitUntil;
using testsupport::arrayOf;
using testsupport::LoopbackServer;
using testsupport::ServerScript;
using testsupport::thrownCode;
namespace ExceptionCode = kvt::lang::ExceptionCode;

std::string url(const LoopbackServer& server, const char* host = "127.0.0.1") {
    return std::string("socket://") + host + ":" + std::to_string(server.port());
}

// Returns as soon as CONNECTING is over, which is also so for a failed connection, so a caller has
// to check for CONNECTED itself.
DSocketConnectionPtr connectTo(const std::string& address) {
    DSocketConnectionPtr connection = DSocketConnection::open(text(address), 3, true);
    EXPECT_TRUE(waitUntil([&] { return connection->getState() != DSocketConnection::CONNECTING; }));
    return connection;
}

TEST(DSocketConnectionTest, UrlsThatNameNoHostOrPortAreRefused) {
    for (const char* bad :
         {"socket://127.0.0.1", "socket://:80", "http://127.0.0.1:80", "socket://127.0.0.1:0",
          "socket://127.0.0.1:x80", "socket://127.0.0.1:-5", "socket://127.0.0.1:65536",
          "socket://[::1]80", "socket://[]:80"}) {
        EXPECT_EQ(thrownCode([&] { DSocketConnection::open(text(bad), 3, true); }),
                  ExceptionCode::IllegalArgumentException)
            << bad;
    }
}

TEST(DSocketConnectionTest, ThePortIsTheNumberAtTheStartOfThePortText) {
    struct Case {
        const char* url;
        const char* host;
        uint16_t port;
    };
    // 80abc gives 80 and a leading blank is skipped, so what follows the number does no harm. The
    // brackets of an IPv6 host are dropped.
    for (const Case& c : {Case{"socket://127.0.0.1:80abc", "127.0.0.1", 80},
                          Case{"socket://127.0.0.1: 81", "127.0.0.1", 81},
                          Case{"socket://127.0.0.1:65535", "127.0.0.1", 65535},
                          Case{"socket://[::1]:82", "::1", 82}}) {
        DSocketConnectionPtr connection = DSocketConnection::open(text(c.url), 3, true);
        EXPECT_EQ(connection->host()->toUtf8(), c.host) << c.url;
        EXPECT_EQ(connection->port(), c.port) << c.url;
        connection->close();
    }
}

TEST(DSocketConnectionTest, WritesBeforeTheConnectionAreRefusedAfterItQueued) {
    ResourceBaseline baseline;
    {
        ServerScript script;
        script.read = ServerScript::Read::untilEnd;
        LoopbackServer server(script);
        DSocketConnectionPtr connection = DSocketConnection::open(text(url(server)), 3, true);
        DOutputStreamPtr output = connection->openOutputStream();
        // On loopback the connection may already stand by now, so the refusal is checked just when
        // it is still connecting.
        if (connection->getState() == DSocketConnection::CONNECTING) {
            EXPECT_EQ(thrownCode([&] { output->write('x'); }), ExceptionCode::IOException);
        }
        ASSERT_TRUE(
            waitUntil([&] { return connection->getState() == DSocketConnection::CONNECTED; }));
        // More than the 4096 free bytes of the send buffer: it grows and keeps the order.
        std::string sent;
        // Counting numbers make lost or reordered blocks visible in the comparison at the end.
        for (int i = 0; sent.size() < 10000; ++i) sent += std::to_string(i) + ",";
        output->write('<');
        output->writeArray(arrayOf(sent), 0, static_cast<int32_t>(sent.size()));
        // A length past the end is cut, not refused: from offset 1 of the 3 bytes, 2 are left and
        // >| is sent. An offset past the end, as in the next call, does throw.
        output->writeArray(arrayOf(std::string("->|")), 1, 100);
        EXPECT_EQ(thrownCode([&] { output->writeArray(arrayOf(std::string("ab")), 3, 1); }),
                  ExceptionCode::IndexOutOfBoundsException);
        // Both conditions matter: status 0 says that nothing is left to send, but the server may
        // still be reading. The 3 extra bytes are <, > and |.
        ASSERT_TRUE(waitUntil([&] {
            return connection->getSocketOption(DSocketConnection::OPTION_WRITE_STATUS) == 0 &&
                   server.received().size() == sent.size() + 3;
        })) << "the worker sends everything queued";
        connection->close();
        ASSERT_TRUE(server.waitFinished());
        EXPECT_EQ(server.received(), "<" + sent + ">|");
        EXPECT_EQ(thrownCode([&] { output->write('x'); }), ExceptionCode::IOException)
            << "a closed connection takes no more";
    }
    baseline.check();
}

TEST(DSocketConnectionTest, ThePeersEndClosesTheConnectionAndKeepsTheBytesBefore) {
    ResourceBaseline baseline;
    {
        ServerScript script;
        script.read = ServerScript::Read::nothing;
        script.pieces = {"hello"};
        LoopbackServer server(script);
        DSocketConnectionPtr connection = connectTo(url(server));
        ASSERT_EQ(connection->getState(), DSocketConnection::CONNECTED);
        // After this the server has sent its bytes and its end, while the test has read nothing
        // yet.
        ASSERT_TRUE(server.waitFinished());
        DInputStreamPtr input = connection->openInputStream();
        ASSERT_TRUE(waitUntil([&] { return input->available() == 5; }));
        EXPECT_TRUE(waitUntil([&] { return connection->getState() == DSocketConnection::CLOSED; }));
        input->available();
        EXPECT_EQ(connection->getSocketOption(DSocketConnection::OPTION_READ_STATUS), -1);
        EXPECT_EQ(connection->getSocketOption(DSocketConnection::OPTION_CONNECTED), 0);
        EXPECT_EQ(input->available(), 5) << "what arrived before the end stays";
        auto array = dnew<DbyteArray>(8);
        // Length 100 is cut to the 7 places from offset 1 on, and the 5 bytes there fill places 1
        // to 5; the rest of the array keeps its zeros.
        EXPECT_EQ(input->readArray(array, 1, 100), 5);
        EXPECT_EQ(testsupport::bytesOf(*array),
                  (testsupport::Bytes{0, 'h', 'e', 'l', 'l', 'o', 0, 0}));
        EXPECT_EQ(input->read(), -1);
        int8_t byte = 0;
        EXPECT_EQ(input->readBuffer(&byte, 1), -1) << "then the stream ends";
        // A null buffer is an IllegalArgumentException here, unlike the NullPointerException that
        // DInputStream's own readBuffer throws.
        EXPECT_EQ(thrownCode([&] { input->readBuffer(nullptr, 1); }),
                  ExceptionCode::IllegalArgumentException);
    }
    baseline.check();
}

TEST(DSocketConnectionTest, AWriteThePeerCutShortIsAFailure) {
    ResourceBaseline baseline;
    {
        ServerScript script;
        script.read = ServerScript::Read::nothing;
        script.end = ServerScript::End::reset;
        // The reset waits until the client is connected: one that came first would fail the
        // connection itself, not a write.
        script.holdMillis = 5000;
        LoopbackServer server(script);
        DSocketConnectionPtr connection = connectTo(url(server));
        ASSERT_EQ(connection->getState(), DSocketConnection::CONNECTED);
        // Ends the hold early, now that the connection stands.
        server.release();
        ASSERT_TRUE(server.waitFinished());
        DOutputStreamPtr output = connection->openOutputStream();
        std::string block(65536, 'x');
        // Written until the worker finds the connection broken (no SIGPIPE ends the test).
        EXPECT_TRUE(waitUntil([&] {
            // Writes are queued and the failure shows up later in the worker, so a write that
            // returns proves nothing. A closed connection throws on a write, which is why the
            // state is asked first; after that the loop just polls for -2.
            if (connection->getState() == DSocketConnection::CONNECTED) {
                output->writeAll(arrayOf(block));
            }
            return connection->getSocketOption(DSocketConnection::OPTION_WRITE_STATUS) == -2;
        })) << "the write status says the send failed";
        connection->close();
    }
    baseline.check();
}

TEST(DSocketConnectionTest, OptionsAnswerFromTheSocketAndTheState) {
    ServerScript script;
    script.read = ServerScript::Read::untilEnd;
    LoopbackServer server(script);
    DSocketConnectionPtr connection = connectTo(url(server, "localhost"));
    ASSERT_EQ(connection->getState(), DSocketConnection::CONNECTED)
        << "a host name resolves and one of its addresses answers";
    EXPECT_EQ(connection->getSocketOption(DSocketConnection::OPTION_CONNECTED), 1);
    EXPECT_GT(connection->getSocketOption(DSocketConnection::RCVBUF), 0);
    EXPECT_GT(connection->getSocketOption(DSocketConnection::SNDBUF), 0);
    // These three are read without having been set, so 0 is what a new connection starts with.
    EXPECT_EQ(connection->getSocketOption(DSocketConnection::LINGER), 0);
    EXPECT_EQ(connection->getSocketOption(DSocketConnection::KEEPALIVE), 0);
    EXPECT_EQ(connection->getSocketOption(DSocketConnection::DELAY), 0);
    // 8 is no known option, which is a wrong argument rather than a failed connection.
    EXPECT_EQ(thrownCode([&] { connection->getSocketOption(8); }),
              ExceptionCode::IllegalArgumentException);
    connection->close();
    // After close the options that need the socket throw. OPTION_CONNECTED differs: in the test of
    // the peer's end it answers 0 in state CLOSED.
    EXPECT_EQ(thrownCode([&] { connection->getSocketOption(DSocketConnection::LINGER); }),
              ExceptionCode::IOException);
    EXPECT_EQ(thrownCode([&] { connection->getSocketOption(DSocketConnection::RCVBUF); }),
              ExceptionCode::IOException)
        << "no socket is left to ask";
}

TEST(DSocketConnectionTest, CloseWhileConnectingStopsTheWorkerAtOnce) {
    ResourceBaseline baseline;
    const auto start = std::chrono::steady_clock::now();
    {
        // An address that does not answer: the connect would wait for its time-out.
        DSocketConnectionPtr connection =
            DSocketConnection::open(text("socket://10.255.255.1:9"), 3, true);
        // Called right after open, while the worker is still in its connect. It must stop the
        // worker, not wait for the connect to time out.
        connection->close();
        EXPECT_EQ(connection->getState(), DSocketConnection::CLOSED);
        // The stream of a connection that never stood gives 0 rather than an exception.
        EXPECT_EQ(connection->openInputStream()->available(), 0);
    }
    // Measured after the block, so the time it takes to destroy the connection counts too.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    baseline.check();
}

}  // namespace
