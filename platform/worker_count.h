// How many threads work on one job at once.
#pragma once

namespace hofblick {

// HOFBLICK_THREADS when it is set to a positive whole number, else the processors that this
// process may run on (ProcessorsAvailable); at least 1. The environment is read on every call:
// a caller that splits one job reads it once and hands the count down, so that all parts of the
// job agree.
unsigned WorkerCount();

// The processors that the system lets this process run on: those of its affinity mask (a
// process started with a smaller set, or in a container limited to some processors, gets that
// many), else the hardware's threads; at least 1.
unsigned ProcessorsAvailable();

}  // namespace hofblick
