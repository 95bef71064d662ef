# Cross build for 64-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-x86-64-posix):
# the posix-threads compilers, so std::thread and std::mutex come from winpthreads, and a static
# runtime, so an .exe needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOKIVO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOKIVO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOKIVO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TOKIVO_MINGW_TRIPLET}-windres)

# Libraries, headers and packages come from the target's tree only; programs run on the build host.
set(CMAKE_FIND_ROOT_PATH /usr/${TOKIVO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
