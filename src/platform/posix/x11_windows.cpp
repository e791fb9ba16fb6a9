// The windows of an X11 display, through plain Xlib.
//
// Xlib is loaded with the first display we connect to, not linked: a run without a display (a
// script, a service) never loads it, nor the libraries behind it, and starts that much sooner.
//
// Handles are X window ids, all below 2^32, so they never meet the console windows' handles. The
// top-level windows are the children of the root window; under a reparenting window manager each
// is a frame, and the program's own window (the one with WM_STATE) lies below it: that window
// stands for its frame in every operation here.
//
// A watchdog lists the windows every second, so what a window does not change is kept: its
// program window, whether it is viewable, its title and its process. The server tells of every
// change that matters (structure events of the root and of each known window, property events of
// each program window), and each listing asks it one question, the current stacking order.
#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/posix/native_windows.h"

// Xlib's macros (None, Status, Success, ...) would clash with names above; it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace morvane {
namespace {

// The Xlib calls made here, each under its own name in the table Xlib() fills.
#define MORVANE_XLIB_FUNCTIONS(F) \
  F(XCloseDisplay)                \
  F(XConnectionNumber)            \
  F(XFlush)                       \
  F(XFree)                        \
  F(XFreeStringList)              \
  F(XGetWMProtocols)              \
  F(XGetWindowAttributes)         \
  F(XGetWindowProperty)           \
  F(XIconifyWindow)               \
  F(XInternAtom)                  \
  F(XMoveResizeWindow)            \
  F(XNextEvent)                   \
  F(XOpenDisplay)                 \
  F(XPending)                     \
  F(XQueryTree)                   \
  F(XSelectInput)                 \
  F(XSendEvent)                   \
  F(XSetErrorHandler)             \
  F(XTranslateCoordinates)        \
  F(Xutf8TextPropertyToTextList)

struct XlibFunctions {
#define MORVANE_XLIB_POINTER(name) decltype(&::name) name = nullptr;
  MORVANE_XLIB_FUNCTIONS(MORVANE_XLIB_POINTER)
#undef MORVANE_XLIB_POINTER
};

// libX11, loaded on the first call and kept for the life of the process; null when it is not
// installed or lacks one of the calls.
const XlibFunctions* Xlib() {
  static const XlibFunctions* const loaded = []() -> const XlibFunctions* {
    void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static XlibFunctions functions;
    bool complete = true;
#define MORVANE_XLIB_LOAD(name)                                                  \
  functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name)); \
  complete = complete && functions.name != nullptr;
    MORVANE_XLIB_FUNCTIONS(MORVANE_XLIB_LOAD)
#undef MORVANE_XLIB_LOAD
    return complete ? &functions : nullptr;
  }();
  return loaded;
}

// A monitor as RandR 1.5 tells it (XRRMonitorInfo of <X11/extensions/Xrandr.h>).
struct RandrMonitor {
  Atom name;
  Bool primary;
  Bool automatic;
  int noutput;
  int x;
  int y;
  int width;
  int height;
  int mwidth;
  int mheight;
  unsigned long* outputs;
};

struct RandrFunctions {
  RandrMonitor* (*XRRGetMonitors)(Display*, Window, Bool, int*) = nullptr;
  void (*XRRFreeMonitors)(RandrMonitor*) = nullptr;
};

// libXrandr, loaded when the screens are first asked for; null when it is not installed.
const RandrFunctions* Randr() {
  static const RandrFunctions* const loaded = []() -> const RandrFunctions* {
    void* library = ::dlopen("libXrandr.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static RandrFunctions functions;
    functions.XRRGetMonitors =
        reinterpret_cast<decltype(functions.XRRGetMonitors)>(::dlsym(library, "XRRGetMonitors"));
    functions.XRRFreeMonitors =
        reinterpret_cast<decltype(functions.XRRFreeMonitors)>(::dlsym(library, "XRRFreeMonitors"));
    return functions.XRRGetMonitors != nullptr && functions.XRRFreeMonitors != nullptr ? &functions
                                                                                       : nullptr;
  }();
  return loaded;
}

// The connections whose errors are ours to ignore; errors of other connections in the process
// go to the handler that was there before.
std::vector<Display*>& OurDisplays() {
  static std::vector<Display*> displays;
  return displays;
}
XErrorHandler previous_error_handler = nullptr;

// Between listing a window and reading it the window may be destroyed: the request then fails
// with BadWindow (or BadDrawable, BadMatch, ...). Xlib's default handler would end the program;
// here the failure only shows in the request's return status, which the callers check.
int IgnoreErrorsOfOurDisplays(Display* display, XErrorEvent* error) {
  const std::vector<Display*>& ours = OurDisplays();
  if (std::find(ours.begin(), ours.end(), display) != ours.end()) return 0;
  return previous_error_handler != nullptr ? previous_error_handler(display, error) : 0;
}

void FreeX(void* data) {
  if (data != nullptr) Xlib()->XFree(data);
}

// Latin-1, the encoding of a WM_NAME of type STRING, as UTF-8.
std::string Latin1ToUtf8(const std::string& latin1) {
  std::string utf8;
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

class X11Windows final : public NativeWindowSystem {
 public:
  X11Windows(const XlibFunctions& xlib, Display* display, std::string display_name,
             Encoding& encoding)
      : x_(xlib),
        display_(display),
        display_name_(std::move(display_name)),
        encoding_(encoding),
        screen_(DefaultScreen(display)),
        root_(RootWindow(display, screen_)),
        wm_state_(x_.XInternAtom(display, "WM_STATE", False)),
        net_wm_name_(x_.XInternAtom(display, "_NET_WM_NAME", False)),
        net_wm_pid_(x_.XInternAtom(display, "_NET_WM_PID", False)),
        utf8_string_(x_.XInternAtom(display, "UTF8_STRING", False)),
        compound_text_(x_.XInternAtom(display, "COMPOUND_TEXT", False)),
        wm_protocols_(x_.XInternAtom(display, "WM_PROTOCOLS", False)),
        wm_delete_window_(x_.XInternAtom(display, "WM_DELETE_WINDOW", False)) {}

  ~X11Windows() override {
    std::erase(OurDisplays(), display_);
    x_.XCloseDisplay(display_);
  }

  X11Windows(const X11Windows&) = delete;
  X11Windows& operator=(const X11Windows&) = delete;

  int EventSource() override { return x_.XConnectionNumber(display_); }

  void HandlePendingEvents() override {
    while (x_.XPending(display_) > 0) {
      XEvent event;
      x_.XNextEvent(display_, &event);
      Handle(event);
    }
  }

  // The root's children come bottom to top; each stands for the program window inside it, listed
  // while that window is viewable (mapped, with every ancestor mapped).
  std::vector<WindowHandle> ListVisibleWindows() override {
    if (!watching_) {
      // Windows made, destroyed, mapped, unmapped and reparented at the top level, from the
      // first listing on: a run that never lists is told nothing.
      x_.XSelectInput(display_, root_, SubstructureNotifyMask);
      watching_ = true;
    }
    // The stacking order first: every event sent before the server answered is in by then.
    const std::vector<Window> tops = Children(root_);
    HandlePendingEvents();
    std::vector<WindowHandle> list;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
      Known& known = Know(*it);
      if (!known.viewable) {
        XWindowAttributes attributes;
        known.viewable = x_.XGetWindowAttributes(display_, known.client, &attributes) != 0 &&
                         attributes.map_state == IsViewable;
      }
      if (*known.viewable) list.push_back(static_cast<WindowHandle>(known.client));
    }
    // Windows that have gone since are forgotten, should a destroy event have been missed.
    if (known_.size() > tops.size()) {
      std::erase_if(known_, [&](const auto& entry) {
        return std::find(tops.begin(), tops.end(), entry.first) == tops.end();
      });
      std::erase_if(top_of_client_,
                    [&](const auto& entry) { return !known_.contains(entry.second); });
    }
    return list;
  }

  std::string GetWindowTitle(WindowHandle handle) override {
    const Window window = ToX(handle);
    if (window == 0) return {};
    HandlePendingEvents();
    Known* known = KnownClient(window);
    if (known == nullptr) return ReadTitle(window);
    if (!known->title) known->title = ReadTitle(window);
    return *known->title;
  }

  ProcessId WindowProcess(WindowHandle handle) override {
    const Window window = ToX(handle);
    if (window == 0) return kNoProcess;
    HandlePendingEvents();
    Known* known = KnownClient(window);
    if (known == nullptr) return ReadProcess(window);
    if (!known->process) known->process = ReadProcess(window);
    return *known->process;
  }

  // WM_DELETE_WINDOW, the X form of a close request, for a window that takes part in that
  // protocol. Any other window is left alone: the only harder means would be destroying it or
  // killing its connection, which no program could answer or refuse.
  void PostCloseMessage(WindowHandle handle) override {
    const Window window = ToX(handle);
    if (window == 0 || !TakesDeleteRequests(window)) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wm_protocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(wm_delete_window_);
    event.xclient.data.l[1] = CurrentTime;
    x_.XSendEvent(display_, window, False, NoEventMask, &event);
    x_.XFlush(display_);
  }

  // Asks the window manager to iconify the window (WM_CHANGE_STATE to the root). Without a
  // window manager nobody answers and the window stays as it is: X itself has no minimised state.
  void MinimiseWindow(WindowHandle handle) override {
    const Window window = ToX(handle);
    if (window == 0) return;
    x_.XIconifyWindow(display_, window, screen_);
    x_.XFlush(display_);
  }

  // `place` is the outer rectangle, border included, as WindowPlace reports it. Under a window
  // manager the request goes to the manager, which places its frame accordingly. The server
  // repaints by itself (Expose), so `repaint` needs nothing.
  void MoveWindow(WindowHandle handle, const Rect& place, bool) override {
    const Window window = ToX(handle);
    XWindowAttributes attributes;
    if (window == 0 || x_.XGetWindowAttributes(display_, window, &attributes) == 0) return;
    const int border = attributes.border_width;
    x_.XMoveResizeWindow(display_, window, place.left, place.top,
                         static_cast<unsigned>(std::max(place.width - 2 * border, 1)),
                         static_cast<unsigned>(std::max(place.height - 2 * border, 1)));
    x_.XFlush(display_);
  }

  // The monitors RandR tells of (1.5 and later), else the whole screen as one.
  std::vector<Rect> Monitors() override {
    std::vector<Rect> monitors;
    if (const RandrFunctions* randr = Randr()) {
      int count = 0;
      if (RandrMonitor* list = randr->XRRGetMonitors(display_, root_, True, &count)) {
        for (int i = 0; i < count; ++i) {
          monitors.push_back({list[i].x, list[i].y, list[i].width, list[i].height});
        }
        randr->XRRFreeMonitors(list);
      }
    }
    if (monitors.empty()) monitors.push_back(*ScreenArea());
    return monitors;
  }

  std::string DisplayName() override { return display_name_; }

  std::optional<Rect> ScreenArea() override {
    return Rect{0, 0, DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
  }

  std::optional<Rect> WindowPlace(WindowHandle handle) override {
    const Window window = ToX(handle);
    XWindowAttributes attributes;
    if (window == 0 || x_.XGetWindowAttributes(display_, window, &attributes) == 0) {
      return std::nullopt;
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    // The window's own origin lies inside its border.
    if (x_.XTranslateCoordinates(display_, window, attributes.root, 0, 0, &x, &y, &child) == 0) {
      return std::nullopt;
    }
    const int border = attributes.border_width;
    return Rect{x - border, y - border, attributes.width + 2 * border,
                attributes.height + 2 * border};
  }

 private:
  // _NET_WM_NAME (UTF-8), else WM_NAME; empty when neither is there or the title has no GBK form.
  std::string ReadTitle(Window window) {
    std::string utf8;
    if (std::optional<Property> name = ReadProperty(window, net_wm_name_, utf8_string_);
        name && name->type == utf8_string_ && name->format == 8) {
      utf8 = std::move(name->bytes);
    } else if (std::optional<Property> legacy = ReadProperty(window, XA_WM_NAME, AnyPropertyType);
               legacy && legacy->format == 8) {
      utf8 = LegacyTitleToUtf8(*legacy);
    }
    return Utf8ToGbk(encoding_, utf8).value_or(std::string());
  }

  // _NET_WM_PID: a CARDINAL that Xlib hands back in a long.
  ProcessId ReadProcess(Window window) {
    const std::optional<Property> pid = ReadProperty(window, net_wm_pid_, XA_CARDINAL);
    if (!pid || pid->type != XA_CARDINAL || pid->format != 32 || pid->bytes.size() < sizeof(long)) {
      return kNoProcess;
    }
    long value = 0;
    std::memcpy(&value, pid->bytes.data(), sizeof value);
    return value > 0 && value <= INT_MAX ? static_cast<ProcessId>(value) : kNoProcess;
  }

  // What is kept of a top-level window until the server tells of a change.
  struct Known {
    Window client = 0;  // the program window that stands for it
    std::optional<bool> viewable;
    std::optional<std::string> title;
    std::optional<ProcessId> process;
  };

  // The top-level window's entry, made when it is first met: its program window is found, and
  // from then on the server tells us of the changes to both.
  Known& Know(Window top) {
    if (auto it = known_.find(top); it != known_.end()) return it->second;
    Known& known = known_[top];
    // Before the first question, so that no change after its answer goes untold.
    x_.XSelectInput(display_, top, StructureNotifyMask | SubstructureNotifyMask);
    known.client = ClientOf(top);
    x_.XSelectInput(display_, known.client,
                    StructureNotifyMask | PropertyChangeMask |
                        (known.client == top ? SubstructureNotifyMask : NoEventMask));
    top_of_client_[known.client] = top;
    return known;
  }

  // The entry whose program window this is; null for a window not listed.
  Known* KnownClient(Window client) {
    const auto top = top_of_client_.find(client);
    if (top == top_of_client_.end()) return nullptr;
    const auto known = known_.find(top->second);
    return known != known_.end() ? &known->second : nullptr;
  }

  // The entry that `window` is the top-level or program window of; null for any other.
  Known* Entry(Window window) {
    const auto top = TopOf(window);
    return top != known_.end() ? &top->second : nullptr;
  }

  void Forget(Window window) {
    const auto top = TopOf(window);
    if (top == known_.end()) return;
    top_of_client_.erase(top->second.client);
    known_.erase(top);
  }

  // The entry of the top-level window that `window` is, or whose program window it is.
  std::unordered_map<Window, Known>::iterator TopOf(Window window) {
    if (const auto top = known_.find(window); top != known_.end()) return top;
    const auto client = top_of_client_.find(window);
    return client != top_of_client_.end() ? known_.find(client->second) : known_.end();
  }

  // A change told by the server: a title or process read again when next asked, the map state
  // looked at again, and after any change of the windows' tree, the whole entry made anew.
  void Handle(const XEvent& event) {
    switch (event.type) {
      case PropertyNotify:
        if (Known* known = Entry(event.xproperty.window)) {
          const Atom atom = event.xproperty.atom;
          if (atom == net_wm_name_ || atom == XA_WM_NAME) known->title.reset();
          if (atom == net_wm_pid_) known->process.reset();
          if (atom == wm_state_) Forget(event.xproperty.window);
        }
        break;
      case MapNotify:
        if (Known* known = Entry(event.xmap.window)) known->viewable.reset();
        if (Known* known = Entry(event.xmap.event)) known->viewable.reset();
        break;
      case UnmapNotify:
        if (Known* known = Entry(event.xunmap.window)) known->viewable.reset();
        if (Known* known = Entry(event.xunmap.event)) known->viewable.reset();
        break;
      case CreateNotify:
        Forget(event.xcreatewindow.parent);
        break;
      case DestroyNotify:
        Forget(event.xdestroywindow.window);
        Forget(event.xdestroywindow.event);
        break;
      case ReparentNotify:
        Forget(event.xreparent.window);
        Forget(event.xreparent.event);
        Forget(event.xreparent.parent);
        break;
      default:
        break;
    }
  }

  struct Property {
    Atom type = 0;
    int format = 0;
    std::string bytes;
  };

  // Titles longer than this many 32-bit units are cut; no real title comes near.
  static constexpr long kMaxPropertyLongs = 16384;
  // How deep below a top-level window the program's window is looked for.
  static constexpr int kMaxFrameDepth = 4;

  static Window ToX(WindowHandle handle) {
    return handle <= 0xFFFFFFFFu ? static_cast<Window>(handle) : Window{0};
  }

  // The children of `window`, bottom to top; none when it has gone.
  std::vector<Window> Children(Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> list;
    if (x_.XQueryTree(display_, window, &root, &parent, &children, &count) != 0 &&
        children != nullptr) {
      list.assign(children, children + count);
    }
    FreeX(children);
    return list;
  }

  std::optional<Property> ReadProperty(Window window, Atom property, Atom type) {
    Atom actual_type = 0;
    int actual_format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (x_.XGetWindowProperty(display_, window, property, 0, kMaxPropertyLongs, False, type,
                              &actual_type, &actual_format, &count, &left, &data) != Success) {
      return std::nullopt;
    }
    std::optional<Property> result;
    if (actual_type != None) {
      result = Property{actual_type, actual_format, {}};
      if (data != nullptr && actual_format == 8) {
        result->bytes.assign(reinterpret_cast<const char*>(data), count);
      } else if (data != nullptr && actual_format == 32) {
        // Format 32 comes as an array of longs, whatever the size of a long.
        result->bytes.assign(reinterpret_cast<const char*>(data), count * sizeof(long));
      }
    }
    FreeX(data);
    return result;
  }

  // A WM_NAME in one of the encodings X titles use; empty for any other.
  std::string LegacyTitleToUtf8(const Property& name) {
    if (name.type == XA_STRING) return Latin1ToUtf8(name.bytes);
    if (name.type == utf8_string_) return name.bytes;
    if (name.type != compound_text_) return {};
    XTextProperty text{};
    text.value = reinterpret_cast<unsigned char*>(const_cast<char*>(name.bytes.data()));
    text.encoding = name.type;
    text.format = 8;
    text.nitems = name.bytes.size();
    char** list = nullptr;
    int count = 0;
    std::string utf8;
    if (x_.Xutf8TextPropertyToTextList(display_, &text, &list, &count) == Success && count > 0 &&
        list != nullptr) {
      utf8 = list[0];
    }
    if (list != nullptr) x_.XFreeStringList(list);
    return utf8;
  }

  bool HasWmState(Window window) {
    return ReadProperty(window, wm_state_, AnyPropertyType).has_value();
  }

  // The program's window for a child of the root: the window itself when it has WM_STATE or no
  // window below it has (no window manager); else the first one below that has it.
  Window ClientOf(Window top) {
    if (HasWmState(top)) return top;
    const Window below = FindWmStateBelow(top, 1);
    return below != 0 ? below : top;
  }

  Window FindWmStateBelow(Window window, int depth) {
    if (depth > kMaxFrameDepth) return 0;
    const std::vector<Window> children = Children(window);
    for (const Window child : children) {
      if (HasWmState(child)) return child;
    }
    for (const Window child : children) {
      if (const Window found = FindWmStateBelow(child, depth + 1); found != 0) return found;
    }
    return 0;
  }

  bool TakesDeleteRequests(Window window) {
    Atom* protocols = nullptr;
    int count = 0;
    if (x_.XGetWMProtocols(display_, window, &protocols, &count) == 0) return false;
    const bool takes = protocols != nullptr && std::find(protocols, protocols + count,
                                                         wm_delete_window_) != protocols + count;
    FreeX(protocols);
    return takes;
  }

  const XlibFunctions& x_;
  Display* display_;
  std::string display_name_;
  Encoding& encoding_;
  int screen_;
  Window root_;
  Atom wm_state_;
  Atom net_wm_name_;
  Atom net_wm_pid_;
  Atom utf8_string_;
  Atom compound_text_;
  Atom wm_protocols_;
  Atom wm_delete_window_;
  bool watching_ = false;
  std::unordered_map<Window, Known> known_;  // by top-level window
  std::unordered_map<Window, Window> top_of_client_;
};

}  // namespace

std::unique_ptr<NativeWindowSystem> OpenNativeWindowSystem(Encoding& encoding,
                                                           const char* display_name) {
  if (display_name == nullptr) {
    display_name = std::getenv("DISPLAY");
    if (display_name == nullptr || *display_name == '\0') return nullptr;
  }
  const XlibFunctions* xlib = Xlib();
  if (xlib == nullptr) return nullptr;
  Display* display = xlib->XOpenDisplay(display_name);
  if (display == nullptr) return nullptr;
  static const bool installed = [xlib] {
    previous_error_handler = xlib->XSetErrorHandler(IgnoreErrorsOfOurDisplays);
    return true;
  }();
  (void)installed;
  OurDisplays().push_back(display);
  return std::make_unique<X11Windows>(*xlib, display, display_name, encoding);
}

}  // namespace morvane
