// Text that comes from the service (names on the boards, replies) made safe
// to show: invalid UTF-8 becomes U+FFFD, control characters become spaces
// (line breaks too, unless kept), and text beyond a number of characters is
// cut and ends with "...". So a 10,000-character nickname, control bytes or
// a broken encoding show as text and never run off the screen.
#pragma once

#include <string>
#include <string_view>

namespace DisplayText {

// Characters a nickname on a board shows at most.
inline constexpr std::size_t kNameChars = 16;
// Characters a message in a list or a conversation shows at most.
inline constexpr std::size_t kMessageChars = 1025;

[[nodiscard]] std::string clean(std::string_view text, std::size_t maxChars, bool keepLineBreaks = false);

}  // namespace DisplayText
