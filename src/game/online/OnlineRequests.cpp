/*
 * Builds the forms for the leaderboard and feedback calls and sends them to the main host. Each
 * public request function fills an HttpForm from its arguments, the session user and the CCMyComm
 * values, then passes it to send(). Answers go straight to the caller's target and selector;
 * nothing here reads them or keeps state.
 */
#include "game/online/OnlineRequests.h"

#include "game/online/CCCommUtil.h"
#include "game/online/CCMyComm.h"
#include "game/online/ServiceEndpoints.h"
#include "game/online/UserLogUtil.h"

namespace OnlineRequests {

namespace {

CCHttpRequest* send(const char* path, const HttpForm& form, fw::Ref* target, SEL_HttpResponse selector) {
    const std::string url = ServiceEndpoints::mainUrl(path);
    return BaseUtil::instance()->loadNetData(url.c_str(), form.c_str(), target, selector);
}

// The user comes from UserLogUtil and is read at the time of each request, so a login that
// finishes later affects only later forms. A default record sends user_id as "-1".
UserData* sessionUser() {
    return UserLogUtil::instance()->getUser();
}

// The device values every feedback form carries after its own fields.
void addDevice(HttpForm& form) {
    form.add("imei", CCMyComm::getDeviceId())
        .add("mac", CCMyComm::getMacAddr())
        .add("nettype", CCMyComm::getNettype())
        .add("operate_name", CCMyComm::getOperateName());
}

}  // namespace

// Returned by value so that a caller can add its own fields after the common ones. The form holds
// the app key and secret, so its text must stay out of the log.
HttpForm leaderboardForm(const std::string& leaderboardKey) {
    HttpForm form;
    form.add("return_type", "2")
        .add("app_id", CCMyComm::getAppId())
        .add("app_key", CCMyComm::getAppKey())
        .add("app_secret", CCMyComm::getAppSecret())
        .add("leaderboard_key", leaderboardKey);
    return form;
}

CCHttpRequest* openLeaderboard(const std::string& leaderboardKey, int type, fw::Ref* target,
                               SEL_HttpResponse selector) {
    HttpForm form = leaderboardForm(leaderboardKey);
    // type goes out unchecked; keeping it between 1 and 4 is up to the caller. Offset and size are
    // constants, so each call asks for the same first 20 places.
    form.add("user_id", sessionUser()->id)
        .add("offset", kBoardOffset)
        .add("size", kBoardSize)
        .add("type", type)
        .add("platform", CCCommUtil::getPlatform());
    return send(ServicePath::kOpenLeaderboard, form, target, selector);
}

CCHttpRequest* submitFeedback(const std::string& content, fw::Ref* target, SEL_HttpResponse selector) {
    HttpForm form;
    // age is sent empty and gender as "1" because the function has no input for them; contact and
    // remark below are empty likewise.
    form.add("return_type", "2")
        .add("user_id", sessionUser()->id)
        .add("app_id", CCMyComm::getAppId())
        .add("age", "")
        .add("gender", "1")
        .add("content", content)
        .add("version_name", CCMyComm::getVersionName())
        .add("model", CCMyComm::getModel())
        .add("sdk_version", CCMyComm::getSdkVersion());
    addDevice(form);
    form.add("contact", "").add("remark", "");
    return send(ServicePath::kFeedback, form, target, selector);
}

// Unlike the other feedback forms, this one carries no user id and no device values; fbids is what
// ties it to the player's conversations.
CCHttpRequest* fetchReplies(const std::string& newestId, const std::string& fbids, fw::Ref* target,
                            SEL_HttpResponse selector) {
    HttpForm form;
    form.add("return_type", "2").add("id", newestId).add("fbid", fbids);
    return send(ServicePath::kFeedbackRes, form, target, selector);
}

CCHttpRequest* reFeedback(const std::string& fbid, const std::string& content, fw::Ref* target,
                          SEL_HttpResponse selector) {
    HttpForm form;
    form.add("return_type", "2").add("user_id", sessionUser()->id).add("fbid", fbid).add("content", content);
    // The same device values as for a new feedback, but this form has no app_id and ends with the
    // platform.
    addDevice(form);
    form.add("platform", CCCommUtil::getPlatform());
    return send(ServicePath::kReFeedback, form, target, selector);
}

}  // namespace OnlineRequests
