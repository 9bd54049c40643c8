// The ad switches of the maker's ad-configuration service, as stored in
// base.db's "ad_switch_config" table and sent by the configuration answer.
// A switch is on only when its text is exactly "2".
#pragma once

#include <span>
#include <string>

#include "game/online/RecordFields.h"
#include "platform/base/Ref.h"

class ConfigureData : public fw::Ref {
public:
    ConfigureData() { initField(); }
    static ConfigureData* create() { return fw::autoreleased(new ConfigureData()); }
    void free() { release(); }

    // id and app_id "-1"; type and the seven switches "1"; extension1..8
    // "0"; extension_str1..6 empty.
    void initField();

    std::string id, app_id, type, banner_switch, qian_switch, cast_switch, switch_of_ad_report, recommand_switch,
        ad_server;
    std::string extension1, extension2, extension3, extension4, extension5, extension6, extension7, extension8;
    std::string extension_str1, extension_str2, extension_str3, extension_str4, extension_str5, extension_str6;

    // Whether a switch text means on.
    [[nodiscard]] static bool isOn(const std::string& value) { return value == "2"; }

    // The 23 fields in stored order.
    static std::span<const RecordField<ConfigureData>> fields();
};
