/*
 * Gives a description line its drawing defaults; the constructor runs this too.
 */
#include "game/records/AttrMessage.h"

void AttrMessage::initField() {
    fontSize = 18;
    cellHeight = 23;
    color = fw::Color3B{255, 255, 255};
    text.clear();
}
