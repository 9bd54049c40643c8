// The session user of the maker's service, as stored in base.db's
// "base_user" table and sent by the login answer.
#pragma once

#include <span>
#include <string>

#include "game/online/RecordFields.h"
#include "platform/base/Ref.h"

class UserData : public fw::Ref {
public:
    UserData() { initField(); }
    // A new autoreleased record with the defaults.
    static UserData* create() { return fw::autoreleased(new UserData()); }
    // Gives up the caller's reference.
    void free() { release(); }

    // id "-1", guest "1", everything else empty.
    void initField();

    std::string id, imei, model, mac, account, password, guest, nickname, head_img, gender, login_ip, login_lat,
        login_lon, login_time;

    // The fields in stored order (the "base_user" columns).
    static std::span<const RecordField<UserData>> fields();
};
