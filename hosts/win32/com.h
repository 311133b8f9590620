// What the window's two COM objects share (hosts/win32/client.h, provider.h):
// their IUnknown, the start of every method that hands something back, and an
// empty VARIANT.
#pragma once

#include <ole2.h>

#include <type_traits>

namespace morvane {

// An empty VARIANT, made without oleaut32's VariantInit, which the program
// does not load before a client asks.
inline void empty(VARIANT* variant) { variant->vt = VT_EMPTY; }

// The start of a method that hands back `out`: E_POINTER where there is no
// place for it, otherwise `out` cleared; then `gone` where the object is no
// longer connected to the window; S_OK to go on.
template <class Out>
HRESULT prologue(Out* out, bool connected, HRESULT gone) {
  if (out == nullptr) return E_POINTER;
  if constexpr (std::is_same_v<Out, VARIANT>) {
    empty(out);
  } else {
    *out = Out{};
  }
  return connected ? S_OK : gone;
}

// The IUnknown of a COM object of ours: it answers for `Interface` where
// Self::answers(iid) says so, and deletes itself at its last Release.
template <class Self, class Interface>
class Unknown : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (!Self::answers(iid)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete static_cast<Self*>(this);
    return static_cast<ULONG>(left);
  }

 protected:
  ~Unknown() = default;

 private:
  LONG references_ = 1;
};

}  // namespace morvane
