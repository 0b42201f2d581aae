// Recognising command-line switches: an upper-cased copy of the argument is compared with the
// switch, either as a whole or at its beginning; a value is taken from the argument as typed.
#pragma once

#include <string>
#include <string_view>

// ASCII letters upper-cased; the switches are ASCII.
std::string UpperCased(std::string_view text);

// True when the upper-cased argument equals the switch.
inline bool MatchesWhole(std::string_view argument, std::string_view switchText) {
    return UpperCased(argument) == switchText;
}

// True when the upper-cased argument begins with the switch.
inline bool MatchesStart(std::string_view argument, std::string_view switchText) {
    return argument.size() >= switchText.size() &&
           UpperCased(argument.substr(0, switchText.size())) == switchText;
}
