# Everything comes from the distribution; scripts/setup installs it.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(Freetype REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(Epoxy REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(Stb REQUIRED IMPORTED_TARGET stb)

find_file(KESTROVA_FONT DejaVuSans.ttf PATH_SUFFIXES share/fonts/truetype/dejavu share/fonts/dejavu-sans-fonts
    share/fonts/dejavu share/fonts/TTF DOC "The TrueType font of the tests and of the sample game" REQUIRED)

# Where the distribution has no Squirrel package to install, scripts/setup unpacks one here.
set(unpacked ${PROJECT_SOURCE_DIR}/build/deps/usr)
set(unpacked_libraries ${unpacked}/lib/${CMAKE_LIBRARY_ARCHITECTURE})
find_path(SQUIRREL_INCLUDE_DIR squirrel.h PATHS ${unpacked}/include PATH_SUFFIXES squirrel3 squirrel REQUIRED)
find_library(SQUIRREL_LIBRARY NAMES squirrel3 squirrel PATHS ${unpacked_libraries} REQUIRED)
find_library(SQUIRREL_STD_LIBRARY NAMES sqstdlib3 sqstdlib PATHS ${unpacked_libraries} REQUIRED)
add_library(Squirrel INTERFACE)
target_include_directories(Squirrel SYSTEM INTERFACE ${SQUIRREL_INCLUDE_DIR})
target_link_libraries(Squirrel INTERFACE ${SQUIRREL_STD_LIBRARY} ${SQUIRREL_LIBRARY})
# An RPATH, unlike a RUNPATH, also lets the one unpacked library find the other.
target_link_options(Squirrel INTERFACE LINKER:--disable-new-dtags)
