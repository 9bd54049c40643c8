// FeedbackScreen: what the three feedback screens share on top of
// KeyboardNotificationLayer: the background, the title bar, the back
// button and the heading; the typing field in its box (a tap on it opens
// the keyboard, a tap elsewhere closes it); the "no network" tip; and the
// text rows of their lists. Positions are design points of the 800 x 480
// screen scaled by the layer's factors; pictures are files under
// "feedback/landscape/".
#pragma once

#include <string>
#include <vector>

#include "game/kit/LayoutKit.h"
#include "game/online/AnswerState.h"
#include "game/screens/textinput/CCMyTextFiledTTF.h"
#include "game/screens/textinput/KeyboardNotificationLayer.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"

class CCHttpResponse;
class Feedback;

class FeedbackScreen : public KeyboardNotificationLayer {
public:
    // How the list and the conversation open the writing screen and the
    // list, so that neither includes the screen it opens. The writing
    // screen (FeedbackLayer), the feedback's entry from the menu, fills it
    // in as the program starts.
    struct Navigation {
        void (*openWriting)() = nullptr;
        // `pending`: a feedback just submitted, shown until stored (may be null).
        void (*openList)(Feedback* pending) = nullptr;
    };
    // Returns true, so that it can initialise a registration constant.
    static bool setNavigation(const Navigation& navigation);
    // Each opens that screen; a log line instead before setNavigation.
    static void openWriting();
    static void openList(Feedback* pending);

    // A tap on the field opens the keyboard, a tap elsewhere closes it.
    void onClickTrackNode(bool inside) override;
    void onExit() override;

    [[nodiscard]] CCMyTextFiledTTF* getField() const { return field_; }
    [[nodiscard]] fw::Menu* getButtons() const { return buttons_; }
    [[nodiscard]] fw::LabelTTF* getTipLabel() const { return tip_.label; }

    // The text of an answer that succeeded and has a body, or "" (with the
    // tip of what went wrong shown: no network, a server error, an
    // unreadable answer) when it did not.
    [[nodiscard]] std::string answerText(const CCHttpResponse* response);
    // Shows the tip of a failed request's state (nothing for Answered).
    void showAnswerTip(AnswerState state);
    // Shows the tip of the string-table key `key`.
    void showTip(const char* key);
    // Shows the "no network" tip (also when the device says it is offline).
    void showNoNetwork();
    // True when `text` may be sent: no control characters (the service's
    // answers, which carry it back, would not be XML), else false with the
    // tip shown.
    bool sendable(const std::string& text);
    // Shows the tip when the device reports no network.
    void checkNetwork();

protected:
    // Background, title bar, the button menu with the back button, and the
    // localised heading centred at design y (its height / 2 + 391).
    void buildChrome(const char* heading, fw::MenuCallback back);
    // A button of two picture files in the button menu, its centre at
    // design (x, y) or, with `corner`, its bottom-left corner there.
    fw::MenuItemSprite* addButton(const char* normal, const char* pressed, bool localised, fw::Point at,
                                  bool corner, fw::MenuCallback callback);
    // The box picture stretched by the factors, centred at design
    // (400, boxY), and the typing field inside it (the box less `inset`)
    // at `fontSize` x the minimum scale.
    void buildField(const char* box, float boxY, const fw::Size& inset, float fontSize, int z);
    // A vertical list of the window's width, `height` design points high
    // with its bottom at design y, the delegate borrowed, at z 5; null when
    // it cannot be made.
    fw::ListView* addList(fw::ListViewDelegate* delegate, float y, float height);
    // Empties the field and closes the keyboard.
    void clearField();

    // A label wrapped to design width `width` at `fontSize` x min scale, as
    // high as its lines.
    [[nodiscard]] fw::LabelTTF* wrappedLabel(const std::string& text, float width, float fontSize,
                                             const fw::Color3B& colour) const;

    // A list row of the window's width holding `parts` (nulls skipped)
    // one under the other, gaps of 5 design points, centred at design x.
    [[nodiscard]] fw::Node* stackRow(const std::vector<fw::LabelTTF*>& parts, float centreX,
                                     fw::TextAlignment alignment) const;

    CCMyTextFiledTTF* field_ = nullptr;  // children
    fw::Menu* buttons_ = nullptr;
    kit::Hint tip_;
};
