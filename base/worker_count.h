// How many threads a piece of work that can be shared out may use on this machine.
#pragma once

namespace hofblick {

// HOFBLICK_THREADS when it is set to a positive number, else the number of cores the system
// reports, at least 1. Read again on each call: nothing of it is kept.
unsigned WorkerCount();

}  // namespace hofblick
