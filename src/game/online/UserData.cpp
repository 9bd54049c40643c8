/*
 * Gives a user record its defaults and its field table. initField() clears whatever fields()
 * lists, so a member left out of the table is neither reset here nor found by name in rows and
 * answers.
 */
#include "game/online/UserData.h"

void UserData::initField() {
    // This loop covers id and guest too, so it has to run before they get their values.
    for (const auto& f : fields()) this->*(f.member) = "";
    // Not a positive number, so a record still holding it does not count as logged in.
    id = "-1";
    guest = "1";
}

std::span<const RecordField<UserData>> UserData::fields() {
    static const RecordField<UserData> table[] = {
        {"id", &UserData::id},
        {"imei", &UserData::imei},
        {"model", &UserData::model},
        {"mac", &UserData::mac},
        {"account", &UserData::account},
        {"password", &UserData::password},
        {"guest", &UserData::guest},
        {"nickname", &UserData::nickname},
        {"head_img", &UserData::head_img},
        {"gender", &UserData::gender},
        {"login_ip", &UserData::login_ip},
        {"login_lat", &UserData::login_lat},
        {"login_lon", &UserData::login_lon},
        {"login_time", &UserData::login_time},
    };
    return table;
}
