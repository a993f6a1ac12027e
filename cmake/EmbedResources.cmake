# Run as a script: writes OUTPUT, a source file that holds every file under RESOURCES.

file(GLOB_RECURSE files RELATIVE ${RESOURCES} ${RESOURCES}/*)
list(SORT files)
set(definitions "")
set(entries "")
set(number 0)
foreach(path ${files})
    file(READ ${RESOURCES}/${path} text)
    string(APPEND definitions "constexpr char kFile${number}[] = R\"embedded(${text})embedded\";\n")
    string(APPEND entries "    {\"${path}\", {kFile${number}, sizeof kFile${number} - 1}},\n")
    math(EXPR number "${number} + 1")
endforeach()

file(WRITE ${OUTPUT} "#include \"host/EmbeddedFiles.h\"
namespace host {
${definitions}
constexpr EmbeddedFile kFiles[] = {
${entries}};
std::span<const EmbeddedFile> EmbeddedFiles() { return kFiles; }
}
")
