# The kinds of target the project is made of.

# Sets `result` to the C++ sources in `folder` and below.
function(kestrova_sources result folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# A static library, or one of headers alone when there are no sources.
function(kestrova_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "INCLUDE" "SOURCES;PUBLIC;PRIVATE")
    if(arg_SOURCES)
        add_library(${name} STATIC ${arg_SOURCES})
        target_include_directories(${name} PUBLIC ${arg_INCLUDE})
        target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${arg_INCLUDE})
        target_link_libraries(${name} INTERFACE ${arg_PUBLIC})
    endif()
endfunction()

# The library of one folder of src/. It stands on the layer declared before it.
function(kestrova_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PUBLIC;PRIVATE;EXCEPT")
    get_property(layers GLOBAL PROPERTY KESTROVA_LAYERS)
    list(POP_BACK layers below)
    set_property(GLOBAL APPEND PROPERTY KESTROVA_LAYERS ${name})

    kestrova_sources(sources ${PROJECT_SOURCE_DIR}/src/${name})
    foreach(file IN LISTS arg_EXCEPT)
        list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${name}/${file})
    endforeach()
    kestrova_library(${name} SOURCES ${sources} INCLUDE ${PROJECT_SOURCE_DIR}/src
        PUBLIC ${below} ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# Routes a program's `new` and `delete` to the console's heaps, without letting shared libraries (the graphics driver
# above all) bind to them. Sanitizer builds keep the sanitizer's own.
function(kestrova_use_console_heaps target)
    if(KESTROVA_SANITIZE OR NOT TARGET global_heap)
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
