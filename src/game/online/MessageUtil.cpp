/*
 * Runs a two-step exchange with the message service around the local message table. The first
 * answer lists ids to delete; its callback removes them and sends the ids that remain in a second
 * request. The second answer is parsed, kept as the current message and stored. showMessage()
 * shows just what has already arrived: a message that comes later does not open a dialog by
 * itself.
 */
#include "game/online/MessageUtil.h"

#include "game/kit/BaseTextDialog.h"
#include "game/online/BaseDao.h"
#include "game/online/CCHttpResponse.h"
#include "game/online/CCMyComm.h"
#include "game/online/HttpForm.h"
#include "game/online/MessageXmlParase.h"
#include "game/online/ServiceEndpoints.h"
#include "platform/app/Director.h"

namespace {

fw::RefPtr<MessageUtil>& slot() {
    static fw::RefPtr<MessageUtil> util;
    return util;
}

// Splits at commas and drops empty pieces, so "3,,8," gives "3" and "8". At the end of the text
// start becomes size + 1, which ends the loop even for an empty string.
std::vector<std::string> splitIds(const std::string& text) {
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) ids.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

}  // namespace

MessageUtil* MessageUtil::instance() {
    if (slot()) return slot().get();
    return instance(CCMyComm::getAppId());
}

// Once an instance exists, appId is ignored; another id takes effect only after destroyInstance().
MessageUtil* MessageUtil::instance(const std::string& appId) {
    if (!slot()) {
        auto* util = new MessageUtil(appId);
        util->init();
        // The slot is filled before the request is made, so a call to instance() from within
        // getMessage() would find this object and not build a second one.
        slot() = fw::RefPtr<MessageUtil>::adopt(util);
        util->getMessage();
    }
    return slot().get();
}

void MessageUtil::destroyInstance() { slot() = nullptr; }

MessageUtil::MessageUtil(std::string appId)
    : baseUtil_(BaseUtil::instance()), appId_(std::move(appId)), dao_(BaseDao::instance()) {}

CCHttpRequest* MessageUtil::getMessage() {
    HttpForm form;
    form.add("app_id", appId_);
    std::string url = ServiceEndpoints::mainUrl(ServicePath::kOverDateMsg);
    return baseUtil_->loadNetData(url.c_str(), form.c_str(), this, &MessageUtil::getOverMsgCallback);
}

void MessageUtil::getOverMsgCallback(fw::Ref*, void* data) {
    auto* response = static_cast<CCHttpResponse*>(data);
    // A missing or empty answer deletes nothing but does not end the exchange: a new message is
    // still asked for below.
    if (response && !response->responseData().empty()) {
        for (const std::string& id : splitIds(response->bodyText())) {
            dao_->deleteRecord("delete from base_message where id = ?", {id});
        }
    }
    std::string ids;
    // A non-zero result ends the exchange here and leaves message_ as it was. An empty table is no
    // failure: ids then stays empty and is sent that way.
    if (dao_->findRecord("select id from base_message", {}, &getDbMsgCallback, &ids) != 0) return;
    HttpForm form;
    form.add("return_type", "2").add("app_id", appId_).add("ids", ids);
    std::string url = ServiceEndpoints::mainUrl(ServicePath::kNewMsg);
    baseUtil_->loadNetData(url.c_str(), form.c_str(), this, &MessageUtil::getMsgCallback);
}

// Called once per row, with ids growing across the calls: rows 4 and 9 give "4,9". The comma goes
// in front of an id, and only when there is text already, so the list never starts with one.
// Returning 0 lets the query go on to the next row.
int MessageUtil::getDbMsgCallback(void* context, int columnCount, char** values, char** names) {
    auto* ids = static_cast<std::string*>(context);
    for (int i = 0; i < columnCount; ++i) {
        if (!names[i] || std::string_view(names[i]) != "id") continue;
        if (!ids->empty()) *ids += ',';
        *ids += values[i] ? values[i] : "";
    }
    return 0;
}

void MessageUtil::getMsgCallback(fw::Ref*, void* data) {
    auto* response = static_cast<CCHttpResponse*>(data);
    MessageXmlParase* parsed = nullptr;
    if (response && !response->responseData().empty()) {
        const auto& body = response->responseData();
        parsed = MessageXmlParase::parseWithStr(body.data(), body.size());
    }
    if (!parsed) {
        message_ = nullptr;
        return;
    }
    // message_ holds its own reference, because the autoreleased parser that owns the record goes
    // away later.
    message_ = parsed->getMessage();
    dao_->insertMessage(message_.get());
}

void MessageUtil::showMessage(fw::Node* node) {
    // The node and the flag are set before the check, so the request is remembered even when there
    // is nothing to show yet.
    node_ = node;
    shown_ = true;
    if (!message_ || !node) return;
    fw::Size win = fw::Director::getInstance()->getWinSize();
    BaseTextDialog* dialog =
        BaseTextDialog::createDialog(message_->content.c_str(), fw::Size(win.width / 2, win.height / 2), "", 16,
                                     fw::colors::black, fw::Point(win.width / 2, win.height / 2));
    if (dialog) dialog->show(node, 10000);
}
