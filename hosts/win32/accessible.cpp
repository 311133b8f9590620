#include "hosts/win32/accessible.h"

#include <ole2.h>
#include <oleacc.h>
#include <uiautomationcore.h>

#include <string_view>

#include "display/layout.h"
#include "hosts/win32/lookup.h"
#include "hosts/win32/text.h"

namespace morvane {
namespace {

// The identifiers and values of the accessibility API that MinGW's headers
// lack, as Windows' documentation gives them.
// {C12BCD8E-2A8E-4950-8AE7-3625111D58EB}: UI Automation's LiveSetting
// property, as an annotation of an MSAA object.
constexpr GUID livesettingproperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
// {B5F8350B-0548-48B1-A6EE-88BD00B4A5E7}: the annotation service.
constexpr CLSID accpropservices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
// {6E26E776-04F0-495D-80E4-3330352E3169}: IAccPropServices.
constexpr IID accpropservicesinterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr LONG polite = 1;                  // LiveSetting's Polite
constexpr int notificationkindother = 4;    // NotificationKind_Other
constexpr int processingall = 2;            // NotificationProcessing_All
constexpr LONG uiarootobjectid = -25;       // UiaRootObjectId
constexpr PROPERTYID nameproperty = 30005;  // UIA_NamePropertyId
constexpr PROPERTYID automationid = 30011;  // UIA_AutomationIdPropertyId
// UIA_E_ELEMENTNOTAVAILABLE: the element has gone.
constexpr HRESULT elementgone = static_cast<HRESULT>(0x80040201);

// An empty VARIANT, made without oleaut32's VariantInit, which the program
// does not load before a client asks.
void empty(VARIANT* variant) { variant->vt = VT_EMPTY; }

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

LONG objectid(LPARAM lparam) {
  // The id comes in the low 32 bits; on 64-bit Windows the rest may be
  // anything.
  return static_cast<LONG>(static_cast<DWORD>(lparam));
}

}  // namespace

// The functions of the accessibility libraries the window uses, loaded at the
// first WM_GETOBJECT.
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
  IAccPropServices* annotations = nullptr;

  System() {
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

  // UI Automation's functions, looked up the first time a client asks for
  // the window's provider.
  void uiautomation() {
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

  BSTR string(std::wstring_view text) const {
    return sysallocstring != nullptr ? sysallocstring(std::wstring(text).c_str()) : nullptr;
  }
};

// The window's client area as an IAccessible, its children simple elements
// (child ids, no objects of their own). Clients across processes may hold it
// after the window has gone: disconnected, it answers RPC_E_DISCONNECTED.
class Accessible::Client final : public Unknown<Accessible::Client, IAccessible> {
 public:
  Client(Accessible& owner, IAccessible* standard) : owner_(&owner), standard_(standard) {}

  void disconnect() {
    owner_ = nullptr;
    if (standard_ != nullptr) standard_->Release();
    standard_ = nullptr;
  }

  static bool answers(REFIID iid) {
    return IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) ||
           IsEqualIID(iid, __uuidof(IAccessible));
  }

  // IDispatch: no type information; clients use the IAccessible methods.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (parent == nullptr) return E_POINTER;
    *parent = nullptr;
    if (owner_ == nullptr) return RPC_E_DISCONNECTED;
    return standard_ != nullptr ? standard_->get_accParent(parent) : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    if (owner_ == nullptr) return RPC_E_DISCONNECTED;
    *count = children;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (owner_ == nullptr) return RPC_E_DISCONNECTED;
    const LONG id = idof(child);
    if (id <= 0) return E_INVALIDARG;
    return S_FALSE;  // a simple element
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return text(child, name, [this](LONG id) -> std::wstring {
      switch (id) {
        case CHILDID_SELF:
          return widen(layout::caption);
        case well:
          return widen(layout::wellname);
        case score:
          return owner_->window_.text(Label::Label2);
        case help:
          return owner_->window_.text(Label::Label6);
        default:
          return owner_->message_;
      }
    });
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return none(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (idof(child) != well) return none(child, description, S_FALSE);
    return text(child, description, [](LONG) { return widen(layout::welldescription); });
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (role == nullptr) return E_POINTER;
    empty(role);
    if (owner_ == nullptr) return RPC_E_DISCONNECTED;
    const LONG id = idof(child);
    if (id < 0) return E_INVALIDARG;
    static constexpr LONG roles[] = {ROLE_SYSTEM_CLIENT, ROLE_SYSTEM_GRAPHIC,
                                     ROLE_SYSTEM_STATICTEXT, ROLE_SYSTEM_STATICTEXT,
                                     ROLE_SYSTEM_STATUSBAR};
    role->vt = VT_I4;
    role->lVal = roles[id];
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (state == nullptr) return E_POINTER;
    empty(state);
    if (owner_ == nullptr) return RPC_E_DISCONNECTED;
    const LONG id = idof(child);
    if (id < 0) return E_INVALIDARG;
    // The client's focus is the system's to tell.
    if (id == CHILDID_SELF && standard_ != nullptr) return standard_->get_accState(child, state);
    state->vt = VT_I4;
    state->lVal = id == CHILDID_SELF ? STATE_SYSTEM_FOCUSABLE : STATE_SYSTEM_READONLY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return none(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
    if (topic != nullptr) *topic = 0;
    return none(child, file);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return none(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (focus == nullptr) return E_POINTER;
    empty(focus);
    if (owner_ == nullptr) return RPC_E_DISCONNECTED;
    return standard_ != nullptr ? standard_->get_accFocus(focus) : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection == nullptr) return E_POINTER;
    empty(selection);
    return owner_ == nullptr ? RPC_E_DISCONNECTED : DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return none(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
    if (owner_ == nullptr) return RPC_E_DISCONNECTED;
    if (idof(child) == CHILDID_SELF && standard_ != nullptr)
      return standard_->accSelect(flags, child);
    return idof(child) < 0 ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
      return E_POINTER;
    *left = *top = *width = *height = 0;
    if (owner_ == nullptr) return RPC_E_DISCONNECTED;
    const LONG id = idof(child);
    if (id < 0) return E_INVALIDARG;
    const RECT r = screenplace(id);
    *left = r.left;
    *top = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    if (end == nullptr) return E_POINTER;
    empty(end);
    if (owner_ == nullptr) return RPC_E_DISCONNECTED;
    const LONG id = idof(start);
    if (id < 0) return E_INVALIDARG;
    LONG to = 0;
    if (id == CHILDID_SELF) {
      if (direction == NAVDIR_FIRSTCHILD) to = 1;
      if (direction == NAVDIR_LASTCHILD) to = children;
      // The client's siblings are the system's.
      if (to == 0 && standard_ != nullptr) return standard_->accNavigate(direction, start, end);
    } else if (direction == NAVDIR_NEXT && id < children) {
      to = id + 1;
    } else if (direction == NAVDIR_PREVIOUS && id > 1) {
      to = id - 1;
    }
    if (to == 0) return S_FALSE;
    end->vt = VT_I4;
    end->lVal = to;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
    if (hit == nullptr) return E_POINTER;
    empty(hit);
    if (owner_ == nullptr) return RPC_E_DISCONNECTED;
    const POINT at{x, y};
    const RECT client = screenplace(CHILDID_SELF);
    if (!PtInRect(&client, at)) return S_FALSE;
    hit->vt = VT_I4;
    hit->lVal = CHILDID_SELF;
    for (LONG id = 1; id <= children; ++id) {
      const RECT r = screenplace(id);
      if (PtInRect(&r, at)) hit->lVal = id;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (owner_ == nullptr) return RPC_E_DISCONNECTED;
    return idof(child) < 0 ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  friend class Unknown<Client, IAccessible>;
  ~Client() { disconnect(); }

  // The child id a VARIANT names; -1 for none of ours.
  static LONG idof(const VARIANT& child) {
    if (child.vt != VT_I4 || child.lVal < CHILDID_SELF || child.lVal > children) return -1;
    return child.lVal;
  }

  template <class Make>
  HRESULT text(const VARIANT& child, BSTR* out, Make make) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (owner_ == nullptr) return RPC_E_DISCONNECTED;
    const LONG id = idof(child);
    if (id < 0) return E_INVALIDARG;
    *out = owner_->system_->string(make(id));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  // A property the child has not.
  HRESULT none(const VARIANT& child, BSTR* out, HRESULT absent = DISP_E_MEMBERNOTFOUND) const {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (owner_ == nullptr) return RPC_E_DISCONNECTED;
    return idof(child) < 0 ? E_INVALIDARG : absent;
  }

  // A part's rectangle in screen pixels: the client area for CHILDID_SELF;
  // the status, which shows nothing, an empty one at the score.
  RECT screenplace(LONG id) const {
    Window& window = owner_->window_;
    RECT r{};
    if (id == CHILDID_SELF) {
      GetClientRect(window.handle(), &r);
    } else {
      r = window.place(static_cast<Child>(id));
    }
    MapWindowPoints(window.handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  Accessible* owner_;
  IAccessible* standard_;
};

// The window's UI Automation provider, through which its notifications are
// raised; everything else of the window is the system's (its host provider).
class Accessible::Provider final : public Unknown<Accessible::Provider, IRawElementProviderSimple> {
 public:
  explicit Provider(Accessible& owner) : owner_(&owner) {}
  void disconnect() { owner_ = nullptr; }

  static bool answers(REFIID iid) {
    return IsEqualIID(iid, __uuidof(IUnknown)) ||
           IsEqualIID(iid, __uuidof(IRawElementProviderSimple));
  }

  HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
    if (options == nullptr) return E_POINTER;
    *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider |
                                            ProviderOptions_UseComThreading);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** pattern) override {
    if (pattern == nullptr) return E_POINTER;
    *pattern = nullptr;
    return owner_ == nullptr ? elementgone : S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override {
    if (value == nullptr) return E_POINTER;
    empty(value);
    if (owner_ == nullptr) return elementgone;
    // The window is named by its caption, its automation id the form's name;
    // the rest is the host provider's.
    if (property == nameproperty || property == automationid) {
      value->vt = VT_BSTR;
      value->bstrVal = owner_->system_->string(
          property == nameproperty ? widen(layout::caption) : std::wstring(L"Formmain"));
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override {
    if (host == nullptr) return E_POINTER;
    *host = nullptr;
    if (owner_ == nullptr) return elementgone;
    const auto make = owner_->system_->uiahostproviderfromhwnd;
    return make != nullptr ? make(owner_->window_.handle(), host) : S_OK;
  }

 private:
  friend class Unknown<Provider, IRawElementProviderSimple>;
  ~Provider() = default;
  Accessible* owner_;
};

bool Accessible::asksus(LPARAM lparam) {
  const LONG id = objectid(lparam);
  return id == OBJID_CLIENT || id == uiarootobjectid;
}

Accessible::Accessible(Window& window) : window_(window), system_(std::make_unique<System>()) {
  // The window's thread is a single-threaded apartment, as a thread with
  // windows and a message loop is to be; a client's calls come through it.
  if (system_->coinitializeex != nullptr) {
    const HRESULT started = system_->coinitializeex(nullptr, COINIT_APARTMENTTHREADED);
    com_ = SUCCEEDED(started);
  }
}

Accessible::~Accessible() {
  const HWND window = window_.handle();
  if (client_ != nullptr) {
    client_->disconnect();
    client_->Release();
  }
  if (provider_ != nullptr) {
    // The window's provider is given back to the system, as its documentation
    // asks of a window that goes.
    if (system_->uiareturnrawelementprovider != nullptr)
      system_->uiareturnrawelementprovider(window, 0, 0, nullptr);
    if (system_->uiadisconnectprovider != nullptr) system_->uiadisconnectprovider(provider_);
    provider_->disconnect();
    provider_->Release();
  }
  if (IAccPropServices* annotations = system_->annotations) {
    MSAAPROPID property = livesettingproperty;
    annotations->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), status, &property, 1);
    annotations->Release();
  }
  if (com_ && system_->couninitialize != nullptr) system_->couninitialize();
}

LRESULT Accessible::answer(WPARAM wparam, LPARAM lparam) {
  const HWND window = window_.handle();
  const LONG id = objectid(lparam);
  if (id == OBJID_CLIENT) {
    if (system_->lresultfromobject == nullptr) return 0;
    if (client_ == nullptr) {
      IAccessible* standard = nullptr;
      if (system_->createstdaccessibleobject != nullptr) {
        system_->createstdaccessibleobject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&standard));
      }
      client_ = new Client(*this, standard);
      scoretold_ = window_.text(Label::Label2);
    }
    if (!annotated_ && com_ && system_->cocreateinstance != nullptr) {
      // Asked once: the status is a polite live region.
      annotated_ = true;
      IAccPropServices* annotations = nullptr;
      if (SUCCEEDED(system_->cocreateinstance(accpropservices, nullptr, CLSCTX_INPROC_SERVER,
                                              accpropservicesinterface,
                                              reinterpret_cast<void**>(&annotations)))) {
        VARIANT setting{};
        setting.vt = VT_I4;
        setting.lVal = polite;
        annotations->SetHwndProp(window, static_cast<DWORD>(OBJID_CLIENT), status,
                                 livesettingproperty, setting);
        system_->annotations = annotations;
      }
    }
    return system_->lresultfromobject(__uuidof(IAccessible), wparam,
                                      static_cast<IAccessible*>(client_));
  }
  if (id == uiarootobjectid) {
    system_->uiautomation();
    if (system_->uiareturnrawelementprovider == nullptr) return 0;
    if (provider_ == nullptr) provider_ = new Provider(*this);
    return system_->uiareturnrawelementprovider(window, wparam, lparam, provider_);
  }
  return 0;
}

void Accessible::tell(const std::wstring& message, const std::wstring& score) {
  const HWND window = window_.handle();
  message_ = message;
  if (client_ != nullptr) {
    if (score != scoretold_) {
      scoretold_ = score;
      NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, Child::score);
    }
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, window, OBJID_CLIENT, status);
  }
  if (provider_ != nullptr && system_->uiaraisenotificationevent != nullptr) {
    const BSTR text = system_->string(message);
    const BSTR activity = system_->string(L"Morvane");
    system_->uiaraisenotificationevent(provider_, notificationkindother, processingall, text,
                                       activity);
    if (system_->sysfreestring != nullptr) {
      system_->sysfreestring(text);
      system_->sysfreestring(activity);
    }
  }
}

}  // namespace morvane
