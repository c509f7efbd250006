// The module's boundary: memory entry points and the exported functions.
//
// A text argument arrives as (address, length) in a block from core_alloc
// with alignment 1; the core owns it from the call on and releases it before
// returning. A text answer is stored in a 16-byte return area that the caller
// reserved on the core's stack: the answer block's address, then its length.
// The caller releases the answer block with core_free(address, length, 1).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "api.h"
#include "platform.h"
#include "wasm_heap.h"

#define QIM_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

constexpr std::uint32_t malloc_alignment = 16;

void check_layout(std::uint32_t size, std::uint32_t alignment) {
  if (alignment == 0 || (alignment & (alignment - 1)) != 0) qim::platform::fail("alignment is not a power of two");
  if (std::uint64_t{size} + alignment > 0x80000000ull) qim::platform::fail("allocation too large");
}

void* allocate(std::uint32_t size, std::uint32_t alignment) {
  check_layout(size, alignment);
  if (size == 0) return reinterpret_cast<void*>(static_cast<std::uintptr_t>(alignment));
  void* p = alignment <= malloc_alignment ? std::malloc(size) : std::aligned_alloc(alignment, (size + alignment - 1) & ~(alignment - 1));
  if (p == nullptr) qim::platform::fail("out of memory");
  return p;
}

// An argument block, released when the call ends.
class Arg {
 public:
  Arg(char* data, std::uint32_t size) : data_(data), size_(size) {}
  Arg(const Arg&) = delete;
  Arg& operator=(const Arg&) = delete;
  // Arguments may be secrets (passwords, passphrases, phrases): wiped
  // before the block goes back to the heap.
  ~Arg() {
    if (size_ != 0) qim::wipe(data_, size_), std::free(data_);
  }
  std::string_view view() const { return {size_ != 0 ? data_ : "", size_}; }

 private:
  char* data_;
  std::uint32_t size_;
};

// Links the blocks of one exported call (wasm_heap.h); declared first, so
// that it ends after the answer is written and the arguments are released.
class CallScope {
 public:
  CallScope() { qim::platform::begin_call(); }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
  ~CallScope() { qim::platform::end_call(); }
};

struct ReturnArea {
  std::uint32_t address;
  std::uint32_t size;
};

void answer(ReturnArea* ret, const std::string& text) {
  const auto size = static_cast<std::uint32_t>(text.size());
  void* block = allocate(size, 1);
  if (size != 0) std::memcpy(block, text.data(), size);
  ret->address = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(block));
  ret->size = size;
}

// A secret answer: copied into the caller's block; the core's own copy is
// wiped when the temporary goes.
void answer(ReturnArea* ret, const qim::SecretText& text) { answer(ret, text.str()); }

}  // namespace

// ---- Memory entry points ----

QIM_EXPORT(core_alloc) void* core_alloc(std::uint32_t size, std::uint32_t alignment) {
  return allocate(size, alignment);
}

QIM_EXPORT(core_free) void core_free(void* address, std::uint32_t size, std::uint32_t alignment) {
  check_layout(size, alignment);
  if (size != 0) std::free(address);
}

QIM_EXPORT(core_realloc)
void* core_realloc(void* address, std::uint32_t old_size, std::uint32_t new_size, std::uint32_t alignment) {
  check_layout(new_size, alignment);
  if (old_size == 0) return allocate(new_size, alignment);
  if (new_size == 0) {
    std::free(address);
    return allocate(0, alignment);
  }
  if (alignment <= malloc_alignment) {
    void* p = std::realloc(address, new_size);
    if (p == nullptr) qim::platform::fail("out of memory");
    return p;
  }
  void* p = allocate(new_size, alignment);
  std::memcpy(p, address, old_size < new_size ? old_size : new_size);
  std::free(address);
  return p;
}

// Moves the stack pointer by `delta` and answers the new value; the caller
// reserves a return area with -16 and gives it back with +16.
QIM_EXPORT(core_stack) std::uint32_t core_stack(std::int32_t delta) {
  std::uint32_t sp;
  asm volatile(".globaltype __stack_pointer, i32\n\tglobal.get __stack_pointer\n\tlocal.set %0" : "=r"(sp));
  sp += static_cast<std::uint32_t>(delta);
  asm volatile("local.get %0\n\tglobal.set __stack_pointer" : : "r"(sp));
  return sp;
}

// After a call that stopped (the page caught its error): releases every
// block the call had allocated. The caller still releases the argument
// blocks it handed over, which the stopped call never reached.
QIM_EXPORT(core_release) void core_release() { qim::platform::release_call_blocks(); }

extern "C" void __wasm_call_ctors();

// Run once after instantiation.
QIM_EXPORT(core_start) void core_start() { __wasm_call_ctors(); }

// ---- Exported functions, one line each ----

#define QIM_TEXT_0(fn) \
  QIM_EXPORT(fn) void fn##_export(ReturnArea* ret) {                          \
    const CallScope scope;                                                    \
    answer(ret, qim::fn());                                                   \
  }
#define QIM_TEXT_1(fn)                                                        \
  QIM_EXPORT(fn) void fn##_export(ReturnArea* ret, char* p0, std::uint32_t n0) { \
    const CallScope scope;                                                    \
    const Arg a0(p0, n0);                                                     \
    answer(ret, qim::fn(a0.view()));                                          \
  }
#define QIM_TEXT_2(fn)                                                                                 \
  QIM_EXPORT(fn) void fn##_export(ReturnArea* ret, char* p0, std::uint32_t n0, char* p1, std::uint32_t n1) { \
    const CallScope scope;                                                                             \
    const Arg a0(p0, n0), a1(p1, n1);                                                                  \
    answer(ret, qim::fn(a0.view(), a1.view()));                                                        \
  }
#define QIM_TEXT_3_FLAG(fn)                                                                              \
  QIM_EXPORT(fn)                                                                                         \
  void fn##_export(ReturnArea* ret, char* p0, std::uint32_t n0, char* p1, std::uint32_t n1, char* p2,     \
                   std::uint32_t n2, std::uint32_t flag) {                                               \
    const CallScope scope;                                                                             \
    const Arg a0(p0, n0), a1(p1, n1), a2(p2, n2);                                                        \
    answer(ret, qim::fn(a0.view(), a1.view(), a2.view(), flag));                                         \
  }
#define QIM_TEXT_5(fn)                                                                                   \
  QIM_EXPORT(fn)                                                                                         \
  void fn##_export(ReturnArea* ret, char* p0, std::uint32_t n0, char* p1, std::uint32_t n1, char* p2,     \
                   std::uint32_t n2, char* p3, std::uint32_t n3, char* p4, std::uint32_t n4) {           \
    const CallScope scope;                                                                             \
    const Arg a0(p0, n0), a1(p1, n1), a2(p2, n2), a3(p3, n3), a4(p4, n4);                                \
    answer(ret, qim::fn(a0.view(), a1.view(), a2.view(), a3.view(), a4.view()));                         \
  }
#define QIM_FLAG_1(fn)                                                \
  QIM_EXPORT(fn) std::uint32_t fn##_export(char* p0, std::uint32_t n0) { \
    const CallScope scope;                                            \
    const Arg a0(p0, n0);                                             \
    return qim::fn(a0.view()) ? 1 : 0;                                \
  }

QIM_TEXT_1(gen_nicknames)
QIM_TEXT_1(gen_words)
QIM_TEXT_1(gen_brands)
QIM_TEXT_1(estimate_brands)
QIM_TEXT_1(transliterate)
QIM_TEXT_1(read_as_cyrillic)
QIM_TEXT_1(morse_encode)
QIM_TEXT_2(morse_decode)
QIM_TEXT_1(morse_table)
QIM_FLAG_1(looks_like_morse)
QIM_TEXT_1(nato_spell)
QIM_TEXT_0(nato_table)
QIM_TEXT_1(gen_random_nicks)
QIM_TEXT_1(gen_wallet)
QIM_FLAG_1(validate_mnemonic)
QIM_TEXT_0(core_version)
QIM_TEXT_2(check_password)
QIM_TEXT_2(qr_matrix)
QIM_TEXT_3_FLAG(qr_wifi)
QIM_TEXT_5(qr_vcard)
QIM_TEXT_1(gen_passwords)
