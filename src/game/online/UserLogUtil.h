// The anonymous session with the maker's service: the guest login at app
// start (which first starts the ad-switch fetch), and the start report sent
// after it, whatever its outcome. Every later service sends the session
// user's id as `user_id`.
//
// The guest login sends `account` and `password` empty, and no password is
// ever stored.
#pragma once

#include "game/online/BaseUtil.h"
#include "game/online/ConfigureUtil.h"
#include "game/online/UserData.h"
#include "platform/base/RefPtr.h"

// A login listener: called with the UserLogUtil and whether the service
// answered with a user id above 0.
using SEL_LoginListener = void (fw::Ref::*)(fw::Ref* sender, bool success);

class UserLogUtil : public fw::Node {
public:
    static UserLogUtil* instance();
    static void destroyInstance();  // tests

    // Starts the configuration fetch, reads the most recent stored user of
    // this device (matching imei or mac) as the session user, and sends the
    // guest login; returns the login request.
    CCHttpRequest* login(const std::string& appId, const std::string& appKey, const std::string& appSecret);
    CCHttpRequest* login(const std::string& appId, const std::string& appKey, const std::string& appSecret,
                         fw::Ref* target, SEL_LoginListener selector);
    template <class T>
    CCHttpRequest* login(const std::string& appId, const std::string& appKey, const std::string& appSecret,
                         T* target, void (T::*listener)(fw::Ref*, bool)) {
        return login(appId, appKey, appSecret, static_cast<fw::Ref*>(target),
                     static_cast<SEL_LoginListener>(listener));
    }

    // Row callback over base_user rows: makes the row the session user.
    static int loadRecord(void* context, int columnCount, char** values, char** names);
    // The login handler: a parsed answer becomes the session user and is
    // stored (whatever the status); success = its id is above 0. Otherwise
    // the session user becomes a default record. Then the listener, then the
    // start report.
    void loginCallback(fw::Ref* sender, void* data);
    // Sends the start report for `userId`; returns the request.
    CCHttpRequest* reportStart(const std::string& userId);
    // An answer other than exactly "success" stores the report locally.
    void reportCallback(fw::Ref* sender, void* data);

    // The session user (a default record with id "-1" until login sets one).
    [[nodiscard]] UserData* getUser() const { return user_.get(); }
    void setUser(UserData* user) { user_ = user; }

    [[nodiscard]] bool isBannerOn() const;
    [[nodiscard]] bool isOfferOn() const;
    [[nodiscard]] bool isRecommandOn() const;

private:
    UserLogUtil();

    BaseUtil* baseUtil_ = nullptr;  // the singleton
    fw::RefPtr<fw::Ref> listenerTarget_;
    SEL_LoginListener listener_ = nullptr;
    ConfigureUtil* configureUtil_ = nullptr;  // the singleton, once login has started it
    fw::RefPtr<UserData> user_;
};
