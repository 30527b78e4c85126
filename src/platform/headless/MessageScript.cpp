/*
 * Builds the list of steps that a headless window plays, from text, from a file or from direct
 * calls. load reads a file of limited size and passes its text to parse, which cuts it into lines
 * and words and appends through the same add and addWait that a test can call itself. The first
 * bad line ends the parse, and its number goes into the error text.
 */
#include "platform/headless/MessageScript.h"

#include <fstream>
#include <utility>

namespace platform {

namespace {

struct NamedMessage {
    const char* name;
    uint32_t id;
};

constexpr NamedMessage kMessageNames[] = {
    {"WM_NULL", WM_NULL},           {"WM_CREATE", WM_CREATE},
    {"WM_DESTROY", WM_DESTROY},     {"WM_ACTIVATE", WM_ACTIVATE},
    {"WM_PAINT", WM_PAINT},         {"WM_CLOSE", WM_CLOSE},
    {"WM_QUIT", WM_QUIT},           {"WM_SETTINGCHANGE", WM_SETTINGCHANGE},
    {"WM_KEYDOWN", WM_KEYDOWN},     {"WM_KEYUP", WM_KEYUP},
    {"WM_COMMAND", WM_COMMAND},     {"WM_TIMER", WM_TIMER},
    {"WM_MOUSEMOVE", WM_MOUSEMOVE}, {"WM_LBUTTONDOWN", WM_LBUTTONDOWN},
    {"WM_LBUTTONUP", WM_LBUTTONUP},
};

// Carriage return counts as blank, so lines ending in CR LF read like those ending in LF.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits a line into at most four words; false when there are more.
bool splitWords(std::string_view line, std::vector<std::string_view>* words) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size()) break;
        size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        // One word more than a message can use is let through, so that parse can answer it with
        // its own error; a fifth word ends here.
        if (words->size() == 4) return false;
        words->push_back(line.substr(start, i - start));
    }
    return true;
}

// A decimal or 0x-hex number that fits 32 bits.
bool parseNumber(std::string_view word, uint32_t* value) {
    uint32_t base = 10;
    // A bare "0x" is not taken as hex, as no digit follows; it is then read as decimal and fails
    // at the x.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    if (word.empty()) return false;
    uint64_t result = 0;
    for (char c : word) {
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            return false;
        }
        result = result * base + digit;
        // Tested after every digit: the value before it fits 32 bits, so result * 16 + 15 stays
        // far below the 64-bit limit however long the word is.
        if (result > UINT32_MAX) return false;
    }
    *value = static_cast<uint32_t>(result);
    return true;
}

// Names are tried first and must match exactly, case included. A message that is not in the table
// can still be given by its number.
bool parseMessageId(std::string_view word, uint32_t* id) {
    for (const NamedMessage& named : kMessageNames) {
        if (word == named.name) {
            *id = named.id;
            return true;
        }
    }
    return parseNumber(word, id);
}

std::string lineError(size_t lineNumber, const std::string& what) {
    return "line " + std::to_string(lineNumber) + ": " + what;
}

}  // namespace

bool MessageScript::parse(std::string_view text, MessageScript* script, std::string* error) {
    // Filled apart from the caller's script, which therefore stays untouched when a line is bad.
    // On success the move replaces it whole, including position, counters and closeWhenDone.
    MessageScript parsed;
    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline: find then gives npos, the line takes the rest, and
        // the text becomes empty, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        size_t comment = line.find('#');
        if (comment != std::string_view::npos) line = line.substr(0, comment);

        std::vector<std::string_view> words;
        if (!splitWords(line, &words)) {
            *error = lineError(lineNumber, "too many words");
            return false;
        }
        if (words.empty()) continue;
        if (words[0] == "wait") {
            uint32_t millis = 0;
            if (words.size() != 2 || !parseNumber(words[1], &millis)) {
                *error = lineError(lineNumber, "wait takes one number of milliseconds");
                return false;
            }
            parsed.addWait(millis);
            continue;
        }
        WindowMessage message;
        if (!parseMessageId(words[0], &message.id)) {
            *error = lineError(lineNumber, "unknown message \"" + std::string(words[0]) + "\"");
            return false;
        }
        // Values are parsed only for the words present. "WM_TIMER 1 2 3" passes splitWords with
        // four words and is refused here by the size test.
        if ((words.size() > 1 && !parseNumber(words[1], &message.wParam)) ||
            (words.size() > 2 && !parseNumber(words[2], &message.lParam)) || words.size() > 3) {
            *error = lineError(lineNumber, "wParam and lParam must be 32-bit numbers");
            return false;
        }
        parsed.add(message);
    }
    *script = std::move(parsed);
    return true;
}

bool MessageScript::load(const std::string& path, MessageScript* script, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = path + ": cannot be read";
        return false;
    }
    std::string text;
    // One byte above the limit is enough to tell a file that is too large without reading all of
    // it: 1048576 bytes pass, 1048577 do not.
    text.resize(kMaxFileBytes + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets eofbit and failbit, which is the normal case here;
    // badbit stands for a real read error.
    if (file.bad()) {
        *error = path + ": cannot be read";
        return false;
    }
    text.resize(static_cast<size_t>(file.gcount()));
    if (text.size() > kMaxFileBytes) {
        *error = path + ": larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    if (!parse(text, script, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

void MessageScript::add(const WindowMessage& message) {
    Step step;
    step.message = message;
    // May move the steps in memory, so a reference taken from steps() must not be kept across an
    // add or addWait.
    steps_.push_back(step);
}

void MessageScript::add(uint32_t id, uint32_t wParam, uint32_t lParam) {
    add(WindowMessage{id, wParam, lParam});
}

// A wait of 0 ms is passed as soon as it is reached, since no elapsed time is less than 0.
void MessageScript::addWait(uint32_t millis) {
    Step step;
    step.isWait = true;
    step.waitMillis = millis;
    steps_.push_back(step);
}

}  // namespace platform
