/*
 * Fills the table of library functions at run time, three libraries in the constructor and UI
 * Automation's on demand. What is missing stays null, so a caller tests a pointer before using it,
 * as string does. The libraries are not unloaded here, which keeps the pointers valid.
 */
#include "hosts/win32/libraries.h"

#include <string>

#include "hosts/win32/lookup.h"

namespace morvane {

Accessible::System::System() {
  const HMODULE ole32 = LoadLibraryW(L"ole32.dll");
  coinitializeex = lookup<decltype(coinitializeex)>(ole32, "CoInitializeEx");
  couninitialize = lookup<decltype(couninitialize)>(ole32, "CoUninitialize");
  cocreateinstance = lookup<decltype(cocreateinstance)>(ole32, "CoCreateInstance");
  const HMODULE oleaut32 = LoadLibraryW(L"oleaut32.dll");
  sysallocstring = lookup<decltype(sysallocstring)>(oleaut32, "SysAllocString");
  sysfreestring = lookup<decltype(sysfreestring)>(oleaut32, "SysFreeString");
  const HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
  lresultfromobject = lookup<decltype(lresultfromobject)>(oleacc, "LresultFromObject");
  createstdaccessibleobject =
      lookup<decltype(createstdaccessibleobject)>(oleacc, "CreateStdAccessibleObject");
}

void Accessible::System::uiautomation() {
  // This pointer is looked up last, so once it is set the others have been tried too; while it is
  // null, another call tries again.
  if (uiareturnrawelementprovider != nullptr) return;
  const HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
  uiahostproviderfromhwnd =
      lookup<decltype(uiahostproviderfromhwnd)>(core, "UiaHostProviderFromHwnd");
  uiaraisenotificationevent =
      lookup<decltype(uiaraisenotificationevent)>(core, "UiaRaiseNotificationEvent");
  uiadisconnectprovider = lookup<decltype(uiadisconnectprovider)>(core, "UiaDisconnectProvider");
  uiareturnrawelementprovider =
      lookup<decltype(uiareturnrawelementprovider)>(core, "UiaReturnRawElementProvider");
}

BSTR Accessible::System::string(std::wstring_view text) const {
  // The view need not end in a null, which SysAllocString reads up to, so it is copied into a
  // wstring first.
  return sysallocstring != nullptr ? sysallocstring(std::wstring(text).c_str()) : nullptr;
}

}  // namespace morvane
