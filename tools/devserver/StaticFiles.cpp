/*
 * Turns a request path into a file below a root folder and reads it whole into the reply. The path
 * is checked twice: first as text, part by part, then as a resolved path with links followed,
 * which must still lie under the root. The reply starts as a 404 and is returned unchanged at
 * every refusal; only a completed read turns it into a 200.
 */
#include "StaticFiles.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether `path` lies inside `root` (both canonical).
bool inside(const fs::path& root, const fs::path& path) {
    // Compares whole path components, so "/srv/web2" is not inside "/srv/web" as it would be by
    // string prefix.
    auto r = root.begin(), p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (p == path.end() || *r != *p) return false;
    }
    return true;
}

bool readWhole(const fs::path& path, std::string& out) {
    std::error_code ec;
    // When file_size fails it returns the largest value of its type, which is over the limit, so
    // that error is refused too.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxStaticBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

std::string staticContentType(const std::string& name) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".json", "application/json"},
        {".ini", "text/plain; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".ttc", "font/collection"},
    };
    for (const auto& [ext, type] : kTypes) {
        if (endsWith(name, ext)) return type;
    }
    return "application/octet-stream";
}

StaticReply serveStatic(const std::string& root, const std::string& urlPath, bool acceptsGzip) {
    StaticReply reply;
    reply.body = "not found";
    if (urlPath.empty() || urlPath[0] != '/' || urlPath.find('\0') != std::string::npos ||
        urlPath.find('\\') != std::string::npos)
        return reply;
    fs::path relative;
    std::stringstream parts(urlPath.substr(1));
    for (std::string part; std::getline(parts, part, '/');) {
        if (part == "..") return reply;
        // "/a//./b" becomes "a/b". The trailing slash is lost here as well, so the index test
        // below looks at `urlPath`.
        if (part.empty() || part == ".") continue;
        relative /= part;
    }
    std::error_code ec;
    const fs::path base = fs::canonical(root, ec);
    if (ec) return reply;
    fs::path file = base / relative;
    if (urlPath.back() == '/' || fs::is_directory(file, ec)) file /= "index.html";
    // Accepts a path that does not exist; a missing file is refused later, by readWhole.
    const fs::path real = fs::weakly_canonical(file, ec);
    if (ec || !inside(base, real)) return reply;
    const std::string name = real.filename().string();
    std::string body;
    if (acceptsGzip) {
        const fs::path packed = real.string() + ".gz";
        const fs::path packedReal = fs::weakly_canonical(packed, ec);
        // The packed file is resolved and checked by itself, as it may be a link even when FILE is
        // not.
        if (!ec && inside(base, packedReal) && readWhole(packedReal, body)) reply.encoding = "gzip";
    }
    if (reply.encoding.empty() && !readWhole(real, body)) return reply;
    reply.status = 200;
    reply.body = std::move(body);
    // Typed by the unpacked name: app.js sent from app.js.gz stays text/javascript, with the gzip
    // part told by `encoding`.
    reply.contentType = staticContentType(name);
    const bool font = endsWith(name, ".ttf") || endsWith(name, ".ttc") || endsWith(name, ".otf");
    reply.cacheControl = font ? "public, max-age=604800" : "no-cache";
    return reply;
}
