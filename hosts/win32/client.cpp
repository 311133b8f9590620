/*
 * Answers MSAA's questions about the window's client area and its four simple children. A method
 * that hands something back normally starts in begin, which clears the result, checks that the
 * window is still there and turns the VARIANT into a child id. The answer then comes from the
 * owner's window and message, or from the system's standard object where that knows better.
 * Strings go through text or none, rectangles through screenplace. Once disconnect has nulled both
 * pointers, whatever needs the window is refused.
 */
#include "hosts/win32/client.h"

#include <iterator>
#include <string>

#include "display/layout.h"
#include "hosts/win32/libraries.h"
#include "hosts/win32/text.h"

namespace morvane {
namespace {

// The roles of the client (child id CHILDID_SELF) and of its children, by
// their child ids.
constexpr LONG roles[] = {ROLE_SYSTEM_CLIENT, ROLE_SYSTEM_GRAPHIC, ROLE_SYSTEM_STATICTEXT,
                          ROLE_SYSTEM_STATICTEXT, ROLE_SYSTEM_STATUSBAR};
// get_accRole indexes roles with an id that idof has limited to 0 to children, so the table needs
// exactly children + 1 entries: five for ids 0 to 4.
static_assert(CHILDID_SELF == 0 && Accessible::well == 1 && Accessible::score == 2 &&
                  Accessible::help == 3 && Accessible::status == 4 &&
                  Accessible::children == Accessible::status &&
                  std::size(roles) == Accessible::children + 1,
              "a role for the client and for each child, in the order of their child ids");

}  // namespace

// May run twice: the destructor calls it again, and by then standard_ is null, so its reference is
// released once.
void Accessible::Client::disconnect() {
  owner_ = nullptr;
  if (standard_ != nullptr) standard_->Release();
  standard_ = nullptr;
}

// IAccessible derives from IDispatch and IUnknown, so the one pointer QueryInterface hands out
// serves all three.
bool Accessible::Client::answers(REFIID iid) {
  return IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) ||
         IsEqualIID(iid, __uuidof(IAccessible));
}

HRESULT Accessible::Client::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT Accessible::Client::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT Accessible::Client::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT Accessible::Client::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) {
  return E_NOTIMPL;
}

// Without a standard object the caller gets S_FALSE and the null that begin has stored.
HRESULT Accessible::Client::get_accParent(IDispatch** parent) {
  if (const HRESULT started = begin(parent); started != S_OK) return started;
  return standard_ != nullptr ? standard_->get_accParent(parent) : S_FALSE;
}

HRESULT Accessible::Client::get_accChildCount(LONG* count) {
  if (const HRESULT started = begin(count); started != S_OK) return started;
  *count = children;
  return S_OK;
}

HRESULT Accessible::Client::get_accChild(VARIANT child, IDispatch** object) {
  LONG id = 0;
  if (const HRESULT started = begin(object, child, id); started != S_OK) return started;
  // S_FALSE with a null object tells the caller to go on using this object with the child id.
  return id == CHILDID_SELF ? E_INVALIDARG : S_FALSE;  // a simple element
}

HRESULT Accessible::Client::get_accName(VARIANT child, BSTR* name) {
  // text runs the lambda only after begin has succeeded, so owner_ is not null here and id is 0 to
  // 4; the default case is therefore the status.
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

HRESULT Accessible::Client::get_accValue(VARIANT child, BSTR* value) { return none(child, value); }

HRESULT Accessible::Client::get_accDescription(VARIANT child, BSTR* description) {
  // An id that is none of ours gives -1 here and also goes to none, where begin turns it into
  // E_INVALIDARG; S_FALSE is left for real parts without a description.
  if (idof(child) != well) return none(child, description, S_FALSE);
  return text(child, description, [](LONG) { return widen(layout::welldescription); });
}

HRESULT Accessible::Client::get_accRole(VARIANT child, VARIANT* role) {
  LONG id = 0;
  if (const HRESULT started = begin(role, child, id); started != S_OK) return started;
  role->vt = VT_I4;
  role->lVal = roles[id];
  return S_OK;
}

HRESULT Accessible::Client::get_accState(VARIANT child, VARIANT* state) {
  LONG id = 0;
  if (const HRESULT started = begin(state, child, id); started != S_OK) return started;
  // The client's focus is the system's to tell.
  if (id == CHILDID_SELF && standard_ != nullptr) return standard_->get_accState(child, state);
  state->vt = VT_I4;
  state->lVal = id == CHILDID_SELF ? STATE_SYSTEM_FOCUSABLE : STATE_SYSTEM_READONLY;
  return S_OK;
}

HRESULT Accessible::Client::get_accHelp(VARIANT child, BSTR* help) { return none(child, help); }

HRESULT Accessible::Client::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
  // begin clears only the file, so the topic is cleared apart; it may be null, while a null file
  // is refused with E_POINTER.
  if (topic != nullptr) *topic = 0;
  return none(child, file);
}

HRESULT Accessible::Client::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  return none(child, shortcut);
}

HRESULT Accessible::Client::get_accFocus(VARIANT* focus) {
  if (const HRESULT started = begin(focus); started != S_OK) return started;
  return standard_ != nullptr ? standard_->get_accFocus(focus) : S_FALSE;
}

HRESULT Accessible::Client::get_accSelection(VARIANT* selection) {
  // Nothing can be selected, yet begin still runs so that the caller's VARIANT is left empty.
  const HRESULT started = begin(selection);
  return started != S_OK ? started : DISP_E_MEMBERNOTFOUND;
}

HRESULT Accessible::Client::get_accDefaultAction(VARIANT child, BSTR* action) {
  return none(child, action);
}

// There is no result to clear, so the connection is checked here instead of in begin. Only the
// client itself can be selected, by the standard object; a valid child, or the client without that
// object, gets DISP_E_MEMBERNOTFOUND.
HRESULT Accessible::Client::accSelect(long flags, VARIANT child) {
  if (owner_ == nullptr) return RPC_E_DISCONNECTED;
  if (idof(child) == CHILDID_SELF && standard_ != nullptr)
    return standard_->accSelect(flags, child);
  return idof(child) < 0 ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
}

HRESULT Accessible::Client::accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) {
  // Four results do not fit begin, so its steps are repeated by hand in the same order: null
  // pointers, clearing, connection, child id. screenplace reads owner_ and must come after them.
  if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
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

HRESULT Accessible::Client::accNavigate(long direction, VARIANT start, VARIANT* end) {
  LONG id = 0;
  if (const HRESULT started = begin(end, start, id); started != S_OK) return started;
  // 0 stands for no target, which is free because no move made here leads back to the client. From
  // child 2, next gives 3 and previous gives 1; next from 4, previous from 1 and other directions
  // from a child end in S_FALSE.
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

HRESULT Accessible::Client::accHitTest(long x, long y, VARIANT* hit) {
  if (const HRESULT started = begin(hit); started != S_OK) return started;
  const POINT at{x, y};
  const RECT client = screenplace(CHILDID_SELF);
  if (!PtInRect(&client, at)) return S_FALSE;
  hit->vt = VT_I4;
  hit->lVal = CHILDID_SELF;
  // The client is the answer until a child contains the point, and a later child replaces an
  // earlier one where they overlap. PtInRect leaves out the right and bottom edges, so an empty
  // rectangle is never hit.
  for (LONG id = 1; id <= children; ++id) {
    const RECT r = screenplace(id);
    if (PtInRect(&r, at)) hit->lVal = id;
  }
  return S_OK;
}

HRESULT Accessible::Client::accDoDefaultAction(VARIANT child) {
  if (owner_ == nullptr) return RPC_E_DISCONNECTED;
  return idof(child) < 0 ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
}

LONG Accessible::Client::idof(const VARIANT& child) {
  // The type is tested before lVal is read, since another type would have other data there. An
  // empty VARIANT is thus no child, not the client.
  if (child.vt != VT_I4 || child.lVal < CHILDID_SELF || child.lVal > children) return -1;
  return child.lVal;
}

// Checks first and calls make after, so make may use owner_ freely. The caller owns the BSTR; a
// null one, whether memory was short or oleaut32 is missing, is reported as E_OUTOFMEMORY.
template <class Make>
HRESULT Accessible::Client::text(const VARIANT& child, BSTR* out, Make make) const {
  LONG id = 0;
  if (const HRESULT started = begin(out, child, id); started != S_OK) return started;
  *out = owner_->system_->string(make(id));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT Accessible::Client::none(const VARIANT& child, BSTR* out, HRESULT absent) const {
  LONG id = 0;
  // Errors come before absent, so a disconnected client or a wrong child is not mistaken for a
  // missing property.
  const HRESULT started = begin(out, child, id);
  return started != S_OK ? started : absent;
}

// Needs owner_ set, so callers check the connection first. The cast relies on the values of Child
// being the child ids.
RECT Accessible::Client::screenplace(LONG id) const {
  const Window& window = owner_->window_;
  RECT r{};
  if (id == CHILDID_SELF) {
    GetClientRect(window.hwnd(), &r);
  } else {
    r = window.place(static_cast<Child>(id));
  }
  // The RECT is passed as its two corner points, and the null window stands for the screen.
  MapWindowPoints(window.hwnd(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace morvane
