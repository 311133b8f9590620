// Accessible::Provider: the window's UI Automation provider, through which
// its notifications are raised. It names the window by its caption and gives
// the form's name as its automation id; everything else of the window is the
// system's (its host provider). Disconnected, it answers
// UIA_E_ELEMENTNOTAVAILABLE.
#pragma once

#include <ole2.h>
#include <uiautomationcore.h>
#include <windows.h>

#include "hosts/win32/accessible.h"
#include "hosts/win32/com.h"

namespace morvane {

class Accessible::Provider final : public Unknown<Accessible::Provider, IRawElementProviderSimple> {
 public:
  explicit Provider(Accessible& owner) : owner_(&owner) {}
  // Cuts the provider off from the window for good.
  void disconnect() { owner_ = nullptr; }

  static bool answers(REFIID iid);

  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override;
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** pattern) override;
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override;

 private:
  friend class Unknown<Provider, IRawElementProviderSimple>;
  ~Provider() = default;

  // The start of a method that hands back `out` (com.h).
  template <class Out>
  HRESULT begin(Out* out) const;

  Accessible* owner_;
};

}  // namespace morvane
