#pragma once
// A plain file, opened for reading or for writing, closed by its destructor.
// Only regular files are opened: folders, devices and pipes are refused, so
// no call can wait on another program. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class PlainFile {
public:
    enum class Access {
        Read,   // an existing file
        Write,  // created, or emptied when it exists
    };

    // Null when the file cannot be opened (missing, a folder, no permission).
    static std::unique_ptr<PlainFile> open(const std::string& path, Access access);
    // Puts the bytes in place of the file's content so that the file holds either the old
    // content or the new, whenever the program stops: written to path + ".tmp", handed to
    // the device, renamed over path, the folder handed to the device. False on failure
    // (the file then keeps what it had).
    static bool replace(const std::string& path, const void* data, size_t length);

    ~PlainFile();
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;

    // Reads up to length bytes at the position and moves past them: fewer only
    // at the end of the file, 0 there; -1 on failure.
    int64_t read(void* buffer, size_t length);
    // Writes all length bytes at the position; false on failure.
    bool write(const void* data, size_t length);
    // Bytes from the start; -1 on failure.
    int64_t position() const;
    // The file's length in bytes; -1 on failure.
    int64_t size() const;
    // Moves to an absolute position (>= 0, may lie past the end); false on failure.
    bool seek(int64_t position);
    // Hands what was written to the storage device; false on failure.
    bool flush();

private:
    explicit PlainFile(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace platform
