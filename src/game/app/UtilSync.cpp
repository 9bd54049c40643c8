// Util: the diamond sync with the game-data service and the start counter.
//
// The service is the authority on the balance. Ledger rows written offline
// wait in the game database; a sync uploads them as signed batches, and
// every answer that carries a figure replaces the local balance with it.
#include <string>
#include <utility>

#include "game/app/Util.h"
#include "game/data/DataModel.h"
#include "game/online/BaseUtil.h"
#include "game/online/CCHttpResponse.h"
#include "game/online/CCMyComm.h"
#include "game/online/CoinXmlParse.h"
#include "game/online/HttpForm.h"
#include "game/online/ServiceEndpoints.h"
#include "game/online/UserLogUtil.h"
#include "game/persistence/MyDbUtil.h"
#include "game/security/Sha256.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"

namespace {

constexpr char kTag[] = "SYNC";

using Ledger = std::optional<fw::Vector<ConsumerRecords>>;
using Handler = void (Util::*)(fw::Ref*, void*);
using RowRemover = bool (MyDbUtil::*)(const ConsumerRecords*);

// The target of one sync request. Util is no framework object, so each
// request carries one of these: it hands the answer on to Util's handler and
// keeps the batch the request carried, so that an answer accepts exactly
// that batch and never one made after it.
class SyncAnswer : public fw::Ref {
public:
    SyncAnswer(Handler handler, Ledger batch) : handler_(handler), batch_(std::move(batch)) {}
    void deliver(fw::Ref* sender, void* data) { (Util::getUtil()->*handler_)(sender, data); }
    [[nodiscard]] const Ledger& batch() const { return batch_; }

private:
    Handler handler_;
    Ledger batch_;  // none for the balance request
};

CCHttpRequest* sendTo(const char* path, const std::string& body, Handler handler, Ledger batch) {
    auto answer = fw::RefPtr<SyncAnswer>::adopt(new SyncAnswer(handler, std::move(batch)));
    const std::string url = ServiceEndpoints::mainUrl(path);
    return BaseUtil::instance()->loadNetData(url.c_str(), body.c_str(), answer.get(), &SyncAnswer::deliver);
}

const std::string& sessionUserId() { return UserLogUtil::instance()->getUser()->id; }

// The batch as the service reads it. The sign covers the key, both ids, the
// total and the time, so a batch cannot be replayed with another total.
std::string batchJson(const fw::Vector<ConsumerRecords>& records, const char* listName) {
    std::string list = "[";
    long long total = 0;
    for (const ConsumerRecords* record : records) {
        if (list.size() > 1) list += ",";
        list += record->toJsonStr();
        total += record->coin;
    }
    list += "]";
    const std::string time = std::to_string(fw::Clock::nowMillis());
    const std::string& appId = CCMyComm::getAppId();
    const std::string& userId = sessionUserId();
    const std::string sign =
        Sha256::hexDigest(ServiceEndpoints::signingKey() + appId + userId + std::to_string(total) + time);
    return "{\"return_type\":2, \"app_id\":" + appId + ", \"user_id\":" + userId + ", \"imei\":\"" +
           CCMyComm::getDeviceId() + "\", \"mac\":\"" + CCMyComm::getMacAddr() + "\", \"" + listName +
           "\":" + list + ", \"sign\":\"" + sign + "\", \"time\":\"" + time + "\"}";
}

// The text for a log line: at most 40 bytes, control bytes as '?'.
std::string shown(const std::string& text) {
    std::string out = text.substr(0, 40);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return out;
}

// The figure of a successful answer, read in `mode`; none when there is no
// answer, it failed, or it holds no figure. A figure that is not a
// canonical number is a failed sync too: the balance and the batch stay
// for the next sync (reading "abc" or " 120" as 0 would wipe the balance).
std::optional<int> answeredCoin(void* data, CoinXmlParse::Mode mode) {
    auto* response = static_cast<CCHttpResponse*>(data);
    if (!response || !response->isSucceed() || response->responseData().empty()) return std::nullopt;
    const std::vector<char>& body = response->responseData();
    const CoinXmlParse* parsed = CoinXmlParse::parse(mode, body.data(), body.size());
    if (!parsed || !parsed->hasCoin()) {
        FW_LOGD(kTag, "answer of mode %d holds no coin value (%zu bytes)", static_cast<int>(mode), body.size());
        return std::nullopt;
    }
    if (!parsed->isCanonical()) {
        FW_LOGW(kTag,
                "answer of mode %d holds the coin text \"%s\", not a whole number in 0..2147483647: the sync "
                "failed, the balance and the ledger stay for the next one",
                static_cast<int>(mode), shown(parsed->coinText()).c_str());
        return std::nullopt;
    }
    return parsed->getCoin();
}

// The batch a response answers: the one its request carried, or, for an
// answer that did not come through SyncAnswer, the pending one.
Ledger answeredBatch(void* data, const Ledger& pending) {
    auto* response = static_cast<CCHttpResponse*>(data);
    CCHttpRequest* request = response ? response->getHttpRequest() : nullptr;
    auto* answer = request ? dynamic_cast<SyncAnswer*>(request->getTarget()) : nullptr;
    return answer ? answer->batch() : pending;
}

bool sameRows(const fw::Vector<ConsumerRecords>& a, const fw::Vector<ConsumerRecords>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.at(i)->id != b.at(i)->id) return false;
    }
    return true;
}

void takeServerBalance(DataModel* model, int coin) {
    model->diamond = coin;
    model->updateGlob();
}

// An accepted batch leaves the ledger in one write, and stops being pending
// when it still is.
void acceptBatch(DataModel* model, Ledger& pending, const Ledger& accepted, RowRemover remove) {
    if (!accepted) return;
    MyDbUtil* db = model->dbUtil;
    db->beginTransaction();
    for (const ConsumerRecords* record : *accepted) (db->*remove)(record);
    db->commitTransaction();
    if (pending && sameRows(*pending, *accepted)) pending.reset();
}

// Step 1 or 2 of a sync: the pending batch, or the ledger's rows when none
// is pending; none when there is nothing to upload.
void loadPending(Ledger& pending, Ledger (MyDbUtil::*read)(), MyDbUtil* db) {
    if (!pending) pending = (db->*read)();
    if (pending && pending->empty()) pending.reset();
}

}  // namespace

CCHttpRequest* Util::synchronousData() {
    loadPending(model->addRecords, &MyDbUtil::getAddRecords, model->dbUtil);
    submitAddRecords(model->addRecords);
    loadPending(model->consumerRecords, &MyDbUtil::getConsumerRecords, model->dbUtil);
    submitConsumerRecords(model->consumerRecords);
    return getServerDiamant();
}

CCHttpRequest* Util::submitAddRecords(const std::optional<fw::Vector<ConsumerRecords>>& records) {
    if (!records || records->empty()) return nullptr;
    HttpForm form;
    form.add("add_param", batchJson(*records, "add"));
    return sendTo(ServicePath::kAddCoin, form.str(), &Util::addCallBack, records);
}

CCHttpRequest* Util::submitConsumerRecords(const std::optional<fw::Vector<ConsumerRecords>>& records) {
    if (!records || records->empty()) return nullptr;
    HttpForm form;
    form.add("consume_param", batchJson(*records, "consume"));
    return sendTo(ServicePath::kConsumeCoin, form.str(), &Util::consumerCallBack, records);
}

CCHttpRequest* Util::getServerDiamant() {
    HttpForm form;
    form.add("return_type", "2")
        .add("app_id", CCMyComm::getAppId())
        .add("user_id", sessionUserId())
        .add("imei", CCMyComm::getDeviceId())
        .add("mac", CCMyComm::getMacAddr());
    return sendTo(ServicePath::kGameData, form.str(), &Util::getDiamantCallBack, std::nullopt);
}

void Util::getDiamantCallBack(fw::Ref*, void* data) {
    if (std::optional<int> coin = answeredCoin(data, CoinXmlParse::kGet)) takeServerBalance(model, *coin);
}

void Util::addCallBack(fw::Ref*, void* data) {
    std::optional<int> coin = answeredCoin(data, CoinXmlParse::kAdd);
    if (!coin) return;
    takeServerBalance(model, *coin);
    acceptBatch(model, model->addRecords, answeredBatch(data, model->addRecords), &MyDbUtil::deleteAddRecords);
}

void Util::consumerCallBack(fw::Ref*, void* data) {
    std::optional<int> coin = answeredCoin(data, CoinXmlParse::kConsume);
    if (!coin) return;
    takeServerBalance(model, *coin);
    acceptBatch(model, model->consumerRecords, answeredBatch(data, model->consumerRecords),
                &MyDbUtil::deleteConsumerRecords);
}

int Util::getStartTimes() {
    MyDbUtil* db = model->dbUtil;
    fw::RefPtr<GameCount> count = db->getGameCount();
    if (count) {
        count->startTimes += 1;
        db->updateGameCount(count.get());
    } else {
        count = GameCount::create();
        count->startTimes = 1;
        db->insertGameCount(count.get());
    }
    return count->startTimes;
}
