/*
 * Runs the login and holds the session user. login() asks for the configuration, looks for a
 * stored user of this device and sends that user's id. loginCallback() then replaces the user,
 * tells the listener and sends the start report; reportCallback() stores the start locally when
 * the report is not confirmed. All steps share user_, so whichever ran last decides which id the
 * next one uses.
 */
#include "game/online/UserLogUtil.h"

#include <cstdlib>

#include "game/online/BaseDao.h"
#include "game/online/CCCommUtil.h"
#include "game/online/CCHttpResponse.h"
#include "game/online/CCMyComm.h"
#include "game/online/HttpForm.h"
#include "game/online/LogUtil.h"
#include "game/online/LoginXmlParase.h"
#include "game/online/ServiceEndpoints.h"

namespace {

// Holds the one instance; it is a function-local static, so it is built on first use whatever the
// order of static initialization.
fw::RefPtr<UserLogUtil>& slot() {
    static fw::RefPtr<UserLogUtil> util;
    return util;
}

}  // namespace

UserLogUtil* UserLogUtil::instance() {
    if (!slot()) {
        auto* util = new UserLogUtil();
        util->init();
        slot() = fw::RefPtr<UserLogUtil>::adopt(util);
    }
    return slot().get();
}

void UserLogUtil::destroyInstance() { slot() = nullptr; }

UserLogUtil::UserLogUtil()
    : baseUtil_(BaseUtil::instance()), user_(fw::RefPtr<UserData>::adopt(new UserData())) {}

CCHttpRequest* UserLogUtil::login(const std::string& appId, const std::string& appKey, const std::string& appSecret,
                                  fw::Ref* target, SEL_LoginListener selector) {
    // The listener is set before the request is sent, so it is in place when the answer comes. The
    // three-argument login() leaves an earlier listener as it is, which will then be called again.
    listenerTarget_ = target;
    listener_ = selector;
    return login(appId, appKey, appSecret);
}

CCHttpRequest* UserLogUtil::login(const std::string& appId, const std::string& appKey,
                                  const std::string& appSecret) {
    configureUtil_ = ConfigureUtil::instance();
    configureUtil_->getConfigure();

    // This has to come before the form is built: a matching row makes loadRecord() replace user_,
    // and the form sends user_->id. The newest login_time wins when several rows match. Without a
    // match user_ is unchanged, so a first login sends "-1".
    BaseDao::instance()->findRecord(
        "select * from base_user where imei = ? or mac = ? order by login_time desc limit 1",
        {CCMyComm::getDeviceId(), CCMyComm::getMacAddr()}, &loadRecord, this);

    LocationData* location = CCMyComm::getLocation();
    HttpForm form;
    // The location is kept as text and goes through atof here, which turns text that is not a
    // number into 0.
    form.add("return_type", "2")
        .add("user_id", user_->id)
        .add("app_id", appId)
        .add("app_key", appKey)
        .add("app_secret", appSecret)
        .add("account", "")
        .add("password", "")
        .add("guest", "1")
        .add("imei", CCMyComm::getDeviceId())
        .add("mac", CCMyComm::getMacAddr())
        .add("model", CCMyComm::getModel())
        .add("sdk_version", CCMyComm::getSdkVersion())
        .addFixed("latitude", std::atof(location->latitude.c_str()))
        .addFixed("longitude", std::atof(location->longitude.c_str()))
        .add("platform", CCCommUtil::getPlatform());
    std::string url = ServiceEndpoints::mainUrl(ServicePath::kLogin);
    return baseUtil_->loadNetData(url.c_str(), form.c_str(), this, &UserLogUtil::loginCallback);
}

int UserLogUtil::loadRecord(void* context, int columnCount, char** values, char** names) {
    auto* self = static_cast<UserLogUtil*>(context);
    // Starting from a new record means that null or absent columns keep their defaults, such as
    // guest "1", and take nothing over from the previous user.
    fw::RefPtr<UserData> user = fw::RefPtr<UserData>::adopt(new UserData());
    loadRecordRow(*user, columnCount, values, names);
    self->user_ = user;
    return 0;
}

void UserLogUtil::loginCallback(fw::Ref*, void* data) {
    auto* response = static_cast<CCHttpResponse*>(data);
    bool success = false;
    LoginXmlParase* parsed = nullptr;
    if (response && !response->responseData().empty()) {
        const auto& body = response->responseData();
        parsed = LoginXmlParase::parseWithStr(body.data(), body.size());
    }
    // A well-formed answer replaces and stores the user even when the login is refused. Success
    // depends on the id alone: "57" succeeds, while "0", "-1" and "abc" do not, since atoi gives 0
    // for text without a number.
    if (parsed) {
        // user_ takes its own reference, so the user outlives the autoreleased parser.
        user_ = parsed->getUser();
        BaseDao::instance()->insertUser(user_.get());
        success = std::atoi(user_->id.c_str()) > 0;
    } else {
        // An unusable answer also drops the user loaded from the database, so the session falls
        // back to id "-1". The stored row is left alone.
        user_ = fw::RefPtr<UserData>::adopt(new UserData());
    }
    LogUtil::print("login answered: user id %s, success %d", user_->id.c_str(), success ? 1 : 0);
    // Called after user_ has its new value, so the listener can read the new user from the object
    // it receives. It needs both a target and a selector.
    if (listenerTarget_ && listener_) (listenerTarget_.get()->*listener_)(this, success);
    // The start is reported after a failed login as well, then usually with user_id "-1".
    reportStart(user_->id);
}

// Reads the app id from CCMyComm, whereas login() takes it as an argument. The location goes out
// as the stored text here, under the names lat and lon, and not as numbers.
CCHttpRequest* UserLogUtil::reportStart(const std::string& userId) {
    LocationData* location = CCMyComm::getLocation();
    HttpForm form;
    form.add("user_id", userId)
        .add("app_id", CCMyComm::getAppId())
        .add("model", CCMyComm::getModel())
        .add("imei", CCMyComm::getDeviceId())
        .add("mac", CCMyComm::getMacAddr())
        .add("sdk_version sdk", CCMyComm::getSdkVersion())  // the service expects this very name
        .add("nettype", CCMyComm::getNettype())
        .add("operate_name", CCMyComm::getOperateName())
        .add("lat", location->latitude)
        .add("lon", location->longitude)
        .add("version_name", CCMyComm::getVersionName())
        .add("version_code", CCMyComm::getVersionCode())
        .add("platform", CCCommUtil::getPlatform());
    std::string url = ServiceEndpoints::logUrl(ServicePath::kStart);
    return baseUtil_->loadNetData(url.c_str(), form.c_str(), this, &UserLogUtil::reportCallback);
}

void UserLogUtil::reportCallback(fw::Ref*, void* data) {
    auto* response = static_cast<CCHttpResponse*>(data);
    // The body has to equal "success" exactly. A missing response or other text falls through to
    // the local record.
    if (response && response->bodyText() == "success") {
        LogUtil::print("%s", "success");
        return;
    }
    // Uses the user's id at the time of the answer, which differs from the reported one if another
    // login has replaced user_ in between.
    BaseDao::instance()->insertStart(user_->id);
}

// These three switches read as off while configureUtil_ is null, that is, before login() has set
// it. Afterwards ConfigureUtil decides.
bool UserLogUtil::isBannerOn() const { return configureUtil_ && configureUtil_->isBannerOn(); }
bool UserLogUtil::isOfferOn() const { return configureUtil_ && configureUtil_->isOfferOn(); }
bool UserLogUtil::isRecommandOn() const { return configureUtil_ && configureUtil_->isRecommandOn(); }
