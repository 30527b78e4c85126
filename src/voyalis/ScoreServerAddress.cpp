/*
 * Turns the text of an environment setting into a checked host and port, and back into the form a
 * web address uses. fromSetting() hands the text to parse(), which splits off the port, then
 * checks the host as a bracketed IPv6 address or as a host name. An address is returned only when
 * every part passes.
 */
#include "voyalis/ScoreServerAddress.h"

#include "kvt/lang/DString.h"
#include "kvt/lang/RuntimeProperties.h"
#include "kvt/lang/SystemLog.h"

namespace voyalis {

namespace {

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    size_t labelStart = 0;
    // Runs one step past the end so that the last label is checked too. For "a.b" the labels close
    // at i = 1 and i = 3; a trailing dot leaves an empty last label and is refused.
    for (size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            std::string_view label = host.substr(labelStart, i - labelStart);
            if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
                return false;
            labelStart = i + 1;
        } else if (!isAsciiAlnum(host[i]) && host[i] != '-') {
            return false;
        }
    }
    return true;
}

// Checks the shape only: brackets around hex digits, dots and at least two colons. "[::]" is the
// shortest text that passes.
bool isBracketedIpv6(std::string_view host) {
    if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
    int colons = 0;
    for (char c : host.substr(1, host.size() - 2)) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (c == ':')
            ++colons;
        else if (!hex && c != '.')
            return false;
    }
    return colons >= 2;
}

std::optional<int32_t> parsePort(std::string_view text) {
    // Five digits at most keep the number at 99999 or below, so it cannot overflow before the
    // range check.
    if (text.empty() || text.size() > 5) return std::nullopt;
    int32_t port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

}  // namespace

std::string ScoreServerAddress::authority() const {
    // Port 80 is the default and is left out. An IPv6 host still has its brackets, so the port's
    // colon stays distinct.
    return port == 80 ? host : host + ":" + std::to_string(port);
}

std::optional<ScoreServerAddress> ScoreServerAddress::parse(std::string_view text) {
    ScoreServerAddress address;
    std::string_view host = text;
    size_t colon = text.rfind(':');
    bool bracketed = !text.empty() && text.front() == '[';
    size_t close = text.find(']');
    // In a bracketed text only a colon after the ']' starts a port: "[::1]:8080" has its last
    // colon at 5, after the bracket at 4, while in "[::1]" it is at 2 and belongs to the address.
    if (colon != std::string_view::npos &&
        (!bracketed || (close != std::string_view::npos && colon > close))) {
        std::optional<int32_t> port = parsePort(text.substr(colon + 1));
        if (!port) return std::nullopt;
        address.port = *port;
        host = text.substr(0, colon);
    }
    // Dotted IPv4 text passes as a host name, its labels being digits.
    if (!(bracketed ? isBracketedIpv6(host) : isHostName(host))) return std::nullopt;
    address.host = std::string(host);
    return address;
}

std::optional<ScoreServerAddress> ScoreServerAddress::fromSetting() {
    std::optional<std::string> setting = kvt::lang::getEnvironmentSetting("MUNDORO_SCORE_SERVER");
    if (!setting) return std::nullopt;
    std::optional<ScoreServerAddress> address = parse(*setting);
    // An unset variable returned silently above; only a malformed one is logged, without its text.
    if (!address)
        kvt::lang::logLine("SCORES", "MUNDORO_SCORE_SERVER is not host[:port]; world table off");
    return address;
}

}  // namespace voyalis
