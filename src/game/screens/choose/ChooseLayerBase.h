// ChooseLayerBase: what the two choice screens (general, soldiers) share --
// the background, the title plates, the description panel with its list,
// the hint, the back / equipment / continue buttons, the portrait grid and
// the slot row. The screens add their own selection rules.
//
// Portrait cells: per unit a background (z 1), a frame button in a menu of
// its own (z 2, tag = the unit's id, user object = the movable portrait), a
// dimmed portrait that stays home (z 4) and a movable portrait (z 5, tag =
// the unit's id, user object = its dimmed portrait); the highlight marker
// (z 3) lies between frame and portraits, as the frames are opaque. Main
// thread only.
#pragma once

#include <string>
#include <vector>

#include "game/app/MyBaseLayer.h"
#include "game/kit/LayoutKit.h"
#include "platform/base/Containers.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MenuItem.h"

class PeopleAttribute;

class ChooseLayerBase : public MyBaseLayer {
public:
    // Slots of the slot row: 0 the general, 1..4 the soldiers.
    static constexpr int kSoldierSlots = 4;

    ~ChooseLayerBase() override;

    // How a screen's cells look.
    struct CellStyle {
        const char* background;
        const char* frame;
        const char* framePressed;
        const char* lockFrame;
        const char* lockFramePressed;
        float originX, stepX, originY, stepY;  // design corner of cell 0, per column and row
        bool fitMovable;                       // the movable portrait is fitted like the dimmed one
    };

    // The movable portraits, in the order of the units.
    [[nodiscard]] const fw::Vector<fw::Sprite>& getPhotos() const { return photos_; }
    // The movable portrait of the unit, or null.
    [[nodiscard]] fw::Sprite* photoById(int id) const;
    // The frame button of the unit's cell, or null.
    [[nodiscard]] fw::MenuItem* frameItemById(int id) const;
    // The centre of slot 0..4 in layer space once built; (-100, -100) for
    // another number.
    [[nodiscard]] fw::Point slotPosition(int slot) const;
    [[nodiscard]] fw::Sprite* getHighlight() const { return highlight_.get(); }
    [[nodiscard]] const kit::Hint& getHint() const { return hint_; }
    [[nodiscard]] fw::ListView* getDescriptionList() const { return list_.get(); }

protected:
    // Loads the screens' four sprite sheets.
    static void loadSheets();
    // Background, portrait frame, description panel, title plates (the
    // first titled `title`), the description list fed by `delegate` and
    // the hint.
    void buildFrame(const std::string& title, fw::ListViewDelegate* delegate);
    // Back (Util::doGoBack), equipment (Util::doGoEquipment) and continue
    // (`onContinue`) buttons, each tagged with the screen type.
    void addCommonButtons(fw::MenuCallback onContinue);
    // The highlight marker on `frame`, hidden until placed.
    void addHighlight(const std::string& frame);
    void moveHighlightTo(const fw::Node* item);
    // Cell `index` for `unit` with portrait `photo`; returns its frame item.
    fw::MenuItemSprite* addCell(int index, const PeopleAttribute& unit, const std::string& photo,
                                const CellStyle& style, fw::MenuCallback onTap);
    // One cell per unit, in order; the first is highlighted and described.
    template <class Unit, class Delegate>
    void addUnitCells(const fw::Vector<Unit>& units, const CellStyle& style, const fw::MenuCallback& onTap,
                      Delegate* delegate) {
        int index = 0;
        for (Unit* unit : units) {
            fw::MenuItemSprite* item = addCell(index, *unit, unit->photo, style, onTap);
            if (index == 0 && item) {
                moveHighlightTo(item);
                delegate->setAttr(unit);
                reloadDescription();
            }
            ++index;
        }
    }
    // The slot's background and frame item (tag `tag`) in a menu of its own.
    fw::MenuItemSprite* addSlot(int slot, const char* background, const char* frame, const char* pressed,
                                int tag, fw::MenuCallback onTap);
    // The home (the dimmed portrait's position) of a movable portrait;
    // false when it has none.
    [[nodiscard]] static bool homeOf(const fw::Node* photo, fw::Point& home);
    void reloadDescription();

    fw::Vector<fw::Sprite> photos_;
    fw::RefPtr<fw::Sprite> highlight_;
    fw::RefPtr<fw::ListView> list_;
    kit::Hint hint_;
    fw::Point slotCentres_[kSoldierSlots + 1] = {
        {-100, -100}, {-100, -100}, {-100, -100}, {-100, -100}, {-100, -100}};
};
