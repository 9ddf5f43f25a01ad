# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix). The
# posix thread variant, since the win32 one has no std::thread. The programs link the GCC
# runtime and winpthread statically, so that they need no DLL but Windows' own, and the tests
# run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Win64 keeps its stack aligned to 16 bytes only, and GCC cannot always realign it for a
# 32-byte vector (GCC bug 54412): an aligned move of such a stack slot would fault. GCC 12
# moves the slots it knows to be under-aligned unaligned; the assembler makes every aligned
# vector move an unaligned one, as fast on aligned data, so that no slot of the eight lanes'
# vectors can fault, whatever the optimiser does with them.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The tests run under Wine; the build itself needs none, so without Wine it builds and only
# running the tests fails.
find_program(BALLS_WINE NAMES wine wine64)
if(BALLS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BALLS_WINE})
endif()
