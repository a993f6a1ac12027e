// The kinds of the ids of the resource library. The build makes a constant of each kind for every id that
// a .res line names (`alert kAlertReplacePlate=997 ...`), in "resources/FOLDER.h".
#pragma once

namespace kv {

using ErrorCode = int;

struct StringId {
    int id = 0;
};

struct IndexedString {
    int list = 0;
    int index = 0;  // from 1
};

struct AlertId {
    int id = 0;
};

}  // namespace kv
