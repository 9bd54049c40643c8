/*
 * Builds one form from the board key, the score, the session user's id and the platform name, and
 * posts it to the submit address without a handler, which leaves callBack() empty.
 */
#include "game/app/RankUtil.h"

#include "game/online/BaseUtil.h"
#include "game/online/CCCommUtil.h"
#include "game/online/OnlineRequests.h"
#include "game/online/ServiceEndpoints.h"
#include "game/online/UserLogUtil.h"

CCHttpRequest* RankUtil::submit(const std::string& leaderboardKey, int score) {
    HttpForm form = OnlineRequests::leaderboardForm(leaderboardKey);
    form.add("score", score)
        .add("user_id", UserLogUtil::instance()->getUser()->id)
        .add("platform", CCCommUtil::getPlatform());
    const std::string url = ServiceEndpoints::mainUrl(ServicePath::kSubmitScore);
    return BaseUtil::instance()->loadNetData(url.c_str(), form.c_str(), nullptr, nullptr);
}

void RankUtil::callBack(fw::Ref*, void*) {}
