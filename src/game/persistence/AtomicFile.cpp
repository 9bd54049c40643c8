/*
 * Replaces a file by writing a temporary neighbour and renaming it into place. The steps run
 * strictly in order, and a failure up to and including the rename goes through one shared exit
 * that reports it and removes the temporary file. Once the rename has succeeded the replacement
 * counts as done, whatever the folder sync gives. Two process-wide hooks take part: one can make a
 * step fail, the other hears of each finished replacement.
 */
#include "game/persistence/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/Log.h"

namespace {

// The function-local static is built on first use, so a hook can be set even while other static
// objects are still being initialised.
AtomicFile::ReplacedHook& replacedHook() {
    static AtomicFile::ReplacedHook h;
    return h;
}

void replaced(const std::string& path) {
    // An empty std::function throws when called, hence the test.
    if (const AtomicFile::ReplacedHook& h = replacedHook()) h(path);
}

AtomicFile::FailureHook& hook() {
    static AtomicFile::FailureHook h;
    return h;
}

bool injected(AtomicFile::Step step) {
    const AtomicFile::FailureHook& h = hook();
    return h && h(step);
}

// One write may take fewer bytes than asked: with n = 10 and 6 taken, p moves on by 6 and the loop
// runs again for 4. A size of 0 succeeds without a call.
bool writeAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool fail(AtomicFile::Step step, const std::string& path, int fd, const std::string& temp, std::string* why) {
    // Saved first, because the logging, close and unlink below may change errno. Zero means no
    // system call failed, so the hook did it.
    const int err = errno;
    const char* reason = err ? std::strerror(err) : "injected";
    FW_LOGD("DB", "replacing '%s' failed at step '%s' (%s); the old file is kept", path.c_str(),
            AtomicFile::stepName(step), reason);
    if (why) *why = std::string(AtomicFile::stepName(step)) + ": " + reason;
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return false;
}

}  // namespace

const char* AtomicFile::stepName(Step step) {
    switch (step) {
        case Step::OpenTemp:
            return "open temporary file";
        case Step::Write:
            return "write";
        case Step::Sync:
            return "sync";
        case Step::CloseTemp:
            return "close temporary file";
        case Step::Rename:
            return "rename";
        case Step::SyncFolder:
            return "sync folder";
    }
    return "?";
}

std::string AtomicFile::tempPathFor(const std::string& path) {
    return path + ".tmp";
}

std::string AtomicFile::folderOf(const std::string& path) {
    // "/a/b.db" gives "/a", "/b.db" gives "/" and "b.db" gives ".".
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string AtomicFile::resolveLinks(const std::string& path) {
    constexpr int kMaxLinks = 40;  // as the kernel's own limit
    std::string current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        // Some file systems report size 0 for a link, so 4096 bytes are set aside then. readlink
        // adds no terminator; the resize below cuts to the real length.
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0) return current;
        target.resize(static_cast<std::size_t>(n));
        // A link "/a/s.db" holding "real/s.db" leads to "/a/real/s.db".
        current = target[0] == '/' ? target : folderOf(current) + "/" + target;
    }
    return current;
}

void AtomicFile::setFailureHook(FailureHook h) {
    hook() = std::move(h);
}

void AtomicFile::setReplacedHook(ReplacedHook h) {
    replacedHook() = std::move(h);
}

bool AtomicFile::replace(const std::string& path, const void* data, std::size_t size, std::string* why) {
    // Renaming over a link would replace the link itself, so the work is done on the file at its
    // end.
    const std::string target = resolveLinks(path);
    const std::string temp = tempPathFor(target);
    // Successful calls do not clear errno, so it is zeroed before each step to keep a stale code
    // out of the reported reason.
    errno = 0;
    int fd =
        injected(Step::OpenTemp) ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(Step::OpenTemp, target, fd, temp, why);
    errno = 0;
    if (injected(Step::Write)) {
        // As a full disk would: part of the data is written, then the write fails.
        (void)writeAll(fd, static_cast<const std::uint8_t*>(data), size / 2);
        errno = ENOSPC;
        return fail(Step::Write, target, fd, temp, why);
    }
    if (!writeAll(fd, static_cast<const std::uint8_t*>(data), size)) return fail(Step::Write, target, fd, temp, why);
    errno = 0;
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // incomplete content.
    if (injected(Step::Sync) || ::fsync(fd) != 0) return fail(Step::Sync, target, fd, temp, why);
    errno = 0;
    const bool closeFailed = injected(Step::CloseTemp);
    // close runs even when the hook asks for a failure, so the descriptor is released either way;
    // fail gets -1 and does not close it again.
    if (::close(fd) != 0 || closeFailed) return fail(Step::CloseTemp, target, -1, temp, why);
    fd = -1;
    errno = 0;
    if (injected(Step::Rename) || ::rename(temp.c_str(), target.c_str()) != 0)
        return fail(Step::Rename, target, -1, temp, why);
    // The new file is in place; a failed folder sync only means the rename
    // might not survive a power cut (the old file would then reappear whole).
    errno = 0;
    const int dir =
        injected(Step::SyncFolder) ? -1 : ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
        FW_LOGD("DB", "folder of '%s' could not be synced (%s)", target.c_str(),
                errno ? std::strerror(errno) : "injected");
        if (dir >= 0) ::close(dir);
        replaced(target);
        return true;
    }
    ::close(dir);
    replaced(target);
    return true;
}
