// The replay file format: what a recording writes reads back the same, and
// a file of another format or game version, or one changed by a single
// byte, is refused with the reason. Also the settings file update that
// keeps the window's size.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/IniUpdate.h"
#include "driver/Replay.h"
#include "support/TestSupport.h"

namespace driver {
namespace {

using K = fw::InputEvent::Kind;

// The values are awkward on purpose, and the refusal test below searches the written file for
// pieces of them, such as "seed 42", "9 back" and "end 12". Changing a value here means changing
// those cases too.
Recording sample() {
    Recording r;
    r.game = "1.2.3";
    r.seed = 42;
    // Too large for 32 bits, so a narrower type anywhere on the way would show.
    r.clockStart = 1700000000000;
    r.window = "1024x768";
    r.lang = "cn";
    r.freshData = false;
    r.checks = true;
    // An empty value and one with two spaces in a row: the reader must not drop the first or
    // squeeze the second.
    r.settings = {{"net.main_host", "http://127.0.0.1:9"}, {"device.mac", ""}, {"device.model", "a b  c"}};
    auto input = [](long long frame, fw::InputEvent e) {
        ReplayEvent out;
        out.frame = frame;
        out.input = std::move(e);
        return out;
    };
    ReplayEvent battle;
    battle.frame = 1;
    battle.isBattle = true;
    battle.battle = "3 2 1 2 3 4 5";
    // Frames 2 and 9 each hold two events, so equal frames are allowed and their order must
    // survive. The text event has a space, a percent sign, a line break and a UTF-8 character; the
    // break must be escaped because an event takes one line.
    r.events = {battle,
                input(2, {K::TouchDown, 0, fw::Point{0.1f, 479.99f}}),
                input(2, {K::TouchMove, 1, fw::Point{1e-7f, 123456.78f}}),
                input(5, {K::Text, 0, {}, "a b%c\n\xe4\xbd\xa0"}),
                input(9, {K::Back}),
                input(9, {K::ZoomIn, 0, fw::Point{512.5f, 300}})};
    return r;
}

// A whole finished file for `r`, as the writer makes it.
std::string written(const Recording& r, long long end) {
    swtest::TempDir dir;
    RecordingWriter writer;
    std::string why;
    // A failure here does not stop the helper, so `why` is printed to explain the mismatches that
    // would follow in the calling test.
    EXPECT_TRUE(writer.open(dir.file("run.replay"), r, why)) << why;
    for (const ReplayEvent& e : r.events) writer.event(e);
    // Finishing adds the end frame, the final digests and the check line, which a file cut short
    // by a crash lacks.
    writer.finish(end, {{"battle", "00000000000000aa"}, {"model", "00000000000000bb"}});
    // The file is read after finish() and before `dir` goes out of scope.
    return swtest::readFile(dir.file("run.replay"));
}

TEST(ReplayFormat, AFinishedRecordingReadsBackAsWritten) {
    const Recording r = sample();
    std::string why;
    const std::optional<Recording> back = parseRecording(written(r, 12), "1.2.3", why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->seed, 42u);
    EXPECT_EQ(back->clockStart, 1700000000000);
    EXPECT_EQ(back->window, "1024x768");
    EXPECT_EQ(back->lang, "cn");
    EXPECT_FALSE(back->freshData);
    EXPECT_TRUE(back->checks);
    EXPECT_EQ(back->settings, r.settings);
    // ASSERT, because the loop below indexes both lists by the same number.
    ASSERT_EQ(back->events.size(), r.events.size());
    for (size_t i = 0; i < r.events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back->events[i].frame, r.events[i].frame);
        EXPECT_EQ(back->events[i].isBattle, r.events[i].isBattle);
        EXPECT_EQ(back->events[i].battle, r.events[i].battle);
        EXPECT_EQ(back->events[i].input.kind, r.events[i].input.kind);
        EXPECT_EQ(back->events[i].input.id, r.events[i].input.id);
        // Exact equality works because the file keeps nine significant digits, enough to bring any
        // float back: 1e-7f is written as 1.00000001e-07.
        EXPECT_EQ(back->events[i].input.point.x, r.events[i].input.point.x);  // to the bit
        EXPECT_EQ(back->events[i].input.point.y, r.events[i].input.point.y);
        EXPECT_EQ(back->events[i].input.text, r.events[i].input.text);
    }
    EXPECT_TRUE(back->finished);
    EXPECT_EQ(back->endFrame, 12);
    EXPECT_EQ(back->finals.at("model"), "00000000000000bb");
}

TEST(ReplayFormat, AnotherVersionOrADamagedFileIsRefusedWithTheReason) {
    const std::string good = written(sample(), 12);
    // Changes the first occurrence only. If `from` is not in the file, find() gives npos and
    // replace() throws, so a case that no longer fits the sample fails loudly instead of testing
    // an unchanged file.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        std::string text;
        std::string gameVersion;
        std::string reason;
    };
    const Case cases[] = {
        {good, "1.2.4", "recorded by game 1.2.3, this is 1.2.4"},
        {replace("stonewarden-replay 1", "stonewarden-replay 2"), "1.2.3", "replay format 2"},
        {"#!/bin/sh\n", "1.2.3", "not a stonewarden replay file"},
        {replace("9 back", "9 bask"), "1.2.3", "line"},                         // a byte changed
        {replace("seed 42", "seed 43"), "1.2.3", "does not match"},             // still parses: the digest tells
        {replace("5 text", "1 text"), "1.2.3", "frames go backwards"},
        {replace("set device.mac \n", "set\n"), "1.2.3", "set needs a key and a value"},
        {replace("move 1 1.00000001e-07", "move 1 1e300"), "1.2.3", "move needs ID X Y"},
        {replace("zoomin 512.5 300", "zoomin 512.5"), "1.2.3", "zoomin takes X Y or nothing"},
        {good.substr(0, good.rfind("\ncheck ") + 1), "1.2.3", "without its check line"},
        {good + "9 back\n", "1.2.3", "after the check line"},
        // Only the service and device settings: never where the game writes
        // or what it signs with.
        {replace("set device.mac ", "set data_dir /elsewhere/"), "1.2.3",
         "line 10: set data_dir: a recording sets only the service and device settings"},
        {replace("set device.mac ", "set security.asset_key 00"), "1.2.3", "line 10: set security.asset_key:"},
        {replace("set device.mac ", "set net.sign_key k"), "1.2.3", "line 10: set net.sign_key:"},
        {replace("set device.mac ", "set assets /a"), "1.2.3", "line 10: set assets:"},
        // Numbers in range: frames, the end, the clock start, points.
        {replace("end 12", "end 9223372036854775807"), "1.2.3",
         "end: frame '9223372036854775807' is not a whole number in 0..155520000"},
        {replace("end 12", "end 155520001"), "1.2.3", "end: frame '155520001'"},
        {replace("end 12", "end -1"), "1.2.3", "end: frame '-1'"},
        {replace("9 back", "99999999999 back"), "1.2.3", "frame '99999999999' is not a whole number in 1.."},
        {replace("2 down", "0 down"), "1.2.3", "frame '0'"},
        {replace("clock_start 1700000000000", "clock_start 0x18bcfe56800"), "1.2.3", "bad header line"},
        {replace("clock_start 1700000000000", "clock_start 9223372036854775807"), "1.2.3", "bad header line"},
        {replace("move 1 1.00000001e-07", "move 1 1e7"), "1.2.3", "move needs ID X Y"},
        {replace("move 1 1.00000001e-07", "move 1 nan"), "1.2.3", "move needs ID X Y"},
        {replace("zoomin 512.5 300", "zoomin inf 300"), "1.2.3", "zoomin takes X Y or nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string why;
        EXPECT_FALSE(parseRecording(c.text, c.gameVersion, why));
        // A search, not equality, since several reasons are only the telling part of a longer
        // message.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// What the recorder keeps of the settings is what a recording may set.
TEST(ReplayFormat, TheRecordedSettingsAreTheServiceAndDeviceOnes) {
    for (const char* key : {"net.main_host", "net.ad_host", "net.log_host", "device.mac", "device.net_status"})
        EXPECT_TRUE(isRecordedSetting(key)) << key;
    // Being under "net." or "device." is not enough: the signing key and the app's key and secret
    // are refused. "net." and "device.mac2" show that a key must match whole, not by its
    // beginning.
    for (const char* key : {"data_dir", "assets", "security.asset_key", "net.sign_key", "device.app_key",
                            "device.app_secret", "seed", "clock_start", "net.", "device.mac2", ""})
        EXPECT_FALSE(isRecordedSetting(key)) << key;
}

// A full disk: the header cannot be written, so the recording does not
// start, with the system's reason.
TEST(ReplayFormat, AFullDiskIsAFailedRecording) {
    RecordingWriter writer;
    std::string why;
    // On Linux /dev/full opens normally and fails each write for lack of space. open() must
    // therefore push the header out to the system before it reports success, or the error would
    // surface later.
    EXPECT_FALSE(writer.open("/dev/full", sample(), why));
    EXPECT_EQ(why, "cannot write '/dev/full': No space left on device");
    EXPECT_FALSE(writer.isOpen());
    swtest::TempDir dir;
    // The same writer is used again, so a failed open must leave it fit for another try.
    EXPECT_FALSE(writer.open(dir.file("no/such/folder/r.replay"), sample(), why));
    EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
}

TEST(ReplayFormat, ARecordingCutShortByACrashStillReadsToItsLastEvent) {
    const Recording r = sample();
    // The text is put together by hand because finish() would add the end and check lines that a
    // crash leaves out.
    std::string text = formatHeader(r);
    for (const ReplayEvent& e : r.events) text += formatEvent(e) + "\n";
    // There is no line break at the end, which is how a half-written line differs from a damaged
    // one.
    text += "11 dow";  // the line the crash cut off
    std::string why;
    const std::optional<Recording> back = parseRecording(text, "1.2.3", why);
    ASSERT_TRUE(back) << why;
    // The caller learns from this flag, not from an error, that the recording broke off. A file
    // that has its end line but no check line is refused instead, as the cases above show.
    EXPECT_FALSE(back->finished);
    EXPECT_EQ(back->events.size(), r.events.size());
}

TEST(IniUpdate, OnlyTheGivenKeysOfTheSectionChange) {
    // The order matters: keys missing from the section are added in this order.
    const std::vector<std::pair<std::string, std::string>> keys = {{"window_size", "960x576"},
                                                                   {"fullscreen", "1"}};
    struct Case {
        const char* before;
        const char* after;
    };
    // A key already present is rewritten where it stands, and comments and other keys stay.
    // Missing keys go at the end of the section, before the next header, as fullscreen does before
    // [net]. In the last case the fullscreen under [net] keeps its 7, since only [desktop] is
    // touched. A missing section is added at the end, after a blank line unless the text is empty.
    const Case cases[] = {
        {"", "[desktop]\nwindow_size = 960x576\nfullscreen = 1\n"},
        {"lang = cn\n", "lang = cn\n\n[desktop]\nwindow_size = 960x576\nfullscreen = 1\n"},
        {"[desktop]\n# size\nwindow_size=1x1\nother = 2\n[net]\nmain_host = h\n",
         "[desktop]\n# size\nwindow_size = 960x576\nother = 2\nfullscreen = 1\n[net]\nmain_host = h\n"},
        {"[net]\nfullscreen = 7\n[desktop]\nfullscreen = 0\n",
         "[net]\nfullscreen = 7\n[desktop]\nfullscreen = 1\nwindow_size = 960x576\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(updateIniText(c.before, "desktop", keys), c.after);
    }
}

// A settings file reached through symbolic links (one relative, one
// absolute, a chain of two) is written through them: every link stays a
// link and the file at the end holds the update.
TEST(IniUpdate, ASymbolicLinkedFileIsWrittenThroughTheLink) {
    namespace fs = std::filesystem;
    const std::vector<std::pair<std::string, std::string>> keys = {{"window_size", "960x576"}};
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link -> text, the first is opened
    };
    swtest::TempDir d;
    fs::create_directories(d.file("real"));
    const std::string real = d.file("real/stonewarden.ini");
    const Case cases[] = {
        {"relative", {{"a.ini", "real/stonewarden.ini"}}},
        {"absolute", {{"b.ini", real}}},
        {"chain", {{"c.ini", "c2.ini"}, {"c2.ini", "real/stonewarden.ini"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same content, or the section written by the case before would
        // still be there.
        swtest::writeFile(real, "lang = en\n");
        // A relative target is resolved from the link's own folder, here the temporary one. The
        // cases share that folder, so each link needs its own name: create_symlink throws if the
        // name is taken.
        for (const auto& [link, to] : c.links) fs::create_symlink(to, d.file(link));
        std::string why;
        ASSERT_TRUE(updateIniFile(d.file(c.links.front().first), "desktop", keys, why)) << why;
        // In the chain, the middle link must survive as well as the one that was opened.
        for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(d.file(link.first))) << link.first;
        EXPECT_EQ(swtest::readFile(real), "lang = en\n\n[desktop]\nwindow_size = 960x576\n");
        // No temporary file may be left beside the real one.
        EXPECT_FALSE(fs::exists(real + ".tmp"));
    }
}

}  // namespace
}  // namespace driver
