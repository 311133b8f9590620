// A helper of the Windows end-to-end tests: a UI Automation client, as
// Narrator is one, run beside the game. It asks the system's UI Automation for
// the game's window (IUIAutomation::ElementFromHandle), prints its name, and
// hears every notification raised in it (IUIAutomation5's notification
// handler): the score and the game's announcements.
//
// Usage: uia listen   prints "element NAME", then "listening", then each
//                     notification as it comes ("notification TEXT"); ends
//                     when the window has gone, or after two minutes
// Ends with status 3 where no window of the game is found, 1 where UI
// Automation fails, and 77 with one line saying why under Wine, whose UI
// Automation has no client (its CUIAutomation is not registered).
//
// The client's interfaces are called through their tables of functions, the
// slots of UIAutomationClient's interfaces in their documented order: the
// system's headers here have none of them.
#include <ole2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "hosts/win32/text.h"
#include "tests/hosts/win32/gamewindow.h"

namespace {

constexpr int skipped = 77;

// CUIAutomation8, IUIAutomation5 and IUIAutomationNotificationEventHandler.
constexpr CLSID automationclass = {
    0xe22ad333, 0xb25f, 0x460c, {0x83, 0xd0, 0x05, 0x81, 0x10, 0x73, 0x95, 0xc9}};
constexpr IID automation5 = {
    0x25f700c8, 0xd816, 0x4057, {0xa9, 0xdc, 0x3c, 0xbd, 0xee, 0x77, 0xe2, 0x56}};
constexpr IID notificationhandler = {
    0xc7cb2637, 0xe6c2, 0x4d0c, {0x85, 0xde, 0x49, 0x48, 0xc0, 0x21, 0x75, 0xc7}};

// Slots after IUnknown's three: IUIAutomation's ElementFromHandle is its 4th
// function; IUIAutomation5's AddNotificationEventHandler and
// RemoveNotificationEventHandler follow IUIAutomation's 55, IUIAutomation2's 6,
// IUIAutomation3's 2 and IUIAutomation4's 2; IUIAutomationElement's
// GetCurrentPropertyValue is its 8th.
constexpr int elementfromhandle = 3 + 3;
constexpr int addnotification = 3 + 55 + 6 + 2 + 2;
constexpr int removenotification = addnotification + 1;
constexpr int currentproperty = 3 + 7;
constexpr int nameproperty = 30005;
constexpr int subtree = 7;

template <class Function>
Function slot(void* object, int index) {
  return reinterpret_cast<Function>((*static_cast<void***>(object))[index]);
}

std::string utf8(const wchar_t* text) {
  return text == nullptr ? std::string() : morvane::narrow(text);
}

std::mutex printing;

void say(const std::string& line) {
  const std::lock_guard<std::mutex> lock(printing);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// IUIAutomationNotificationEventHandler: IUnknown, then one function.
class Handler : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, notificationhandler)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&count));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    return static_cast<ULONG>(InterlockedDecrement(&count));
  }
  virtual HRESULT STDMETHODCALLTYPE HandleNotificationEvent(void*, int, int, BSTR text, BSTR) {
    say("notification " + utf8(text));
    return S_OK;
  }

 private:
  LONG count = 1;
};

bool underwine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

int listen(HWND game) {
  void* automation = nullptr;
  const HRESULT made =
      CoCreateInstance(automationclass, nullptr, CLSCTX_INPROC_SERVER, automation5, &automation);
  if (FAILED(made) || automation == nullptr) {
    if (underwine()) {
      std::printf(
          "skipped: Wine has no UI Automation client (CoCreateInstance of CUIAutomation8: "
          "0x%08lx)\n",
          static_cast<unsigned long>(made));
      return skipped;
    }
    std::fprintf(stderr, "uia: no IUIAutomation5 (0x%08lx)\n", static_cast<unsigned long>(made));
    return 1;
  }
  void* element = nullptr;
  using FromHandle = HRESULT(STDMETHODCALLTYPE*)(void*, HWND, void**);
  if (FAILED(slot<FromHandle>(automation, elementfromhandle)(automation, game, &element)) ||
      element == nullptr) {
    std::fprintf(stderr, "uia: no element for the window\n");
    return 1;
  }
  VARIANT name;
  VariantInit(&name);
  using Property = HRESULT(STDMETHODCALLTYPE*)(void*, int, VARIANT*);
  slot<Property>(element, currentproperty)(element, nameproperty, &name);
  say("element " + (name.vt == VT_BSTR ? utf8(name.bstrVal) : std::string()));
  VariantClear(&name);
  Handler handler;
  using Add = HRESULT(STDMETHODCALLTYPE*)(void*, void*, int, void*, IUnknown*);
  if (FAILED(slot<Add>(automation, addnotification)(automation, element, subtree, nullptr,
                                                    &handler))) {
    std::fprintf(stderr, "uia: no notification handler\n");
    return 1;
  }
  say("listening");
  const ULONGLONG end = GetTickCount64() + 120'000;
  while (IsWindow(game) && GetTickCount64() < end) Sleep(50);
  using Remove = HRESULT(STDMETHODCALLTYPE*)(void*, void*, IUnknown*);
  slot<Remove>(automation, removenotification)(automation, element, &handler);
  slot<ULONG(STDMETHODCALLTYPE*)(void*)>(element, 2)(element);
  slot<ULONG(STDMETHODCALLTYPE*)(void*)>(automation, 2)(automation);
  say("ended");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "listen") != 0) return 2;
  const HWND game = FindWindowW(gameclass, gamecaption);
  if (game == nullptr) {
    std::fprintf(stderr, "uia: no window of the game\n");
    return 3;
  }
  // A client's thread of the multithreaded apartment: the handler is called
  // on UI Automation's own threads, never through this thread's messages.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  const int status = listen(game);
  CoUninitialize();
  return status;
}
