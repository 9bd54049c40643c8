/*
 * Supplies the name-to-member table through which rows and answers reach the fields. The table is
 * a function-local static, so the returned span stays valid after the call.
 */
#include "game/online/MessageData.h"

std::span<const RecordField<MessageData>> MessageData::fields() {
    using M = MessageData;
    // Names are matched exactly, so a spelling such as efect_time has to equal the column and
    // element name.
    static const RecordField<M> table[] = {
        {"id", &M::id},
        {"from_id", &M::from_id},
        {"to_id", &M::to_id},
        {"app_id", &M::app_id},
        {"type", &M::type},
        {"title", &M::title},
        {"content", &M::content},
        {"efect_time", &M::efect_time},
        {"out_date_time", &M::out_date_time},
        {"priority", &M::priority},
        {"extension1", &M::extension1},
        {"extension2", &M::extension2},
        {"extension3", &M::extension3},
        {"extension4", &M::extension4},
        {"extension5", &M::extension5},
        {"extension6", &M::extension6},
    };
    return table;
}
