// How many threads the program's parallel work uses at most.
#pragma once

namespace hofblick {

// The number that HOFBLICK_THREADS names where it is a positive whole number, else the number of
// threads the machine runs at once; at least 1.
unsigned WorkerCount();

}  // namespace hofblick
