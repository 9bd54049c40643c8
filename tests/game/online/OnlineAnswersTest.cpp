// The leaderboard and feedback answer parsers, and the cleaning of service
// text for display.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/online/AnswerState.h"
#include "game/online/CCHttpResponse.h"
#include "game/online/DisplayText.h"
#include "game/online/FeedbackXmlParase.h"
#include "game/online/LeaderboardXmlParase.h"

namespace {

// The tests hold plain parser pointers and never free them. Draining the pool in TearDown also
// covers a test that a failed ASSERT ended early.
class OnlineAnswersTest : public ::testing::Test {
protected:
    void TearDown() override { fw::AutoreleasePool::drainCurrent(); }
};

// The mine block uses the same tags as an item, so the parser has to know which block it is in.
// Row 7 must show up only in getMine, and the two items must keep their order.
TEST_F(OnlineAnswersTest, BoardKeepsMineApartFromTheItemsInDocumentOrder) {
    LeaderboardXmlParase* p = LeaderboardXmlParase::parseWithStr(
        "<root><mine><rownum>7</rownum><user_id>3</user_id><nickname>Me</nickname><score>10</score></mine>"
        "<leaderboards><item><rownum>1</rownum><user_id>5</user_id><nickname>Ann</nickname><score>90</"
        "score></item>"
        "<item><rownum>2</rownum><user_id>6</user_id><score>80</score></item></leaderboards></root>");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getMine()->rownum, "7");
    EXPECT_EQ(p->getMine()->nickname, "Me");
    ASSERT_EQ(p->getItems().size(), 2u);
    EXPECT_EQ(p->getItems()[0]->nickname, "Ann");
    EXPECT_EQ(p->getItems()[0]->score, "90");
    EXPECT_EQ(p->getItems()[1]->rownum, "2");
    // The second item has no nickname tag. Its name must be empty and not carry over Ann from the
    // item before.
    EXPECT_EQ(p->getItems()[1]->nickname, "");
}

// An XML parser may hand over one text in several runs, split at the entities. A handler that
// assigned each run instead of appending it would keep only a piece, such as the C of A&B<C.
TEST_F(OnlineAnswersTest, BoardTextWithEntitiesIsKeptWhole) {
    LeaderboardXmlParase* p = LeaderboardXmlParase::parseWithStr(
        "<root><mine></mine><leaderboards><item><nickname>A&amp;B&lt;C</nickname><score>1&amp;2</score>"
        "</item></leaderboards></root>");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getItems().size(), 1u);
    EXPECT_EQ(p->getItems()[0]->nickname, "A&B<C");
    EXPECT_EQ(p->getItems()[0]->score, "1&2");
    EXPECT_EQ(p->getMine()->user_id, "") << "an empty mine stays empty";
}

TEST_F(OnlineAnswersTest, AnswersThatAreNotXmlGiveNoParser) {
    // These are an empty text, one with open tags, one without markup and one whose end tag does
    // not match.
    for (const char* text : {"", "<root><mine>", "not xml", "<root></other>"}) {
        EXPECT_EQ(LeaderboardXmlParase::parseWithStr(text), nullptr) << text;
        EXPECT_EQ(FeedbackXmlParase::parseWithStr(text), nullptr) << text;
        EXPECT_EQ(FeedbackReXmlParase::parseWithStr(text), nullptr) << text;
    }
    EXPECT_EQ(LeaderboardXmlParase::parseWithStr(nullptr), nullptr);
}

// One player's name with a control byte (not XML) leaves the board
// readable for everyone: such bytes read as spaces; tab and line breaks
// stay as they are.
TEST_F(OnlineAnswersTest, AControlByteInOneNameDoesNotBreakTheBoard) {
    // The text is joined from pieces because a zero byte inside a single literal would end the
    // string there.
    const std::string answer = std::string("<root><leaderboards><item><nickname>bad") + '\x01' + "na" + '\0' +
                               "me\x1f</nickname></item><item><nickname>Ann\tB</nickname></item>"
                               "</leaderboards></root>";
    // The size is passed along since the zero byte would cut a plain C string short.
    LeaderboardXmlParase* p = LeaderboardXmlParase::parseWithStr(answer.data(), answer.size());
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getItems().size(), 2u);
    // Each control byte turns into exactly one space, and the one at the end is kept too, hence
    // the trailing space.
    EXPECT_EQ(p->getItems()[0]->nickname, "bad na me ");
    EXPECT_EQ(p->getItems()[1]->nickname, "Ann\tB");
    // The same characters written as references; allowed ones stay.
    LeaderboardXmlParase* refs = LeaderboardXmlParase::parseWithStr(
        "<root><leaderboards><item><nickname>a&#1;b&#x1F;c&#x0b;d&#9;e&#65;f&#;g&#x;</nickname></item>"
        "</leaderboards></root>");
    EXPECT_EQ(refs, nullptr) << "'&#;' is still not XML";
    // The same text without the two references that have no digits. References 1, x1F and x0b
    // become spaces, 9 stays a tab and 65 is the letter A. The last one is decimal 31 behind
    // leading zeros, the same character as x1F, so it has to be judged by its value and not by its
    // spelling.
    refs = LeaderboardXmlParase::parseWithStr(
        "<root><leaderboards><item><nickname>a&#1;b&#x1F;c&#x0b;d&#9;e&#65;f&#0000031;g</nickname></item>"
        "</leaderboards></root>");
    ASSERT_NE(refs, nullptr);
    ASSERT_EQ(refs->getItems().size(), 1u);
    EXPECT_EQ(refs->getItems()[0]->nickname, "a b c d\teAf g");
    const std::string feedback = std::string("<root><id>4</id><content>a") + '\x02' + "b</content></root>";
    FeedbackXmlParase* f = FeedbackXmlParase::parseWithStr(feedback.data(), feedback.size());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getFeedback()->content, "a b");
}

// What a screen tells of an answer: no status is no network, another
// status a server error (whatever its body), a 200 that is empty or was not
// taken whole cannot be read.
TEST(AnswerState, EachAnswerIsToldForWhatItIs) {
    struct Case {
        int code;
        bool succeed;
        const char* body;
        AnswerState state;
        const char* tip;
    };
    // The success flag is set apart from the status, so a 200 whose transfer failed can be told
    // from a complete one: the row with the cut body "<ro" is Unreadable although it has text. Any
    // other positive status here is a server error, with or without a body.
    const Case cases[] = {
        {-1, false, "", AnswerState::NoNetwork, "tipNoNetWork"},
        {0, false, "", AnswerState::NoNetwork, "tipNoNetWork"},
        {500, false, "<root/>", AnswerState::ServerError, "tipServerError"},
        {502, false, "", AnswerState::ServerError, "tipServerError"},
        {301, false, "", AnswerState::ServerError, "tipServerError"},
        {200, true, "", AnswerState::Unreadable, "tipBadAnswer"},
        {200, false, "<ro", AnswerState::Unreadable, "tipBadAnswer"},
        {200, true, "<root/>", AnswerState::Answered, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.body);
        // Each row gets its own response, so no status or body carries over from the row before.
        auto response = fw::RefPtr<CCHttpResponse>::adopt(new CCHttpResponse(nullptr));
        response->setResponseCode(c.code);
        response->setSucceed(c.succeed);
        response->getResponseData()->assign(c.body, c.body + std::strlen(c.body));
        EXPECT_EQ(answerStateOf(response.get()), c.state);
        const char* tip = answerTipKey(answerStateOf(response.get()));
        // A readable answer has no tip, and its key is null. Both sides map null to an empty
        // string, because a std::string must not be built from a null pointer.
        EXPECT_EQ(tip ? std::string(tip) : "", c.tip ? std::string(c.tip) : "");
    }
    // With no response object at all, the state is the same as for an answer without a status.
    EXPECT_EQ(answerStateOf(nullptr), AnswerState::NoNetwork);
}

TEST_F(OnlineAnswersTest, StoredFeedbackAppendsItsContentRuns) {
    FeedbackXmlParase* p = FeedbackXmlParase::parseWithStr(
        "<root><id>4</id><app_id>1001</app_id><user_id>2</user_id><content>a &amp; b</content>"
        "<create_time>2026-01-02 03:04:05</create_time></root>");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getFeedback()->id, "4");
    EXPECT_EQ(p->getFeedback()->content, "a & b");
    EXPECT_EQ(p->getFeedback()->create_time, "2026-01-02 03:04:05");
}

// The first item carries status 1, yet 0 is expected, so the value must come from the item's
// default. The entity in its content must come out decoded, as x<y.
TEST_F(OnlineAnswersTest, MessagesComeInOrderWithTheLastOneAtHandAndTheirStatusUntouched) {
    FeedbackReXmlParase* p = FeedbackReXmlParase::parseWithStr(
        "<root><item><id>1</id><fbid>4</fbid><from_id>0</from_id><content>x&lt;y</content><status>1</status>"
        "</item><item><id>2</id><fbid>4</fbid><from_id>2</from_id><content>ok</content></item></root>");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getItems().size(), 2u);
    EXPECT_EQ(p->getItems()[0]->content, "x<y");
    EXPECT_EQ(p->getItems()[0]->status, "0") << "status is not read from the answer";
    EXPECT_EQ(p->getLast()->id, "2");
    // An empty root is valid XML, so there is a parser but no last message. Callers have to check
    // getLast for null.
    FeedbackReXmlParase* none = FeedbackReXmlParase::parseWithStr("<root></root>");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getLast(), nullptr);
}

TEST(DisplayText, ServiceTextIsCutAndMadeShowable) {
    // The UTF-8 bytes of U+FFFD, the Unicode replacement character.
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        std::string in;
        // Counts characters of the input. The dots are added on top, so 10000 letters cut at 16
        // come out as 19 characters.
        std::size_t max;
        bool keepLines;
        std::string out;
    };
    // Every byte that is not part of valid UTF-8 gets a replacement of its own: the three bytes of
    // the surrogate give three marks, and a lone lead byte at the end gives one. The literal is
    // split after \x7F because the d that follows is a hex digit and would be read as part of the
    // escape.
    const Case cases[] = {
        {"Ann", 16, false, "Ann"},
        {std::string(10000, 'x'), 16, false, std::string(16, 'x') + "..."},
        {"a\tb\nc\x7F"
         "d",
         16, false, "a b c d"},
        {"line\nnext", 16, true, "line\nnext"},
        {"\xFF"
         "ok\xC3",
         16, false, replacement + "ok" + replacement},
        {"\xC0\xAF"
         "x",
         16, false, replacement + replacement + "x"},                          // an overlong "/"
        {"\xED\xA0\x80", 16, false, replacement + replacement + replacement},  // a surrogate
        {"中文名字很长", 4, false, "中文名字..."},                             // cut by characters, not bytes
        {"", 16, false, ""},
    };
    // The failure message shows only the first 20 bytes, which keeps the row of 10000 letters
    // readable.
    for (const Case& c : cases)
        EXPECT_EQ(DisplayText::clean(c.in, c.max, c.keepLines), c.out) << c.in.substr(0, 20);
}

}  // namespace
