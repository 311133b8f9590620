// lookup: a function of a system library that some versions of Windows (or
// Wine) lack, found at run time instead of imported, so that the program still
// starts where it is missing.
#pragma once

#include <windows.h>

namespace morvane {

// The function `name` of `module`; null where the library or the function is
// missing.
template <class Function>
Function lookup(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  // Through a function type of no arguments: the cast between two function
  // types is then the documented way from GetProcAddress's result.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace morvane
