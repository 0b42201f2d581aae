// Standard error pointed elsewhere and back, one function pair per system, for
// StandardErrorSilenced (platform/process.h), which counts who silences it.
#pragma once

namespace hofblick {

// Points standard error at the null device; returns its descriptor as it was, or -1 when
// nothing was changed.
int SilenceStandardError();

// Gives standard error the descriptor `saved` of SilenceStandardError back, and closes that.
void RestoreStandardError(int saved);

}  // namespace hofblick
