#include "hosts/win32/provider.h"

#include <string>

#include "display/layout.h"
#include "hosts/win32/libraries.h"
#include "hosts/win32/text.h"

namespace morvane {
namespace {

// The identifiers and values of UI Automation that MinGW's headers lack, as
// Windows' documentation gives them.
constexpr PROPERTYID nameproperty = 30005;  // UIA_NamePropertyId
constexpr PROPERTYID automationid = 30011;  // UIA_AutomationIdPropertyId
// UIA_E_ELEMENTNOTAVAILABLE: the element has gone.
constexpr HRESULT elementgone = static_cast<HRESULT>(0x80040201);

}  // namespace

template <class Out>
HRESULT Accessible::Provider::begin(Out* out) const {
  return prologue(out, owner_ != nullptr, elementgone);
}

bool Accessible::Provider::answers(REFIID iid) {
  return IsEqualIID(iid, __uuidof(IUnknown)) ||
         IsEqualIID(iid, __uuidof(IRawElementProviderSimple));
}

HRESULT Accessible::Provider::get_ProviderOptions(ProviderOptions* options) {
  if (options == nullptr) return E_POINTER;
  *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider |
                                          ProviderOptions_UseComThreading);
  return S_OK;
}

HRESULT Accessible::Provider::GetPatternProvider(PATTERNID, IUnknown** pattern) {
  return begin(pattern);
}

HRESULT Accessible::Provider::GetPropertyValue(PROPERTYID property, VARIANT* value) {
  if (const HRESULT started = begin(value); started != S_OK) return started;
  // The window is named by its caption, its automation id the form's name;
  // the rest is the host provider's.
  if (property == nameproperty || property == automationid) {
    value->vt = VT_BSTR;
    value->bstrVal = owner_->system_->string(
        widen(property == nameproperty ? layout::caption : layout::formname));
  }
  return S_OK;
}

HRESULT Accessible::Provider::get_HostRawElementProvider(IRawElementProviderSimple** host) {
  if (const HRESULT started = begin(host); started != S_OK) return started;
  const auto make = owner_->system_->uiahostproviderfromhwnd;
  return make != nullptr ? make(owner_->window_.hwnd(), host) : S_OK;
}

}  // namespace morvane
