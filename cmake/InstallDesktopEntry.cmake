# Run by cmake --install, after ENTRY, WORK, BINDIR and APPLICATIONS are set: installs the desktop entry ENTRY
# with the installed program's path in its Exec line, so that a desktop finds the program under any prefix.
# A desktop leaves out an entry whose program is not on its PATH, as /opt/kelvandor/bin seldom is.

# A relative prefix lies in the folder that cmake --install was started in, where a desktop does not look.
foreach(folder BINDIR APPLICATIONS)
    if(NOT IS_ABSOLUTE "${${folder}}")
        set(${folder} "${CMAKE_INSTALL_PREFIX}/${${folder}}")
    endif()
    get_filename_component(${folder} "${${folder}}" ABSOLUTE)
endforeach()

# Quoted as an argument of the Exec key, whose string escapes come first: a backslash is written four times.
set(program "${BINDIR}/kelvandor")
string(REPLACE "\\" "\\\\\\\\" program "${program}")
foreach(character "\"" "`" "$")
    string(REPLACE "${character}" "\\\\${character}" program "${program}")
endforeach()
string(REPLACE "%" "%%" program "${program}")

file(READ "${ENTRY}" entry)
string(REPLACE "\nExec=kelvandor " "\nExec=\"${program}\" " entry "${entry}")
# A folder for each place, so that installations side by side do not take each other's entry.
string(MD5 place "$ENV{DESTDIR}${APPLICATIONS}")
file(WRITE "${WORK}/${place}/kelvandor.desktop" "${entry}")
file(INSTALL DESTINATION "${APPLICATIONS}" TYPE FILE FILES "${WORK}/${place}/kelvandor.desktop")
