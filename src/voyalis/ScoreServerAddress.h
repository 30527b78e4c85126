#pragma once
// Where the world high-score table lives: the setting MUNDORO_SCORE_SERVER,
// "host" or "host:port". No server is built in; without a valid setting the
// world table is unavailable.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace voyalis {

struct ScoreServerAddress {
    std::string host;  // a host name, a dotted IPv4 address or a bracketed IPv6 address
    int32_t port = 80;

    // "host" or "host:port" as it goes into a web address.
    std::string authority() const;

    // Nothing unless the text is a host name (letters, digits, '-' and '.'
    // in labels of 1..63), an IPv4 address or [IPv6], with an optional port
    // 1..65535: no other character can reach the request line.
    static std::optional<ScoreServerAddress> parse(std::string_view text);
    // The setting, parsed; nothing when it is unset or invalid.
    static std::optional<ScoreServerAddress> fromSetting();
};

}  // namespace voyalis
