#pragma once
// yamakaze-save: looks at and changes the game's save store from the command line.
//
//   yamakaze-save [--data-dir DIR] [--assets DIR] list | get KEY | set KEY [TYPE] VALUE | export [FILE]
//                 | import FILE [--replace] | import --from FOLDER [--keys DIR] | reset
//
// It verifies values with the same key material as the game: the key names come from the game's
// key-holder template in the assets, the key files from the data folder (never changed, never shown).
#include <iosfwd>
#include <string>
#include <vector>

namespace savetool {

/// Exit codes: the command did what it said / failed and changed nothing / did its work but some
/// stored values do not verify (they were left out or not shown, and are named on the error stream).
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitUnverified = 2;

/// Runs one command line (`args` without the program name); output goes to `out`, messages to `err`.
int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace savetool
