/*
 * Stores users, switch settings, start records and messages in a local SQL database through one
 * shared object. The first access builds it and runs the create statements; after that, each
 * method assembles a statement and passes it to the helper. Records describe themselves through
 * their field tables, from which column names and bound values are taken in the same order. The
 * insert, find and delete methods return the helper's status code, where 0 means success, and not
 * a number of rows.
 */
#include "game/online/BaseDao.h"

#include <cstdlib>
#include <memory>

#include "game/online/CCCommUtil.h"
#include "game/online/CCMyComm.h"
#include "platform/io/FileUtils.h"

// Statements built from the records' field tables use these column names, so a renamed column has
// to change in both places.
const char* const BaseDao::kCreateStatements[4] = {
    "create table base_user (id integer, imei text,model text,mac text,account text,password text,guest text, "
    "nickname text,head_img text,gender text,login_ip text,login_lat text,login_lon text,login_time text);",
    "CREATE TABLE ad_switch_config (id integer,app_id integer,type integer,banner_switch integer,qian_switch "
    "integer,cast_switch integer,switch_of_ad_report integer,recommand_switch integer,ad_server integer,extension1 "
    "integer,extension2 integer,extension3 integer,extension4 integer,extension5 integer,extension6 "
    "integer,extension7 integer,extension8 integer,extension_str1 text,extension_str2 text,extension_str3 "
    "text,extension_str4 text,extension_str5 text,extension_str6 text);",
    "CREATE TABLE log_log_recode (id integer primary key, user_id text, app_id text, model text, imei text, mac "
    "text, sdk_version text, nettype text, operate_name text, ip text, lat text, lon text, version_name text, "
    "version_code text, platform text, create_time DATETIME DEFAULT(datetime('now')), extenion1 text, extenion2 "
    "text, extenion3 text, extenion4 text, extenion_str1 text, extenion_str2 text, extenion_str3 text, "
    "extenion_str4 text);",
    "CREATE TABLE base_message (id text, from_id text, to_id text, app_id text, type text, title text, content "
    "text, efect_time text, out_date_time text, priority text, extension1 text, extension2 text, extension3 text, "
    "extension4 text, extension5 text,  extension6 text) ",
};

namespace {

std::unique_ptr<BaseDao>& slot() {
    // A function-local static, so the holder exists by the first call, whenever that comes.
    static std::unique_ptr<BaseDao> dao;
    return dao;
}

int countRow(void* context, int columnCount, char** values, char**) {
    // Stores the first column of the row in the caller's int. A null value leaves the int as it
    // was, so callers set it to 0 first.
    if (columnCount > 0 && values[0]) *static_cast<int*>(context) = std::atoi(values[0]);
    return 0;
}

}  // namespace

BaseDao* BaseDao::instance() {
    if (!slot()) slot().reset(new BaseDao(fw::FileUtils::getInstance().getWritablePath() + "base.db"));
    return slot().get();
}

// Pointers obtained from instance() dangle after this. The next instance() builds a new object and
// runs the create statements again.
void BaseDao::destroyInstance() { slot().reset(); }

BaseDao::BaseDao(const std::string& path) : helper_(CCHelper::instance(path)) {
    // The results are ignored because on a database that already has the tables these statements
    // fail, which is the normal case after the first run.
    for (const char* sql : kCreateStatements) helper_->execSql(sql);
}

// Updates the rows of the record's id when there are any, else inserts one
// row with every column.
template <class T>
int BaseDao::insertOrUpdate(const char* table, T& record) {
    int rows = 0;
    // A table name cannot be bound as a parameter, so it is joined into the text; the callers here
    // pass literals. The id is bound.
    std::string countSql = std::string("select count(*) from ") + table + " where id = ?";
    int rc = helper_->execSql(countSql.c_str(), {record.id}, &countRow, &rows);
    // A failed count returns its code at once, because rows would still be 0 and the record would
    // be inserted as if it were new.
    if (rc != 0) return rc;
    std::vector<std::string> values;
    std::string sql;
    // The tables used here put no unique key on id, so this count is what keeps a record from
    // being inserted twice.
    if (rows != 0) {
        sql = std::string("update ") + table + " set ";
        bool first = true;
        for (const auto& f : T::fields()) {
            // The id is left out of the assignments and bound last, to match the where clause.
            // With fields id, a and b the text is "set a = ?, b = ? where id = ?" and the values
            // are a, b, id.
            if (std::string_view(f.name) == "id") continue;
            sql += first ? "" : ", ";
            sql += std::string(f.name) + " = ?";
            values.push_back(record.*(f.member));
            first = false;
        }
        sql += " where id = ?";
        values.push_back(record.id);
    } else {
        // Names, marks and values grow together in one loop, so the nth mark belongs to the nth
        // column: two fields give "(id, imei) values (?, ?)".
        std::string names, marks;
        for (const auto& f : T::fields()) {
            names += (names.empty() ? "" : ", ") + std::string(f.name);
            marks += marks.empty() ? "?" : ", ?";
            values.push_back(record.*(f.member));
        }
        sql = std::string("insert into ") + table + " (" + names + ") values (" + marks + ")";
    }
    return helper_->execSql(sql.c_str(), values);
}

int BaseDao::insertUser(UserData* user) {
    if (!user) return -1;
    // Works on a copy, so clearing the password leaves the caller's object unchanged.
    UserData stored;
    for (const auto& f : UserData::fields()) stored.*(f.member) = user->*(f.member);
    stored.password.clear();  // the session never stores a password
    return insertOrUpdate("base_user", stored);
}

int BaseDao::insertConfigure(ConfigureData* configure) {
    if (!configure) return -1;
    return insertOrUpdate("ad_switch_config", *configure);
}

int BaseDao::insertStart(const std::string& userId) {
    const char* sql =
        "insert into log_log_recode (user_id, app_id, model, imei, mac, sdk_version, nettype, operate_name, ip, "
        "lat, lon, version_name, version_code, platform) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // The values must keep the order of the column list, as they are bound by position. The
    // address is stored empty and both coordinates as "0". The row's id and create_time are not
    // listed and are filled in by the database.
    return helper_->execSql(sql, {userId, CCMyComm::getAppId(), CCMyComm::getModel(), CCMyComm::getDeviceId(),
                                  CCMyComm::getMacAddr(), CCMyComm::getSdkVersion(), CCMyComm::getNettype(),
                                  CCMyComm::getOperateName(), "", "0", "0", CCMyComm::getVersionName(),
                                  CCMyComm::getVersionCode(), std::to_string(CCCommUtil::getPlatform())});
}

// Inserts without looking for an existing row, and the table has no unique key, so storing the
// same message twice gives two rows.
int BaseDao::insertMessage(MessageData* message) {
    if (!message) return -1;
    std::string names, marks;
    std::vector<std::string> values;
    for (const auto& f : MessageData::fields()) {
        names += (names.empty() ? "" : ", ") + std::string(f.name);
        marks += marks.empty() ? "?" : ", ?";
        values.push_back(message->*(f.member));
    }
    std::string sql = "insert into base_message (" + names + ") values (" + marks + ")";
    return helper_->execSql(sql.c_str(), values);
}

int BaseDao::findRecord(const char* sql, SqlRowCallback callback, void* context) {
    // Rows reach the caller only through the callback, which receives context unchanged.
    return helper_->execSql(sql, callback, context);
}

int BaseDao::findRecord(const char* sql, const std::vector<std::string>& params, SqlRowCallback callback,
                        void* context) {
    return helper_->execSql(sql, params, callback, context);
}

int BaseDao::count(const char*) {
    int n = 0;
    // A failed query gives 0, which the caller cannot tell from an empty table.
    if (helper_->execSql("select count(*) from ad_switch_config", &countRow, &n) != 0) return 0;
    return n;
}

// Runs the text as it stands; the overload below binds values separately.
int BaseDao::deleteRecord(const char* sql) { return helper_->execSql(sql); }

int BaseDao::deleteRecord(const char* sql, const std::vector<std::string>& params) {
    return helper_->execSql(sql, params);
}
