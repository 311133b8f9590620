#include "hosts/win32/gothic.h"

#include <windows.h>

#include "hosts/win32/lookup.h"

namespace morvane {

bool loadgothic() {
  static const bool loaded = [] {
    if (refused("AddFontMemResourceEx")) return false;
    const HMODULE program = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(program, L"GOTHIC", MAKEINTRESOURCEW(10));  // RT_RCDATA
    const HGLOBAL resource = found != nullptr ? LoadResource(program, found) : nullptr;
    void* data = resource != nullptr ? LockResource(resource) : nullptr;
    if (data == nullptr) return false;
    DWORD faces = 0;
    // The font stays for the process's life: the system frees it at its end.
    return AddFontMemResourceEx(data, SizeofResource(program, found), nullptr, &faces) != nullptr &&
           faces > 0;
  }();
  return loaded;
}

}  // namespace morvane
