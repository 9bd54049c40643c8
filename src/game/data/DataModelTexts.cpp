// DataModel: display texts from the string table, and the description
// lines of the choose, equipment and shop screens.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/DataModel.h"
#include "game/data/KeyString.h"
#include "game/data/TemplateFormat.h"
#include "game/security/Base64.h"

// [SECTION] Index
//   Display texts
//   Line helpers
//   Description lists

namespace {

// Title yellow, shared by the name row and the bonus header.
constexpr fw::Color3B kTitleColor{251, 249, 75};
constexpr int kNameFontSize = 25;
constexpr int kNameCellHeight = 30;
constexpr int kHeaderFontSize = 20;
constexpr int kHeaderCellHeight = 25;

const std::string& label(const char* key) {
    return KeyString::getKeyString()->getValue(key);
}

// "<label>:<value>" and its kin; the label is an argument, never a format.
std::string labelled(const char* key, const char* format, int value) {
    char buffer[64] = {};
    // snprintf writes at most 63 characters plus the terminator, so a long result is cut and
    // cannot overrun the buffer.
    std::snprintf(buffer, sizeof buffer, format, value);
    return label(key) + buffer;
}

// The type of value picks the overload, so format needs a floating conversion here and an int one
// above; ":%.2fs" with 1.5 appends ":1.50s".
std::string labelled(const char* key, const char* format, double value) {
    char buffer[64] = {};
    std::snprintf(buffer, sizeof buffer, format, value);
    return label(key) + buffer;
}

// A row is dropped when what follows its first ":" (the whole text when
// there is none) reads as nothing or zero.
bool rowShows(const std::string& text) {
    // Only the first colon splits the text: "Live:0" is dropped, "Live:10" stays. A colon at the
    // very end leaves an empty value, which drops the row too.
    const std::size_t colon = text.find(':');
    const std::string_view value =
        colon == std::string::npos ? std::string_view(text) : std::string_view(text).substr(colon + 1);
    // Whole texts are compared; "-0.00" is what "%.2f" prints for a small negative such as -0.001.
    return !(value.empty() || value == "0" || value == "0.00" || value == "-0.00");
}

AttrMessage* makeLine(const std::string& text) {
    AttrMessage* line = AttrMessage::create();
    line->text = text;
    return line;
}

// Moves the rows out, so it has to be the caller's last use of the list; without std::move the
// referenced list would be copied.
std::optional<fw::Vector<AttrMessage>> noneWhenEmpty(fw::Vector<AttrMessage>& lines) {
    if (lines.empty()) return std::nullopt;
    return std::move(lines);
}

// How one kind of bonus is worded. makeAddtionMessage picks the entry by attributId - 1, so the
// order of the entries matters.
struct BonusTemplate {
    const char* key;
    bool withTarget;
    // Multiplies the stored value for display: with 100, a stored 0.25 is passed on as 25.
    double factor;
};

// attributId 1..8.
constexpr BonusTemplate kBonusTemplates[] = {
    {"additionAttackSpeed", true, 1}, {"additionAttackDamage", true, 100}, {"additionLives", true, 1},
    {"additionInitCoin", false, 1},   {"additionAddExp", false, 100},      {"additionSkillCold", false, 100},
    {"additionAttackRange", true, 1}, {"additionAddDiamon", false, 100},
};

}  // namespace

// [SECTION] Display texts

void DataModel::updatePeopleText(PeopleAttribute* person) {
    if (!person) return;
    const KeyString* table = KeyString::getKeyString();
    // The record holds its texts in base64, so they are encoded here and decoded again when the
    // description rows are built.
    person->name = encode64(table->getValue(person->key + "-name"));
    person->description = encode64(table->getValue(person->key + "-des"));
}

// Cuts four characters off the key whatever they are: "ring.png" looks up "ring-name" and
// "ring-des". A key shorter than four becomes empty.
void DataModel::updateEquipText(EquipmentBaseAttribute* item) {
    if (!item) return;
    // Item keys are sprite-frame names; the text key drops the extension.
    const std::string key = item->key.size() >= 4 ? item->key.substr(0, item->key.size() - 4) : std::string();
    const KeyString* table = KeyString::getKeyString();
    item->name = encode64(table->getValue(key + "-name"));
    item->description = encode64(table->getValue(key + "-des"));
}

// [SECTION] Line helpers

void DataModel::appendDescriptionRow(fw::Vector<AttrMessage>& lines, const std::string& text, bool nameRow) {
    if (!rowShows(text)) return;
    AttrMessage* line = makeLine(text);
    if (nameRow) {
        line->fontSize = kNameFontSize;
        line->cellHeight = kNameCellHeight;
        line->color = kTitleColor;
    }
    lines.pushBack(line);
}

// [SECTION] Description lists

std::optional<fw::Vector<AttrMessage>> DataModel::makeSoliderMessage(MySoliderAttribute* s) {
    if (!s) return std::nullopt;
    fw::Vector<AttrMessage> lines;
    appendDescriptionRow(lines, label("name") + decode64(s->name), true);
    appendDescriptionRow(lines, labelled("attackSpeed", ":%.2fs", static_cast<double>(s->attackSpeed)),
                         false);
    appendDescriptionRow(lines, labelled("attackRange", ":%d", s->attackRange), false);
    appendDescriptionRow(lines, labelled("attackDamage", ":%d", s->attackDamage), false);
    appendDescriptionRow(lines, labelled("live", ":%d", s->hp), false);
    appendDescriptionRow(lines, label("des") + decode64(s->description), false);
    return noneWhenEmpty(lines);
}

std::optional<fw::Vector<AttrMessage>> DataModel::makeGeneryMessage(MyGeneralAttribute* g) {
    if (!g) return std::nullopt;
    // Has to stay ahead of the rows, which show the ...Run values and not the stored ones.
    calcuGeneral(g);
    fw::Vector<AttrMessage> lines;
    appendDescriptionRow(lines, label("name") + decode64(g->name), true);
    appendDescriptionRow(lines, labelled("level", ":%d", g->level), false);
    appendDescriptionRow(lines, labelled("attackSpeed", ":%.2fs", static_cast<double>(g->attackSpeedRun)),
                         false);
    appendDescriptionRow(lines, labelled("attackRange", ":%d", g->attackRangeRun), false);
    appendDescriptionRow(lines, labelled("attackDamage", ":%d", g->attackDamageRun), false);
    appendDescriptionRow(lines, labelled("leaderShip", ":%d", g->leaderShipRun), false);
    appendDescriptionRow(lines, labelled("live", ":%d", g->hpRun), false);
    appendDescriptionRow(lines, label("des") + decode64(g->description), false);
    return noneWhenEmpty(lines);
}

// Puts the item's own figures first, then its bonus rows, then the description. The unnamed int
// has no effect on the result.
std::optional<fw::Vector<AttrMessage>> DataModel::makeEquipmentMessage(EquipmentBaseAttribute* item, int) {
    if (!item) return std::nullopt;
    fw::Vector<AttrMessage> lines;
    appendDescriptionRow(lines, label("name") + decode64(item->name), true);
    // The cast drops a fraction, so 12.7 shows as 12 and 0.4 becomes "0", which leaves the row
    // out.
    appendDescriptionRow(lines, labelled("attackRange", ":%d", static_cast<int>(item->attrackRange)), false);
    appendDescriptionRow(lines, labelled("attackDamage", ":%d", static_cast<int>(item->damage)), false);
    appendDescriptionRow(lines, labelled("live", ":%d", item->lives), false);
    appendDescriptionRow(lines, labelled("addExperience", ":%d", item->addExperience), false);
    appendDescriptionRow(lines, labelled("leaderShip", ":%d", static_cast<int>(item->leaderShip)), false);
    if (std::optional<fw::Vector<AttrMessage>> bonus = makeAddtionMessage(item->additions)) {
        for (AttrMessage* line : *bonus) lines.pushBack(line);
    }
    appendDescriptionRow(lines, label("des") + decode64(item->description), false);
    return noneWhenEmpty(lines);
}

std::optional<fw::Vector<AttrMessage>> DataModel::makeAddtionMessage(
    const std::optional<fw::Vector<EquipsAddition>>& additions) {
    if (!additions) return std::nullopt;
    fw::Vector<AttrMessage> lines;
    AttrMessage* header = makeLine(label("addition"));
    header->fontSize = kHeaderFontSize;
    header->cellHeight = kHeaderCellHeight;
    header->color = kTitleColor;
    // Pushed directly, because appendDescriptionRow would drop a heading that ends in a colon as a
    // row without a value.
    lines.pushBack(header);
    for (const EquipsAddition* row : *additions) {
        // Keeps the index below within the table's entries, 0..7.
        if (row->attributId < 1 || row->attributId > 8) continue;
        const BonusTemplate& t = kBonusTemplates[row->attributId - 1];
        std::vector<TemplateArg> args;
        if (t.withTarget) {
            // Id 0 stands for all soldiers; an id without a record gives an empty name, so the
            // template still gets both of its arguments.
            const MySoliderAttribute* target =
                row->soliderId == 0 ? nullptr : getMySoliderAttribute(row->soliderId);
            args.emplace_back(row->soliderId == 0 ? label("additionAllSoldier")
                                                  : (target ? decode64(target->name) : std::string()));
        }
        // The factor is narrowed so that a float value is multiplied in float: 0.1f times 100
        // rounds to 10, while widening first would give about 10.00000015. The number follows the
        // name in args.
        args.emplace_back(static_cast<double>(row->value * static_cast<float>(t.factor)));
        appendDescriptionRow(lines, formatTemplate(label(t.key), args), false);
    }
    // Only the header is left when each bonus was skipped or dropped as zero; the caller then gets
    // none and shows no bonus block.
    if (lines.size() == 1) return std::nullopt;
    return lines;
}
