#include "game/app/Util.h"

#include "game/app/CopyData.h"
#include "game/data/DataModel.h"
#include "game/data/InternationalName.h"

Util* Util::s_util = nullptr;

Util::Util() {
    initField();
    model = DataModel::getModel();
    copyData = CopyData::getCopyData();
}

void Util::initField() {
    model = nullptr;
    copyData = nullptr;
    dialogPaused = false;
    buttonPaused = false;
}

Util* Util::getUtil() {
    if (!s_util) s_util = new Util();
    return s_util;
}

void Util::destroyUtil() {
    delete s_util;
    s_util = nullptr;
}

std::string Util::getInternationalName(const std::string& name) {
    // The model's language is the platform's, read when it was made; before
    // it exists the platform answers the same.
    const int language = DataModel::hasModel() ? DataModel::getModel()->language : platformLanguageCode();
    return internationalName(name, language);
}
