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

# Squirrel 3.1 with its security fixes and a patch of the project's own, which a system's package lacks: scripts/setup
# fetches Debian's source and patches it, and it is built here with the project's compiler and code generation, and so
# instrumented in a sanitizer build.
set(squirrel_source ${PROJECT_SOURCE_DIR}/build/deps/squirrel)
# Looked for at each build, so that a build folder configured before the source was fetched takes it once it is there.
file(GLOB squirrel_patched CONFIGURE_DEPENDS ${squirrel_source}.version)
if(NOT squirrel_patched)
    message(FATAL_ERROR "Squirrel's patched source is not in build/deps: scripts/setup fetches it.")
endif()
file(GLOB squirrel_sources ${squirrel_source}/squirrel/*.cpp ${squirrel_source}/sqstdlib/*.cpp)
add_library(Squirrel STATIC ${squirrel_sources})
target_include_directories(Squirrel SYSTEM PUBLIC ${squirrel_source}/include)
# Its code keeps to its own language level and aliasing rules, and its warnings are not the project's to mend. A
# script's integers wrap on overflow in every build, and so the sanitizers do not look for signed overflow there.
get_target_property(squirrel_options Squirrel COMPILE_OPTIONS)
list(FILTER squirrel_options EXCLUDE REGEX "^-W")
list(APPEND squirrel_options -fno-strict-aliasing -fwrapv -w)
if(KESTROVA_SANITIZE)
    list(APPEND squirrel_options -fno-sanitize=signed-integer-overflow)
endif()
set_target_properties(Squirrel PROPERTIES CXX_STANDARD 11 COMPILE_OPTIONS "${squirrel_options}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${squirrel_source}.version)
# In the fuzz targets the machine runs a bounded count of instructions for each input, so that a script's endless loop
# ends in an error that no `try` can hold off; no other build counts them.
if(KESTROVA_FUZZ)
    target_compile_definitions(Squirrel PRIVATE SQ_FUZZ_INSTRUCTION_BUDGET=1000000)
endif()
