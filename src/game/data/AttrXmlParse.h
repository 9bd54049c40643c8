// The reader of "config/attributes.xml", the game's factory data: every
// general, soldier type, enemy type, the money building, the shield,
// repair and sell prices, every piece of equipment with its bonus rows,
// every skill and which skills each general has.
//
// All data are attributes; text is ignored, as is any element it does not
// know. A missing attribute reads as the empty text (so 0 or empty). A
// later "resource", "protection", "repair" or "sell" replaces the earlier
// one. An addition row ("weaponAttData" and its kin) attaches to the last
// item of its kind; one met before any such item is dropped. A "skillId"
// row names the last "myGeneral" read (0 before any).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/records/Records.h"
#include "platform/base/Containers.h"
#include "platform/base/Ref.h"
#include "platform/base/RefPtr.h"
#include "platform/xml/SaxParser.h"

class AttrXmlParse : public fw::Ref, public fw::SaxDelegate {
public:
    // Reads `path` (through the asset search paths), descrambles it and
    // parses it. The parser with its lists, autoreleased; null when the file
    // cannot be read or is not well-formed XML.
    [[nodiscard]] static AttrXmlParse* parserWithFile(const std::string& path);
    // The same over bytes already in memory (plain, not scrambled); for
    // tools and fuzzing. `source` names the data in log lines.
    [[nodiscard]] static AttrXmlParse* parserWithData(const char* data, std::size_t size,
                                                      std::string_view source = "<buffer>");

    [[nodiscard]] const fw::Vector<EquipmentClothAttribute>& getCloths() const { return cloths_; }
    [[nodiscard]] const fw::Vector<EquipmentArmAttribute>& getArms() const { return arms_; }
    [[nodiscard]] const fw::Vector<EquipmentHelmetAttribute>& getHelmets() const { return helmets_; }
    [[nodiscard]] const fw::Vector<EquipmentAccessoryAttribute>& getAccessories() const {
        return accessories_;
    }
    [[nodiscard]] const fw::Vector<MySoliderAttribute>& getSoldiers() const { return soldiers_; }
    [[nodiscard]] const fw::Vector<MyGeneralAttribute>& getGenerals() const { return generals_; }
    [[nodiscard]] const fw::Vector<MySkillAttribute>& getSkills() const { return skills_; }
    // None until the first "skillId" element.
    [[nodiscard]] const std::optional<fw::Vector<MensSkill>>& getMensSkills() const { return mensSkills_; }
    [[nodiscard]] const fw::Vector<EnemyAttribute>& getEnemies() const { return enemies_; }
    // The single records; null when the file has none.
    [[nodiscard]] MyResourceAttribute* getResource() const { return resource_.get(); }
    [[nodiscard]] ProtectionAttribute* getProtection() const { return protection_.get(); }
    [[nodiscard]] RepairAttribute* getRepair() const { return repair_.get(); }
    [[nodiscard]] SellAttribute* getSell() const { return sell_.get(); }

    // SAX callbacks.
    void startElement(std::string_view name, const fw::SaxAttributes& attributes) override;
    void endElement(std::string_view name) override;
    void textHandler(std::string_view text) override;

private:
    AttrXmlParse() = default;
    void reset();
    void addAddition(EquipmentBaseAttribute* item, std::string_view element, const fw::SaxAttributes& a);

    std::string currentElement_;
    fw::Vector<EquipmentClothAttribute> cloths_;
    fw::Vector<EquipmentArmAttribute> arms_;
    fw::Vector<EquipmentHelmetAttribute> helmets_;
    fw::Vector<EquipmentAccessoryAttribute> accessories_;
    fw::Vector<MySoliderAttribute> soldiers_;
    fw::Vector<MyGeneralAttribute> generals_;
    fw::Vector<MySkillAttribute> skills_;
    std::optional<fw::Vector<MensSkill>> mensSkills_;
    fw::Vector<EnemyAttribute> enemies_;
    fw::RefPtr<MyResourceAttribute> resource_;
    fw::RefPtr<ProtectionAttribute> protection_;
    fw::RefPtr<RepairAttribute> repair_;
    fw::RefPtr<SellAttribute> sell_;
    int lastGeneralId_ = 0;  // id of the last "myGeneral", for "skillId"
};
