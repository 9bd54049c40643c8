/*
 * Builds the one shared helper on first request and hands out that instance until it is destroyed.
 */
#include "game/app/Util.h"

#include "game/data/DataModel.h"
#include "game/data/LocalisedName.h"
#include "game/records/CopyData.h"

Util* Util::s_util = nullptr;

Util::Util() {
    // Must run first: it nulls both pointers, so calling it later would wipe them.
    initField();
    model = DataModel::getModel();
    copyData = CopyData::getCopyData();
}

void Util::initField() {
    model = nullptr;
    copyData = nullptr;
    dialogPaused = false;
    buttonPaused = false;
    menuPaused = false;
}

Util* Util::getUtil() {
    if (!s_util) s_util = new Util();
    return s_util;
}

void Util::destroyUtil() {
    delete s_util;
    // Lets the next getUtil() build a fresh instance; pointers fetched earlier dangle.
    s_util = nullptr;
}

std::string Util::getInternationalName(const std::string& name) {
    return localisedName(name);
}
