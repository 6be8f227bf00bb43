# The kinds of target the project is made of.

# Sets `result` to the C++ sources in `folder` and below, but for the files or subfolders of it that follow.
function(kestrova_sources result folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    foreach(exception IN LISTS ARGN)
        list(FILTER sources EXCLUDE REGEX "/${folder}/${exception}(/|$)")
    endforeach()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# The static library of `folder`. Its headers are included by their paths from the calling directory.
function(kestrova_library name folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PUBLIC;PRIVATE;EXCEPT")
    kestrova_sources(sources ${folder} ${arg_EXCEPT})
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# The library of one folder of src/. It stands on the layer declared before it.
function(kestrova_layer name)
    get_property(layers GLOBAL PROPERTY KESTROVA_LAYERS)
    list(POP_BACK layers below)
    set_property(GLOBAL APPEND PROPERTY KESTROVA_LAYERS ${name})
    kestrova_library(${name} ${name} PUBLIC ${below} ${ARGN})
endfunction()

# Routes a program's `new` and `delete` to the console's heaps, without letting shared libraries (the graphics driver
# above all) bind to them. Sanitizer builds keep the sanitizer's own, and bound the script machine's to the same room.
function(kestrova_use_console_heaps target)
    if(KESTROVA_SANITIZE)
        target_link_libraries(${target} PRIVATE script_heap)
        return()
    endif()
    set(exports ${PROJECT_SOURCE_DIR}/cmake/exports.map)
    target_link_libraries(${target} PRIVATE global_heap)
    target_link_options(${target} PRIVATE -static-libstdc++ LINKER:--version-script=${exports})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${exports})
endfunction()

# A program made from `main` and the libraries that follow, placed at the top of the build folder.
function(kestrova_program name main)
    add_executable(${name} ${main})
    target_link_libraries(${name} PRIVATE ${ARGN})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()
