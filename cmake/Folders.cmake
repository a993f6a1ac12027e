# The program is the objects of its folders. They call each other in circles (see Upcalls.h in the
# lower ones), so an executable links them all, through the target `program`.

find_package(Threads REQUIRED)

add_library(program INTERFACE)
target_include_directories(program INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(program INTERFACE Threads::Threads ${CMAKE_DL_LIBS})

set(standard_headers
    <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <optional> <span>
    <string> <string_view> <utility> <vector>)
add_library(standard_headers OBJECT ${PROJECT_SOURCE_DIR}/cmake/Empty.cpp)
target_precompile_headers(standard_headers PRIVATE ${standard_headers})

# Makes every source file under the current folder part of the program, as the target `name`.
#   EXCLUDE    files that are not
#   LIBRARIES  what the folder is compiled and linked against
#   HEADERS    headers to precompile beside the standard ones
function(add_program_folder name)
    cmake_parse_arguments(FOLDER "" "" "EXCLUDE;LIBRARIES;HEADERS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
    list(REMOVE_ITEM sources "" ${FOLDER_EXCLUDE})
    if(NOT sources)
        return()
    endif()
    add_library(${name} OBJECT ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${FOLDER_LIBRARIES})
    if(FOLDER_HEADERS)
        target_precompile_headers(${name} PRIVATE ${standard_headers} ${FOLDER_HEADERS})
    else()
        target_precompile_headers(${name} REUSE_FROM standard_headers)
    endif()
    target_sources(program INTERFACE $<TARGET_OBJECTS:${name}>)
    foreach(library ${FOLDER_LIBRARIES})
        target_link_libraries(program INTERFACE $<LINK_ONLY:${library}>)
    endforeach()
endfunction()

# Plug-ins find the fixed-point routines in the executable, by name.
foreach(pattern FIX* FRAC* LONG* SHORT* X2* NUM2COMP)
    target_link_options(program INTERFACE LINKER:--export-dynamic-symbol=${pattern})
endforeach()
