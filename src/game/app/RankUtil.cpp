#include "game/app/RankUtil.h"

#include "game/online/BaseUtil.h"
#include "game/online/CCCommUtil.h"
#include "game/online/CCMyComm.h"
#include "game/online/HttpForm.h"
#include "game/online/ServiceEndpoints.h"
#include "game/online/UserLogUtil.h"

CCHttpRequest* RankUtil::submit(const std::string& leaderboardKey, int score) {
    HttpForm form;
    form.add("return_type", "2")
        .add("app_id", CCMyComm::getAppId())
        .add("app_key", CCMyComm::getAppKey())
        .add("app_secret", CCMyComm::getAppSecret())
        .add("leaderboard_key", leaderboardKey)
        .add("score", score)
        .add("user_id", UserLogUtil::instance()->getUser()->id)
        .add("platform", CCCommUtil::getPlatform());
    const std::string url = ServiceEndpoints::mainUrl(ServicePath::kSubmitScore);
    return BaseUtil::instance()->loadNetData(url.c_str(), form.c_str(), nullptr, nullptr);
}

void RankUtil::callBack(fw::Ref*, void*) {}
