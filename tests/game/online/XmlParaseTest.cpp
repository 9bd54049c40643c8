// The three answer parsers: where text goes, what is replaced and what is
// appended, and what does not parse.
#include <gtest/gtest.h>

#include "game/online/ConfigureXmlParase.h"
#include "game/online/LoginXmlParase.h"
#include "game/online/MessageXmlParase.h"

namespace {

class XmlParaseTest : public ::testing::Test {
protected:
    // The parsers come back as plain pointers that the test does not release. They stay usable
    // until the pool is drained here, after the test body.
    void TearDown() override { fw::AutoreleasePool::drainCurrent(); }
};

// Whether a field is replaced or appended shows in its default: the id starts as "-1" and ends as
// "7", while guest starts as "1" and ends as "10".
TEST_F(XmlParaseTest, LoginReplacesTheIdAndAppendsEveryOtherField) {
    LoginXmlParase* p = LoginXmlParase::parseWithStr(
        "<root><user><id>7</id><guest>0</guest><nickname>Ann</nickname><imei>86</imei></user>"
        "<apps><item><id>3</id><name>Stone</name></item><item><id>4</id></item></apps></root>");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getUser()->id, "7");
    EXPECT_EQ(p->getUser()->guest, "10");  // "1" followed by the answer's text
    EXPECT_EQ(p->getUser()->nickname, "Ann");
    EXPECT_EQ(p->getUser()->imei, "86");
    ASSERT_EQ(p->getApps().size(), 2u);
    EXPECT_EQ(p->getApps().at(0)->name, "Stone");
    EXPECT_EQ(p->getApps().at(1)->id, "4");
}

// The end of an element does not reset the current field. "B" after the closed nickname is
// appended to "A", and "6" after the closed id replaces "5".
TEST_F(XmlParaseTest, TextIsAttributedToTheElementStartedLastEvenAfterItEnded) {
    LoginXmlParase* p = LoginXmlParase::parseWithStr("<root><user><nickname>A</nickname>B<id>5</id>6</user></root>");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getUser()->nickname, "AB");
    EXPECT_EQ(p->getUser()->id, "6");
}

// One id sits directly under the root and the other in an unknown element. Neither is inside the
// user section, so the default "-1" stays.
TEST_F(XmlParaseTest, LoginTextOutsideTheSectionsIsIgnored) {
    LoginXmlParase* p = LoginXmlParase::parseWithStr("<root><id>9</id><other><id>8</id></other></root>");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getUser()->id, "-1");
}

TEST_F(XmlParaseTest, NothingParsesFromNullOrMalformedText) {
    // In order: no text, empty text, text without markup, elements left open, a closing tag that
    // matches no open element, and two root elements.
    const char* bad[] = {nullptr, "", "success", "<root><user>", "<root></user>", "<a/><b/>"};
    for (const char* text : bad) {
        SCOPED_TRACE(text ? text : "(null)");
        EXPECT_EQ(LoginXmlParase::parseWithStr(text), nullptr);
        EXPECT_EQ(ConfigureXmlParase::parseWithStr(text), nullptr);
        EXPECT_EQ(MessageXmlParase::parseWithStr(text), nullptr);
    }
}

TEST_F(XmlParaseTest, ConfigurationAppendsOnlyTheExtensionTexts) {
    // The stray "b" is appended to extension_str1, giving "ab", while the stray "6" replaces the
    // "5" of extension1. The unknown element is skipped without failing the parse.
    ConfigureXmlParase* p = ConfigureXmlParase::parseWithStr(
        "<root><id>12</id><banner_switch>2</banner_switch><extension_str1>a</extension_str1>b"
        "<extension1>5</extension1>6<unknown>x</unknown></root>");
    ASSERT_NE(p, nullptr);
    ConfigureData* c = p->getConfigure();
    EXPECT_EQ(c->id, "12");
    EXPECT_TRUE(ConfigureData::isOn(c->banner_switch));
    EXPECT_EQ(c->extension_str1, "ab");
    EXPECT_EQ(c->extension1, "6");
    EXPECT_EQ(c->qian_switch, "1");  // untouched fields keep their defaults
    EXPECT_EQ(c->extension8, "0");
}

TEST_F(XmlParaseTest, MessageReplacesTheIdFieldsAndAppendsTheRest) {
    // The stray texts tell the two rules apart: "4" then "5" leaves "5", but "Hi" then "!" gives
    // "Hi!". Appending also keeps content whole if the parser delivers the text around the entity
    // in pieces.
    MessageXmlParase* p = MessageXmlParase::parseWithStr(
        "<root><id>4</id>5<title>Hi</title>!<content>a &amp; b</content><type>1</type>2</root>");
    ASSERT_NE(p, nullptr);
    MessageData* m = p->getMessage();
    EXPECT_EQ(m->id, "5");
    EXPECT_EQ(m->title, "Hi!");
    EXPECT_EQ(m->content, "a & b");
    EXPECT_EQ(m->type, "2");
    EXPECT_NE(MessageXmlParase::parseWithFile("<root><id>1</id></root>"), nullptr);  // takes the text itself
}

// Every field of a record, as "name=value" lines, to compare two parses.
template <class T>
std::string fieldsOf(T& record) {
    // The names and members come from the record's own field table, so a field added to that table
    // is compared without a change here.
    std::string out;
    for (const auto& f : T::fields()) out += std::string(f.name) + "=" + record.*(f.member) + "\n";
    return out;
}

// The same answers compact and pretty-printed (line breaks, indentation,
// tabs between elements) give the same records; white space that is an
// element's whole text stays its text.
TEST_F(XmlParaseTest, PrettyPrintedAnswersParseAsCompactOnes) {
    // A break goes before each tag except the first one and a closing tag that directly follows
    // text. So "<a><b>5</b></a>" gets breaks before <b> and </a>, but "5</b>" stays together and
    // the text remains exactly "5".
    auto pretty = [](std::string text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '<' && i > 0 && (text[i + 1] == '/' ? text[i - 1] == '>' : true)) out += "\n\t  ";
            out += text[i];
        }
        return out + "\r\n";
    };
    const std::string login =
        "<root><user><id>5</id><nickname>Ann</nickname></user>"
        "<apps><item><id>3</id><name>Stone</name></item></apps></root>";
    const std::string configure = "<root><id>12</id><extension_str1>a b</extension_str1><extension1>5</extension1></root>";
    // The title is a single space and the content has two spaces in a row: a parser that trimmed
    // or squeezed all white space would fail here.
    const std::string message = "<root><id>4</id><title> </title><content>two  words</content><type>2</type></root>";

    LoginXmlParase* compactLogin = LoginXmlParase::parseWithStr(login.c_str());
    // The temporary string from pretty lives until the end of this statement, which is long enough
    // for the parse.
    LoginXmlParase* prettyLogin = LoginXmlParase::parseWithStr(pretty(login).c_str());
    ASSERT_TRUE(compactLogin && prettyLogin) << pretty(login);
    EXPECT_EQ(prettyLogin->getUser()->id, "5") << "the id is not replaced by the line break after it";
    EXPECT_EQ(fieldsOf(*prettyLogin->getUser()), fieldsOf(*compactLogin->getUser()));
    ASSERT_EQ(prettyLogin->getApps().size(), 1u);
    EXPECT_EQ(fieldsOf(*prettyLogin->getApps().at(0)), fieldsOf(*compactLogin->getApps().at(0)));

    ConfigureXmlParase* compactConfigure = ConfigureXmlParase::parseWithStr(configure.c_str());
    ConfigureXmlParase* prettyConfigure = ConfigureXmlParase::parseWithStr(pretty(configure).c_str());
    ASSERT_TRUE(compactConfigure && prettyConfigure);
    EXPECT_EQ(prettyConfigure->getConfigure()->extension_str1, "a b");
    EXPECT_EQ(fieldsOf(*prettyConfigure->getConfigure()), fieldsOf(*compactConfigure->getConfigure()));

    MessageXmlParase* compactMessage = MessageXmlParase::parseWithStr(message.c_str());
    MessageXmlParase* prettyMessage = MessageXmlParase::parseWithStr(pretty(message).c_str());
    ASSERT_TRUE(compactMessage && prettyMessage);
    EXPECT_EQ(prettyMessage->getMessage()->content, "two  words");
    EXPECT_EQ(prettyMessage->getMessage()->title, " ");
    EXPECT_EQ(fieldsOf(*prettyMessage->getMessage()), fieldsOf(*compactMessage->getMessage()));
}

}  // namespace
