# Cross build for ARM64 Linux with Debian's cross compilers and the :arm64 libraries installed
# beside the native ones (multiarch). scripts/test-arm64 installs them and uses this file.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DSEABRISK_HOST_BUILD=build
# SEABRISK_HOST_BUILD is a native build of the same tree: its generators make the content, since
# they have to run on the build machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(SEABRISK_TRIPLE aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${SEABRISK_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${SEABRISK_TRIPLE}-g++)

# The cross toolchain's own root, then the multiarch folders of the :arm64 packages.
set(CMAKE_FIND_ROOT_PATH /usr/${SEABRISK_TRIPLE})
set(CMAKE_LIBRARY_ARCHITECTURE ${SEABRISK_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# -dev packages that cannot be installed beside their native twin (libpq-dev) are unpacked
# into a folder of their own (scripts/test-arm64 makes it) and searched like the root.
if(SEABRISK_ARM64_SYSROOT)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${SEABRISK_ARM64_SYSROOT})
endif()

# pkg-config reads the ARM64 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${SEABRISK_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Every test and every build step that runs one of our programs goes through the emulator
# (no binfmt registration needed). libc6:arm64 puts the ARM64 loader and libc in the ordinary
# root beside every :arm64 library, so the emulator needs no prefix of its own.
find_program(SEABRISK_QEMU qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SEABRISK_QEMU})

# The phone glue's JVM tests load the ARM64 JVM (openjdk-17-jre-headless:arm64, beside the
# native JDK whose javac builds the jars and whose headers serve both). The headless runtime has
# no libjawt; nothing links AWT, it only has to be found.
set(SEABRISK_ARM64_JAVA_HOME /usr/lib/jvm/java-17-openjdk-arm64)
if(EXISTS ${SEABRISK_ARM64_JAVA_HOME}/lib/server/libjvm.so)
  set(JAVA_JVM_LIBRARY ${SEABRISK_ARM64_JAVA_HOME}/lib/server/libjvm.so CACHE FILEPATH "")
  set(JAVA_AWT_LIBRARY ${SEABRISK_ARM64_JAVA_HOME}/lib/libawt.so CACHE FILEPATH "")
  set(SEABRISK_TARGET_JAVA ${SEABRISK_ARM64_JAVA_HOME}/bin/java)
endif()

# The .deb of this build is for arm64, whatever dpkg says of the build machine.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
