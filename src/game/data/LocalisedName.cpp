/*
 * Picks the language for internationalName, asking hasModel() first because getModel() would
 * create a missing model.
 */
#include "game/data/LocalisedName.h"

#include "game/data/DataModel.h"
#include "game/data/InternationalName.h"

std::string localisedName(std::string_view name) {
    const int language = DataModel::hasModel() ? DataModel::getModel()->language : platformLanguageCode();
    return internationalName(name, language);
}
