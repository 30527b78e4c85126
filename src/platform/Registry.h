#pragma once
// The current user's registry, kept in an SQLite database ("registry.db") in the
// user's data folder (DataFolder.h). It offers the handful of registry calls the
// record stores make, with the Windows status numbers they test.
//
// Keys: paths of components joined by '\', each component 1 to 255 units, no 0
// unit, valid UTF-16; no leading, trailing or doubled '\'. Other paths get
// kRegInvalidParameter. "." and ".." are ordinary names: a path never reaches
// another key than the one it spells. Paths compare without case (ASCII).
// Values: named (1 to 16383 units, compared without case), typed, at most
// kRegMaxValueBytes of data.
//
// Every write is one transaction, so a value is always either its old or its new
// bytes, also when the process dies mid-write. Each open key holds its own
// database connection; what one handle writes, every other handle (in this
// process or another) reads from then on. A handle whose key was deleted gets
// kRegKeyDeleted from then on, also after a key of the same path is made again.
//
// Threads: a handle is used by one thread at a time; distinct handles may be
// used at once. Failures of the database itself are logged as one line on stderr
// and return kRegIoFailed.
//
// A database file that is no database or a damaged one (found by a check of the
// whole file at the first open in the process, and again whenever the file has
// been written since) is moved aside as registry.db.broken-<UTC date and
// time>, with its -wal and -shm files when they are still there, and a new one is
// made, with one line on stderr: its records were lost already, and the game must
// be able to save again.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using RegStatus = int32_t;

constexpr RegStatus kRegSuccess = 0;            // ERROR_SUCCESS
constexpr RegStatus kRegValueNotFound = 2;      // ERROR_FILE_NOT_FOUND: no such value
constexpr RegStatus kRegAccessDenied = 5;       // ERROR_ACCESS_DENIED: the key has subkeys
constexpr RegStatus kRegInvalidHandle = 6;      // ERROR_INVALID_HANDLE: a null key
constexpr RegStatus kRegInvalidParameter = 87;  // ERROR_INVALID_PARAMETER: bad path, name or size
constexpr RegStatus kRegMoreData = 234;         // ERROR_MORE_DATA: the buffer is too small
constexpr RegStatus kRegNoMoreItems = 259;      // ERROR_NO_MORE_ITEMS: past the last value
constexpr RegStatus kRegIoFailed = 1016;        // ERROR_REGISTRY_IO_FAILED: the database failed
constexpr RegStatus kRegKeyDeleted = 1018;      // ERROR_KEY_DELETED: the handle's key is gone
constexpr RegStatus kRegKeyNotFound = 1168;     // ERROR_NOT_FOUND: no key of that path

constexpr uint32_t kRegBinary = 3;  // REG_BINARY
constexpr uint32_t kRegMaxValueBytes = 1024 * 1024;

// An open key; null means none. Made by regOpenKey or regCreateKey, ended by regCloseKey.
struct RegKeyState;
using RegKey = RegKeyState*;

// Opens an existing key. On success *key is a new handle; otherwise it is set to null.
RegStatus regOpenKey(std::u16string_view path, RegKey* key);

// Opens the key, creating it and any missing parents first.
RegStatus regCreateKey(std::u16string_view path, RegKey* key);

// Deletes the key with all its values. A key with subkeys is refused (kRegAccessDenied).
RegStatus regDeleteKey(std::u16string_view path);

// The name of the value at index (0 up, in the order the values were first
// written). A name of nameCapacity units or more gets kRegMoreData (the capacity
// counts a terminator, as the Windows call's does); past the last value
// kRegNoMoreItems.
RegStatus regEnumValue(RegKey key, uint32_t index, uint32_t nameCapacity, std::u16string* name);

// The number of values of the key.
RegStatus regQueryValueCount(RegKey key, uint32_t* count);

// Reads a value. type may be null. With data null, *size gets the value's size
// in bytes (size may then be null too, to test that the value exists). With data
// given, *size is the buffer's capacity on entry and the value's size on return;
// a buffer too small gets kRegMoreData and nothing is copied.
RegStatus regQueryValue(RegKey key, std::u16string_view name, uint32_t* type, uint8_t* data,
                        uint32_t* size);

// Creates or replaces a value. data may be null only when size is 0.
RegStatus regSetValue(RegKey key, std::u16string_view name, uint32_t type, const uint8_t* data,
                      uint32_t size);

RegStatus regDeleteValue(RegKey key, std::u16string_view name);

// Closes the handle; null is allowed and does nothing.
void regCloseKey(RegKey key);

// The database file's path in the current data folder (for tests and messages).
std::string registryDatabasePath();

// How many checks of the whole database file this process has run (for tests).
uint64_t registryFileChecks();

}  // namespace platform
