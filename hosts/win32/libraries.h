// Accessible::System: the functions of the accessibility libraries that the
// window's parts call (COM's, BSTRs', MSAA's and UI Automation's), each looked
// up at run time (hosts/win32/lookup.h): Wine exports no
// UiaRaiseNotificationEvent, and a program that imported it would not start
// there. None of the libraries is loaded before the first WM_GETOBJECT.
#pragma once

#include <ole2.h>
#include <oleacc.h>
#include <uiautomationcore.h>
#include <windows.h>

#include <string_view>

#include "hosts/win32/accessible.h"

namespace morvane {

struct Accessible::System {
  HRESULT(WINAPI* coinitializeex)(LPVOID, DWORD) = nullptr;
  void(WINAPI* couninitialize)() = nullptr;
  HRESULT(WINAPI* cocreateinstance)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*) = nullptr;
  BSTR(WINAPI* sysallocstring)(const OLECHAR*) = nullptr;
  void(WINAPI* sysfreestring)(BSTR) = nullptr;
  LRESULT(WINAPI* lresultfromobject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
  HRESULT(WINAPI* createstdaccessibleobject)(HWND, LONG, REFIID, void**) = nullptr;
  LRESULT(WINAPI* uiareturnrawelementprovider)
  (HWND, WPARAM, LPARAM, IRawElementProviderSimple*) = nullptr;
  HRESULT(WINAPI* uiahostproviderfromhwnd)(HWND, IRawElementProviderSimple**) = nullptr;
  HRESULT(WINAPI* uiaraisenotificationevent)
  (IRawElementProviderSimple*, int, int, BSTR, BSTR) = nullptr;
  HRESULT(WINAPI* uiadisconnectprovider)(IRawElementProviderSimple*) = nullptr;
  // The annotation service, once the status has been annotated.
  IAccPropServices* annotations = nullptr;

  // Loads COM's, the BSTRs' and MSAA's libraries and looks up their functions.
  System();
  // UI Automation's functions, looked up the first time a client asks for
  // the window's provider.
  void uiautomation();
  // A new BSTR of `text`; null where oleaut32 is missing or memory is short.
  BSTR string(std::wstring_view text) const;
};

}  // namespace morvane
