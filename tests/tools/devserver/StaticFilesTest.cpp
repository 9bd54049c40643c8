// The page's files beside the service: paths stay inside the folder, index
// pages, the gzip variant only for clients that take it, types and caching.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "StaticFiles.h"
#include "support/TestSupport.h"

namespace {

// An output stream does not create folders, so they are made first. The stream is a temporary and
// closes at the end of its statement, which puts the text on disk before a test reads it.
void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The served folder lies one level below the temporary one, so secret.txt really exists just
// outside it. The folder member must stay before the root, whose initializer uses it.
struct Site {
    swtest::TempDir top;
    std::string root = top.file("page");
    Site() {
        write(root + "/index.html", "<html>");
        write(root + "/game.wasm", "wasm!");
        // Not real gzip data; the text only shows which of the two files was served.
        write(root + "/game.wasm.gz", "packed");
        write(root + "/fonts/cjk.ttc", "font");
        write(root + "/sub/index.html", "sub");
        write(top.file("secret.txt"), "secret");
        // This path has no ".." in it, so only following the link shows that it leaves the folder.
        std::filesystem::create_symlink(top.file("secret.txt"), root + "/link.txt");
    }
};

TEST(StaticFilesTest, PathsMapIntoTheFolderOnly) {
    Site site;
    struct Case {
        const char* path;
        int status;
        const char* body;
    };
    // A folder answers with its index page with or without the final slash. Leaving the folder
    // gives the same reply as a missing file, so the answer does not tell that the target exists.
    const Case cases[] = {
        {"/", 200, "<html>"},
        {"/index.html", 200, "<html>"},
        {"/sub/", 200, "sub"},
        {"/sub", 200, "sub"},
        {"//fonts/./cjk.ttc", 200, "font"},
        {"/../secret.txt", 404, "not found"},
        {"/sub/../../secret.txt", 404, "not found"},
        {"/link.txt", 404, "not found"},  // a link out of the folder
        {"/missing.js", 404, "not found"},
        {"relative", 404, "not found"},
        {"/a\\..\\secret.txt", 404, "not found"},
    };
    for (const Case& c : cases) {
        const StaticReply r = serveStatic(site.root, c.path, false);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.body, c.body) << c.path;
    }
}

TEST(StaticFilesTest, GzipVariantOnlyWhenAccepted) {
    Site site;
    const StaticReply packed = serveStatic(site.root, "/game.wasm", true);
    EXPECT_EQ(packed.body, "packed");
    EXPECT_EQ(packed.encoding, "gzip");
    // The type describes the unpacked file; the packing is told by the encoding alone.
    EXPECT_EQ(packed.contentType, "application/wasm");
    const StaticReply plain = serveStatic(site.root, "/game.wasm", false);
    EXPECT_EQ(plain.body, "wasm!");
    EXPECT_EQ(plain.encoding, "");
    // No .gz beside it: the file itself.
    const StaticReply html = serveStatic(site.root, "/index.html", true);
    EXPECT_EQ(html.body, "<html>");
    EXPECT_EQ(html.encoding, "");
}

TEST(StaticFilesTest, TypesAndCaching) {
    Site site;
    EXPECT_EQ(serveStatic(site.root, "/", false).contentType, "text/html; charset=utf-8");
    EXPECT_EQ(serveStatic(site.root, "/", false).cacheControl, "no-cache");
    const StaticReply font = serveStatic(site.root, "/fonts/cjk.ttc", false);
    EXPECT_EQ(font.contentType, "font/collection");
    // 604800 seconds are 7 days.
    EXPECT_EQ(font.cacheControl, "public, max-age=604800");
    EXPECT_EQ(staticContentType("stonewarden.js"), "text/javascript; charset=utf-8");
    EXPECT_EQ(staticContentType("stonewarden.data"), "application/octet-stream");
    EXPECT_EQ(staticContentType("stonewarden.ini"), "text/plain; charset=utf-8");
}

}  // namespace
