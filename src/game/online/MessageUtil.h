// The maker's server messages: drops expired messages from base.db, fetches
// a new one and can show it in a text dialog. Nothing in this game starts
// it; it completes the base library.
#pragma once

#include <string>

#include "game/online/BaseUtil.h"
#include "game/online/MessageData.h"
#include "platform/base/RefPtr.h"

class BaseDao;

class MessageUtil : public fw::Node {
public:
    // The singleton for CCMyComm's app id / for `appId` (either form makes
    // it once); making it starts getMessage() at once.
    static MessageUtil* instance();
    static MessageUtil* instance(const std::string& appId);
    static void destroyInstance();  // tests

    // Sends the expired-ids request.
    CCHttpRequest* getMessage();
    // Deletes the stored messages the answer lists (ids separated by ","),
    // then asks for a new message, sending the ids still stored.
    void getOverMsgCallback(fw::Ref* sender, void* data);
    // Row callback collecting stored message ids (context: the id list).
    static int getDbMsgCallback(void* context, int columnCount, char** values, char** names);
    // A parsed answer becomes the current message and is stored; anything
    // else leaves no current message.
    void getMsgCallback(fw::Ref* sender, void* data);

    // Remembers the node and marks the popup as requested; with a current
    // message, shows it in a text dialog on the node (z-order 10000): half
    // the window in each direction, the default font of size 16, black,
    // centred. The popup swallows every touch while shown.
    void showMessage(fw::Node* node);

    [[nodiscard]] MessageData* getCurrentMessage() const { return message_.get(); }
    [[nodiscard]] const std::string& getAppId() const { return appId_; }
    [[nodiscard]] bool isShowRequested() const { return shown_; }

private:
    explicit MessageUtil(std::string appId);

    BaseUtil* baseUtil_ = nullptr;
    std::string appId_;
    fw::RefPtr<fw::Node> node_;
    BaseDao* dao_ = nullptr;
    fw::RefPtr<MessageData> message_;
    bool shown_ = false;
};
