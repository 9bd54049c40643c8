/*
 * Gives a configuration record its default texts and the table that ties each stored name to its
 * member. The constructor fills in the defaults first, so a field that an answer does not mention
 * keeps its default.
 */
#include "game/online/ConfigureData.h"

void ConfigureData::initField() {
    id = app_id = "-1";
    // "1" is not "2", so isOn reads every switch of a fresh record as off.
    type = banner_switch = qian_switch = cast_switch = switch_of_ad_report = recommand_switch = ad_server = "1";
    extension1 = extension2 = extension3 = extension4 = extension5 = extension6 = extension7 = extension8 = "0";
    extension_str1 = extension_str2 = extension_str3 = extension_str4 = extension_str5 = extension_str6 = "";
}

std::span<const RecordField<ConfigureData>> ConfigureData::fields() {
    using C = ConfigureData;
    // Static, because the returned span only points at it. ConfigureXmlParase looks answer
    // elements up by these names, so a name changed here no longer matches its element.
    static const RecordField<C> table[] = {
        {"id", &C::id},
        {"app_id", &C::app_id},
        {"type", &C::type},
        {"banner_switch", &C::banner_switch},
        {"qian_switch", &C::qian_switch},
        {"cast_switch", &C::cast_switch},
        {"switch_of_ad_report", &C::switch_of_ad_report},
        {"recommand_switch", &C::recommand_switch},
        {"ad_server", &C::ad_server},
        {"extension1", &C::extension1},
        {"extension2", &C::extension2},
        {"extension3", &C::extension3},
        {"extension4", &C::extension4},
        {"extension5", &C::extension5},
        {"extension6", &C::extension6},
        {"extension7", &C::extension7},
        {"extension8", &C::extension8},
        {"extension_str1", &C::extension_str1},
        {"extension_str2", &C::extension_str2},
        {"extension_str3", &C::extension_str3},
        {"extension_str4", &C::extension_str4},
        {"extension_str5", &C::extension_str5},
        {"extension_str6", &C::extension_str6},
    };
    return table;
}
