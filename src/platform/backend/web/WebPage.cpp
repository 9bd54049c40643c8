/*
 * Joins the game's C++ to the page's JavaScript in both directions: EM_JS bodies carry calls out
 * to the browser, and exported C functions carry its answers and events back in. Slow work is
 * split into a start and a completion: a write-back ends in sw_web_storage_flushed, a request in
 * sw_web_fetch_done, which finds its handler by the id given at the start. The state between the
 * two halves sits in plain file-level variables without locks, as one thread runs it all. The
 * visibility handler must be set before page events can reach the game.
 */
#include "platform/backend/web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <utility>

#include "platform/base/Log.h"
#include "platform/input/InputEvent.h"
#include "platform/scene/Font.h"

namespace fw::web {

namespace {

bool g_flushing = false;
// Set when a flush is asked for during a running one. It is a flag and not a count, so three calls
// during one write-back lead to a single further one, which picks up all their changes.
bool g_flushAgain = false;
// Counts failed write-backs as well as successful ones.
int g_flushesDone = 0;
std::function<void(bool)> g_visibility;
// Handlers waiting for their answer, by request id; an entry lives from fetch() until
// sw_web_fetch_done takes it out, so the map's size is the number of requests in flight.
std::map<int, FetchHandler> g_fetches;
int g_nextFetch = 1;

// Declared early because the exported completion callback calls it, while its body needs the EM_JS
// function defined further down.
void startFlush();

}  // namespace

}  // namespace fw::web

// [SECTION] the browser's side

EM_JS(int, sw_storage_lasts, (), { return Module.swStorageLasts ? 1 : 0; });

// The false passed to syncfs selects the direction: from the in-memory folder out to IndexedDB.
// With true it would load the stored copy over the folder. The callback must report failures too,
// or g_flushing would stay set and block every later write-back.
EM_JS(void, sw_storage_flush, (), {
    FS.syncfs(false, function(err) {
        if (err) console.warn('stonewarden: saving to IndexedDB failed', err);
        _sw_web_storage_flushed(err ? 0 : 1);
    });
});

// A flag counts as set when present with a value other than 0: ?test=1 gives 1, while ?test=0 or
// no such key gives 0.
EM_JS(int, sw_page_flag, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    return value !== null && value !== '0' ? 1 : 0;
});

// The page's hooks are optional; without one the call does nothing.
EM_JS(void, sw_page_need_fonts, (), {
    if (Module.swNeedFonts) Module.swNeedFonts();
});

EM_JS(void, sw_page_started, (), {
    if (Module.swStarted) Module.swStarted();
});

EM_JS(void, sw_page_screen, (const char* kind), {
    if (Module.swScreen) Module.swScreen(UTF8ToString(kind));
});

// The transfer's time-outs and errors read as libcurl's: the connect
// time-out runs until the answer's headers arrive (a page sees no
// connection of its own), the transfer time-out over the whole request.
// Every request's outcome is kept in Module.swFetches (the page's test
// reads it).
EM_JS(void, sw_fetch_start,
      (int id, const char* method, const char* url, const char* body, int bodyLength, int connectMs, int timeoutMs,
       int maxBytes, int follow),
      {
          const verb = UTF8ToString(method);
          const address = UTF8ToString(url);
          const controller = new AbortController();
          const begun = performance.now();
          const elapsed = function() { return Math.round(performance.now() - begun); };
          let status = 0;
          let received = 0;
          let timedOut = '';
          let done = false;
          const connectTimer = setTimeout(function() {
              // The reason is stored before the abort, because the abort rejects the pending fetch
              // or read and failed() then tells a time-out from a network error by this text.
              timedOut = 'Connection timed out after ' + elapsed() + ' milliseconds';
              controller.abort();
          }, connectMs);
          const timer = setTimeout(function() {
              // Keeps the connect message if that timer fired first.
              if (!timedOut) timedOut = 'Operation timed out after ' + elapsed() + ' milliseconds with ' + received +
                                        ' bytes received';
              controller.abort();
          }, timeoutMs);
          const init = {method : verb, signal : controller.signal, redirect : follow ? 'follow' : 'manual',
                        cache : 'no-store'};
          if (verb === 'POST') {
              // Copies the body out of the wasm heap, so the request doesn't depend on the
              // caller's buffer after this call returns.
              init.body = HEAPU8.slice(body, body + bodyLength);
              init.headers = {'Content-Type' : 'application/x-www-form-urlencoded'};
          }
          const parts = [];
          function gathered() {
              const bytes = new Uint8Array(received);
              let at = 0;
              for (const p of parts) {
                  bytes.set(p, at);
                  at += p.length;
              }
              return bytes;
          }
          function deliver(bytes, error) {
              // One answer per request: whatever comes after the first is dropped.
              if (done) return;
              done = true;
              clearTimeout(connectTimer);
              clearTimeout(timer);
              (Module.swFetches = Module.swFetches || []).push({url : address, status : status, error : error,
                                                               ms : elapsed()});
              const n = bytes ? bytes.length : 0;
              // Asks for at least one byte, so an empty body still has a real pointer. Both
              // buffers can be freed right after the callback, which copies them into the answer.
              const data = _malloc(Math.max(n, 1));
              if (n) HEAPU8.set(bytes, data);
              const text = allocateUTF8(error);
              _sw_web_fetch_done(id, status, data, n, text);
              _free(data);
              _free(text);
          }
          function failed(e) {
              if (timedOut) {
                  // A time-out during the body passes on the status and the bytes received so far,
                  // along with the error.
                  deliver(gathered(), timedOut);
                  return;
              }
              let host = address, port = '80';
              try {
                  const u = new URL(address, location.href);
                  host = u.hostname;
                  // URL.port is empty for a scheme's default port, so it is filled in here: 443
                  // for https, else 80.
                  port = u.port || (u.protocol === 'https:' ? '443' : '80');
              } catch (ignored) {
              }
              deliver(null, status ? 'Recv failure: ' + (e && e.message ? e.message : e)
                                   : 'Failed to connect to ' + host + ' port ' + port + ' after ' + elapsed() +
                                         " ms: Couldn't connect to server");
          }
          fetch(address, init)
              .then(async function(response) {
                  clearTimeout(connectTimer);
                  // With redirect set to manual the browser hides the real response, so the status
                  // stays 0 and only the error text explains it.
                  if (response.type === 'opaqueredirect') {
                      deliver(null, 'a redirect to follow (redirects are not followed for this request)');
                      return;
                  }
                  // Set before the body is read, so that a later failure reads as a broken receive
                  // and not as a failed connection.
                  status = response.status;
                  // The body is read piece by piece and dropped past the limit.
                  const reader = response.body ? response.body.getReader() : null;
                  while (reader) {
                      const piece = await reader.read();
                      if (piece.done) break;
                      received += piece.value.length;
                      // A body of exactly maxBytes passes; one byte more ends the transfer, and
                      // the partial body is not delivered.
                      if (received > maxBytes) {
                          controller.abort();
                          deliver(null, 'response body over ' + maxBytes + ' bytes');
                          return;
                      }
                      parts.push(piece.value);
                  }
                  deliver(gathered(), '');
              })
              .catch(failed);
      });

extern "C" {

EMSCRIPTEN_KEEPALIVE void sw_web_storage_flushed(int ok) {
    using namespace fw::web;
    g_flushing = false;
    ++g_flushesDone;
    if (!ok) FW_LOGW("WEB", "the data folder could not be written to IndexedDB");
    if (g_flushAgain) {
        // Cleared before the restart, so that calls made during the new write-back can ask for
        // another.
        g_flushAgain = false;
        startFlush();
    }
}

EMSCRIPTEN_KEEPALIVE void sw_web_visibility(int hidden) {
    if (fw::web::g_visibility) fw::web::g_visibility(hidden != 0);
}

// The browser's back gesture.
EMSCRIPTEN_KEEPALIVE void sw_web_back() { fw::applyInputEvent({fw::InputEvent::Kind::Back}); }

// A font file arrived in the font folder: texts look for it, and those
// drawn without their glyphs are laid out and drawn again.
EMSCRIPTEN_KEEPALIVE void sw_web_fonts_arrived() { fw::FontLibrary::getInstance().fontsArrived(); }

EMSCRIPTEN_KEEPALIVE int sw_web_storage_flushes() { return fw::web::g_flushesDone; }

EMSCRIPTEN_KEEPALIVE void sw_web_fetch_done(int id, int status, const char* data, int length, const char* error) {
    using namespace fw::web;
    auto it = g_fetches.find(id);
    if (it == g_fetches.end()) return;
    // The handler is moved out and its entry erased before it runs, so it may start a new request,
    // and fetchesInFlight() no longer counts this one.
    FetchHandler done = std::move(it->second);
    g_fetches.erase(it);
    FetchAnswer answer;
    answer.status = status;
    answer.body.assign(data, data + length);
    answer.error = error ? error : "";
    if (done) done(std::move(answer));
}

}  // extern "C"

// [SECTION] the game's side

namespace fw::web {

namespace {

void startFlush() {
    g_flushing = true;
    sw_storage_flush();
}

}  // namespace

std::string dataFolder() { return "/data/"; }

bool storageLasts() { return sw_storage_lasts() != 0; }

void flushStorage() {
    if (!storageLasts()) return;
    if (g_flushing) {
        g_flushAgain = true;
        return;
    }
    startFlush();
}

int storageFlushesDone() { return g_flushesDone; }

void setVisibilityHandler(std::function<void(bool)> handler) { g_visibility = std::move(handler); }

void notifyStarted() { sw_page_started(); }

void notifyScreen(const char* kind) { sw_page_screen(kind); }

void fetchFontsWhenNeeded() {
    FontLibrary::getInstance().setMissingGlyphHandler([](char32_t) { sw_page_need_fonts(); });
}

bool pageFlag(const char* name) { return sw_page_flag(name) != 0; }

void fetch(const FetchRequest& request, FetchHandler done) {
    const int id = g_nextFetch++;
    // Registered before the request starts, so the completion finds its handler by id.
    g_fetches.emplace(id, std::move(done));
    sw_fetch_start(id, request.method.c_str(), request.url.c_str(), request.body.data(),
                   static_cast<int>(request.body.size()), request.connectTimeoutMs, request.timeoutMs,
                   static_cast<int>(request.maxBytes), request.followRedirects ? 1 : 0);
}

int fetchesInFlight() { return static_cast<int>(g_fetches.size()); }

}  // namespace fw::web
