#include "driver/GameHooks.h"

#include <nlohmann/json.hpp>

#include "driver/DumpRegistry.h"
#include "game/online/HttpRequestLog.h"
#include "game/online/ServiceEndpoints.h"
#include "game/security/DataSecurity.h"
#include "platform/jni/JniBridge.h"

namespace driver {

void registerGameSettings() {
    DataSecurity::registerSettings();
    fw::jni::registerDeviceProfile();
    ServiceEndpoints::registerSettings();
}

void registerGameDumps() {
    DumpRegistry& registry = DumpRegistry::instance();
    if (!registry.has("http")) {
        registry.add("http", "every request sent to the online service so far", [] {
            return std::vector<nlohmann::json>{nlohmann::json::parse(HttpRequestLog::instance().toJson())};
        });
    }
}

}  // namespace driver
