// Accessible::Client: the window's client area as an IAccessible, what MSAA
// clients (and UI Automation's bridge to them) read of the window. Its
// children are simple elements, child ids without objects of their own: the
// well, the score, the key help and the status (hosts/win32/accessible.h).
// Its parent, focus and siblings are the system's, from the standard object
// for the client area. Clients across processes may hold it after the window
// has gone: disconnected, it answers RPC_E_DISCONNECTED.
#pragma once

#include <ole2.h>
#include <oleacc.h>
#include <windows.h>

#include "hosts/win32/accessible.h"
#include "hosts/win32/com.h"

namespace morvane {

class Accessible::Client final : public Unknown<Accessible::Client, IAccessible> {
 public:
  // `standard` is the system's object for the client area, or null; the
  // client takes its reference.
  Client(Accessible& owner, IAccessible* standard) : owner_(&owner), standard_(standard) {}
  // Cuts the client off from the window for good.
  void disconnect();

  static bool answers(REFIID iid);

  // IDispatch: no type information; clients use the IAccessible methods.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override;

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  friend class Unknown<Client, IAccessible>;
  ~Client() { disconnect(); }

  // The child id a VARIANT names; -1 for none of ours.
  static LONG idof(const VARIANT& child);

  // The start of a method that hands back `out` (com.h).
  template <class Out>
  HRESULT begin(Out* out) const {
    return prologue(out, owner_ != nullptr, RPC_E_DISCONNECTED);
  }
  // The same for a method about one child: E_INVALIDARG where `child` is
  // none of ours, its id in `id` otherwise.
  template <class Out>
  HRESULT begin(Out* out, const VARIANT& child, LONG& id) const {
    const HRESULT started = begin(out);
    if (started != S_OK) return started;
    id = idof(child);
    return id < 0 ? E_INVALIDARG : S_OK;
  }

  // A text of the child, as `make` gives it for the child's id.
  template <class Make>
  HRESULT text(const VARIANT& child, BSTR* out, Make make) const;
  // A property the child has not.
  HRESULT none(const VARIANT& child, BSTR* out, HRESULT absent = DISP_E_MEMBERNOTFOUND) const;
  // A part's rectangle in screen pixels: the client area for CHILDID_SELF;
  // the status, which shows nothing, an empty one at the score.
  RECT screenplace(LONG id) const;

  Accessible* owner_;
  IAccessible* standard_;
};

}  // namespace morvane
