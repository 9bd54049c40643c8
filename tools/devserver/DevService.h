// What the local service answers: every endpoint of the maker's service
// (guest login, start log, ad switches, messages, leaderboards, feedback,
// diamond balance and ledger batches) and the admin operations under
// "/admin/..." that set its state. Transport-free: the HTTP server and the
// command line both call handle().
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "DevStore.h"

struct DevReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/xml; charset=utf-8";
};

class DevService {
public:
    // `signKey` is the key the diamond batches' "sign" is checked with.
    DevService(DevStore& store, std::string signKey) : store_(store), signKey_(std::move(signKey)) {}

    // Answers one call; `form` holds the decoded form fields. Unknown paths
    // give 404.
    DevReply handle(const std::string& path, const DevStore::Params& form);

    // application/x-www-form-urlencoded decoding ("+" is a space, "%XX" a
    // byte); later duplicates of a name win.
    static DevStore::Params decodeForm(const std::string& body);

private:
    DevReply login(const DevStore::Params& p);
    DevReply start(const DevStore::Params& p);
    DevReply adConfig(const DevStore::Params& p);
    DevReply overDateMessages(const DevStore::Params& p);
    DevReply newMessage(const DevStore::Params& p);
    DevReply leaderboard(const DevStore::Params& p);
    DevReply submitScore(const DevStore::Params& p);
    DevReply feedback(const DevStore::Params& p);
    DevReply feedbackReplies(const DevStore::Params& p);
    DevReply reply(const DevStore::Params& p);
    DevReply gameData(const DevStore::Params& p);
    DevReply coinBatch(const DevStore::Params& p, bool gain);
    // Idempotency of the batches: a ledger record is known by its user, its
    // kind and its own fields (time in milliseconds, text, amount), so a
    // batch sent again after its answer was lost counts only the records
    // not counted before. The first-start gift counts once per device (of
    // `devices`). None when the ledger could not be read.
    struct Fresh {
        long long total = 0;
        bool gift = false;  // a gift counted: the devices are now gifted
    };
    std::optional<Fresh> freshTotal(const std::string& appId, const std::string& userId, const char* kind,
                                    const nlohmann::json& records, const std::vector<std::string>& devices);
    // False when a record could not be stored.
    bool rememberRecords(const std::string& appId, const std::string& userId, const char* kind,
                         const nlohmann::json& records);
    DevReply admin(const std::string& op, const DevStore::Params& p);

    bool appAccepted(const DevStore::Params& p);
    bool userExists(const std::string& appId, const std::string& userId);
    std::string configXml(const std::string& id);
    std::string setting(const std::string& key, const std::string& fallback);
    // Stores a message of the maker (from_id 0) in a conversation; the row.
    DevStore::Row addMakerReply(const std::string& fbid, const std::string& content);
    // The auto-reply, when one is set, to a player's message in `fbid`.
    void autoReply(const std::string& fbid);

    DevStore& store_;
    std::string signKey_;
};
