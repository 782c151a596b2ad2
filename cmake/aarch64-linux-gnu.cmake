# Cross build for 64-bit ARM Linux with Debian's cross compilers and the arm64 packages
# of the libraries (dpkg's multiarch folders); the programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries and packages from the cross libc and the multiarch folders of the target
# (found through the library architecture); programs of the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Plain qemu-aarch64 finds the arm64 libc in the multiarch folders; with
# -L /usr/aarch64-linux-gnu every forked child hangs.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
