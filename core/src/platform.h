#pragma once
// What the core needs from the machine it runs on. The native build takes it
// from the operating system; the WebAssembly build imports it from the page.
// One implementation file each, under platform/.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qim::platform {

// Fills `size` bytes from the cryptographically secure random source. There
// is no weaker fallback: when the source is missing or fails, the current
// call stops here (the page sees a thrown error; natively the process aborts).
void random_fill(std::uint8_t* bytes, std::size_t size);

// A high-resolution millisecond clock (fractional); only for timing.
double now_ms();

// The calendar year of the local date.
std::int32_t current_year();

// Stops the current call with a message. Used for broken invariants and
// exhausted memory, never for a caller's mistake.
[[noreturn]] void fail(std::string_view message);

}  // namespace qim::platform
