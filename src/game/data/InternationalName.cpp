/*
 * Derives the language variant of a picture name and reduces the platform language to a code, with
 * every language but Chinese counting as 0.
 */
#include "game/data/InternationalName.h"

#include "platform/app/Application.h"

std::string internationalName(std::string_view name, int language) {
    const std::size_t dot = name.find('.');
    // In language 0, "shop.png" becomes "shop-en.png" and "a.b.png" becomes "a-en.b.png".
    if (language != 0 || dot == std::string_view::npos) return std::string(name);
    std::string out(name.substr(0, dot));
    out += "-en";
    out += name.substr(dot);
    return out;
}

int platformLanguageCode() {
    return fw::Application::getCurrentLanguage() == fw::LanguageType::Chinese ? 1 : 0;
}
