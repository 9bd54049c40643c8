/*
 * Zeroes the shield, repair and sell prices; each constructor calls its own reset.
 */
#include "game/records/PriceAttributes.h"

void ProtectionAttribute::initField() {
    id = 0;
    coin = 0;
    time = 0;
    rate = 0;
}

void RepairAttribute::initField() {
    id = 0;
    time = 0;
    coin = 0;
}

void SellAttribute::initField() {
    id = 0;
    rate = 0;
}
