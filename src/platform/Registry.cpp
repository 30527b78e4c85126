#include "platform/Registry.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Utf8.h"

// Schema: one row a key (its full path, unique without case, and its parent's
// row), one row a value. Key ids are AUTOINCREMENT so that an id is never used
// twice: a handle of a deleted key can then never reach a newer key of the
// same path. Values keep their row id when replaced, which fixes the
// enumeration order.

struct platform::RegKeyState {
    sqlite3* db = nullptr;
    int64_t keyId = 0;
};

namespace platform {

namespace {

constexpr const char* kDatabaseName = "registry.db";
constexpr int kBusyTimeoutMs = 5000;
constexpr size_t kMaxComponentUnits = 255;
constexpr size_t kMaxPathUnits = 32767;
constexpr size_t kMaxValueNameUnits = 16383;
constexpr int kSchemaVersion = 1;
// Moved-aside copies of broken databases made within one second, at most.
constexpr int kMaxAsideNames = 100;
// A file last written this long ago has a time stamp that any later write changes, on
// every file system's clock granularity.
constexpr time_t kSettledSeconds = 2;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reg_keys ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent_id INTEGER,"
    " path TEXT NOT NULL UNIQUE COLLATE NOCASE);"
    "CREATE INDEX IF NOT EXISTS reg_keys_parent ON reg_keys(parent_id);"
    "CREATE TABLE IF NOT EXISTS reg_values ("
    " id INTEGER PRIMARY KEY,"
    " key_id INTEGER NOT NULL,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " UNIQUE (key_id, name));"
    "PRAGMA user_version = 1;";

void logFailure(sqlite3* db, const char* what) {
    logLine("REGISTRY", "[%s] %s", what,
            db != nullptr ? sqlite3_errmsg(db) : "cannot allocate a connection");
}

// ---- text --------------------------------------------------------------------

// Strict: an unpaired surrogate makes the text invalid, so that no two
// different names can ever map to the same stored text.
bool toUtf8(std::u16string_view text, std::string* out) {
    std::optional<std::string> utf8 = utf16ToUtf8(text);
    if (!utf8) return false;
    *out = std::move(*utf8);
    return true;
}

// The database is ours, but may have been edited: malformed bytes become U+FFFD.
std::u16string fromUtf8(const unsigned char* text, size_t size) {
    return utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(text), size));
}

// A valid path as the UTF-8 paths of itself and each of its ancestors, shortest first.
bool splitPath(std::u16string_view path, std::vector<std::string>* prefixes) {
    if (path.empty() || path.size() > kMaxPathUnits) return false;
    prefixes->clear();
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) end = path.size();
        std::u16string_view component = path.substr(start, end - start);
        if (component.empty() || component.size() > kMaxComponentUnits ||
            component.find(u'\0') != std::u16string_view::npos) {
            return false;
        }
        std::string utf8;
        if (!toUtf8(path.substr(0, end), &utf8)) return false;
        prefixes->push_back(std::move(utf8));
        start = end + 1;
    }
    return true;
}

bool valueName(std::u16string_view name, std::string* utf8) {
    if (name.empty() || name.size() > kMaxValueNameUnits) return false;
    if (name.find(u'\0') != std::u16string_view::npos) return false;
    return toUtf8(name, utf8);
}

// ---- SQLite ------------------------------------------------------------------

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            logFailure(db, "prepare");
            statement_ = nullptr;
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // finalize repeats the status of the last step, which step() has checked already.
    ~Statement() { (void)sqlite3_finalize(statement_); }

    bool ok() const { return statement_ != nullptr; }

    bool bindInt(int index, int64_t value) {
        return ok() && checked(sqlite3_bind_int64(statement_, index, value), "bind");
    }
    bool bindText(int index, const std::string& text) {
        return ok() && checked(sqlite3_bind_text64(statement_, index, text.data(), text.size(),
                                                   SQLITE_TRANSIENT, SQLITE_UTF8),
                               "bind");
    }
    bool bindBlob(int index, const uint8_t* data, uint32_t size) {
        if (!ok()) return false;
        // A null pointer would bind SQL NULL; an empty value is a blob of 0 bytes.
        int rc = size == 0 ? sqlite3_bind_zeroblob(statement_, index, 0)
                           : sqlite3_bind_blob64(statement_, index, data, size, SQLITE_TRANSIENT);
        return checked(rc, "bind");
    }

    // SQLITE_ROW or SQLITE_DONE; anything else is logged and returned as is.
    int step() {
        if (!ok()) return SQLITE_MISUSE;
        int rc = sqlite3_step(statement_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) logFailure(db_, "step");
        return rc;
    }

    int64_t columnInt(int column) { return sqlite3_column_int64(statement_, column); }
    const unsigned char* columnText(int column) { return sqlite3_column_text(statement_, column); }
    const void* columnBlob(int column) { return sqlite3_column_blob(statement_, column); }
    int columnBytes(int column) { return sqlite3_column_bytes(statement_, column); }

private:
    bool checked(int rc, const char* what) {
        if (rc == SQLITE_OK) return true;
        logFailure(db_, what);
        return false;
    }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

bool execute(sqlite3* db, const char* sql, const char* what) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    logFailure(db, what);
    return false;
}

// BEGIN on construction; ROLLBACK on destruction unless committed. Writers take
// the write lock up front (IMMEDIATE), so the busy timeout covers them.
class Transaction {
public:
    Transaction(sqlite3* db, bool write) : db_(db) {
        active_ = execute(db, write ? "BEGIN IMMEDIATE" : "BEGIN", "begin");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() {
        if (active_) (void)execute(db_, "ROLLBACK", "rollback");
    }

    bool ok() const { return active_; }
    bool commit() {
        if (!active_ || !execute(db_, "COMMIT", "commit")) return false;
        active_ = false;
        return true;
    }

private:
    sqlite3* db_;
    bool active_ = false;
};

// Made with mode 0600 before SQLite sees it; SQLite gives its -wal and -shm
// files the same mode.
// What a file's status says of its content: a write, a cut or another file put in its
// place changes one of these.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
};

bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

// The database files whose whole check passed in this process, with their stamps then:
// one that still has its stamp is not checked again. A stamp is kept only when the file
// was last written kSettledSeconds before, so that a write after the check cannot fall
// in the same tick of the file system's clock and leave the stamp as it was.
struct CheckedFiles {
    std::mutex mutex;
    std::map<std::string, FileStamp> stamps;
    std::atomic<uint64_t> checks{0};
};

CheckedFiles& checkedFiles() {
    static CheckedFiles files;
    return files;
}

bool checkedAlready(const std::string& path, const FileStamp& stamp) {
    CheckedFiles& files = checkedFiles();
    std::lock_guard<std::mutex> lock(files.mutex);
    auto found = files.stamps.find(path);
    return found != files.stamps.end() && found->second == stamp;
}

void rememberCheck(const std::string& path, const FileStamp& stamp, bool sound) {
    CheckedFiles& files = checkedFiles();
    std::lock_guard<std::mutex> lock(files.mutex);
    files.stamps.erase(path);
    if (sound && stamp.modified.tv_sec <= time(nullptr) - kSettledSeconds) {
        files.stamps.emplace(path, stamp);
    }
}

bool prepareDatabaseFile(const std::string& path, FileStamp* stamp) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        logLine("REGISTRY", "[%s] cannot open: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok && (info.st_mode & 07777) != 0600) ok = fchmod(fd, 0600) == 0;
    if (!ok) logLine("REGISTRY", "[%s] not a private regular file", path.c_str());
    if (close(fd) != 0) ok = false;
    *stamp = FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    return ok;
}

int schemaVersion(sqlite3* db) {
    Statement query(db, "PRAGMA user_version");
    if (query.step() != SQLITE_ROW) return -1;
    return static_cast<int>(query.columnInt(0));
}

bool prepareSchema(sqlite3* db) {
    int version = schemaVersion(db);
    if (version == kSchemaVersion) return true;
    if (version != 0) {
        logLine("REGISTRY", "database schema %d is not %d", version, kSchemaVersion);
        return false;
    }
    Transaction transaction(db, true);
    if (!transaction.ok()) return false;
    // Another process may have made the schema while we waited for the lock.
    if (schemaVersion(db) == kSchemaVersion) return transaction.commit();
    return execute(db, kSchema, "schema") && transaction.commit();
}

// Whether a status of SQLite says that the file is no database or a damaged one: its
// records are lost, and no retry brings them back.
bool isBroken(int rc) {
    rc &= 0xFF;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

enum class FileState { sound, broken, failed };

// Looks the whole file over before anything else is asked of it, so that damage anywhere
// is found at the open and not by some later read. *reason gets what is wrong.
FileState checkFile(sqlite3* db, std::string* reason) {
    checkedFiles().checks.fetch_add(1, std::memory_order_relaxed);
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    bool sound = false;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        sound = text != nullptr && std::strcmp(reinterpret_cast<const char*>(text), "ok") == 0;
        // The check names the damage it found; the file is malformed all the same.
        if (!sound) rc = SQLITE_CORRUPT;
    }
    *reason = sound ? std::string() : isBroken(rc) ? sqlite3_errstr(rc) : sqlite3_errmsg(db);
    (void)sqlite3_finalize(check);  // repeats the step's status, read above
    if (sound) return FileState::sound;
    return isBroken(rc) ? FileState::broken : FileState::failed;
}

// Moves a broken database and its -wal and -shm files aside, under a name with the date
// and time (UTC) that no earlier one has, and says so in one line.
bool moveAside(const std::string& path, const std::string& reason) {
    char stamp[32];
    time_t now = time(nullptr);
    tm utc{};
    if (gmtime_r(&now, &utc) == nullptr ||
        strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc) == 0)
        std::snprintf(stamp, sizeof stamp, "%lld", static_cast<long long>(now));
    std::string aside;
    for (int n = 1; n <= kMaxAsideNames && aside.empty(); ++n) {
        std::string name = path + ".broken-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
        struct stat info {};
        if (lstat(name.c_str(), &info) != 0 && errno == ENOENT) aside = name;
    }
    if (aside.empty() || rename(path.c_str(), aside.c_str()) != 0) {
        logLine("REGISTRY", "[%s] is damaged (%s) and cannot be moved aside: %s", path.c_str(),
                reason.c_str(),
                aside.empty() ? "too many moved-aside copies" : std::strerror(errno));
        return false;
    }
    // The log and the shared memory belong to the broken file; a new database must not
    // meet them.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = path + suffix;
        if (rename(from.c_str(), (aside + suffix).c_str()) != 0 && errno != ENOENT)
            (void)unlink(from.c_str());
    }
    std::string name = aside.substr(aside.find_last_of('/') + 1);
    logLine("REGISTRY",
            "[%s] is damaged (%s): moved aside as %s and made anew; the records it held are "
            "lost",
            path.c_str(), reason.c_str(), name.c_str());
    return true;
}

// A connection to the database file at path, or null. A broken file is left to the caller
// (*broken gets the reason, nothing is logged) when broken is given, else logged.
sqlite3* connect(const std::string& path, std::string* broken) {
    FileStamp stamp;
    if (!prepareDatabaseFile(path, &stamp)) return nullptr;
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        logFailure(db, "open");
        (void)sqlite3_close(db);  // frees a half-made connection; nothing else to report
        return nullptr;
    }
    bool ok = sqlite3_busy_timeout(db, kBusyTimeoutMs) == SQLITE_OK;
    if (!ok) logFailure(db, "busy timeout");
    if (ok && !checkedAlready(path, stamp)) {
        std::string reason;
        FileState state = checkFile(db, &reason);
        ok = state == FileState::sound;
        rememberCheck(path, stamp, ok);
        if (state == FileState::broken && broken != nullptr) {
            *broken = reason;
        } else if (!ok) {
            logLine("REGISTRY", "[%s] cannot be read: %s", path.c_str(), reason.c_str());
        }
    }
    if (ok) {
        Statement wal(db, "PRAGMA journal_mode = WAL");
        ok = wal.step() == SQLITE_ROW && wal.columnText(0) != nullptr &&
             std::strcmp(reinterpret_cast<const char*>(wal.columnText(0)), "wal") == 0;
        if (!ok) logLine("REGISTRY", "[%s] cannot use write-ahead logging", path.c_str());
    }
    // FULL: a write is on disk when the call returns. Writes are rare (a save,
    // a high score), and a finished save must survive a power cut.
    ok = ok && execute(db, "PRAGMA synchronous = FULL", "synchronous");
    ok = ok && prepareSchema(db);
    if (!ok) {
        if (sqlite3_close(db) != SQLITE_OK) logFailure(db, "close");
        return nullptr;
    }
    return db;
}

// A new connection to the current user's database, or null (already logged). A file that
// is no database or a damaged one is moved aside and a new one made: the records in it are
// lost already, and the game must be able to save again.
sqlite3* openDatabase() {
    std::string folder;
    if (!ensureUserDataFolder(&folder)) return nullptr;
    std::string path = folder + "/" + kDatabaseName;
    std::string broken;
    sqlite3* db = connect(path, &broken);
    if (db != nullptr || broken.empty() || !moveAside(path, broken)) return db;
    return connect(path, nullptr);
}

void closeDatabase(sqlite3* db) {
    if (sqlite3_close(db) != SQLITE_OK) logFailure(db, "close");
}

// kRegSuccess with the key's id, kRegKeyNotFound, or kRegIoFailed.
RegStatus findKey(sqlite3* db, const std::string& path, int64_t* id) {
    Statement find(db, "SELECT id FROM reg_keys WHERE path = ?1");
    if (!find.bindText(1, path)) return kRegIoFailed;
    int rc = find.step();
    if (rc == SQLITE_DONE) return kRegKeyNotFound;
    if (rc != SQLITE_ROW) return kRegIoFailed;
    *id = find.columnInt(0);
    return kRegSuccess;
}

// kRegSuccess while the handle's key exists, kRegKeyDeleted once it is gone.
RegStatus keyStillThere(RegKey key) {
    Statement find(key->db, "SELECT 1 FROM reg_keys WHERE id = ?1");
    if (!find.bindInt(1, key->keyId)) return kRegIoFailed;
    int rc = find.step();
    if (rc == SQLITE_DONE) return kRegKeyDeleted;
    return rc == SQLITE_ROW ? kRegSuccess : kRegIoFailed;
}

RegStatus createKeys(sqlite3* db, const std::vector<std::string>& prefixes, int64_t* id) {
    int64_t parent = 0;
    for (const std::string& prefix : prefixes) {
        int64_t found = 0;
        RegStatus status = findKey(db, prefix, &found);
        if (status == kRegKeyNotFound) {
            Statement insert(db, "INSERT INTO reg_keys (parent_id, path) VALUES (?1, ?2)");
            if (!insert.bindInt(1, parent) || !insert.bindText(2, prefix)) return kRegIoFailed;
            if (insert.step() != SQLITE_DONE) return kRegIoFailed;
            found = sqlite3_last_insert_rowid(db);
        } else if (status != kRegSuccess) {
            return status;
        }
        parent = found;
    }
    *id = parent;
    return kRegSuccess;
}

RegStatus openOrCreate(std::u16string_view path, RegKey* key, bool create) {
    *key = nullptr;
    std::vector<std::string> prefixes;
    if (!splitPath(path, &prefixes)) return kRegInvalidParameter;
    sqlite3* db = openDatabase();
    if (db == nullptr) return kRegIoFailed;

    int64_t id = 0;
    RegStatus status;
    {
        Transaction transaction(db, create);
        if (!transaction.ok()) {
            status = kRegIoFailed;
        } else {
            status = create ? createKeys(db, prefixes, &id) : findKey(db, prefixes.back(), &id);
            if (status == kRegSuccess && !transaction.commit()) status = kRegIoFailed;
        }
    }
    if (status != kRegSuccess) {
        closeDatabase(db);
        return status;
    }
    *key = new RegKeyState{db, id};
    return kRegSuccess;
}

}  // namespace

RegStatus regOpenKey(std::u16string_view path, RegKey* key) {
    return openOrCreate(path, key, false);
}

RegStatus regCreateKey(std::u16string_view path, RegKey* key) {
    return openOrCreate(path, key, true);
}

RegStatus regDeleteKey(std::u16string_view path) {
    std::vector<std::string> prefixes;
    if (!splitPath(path, &prefixes)) return kRegInvalidParameter;
    sqlite3* db = openDatabase();
    if (db == nullptr) return kRegIoFailed;

    RegStatus status;
    {
        Transaction transaction(db, true);
        int64_t id = 0;
        status = transaction.ok() ? findKey(db, prefixes.back(), &id) : kRegIoFailed;
        if (status == kRegSuccess) {
            Statement child(db, "SELECT 1 FROM reg_keys WHERE parent_id = ?1 LIMIT 1");
            if (!child.bindInt(1, id)) {
                status = kRegIoFailed;
            } else {
                int rc = child.step();
                status = rc == SQLITE_ROW    ? kRegAccessDenied
                         : rc == SQLITE_DONE ? kRegSuccess
                                             : kRegIoFailed;
            }
        }
        if (status == kRegSuccess) {
            Statement values(db, "DELETE FROM reg_values WHERE key_id = ?1");
            Statement self(db, "DELETE FROM reg_keys WHERE id = ?1");
            bool ok = values.bindInt(1, id) && values.step() == SQLITE_DONE &&
                      self.bindInt(1, id) && self.step() == SQLITE_DONE && transaction.commit();
            if (!ok) status = kRegIoFailed;
        }
    }
    closeDatabase(db);
    return status;
}

RegStatus regEnumValue(RegKey key, uint32_t index, uint32_t nameCapacity, std::u16string* name) {
    if (key == nullptr) return kRegInvalidHandle;
    Transaction transaction(key->db, false);
    if (!transaction.ok()) return kRegIoFailed;
    RegStatus status = keyStillThere(key);
    if (status != kRegSuccess) return status;

    Statement find(key->db,
                   "SELECT name FROM reg_values WHERE key_id = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
    if (!find.bindInt(1, key->keyId) || !find.bindInt(2, index)) return kRegIoFailed;
    int rc = find.step();
    if (rc == SQLITE_DONE) return kRegNoMoreItems;
    if (rc != SQLITE_ROW) return kRegIoFailed;
    const unsigned char* text = find.columnText(0);
    size_t bytes = static_cast<size_t>(find.columnBytes(0));
    std::u16string found = text != nullptr ? fromUtf8(text, bytes) : std::u16string();
    if (!transaction.commit()) return kRegIoFailed;
    if (found.size() >= nameCapacity) return kRegMoreData;
    *name = std::move(found);
    return kRegSuccess;
}

RegStatus regQueryValueCount(RegKey key, uint32_t* count) {
    if (key == nullptr) return kRegInvalidHandle;
    Transaction transaction(key->db, false);
    if (!transaction.ok()) return kRegIoFailed;
    RegStatus status = keyStillThere(key);
    if (status != kRegSuccess) return status;

    Statement query(key->db, "SELECT count(*) FROM reg_values WHERE key_id = ?1");
    if (!query.bindInt(1, key->keyId) || query.step() != SQLITE_ROW) return kRegIoFailed;
    int64_t found = query.columnInt(0);
    if (!transaction.commit()) return kRegIoFailed;
    *count = static_cast<uint32_t>(found);
    return kRegSuccess;
}

RegStatus regQueryValue(RegKey key, std::u16string_view name, uint32_t* type, uint8_t* data,
                        uint32_t* size) {
    if (key == nullptr) return kRegInvalidHandle;
    std::string utf8;
    if (!valueName(name, &utf8) || (data != nullptr && size == nullptr))
        return kRegInvalidParameter;
    Transaction transaction(key->db, false);
    if (!transaction.ok()) return kRegIoFailed;
    RegStatus status = keyStillThere(key);
    if (status != kRegSuccess) return status;

    Statement query(key->db, "SELECT type, data FROM reg_values WHERE key_id = ?1 AND name = ?2");
    if (!query.bindInt(1, key->keyId) || !query.bindText(2, utf8)) return kRegIoFailed;
    int rc = query.step();
    if (rc == SQLITE_DONE) return kRegValueNotFound;
    if (rc != SQLITE_ROW) return kRegIoFailed;
    uint32_t foundType = static_cast<uint32_t>(query.columnInt(0));
    const void* bytes = query.columnBlob(1);
    auto valueSize = static_cast<uint32_t>(query.columnBytes(1));
    if (data != nullptr) {
        if (*size < valueSize) {
            *size = valueSize;
            return kRegMoreData;
        }
        if (valueSize > 0) std::memcpy(data, bytes, valueSize);
    }
    if (!transaction.commit()) return kRegIoFailed;
    if (type != nullptr) *type = foundType;
    if (size != nullptr) *size = valueSize;
    return kRegSuccess;
}

RegStatus regSetValue(RegKey key, std::u16string_view name, uint32_t type, const uint8_t* data,
                      uint32_t size) {
    if (key == nullptr) return kRegInvalidHandle;
    std::string utf8;
    if (!valueName(name, &utf8) || size > kRegMaxValueBytes || (data == nullptr && size > 0)) {
        return kRegInvalidParameter;
    }
    Transaction transaction(key->db, true);
    if (!transaction.ok()) return kRegIoFailed;
    RegStatus status = keyStillThere(key);
    if (status != kRegSuccess) return status;

    Statement write(key->db,
                    "INSERT INTO reg_values (key_id, name, type, data) VALUES (?1, ?2, ?3, ?4)"
                    " ON CONFLICT (key_id, name) DO UPDATE SET type = excluded.type,"
                    " data = excluded.data");
    bool ok = write.bindInt(1, key->keyId) && write.bindText(2, utf8) && write.bindInt(3, type) &&
              write.bindBlob(4, data, size) && write.step() == SQLITE_DONE && transaction.commit();
    return ok ? kRegSuccess : kRegIoFailed;
}

RegStatus regDeleteValue(RegKey key, std::u16string_view name) {
    if (key == nullptr) return kRegInvalidHandle;
    std::string utf8;
    if (!valueName(name, &utf8)) return kRegInvalidParameter;
    Transaction transaction(key->db, true);
    if (!transaction.ok()) return kRegIoFailed;
    RegStatus status = keyStillThere(key);
    if (status != kRegSuccess) return status;

    Statement erase(key->db, "DELETE FROM reg_values WHERE key_id = ?1 AND name = ?2");
    if (!erase.bindInt(1, key->keyId) || !erase.bindText(2, utf8) || erase.step() != SQLITE_DONE) {
        return kRegIoFailed;
    }
    if (sqlite3_changes(key->db) == 0) return kRegValueNotFound;
    return transaction.commit() ? kRegSuccess : kRegIoFailed;
}

void regCloseKey(RegKey key) {
    if (key == nullptr) return;
    closeDatabase(key->db);
    delete key;
}

uint64_t registryFileChecks() { return checkedFiles().checks.load(std::memory_order_relaxed); }

std::string registryDatabasePath() {
    std::string folder = userDataFolderPath();
    return folder.empty() ? std::string() : folder + "/" + kDatabaseName;
}

}  // namespace platform
