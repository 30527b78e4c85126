/*
 * Drives the messaging service against FakeMessageStore and checks which listeners are told, in
 * what order and on which tick. Arrivals reach the service from the store's thread, but listeners
 * are told from pollMessageListeners, so a test waits for the store to be quiet before it polls.
 * The store's call log shows that a failed start undoes its steps and that a shutdown goes
 * backwards through them. The fake has to be installed before initMessaging, which walks through
 * the store's steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeMessageStore.h"
#include "kvt/io/net/DConnector.h"
#include "kvt/lang/DString.h"
#include "kvt/messaging/DMAPIEntryArray.h"
#include "kvt/messaging/DMessageConnection.h"
#include "kvt/messaging/DMessageListener.h"
#include "kvt/messaging/MessagingService.h"
#include "support/NetTestUtil.h"

namespace {

using kvt::lang::dnew;
using kvt::lang::DString;
using kvt::microedition::io::DConnector;
using kvt::wireless::messaging::DMessageConnection;
using kvt::wireless::messaging::DMessageConnectionPtr;
using kvt::wireless::messaging::DMessageListener;
using kvt::wireless::messaging::DMessageListenerPtr;
using kvt::wireless::messaging::initMessaging;
using kvt::wireless::messaging::messagingActive;
using kvt::wireless::messaging::pendingMessageCount;
using kvt::wireless::messaging::pollMessageListeners;
using kvt::wireless::messaging::shutdownMessaging;
using messagingtest::FakeMessageStore;
using messagingtest::Step;

// Writes its name to a log when told, then runs its hook.
class LoggingListener : public DMessageListener {
public:
    LoggingListener(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {}
    void notifyIncomingMessage(DMessageConnectionPtr connection) override {
        log_->push_back(name_);
        EXPECT_FALSE(connection.isNull());
        // The name is logged first, so the listener shows up as told even when its hook removes a
        // listener or closes the connection.
        if (hook) hook(connection);
    }
    std::function<void(DMessageConnectionPtr)> hook;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

DMessageConnectionPtr openSms(const char* url = "sms://:5000") {
    return DMessageConnectionPtr(static_cast<DMessageConnection*>(
        DConnector::openConnection(DString::fromUtf8(url), 3, true).ptr()));
}

struct Arrival {
    uint32_t eventType;
    bool inInbox;
};

// What happens besides plain polling. The two cases that begin with "first" act from inside A's
// notification, in the middle of a tick; shutdownFirst acts after the arrivals are in and before
// the first tick.
enum class During { nothing, firstRemovesSecond, firstClosesItsOwnConnection, shutdownFirst };

struct DeliveryCase {
    const char* name;
    int listeners;  // "A", "B", ... set in that order
    std::vector<Arrival> arrivals;
    During during;
    int ticks;
    std::vector<std::string> log;  // the names told, "|" after each tick
};

class MessagingTable : public testing::TestWithParam<DeliveryCase> {};

TEST_P(MessagingTable, Deliveries) {
    const DeliveryCase& c = GetParam();
    // Taken before the block and checked after it, when the store, the connections and the
    // listeners are gone, so that what they leave behind can show up.
    nettest::ResourceBaseline baseline;
    std::vector<std::string> log;
    {
        // Comes before initMessaging, since the service would otherwise start on whichever store
        // was installed earlier.
        FakeMessageStore store;
        initMessaging();
        ASSERT_TRUE(messagingActive());
        std::vector<DMessageConnectionPtr> connections;
        std::vector<kvt::lang::DPtr<LoggingListener>> listeners;
        for (int i = 0; i < c.listeners; ++i) {
            connections.push_back(openSms());
            listeners.push_back(
                dnew<LoggingListener>(std::string(1, static_cast<char>('A' + i)), &log));
            connections.back()->setMessageListener(listeners.back());
        }
        if (c.during == During::firstRemovesSecond) {
            // Captured by value, so the hook holds its own reference to B's connection.
            DMessageConnectionPtr second = connections.at(1);
            listeners[0]->hook = [second](DMessageConnectionPtr) {
                second->setMessageListener(nullptr);
            };
        } else if (c.during == During::firstClosesItsOwnConnection) {
            // The listening list then holds the last reference to the connection.
            listeners[0]->hook = [](DMessageConnectionPtr own) { own->close(); };
            // Leaves a null entry, which the closing loop below skips.
            connections[0] = nullptr;
        }
        for (const Arrival& arrival : c.arrivals) {
            store.create(arrival.eventType, arrival.inInbox ? FakeMessageStore::kInbox
                                                            : std::vector<uint8_t>{1, 2, 3});
        }
        // Without this wait the ticks would race with the store's thread, and the log would depend
        // on timing.
        ASSERT_TRUE(store.waitQuiet());
        if (c.during == During::shutdownFirst) shutdownMessaging();
        for (int tick = 0; tick < c.ticks; ++tick) {
            pollMessageListeners();
            log.push_back("|");
        }
        for (auto& connection : connections) {
            if (connection) connection->close();
        }
        // In the shutdownFirst case this is the second shutdown in a row, so a repeated one has to
        // be harmless.
        shutdownMessaging();
        EXPECT_EQ(pendingMessageCount(), 0);
    }
    EXPECT_EQ(log, c.log);
    baseline.check();
}

constexpr Arrival kNew{platform::kMessageObjectCreated, true};

// One arrival pays for one telling, and a tick tells a listener at most once. With A and B set and
// three arrivals, the first tick tells A and B and leaves one, the second tells A, and the third
// tells no one. When A removes B or closes its own connection during the first tick, the arrivals
// left are dropped, so the listeners after A are not told on that tick or the next.
INSTANTIATE_TEST_SUITE_P(
    Arrivals, MessagingTable,
    testing::Values(
        DeliveryCase{
            "NoListenerNothingCounted", 0, {kNew, kNew, kNew}, During::nothing, 2, {"|", "|"}},
        DeliveryCase{"OneATickPerArrival",
                     1,
                     {kNew, kNew, kNew},
                     During::nothing,
                     4,
                     {"A", "|", "A", "|", "A", "|", "|"}},
        DeliveryCase{"SeveralListenersInOrder",
                     2,
                     {kNew, kNew, kNew},
                     During::nothing,
                     3,
                     {"A", "B", "|", "A", "|", "|"}},
        DeliveryCase{"OtherFoldersAndEventsAreNotCounted",
                     1,
                     {{platform::kMessageObjectCreated, false}, {5, true}, kNew},
                     During::nothing,
                     2,
                     {"A", "|", "|"}},
        // Removing any listener drops the count for all.
        DeliveryCase{"ListenerRemovedDuringDelivery",
                     3,
                     {kNew, kNew, kNew, kNew},
                     During::firstRemovesSecond,
                     2,
                     {"A", "|", "|"}},
        DeliveryCase{"ListenerClosesItsOwnConnection",
                     2,
                     {kNew, kNew},
                     During::firstClosesItsOwnConnection,
                     2,
                     {"A", "|", "|"}},
        DeliveryCase{
            "ShutdownWithArrivalsPending", 1, {kNew, kNew}, During::shutdownFirst, 2, {"|", "|"}}),
    [](const testing::TestParamInfo<DeliveryCase>& info) { return std::string(info.param.name); });

struct StartFailure {
    const char* name;
    Step failing;
    std::vector<std::string> calls;
};

class MessagingStartFailures : public testing::TestWithParam<StartFailure> {};

TEST_P(MessagingStartFailures, LeaveTheServiceIdleAndUndoTheirSteps) {
    const StartFailure& c = GetParam();
    std::vector<std::string> log;
    {
        FakeMessageStore store(c.failing);
        initMessaging();
        EXPECT_FALSE(messagingActive());
        DMessageConnectionPtr connection = openSms();
        connection->setMessageListener(dnew<LoggingListener>("A", &log));
        pollMessageListeners();
        connection->close();
        shutdownMessaging();
        EXPECT_EQ(store.calls, c.calls);
    }
    EXPECT_TRUE(log.empty()) << "an idle service tells no one";
}

// A failing step is logged but not undone itself; the earlier steps that hold something open are
// undone in reverse. When openStore fails the log ends with logoff and uninitialize. When
// inboxEntryId fails closeStore comes before those two, and closeInbox appears only where
// openInbox has succeeded.
INSTANTIATE_TEST_SUITE_P(
    Steps, MessagingStartFailures,
    testing::Values(
        StartFailure{"Initialize", Step::initialize, {"initialize"}},
        StartFailure{"Logon", Step::logon, {"initialize", "logon", "uninitialize"}},
        StartFailure{"ListStores",
                     Step::listStores,
                     {"initialize", "logon", "listStores", "logoff", "uninitialize"}},
        StartFailure{"OpenStore",
                     Step::openStore,
                     {"initialize", "logon", "listStores", "openStore", "logoff", "uninitialize"}},
        StartFailure{"InboxEntryId",
                     Step::inboxEntryId,
                     {"initialize", "logon", "listStores", "openStore", "inboxEntryId",
                      "closeStore", "logoff", "uninitialize"}},
        StartFailure{"OpenInbox",
                     Step::openInbox,
                     {"initialize", "logon", "listStores", "openStore", "inboxEntryId", "openInbox",
                      "closeStore", "logoff", "uninitialize"}},
        // The store stays open until the shutdown.
        StartFailure{"Advise",
                     Step::advise,
                     {"initialize", "logon", "listStores", "openStore", "inboxEntryId", "openInbox",
                      "advise", "closeInbox", "closeStore", "logoff", "uninitialize"}}),
    [](const testing::TestParamInfo<StartFailure>& info) { return std::string(info.param.name); });

TEST(MessagingServiceTest, TheStoreNamedSmsIsTheOneOpened) {
    FakeMessageStore store;
    // One name differs in letter case and one by a trailing space, which leaves the third row, {3,
    // 4}, as the match.
    store.setRows({{u"sms", {1}}, {u"SMS ", {2}}, {u"SMS", {3, 4}}});
    initMessaging();
    EXPECT_TRUE(messagingActive());
    EXPECT_EQ(store.openedStore, (std::vector<uint8_t>{3, 4})) << "the name matches exactly";
    auto stores = kvt::wireless::messaging::listMessageStores();
    ASSERT_EQ(stores->length(), 3);
    // The list keeps the store's order and the trailing space, and it includes stores that were
    // not opened.
    EXPECT_EQ(stores->get(1)->name()->toUtf8(), "SMS ");
    shutdownMessaging();
    EXPECT_EQ(store.calls.back(), "uninitialize");
    // Fifth from the end, which leaves room for closeInbox, closeStore and logoff before
    // uninitialize. The thread has therefore stopped using the sink before the inbox and the store
    // are closed.
    EXPECT_EQ(store.calls.at(store.calls.size() - 5), "unadvise 42") << "the sink goes first";
    EXPECT_EQ(kvt::wireless::messaging::listMessageStores()->length(), 0);
}

TEST(MessagingServiceTest, TheDesktopHasNoMessageStoreAndStaysIdle) {
    std::vector<std::string> log;
    initMessaging();
    EXPECT_FALSE(messagingActive());
    DMessageConnectionPtr connection = openSms("sms://+15550100:16000");
    // The address is the url without its scheme, port included.
    EXPECT_EQ(connection->address()->toUtf8(), "+15550100:16000");
    EXPECT_EQ(connection->getState(), 0);
    connection->setMessageListener(dnew<LoggingListener>("A", &log));
    pollMessageListeners();
    shutdownMessaging();
    // Closing comes after the shutdown here, the reverse of the start failure test, and has to
    // work with the service already down.
    connection->close();
    EXPECT_TRUE(connection->listener().isNull());
    EXPECT_TRUE(log.empty());
}

}  // namespace
