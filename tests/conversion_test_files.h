// The dictionary and the ADIS file that the conversion window's tests write into their folders,
// shared by the tests of the window logic without a toolkit and by the Qt window tests.
#pragma once

namespace hofblick {

// A small dictionary: element number, type letter, code set, description.
inline constexpr char kFormDictionary[] =
    "800001A00Betriebsnummer\r\n"
    "800002D00Geburtsdatum\r\n"
    "800003N00Gewicht\r\n";

// One definition of entity 800005 (farm number, 8 characters; date, 8; weight, 5 with one
// decimal place) and two value lines.
inline constexpr char kFormAdisFile[] =
    "DN800005"
    "00800001080"
    "00800002080"
    "00800003051\r\n"
    "VN800005"
    "12345678"
    "20240131"
    "01234\r\n"
    "VN800005"
    "87654321"
    "20231224"
    "00705\r\n"
    "ZN\r\n";

}  // namespace hofblick
