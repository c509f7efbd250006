#include "crypto/wipe.h"

#include <cstring>

namespace qim {

void wipe(void* data, std::size_t size) {
  if (size == 0) return;
  std::memset(data, 0, size);
  // The barrier tells the compiler that the zeros are read, so the store
  // above is not dropped as dead.
  __asm__ __volatile__("" : : "r"(data) : "memory");
}

void wipe(std::string& text) {
  // A short text lives inside the object itself; capacity() covers both.
  wipe(text.data(), text.capacity());
  text.clear();
}

}  // namespace qim
