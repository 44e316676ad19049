// Files that hold a plot for a second reading (--fit, the window's redraws, --jobs), and a
// stream for messages said already.
#pragma once

#include <cstdio>

namespace penscope {

// A new temporary file in $TMPDIR (else /tmp), opened for reading and writing, whose name
// is removed at once: nothing is left behind, whatever becomes of the program. Null, with
// errno, when none can be made.
std::FILE* anonymous_temporary_file();
// Copies what is left of `from` into a new anonymous temporary file, rewound; null (with
// errno) when the copy cannot be kept. A failed read of `from` ends the copy and is left in
// read_error.
std::FILE* copy_to_temporary_file(std::FILE* from, int& read_error);
// A stream that takes whatever is written and keeps nothing: the console of a reading whose
// messages were said already.
std::FILE* discarding_stream();

}  // namespace penscope
