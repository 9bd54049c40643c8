// The platform services of the web build, on the browser's own APIs (the
// page, web/page.js, prepares them before main() runs):
//
//   storage   the data folder is IDBFS, mounted and loaded from IndexedDB
//             before the first read; flushStorage() writes it back. A page
//             whose storage was refused (private mode) runs on an
//             in-memory folder and is told once.
//   lifecycle the page's visibilitychange: hidden is the app's background,
//             visible its foreground (called at once, from the browser's
//             event, even while no frame runs in a hidden tab).
//   fetch     one HTTP request on the browser's fetch, asynchronous: the
//             answer comes back through the browser's event loop.
//
// Everything here runs on the page's one thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace fw::web {

// [SECTION] storage

// The data folder (an IDBFS mount point, "/data/").
[[nodiscard]] std::string dataFolder();
// Whether the page's IndexedDB took the data folder; false when the browser
// refused storage (then nothing lasts beyond the page).
[[nodiscard]] bool storageLasts();
// Writes the data folder back to IndexedDB (FS.syncfs). Asynchronous and
// coalesced: while one write-back runs, further calls make one more follow
// it. Nothing when the storage was refused.
void flushStorage();
// Write-backs started and finished so far (the page's test reads them).
[[nodiscard]] int storageFlushesDone();

// [SECTION] page lifecycle

// Called when the page is hidden (`true`) and shown again (`false`).
void setVisibilityHandler(std::function<void(bool hidden)> handler);
// Tells the page the game is up (the loading bar goes).
void notifyStarted();
// Tells the page which screen a new scene shows (its layer's kind, e.g.
// "MenuLayer"); the page marks the start's stages with it.
void notifyScreen(const char* kind);
// The page's CJK font is fetched when a text first needs a glyph that no
// packed font has (it also comes a second after the start); texts drawn
// before it arrives are drawn again with it.
void fetchFontsWhenNeeded();
// Whether the page address's query set the flag (?test=1, ?bench=1).
[[nodiscard]] bool pageFlag(const char* name);

// [SECTION] fetch

struct FetchRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::vector<char> body;  // POST: sent as application/x-www-form-urlencoded
    int connectTimeoutMs = 30000;  // until the answer's headers arrive
    int timeoutMs = 60000;         // the whole transfer
    std::size_t maxBytes = 1024 * 1024;
    bool followRedirects = true;
};

struct FetchAnswer {
    int status = 0;  // 0: no HTTP answer (network failure, time-out before the headers, refused redirect)
    std::vector<char> body;
    // Why there is no usable answer (libcurl's words for time-outs and
    // failed connections); empty when one came.
    std::string error;
};

using FetchHandler = std::function<void(FetchAnswer&&)>;
// Starts a request; `done` runs later from the browser's event loop (never
// inside this call).
void fetch(const FetchRequest& request, FetchHandler done);
// Requests started and not yet answered.
[[nodiscard]] int fetchesInFlight();

}  // namespace fw::web
