/*
 * Brings the ad configuration in twice: first from the database, then from the service. Stored
 * rows arrive through loadRecord and the answer through getConfigureEnd; both end in
 * setConfigureData, which keeps current_ and CCMyComm on the same record. The listener is called
 * after each of the two stages, so it must cope with being called twice for one getConfigure.
 */
#include "game/online/ConfigureUtil.h"

#include "game/online/BaseDao.h"
#include "game/online/BaseUtil.h"
#include "game/online/CCHttpResponse.h"
#include "game/online/CCMyComm.h"
#include "game/online/ConfigureXmlParase.h"
#include "game/online/HttpForm.h"
#include "game/online/ServiceEndpoints.h"

namespace {

fw::RefPtr<ConfigureUtil>& slot() {
    static fw::RefPtr<ConfigureUtil> util;
    return util;
}

}  // namespace

ConfigureUtil* ConfigureUtil::instance() {
    if (!slot()) slot() = fw::RefPtr<ConfigureUtil>::adopt(new ConfigureUtil());
    return slot().get();
}

// Drops only the reference held by the slot; the object lives on while another holder, such as a
// request targeting it, still has one.
void ConfigureUtil::destroyInstance() { slot() = nullptr; }

CCHttpRequest* ConfigureUtil::getConfigure(fw::Ref* target, SEL_ConfigureListener selector) {
    // Set before the load, because the stored stage may call the listener before getConfigure
    // returns. It replaces the previous listener, and a later getConfigure without arguments uses
    // it again.
    listenerTarget_ = target;
    listener_ = selector;
    return getConfigure();
}

CCHttpRequest* ConfigureUtil::getConfigure() {
    int rc = BaseDao::instance()->findRecord("select * from ad_switch_config where app_id = ? and type = ?",
                                             {CCMyComm::getAppId(), CCMyComm::getSwitchType()}, &loadRecord, this);
    if (rc == 0) callListener();
    HttpForm form;
    form.add("return_type", "2")
        .add("app_id", CCMyComm::getAppId())
        .add("ad_type", CCMyComm::getSwitchType())
        .add("version_code", CCMyComm::getVersionCode());
    std::string url = ServiceEndpoints::adUrl(ServicePath::kAdConfig);
    return BaseUtil::instance()->loadNetData(url.c_str(), form.c_str(), this, &ConfigureUtil::getConfigureEnd);
}

int ConfigureUtil::loadRecord(void* context, int columnCount, char** values, char** names) {
    auto* self = static_cast<ConfigureUtil*>(context);
    // The local reference ends with this call; the record survives through those taken in
    // setConfigureData.
    fw::RefPtr<ConfigureData> record = fw::RefPtr<ConfigureData>::adopt(new ConfigureData());
    loadRecordRow(*record, columnCount, values, names);
    self->setConfigureData(record.get());
    return 0;
}

void ConfigureUtil::getConfigureEnd(fw::Ref*, void* data) {
    auto* response = static_cast<CCHttpResponse*>(data);
    if (response && !response->responseData().empty()) {
        const auto& body = response->responseData();
        // Null for malformed XML, in which case the configuration loaded from the database stays
        // current and nothing is stored. The parser is autoreleased, so it is not deleted here.
        if (ConfigureXmlParase* parsed = ConfigureXmlParase::parseWithStr(body.data(), body.size())) {
            setConfigureData(parsed->getConfigure());
            BaseDao::instance()->insertConfigure(parsed->getConfigure());
        }
    }
    callListener();
}

void ConfigureUtil::setConfigureData(ConfigureData* configure) {
    current_ = configure;
    CCMyComm::setConfigure(configure);
}

// The null test comes first, so asking before anything is loaded gives false.
bool ConfigureUtil::isBannerOn() const { return current_ && ConfigureData::isOn(current_->banner_switch); }
bool ConfigureUtil::isRecommandOn() const { return current_ && ConfigureData::isOn(current_->recommand_switch); }
bool ConfigureUtil::isOfferOn() const { return current_ && ConfigureData::isOn(current_->qian_switch); }

void ConfigureUtil::callListener() {
    if (listenerTarget_ && listener_) (listenerTarget_.get()->*listener_)();
}
