// The program's command line and what it says before (or instead of) its
// window. A windowed program has no console of its own: it writes to the
// standard streams it was given (a file, a pipe, a console), else to the
// console of the program that started it, else in a message box.
#pragma once

#include <string>
#include <vector>

namespace morvane {

// The arguments of the process, program name first, in UTF-8.
std::vector<std::string> commandline();
// Writes `out` for the standard output and `err` for the standard error.
void tell(const std::string& out, const std::string& err);

}  // namespace morvane
