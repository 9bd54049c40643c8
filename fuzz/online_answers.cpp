// libFuzzer harness: the leaderboard and feedback answer parsers, and the
// display cleaning of what they read, over arbitrary service answers.
#include <cstddef>
#include <cstdint>

#include "game/online/DisplayText.h"
#include "game/online/FeedbackXmlParase.h"
#include "game/online/LeaderboardXmlParase.h"
#include "platform/base/Log.h"

namespace {

// Cleaned text never holds more than its characters' worth of bytes.
void checkShown(const std::string& text) {
    const std::string shown = DisplayText::clean(text, DisplayText::kNameChars);
    if (shown.size() > DisplayText::kNameChars * 4 + 3) __builtin_trap();
    if (shown.find_first_of("\n\t\r") != std::string::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        fw::Log::setLevel(fw::LogLevel::Off);
        return true;
    }();
    (void)quiet;
    const char* text = reinterpret_cast<const char*>(data);
    if (LeaderboardXmlParase* board = LeaderboardXmlParase::parseWithStr(text, size)) {
        checkShown(board->getMine()->nickname);
        for (const LeaderboardData* item : board->getItems()) checkShown(item->nickname);
    }
    if (FeedbackXmlParase* stored = FeedbackXmlParase::parseWithStr(text, size))
        checkShown(stored->getFeedback()->content);
    if (FeedbackReXmlParase* messages = FeedbackReXmlParase::parseWithStr(text, size)) {
        for (const FeedbackRe* re : messages->getItems()) checkShown(re->content);
    }
    checkShown(std::string(text, size));
    fw::AutoreleasePool::drainCurrent();
    return 0;
}
