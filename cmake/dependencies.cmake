# Every library of the client, found through pkg-config and bundled into one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(QD_PKGS REQUIRED IMPORTED_TARGET
  sdl2 SDL2_image SDL2_ttf SDL2_net gl glu openal vorbisfile cal3d
  libxml-2.0 zlib minizip liblzma libpng openssl nlohmann_json)

add_library(qd_deps INTERFACE)
target_link_libraries(qd_deps INTERFACE PkgConfig::QD_PKGS Threads::Threads ${CMAKE_DL_LIBS})
# Debian's cal3d exports no type information for its classes, which UBSan's vptr check needs at link time.
if(QD_SANITIZE OR QD_FUZZ)
  target_compile_options(qd_deps INTERFACE -fno-sanitize=vptr)
endif()
