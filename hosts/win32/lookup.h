// lookup: a function of a system library that some versions of Windows (or
// Wine) lack, found at run time instead of imported, so that the program still
// starts where it is missing.
//
// For a test, MORVANE_TEST_REFUSE names what the program is to go without, as
// a system that lacks it: function names (and the other things that refused()
// is asked about) separated by commas. Each refused is said once on the
// standard error ("morvane: for a test, without NAME"), where there is one.
#pragma once

#include <windows.h>

namespace morvane {

// Whether MORVANE_TEST_REFUSE names `name`; says so the first time it does.
bool refused(const char* name);

// The function `name` of `module`; null where the library or the function is
// missing, or refused for a test.
template <class Function>
Function lookup(HMODULE module, const char* name) {
  if (module == nullptr || refused(name)) return nullptr;
  // Through a function type of no arguments: the cast between two function
  // types is then the documented way from GetProcAddress's result.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace morvane
