/*
 * Runs HiscoreExchange against a scripted server on the loopback interface and checks what it
 * sends, how replies reach the table and how an exchange ends. An environment variable names the
 * server, so it has to be set before start(). That call empties the table's reply buffer and
 * begins the request; poll() is then called again and again, appending what has arrived, until it
 * reports something other than running. Several tests take a resource baseline first and check it
 * after an inner block has destroyed server, table and exchange.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kvt/io/DDataInputStream.h"
#include "kvt/io/net/DHttpConnection.h"
#include "kvt/io/net/DSocketConnection.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringBuffer.h"
#include "support/LoopbackServer.h"
#include "support/ManualClock.h"
#include "support/NetTestUtil.h"
#include "voyalis/HiscoreExchange.h"
#include "voyalis/HiscoreTable.h"

namespace {

using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using kvt::microedition::io::DHttpConnectionPtr;
using kvt::microedition::io::DSocketConnection;
using nettest::ResourceBaseline;
using nettest::text;
using nettest::waitUntil;
using testsupport::LoopbackServer;
using testsupport::ServerScript;
using testsupport::splitInto;
using voyalis::HiscoreExchange;
using voyalis::HiscoreExchangePtr;
using voyalis::HiscoreTable;
using voyalis::HiscoreTablePtr;
using Step = voyalis::HiscoreExchange::Step;

// Points MUNDORO_SCORE_SERVER at the loopback server for one scope (unset without one).
class ServerSetting {
public:
    // The address is copied into the environment, so the temporary string may go at once; the
    // final 1 overwrites an earlier value.
    explicit ServerSetting(std::optional<uint16_t> port) {
        if (port)
            setenv("MUNDORO_SCORE_SERVER", ("127.0.0.1:" + std::to_string(*port)).c_str(), 1);
        else
            unsetenv("MUNDORO_SCORE_SERVER");
    }
    // The variable is removed, not restored to what it was before, so two settings must not be
    // nested: the end of the inner one would leave the outer without a server.
    ~ServerSetting() { unsetenv("MUNDORO_SCORE_SERVER"); }
};

// These values reappear in the request that is checked byte for byte: ten places as count=10, the
// default name as tmp, and the table's name.
HiscoreTablePtr normalTable() {
    auto table = dnew<HiscoreTable>();
    table->init(text("vyhs"), 10, text("NONAME"), HiscoreTable::kGameId, text("voyal_1"));
    return table;
}

std::string replyOf(const HiscoreTablePtr& table) {
    return table->replyBuffer()->toString()->toUtf8();
}

// There is no Content-Length, so the body lasts until the server closes the connection. A test can
// thus send it in any number of pieces.
std::string ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: "
           "close\r\n\r\n" +
           body;
}

// Polls once a millisecond, as the game does once a frame, until the exchange ends (or 5 s).
// onStep runs after every step that kept it running.
Step pollToEnd(HiscoreExchange& exchange, const std::function<void()>& onStep = {}) {
    Step step = Step::running;
    // If time runs out, the step is still running when it is returned, and the caller's comparison
    // with done or failed reports it.
    waitUntil([&] {
        step = exchange.poll();
        if (step == Step::running && onStep) onStep();
        return step != Step::running;
    });
    return step;
}

// After each step: the reply buffer's text, when it is new.
std::function<void()> recordReplies(const HiscoreTablePtr& table, std::vector<std::string>& seen) {
    // The table is captured by value and so kept alive, but the list by reference: it has to
    // outlive the returned function. Comparing with the last entry leaves out polls that brought
    // nothing new.
    return [table, &seen] {
        std::string now = replyOf(table);
        if (!now.empty() && (seen.empty() || seen.back() != now)) seen.push_back(now);
    };
}

// Place, name and score are parted by -*- and rows by a line feed. The names contain letters of
// two bytes in UTF-8, so cutting the text into small pieces also cuts through characters.
const std::string kTwoRows = "1-*-Zoë-*-950\n2-*-Борис-*-900";

struct GoodReply {
    const char* what;
    std::vector<std::string> pieces;
    uint32_t pauseMillis;
    std::string expected;
};

TEST(HiscoreExchangeTest, RepliesArriveWholeInTheReplyBuffer) {
    // Chunk sizes are hexadecimal: 5 covers 1-*-A, 8 covers -*-950, the line feed and the 2, and a
    // is ten bytes for -*-B-*-900. The cuts fall inside rows on purpose, and the chunk of size 0
    // ends the body.
    const std::string chunked =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n1-*-A\r\n8\r\n-*-950\n2\r\n"
        "a\r\n-*-B-*-900\r\n0\r\n\r\n";
    // In the invalid text, FF can never begin a character, and C3 opens one of two bytes that the
    // following hyphen does not complete. Each becomes one U+FFFD, and the hyphen itself is kept.
    const std::vector<GoodReply> cases = {
        {"one piece", {ok(kTwoRows)}, 0, kTwoRows},
        {"single bytes over many frames", splitInto(ok(kTwoRows), 1), 1, kTwoRows},
        {"pieces cut inside characters", splitInto(ok(kTwoRows), 7), 20, kTwoRows},
        {"invalid UTF-8 as U+FFFD", {ok("1-*-\xFFZo\xC3-*-5")}, 0, "1-*-\uFFFDZo\uFFFD-*-5"},
        {"a chunked body", {chunked}, 0, "1-*-A-*-950\n2-*-B-*-900"},
        {"an empty body", {ok("")}, 0, ""},
    };
    for (const GoodReply& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the inner block, so that everything created inside is gone when check()
        // compares.
        ResourceBaseline baseline;
        {
            ServerScript script;
            script.pieces = c.pieces;
            script.pauseMillis = c.pauseMillis;
            LoopbackServer server(script);
            ServerSetting setting(server.port());
            HiscoreTablePtr table = normalTable();
            auto exchange = dnew<HiscoreExchange>();
            ASSERT_EQ(exchange->start(table), Step::running);
            std::vector<std::string> seen;
            const Step end = pollToEnd(*exchange, recordReplies(table, seen));
            EXPECT_EQ(end, Step::done);
            EXPECT_EQ(replyOf(table), c.expected);
            // This also catches a character decoded too early: half of a two-byte letter turned
            // into U+FFFD would make the partial text differ from the start of the whole.
            for (const std::string& s : seen)
                EXPECT_EQ(c.expected.compare(0, s.size(), s), 0)
                    << "every partial reply is the start of the whole, in order: " << s;
            EXPECT_FALSE(exchange->running());
            EXPECT_TRUE(exchange->connection().isNull()) << "the connection is let go at the end";
            // The end is reported by one poll only; after that the exchange is idle.
            EXPECT_EQ(exchange->poll(), Step::idle);
        }
        baseline.check();
    }
}

TEST(HiscoreExchangeTest, ABodyOverSeveralFramesIsAppendedPieceByPiece) {
    ServerScript script;
    script.pieces = {ok("1-*-A-*-9"), "50\n2-*-B", "-*-900"};
    // The pause is long against the polling interval of a millisecond, so each piece is seen by
    // itself.
    script.pauseMillis = 80;
    LoopbackServer server(script);
    ServerSetting setting(server.port());
    HiscoreTablePtr table = normalTable();
    auto exchange = dnew<HiscoreExchange>();
    ASSERT_EQ(exchange->start(table), Step::running);
    std::vector<std::string> seen;
    EXPECT_EQ(pollToEnd(*exchange, recordReplies(table, seen)), Step::done);
    // The first text ends in a score of 9 that later becomes 950. A partial buffer can thus look
    // like a complete row, and only the step done tells that the rows can be relied on.
    EXPECT_EQ(seen, (std::vector<std::string>{"1-*-A-*-9", "1-*-A-*-950\n2-*-B",
                                              "1-*-A-*-950\n2-*-B-*-900"}));
}

TEST(HiscoreExchangeTest, TheRequestIsSentByteForByte) {
    ServerScript script;
    script.pieces = {ok("")};
    LoopbackServer server(script);
    ServerSetting setting(server.port());
    HiscoreTablePtr table = normalTable();
    // Two of the ten places are filled. The request then carries one more row, the default name
    // with score 0, and leaves out the rest, although count still says 10.
    table->add(text("Zoë"), 950);
    table->add(text("Борис"), 900);
    auto exchange = dnew<HiscoreExchange>();
    ASSERT_EQ(exchange->start(table), Step::running);
    EXPECT_EQ(pollToEnd(*exchange), Step::done);
    // The server runs alongside the test, so its record of the request is read only after it has
    // finished.
    ASSERT_TRUE(server.waitFinished());
    // Each byte of a name is percent-encoded, plain letters included: Zoë becomes 5A, 6F and then
    // C3 AB, the two UTF-8 bytes of its last letter. The order of parameters and headers is part
    // of the comparison.
    EXPECT_EQ(server.received(),
              "POST /servlet/submit_scores_pos?id=27&table=voyal_1&count=10"
              "&tmp=%4E%4F%4E%41%4D%45&n0=%5A%6F%C3%AB&s0=950&n1=%D0%91%D0%BE%D1%80%D0%B8%D1%81"
              "&s1=900&n2=%4E%4F%4E%41%4D%45&s2=0 HTTP/1.1\r\n"
              "host: 127.0.0.1\r\n"
              "Content-Type: text/xml\r\n"
              "User-Agent: Mozilla/5.0\r\n"
              "Accept-Language: en\r\n"
              "Accept-Charset: utf-8; q=0.8\r\n"
              "Accept: */*\r\n"
              "Connection: close\r\n"
              "\r\n");
}

struct BadReply {
    const char* what;
    ServerScript script;
};

// By default the server sends its pieces and closes at once; the other endings reset the
// connection or hold it open for a while.
ServerScript scripted(std::vector<std::string> pieces,
                      ServerScript::End end = ServerScript::End::close, uint32_t holdMillis = 0) {
    ServerScript script;
    script.pieces = std::move(pieces);
    script.end = end;
    script.holdMillis = holdMillis;
    return script;
}

TEST(HiscoreExchangeTest, EveryFailureEndsTheExchange) {
    // A status other than 200 fails even when a usable row follows it. As the replies made by ok()
    // end with the close, a plain close after half a table would pass for a complete one; the
    // reset is what marks it as broken off. The last body is a single byte over the limit.
    const std::vector<BadReply> cases = {
        {"status 404", scripted({"HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\nnope"})},
        {"status 500 with a table", scripted({"HTTP/1.1 500 Oops\r\n\r\n1-*-A-*-1"})},
        {"a reset mid-body", scripted({ok("1-*-A-*-950\n2-*")}, ServerScript::End::reset)},
        {"a reset before the first byte", scripted({}, ServerScript::End::reset)},
        {"a close before the status line", scripted({})},
        {"a malformed status line", scripted({"HTTP/1.1 abc OK\r\n\r\n"})},
        {"a body over 64 KB",
         scripted({ok(std::string(HiscoreExchange::kMaxReplyBytes + 1, 'x'))})},
    };
    for (const BadReply& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceBaseline baseline;
        {
            LoopbackServer server(c.script);
            ServerSetting setting(server.port());
            HiscoreTablePtr table = normalTable();
            auto exchange = dnew<HiscoreExchange>();
            // None of these failures shows at the start; they come out while polling.
            ASSERT_EQ(exchange->start(table), Step::running);
            EXPECT_EQ(pollToEnd(*exchange), Step::failed);
            EXPECT_FALSE(exchange->running());
            EXPECT_TRUE(exchange->connection().isNull());
        }
        baseline.check();
    }
}

TEST(HiscoreExchangeTest, ARefusedConnectionFails) {
    ResourceBaseline baseline;
    uint16_t port = 0;
    {
        // The server is created just to obtain a port number. Once it is destroyed, nothing
        // listens there and the connection is refused.
        LoopbackServer closedAgain(scripted({}));
        port = closedAgain.port();
    }
    ServerSetting setting(port);
    auto exchange = dnew<HiscoreExchange>();
    ASSERT_EQ(exchange->start(normalTable()), Step::running);
    EXPECT_EQ(pollToEnd(*exchange), Step::failed);
    // Released by hand because it shares the scope of the baseline, which would otherwise still
    // find it alive.
    exchange = nullptr;
    baseline.check();
}

TEST(HiscoreExchangeTest, ASilentServerIsLeftAtTheDeadline) {
    // The manual clock has to be in place before start(), because the deadline is measured on it.
    // The real waiting in waitUntil() leaves it at 5000, so connecting uses up none of the time
    // allowed.
    testing_support::ManualClock clock(5000);
    ServerScript script = scripted({}, ServerScript::End::hold, 3000);
    LoopbackServer server(script);
    ServerSetting setting(server.port());
    auto exchange = dnew<HiscoreExchange>();
    ASSERT_EQ(exchange->start(normalTable()), Step::running);
    // Polling is also what drives the connecting; the test goes on once the link stands, so the
    // time-out concerns the missing answer and not the connection.
    ASSERT_TRUE(waitUntil([&] {
        exchange->poll();
        return exchange->connected();
    }));
    clock.advance(HiscoreExchange::kDeadlineMillis - 1);
    EXPECT_EQ(exchange->poll(), Step::running) << "just before the deadline it still waits";
    // The limit is inclusive: at exactly kDeadlineMillis the exchange gives up and lets the
    // connection go.
    clock.advance(1);
    EXPECT_EQ(exchange->poll(), Step::failed);
    EXPECT_TRUE(exchange->connection().isNull());
}

TEST(HiscoreExchangeTest, ASlowButSteadyReplyIsNotCutOff) {
    testing_support::ManualClock clock(5000);
    ServerScript script;
    script.pieces = {ok("1-*-A"), "-*-950\n", "2-*-B-*-", "900"};
    script.pauseMillis = 40;
    LoopbackServer server(script);
    ServerSetting setting(server.port());
    HiscoreTablePtr table = normalTable();
    auto exchange = dnew<HiscoreExchange>();
    ASSERT_EQ(exchange->start(table), Step::running);
    size_t length = 0;
    // Each piece comes 14 s (of the game's clock) after the one before: 56 s in all.
    EXPECT_EQ(pollToEnd(*exchange,
                        [&] {
                            const size_t now = replyOf(table).size();
                            // The clock moves only when the text has grown, so a poll that brings
                            // nothing costs no time. Every piece that arrives has to renew the
                            // time allowed, however long the reply takes as a whole.
                            if (now > length) clock.advance(14000);
                            length = now;
                        }),
              Step::done);
    EXPECT_EQ(replyOf(table), "1-*-A-*-950\n2-*-B-*-900");
}

TEST(HiscoreExchangeTest, ASecondRequestEmptiesTheBufferAndReplacesTheFirst) {
    ResourceBaseline baseline;
    {
        LoopbackServer silent(scripted({}, ServerScript::End::hold, 3000));
        ServerScript good;
        good.pieces = {ok("1-*-NEW-*-1")};
        LoopbackServer answering(good);
        HiscoreTablePtr table = normalTable();
        // Leftover text from an earlier reply, which must not get mixed with the new rows.
        table->replyBuffer()->append(text("1-*-OLD-*-2"));
        auto exchange = dnew<HiscoreExchange>();
        // Declared outside the block so that the first connection can still be examined after the
        // exchange has moved on to the second.
        DHttpConnectionPtr first;
        {
            ServerSetting setting(silent.port());
            ASSERT_EQ(exchange->start(table), Step::running);
            EXPECT_EQ(replyOf(table), "") << "the buffer is emptied before the request goes out";
            ASSERT_TRUE(waitUntil([&] {
                exchange->poll();
                return exchange->connected();
            }));
            // Fetched once connected, so the state checked later is that of a link that was really
            // open.
            first = exchange->connection();
        }
        ServerSetting setting(answering.port());
        // The same exchange is started again without cancel(); start() itself has to end the
        // running request. The silent server would otherwise hold its connection for up to 3
        // seconds.
        ASSERT_EQ(exchange->start(table), Step::running);
        EXPECT_EQ(first->getState(), DSocketConnection::CLOSED)
            << "the old connection is closed before the new one opens";
        first = nullptr;
        EXPECT_EQ(pollToEnd(*exchange), Step::done);
        EXPECT_EQ(replyOf(table), "1-*-NEW-*-1");
    }
    baseline.check();
}

TEST(HiscoreExchangeTest, CancelLeavesNoThreadOrDescriptor) {
    struct Case {
        const char* what;
        bool waitForBody;
    };
    // The first case cancels right after start() without a single poll, the second when part of
    // the body is already in the buffer.
    for (const Case& c : {Case{"during connect", false}, Case{"during the body", true}}) {
        SCOPED_TRACE(c.what);
        ResourceBaseline baseline;
        {
            // The held connection keeps the body open after its first row, so the exchange is
            // still running when it is cancelled.
            LoopbackServer server(scripted({ok("1-*-A")}, ServerScript::End::hold, 3000));
            ServerSetting setting(server.port());
            HiscoreTablePtr table = normalTable();
            auto exchange = dnew<HiscoreExchange>();
            ASSERT_EQ(exchange->start(table), Step::running);
            if (c.waitForBody) {
                ASSERT_TRUE(waitUntil([&] {
                    exchange->poll();
                    return !replyOf(table).empty();
                }));
            }
            // Taken before the cancel, because afterwards the exchange no longer hands it out;
            // this reference is what allows the closed state to be checked.
            DHttpConnectionPtr connection = exchange->connection();
            exchange->cancel();
            EXPECT_FALSE(exchange->running());
            EXPECT_FALSE(exchange->connected());
            EXPECT_TRUE(exchange->connection().isNull());
            EXPECT_TRUE(exchange->responseStream().isNull());
            EXPECT_EQ(connection->getState(), DSocketConnection::CLOSED);
            // A cancelled exchange is idle, not failed, so a caller that goes on polling gets no
            // error.
            EXPECT_EQ(exchange->poll(), Step::idle);
        }
        baseline.check();
    }
}

TEST(HiscoreExchangeTest, WithoutAServerSettingTheTableIsUnavailable) {
    ServerSetting setting(std::nullopt);
    HiscoreTablePtr table = normalTable();
    table->replyBuffer()->append(text("old"));
    auto exchange = dnew<HiscoreExchange>();
    EXPECT_EQ(exchange->start(table), Step::unavailable);
    EXPECT_FALSE(exchange->running());
    // The buffer is emptied even though no request goes out, so old rows cannot be taken for a
    // fresh reply.
    EXPECT_EQ(replyOf(table), "");
    // A null table is reported as failed although the server setting is absent too, so the table
    // is checked first.
    EXPECT_EQ(exchange->start(nullptr), Step::failed);
}

}  // namespace
