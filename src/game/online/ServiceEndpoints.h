// Where the maker's service lives: three hosts (settings) and the fixed
// paths of every call.
//
// Settings (defaults point at a local stonewarden-devserver on port 18080):
//   net.main_host   main service (login, messages, leaderboards, feedback, diamonds)
//   net.ad_host     ad-configuration service
//   net.log_host    start-log service
//   net.sign_key    signing key of the diamond ledger uploads (secret; the
//                   default is the value shipped with the game)
// A host is a base url without a trailing "/" ("http://127.0.0.1:18080",
// "https://zone.example.net"); a trailing "/" is tolerated.
#pragma once

#include <string>

namespace ServicePath {
inline constexpr char kLogin[] = "/zone/index.php/clientZone/login";
inline constexpr char kStart[] = "/log/index.php/client/start";  // on the start-log host
inline constexpr char kAdConfig[] = "/adconfig/index.php/clientAd/getConfig";  // on the ad host
inline constexpr char kOverDateMsg[] = "/zone/index.php/clientMsg/getOverDateMsg";
inline constexpr char kNewMsg[] = "/zone/index.php/clientMsg/getNewMsg";
inline constexpr char kOpenLeaderboard[] = "/zone/index.php/clientZone/openLeaderboard";
inline constexpr char kSubmitScore[] = "/zone/index.php/clientZone/submitScore";
inline constexpr char kFeedback[] = "/zone/index.php/clientFeedback/feedback";
inline constexpr char kFeedbackRes[] = "/zone/index.php/clientFeedback/getFeedbackRes";
inline constexpr char kReFeedback[] = "/zone/index.php/clientFeedback/reFeedback";
inline constexpr char kGameData[] = "/zone/index.php/clientGame/getGameData";
inline constexpr char kAddCoin[] = "/zone/index.php/clientGame/addCoinMulity";
inline constexpr char kConsumeCoin[] = "/zone/index.php/clientGame/consumeCoinMulity";
}  // namespace ServicePath

class ServiceEndpoints {
public:
    static constexpr char kDefaultHost[] = "http://127.0.0.1:18080";
    // The signing key shipped with the game (12 ASCII characters); the
    // service must use the same.
    static constexpr char kDefaultSigningKey[] = "Zm7qT2wX9kLp";

    // Registers the settings above with their defaults (idempotent; every
    // getter runs it).
    static void registerSettings();

    // host + path of the main, ad-configuration and start-log services.
    [[nodiscard]] static std::string mainUrl(const char* path);
    [[nodiscard]] static std::string adUrl(const char* path);
    [[nodiscard]] static std::string logUrl(const char* path);

    // The signing key (never log it).
    [[nodiscard]] static std::string signingKey();
};
