#include "DevService.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

// [SECTION] helpers

namespace {

using Params = DevStore::Params;
using Row = DevStore::Row;

// The fallback stands in only for an absent key. A field sent empty, as in "type=", gives "" and
// not the fallback.
std::string get(const Params& p, const std::string& key, const std::string& fallback = "") {
    auto it = p.find(key);
    return it == p.end() ? fallback : it->second;
}

// A whole number written the one canonical way: decimal digits without a
// sign, blanks or a leading zero ("0" itself aside), at most `max`.
std::optional<long long> canonicalNumber(const std::string& text, long long max) {
    if (text.empty() || text.size() > 18 || (text[0] == '0' && text.size() > 1)) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    const long long value = std::stoll(text);
    if (value > max) return std::nullopt;
    return value;
}

// A user id as the service hands them out: a canonical number from 1 to
// INT_MAX ("01", " 1" and "1.0" would otherwise name user 1 and still get a
// balance of their own).
bool isCanonicalId(const std::string& text) {
    std::optional<long long> id = canonicalNumber(text, INT_MAX);
    return id && *id >= 1;
}

// Milliseconds since the epoch up to the year 9999.
constexpr long long kMaxMillis = 253402300799999LL;

// Follows strtoll: leading blanks and a sign are accepted and reading stops at the first other
// character, so "12abc" gives 12. Text without a leading number, such as "" or "abc", gives the
// fallback, and a number too large for long long is held at the type's limit.
long long toInt(const std::string& text, long long fallback = 0) {
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() ? fallback : v;
}

// Control bytes (C0 and DEL) break the XML answers that carry a stored
// text to every player: names take none, messages only tab and line breaks.
bool hasControl(const std::string& text, bool lineBreaksAllowed) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (lineBreaksAllowed && (c == '\t' || c == '\n' || c == '\r')) continue;
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

// XML text. A control byte that XML cannot carry even escaped (a value
// stored before they were refused) is shown as U+FFFD, so one stored text
// never breaks an answer.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t':
            case '\n':
            case '\r': out += c; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\xEF\xBF\xBD";
                } else {
                    out += c;
                }
        }
    }
    return out;
}

// <name>value</name> for each name, in order, without whitespace between
// elements (the game attributes text to the element started last).
std::string elements(const Row& row, const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        auto it = row.find(n);
        // A column missing from the row still gives an empty element, so an answer has the same
        // elements in the same order whatever the row holds. The names are not escaped; callers
        // pass fixed lists.
        out += "<" + n + ">" + escapeXml(it == row.end() ? "" : it->second) + "</" + n + ">";
    }
    return out;
}

DevReply xml(std::string body) { return DevReply{200, std::move(body), "text/xml; charset=utf-8"}; }
DevReply text(std::string body) { return DevReply{200, std::move(body), "text/plain; charset=utf-8"}; }
// Stored values are kept as the bytes they arrived as; in JSON answers a
// byte that is not part of valid UTF-8 is shown as the text "\xNN".
std::string escapedUtf8(const std::string& in) {
    std::string out;
    std::size_t i = 0;
    while (i < in.size()) {
        const auto c = static_cast<unsigned char>(in[i]);
        // The leading bits of the first byte give the length: 110 means two bytes, 1110 three and
        // 11110 four. A continuation byte on its own (0x80 to 0xBF) or a byte from 0xF8 up gives 0
        // and is escaped.
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the string is invalid; testing this first also keeps
        // the loop below from reading past the end.
        bool ok = len > 0 && i + len <= in.size();
        for (std::size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(in[i + k]) >> 6) == 2;
        if (ok && len > 1) {  // overlong forms, surrogates, values above U+10FFFF
            const auto c1 = static_cast<unsigned char>(in[i + 1]);
            // The second byte decides the boundary cases: E0 80 80 would spell U+0000 in three
            // bytes, ED A0 80 is the surrogate U+D800, and F4 90 80 80 would be U+110000.
            ok = !(c == 0xC0 || c == 0xC1 || (c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) ||
                   (c == 0xF0 && c1 < 0x90) || c > 0xF4 || (c == 0xF4 && c1 >= 0x90));
        }
        if (!ok) {
            // Room for the backslash, the x, two digits and the terminating zero. Only one byte is
            // consumed, so the scan resumes at the next one: the bytes C3 28 become the text
            // "\xC3(".
            char hex[5] = {};
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            ++i;
            continue;
        }
        out.append(in, i, len);
        i += len;
    }
    return out;
}

// Rebuilds the value with every string and object key passed through escapedUtf8. This has to
// happen before dump(), which throws on invalid UTF-8 by default. Numbers, booleans and null are
// returned as they are.
nlohmann::json escapedJson(const nlohmann::json& j) {
    if (j.is_string()) return escapedUtf8(j.get<std::string>());
    if (j.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& v : j) out.push_back(escapedJson(v));
        return out;
    }
    if (j.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [k, v] : j.items()) out[escapedUtf8(k)] = escapedJson(v);
        return out;
    }
    return j;
}

DevReply json(const nlohmann::json& j) { return DevReply{200, escapedJson(j).dump(), "application/json"}; }
DevReply error(int status, std::string message) { return DevReply{status, std::move(message), "text/plain"}; }

// Empty parts are dropped, so "3,,5," gives "3" and "5", and an empty text gives no parts. Blanks
// are kept as part of the item.
std::vector<std::string> splitComma(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// Gives 64 lowercase digits for the 32 digest bytes. The "%02x" keeps a leading zero, so byte 0x0A
// becomes "0a"; coinBatch compares the result as text, so the case of the letters matters.
std::string sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char pair[3] = {};
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

const std::vector<std::string> kUserFields = {"id",       "imei",       "model",     "mac",       "account",
                                              "nickname", "head_img",   "gender",    "login_ip",  "login_lat",
                                              "login_lon", "login_time"};
const std::vector<std::string> kConfigFields = {
    "id",         "app_id",     "type",       "banner_switch", "qian_switch", "cast_switch",
    "switch_of_ad_report",      "recommand_switch",            "ad_server",   "extension1",
    "extension2", "extension3", "extension4", "extension5",    "extension6",  "extension7",
    "extension8", "extension_str1", "extension_str2", "extension_str3", "extension_str4", "extension_str5",
    "extension_str6"};
const std::vector<std::string> kMessageFields = {
    "id",       "from_id",    "to_id",      "app_id",     "type",       "title",     "content",   "efect_time",
    "out_date_time", "priority", "extension1", "extension2", "extension3", "extension4", "extension5", "extension6"};
const std::vector<std::string> kBoardFields = {"rownum",   "leaderboard_key", "score",           "user_id",
                                               "nickname", "submit_date",     "create_time_long"};
const std::vector<std::string> kFeedbackFields = {"id", "app_id", "user_id", "content", "create_time"};
const std::vector<std::string> kReplyFields = {"id", "fbid", "from_id", "content", "create_time"};
const std::vector<std::string> kTables = {"apps",     "users",  "blocked",  "start_logs", "ad_configs",
                                          "messages", "scores", "feedback", "replies",    "coins",
                                          "coin_batches", "coin_records", "gifts"};
// Columns the dump shows masked: the apps' credentials.
const std::vector<std::string> kSecretColumns = {"app_key", "app_secret"};

bool isBoard(const std::string& key) {
    return std::find(std::begin(DevStore::kBoards), std::end(DevStore::kBoards), key) != std::end(DevStore::kBoards);
}

// The text of a bare JSON value as the client wrote it.
bool bareText(const nlohmann::json& v, std::string& out) {
    // The number 7 and the string "7" both give "7", so the signature, the user lookup and the
    // record key do not depend on which form the client chose. Fractions, booleans, null and
    // nested values are refused.
    if (v.is_number_integer()) {
        out = std::to_string(v.get<long long>());
        return true;
    }
    if (v.is_string()) {
        out = v.get<std::string>();
        return true;
    }
    return false;
}

}  // namespace

// [SECTION] routing

DevStore::Params DevService::decodeForm(const std::string& body) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    auto decode = [&](const std::string& s) {
        std::string out;
        // A '%' counts as an escape only when two hex digits follow, so "100%" stays as it is.
        // "%41" gives 4 * 16 + 1 = 65, the letter A, and the extra step of two skips the digits.
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') {
                out += ' ';
            } else if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
                out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    Params params;
    std::stringstream in(body);
    std::string part;
    // The body is split before anything is decoded, so an encoded "%26" or "%3D" inside a value
    // does not act as a separator. A name sent twice keeps its last value.
    while (std::getline(in, part, '&')) {
        if (part.empty()) continue;
        // Only the first '=' separates name from value: "a=b=c" stores "b=c" under "a".
        std::size_t eq = part.find('=');
        if (eq == std::string::npos) {
            params[decode(part)] = "";
        } else {
            params[decode(part.substr(0, eq))] = decode(part.substr(eq + 1));
        }
    }
    return params;
}

DevReply DevService::handle(const std::string& path, const Params& form) {
    // Held until the answer is built, so the queries of one request are never interleaved with
    // those of another one coming through handle().
    std::lock_guard lock(store_.mutex());
    if (path.rfind("/admin/", 0) == 0) {
        std::string op = path.substr(7);
        // The operation ends at the next slash, so "/admin/dump/x" runs "dump". Without a slash
        // find() gives npos and substr keeps the whole text.
        return admin(op.substr(0, op.find('/')), form);
    }
    using Handler = DevReply (DevService::*)(const Params&);
    // Paths have to match exactly; a trailing slash leads to the 404 at the end. The two coin
    // paths stand apart because their handler takes a second argument.
    static const std::pair<const char*, Handler> kRoutes[] = {
        {"/zone/index.php/clientZone/login", &DevService::login},
        {"/log/index.php/client/start", &DevService::start},
        {"/adconfig/index.php/clientAd/getConfig", &DevService::adConfig},
        {"/zone/index.php/clientMsg/getOverDateMsg", &DevService::overDateMessages},
        {"/zone/index.php/clientMsg/getNewMsg", &DevService::newMessage},
        {"/zone/index.php/clientZone/openLeaderboard", &DevService::leaderboard},
        {"/zone/index.php/clientZone/submitScore", &DevService::submitScore},
        {"/zone/index.php/clientFeedback/feedback", &DevService::feedback},
        {"/zone/index.php/clientFeedback/getFeedbackRes", &DevService::feedbackReplies},
        {"/zone/index.php/clientFeedback/reFeedback", &DevService::reply},
        {"/zone/index.php/clientGame/getGameData", &DevService::gameData},
    };
    for (const auto& [route, handler] : kRoutes) {
        if (path == route) return (this->*handler)(form);
    }
    if (path == "/zone/index.php/clientGame/addCoinMulity") return coinBatch(form, true);
    if (path == "/zone/index.php/clientGame/consumeCoinMulity") return coinBatch(form, false);
    return error(404, "no such endpoint: " + path);
}

// A setting stored as empty text is returned as empty; the fallback applies only when there is no
// row for the key.
std::string DevService::setting(const std::string& key, const std::string& fallback) {
    auto rows = store_.query("select value from settings where key = ?", {key});
    return rows.empty() ? fallback : rows[0]["value"];
}

// Unlike login, this does not register an unknown app, so the app has to be known from an earlier
// login or from the admin app operation.
bool DevService::appAccepted(const Params& p) {
    auto rows = store_.query("select * from apps where app_id = ?", {get(p, "app_id")});
    return !rows.empty() && rows[0]["app_key"] == get(p, "app_key") && rows[0]["app_secret"] == get(p, "app_secret");
}

// The id and the app have to match together: a user registered under another app counts as not
// existing.
bool DevService::userExists(const std::string& appId, const std::string& userId) {
    if (!isCanonicalId(userId)) return false;
    return !store_.query("select id from users where id = ? and app_id = ?", {userId, appId}).empty();
}

// [SECTION] session: guest login and start log

// A registered app must present its key and secret (else the answer's id is
// 0); an app seen for the first time is registered with what it presents. A
// blocked device is answered with id -1. Otherwise the user of `user_id`, or
// the last user of this device (imei or mac), or a new user.
DevReply DevService::login(const Params& p) {
    // Refusals here are ordinary 200 answers in which the user id carries the result, not HTTP
    // errors.
    std::string appId = get(p, "app_id"), imei = get(p, "imei"), mac = get(p, "mac");
    std::string now = DevStore::formatTime(store_.now());
    auto apps = store_.query("select * from apps where app_id = ?", {appId});
    if (apps.empty()) {
        // The key and secret of this first login become the ones later requests have to repeat,
        // even when they are empty.
        store_.query("insert into apps (app_id, app_key, app_secret) values (?, ?, ?)",
                     {appId, get(p, "app_key"), get(p, "app_secret")});
    } else if (apps[0]["app_key"] != get(p, "app_key") || apps[0]["app_secret"] != get(p, "app_secret")) {
        return xml("<root><user>" + elements({{"id", "0"}}, {"id"}) + "</user></root>");
    }
    // The device column may hold an imei or a mac, so either one can block. Leaving out empty
    // entries keeps a stored empty device from matching each client that sends no imei or no mac.
    if (!store_.query("select device from blocked where device <> '' and (device = ? or device = ?)", {imei, mac})
             .empty()) {
        Row blocked{{"id", "-1"}, {"imei", imei}, {"mac", mac}, {"model", get(p, "model")}};
        return xml("<root><user>" + elements(blocked, {"id", "imei", "model", "mac"}) + "</user></root>");
    }
    std::vector<Row> users;
    // An id that is malformed, unknown or owned by another app is no error; the search goes on
    // with the device below.
    if (isCanonicalId(get(p, "user_id"))) {
        users = store_.query("select * from users where id = ? and app_id = ?", {get(p, "user_id"), appId});
    }
    if (users.empty() && (!imei.empty() || !mac.empty())) {
        // Without the tests for empty text, two devices that send no mac would be taken for the
        // same one. When several users match, the latest login wins, and on equal times the higher
        // id.
        users = store_.query(
            "select * from users where app_id = ? and ((imei <> '' and imei = ?) or (mac <> '' and mac = ?)) "
            "order by login_time desc, id desc limit 1",
            {appId, imei, mac});
    }
    std::string id;
    if (users.empty()) {
        // The default nickname contains the new id, so the row is inserted with an empty one and
        // updated once the id is known: id 7 becomes "guest7".
        store_.query("insert into users (app_id, imei, mac, model, nickname, created, login_time) values "
                     "(?, ?, ?, ?, '', ?, ?)",
                     {appId, imei, mac, get(p, "model"), now, now});
        // Has to come directly after the insert, since another insert on the connection would
        // change the value.
        id = store_.query("select last_insert_rowid() as id", {})[0]["id"];
        store_.query("update users set nickname = ? where id = ?", {"guest" + id, id});
    } else {
        id = users[0]["id"];
    }
    // Runs for new and known users alike; the device search above orders by this login_time. A
    // login that sends no model stores an empty one.
    store_.query("update users set login_time = ?, model = ? where id = ?", {now, get(p, "model"), id});
    Row user = store_.query("select * from users where id = ?", {id})[0];
    // From here on only the copy for the answer is changed; nothing goes back to the database. The
    // address is the one the server noted for the connection, and coordinates that are not sent
    // are shown as "0".
    user["account"] = "";
    user["head_img"] = "";
    user["gender"] = "0";
    user["login_ip"] = get(p, "__remote_addr");
    user["login_lat"] = get(p, "latitude", "0");
    user["login_lon"] = get(p, "longitude", "0");
    return xml("<root><user>" + elements(user, kUserFields) + "</user><apps></apps></root>");
}

// Stores the report (the device's SDK version comes in the field the game
// has always named "sdk_version sdk") and answers the configured text,
// "success" unless set otherwise.
DevReply DevService::start(const Params& p) {
    // The report is stored as sent, without checking the app or the user, and absent fields become
    // empty text. The key with a blank in it matches because decodeForm has already turned '+' or
    // "%20" into a space.
    store_.query("insert into start_logs (user_id, app_id, model, imei, mac, sdk_version, nettype, operate_name, "
                 "lat, lon, version_name, version_code, platform, created) values "
                 "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {get(p, "user_id"), get(p, "app_id"), get(p, "model"), get(p, "imei"), get(p, "mac"),
                  get(p, "sdk_version sdk"), get(p, "nettype"), get(p, "operate_name"), get(p, "lat"), get(p, "lon"),
                  get(p, "version_name"), get(p, "version_code"), get(p, "platform"),
                  DevStore::formatTime(store_.now())});
    return text(setting("start_answer", "success"));
}

// [SECTION] ad switches and messages

std::string DevService::configXml(const std::string& id) {
    // Gives an empty text when the id has no row; the callers pass ids they have just read or
    // inserted.
    auto rows = store_.query("select * from ad_configs where id = ?", {id});
    if (rows.empty()) return "";
    return "<root>" + elements(rows[0], kConfigFields) + "</root>";
}

// The newest configuration of the app and switch type (made, all switches
// off, on first request).
DevReply DevService::adConfig(const Params& p) {
    // The client names the switch type "ad_type", while the admin operation reads it from "type";
    // both default to "1".
    std::string appId = get(p, "app_id"), type = get(p, "ad_type", "1");
    auto rows = store_.query("select id from ad_configs where app_id = ? and type = ? order by id desc limit 1",
                             {appId, type});
    if (rows.empty()) {
        store_.query("insert into ad_configs (app_id, type) values (?, ?)", {appId, type});
        // Puts the new id into the same shape as the first query's result, so the return below
        // serves both cases.
        rows = store_.query("select last_insert_rowid() as id", {});
    }
    return xml(configXml(rows[0]["id"]));
}

// The ids of the app's messages whose out_date_time has passed, joined by ",".
DevReply DevService::overDateMessages(const Params& p) {
    // Times are compared as text, which relies on formatTime and the stored values sharing a
    // format whose text order is the time order. A message with an empty out_date_time is not
    // reported as expired.
    auto rows = store_.query(
        "select id from messages where app_id = ? and out_date_time <> '' and out_date_time < ? order by id",
        {get(p, "app_id"), DevStore::formatTime(store_.now())});
    std::string ids;
    for (auto& r : rows) ids += (ids.empty() ? "" : ",") + r["id"];
    return text(ids);
}

// The app's most important current message that the device does not hold
// yet (`ids`); an empty answer when there is none.
DevReply DevService::newMessage(const Params& p) {
    std::string now = DevStore::formatTime(store_.now());
    std::vector<std::string> held = splitComma(get(p, "ids"));
    std::set<std::string> known(held.begin(), held.end());
    // An empty time leaves that side open. A message whose end equals the current time is still
    // current here, matching the strict "<" in overDateMessages, so it is not in both answers at
    // once. The cast makes priority 10 rank above 9, which a text comparison would reverse.
    auto rows = store_.query(
        "select * from messages where app_id = ? and (efect_time = '' or efect_time <= ?) and "
        "(out_date_time = '' or out_date_time >= ?) order by cast(priority as integer) desc, id desc",
        {get(p, "app_id"), now, now});
    // The rows are already ranked, so the first one the device does not hold is the answer.
    for (auto& r : rows) {
        if (!known.count(r["id"])) return xml("<root>" + elements(r, kMessageFields) + "</root>");
    }
    return text("");
}

// [SECTION] leaderboards

// The best score of each user on the board within the period (type 1: the
// last day, 2: 7 days, 3: 30 days, anything else: all time), highest first;
// `offset`/`size` pick the items, "mine" is the caller's own entry (empty
// user_id when the caller has no score there).
DevReply DevService::leaderboard(const Params& p) {
    if (!appAccepted(p)) return error(403, "unknown app or wrong credentials");
    std::string board = get(p, "leaderboard_key");
    if (!isBoard(board)) return error(404, "no such leaderboard: " + board);
    static const long long kPeriod[] = {0, 86400, 7 * 86400, 30 * 86400};
    long long type = toInt(get(p, "type"), 4);
    long long since = (type >= 1 && type <= 3) ? store_.now() - kPeriod[type] : 0;
    auto rows = store_.query(
        "select s.user_id as user_id, max(s.score) as score, max(s.submitted) as submitted, "
        "coalesce(u.nickname, '') as nickname from scores s left join users u on u.id = s.user_id "
        "where s.app_id = ? and s.leaderboard_key = ? and s.submitted >= ? group by s.user_id "
        "order by max(s.score) desc, min(s.submitted) asc",
        {get(p, "app_id"), board, std::to_string(since)});
    // Clamped before any sum: an offset near LLONG_MAX must not overflow
    // offset + size, nor a stored time the milliseconds below.
    const long long offset = std::clamp(toInt(get(p, "offset")), 0LL, static_cast<long long>(INT_MAX));
    const long long size = std::clamp(toInt(get(p, "size"), 20), 0LL, 100LL);
    Row mine{{"user_id", ""}};
    std::string items;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        const long long submitted = std::clamp(toInt(r["submitted"]), 0LL, kMaxMillis / 1000);
        r["rownum"] = std::to_string(i + 1);
        r["leaderboard_key"] = board;
        r["submit_date"] = DevStore::formatTime(submitted);
        r["create_time_long"] = std::to_string(submitted * 1000);
        if (r["user_id"] == get(p, "user_id")) mine = r;
        if (static_cast<long long>(i) >= offset && static_cast<long long>(i) < offset + size) {
            items += "<item>" + elements(r, kBoardFields) + "</item>";
        }
    }
    return xml("<root><mine>" + elements(mine, kBoardFields) + "</mine><leaderboards>" + items +
               "</leaderboards></root>");
}

DevReply DevService::submitScore(const Params& p) {
    if (!appAccepted(p)) return error(403, "unknown app or wrong credentials");
    std::string board = get(p, "leaderboard_key");
    if (!isBoard(board)) return error(404, "no such leaderboard: " + board);
    if (!userExists(get(p, "app_id"), get(p, "user_id"))) return error(404, "no such user");
    // The game's scores are ints from 0: "-5", "1e9", "nan" or a number past
    // INT_MAX is no score.
    const std::optional<long long> score = canonicalNumber(get(p, "score"), INT_MAX);
    if (!score) return error(400, "the score is not a whole number in 0.." + std::to_string(INT_MAX));
    store_.query("insert into scores (app_id, leaderboard_key, user_id, score, submitted) values (?, ?, ?, ?, ?)",
                 {get(p, "app_id"), board, get(p, "user_id"), std::to_string(*score), std::to_string(store_.now())});
    return xml("<root><result>1</result></root>");
}

// [SECTION] feedback

DevReply DevService::feedback(const Params& p) {
    if (get(p, "content").empty()) return error(400, "empty feedback");
    if (hasControl(get(p, "content"), true)) return error(400, "the feedback holds a control character");
    std::string now = DevStore::formatTime(store_.now());
    store_.query("insert into feedback (app_id, user_id, content, age, gender, version_name, model, sdk_version, "
                 "imei, mac, nettype, operate_name, contact, remark, create_time) values "
                 "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {get(p, "app_id"), get(p, "user_id"), get(p, "content"), get(p, "age"), get(p, "gender"),
                  get(p, "version_name"), get(p, "model"), get(p, "sdk_version"), get(p, "imei"), get(p, "mac"),
                  get(p, "nettype"), get(p, "operate_name"), get(p, "contact"), get(p, "remark"), now});
    auto rows = store_.query("select * from feedback where id = last_insert_rowid()", {});
    autoReply(rows[0]["id"]);
    return xml("<root>" + elements(rows[0], kFeedbackFields) + "</root>");
}

// A from_id of '0' marks the maker; feedbackReplies and the unanswered operation tell the two
// sides apart by it. The feedback's existence is not checked here, so callers have to pass an id
// they know.
Row DevService::addMakerReply(const std::string& fbid, const std::string& content) {
    store_.query("insert into replies (fbid, from_id, content, create_time) values (?, '0', ?, ?)",
                 {fbid, content, DevStore::formatTime(store_.now())});
    return store_.query("select * from replies where id = last_insert_rowid()", {})[0];
}

// With an auto-reply text set (--auto-reply or admin auto_reply), the maker
// answers every message of a player at once.
void DevService::autoReply(const std::string& fbid) {
    const std::string text = setting("auto_reply", "");
    if (!text.empty()) addMakerReply(fbid, text);
}

// The maker's replies newer than `id` to the feedbacks listed in `fbid`.
DevReply DevService::feedbackReplies(const Params& p) {
    std::vector<Row> found;
    for (const std::string& fbid : splitComma(get(p, "fbid"))) {
        // The client passes the highest reply id it has. A missing or unreadable id becomes -1, so
        // that all of the maker's replies are returned.
        auto rows = store_.query("select * from replies where fbid = ? and from_id = '0' and id > ? order by id",
                                 {fbid, std::to_string(toInt(get(p, "id"), -1))});
        found.insert(found.end(), rows.begin(), rows.end());
    }
    // The replies were gathered one feedback at a time, so they are merged into one sequence by
    // id. Comparing numbers matters: as text "10" would come before "9".
    std::sort(found.begin(), found.end(),
              [](const Row& a, const Row& b) { return toInt(a.at("id")) < toInt(b.at("id")); });
    std::string items;
    for (auto& r : found) items += "<item>" + elements(r, kReplyFields) + "</item>";
    return xml("<root>" + items + "</root>");
}

// The player's message in a conversation; an unknown feedback gives an
// answer without item.
DevReply DevService::reply(const Params& p) {
    if (get(p, "content").empty()) return error(400, "empty reply");
    if (hasControl(get(p, "content"), true)) return error(400, "the message holds a control character");
    if (store_.query("select id from feedback where id = ?", {get(p, "fbid")}).empty()) return xml("<root></root>");
    store_.query("insert into replies (fbid, from_id, content, create_time) values (?, ?, ?, ?)",
                 {get(p, "fbid"), get(p, "user_id"), get(p, "content"), DevStore::formatTime(store_.now())});
    auto rows = store_.query("select * from replies where id = last_insert_rowid()", {});
    autoReply(get(p, "fbid"));
    return xml("<root><item>" + elements(rows[0], kReplyFields) + "</item></root>");
}

// [SECTION] diamonds

namespace {

// What the game writes into a ledger record's content: the gains (the
// first-start gift, a level's reward, a general's level-up) and the
// spendings (the shop's four kinds and the revive). Other texts are of
// neither kind.
enum class Reason { kGift, kGain, kSpending, kOther };

Reason reasonOf(const std::string& content) {
    if (content.rfind("init add diamond", 0) == 0) return Reason::kGift;
    if (content == "win level") return Reason::kGain;
    // "General N level up to M", N and M decimal digits.
    auto digitsAt = [&](std::size_t at) {
        std::size_t end = at;
        while (end < content.size() && content[end] >= '0' && content[end] <= '9') ++end;
        return end;
    };
    const std::string general = "General ", levelUp = " level up to ";
    if (content.rfind(general, 0) == 0) {
        const std::size_t id = digitsAt(general.size());
        if (id > general.size() && content.compare(id, levelUp.size(), levelUp) == 0) {
            const std::size_t level = digitsAt(id + levelUp.size());
            if (level > id + levelUp.size() && level == content.size()) return Reason::kGain;
        }
    }
    for (const char* spending : {"buy general", "buy solider", "buy equip", "buy accessory", "fuhuo"}) {
        if (content == spending) return Reason::kSpending;
    }
    return Reason::kOther;
}

std::string contentOf(const nlohmann::json& record) {
    return record.contains("content") && record["content"].is_string() ? record["content"].get<std::string>() : "";
}

// Why a record cannot be booked in a batch of this kind signed at
// `batchTime`; empty when it can. `coin` is checked before.
std::string recordProblem(const nlohmann::json& record, bool gain, long long batchTime) {
    std::string time;
    if (!record.contains("time") || !bareText(record["time"], time)) return "a record without a time";
    std::optional<long long> millis = canonicalNumber(time, kMaxMillis);
    if (!millis) return "a record's time (" + time + ") is not milliseconds since the epoch";
    if (*millis > batchTime) {
        return "a record's time (" + time + ") lies after the batch's signed time (" + std::to_string(batchTime) + ")";
    }
    const Reason reason = reasonOf(contentOf(record));
    if (gain && reason == Reason::kSpending) return "a spending (\"" + contentOf(record) + "\") posted as a gain";
    if (!gain && (reason == Reason::kGain || reason == Reason::kGift)) {
        return "a gain (\"" + contentOf(record) + "\") posted as a spending";
    }
    return "";
}

// The devices a batch names (its imei and mac, the ones not empty); the
// user stands in for a batch that names none.
std::vector<std::string> devicesOf(const nlohmann::json& batch, const std::string& userId) {
    std::vector<std::string> devices;
    for (const char* field : {"imei", "mac"}) {
        if (batch.contains(field) && batch[field].is_string() && !batch[field].get<std::string>().empty()) {
            devices.push_back(std::string(field) + ":" + batch[field].get<std::string>());
        }
    }
    if (devices.empty()) devices.push_back("user:" + userId);
    return devices;
}

}  // namespace

// The balance, in the shape the game reads it from: the value is the text
// met while its "coin" counter is 2, i.e. inside a "coin" nested in a "coin".
// A balance that cannot be read is an error, never a figure.
DevReply DevService::gameData(const Params& p) {
    if (!userExists(get(p, "app_id"), get(p, "user_id"))) return error(404, "no such user");
    bool read = false;
    auto rows = store_.query("select coin from coins where app_id = ? and user_id = ?",
                             {get(p, "app_id"), get(p, "user_id")}, &read);
    if (!read) return error(500, "the balance could not be read");
    std::string coin = rows.empty() ? "0" : rows[0]["coin"];
    return xml("<root><coin><coin>" + coin + "</coin></coin></root>");
}

// A signed batch of gains or spendings: sign = SHA-256 hex of signing key +
// app id + user id + the records' total + time. Every record needs a time
// no later than the batch's and a content of the batch's kind (see
// recordProblem). An accepted batch changes the balance by the records it
// holds that were not counted before (see freshTotal) and is answered with
// the balance; a spending over the balance is refused (an answer without
// coin).
DevReply DevService::coinBatch(const Params& p, bool gain) {
    const char* listName = gain ? "add" : "consume";
    nlohmann::json batch = nlohmann::json::parse(get(p, gain ? "add_param" : "consume_param"), nullptr, false);
    std::string appId, userId, sign, time;
    if (batch.is_discarded() || !batch.is_object() || !batch.contains("app_id") || !batch.contains("user_id") ||
        !bareText(batch["app_id"], appId) || !bareText(batch["user_id"], userId) || !batch.contains("sign") ||
        !batch["sign"].is_string() || !batch.contains("time") || !bareText(batch["time"], time) ||
        !batch.contains(listName) || !batch[listName].is_array()) {
        return error(400, "malformed batch");
    }
    const char* otherList = gain ? "consume" : "add";
    if (batch.contains(otherList)) {
        return error(400, std::string("a batch posted as a ") + (gain ? "gain" : "spending") + " holds a \"" +
                              otherList + "\" list");
    }
    const std::optional<long long> batchTime = canonicalNumber(time, kMaxMillis);
    if (!batchTime) return error(400, "the batch's time (" + time + ") is not milliseconds since the epoch");
    sign = batch["sign"].get<std::string>();
    // Amounts are the game's ints: a record, the total and the balance all
    // stay within 0..INT_MAX (a wider sum would wrap or be refused by the
    // game when it reads the balance back).
    long long total = 0;
    for (const auto& record : batch[listName]) {
        if (!record.is_object() || !record.contains("coin") || !record["coin"].is_number_integer()) {
            return error(400, "malformed record");
        }
        const auto& coin = record["coin"];
        const bool inRange = coin.is_number_unsigned() ? coin.get<unsigned long long>() <= INT_MAX
                                                       : coin.get<long long>() >= 0 && coin.get<long long>() <= INT_MAX;
        if (!inRange) return error(400, "a record's coin is outside 0.." + std::to_string(INT_MAX));
        total += coin.get<long long>();
        if (total > INT_MAX) return error(400, "the batch's total is above " + std::to_string(INT_MAX));
        const std::string problem = recordProblem(record, gain, *batchTime);
        if (!problem.empty()) return error(400, problem);
    }
    // The total is not sent: it is the records' sum, so records that do not
    // add up to the signed total fail here like a wrong key.
    if (sha256Hex(signKey_ + appId + userId + std::to_string(total) + time) != sign) {
        return error(403, "bad sign: not the SHA-256 of the key, the ids, the records' total " + std::to_string(total) +
                              " and the time");
    }
    if (!userExists(appId, userId)) return error(404, "no such user");
    // The balance and the batch that moves it are one transaction: a crash
    // leaves both or neither, so the balance is always the start plus the
    // recorded batches.
    DevStore::Transaction tx(store_);
    if (!tx.ok()) return error(503, "the ledger is busy");
    bool read = false;
    auto rows = store_.query("select coin from coins where app_id = ? and user_id = ?", {appId, userId}, &read);
    if (!read) return error(500, "the balance could not be read");
    long long balance = rows.empty() ? 0 : toInt(rows[0]["coin"]);
    const std::vector<std::string> devices = devicesOf(batch, userId);
    std::optional<Fresh> counted = freshTotal(appId, userId, listName, batch[listName], devices);
    if (!counted) return error(500, "the ledger could not be read");
    long long next = gain ? balance + counted->total : balance - counted->total;
    if (next < 0) return xml("<root><error>not enough coin</error></root>");
    if (next > INT_MAX) return error(400, "the balance would rise above " + std::to_string(INT_MAX));
    bool stored = false, recorded = false, gifted = true;
    store_.query("insert or replace into coins (app_id, user_id, coin) values (?, ?, ?)",
                 {appId, userId, std::to_string(next)}, &stored);
    const bool remembered = rememberRecords(appId, userId, listName, batch[listName]);
    if (counted->gift) {
        for (const std::string& device : devices) {
            bool ok = false;
            store_.query("insert or ignore into gifts (app_id, device, user_id, created) values (?, ?, ?, ?)",
                         {appId, device, userId, DevStore::formatTime(store_.now())}, &ok);
            gifted = gifted && ok;
        }
    }
    store_.query("insert into coin_batches (app_id, user_id, kind, total, time, records, created) values "
                 "(?, ?, ?, ?, ?, ?, ?)",
                 {appId, userId, listName, std::to_string(counted->total), time, batch[listName].dump(),
                  DevStore::formatTime(store_.now())},
                 &recorded);
    if (!stored || !remembered || !gifted || !recorded || !tx.commit()) {
        return error(500, "the batch could not be stored");
    }
    return xml("<root><coin>" + std::to_string(next) + "</coin></root>");
}

namespace {

// The identity of a ledger record (time, text, amount); every booked
// record has a time (recordProblem).
std::vector<std::string> recordKey(const nlohmann::json& record) {
    std::string time;
    bareText(record["time"], time);
    return std::vector<std::string>{time, contentOf(record), std::to_string(record["coin"].get<long long>())};
}

}  // namespace

// The sum of the records not counted before, each distinct record once (a
// record repeated within the batch too). The first-start gift counts once
// per device: a fresh gift record of a device that had one counts 0.
std::optional<DevService::Fresh> DevService::freshTotal(const std::string& appId, const std::string& userId,
                                                        const char* kind, const nlohmann::json& records,
                                                        const std::vector<std::string>& devices) {
    Fresh fresh;
    bool giftKnown = false;
    for (const std::string& device : devices) {
        bool ok = false;
        auto rows = store_.query("select 1 from gifts where app_id = ? and device = ?", {appId, device}, &ok);
        if (!ok) return std::nullopt;
        giftKnown = giftKnown || !rows.empty();
    }
    std::set<std::vector<std::string>> seen;
    for (const auto& record : records) {
        const std::vector<std::string> key = recordKey(record);
        if (!seen.insert(key).second) continue;
        bool ok = false;
        auto known = store_.query(
            "select 1 from coin_records where app_id = ? and user_id = ? and kind = ? and time = ? and "
            "content = ? and coin = ?",
            {appId, userId, kind, key[0], key[1], key[2]}, &ok);
        if (!ok) return std::nullopt;
        if (!known.empty()) continue;
        if (reasonOf(key[1]) == Reason::kGift) {
            if (giftKnown || fresh.gift) continue;
            fresh.gift = true;
        }
        fresh.total += record["coin"].get<long long>();
    }
    return fresh;
}

bool DevService::rememberRecords(const std::string& appId, const std::string& userId, const char* kind,
                                 const nlohmann::json& records) {
    bool all = true;
    for (const auto& record : records) {
        const std::vector<std::string> key = recordKey(record);
        bool ok = false;
        store_.query("insert or ignore into coin_records (app_id, user_id, kind, time, content, coin) values "
                     "(?, ?, ?, ?, ?, ?)",
                     {appId, userId, kind, key[0], key[1], key[2]}, &ok);
        all = all && ok;
    }
    return all;
}

// [SECTION] admin

DevReply DevService::admin(const std::string& op, const Params& p) {
    if (op == "echo") {  // for trying clients: any status, any body, or what was received
        DevReply r{static_cast<int>(toInt(get(p, "code"), 200)), "", "text/plain"};
        if (p.count("size")) {
            r.body.assign(static_cast<std::size_t>(std::max(0LL, toInt(get(p, "size")))), 'x');
        } else if (p.count("body")) {
            r.body = get(p, "body");
        } else {
            r.body = "method=" + get(p, "__method") + " length=" + get(p, "__body_length");
        }
        return r;
    }
    if (op == "app") {
        store_.query("insert or replace into apps (app_id, app_key, app_secret) values (?, ?, ?)",
                     {get(p, "app_id"), get(p, "app_key"), get(p, "app_secret")});
        return json({{"app_id", get(p, "app_id")}});
    }
    if (op == "block") {
        const char* sql = get(p, "unblock") == "1" ? "delete from blocked where device = ?"
                                                   : "insert or ignore into blocked (device) values (?)";
        store_.query(sql, {get(p, "device")});
        return json({{"device", get(p, "device")}});
    }
    if (op == "user") {
        if (hasControl(get(p, "nickname"), false)) return error(400, "the nickname holds a control character");
        std::string now = DevStore::formatTime(store_.now());
        store_.query("insert into users (app_id, imei, mac, model, nickname, created, login_time) values "
                     "(?, ?, ?, '', ?, ?, ?)",
                     {get(p, "app_id"), get(p, "imei"), get(p, "mac"), get(p, "nickname"), now, now});
        return json({{"id", store_.query("select last_insert_rowid() as id", {})[0]["id"]}});
    }
    if (op == "adconfig") {
        std::string appId = get(p, "app_id"), type = get(p, "type", "1");
        auto rows = store_.query("select * from ad_configs where app_id = ? and type = ? order by id desc limit 1",
                                 {appId, type});
        if (rows.empty() || get(p, "new") == "1") {
            store_.query("insert into ad_configs (app_id, type) values (?, ?)", {appId, type});
            std::string id = store_.query("select last_insert_rowid() as id", {})[0]["id"];
            if (!rows.empty()) {  // a new configuration starts as a copy of the last one
                for (std::size_t f = 3; f < kConfigFields.size(); ++f) {
                    store_.query("update ad_configs set " + kConfigFields[f] + " = ? where id = ?",
                                 {rows[0][kConfigFields[f]], id});
                }
            }
            rows = store_.query("select * from ad_configs where id = ?", {id});
        }
        for (std::size_t f = 3; f < kConfigFields.size(); ++f) {
            auto it = p.find(kConfigFields[f]);
            if (it == p.end()) continue;
            store_.query("update ad_configs set " + kConfigFields[f] + " = ? where id = ?", {it->second, rows[0]["id"]});
        }
        return xml(configXml(rows[0]["id"]));
    }
    if (op == "message") {
        std::vector<std::string> cols, values;
        for (const std::string& f : kMessageFields) {
            if (f == "id" && get(p, "id").empty()) continue;
            if (!p.count(f)) continue;
            cols.push_back(f);
            values.push_back(get(p, f));
        }
        std::string names, marks;
        for (const std::string& c : cols) {
            names += (names.empty() ? "" : ", ") + c;
            marks += marks.empty() ? "?" : ", ?";
        }
        bool ok = false;
        store_.query("insert or replace into messages (" + names + ") values (" + marks + ")", values, &ok);
        if (!ok) return error(400, "message not stored");
        return json({{"id", store_.query("select last_insert_rowid() as id", {})[0]["id"]}});
    }
    if (op == "reply") {
        if (store_.query("select id from feedback where id = ?", {get(p, "fbid")}).empty()) {
            return error(404, "no such feedback");
        }
        if (hasControl(get(p, "content"), true)) return error(400, "the reply holds a control character");
        Row stored = addMakerReply(get(p, "fbid"), get(p, "content"));
        return xml("<root><item>" + elements(stored, kReplyFields) + "</item></root>");
    }
    if (op == "auto_reply") {
        if (hasControl(get(p, "text"), true)) return error(400, "the reply holds a control character");
        store_.query("insert or replace into settings (key, value) values ('auto_reply', ?)", {get(p, "text")});
        return json({{"auto_reply", get(p, "text")}});
    }
    if (op == "unanswered") {
        // The maker's inbox: feedbacks without a reply from the maker, or
        // whose newest message is the player's.
        nlohmann::json rows = nlohmann::json::array();
        for (auto& r : store_.query(
                 "select f.* from feedback f where (? = '' or f.app_id = ?) and ("
                 "(select max(id) from replies where fbid = f.id and from_id = '0') is null or "
                 "(select max(id) from replies where fbid = f.id and from_id <> '0') > "
                 "(select max(id) from replies where fbid = f.id and from_id = '0')) order by f.id",
                 {get(p, "app_id"), get(p, "app_id")})) {
            rows.push_back(r);
        }
        return json(rows);
    }
    if (op == "score") {
        std::string board = get(p, "leaderboard_key");
        if (!isBoard(board)) return error(404, "no such leaderboard");
        store_.query("insert into scores (app_id, leaderboard_key, user_id, score, submitted) values (?, ?, ?, ?, ?)",
                     {get(p, "app_id"), board, get(p, "user_id"), std::to_string(toInt(get(p, "score"))),
                      std::to_string(toInt(get(p, "time"), store_.now()))});
        return json({{"ok", true}});
    }
    if (op == "coin") {
        store_.query("insert or replace into coins (app_id, user_id, coin) values (?, ?, ?)",
                     {get(p, "app_id"), get(p, "user_id"), std::to_string(toInt(get(p, "coin")))});
        return json({{"coin", toInt(get(p, "coin"))}});
    }
    if (op == "start_answer") {
        store_.query("insert or replace into settings (key, value) values ('start_answer', ?)", {get(p, "text")});
        return json({{"start_answer", get(p, "text")}});
    }
    if (op == "dump") {
        std::string table = get(p, "table");
        if (std::find(kTables.begin(), kTables.end(), table) == kTables.end()) return error(404, "no such table");
        nlohmann::json rows = nlohmann::json::array();
        for (auto& r : store_.query("select * from " + table + " order by rowid", {})) {
            for (const std::string& column : kSecretColumns) {
                if (r.count(column)) r[column] = "***";
            }
            rows.push_back(r);
        }
        return json(rows);
    }
    return error(404, "no such admin operation: " + op);
}
