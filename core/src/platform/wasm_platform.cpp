// WebAssembly platform: the page's services, imported from the module "env".
// The page's glue implements them (ui/src/core/qim-core.js). A failing import
// throws in the page, which unwinds the whole call: that is how a missing
// random source stops a call without an answer.

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform.h"
#include "wasm_heap.h"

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

// ---- Blocks of the running call (wasm_heap.h) ----

namespace {

// Put in front of every block of operator new; 16 bytes, so the block keeps
// malloc's alignment. A block of a call is linked into `call_blocks`; any
// other block (made before the first call or between calls) is not.
struct alignas(16) BlockHeader {
  BlockHeader* prev;
  BlockHeader* next;
};
static_assert(sizeof(BlockHeader) == 16);

BlockHeader call_blocks{&call_blocks, &call_blocks};
bool in_call = false;

void unlink(BlockHeader* h) {
  h->prev->next = h->next;
  h->next->prev = h->prev;
  h->prev = h->next = nullptr;
}

}  // namespace

namespace qim::platform {

void begin_call() { in_call = true; }

void end_call() {
  while (call_blocks.next != &call_blocks) unlink(call_blocks.next);  // kept on purpose: adopted
  in_call = false;
}

void release_call_blocks() {
  while (call_blocks.next != &call_blocks) {
    BlockHeader* h = call_blocks.next;
    unlink(h);
    std::free(h);
  }
  in_call = false;
}

}  // namespace qim::platform

// Allocation failures and the C++ runtime's abort paths end the call through
// the page instead of reaching WASI's standard error and exit, which the
// module does not import.
void* operator new(std::size_t size) {
  if (size > SIZE_MAX - sizeof(BlockHeader)) qim::platform::fail("out of memory");
  auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (h == nullptr) qim::platform::fail("out of memory");
  if (in_call) {
    h->prev = &call_blocks;
    h->next = call_blocks.next;
    call_blocks.next->prev = h;
    call_blocks.next = h;
  } else {
    h->prev = h->next = nullptr;
  }
  return h + 1;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  auto* h = static_cast<BlockHeader*>(p) - 1;
  if (h->next != nullptr) unlink(h);
  std::free(h);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

extern "C" void abort(void) { qim::platform::fail("core aborted"); }
extern "C" [[noreturn]] void abort_message(const char*, ...) { qim::platform::fail("core aborted"); }
