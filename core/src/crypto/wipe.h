#pragma once
// Wiping secrets: zeroes that the compiler may not leave out, for buffers
// that held entropy, seeds, keys, phrases or passphrases, before they are
// released or go out of scope.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qim {

// Overwrites `size` bytes at `data` with zeros, even when the memory is never
// read again.
void wipe(void* data, std::size_t size);

// The whole allocation of a text (its capacity, not only its length), then
// empties it.
void wipe(std::string& text);

template <class T, std::size_t N>
void wipe(std::array<T, N>& values) {
  wipe(values.data(), sizeof(T) * N);
}

template <class T>
void wipe(std::vector<T>& values) {
  wipe(values.data(), sizeof(T) * values.capacity());
  values.clear();
}

// A text that holds a secret: wiped when it goes out of scope. Moving hands
// the allocation over; copies are not made.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string text) : text_(std::move(text)) { wipe(text); }
  SecretText(SecretText&& other) noexcept : text_(std::move(other.text_)) { wipe(other.text_); }
  SecretText& operator=(SecretText&& other) noexcept {
    if (this != &other) wipe(text_), text_ = std::move(other.text_), wipe(other.text_);
    return *this;
  }
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText() { wipe(text_); }

  const std::string& str() const { return text_; }
  std::string& str() { return text_; }

 private:
  std::string text_;
};

}  // namespace qim
