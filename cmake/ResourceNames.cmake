# Run as a script: writes OUTPUT/resources/FOLDER.h for each folder under RESOURCES, with a constant for each
# id that a line of its .res files names (`dialog kViewRipple=9000 "Ripple"`, and in a list `kStrNone=3 "None"`),
# and OUTPUT/resources/errors.h with those of the errors of every folder. A header is only written when it
# changes, so that a new text recompiles only what uses its folder.

cmake_policy(VERSION 3.25)

file(GLOB folders RELATIVE ${RESOURCES} ${RESOURCES}/*)
list(SORT folders)
set(names "")
set(all_errors "")

function(write_if_changed path text)
    if(EXISTS ${path})
        file(READ ${path} old)
        if(old STREQUAL text)
            return()
        endif()
    endif()
    file(WRITE ${path} "${text}")
endfunction()

foreach(folder ${folders})
    if(NOT IS_DIRECTORY ${RESOURCES}/${folder})
        continue()
    endif()
    file(GLOB_RECURSE files RELATIVE ${RESOURCES} ${RESOURCES}/${folder}/*.res)
    list(SORT files)
    set(constants "")
    foreach(path ${files})
        file(READ ${RESOURCES}/${path} text)
        # Only the first words of a line matter here; these would upset CMake's lists.
        string(REGEX REPLACE "[][;\\]" " " text "${text}")
        string(REPLACE "\n" ";" lines "${text}")
        set(number 0)
        set(list_id "")
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            if(line MATCHES "^([A-Za-z0-9]+) +(([A-Za-z_][A-Za-z0-9_]*)=)?(-?[0-9]+|0x[0-9A-Fa-f]+)")
                set(type ${CMAKE_MATCH_1})
                set(name "${CMAKE_MATCH_3}")
                set(id ${CMAKE_MATCH_4})
                set(list_id "")
                if(type STREQUAL "list")
                    set(list_id ${id})
                endif()
                if(name STREQUAL "")
                    continue()
                endif()
                if(type STREQUAL "string")
                    set(constant "constexpr StringId ${name}{${id}};")
                elseif(type STREQUAL "alert")
                    set(constant "constexpr AlertId ${name}{${id}};")
                elseif(type STREQUAL "error")
                    set(constant "constexpr ErrorCode ${name} = ${id};")
                else()
                    set(constant "constexpr int ${name} = ${id};  // ${type}")
                endif()
            elseif(line MATCHES "^ +(([A-Za-z_][A-Za-z0-9_]*)=)?([0-9]+)" AND NOT list_id STREQUAL "")
                set(name "${CMAKE_MATCH_2}")
                set(index ${CMAKE_MATCH_3})
                if(name STREQUAL "" OR NOT line MATCHES "^    [^ ]")
                    continue()
                endif()
                set(constant "constexpr IndexedString ${name}{${list_id}, ${index}};")
            else()
                if(line MATCHES "^[^ #]")
                    set(list_id "")
                endif()
                continue()
            endif()
            if(NOT name MATCHES "^k[A-Z]")
                message(FATAL_ERROR "resources/${path}:${number}: ${name} does not start with k and a capital")
            endif()
            if(name IN_LIST names)
                message(FATAL_ERROR "resources/${path}:${number}: ${name} names another id already")
            endif()
            list(APPEND names ${name})
            if(type STREQUAL "error" AND list_id STREQUAL "")
                string(APPEND all_errors "${constant}\n")
            else()
                string(APPEND constants "${constant}\n")
            endif()
        endforeach()
    endforeach()
    write_if_changed(${OUTPUT}/resources/${folder}.h "// The ids that resources/${folder} names, made by the build from its .res files.
#pragma once

#include \"platform/base/ResourceIds.h\"

namespace kv {

${constants}
}  // namespace kv
")
endforeach()

write_if_changed(${OUTPUT}/resources/errors.h "// The error codes that the .res files name, made by the build from their error lines.
#pragma once

#include \"platform/base/ResourceIds.h\"

namespace kv {

${all_errors}
}  // namespace kv
")
