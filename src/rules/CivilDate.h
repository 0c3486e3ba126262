#pragma once

namespace rules {

// A date of the Gregorian calendar, as the user reads it.
struct CivilDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    bool operator==(const CivilDate&) const = default;
};

}  // namespace rules
