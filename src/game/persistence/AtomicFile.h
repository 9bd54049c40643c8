// Whole-file replacement that never leaves a half-written file behind: the
// new bytes go to a temporary file in the same folder, which is flushed to
// the disk and then renamed over the original (and the folder flushed), so
// at any moment the file on disk is either the old one or the new one,
// whole. Used for the game database's scrambling at rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class AtomicFile {
public:
    // The steps of a replacement, in order; a failure at any of them leaves
    // the original file untouched and removes the temporary file.
    enum class Step { OpenTemp, Write, Sync, CloseTemp, Rename, SyncFolder };
    static constexpr int kStepCount = 6;

    // Replaces the content of `path` with `size` bytes of `data`. A symbolic
    // link is written through: the file it finally points at is replaced
    // (the temporary file and the rename in that file's folder) and the link
    // stays. False and a debug line (tag "DB") naming the failed step when
    // any step fails; `why`, when given, then receives "<step>: <reason>".
    [[nodiscard]] static bool replace(const std::string& path, const void* data, std::size_t size,
                                      std::string* why = nullptr);

    // The temporary file's name for `path` (path + ".tmp").
    [[nodiscard]] static std::string tempPathFor(const std::string& path);

    // The path a chain of symbolic links at `path` ends at (relative link
    // texts taken from the link's folder); `path` itself when it is not a
    // link. The end need not exist (a dangling link gives its target). A
    // chain longer than 40 links gives the last one reached.
    [[nodiscard]] static std::string resolveLinks(const std::string& path);
    // The folder part of `path` ("." for a bare name).
    [[nodiscard]] static std::string folderOf(const std::string& path);

    // Failure injection for tests: the hook is asked before each step and
    // makes the step fail when it returns true (a failed Write first writes
    // half the data, as a full disk would). An empty function (the default)
    // removes it. Not thread-safe; tests only.
    using FailureHook = std::function<bool(Step)>;
    static void setFailureHook(FailureHook hook);

    // Called with the replaced file's path after each replacement that put
    // the new file in place: where a platform whose files live in memory
    // writes them back to lasting storage (the web build). Empty (the
    // default) removes it.
    using ReplacedHook = std::function<void(const std::string& path)>;
    static void setReplacedHook(ReplacedHook hook);

    [[nodiscard]] static const char* stepName(Step step);
};
