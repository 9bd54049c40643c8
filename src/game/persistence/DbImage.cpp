/*
 * Turns a database file into an SQLite connection in memory in two steps: the file is read and
 * descrambled, then a copy of the bytes is handed to SQLite. Only the byte vector passes between
 * the two, so the connection has no tie to the file or to the caller's vector.
 */
#include "game/persistence/DbImage.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "game/security/DataSecurity.h"
#include "platform/base/Log.h"

namespace db_image {

std::optional<std::vector<std::uint8_t>> readPlain(const std::string& path, std::string* why) {
    auto failed = [why](const char* reason) {
        if (why) *why = reason;
        return std::nullopt;
    };
    // Non-blocking, so that a fifo in its place does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failed(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Taken before close, which can change errno. When fstat failed, the zeroed mode is no
        // folder and errno holds the cause.
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return failed(err ? std::strerror(err) : "it is not a regular file");
    }
    // The size is fixed here: bytes appended later are not read, and an early end is a failure.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : 0;
            ::close(fd);
            return failed(err ? std::strerror(err) : "it shrank while being read");
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (bytes.size() < 3 || std::memcmp(bytes.data(), "SQL", 3) != 0) {
        DataSecurity::getDataSecurity()->fileDecryBuf(bytes.data(), bytes.size());
    }
    return bytes;
}

sqlite3* open(const std::vector<std::uint8_t>& bytes, bool readOnly) {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        // sqlite3_open can hand back a handle even when it fails.
        sqlite3_close(db);
        return nullptr;
    }
    if (bytes.empty()) return db;
    // FREEONCLOSE releases the buffer with sqlite3_free, so it must come from SQLite's own
    // allocator.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (!copy) {
        sqlite3_close(db);
        return nullptr;
    }
    std::memcpy(copy, bytes.data(), bytes.size());
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    const unsigned flags = SQLITE_DESERIALIZE_FREEONCLOSE |
                           (readOnly ? SQLITE_DESERIALIZE_READONLY : SQLITE_DESERIALIZE_RESIZEABLE);
    const int rc = sqlite3_deserialize(db, "main", copy, size, size, flags);
    if (rc != SQLITE_OK) {
        FW_LOGD("DB", "a database image of %zu bytes is not taken by SQLite (%d)", bytes.size(), rc);
        // SQLite has already freed the buffer, as FREEONCLOSE asks even on failure.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace db_image
