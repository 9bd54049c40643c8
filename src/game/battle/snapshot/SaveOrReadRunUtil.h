// SaveOrReadRunUtil: the battle snapshot. saveRunning writes the running
// battle into game.db's snapshot tables when the player leaves it for the
// menu; readRunning reads a snapshot back into DataModel's restore lists
// (runSoldiers, runResources, runEnemies, runNotOutEnemies) and header
// (runningData), from which the loading screen and the battle scene rebuild
// the battle. Also stores a record's settings row after a purchase.
//
// Every unit has a record of its own in the snapshot: a copy of its type
// record (CopyData) carrying the unit's hit points, level, tile, repair
// and shield state (enemies: position, waypoint, route, lane and maximum
// hit points). Type records are never changed by saving.
//
// Main thread only. Uses DataModel::getModel() and its database at each
// call, so it outlives a model that is destroyed and made again (tests).
#pragma once

#include <string>
#include <vector>

class DataModel;
class EquipmentBaseAttribute;
class MyDbUtil;
class MyGeneralAttribute;
class MySoliderAttribute;
struct RealData;

class SaveOrReadRunUtil {
public:
    // The singleton (created on first use).
    [[nodiscard]] static SaveOrReadRunUtil* getUtil();
    // Deletes the singleton (application shutdown, tests).
    static void destroyUtil();

    // Empties the snapshot tables and writes the battle: the general, the
    // selected soldier types, every live soldier and money building, the
    // troops of the wave being played, the real-data row and every live
    // enemy, in one transaction; the database is closed (scrambled) after.
    // A battle that is over -- won or lost, or finished with the field
    // clear -- leaves the tables empty and gives false; so does a model
    // without a level, and a save that cannot be written (with a warn line,
    // tag "SNAPSHOT"). True when a snapshot was written.
    bool saveRunning();
    // The app leaves a battle without the pause menu (it goes to the
    // background, where the system may end it; the window is closed; the
    // process is asked to end): saves it as the pause menu's menu button
    // does, while the battle screen runs a battle that has not ended. Won,
    // lost (also with the revive offer open) and finished with the field
    // clear are ended. Off the battle screen nothing is touched, so a
    // snapshot left there through the pause menu stays. True when a
    // snapshot was written.
    bool keepRunningBattle();
    // Reads the snapshot: the header into runningData, the saved general
    // and soldier types become selectGeneral and selectSoldiers, one record
    // per saved unit goes into the restore lists and the troops into
    // runNotOutEnemies. Rows whose type no longer exists are skipped with
    // a warn line (tag "SNAPSHOT"). A snapshot holding any value the rules
    // cannot produce (RunningTables::outOfRange, or a wave beyond the
    // level's file) is refused as a whole: nothing is restored, the
    // snapshot is cleared, its level becomes the current level to start
    // afresh, and the player is told in a message box (in the game's
    // language) with a warn line. Without a header (no snapshot) the
    // restore lists are emptied and the chosen general and soldiers stay.
    // The database is closed after. True when a snapshot exists and is
    // continued (runningData set).
    //
    // A snapshot whose general or one of whose soldier types no longer
    // exists cannot go on either: it is refused as a whole (no runningData,
    // the chosen general and soldiers as they were, a warn line; the
    // snapshot is kept), and the player is told in a message box.
    // refusal() says why for both kinds of refusal.
    bool readRunning();
    // Why the last readRunning() refused the snapshot; "" when it did not.
    [[nodiscard]] const std::string& refusal() const { return refusal_; }

    // A record's settings row, updated after a purchase (the database is
    // closed after). False for a null record or a failed update.
    bool saveSettingGeneral(MyGeneralAttribute* general);
    bool saveSettingSolider(MySoliderAttribute* soldier);
    bool saveSettingEquip(EquipmentBaseAttribute* item);

    DataModel* model = nullptr;  // the model of the last call, borrowed
    MyDbUtil* dbUtil = nullptr;  // its database, borrowed

private:
    SaveOrReadRunUtil() = default;
    void bind();
    void saveUnits();
    void saveTroops();
    bool saveRealData();
    void saveClocks(RealData& row) const;
    void saveEnemies();
    void readGeneral();
    void readSoldierTypes();
    void readUnits();
    void readEnemies();
    void readRealData();
    [[nodiscard]] std::vector<std::string> snapshotFaults();
    void refuseSnapshot(const std::vector<std::string>& faults);
    static SaveOrReadRunUtil* s_util;
    std::string refusal_;
};
