// Reads the login answer of the maker's service:
//   <root><user><id>..</id><imei>..</imei>...</user>
//         <apps><item><id>..</id><host>..</host>...</item>...</apps></root>
// Text goes into the field named by the element started last (even after
// it has ended): `id` is replaced by it, every other field gets it appended
// (so `guest`, which starts as "1", ends as "1" followed by the answer's
// text). Text under any other name is ignored.
#pragma once

#include <string>

#include "game/online/AnswerText.h"
#include "game/online/AppInfoData.h"
#include "game/online/UserData.h"
#include "platform/base/Containers.h"
#include "platform/base/RefPtr.h"
#include "platform/xml/SaxParser.h"

class LoginXmlParase : public fw::Ref, public fw::SaxDelegate {
public:
    // A new autoreleased parser holding the result, or null when the text is
    // null or not well-formed XML.
    [[nodiscard]] static LoginXmlParase* parseWithStr(const char* text);
    [[nodiscard]] static LoginXmlParase* parseWithStr(const char* text, std::size_t length);
    // The same for a file (found through the search paths or absolute).
    [[nodiscard]] static LoginXmlParase* parseWithFile(const char* path);

    [[nodiscard]] UserData* getUser() const { return user_.get(); }
    [[nodiscard]] const fw::Vector<AppInfoData>& getApps() const { return apps_; }

    void startElement(std::string_view name, const fw::SaxAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void textHandler(std::string_view text) override;

private:
    LoginXmlParase() : user_(fw::RefPtr<UserData>::adopt(new UserData())) {}
    void store(std::string_view text);

    fw::RefPtr<UserData> user_;
    fw::Vector<AppInfoData> apps_;
    fw::RefPtr<AppInfoData> item_;  // the item being read
    std::string root_;
    std::string section_;  // "user", "apps" or ""
    std::string current_;  // the element started last
    AnswerText text_;
};
