// German wording of the operating system's error numbers, for the messages of ConversionError.
#pragma once

#include <string>

std::string GermanSystemReason(int errorNumber);
