# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
# Cross-built Qt and libraries live outside the sysroot: QIVTESK_MINGW_PREFIXES (a list, through
# the environment so try_compile sees it too) adds their prefixes. Kept in the cache for when the
# build tree reconfigures itself without that environment.
if(DEFINED ENV{QIVTESK_MINGW_PREFIXES})
    set(QIVTESK_MINGW_PREFIXES "$ENV{QIVTESK_MINGW_PREFIXES}" CACHE INTERNAL "")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${QIVTESK_MINGW_PREFIXES})
# pkg-config sees the target's libraries only, never the host's (the Linux libmdb).
set(_pkgconfig_dirs "")
foreach(prefix IN LISTS QIVTESK_MINGW_PREFIXES)
    list(APPEND _pkgconfig_dirs "${prefix}/lib/pkgconfig")
endforeach()
string(REPLACE ";" ":" _pkgconfig_dirs "${_pkgconfig_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_pkgconfig_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
