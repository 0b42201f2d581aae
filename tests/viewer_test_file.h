// The ADIS file that the viewer's tests open, as lines given in UTF-8, shared by the tests of the
// viewer's model and of its form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/test_support.h"

namespace hofblick {

// Line numbers: 1 header definition, 2 header values, 3 comment, 4 definition of 880005, 5 to 8
// its values (6 a date that is none, 7 a deletion, 8 a short faulty line), 9 definition of
// 880006, 10 and 11 its values (11 a number with a letter), 12 a value of 880005 again, 13 a bad
// line, 14 a value of 880006, 15 the end line. `name12` is the name (element 14, ten characters)
// of line 12, a name with an umlaut that each test picks for what it searches or shows.
inline std::vector<std::string> ViewerTestLines(std::string_view name12) {
    return {
        "DH990001" + DefinitionItem(14, 10, 0),
        "VH990001Hofblick  ",
        "CN880005 Kommentar",
        "DN880005" + DefinitionItem(11, 15, 0) + DefinitionItem(12, 8, 0) +
            DefinitionItem(14, 10, 0),
        "VN880005276000931458902"
        "20240229"
        "Berta     ",
        "VN880005040000342617258"
        "20240231"
        "Liesl     ",
        "VD880005276000934127856"
        "20230101"
        "Rosi      ",
        "VF880005               "
        "        "
        "Zenzi",
        "DN880006" + DefinitionItem(11, 15, 0) + DefinitionItem(13, 5, 1),
        "VN88000627600093812045700512",
        "VN88000627600093412785600a12",
        "VN880005276000934127856"
        "20221224" +
            std::string(name12),
        "XX kaputt",
        "VS88000604000034261725801234",
        "ZN",
    };
}

}  // namespace hofblick
