/*
 * Keeps feedbacks and their messages in an SQLite database and reads them back as record objects.
 * A write turns a record into a list of strings bound to ?1 to ?5, so the order of the record's
 * field table must agree with the placeholders of the insert statements. A query passes a row
 * callback together with a pointer to the holder it fills, and the callback appends what it takes
 * from each row. Listing a conversation also changes it: its messages are marked read, so find()
 * no longer returns them.
 */
#include "game/online/FeedbackDb.h"

#include <memory>

#include "platform/io/FileUtils.h"

const char* const FeedbackDb::kCreateStatements[2] = {
    "create table feedback (id integer, app_id integer, user_id integer, content text, create_time datetime "
    "not "
    "null default(datetime('now', 'localtime')));",
    "create table re_feedback (id integer, fbid integer, from_id integer, content text, status integer "
    "default 0, "
    "create_time datetime not null default(datetime('now', 'localtime')));",
};

namespace {

// The one owner of the singleton. instance() fills it and destroyInstance() empties it, and as a
// function-local static it is built on first use.
std::unique_ptr<FeedbackDb>& slot() {
    static std::unique_ptr<FeedbackDb> db;
    return db;
}

// A record's values in field order, `skip` left out.
template <class T>
std::vector<std::string> valuesOf(const T& record, std::string_view skip = {}) {
    // Position decides the placeholder: the first value kept is bound to ?1. Without `status` a
    // message gives five values for five placeholders, and create_time must land on ?5.
    std::vector<std::string> values;
    for (const auto& f : T::fields()) {
        if (f.name != skip) values.push_back(record.*(f.member));
    }
    return values;
}

// Shared body of the row callbacks. `context` must point to a Vector of the same T, since the cast
// from void* can't check it.
template <class T>
int addRecord(void* context, int columnCount, char** values, char** names) {
    // adopt() takes over the reference that came with new; the list keeps its own, so the record
    // outlives this local pointer.
    auto record = fw::RefPtr<T>::adopt(new T());
    loadRecordRow(*record, columnCount, values, names);
    static_cast<fw::Vector<T>*>(context)->pushBack(record.get());
    // Zero lets SQLite go on to the next row; any other result would stop the query.
    return 0;
}

// A stored create_time keeps the column's default ("now") when the record
// has none. A row whose id is already stored is not stored again (the same
// answer may be fetched twice when the write screen is opened twice
// quickly).
const char* kInsertFeedback =
    "insert into feedback (id, app_id, user_id, content, create_time) select ?1, ?2, ?3, ?4, "
    "coalesce(nullif(?5, ''), datetime('now', 'localtime')) "
    "where ?1 = '' or not exists (select 1 from feedback where id = ?1)";
// A message is a duplicate only within its own feedback: message 5 of feedback 1 and message 5 of
// feedback 2 are both stored.
const char* kInsertFeedbackRe =
    "insert into re_feedback (id, fbid, from_id, content, create_time) select ?1, ?2, ?3, ?4, "
    "coalesce(nullif(?5, ''), datetime('now', 'localtime')) "
    "where ?1 = '' or not exists (select 1 from re_feedback where id = ?1 and fbid = ?2)";

}  // namespace

FeedbackDb* FeedbackDb::instance() {
    if (!slot()) slot().reset(new FeedbackDb(fw::FileUtils::getInstance().getWritablePath() + "feedback.db"));
    return slot().get();
}

// Pointers obtained from instance() are dead after this call; the next instance() builds a new
// object.
void FeedbackDb::destroyInstance() {
    slot().reset();
}

FeedbackDb::FeedbackDb(const std::string& path) : helper_(CCHelper::instance(path)) {
    for (const char* sql : kCreateStatements) helper_->execSql(sql);
}

int FeedbackDb::insertFeedback(const Feedback& feedback) {
    return helper_->execSql(kInsertFeedback, valuesOf(feedback));
}

int FeedbackDb::insertFeedbackRe(const FeedbackRe& re) {
    return helper_->execSql(kInsertFeedbackRe, valuesOf(re, "status"));
}

fw::Vector<Feedback> FeedbackDb::listFeedbacks(const std::string& appId) {
    fw::Vector<Feedback> rows;
    // The default create_time counts whole seconds, so rows can tie; rowid then puts the row
    // inserted later first.
    helper_->execSql("select * from feedback where app_id = ? order by create_time desc, rowid desc", {appId},
                     &FeedbackDb::loadFeedbacks, &rows);
    return rows;
}

fw::RefPtr<Feedback> FeedbackDb::findFeedback(const std::string& id) {
    fw::Vector<Feedback> rows;
    helper_->execSql("select * from feedback where id = ? limit 1", {id}, &FeedbackDb::loadFeedbacks, &rows);
    return fw::RefPtr<Feedback>(rows.front());
}

fw::RefPtr<FeedbackRe> FeedbackDb::find(const std::string& fbid) {
    fw::Vector<FeedbackRe> rows = queryRes(
        "select * from re_feedback where fbid = ? and status = 0 and from_id = 0 "
        "order by create_time desc, id desc limit 1",
        {fbid});
    return fw::RefPtr<FeedbackRe>(rows.front());
}

fw::Vector<FeedbackRe> FeedbackDb::listFeedbackRes(const std::string& fbid) {
    // Read before the update below, so the records are loaded while the unread marks are still in
    // place.
    fw::Vector<FeedbackRe> rows =
        queryRes("select * from re_feedback where fbid = ? and id > 0 order by create_time, id", {fbid});
    helper_->execSql("update re_feedback set status = 1 where fbid = ?", {fbid});
    return rows;
}

// Unlike find(), this looks across all feedbacks and takes messages already read.
fw::RefPtr<FeedbackRe> FeedbackDb::findNewestFeedbackRe() {
    fw::Vector<FeedbackRe> rows =
        queryRes("select * from re_feedback where from_id = 0 order by id desc limit 1", {});
    return fw::RefPtr<FeedbackRe>(rows.front());
}

std::string FeedbackDb::findAllFeedbackId() {
    std::string ids;
    helper_->execSql("select * from feedback", {}, &FeedbackDb::loadFeedbackId, &ids);
    return ids;
}

fw::Vector<FeedbackRe> FeedbackDb::queryRes(const char* sql, const std::vector<std::string>& params) {
    fw::Vector<FeedbackRe> rows;
    helper_->execSql(sql, params, &FeedbackDb::loadFeedbackRes, &rows);
    return rows;
}

int FeedbackDb::loadFeedbacks(void* context, int columnCount, char** values, char** names) {
    return addRecord<Feedback>(context, columnCount, values, names);
}

int FeedbackDb::loadFeedbackRes(void* context, int columnCount, char** values, char** names) {
    return addRecord<FeedbackRe>(context, columnCount, values, names);
}

int FeedbackDb::loadFeedbackId(void* context, int columnCount, char** values, char** names) {
    // The query selects every column, so the exact name picks out `id` and passes over app_id and
    // user_id. Ids 3 and 7 give "3,7": the comma is written only once the string holds something.
    for (int i = 0; i < columnCount; ++i) {
        if (!names[i] || std::string_view(names[i]) != "id" || !values[i] || !*values[i]) continue;
        auto* ids = static_cast<std::string*>(context);
        if (!ids->empty()) ids->push_back(',');
        ids->append(values[i]);
    }
    return 0;
}
