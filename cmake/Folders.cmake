# The program is the objects of its folders. They call each other in circles (see Upcalls.h in the
# lower ones), so an executable links them all, through the target `program`.

find_package(Threads REQUIRED)

add_library(program INTERFACE)
target_include_directories(program INTERFACE ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)

# The constants that the resources name: "resources/FOLDER.h" for the ids of resources/FOLDER, and
# "resources/errors.h" for the error codes.
file(GLOB resource_folders CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/resources
     ${PROJECT_SOURCE_DIR}/resources/*)
set(resource_headers ${PROJECT_BINARY_DIR}/generated/resources/errors.h)
foreach(folder ${resource_folders})
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/resources/${folder})
        list(APPEND resource_headers ${PROJECT_BINARY_DIR}/generated/resources/${folder}.h)
    endif()
endforeach()
file(GLOB_RECURSE resource_texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.res)
add_custom_command(OUTPUT ${resource_headers}
    COMMAND ${CMAKE_COMMAND} -DRESOURCES=${PROJECT_SOURCE_DIR}/resources -DOUTPUT=${PROJECT_BINARY_DIR}/generated
            -P ${PROJECT_SOURCE_DIR}/cmake/ResourceNames.cmake
    DEPENDS ${resource_texts} ${PROJECT_SOURCE_DIR}/cmake/ResourceNames.cmake
    COMMENT "Naming the resources")
add_custom_target(resource_names DEPENDS ${resource_headers})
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
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
    add_dependencies(${name} resource_names)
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
