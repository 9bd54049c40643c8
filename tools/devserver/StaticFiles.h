// The files of a folder served over GET beside the service (the web build's
// page, so that the page and the service share one origin): a request path
// maps into the folder, never out of it (no "..", no link leading
// elsewhere); "/" and folder paths give their index.html. A client that
// accepts gzip gets FILE.gz when it lies beside FILE. Fonts may be cached
// by the browser for a week; everything else is checked on every load.
#pragma once

#include <cstdint>
#include <string>

struct StaticReply {
    int status = 404;
    std::string body;
    std::string contentType = "text/plain";
    std::string encoding;      // "gzip" or empty
    std::string cacheControl;  // the Cache-Control header, empty for none
};

// A file served is at most this large.
inline constexpr std::uintmax_t kMaxStaticBytes = 256ull * 1024 * 1024;

[[nodiscard]] StaticReply serveStatic(const std::string& root, const std::string& urlPath, bool acceptsGzip);

// The content type of a file name by its extension.
[[nodiscard]] std::string staticContentType(const std::string& name);
