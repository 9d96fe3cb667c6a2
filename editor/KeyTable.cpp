#include "KeyTable.h"

// clang-format off
// No key plays 92: the backslash takes 93, where the piano's next white key is. ",", "l", ".", ";" and
// "/" carry the bottom row into the next octave and exist only in the editor's map.
const std::array<NoteKey, 38> noteKeys{{
    {'z', 60, true},  {'s', 61, true},  {'x', 62, true},  {'d', 63, true},  {'c', 64, true},
    {'v', 65, true},  {'g', 66, true},  {'b', 67, true},  {'h', 68, true},  {'n', 69, true},
    {'j', 70, true},  {'m', 71, true},
    {',', 72, false}, {'l', 73, false}, {'.', 74, false}, {';', 75, false}, {'/', 76, false},
    {'q', 72, true},  {'2', 73, true},  {'w', 74, true},  {'3', 75, true},  {'e', 76, true},
    {'r', 77, true},  {'5', 78, true},  {'t', 79, true},  {'6', 80, true},  {'y', 81, true},
    {'7', 82, true},  {'u', 83, true},  {'i', 84, true},  {'9', 85, true},  {'o', 86, true},
    {'0', 87, true},  {'p', 88, true},  {'[', 89, true},  {'=', 90, true},  {']', 91, true},
    {'\\', 93, true},
}};
// clang-format on
