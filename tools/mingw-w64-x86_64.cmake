# CMake toolchain file: a cross build for 64-bit Windows with Debian's MinGW-w64 compilers (the
# POSIX threads variant, which has std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HOFBLICK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HOFBLICK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HOFBLICK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${HOFBLICK_MINGW_PREFIX}-windres)

# Libraries and headers for Windows come from the MinGW tree and from HOFBLICK_WINDOWS_LIBRARIES,
# the prefix where tools/build-windows.sh installs what it builds for Windows (GoogleTest,
# libxlsxwriter); programs come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${HOFBLICK_MINGW_PREFIX} ${HOFBLICK_WINDOWS_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

