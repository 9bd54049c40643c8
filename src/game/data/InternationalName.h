// The localised form of a picture name that contains words: the English
// pictures carry "-en" before the extension.
#pragma once

#include <string>
#include <string_view>

// For language 0 (English) `name` with "-en" inserted before its first
// "."; for every other language, or a name without ".", `name` unchanged.
[[nodiscard]] std::string internationalName(std::string_view name, int language);

// The platform's current language as the game's code: 0 English, 1 Chinese.
[[nodiscard]] int platformLanguageCode();
