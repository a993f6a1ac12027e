// The names of texts in the resource library. Declare each as a constant beside the code that shows it,
//     constexpr AlertId kAlertReplaceFile{134};
// and a test will check that the library holds it.
#pragma once

namespace kv {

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
