// Starting the conversion window (only when no batch run was asked for).
#pragma once

// Creates the application object and the window, and runs the event loop; returns the exit code.
int RunConversionWindow(int argc, char** argv);
