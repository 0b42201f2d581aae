// Opening the conversion window from its library, which lies beside the program.
#pragma once

// Loads the window library and runs the window; returns its exit code. When the library is not
// there or cannot be loaded, prints one German line saying so and returns 1.
int RunWindowFromLibrary(int argc, char** argv);
