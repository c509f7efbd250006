// Asks the top-level windows of one process to close, as a window manager
// does: a WM_DELETE_WINDOW client message to every shown window whose
// _NET_WM_PID is the given process id. A test tool of the end-to-end tests.
//
//   qim_wm_close <pid>            exits 0 when at least one window was asked
//   qim_wm_close --shown <pid>    asks nothing; prints how many windows of the
//                                 process are shown (mapped and viewable)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static long window_pid(Display* d, Window w, Atom pid_atom) {
  Atom type;
  int format;
  unsigned long count, left;
  unsigned char* data = NULL;
  long pid = -1;
  if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left, &data) ==
          Success &&
      data && count == 1 && format == 32) {
    pid = (long)*(unsigned long*)data;
  }
  if (data) XFree(data);
  return pid;
}

// Other processes' windows may go between the listing of the windows and
// the questions about each one (the tests share one display): a window that
// is gone is skipped, where Xlib's default handler would end the tool.
static int skip_gone_windows(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

int main(int argc, char** argv) {
  int count_only = argc == 3 && strcmp(argv[1], "--shown") == 0;
  if (argc != 2 && !count_only) {
    fprintf(stderr, "usage: %s [--shown] <pid>\n", argv[0]);
    return 2;
  }
  long wanted = strtol(argv[argc - 1], NULL, 10);
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(skip_gone_windows);
  Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
  Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  Atom delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
  Window root = DefaultRootWindow(d), parent, *children = NULL;
  unsigned int n = 0;
  int shown = 0;
  if (XQueryTree(d, root, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n; ++i) {
      XWindowAttributes attributes;
      if (window_pid(d, children[i], pid_atom) != wanted) continue;
      if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      ++shown;
      if (count_only) continue;
      XEvent e = {0};
      e.xclient.type = ClientMessage;
      e.xclient.window = children[i];
      e.xclient.message_type = protocols;
      e.xclient.format = 32;
      e.xclient.data.l[0] = (long)delete_window;
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(d, children[i], False, NoEventMask, &e);
    }
    if (children) XFree(children);
  }
  XSync(d, False);
  XCloseDisplay(d);
  if (count_only) {
    printf("%d\n", shown);
    return 0;
  }
  if (!shown) fprintf(stderr, "no window of process %ld\n", wanted);
  return shown ? 0 : 1;
}
