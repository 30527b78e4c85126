#pragma once
// Serves resources from memory to the game library's resource lookup for the
// length of one test, and puts the previous opener back afterwards.

#include <map>
#include <string>
#include <vector>

#include "gamelib/ResourceLookup.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "support/TestHelpers.h"

namespace testsupport {

class MemoryResources {
public:
    MemoryResources() {
        previous_ = gamelib::ResourceLookup::setOpener([this](kvt::lang::DStringPtr name) {
            opened.push_back(name->toUtf8());
            auto found = files.find(name->toUtf8());
            if (found == files.end()) return kvt::io::DInputStreamPtr();
            return kvt::io::DInputStreamPtr(
                kvt::lang::dnew<kvt::io::DByteArrayInputStream>(arrayOf(found->second)));
        });
    }
    ~MemoryResources() { gamelib::ResourceLookup::setOpener(std::move(previous_)); }
    MemoryResources(const MemoryResources&) = delete;
    MemoryResources& operator=(const MemoryResources&) = delete;

    // Resource name (as the game asks for it) to its bytes.
    std::map<std::string, std::string> files;
    // Every name asked for, in order, found or not.
    std::vector<std::string> opened;

private:
    gamelib::ResourceLookup::Opener previous_;
};

// One text record: a 16-bit big-endian byte count, then the bytes (give them
// already in modified UTF-8).
inline std::string utfRecord(const std::string& bytes) {
    std::string record;
    record += static_cast<char>((bytes.size() >> 8) & 0xFF);
    record += static_cast<char>(bytes.size() & 0xFF);
    return record + bytes;
}

}  // namespace testsupport
