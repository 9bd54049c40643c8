// A message of the maker's message service, as stored in base.db's
// "base_message" table and sent by the new-message answer.
#pragma once

#include <span>
#include <string>

#include "game/online/RecordFields.h"
#include "platform/base/Ref.h"

class MessageData : public fw::Ref {
public:
    MessageData() = default;  // every field empty
    static MessageData* create() { return fw::autoreleased(new MessageData()); }
    void free() { release(); }

    std::string id, from_id, to_id, app_id, type, title, content, efect_time, out_date_time, priority;
    std::string extension1, extension2, extension3, extension4, extension5, extension6;

    // The 16 fields in stored order.
    static std::span<const RecordField<MessageData>> fields();
};
