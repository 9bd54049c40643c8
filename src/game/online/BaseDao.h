// base.db, the base library's own store: the last logged-in users, the ad
// switches, start reports that were not accepted, and server messages.
//
// The file is the writable folder + "base.db". Its four tables are created
// (if missing) every time the store is made; every statement that carries a
// value binds it as a parameter.
#pragma once

#include <string>
#include <vector>

#include "game/online/CCHelper.h"
#include "game/online/ConfigureData.h"
#include "game/online/MessageData.h"
#include "game/online/UserData.h"
#include "platform/base/RefPtr.h"

class BaseDao {
public:
    // The four create statements, in order, exactly as stored.
    static const char* const kCreateStatements[4];

    // The singleton (made, with its tables, on first use).
    static BaseDao* instance();
    // Forgets the singleton so that the next instance() opens the store of
    // the then current writable folder (tests).
    static void destroyInstance();

    // Inserts the user, or updates every other column of the rows with its
    // id. The password column is always written empty.
    int insertUser(UserData* user);
    // The same insert-or-update on ad_switch_config by id, all 23 columns.
    int insertConfigure(ConfigureData* configure);
    // Stores a start report that was not accepted: the device facts from
    // CCMyComm, ip "", lat and lon "0", platform 1; create_time defaults.
    int insertStart(const std::string& userId);
    // Inserts a message with its 16 columns.
    int insertMessage(MessageData* message);

    // Runs a query through the row callback; SQLite's result code.
    int findRecord(const char* sql, SqlRowCallback callback, void* context);
    int findRecord(const char* sql, const std::vector<std::string>& params, SqlRowCallback callback, void* context);
    // "select count(*) from ad_switch_config" (the argument is not used); 0
    // when the statement fails.
    [[nodiscard]] int count(const char* key);
    int deleteRecord(const char* sql);
    int deleteRecord(const char* sql, const std::vector<std::string>& params);

    [[nodiscard]] CCHelper* getHelper() const { return helper_.get(); }

private:
    explicit BaseDao(const std::string& path);
    template <class T>
    int insertOrUpdate(const char* table, T& record);

    fw::RefPtr<CCHelper> helper_;
};
