// One app entry of a login answer (listed by the service; unused by the
// game).
#pragma once

#include <span>
#include <string>

#include "game/online/RecordFields.h"
#include "platform/base/Ref.h"

class AppInfoData : public fw::Ref {
public:
    AppInfoData() { initField(); }
    static AppInfoData* create() { return fw::autoreleased(new AppInfoData()); }
    void free() { release(); }

    // id "-1", everything else empty.
    void initField();

    std::string id, host, port, pcu, name, pkg, enter_activity, url, icon;

    static std::span<const RecordField<AppInfoData>> fields();
};
