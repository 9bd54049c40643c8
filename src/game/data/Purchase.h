// Purchase: buying a locked general, soldier type or piece of equipment for
// diamonds, as one transaction of game.db. The spending goes through the
// diamond ledger (its row and the global row with the new balance) and the
// item's row is stored unlocked; only after the commit does the model take
// the new balance and the item its owned lock. On any failure the model,
// the item and the file stay as they were.
#pragma once

class DataModel;
class EquipmentBaseAttribute;
class MyGeneralAttribute;
class MySoliderAttribute;

enum class PurchaseResult {
    Bought,   // paid, stored and unlocked
    TooPoor,  // the balance is below the price (or the price is not above 0)
    Failed,   // not for sale, no database, or a write or the commit refused (logged)
};

// The reason written to the ledger: "buy general", "buy solider", "buy
// accessory" for equipment of type 4 and "buy equip" for the other types.
[[nodiscard]] PurchaseResult buyGeneral(DataModel& model, MyGeneralAttribute& general);
[[nodiscard]] PurchaseResult buySolider(DataModel& model, MySoliderAttribute& soldier);
[[nodiscard]] PurchaseResult buyEquip(DataModel& model, EquipmentBaseAttribute& equipment);
