/*
 * Ties the driver to the game by handing each game module the chance to register its settings and
 * its dumps, and by passing two requests on to the online client. Settings go to the shared
 * Settings object and dumps to the shared DumpRegistry. The modules get small adder functions
 * instead of the registry, so that one rule for taken names holds for them all.
 */
#include "driver/GameHooks.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "driver/DumpRegistry.h"
#include "game/battle/BattleDump.h"
#include "game/data/ModelDump.h"
#include "game/online/CCHttpClient.h"
#include "game/online/HttpRequestLog.h"
#include "game/online/ServiceEndpoints.h"
#include "game/screens/ScreenDump.h"
#include "game/security/DataSecurity.h"
#include "platform/base/Settings.h"
#include "platform/jni/JniBridge.h"

namespace driver {

void registerGameSettings() {
    DataSecurity::registerSettings();
    fw::jni::registerDeviceProfile();
    ServiceEndpoints::registerSettings();
    CCHttpClient::registerSettings();  // the time-outs, with their range
    // The game's number settings, checked at start like every other value.
    fw::Settings& s = fw::Settings::instance();
    for (const char* key : {"device.channel", "device.net_status"}) {  // answered as an int
        s.setIntRange(key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }
    s.setIntRange(DataSecurity::kCheckModulusSetting, 1, 1000000);  // what DataSecurity takes
}

void registerGameDumps() {
    DumpRegistry& registry = DumpRegistry::instance();
    const ModelDumpAdder add = [&registry](const std::string& name, const std::string& description,
                                           ModelDumpProvider provider) {
        // A name already taken is skipped here, before add() could refuse it with a debug line. So
        // an earlier registration wins and a second call of registerGameDumps() stays quiet.
        if (!registry.has(name)) registry.add(name, description, std::move(provider));
    };
    const TextDumpAdder addText = [&registry](const std::string& name, const std::string& description,
                                              TextDumpProvider provider) {
        if (!registry.has(name)) registry.addText(name, description, std::move(provider));
    };
    registerModelDumps(add);
    registerBattleDumps(addText);
    if (!registry.has("screen"))
        registry.add("screen", "the screen shown, its open dialog and the navigation state",
                     [] { return std::vector<nlohmann::json>{dumpScreen()}; });
    if (!registry.has("http")) {
        registry.add("http", "every request sent to the online service so far", [] {
            // The whole log becomes one list element and so one output line. The text is parsed
            // anew at each dump, and parse() throws if it is not valid JSON.
            return std::vector<nlohmann::json>{nlohmann::json::parse(HttpRequestLog::instance().toJson())};
        });
    }
}

int pendingGameRequests() { return CCHttpClient::getInstance()->getPendingCount(); }
void setOnlineAnswersInStep(bool on) { CCHttpClient::setAnswersInStep(on); }

}  // namespace driver
