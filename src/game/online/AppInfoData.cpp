/*
 * Maps field names to members in one table, which the reset also walks, so a member left out of
 * the table would not be reset.
 */
#include "game/online/AppInfoData.h"

void AppInfoData::initField() {
    for (const auto& f : fields()) this->*(f.member) = "";
    // Must follow the loop, which empties id too.
    id = "-1";
}

std::span<const RecordField<AppInfoData>> AppInfoData::fields() {
    static const RecordField<AppInfoData> table[] = {
        {"id", &AppInfoData::id},     {"host", &AppInfoData::host},
        {"port", &AppInfoData::port}, {"pcu", &AppInfoData::pcu},
        {"name", &AppInfoData::name}, {"pkg", &AppInfoData::pkg},
        {"enter_activity", &AppInfoData::enter_activity},
        {"url", &AppInfoData::url},   {"icon", &AppInfoData::icon},
    };
    return table;
}
