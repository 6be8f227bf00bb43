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

# Squirrel 3.1 with its security fixes. Where the distribution offers none, scripts/setup fetches and patches Debian's
# source, which is built here with the project's compiler and code generation, and so instrumented in a sanitizer build.
set(squirrel_source ${PROJECT_SOURCE_DIR}/build/deps/squirrel)
# Looked for at each build, so that a build folder configured on an older system Squirrel takes the source once fetched.
file(GLOB squirrel_patched CONFIGURE_DEPENDS ${squirrel_source}.version)
if(squirrel_patched)
    file(GLOB squirrel_sources ${squirrel_source}/squirrel/*.cpp ${squirrel_source}/sqstdlib/*.cpp)
    add_library(Squirrel STATIC ${squirrel_sources})
    target_include_directories(Squirrel SYSTEM PUBLIC ${squirrel_source}/include)
    # Its code keeps to its own language level and aliasing rules, and its warnings are not the project's to mend.
    get_target_property(squirrel_options Squirrel COMPILE_OPTIONS)
    list(FILTER squirrel_options EXCLUDE REGEX "^-W")
    set_target_properties(Squirrel PROPERTIES CXX_STANDARD 11 COMPILE_OPTIONS "${squirrel_options};-fno-strict-aliasing;-w")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${squirrel_source}.version)
else()
    find_path(SQUIRREL_INCLUDE_DIR squirrel.h PATH_SUFFIXES squirrel3 squirrel REQUIRED)
    find_library(SQUIRREL_LIBRARY NAMES squirrel3 squirrel REQUIRED)
    find_library(SQUIRREL_STD_LIBRARY NAMES sqstdlib3 sqstdlib REQUIRED)
    add_library(Squirrel INTERFACE)
    target_include_directories(Squirrel SYSTEM INTERFACE ${SQUIRREL_INCLUDE_DIR})
    target_link_libraries(Squirrel INTERFACE ${SQUIRREL_STD_LIBRARY} ${SQUIRREL_LIBRARY})
endif()
