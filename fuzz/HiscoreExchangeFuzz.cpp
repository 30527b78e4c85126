// libFuzzer entry for the world-table exchange on arbitrary reply bytes, over an in-memory
// socket that hands them over in pieces. Input byte 8 chooses whether a "200 OK" header
// block comes first (the body path) or the bytes are the whole reply. Whatever the bytes,
// the exchange must end in a bounded number of steps, done or failed; when done, the reply
// buffer holds the body decoded as if it had come in one piece, and the world table's
// mark-up is built from it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "MemorySocket.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringBuffer.h"
#include "kvt/lang/DTextCodec.h"
#include "platform/TcpSocket.h"
#include "voyalis/GameView.h"
#include "voyalis/HiscoreExchange.h"
#include "voyalis/HiscoreTable.h"

using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using voyalis::HiscoreExchange;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9 || size > (1u << 18)) return 0;
    static const bool installed =
        (platform::installTcpSocketFactory(&fuzzsupport::makeMemorySocket),
         setenv("MUNDORO_SCORE_SERVER", "fuzz.invalid", 1) == 0);
    (void)installed;
    // The socket takes the first eight bytes as its piece sizes and serves the rest.
    const bool withHeader = (data[8] & 1) != 0;
    const std::string header = "HTTP/1.1 200 OK\r\n\r\n";
    std::vector<uint8_t> served(data, data + 8);
    if (withHeader) served.insert(served.end(), header.begin(), header.end());
    served.insert(served.end(), data + 9, data + size);
    fuzzsupport::serveBytes(served.data(), served.size());
    {
        auto table = dnew<voyalis::HiscoreTable>();
        table->init(dnew<kvt::lang::DString>(u"vyhs"), 10, dnew<kvt::lang::DString>(u"NONAME"), 27,
                    dnew<kvt::lang::DString>(u"voyal_1"));
        auto exchange = dnew<HiscoreExchange>();
        HiscoreExchange::Step step = exchange->start(table);
        for (int i = 0; i < 1000000 && step == HiscoreExchange::Step::running; ++i)
            step = exchange->poll();
        if (step != HiscoreExchange::Step::done && step != HiscoreExchange::Step::failed)
            abort();  // the exchange did not end
        DStringPtr reply = table->replyBuffer()->toString();
        if (step == HiscoreExchange::Step::done && withHeader) {
            const std::string body(reinterpret_cast<const char*>(data) + 9, size - 9);
            if (reply->units() != kvt::lang::textcodec::utf8ToUtf16(body)) abort();
        }
        (void)voyalis::GameView::worldTableMarkup(reply);
    }
    return 0;
}
