#include "hosts/win32/accessible.h"

#include <ole2.h>
#include <oleacc.h>
#include <uiautomationcore.h>

#include "display/layout.h"
#include "hosts/win32/client.h"
#include "hosts/win32/libraries.h"
#include "hosts/win32/provider.h"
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
constexpr LONG polite = 1;                // LiveSetting's Polite
constexpr int notificationkindother = 4;  // NotificationKind_Other
constexpr int processingall = 2;          // NotificationProcessing_All
constexpr LONG uiarootobjectid = -25;     // UiaRootObjectId

LONG objectid(LPARAM lparam) {
  // The id comes in the low 32 bits; on 64-bit Windows the rest may be
  // anything.
  return static_cast<LONG>(static_cast<DWORD>(lparam));
}

}  // namespace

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
  const HWND window = window_.hwnd();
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
  const LONG id = objectid(lparam);
  if (id == OBJID_CLIENT) return answerclient(wparam);
  if (id == uiarootobjectid) {
    system_->uiautomation();
    if (system_->uiareturnrawelementprovider == nullptr) return 0;
    if (provider_ == nullptr) provider_ = new Provider(*this);
    return system_->uiareturnrawelementprovider(window_.hwnd(), wparam, lparam, provider_);
  }
  return 0;
}

LRESULT Accessible::answerclient(WPARAM wparam) {
  if (system_->lresultfromobject == nullptr) return 0;
  if (client_ == nullptr) {
    IAccessible* standard = nullptr;
    if (system_->createstdaccessibleobject != nullptr) {
      system_->createstdaccessibleobject(window_.hwnd(), OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&standard));
    }
    client_ = new Client(*this, standard);
    scoretold_ = window_.text(Label::Label2);
  }
  annotate();
  return system_->lresultfromobject(__uuidof(IAccessible), wparam,
                                    static_cast<IAccessible*>(client_));
}

void Accessible::annotate() {
  if (annotated_ || !com_ || system_->cocreateinstance == nullptr) return;
  // Asked once, whatever the answer.
  annotated_ = true;
  IAccPropServices* annotations = nullptr;
  if (FAILED(system_->cocreateinstance(accpropservices, nullptr, CLSCTX_INPROC_SERVER,
                                       accpropservicesinterface,
                                       reinterpret_cast<void**>(&annotations))))
    return;
  VARIANT setting{};
  setting.vt = VT_I4;
  setting.lVal = polite;
  annotations->SetHwndProp(window_.hwnd(), static_cast<DWORD>(OBJID_CLIENT), status,
                           livesettingproperty, setting);
  system_->annotations = annotations;
}

void Accessible::tell(const std::wstring& message, const std::wstring& score) {
  const HWND window = window_.hwnd();
  message_ = message;
  if (client_ != nullptr) {
    if (score != scoretold_) {
      scoretold_ = score;
      NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, Child::score);
    }
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, window, OBJID_CLIENT, status);
  }
  if (provider_ != nullptr && system_->uiaraisenotificationevent != nullptr) {
    // The activity, which a screen reader may group notifications by, is the
    // program's: the message box's title.
    const BSTR text = system_->string(message);
    const BSTR activity = system_->string(widen(layout::messagetitle));
    system_->uiaraisenotificationevent(provider_, notificationkindother, processingall, text,
                                       activity);
    if (system_->sysfreestring != nullptr) {
      system_->sysfreestring(text);
      system_->sysfreestring(activity);
    }
  }
}

}  // namespace morvane
