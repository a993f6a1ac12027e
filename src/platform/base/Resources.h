// The resource library: the *.res files under resources/, and the pictures and help pages beside them.
//
// A .res file is an outline. A line is a row of words, quoted where they hold blanks (inside quotes a
// backslash escapes as in C); a line indented under another is its child; # starts a comment. A line at
// the margin is a resource: its first word is its type and its second its id.
//
//     string kStrProgramName=10002 "Kelvandor"
//     list 1001                  # a list may be continued in other files
//         kStrLoadCurve=60 "load the curve"
//     alert kAlertReplacePlate=997 warning ok-cancel "The plate file “^0” exists already..."
//     error kErrDiskFull=-34 "the disk is full" "Make room on it, or choose another disk."
//     Q4MS 1 "Present-day screen"
//         gamma 2.2
//
// What the words of other types mean is up to the code that reads them.
//
// The name before an id, and before the index of an entry of a list, is the constant that the code uses
// for it: the build writes it into "resources/FOLDER.h", or "resources/errors.h" for an error, and the
// library drops it. An id that the code does not name needs none.
#pragma once

#include <future>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ResourceIds.h"

namespace kv {

// One line of the outline. Asking for what is not there raises kErrResourceNotFound.
struct ResourceNode {
    std::vector<std::string> words;
    std::vector<ResourceNode> children;
    std::string_view file;
    int line = 0;

    const std::string& Word(size_t index) const;
    int Integer(size_t index) const;  // decimal, or hexadecimal after 0x
    double Real(size_t index) const;

    // Children are found by their first word.
    const ResourceNode* FindChild(std::string_view firstWord) const;
    const ResourceNode& Child(std::string_view firstWord) const;

    // Of a resource:
    int Id() const { return Integer(1); }
    const std::string& Name() const { return Word(2); }

    // Says on standard error what is wrong with this line, and raises.
    [[noreturn]] void Reject(std::string_view reason) const;
};

std::vector<ResourceNode> ParseResourceText(std::string_view text, std::string_view file);

// Starts reading the library beside whatever comes next, where the system allows another thread; whoever asks
// for a resource first waits for the rest. Letting go of the answer waits until the reading and its threads
// have ended.
std::future<void> ReadResourcesAside();

// Resources live for the whole run.
const ResourceNode* FindResource(std::string_view type, int id);
const ResourceNode& GetResource(std::string_view type, int id);
std::span<const ResourceNode* const> GetResourcesOfType(std::string_view type);       // by rising id
const ResourceNode* FindNamedResource(std::string_view type, std::string_view name);  // ignores case

// A text that is not there is empty.
std::string LoadString(StringId id);
std::string GetIndexedString(IndexedString id);

}  // namespace kv
