// How many threads work on one job at once.
#pragma once

namespace hofblick {

// HOFBLICK_THREADS when it is set to a positive whole number, else the number of hardware
// threads; at least 1. The environment is read on every call: a caller that splits one job
// reads it once, so that all parts of the job agree.
unsigned WorkerCount();

}  // namespace hofblick
