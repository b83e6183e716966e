#pragma once
// The built-in table passwords. None is stored whole: each is picked out of
// one alphabet literal by eight fixed positions (counted from 1). They are
// only the defaults of the settings that hold the passwords (see
// platform/settings), so a site can change them without a new build.

#include <array>
#include <string>

namespace kemto::data {

inline constexpr const char* passwordAlphabet = "k3m9x2t7qa5w1z8e4r6y0upbncjhvdfgisol";

inline std::string pickPassword(const std::array<int, 8>& positions)
{
    std::string out;
    for (int p : positions)
        out += passwordAlphabet[p - 1];
    return out;
}

// The catalogue's tables (UNITS, FACTORS, LASTCOUN, SCIGENID) and the
// tabular window's token tables.
inline std::string defaultTablePassword() { return pickPassword({11, 4, 27, 18, 2, 33, 8, 21}); }
// The two further passwords with which the tabular conversion encrypts the
// tables it creates.
inline std::string defaultTabularPassword1() { return pickPassword({6, 29, 14, 1, 23, 9, 35, 16}); }
inline std::string defaultTabularPassword2() { return pickPassword({31, 3, 19, 26, 12, 7, 24, 36}); }

} // namespace kemto::data
