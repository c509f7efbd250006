// The application entry: builder, plugins, context, window, event loop, and
// the writes at exit.
#pragma once

namespace qim {

// Does not return while the application runs; answers the process's exit status.
int app_entry();

}  // namespace qim
