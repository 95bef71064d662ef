// A drag source on X11 in plain Xlib, as a file manager is one: it drags files and folders onto
// another program's window with the XDND protocol, offering them as text/uri-list. The pointer is
// moved by whoever drives it (xdotool in the Windows window's test): a press on this program's
// small window starts the drag, the motion finds the window under the pointer that takes drops, the
// release drops there, and the program ends once the target says it has finished.
// Usage: tokivo_xdnd_source PATH...
//   prints "window ID X Y" (its window and where to press) once it is ready, "dropped" at the end;
//   exit status 0 when the target took the drop, 1 when it refused it or nothing happened within
//   30 seconds, 2 on a usage error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr long kXdndVersion = 5;
constexpr int kLeft = 10;
constexpr int kTop = 10;
constexpr int kSize = 60;

// A path as a file URI: absolute, every byte outside the unreserved set and "/" percent-encoded.
std::string FileUri(const std::string& path) {
  std::string uri = "file://";
  for (unsigned char byte : path) {
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' ||
                       byte == '~' || byte == '/';
    if (plain) {
      uri.push_back(static_cast<char>(byte));
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      uri += escaped;
    }
  }
  return uri;
}

struct Atoms {
  Atom aware, enter, position, status, leave, drop, finished, selection, actionCopy, uriList,
      typeList;
};

Atoms InternAtoms(Display* display) {
  auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
  return Atoms{atom("XdndAware"),     atom("XdndEnter"),     atom("XdndPosition"),
               atom("XdndStatus"),    atom("XdndLeave"),     atom("XdndDrop"),
               atom("XdndFinished"),  atom("XdndSelection"), atom("XdndActionCopy"),
               atom("text/uri-list"), atom("XdndTypeList")};
}

// The XDND version a window announces, or 0 when it takes no drops.
long AwareVersion(Display* display, Window window, const Atoms& atoms) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long version = 0;
  if (XGetWindowProperty(display, window, atoms.aware, 0, 1, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    if (count == 1 && format == 32) version = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return version;
}

// The topmost window under the root point that announces XdndAware, walking down from the root
// through the window manager's frames; none when there is none.
Window TargetAt(Display* display, Window root, int x, int y, Window self, const Atoms& atoms) {
  Window parent = root;
  for (;;) {
    int childX = 0;
    int childY = 0;
    Window child = None;
    if (!XTranslateCoordinates(display, root, parent, x, y, &childX, &childY, &child) ||
        child == None || child == self) {
      return None;
    }
    if (AwareVersion(display, child, atoms) > 0) return child;
    parent = child;
  }
}

void SendClientMessage(Display* display, Window target, Atom type, const long (&data)[5],
                       Window self) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(self);
  for (int i = 1; i < 5; ++i) event.xclient.data.l[i] = data[i];
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tokivo_xdnd_source PATH...\n");
    return 2;
  }
  std::string uriList;
  for (int i = 1; i < argc; ++i) uriList += FileUri(argv[i]) + "\r\n";

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "tokivo_xdnd_source: no X display\n");
    return 1;
  }
  const Atoms atoms = InternAtoms(display);
  const Window root = DefaultRootWindow(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // where it is asked to stand, unframed
  attributes.background_pixel = 0x3a86a8;
  attributes.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  const Window self =
      XCreateWindow(display, root, kLeft, kTop, kSize, kSize, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XStoreName(display, self, "tokivo XDND source");
  XMapRaised(display, self);
  XSync(display, False);
  std::printf("window %lu %d %d\n", static_cast<unsigned long>(self), kLeft + kSize / 2,
              kTop + kSize / 2);
  std::fflush(stdout);

  bool dragging = false;
  bool dropped = false;
  bool accepted = false;
  bool awaitingStatus = false;
  Window target = None;
  Time pressTime = CurrentTime;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  pollfd connection{ConnectionNumber(display), POLLIN, 0};

  while (std::chrono::steady_clock::now() < deadline) {
    if (XPending(display) == 0) {
      poll(&connection, 1, 100);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case ButtonPress:
        // The drag starts: the drop's data is ours to give from now on.
        dragging = true;
        pressTime = event.xbutton.time;
        XSetSelectionOwner(display, atoms.selection, self, pressTime);
        break;
      case MotionNotify: {
        if (!dragging || dropped) break;
        const int x = event.xmotion.x_root;
        const int y = event.xmotion.y_root;
        const Window under = TargetAt(display, root, x, y, self, atoms);
        if (under != target) {
          if (target != None)
            SendClientMessage(display, target, atoms.leave, {0, 0, 0, 0, 0}, self);
          target = under;
          accepted = false;
          awaitingStatus = false;
          if (target != None) {
            const long version = std::min(kXdndVersion, AwareVersion(display, target, atoms));
            SendClientMessage(display, target, atoms.enter,
                              {0, version << 24, static_cast<long>(atoms.uriList), 0, 0}, self);
          }
        }
        if (target != None && !awaitingStatus) {
          SendClientMessage(
              display, target, atoms.position,
              {0, 0, (static_cast<long>(x) << 16) | y, static_cast<long>(event.xmotion.time),
               static_cast<long>(atoms.actionCopy)},
              self);
          awaitingStatus = true;
        }
        break;
      }
      case ButtonRelease:
        if (!dragging || dropped) break;
        if (target == None || !accepted) {
          if (target != None)
            SendClientMessage(display, target, atoms.leave, {0, 0, 0, 0, 0}, self);
          std::fprintf(stderr, "tokivo_xdnd_source: the window under the pointer took no drop\n");
          return 1;
        }
        SendClientMessage(display, target, atoms.drop,
                          {0, 0, static_cast<long>(event.xbutton.time), 0, 0}, self);
        dropped = true;
        break;
      case ClientMessage:
        if (event.xclient.message_type == atoms.status) {
          awaitingStatus = false;
          accepted = (event.xclient.data.l[1] & 1) != 0;
        } else if (event.xclient.message_type == atoms.finished) {
          const bool taken = event.xclient.data.l[1] & 1 || event.xclient.data.l[2] != None;
          std::printf("dropped\n");
          std::fflush(stdout);
          XCloseDisplay(display);
          return taken ? 0 : 1;
        }
        break;
      case SelectionRequest: {
        // The target asks for the data, as text/uri-list (or for the list of types).
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        const Atom property = request.property != None ? request.property : request.target;
        if (request.target == atoms.uriList) {
          XChangeProperty(display, request.requestor, property, atoms.uriList, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(uriList.data()),
                          static_cast<int>(uriList.size()));
          reply.xselection.property = property;
        } else if (request.target == XInternAtom(display, "TARGETS", False)) {
          const Atom targets[] = {atoms.uriList};
          XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(targets), 1);
          reply.xselection.property = property;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XFlush(display);
        break;
      }
      default:
        break;
    }
  }
  std::fprintf(stderr, "tokivo_xdnd_source: no drop within 30 seconds\n");
  XCloseDisplay(display);
  return 1;
}
