# Third-party libraries, all from Debian packages (scripts/setup-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Boost REQUIRED)
pkg_check_modules(GLIBMM REQUIRED IMPORTED_TARGET glibmm-2.4)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(GLESV1 REQUIRED IMPORTED_TARGET glesv1_cm)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
# SDL2 gives the window, its input and gamepads; X11 the window's native
# handles for its GL surface (WindowGL.cpp) and the window tests' own
# events; its Xext (MIT-SHM) and Xrender the picture shown through the X
# server's shared memory (WindowShm.cpp).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_package(X11 REQUIRED)
if(NOT X11_XShm_FOUND OR NOT X11_Xrender_FOUND)
  message(FATAL_ERROR "X11's MIT-SHM (libxext-dev) or RENDER (libxrender-dev) not found: run scripts/setup-deps")
endif()

# The LZMA SDK ships its C sources beside its headers; the decoder is compiled
# into the engine. The SDK folder itself never goes on the include path (xz's
# headers live beside it): code includes <lzma/LzmaDec.h>.
set(ZOQ_LZMA_SDK_DIR /usr/include/lzma)
if(NOT EXISTS ${ZOQ_LZMA_SDK_DIR}/LzmaDec.c)
  message(FATAL_ERROR "LZMA SDK sources not found in ${ZOQ_LZMA_SDK_DIR}: run scripts/setup-deps")
endif()

if(ZOQ_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(ZOQ_BENCH)
  find_package(benchmark REQUIRED)
endif()
