// The device's position as sent with the login (no source supplies one, so
// it stays "0", "0").
#pragma once

#include <string>
#include <utility>

#include "platform/base/Ref.h"

class LocationData : public fw::Ref {
public:
    LocationData() { initField(); }
    LocationData(std::string latitude_, std::string longitude_)
        : latitude(std::move(latitude_)), longitude(std::move(longitude_)) {}
    static LocationData* create() { return fw::autoreleased(new LocationData()); }
    void free() { release(); }

    void initField() {
        latitude = "0";
        longitude = "0";
    }

    std::string latitude;
    std::string longitude;
};
