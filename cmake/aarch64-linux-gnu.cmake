# The tree for 64-bit ARM Linux (a phone's processor), with clang and LLVM's linker, on the
# sysroot that tools/arm64-sysroot makes; its binaries run under qemu's user-mode emulator, so
# ctest, the pack generator and the tests that start the game work as on the build machine.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DPELLMORE_ARM64_CACHE=$(tools/arm64-sysroot)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

if(NOT PELLMORE_ARM64_CACHE)
  if(DEFINED ENV{PELLMORE_ARM64_CACHE})
    set(PELLMORE_ARM64_CACHE $ENV{PELLMORE_ARM64_CACHE})
  else()
    message(FATAL_ERROR "PELLMORE_ARM64_CACHE: the folder tools/arm64-sysroot printed")
  endif()
endif()
set(PELLMORE_ARM64_CACHE ${PELLMORE_ARM64_CACHE} CACHE PATH "tools/arm64-sysroot's folder")
# The try-compiles re-read this file in a project of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELLMORE_ARM64_CACHE)
set(PELLMORE_SYSROOT ${PELLMORE_ARM64_CACHE}/sysroot)

find_program(PELLMORE_CROSS_CLANG NAMES clang-14 clang REQUIRED)
find_program(PELLMORE_CROSS_CLANGXX NAMES clang++-14 clang++ REQUIRED)
set(CMAKE_C_COMPILER ${PELLMORE_CROSS_CLANG})
set(CMAKE_CXX_COMPILER ${PELLMORE_CROSS_CLANGXX})
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_SYSROOT ${PELLMORE_SYSROOT})
set(CMAKE_EXE_LINKER_FLAGS_INIT -fuse-ld=lld)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -fuse-ld=lld)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -fuse-ld=lld)

# Libraries, headers and .pc files from the sysroot only; programs (javac, the JDK's jar) from
# this machine.
set(CMAKE_FIND_ROOT_PATH ${PELLMORE_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR}
    "${PELLMORE_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${PELLMORE_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${PELLMORE_SYSROOT})
set(ENV{PKG_CONFIG_PATH} "")
# The ARM JDK's headers and libjvm; bytecode is the same on both, so this machine's javac builds
# the jars.
set(PELLMORE_ARM64_JDK ${PELLMORE_SYSROOT}/usr/lib/jvm/java-17-openjdk-arm64)
set(JAVA_INCLUDE_PATH ${PELLMORE_ARM64_JDK}/include CACHE PATH "")
set(JAVA_INCLUDE_PATH2 ${PELLMORE_ARM64_JDK}/include/linux CACHE PATH "")
set(JAVA_JVM_LIBRARY ${PELLMORE_ARM64_JDK}/lib/server/libjvm.so CACHE FILEPATH "")

# -L: the emulated loader and libraries come from the sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${PELLMORE_ARM64_CACHE}/qemu/usr/bin/qemu-aarch64-static -L ${PELLMORE_SYSROOT})
