// The comparison for the start-up measurement: a bare GTK window with a web
// view that loads a page folder from disk through a private scheme (no
// bridge, no policy, no compression). Once the page has loaded it prints one
// JSON line with the page's timings (milliseconds since the epoch) and the
// peak memory (kB) of this process and of its web processes, then exits.
//
//   qim_bare_view PAGE_DIR
#include <dirent.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The page folder from the command line, with no trailing slash expected; serve appends every
// request path to it.
std::string g_dir;

// Reads the VmHWM line (peak resident set) from /proc/<pid>/status, where pid may be "self". atol
// skips the blanks after the six-character label and stops at the " kB" unit. Returns 0 if the
// file or the line is missing.
long peak_kb(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return atol(line.c_str() + 6);
  }
  return 0;
}

// Adds up the peak memory of every process whose parent is this one, found by scanning each
// numeric /proc entry. Only direct children count; their own children are left out.
long children_peak_kb() {
  long sum = 0;
  std::string self = std::to_string(getpid());
  DIR* d = opendir("/proc");
  while (dirent* e = readdir(d)) {
    if (!isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The command name sits in parentheses and may hold spaces or ')', so parsing starts after the
    // last ')'; the two-character ") " comes before the state, and the parent pid follows it.
    size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 2));
    std::string state, ppid;
    rest >> state >> ppid;
    if (ppid == self) sum += peak_kb(e->d_name);
  }
  closedir(d);
  return sum;
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  // A request for the root serves index.html.
  if (path == "/") path = "/index.html";
  gchar* contents = nullptr;
  gsize size = 0;
  // Any path containing ".." is refused, so requests stay below g_dir; a missing file gets the
  // same not-found error.
  if (path.find("..") != std::string::npos || !g_file_get_contents((g_dir + path).c_str(), &contents, &size, nullptr)) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const char* type = g_str_has_suffix(path.c_str(), ".html")   ? "text/html"
                     : g_str_has_suffix(path.c_str(), ".js")   ? "text/javascript"
                     : g_str_has_suffix(path.c_str(), ".css")  ? "text/css"
                     : g_str_has_suffix(path.c_str(), ".wasm") ? "application/wasm"
                                                               : "application/octet-stream";
  // The stream takes ownership of contents and frees it with g_free, so it is not freed here.
  GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(size), g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_content_type(response, type);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// Prints the page's JSON text as it stands inside the output object, or null when evaluation
// failed. It then measures memory and leaves the main loop.
void report(GObject* view, GAsyncResult* result, gpointer) {
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  char* text = value ? jsc_value_to_string(value) : g_strdup("null");
  printf("{\"page\":%s,\"peak_kb\":%ld,\"children_peak_kb\":%ld}\n", text, peak_kb("self"), children_peak_kb());
  fflush(stdout);
  g_free(text);
  if (value) g_object_unref(value);
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: qim_bare_view PAGE_DIR\n");
    return 2;
  }
  g_dir = argv[1];
  gtk_init(nullptr, nullptr);
  WebKitWebContext* context = webkit_web_context_new();
  // Marks the scheme as secure before it is registered, so its pages are treated like HTTPS ones.
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "bare");
  webkit_web_context_register_uri_scheme(context, "bare", serve, nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1000, 720);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  gtk_container_add(GTK_CONTAINER(window), view);
  // The leading + turns the lambda, which captures nothing, into a plain function pointer that
  // G_CALLBACK can cast.
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent e, gpointer) {
                     if (e != WEBKIT_LOAD_FINISHED) return;
                     // timeOrigin is absolute epoch milliseconds, while domContentLoadedEventStart
                     // is relative to it; first is whatever the page stored in __pageStartedAt, or
                     // null.
                     const char* js =
                         "JSON.stringify({origin: performance.timeOrigin, "
                         "dcl: performance.getEntriesByType('navigation')[0].domContentLoadedEventStart, "
                         "first: globalThis.__pageStartedAt ?? null})";
                     webkit_web_view_evaluate_javascript(v, js, -1, nullptr, nullptr, nullptr, report, nullptr);
                   }),
                   nullptr);
  gtk_widget_show_all(window);
  // serve reads only the path, so the host name does not matter.
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://localhost/index.html");
  gtk_main();
  return 0;
}
