// A picture name in the game's language (see internationalName).
#pragma once

#include <string>
#include <string_view>

// internationalName in the game's language: the model's (the platform's,
// read when the model was made) or, before the model exists, the platform's.
// Never creates the model.
[[nodiscard]] std::string localisedName(std::string_view name);
