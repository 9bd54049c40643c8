// The typing commands: `type TEXT` (its escapes, '#' as text, no field to
// type into) and `waitnet S`.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/Driver.h"
#include "driver/Script.h"
#include "platform/app/Director.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/base/Clock.h"
#include "platform/input/IMEDispatcher.h"
#include "platform/input/TextFieldTTF.h"
#include "platform/scene/Scene.h"

namespace driver {
namespace {

TEST(TypeCommandTest, TheTextIsTheRestOfTheLineWithItsEscapes) {
    struct Case {
        const char* line;
        std::string text;
    };
    // These are C++ literals, so "\\n" is a backslash and an n in the script, which the parser
    // turns into a real line break. "C:\\\\dir\\x" is C:\\dir\x in the script: the pair becomes
    // one backslash and \x stays as it is. A trailing "\r" is dropped.
    const Case cases[] = {
        {"type Hello & = + % \"q\"", "Hello & = + % \"q\""},
        {"type not # a comment", "not # a comment"},
        {"type two\\nlines", "two\nlines"},
        {"type C:\\\\dir\\x", "C:\\dir\\x"},  // "\\" is one backslash, others stay
        {"  type  lead", " lead"},            // one space ends the command word
        {"type 中文\r", "中文"},
    };
    for (const Case& c : cases) {
        ParsedLine p = parseScriptLine(c.line, 1);
        ASSERT_TRUE(p.ok()) << c.line << ": " << p.error;
        ASSERT_TRUE(p.command) << c.line;
        EXPECT_EQ(p.command->kind, CommandKind::Type) << c.line;
        EXPECT_EQ(p.command->text, c.text) << c.line;
    }
    EXPECT_EQ(parseScriptLine("type", 3).error, "usage: type TEXT");
    // The command word must match in full; a prefix is not enough.
    EXPECT_EQ(parseScriptLine("typed x", 3).error, "unknown command 'typed'");
    ParsedLine wait = parseScriptLine("waitnet 2.5", 1);
    ASSERT_TRUE(wait.command);
    EXPECT_EQ(wait.command->kind, CommandKind::WaitNet);
    EXPECT_FLOAT_EQ(wait.command->numbers.at(0), 2.5f);
    EXPECT_EQ(parseScriptLine("waitnet", 1).error, "usage: waitnet SECONDS");
}

// The director and the clock are shared by the whole process, so the fixture resets both around a
// test.
class TypeDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Director::getInstance()->reset();
        fw::Clock::useVirtual(1'000'000);
        scene_ = fw::Scene::create();
        field_ = fw::TextFieldTTF::textFieldWithPlaceHolder("", "Arial", 20);
        scene_->addChild(field_);
        fw::Director::getInstance()->runWithScene(scene_);
        fw::Director::getInstance()->step(0);
    }
    void TearDown() override {
        // The field is touched before the reset, since the fixture holds only a plain pointer to
        // it and the scene it belongs to goes with the director.
        if (field_->isAttachedWithIME()) field_->detachWithIME();
        fw::Director::getInstance()->reset();
        fw::releaseOffscreenRenderer();
        // Left virtual, the clock would carry over into later tests of the same process.
        fw::Clock::useReal();
    }
    // Clears the errors first, so a test sees those of the last run only. The driver, the field
    // and its text live on between runs of one test.
    int run(const std::string& script) {
        std::istringstream in(script);
        err_.str("");
        return driver_.runStream(in, "t.txt");
    }

    // Members are built in the order they are declared, so the backend and both streams must stand
    // before the driver that is given them.
    fw::HeadlessBackend backend_{fw::renderRunningSceneOffscreen};
    std::ostringstream out_;
    std::ostringstream err_;
    Driver driver_{backend_, out_, err_};
    fw::Scene* scene_ = nullptr;
    fw::TextFieldTTF* field_ = nullptr;
};

// The field is in the scene from the start, but typing fails until it is attached to the keyboard.
TEST_F(TypeDriverTest, TypingNeedsAFieldWithTheKeyboard) {
    EXPECT_EQ(run("type lost\n"), kExitFailure);
    EXPECT_EQ(err_.str(), "t.txt:1: type: no text field has the keyboard (tap one first)\n");
    ASSERT_TRUE(field_->attachWithIME());
    // The first line types "ab # c" and the second adds "d". Its escaped line break then closes
    // the keyboard, and the rest of that line is dropped without making the run fail.
    EXPECT_EQ(run("type ab # c\ntype d\\nnot typed\n"), kExitOk) << err_.str();
    EXPECT_EQ(field_->getString(), "ab # cd");
    EXPECT_FALSE(field_->isAttachedWithIME()) << "the line break closed the keyboard";
}

}  // namespace
}  // namespace driver
