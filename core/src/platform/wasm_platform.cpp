// WebAssembly platform: the page's services, imported from the module "env".
// The page's glue implements them (ui/src/core/qim-core.js). A failing import
// throws in the page, which unwinds the whole call: that is how a missing
// random source stops a call without an answer.

#include <cstdlib>
#include <new>

#include "platform.h"

#define QIM_IMPORT(name) __attribute__((import_module("env"), import_name(#name)))

extern "C" {
QIM_IMPORT(qim_random_fill) void qim_random_fill(std::uint8_t* bytes, std::size_t size);
QIM_IMPORT(qim_now_ms) double qim_now_ms();
QIM_IMPORT(qim_current_year) std::int32_t qim_current_year();
[[noreturn]] QIM_IMPORT(qim_fail) void qim_fail(const char* message, std::size_t size);
}

namespace qim::platform {

void random_fill(std::uint8_t* bytes, std::size_t size) { qim_random_fill(bytes, size); }

double now_ms() { return qim_now_ms(); }

std::int32_t current_year() { return qim_current_year(); }

void fail(std::string_view message) {
  qim_fail(message.data(), message.size());
  __builtin_trap();
}

}  // namespace qim::platform

// Allocation failures and the C++ runtime's abort paths end the call through
// the page instead of reaching WASI's standard error and exit, which the
// module does not import.
void* operator new(std::size_t size) {
  void* p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) qim::platform::fail("out of memory");
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

extern "C" void abort(void) { qim::platform::fail("core aborted"); }
extern "C" [[noreturn]] void abort_message(const char*, ...) { qim::platform::fail("core aborted"); }
