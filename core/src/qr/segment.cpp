#include "qr/segment.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qim::qr {
namespace {

// The longest payload any symbol holds: 7,089 digits at version 40, level L.
constexpr std::size_t longest_payload = 7089;

constexpr std::array<std::int8_t, 256> make_alphanumeric_values() {
  std::array<std::int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (int i = 0; alphanumeric_charset[i] != '\0'; ++i)
    values[static_cast<unsigned char>(alphanumeric_charset[i])] = static_cast<std::int8_t>(i);
  return values;
}

constexpr std::array<std::int8_t, 256> alphanumeric_value = make_alphanumeric_values();

// ---- Search states ----
//
// A state is the mode of the segment being written and how many of its
// characters are left over from the last complete group (three digits make
// 10 bits, two alphanumeric characters 11): the cost of the next character
// depends on nothing else, so the cheapest division is a shortest path over
// (position, state).

struct State {
  Mode mode;
  std::uint8_t next;      // the state after one more character of this mode
  std::uint8_t step_bits; // the bits that character adds
};

//                           mode                 next  bits
constexpr std::array<State, 6> states = {{
    /* 0: numeric, 1 left over */ {Mode::numeric, 1, 3},   // 4 → 7 bits
    /* 1: numeric, 2 left over */ {Mode::numeric, 2, 3},   // 7 → 10 bits
    /* 2: numeric, whole groups*/ {Mode::numeric, 0, 4},
    /* 3: alnum, 1 left over    */ {Mode::alphanumeric, 4, 5},  // 6 → 11 bits
    /* 4: alnum, whole pairs    */ {Mode::alphanumeric, 3, 6},
    /* 5: byte                  */ {Mode::byte, 5, 8},
}};

// The state after the first character of a new segment, and that
// character's bits.
struct Start {
  std::uint8_t state;
  std::uint8_t first_bits;
};
constexpr std::array<Start, 3> starts = {{{0, 4}, {3, 6}, {5, 8}}};  // numeric alnum byte

constexpr std::uint32_t unreachable = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint8_t no_state = 0xFF;

class BitWriter {
 public:
  explicit BitWriter(std::size_t bytes) { out_.reserve(bytes); }
  void put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ % 8 == 0) out_.push_back(0);
      if ((value >> i) & 1u) out_.back() |= static_cast<std::uint8_t>(0x80u >> (used_ % 8));
      ++used_;
    }
  }
  std::size_t bits() const { return used_; }
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
  std::size_t used_ = 0;
};

void write_segment(BitWriter& w, std::span<const std::uint8_t> payload, const Segment& s, int version) {
  w.put(mode_indicator[static_cast<int>(s.mode)], mode_indicator_bits);
  w.put(s.length, count_bits(version, s.mode));
  const auto data = payload.subspan(s.begin, s.length);
  switch (s.mode) {
    case Mode::numeric:
      for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, data.size() - i);
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < n; ++k) value = value * 10 + (data[i + k] - '0');
        w.put(value, n == 3 ? 10 : n == 2 ? 7 : 4);
      }
      break;
    case Mode::alphanumeric:
      for (std::size_t i = 0; i < data.size(); i += 2) {
        if (i + 1 < data.size()) {
          w.put(alphanumeric_value[data[i]] * 45u + alphanumeric_value[data[i + 1]], 11);
        } else {
          w.put(alphanumeric_value[data[i]], 6);
        }
      }
      break;
    case Mode::byte:
      for (const std::uint8_t b : data) w.put(b, 8);
      break;
  }
}

bool counts_fit(const Segmentation& s, int version) {
  for (const Segment& seg : s.segments)
    if (seg.length >= (1u << count_bits(version, seg.mode))) return false;
  return true;
}

}  // namespace

bool mode_allows(Mode mode, std::uint8_t byte) {
  switch (mode) {
    case Mode::numeric: return byte >= '0' && byte <= '9';
    case Mode::alphanumeric: return alphanumeric_value[byte] >= 0;
    case Mode::byte: return true;
  }
  return false;
}

std::uint32_t segment_bits(Mode mode, std::uint32_t length, int version) {
  std::uint32_t data = 0;
  switch (mode) {
    case Mode::numeric: data = 10 * (length / 3) + std::array<std::uint32_t, 3>{0, 4, 7}[length % 3]; break;
    case Mode::alphanumeric: data = 11 * (length / 2) + 6 * (length % 2); break;
    case Mode::byte: data = 8 * length; break;
  }
  return mode_indicator_bits + count_bits(version, mode) + data;
}

Segmentation optimal_segments(std::span<const std::uint8_t> payload, int version) {
  const std::size_t n = payload.size();
  if (n == 0) return {{}, 0};
  std::array<std::uint32_t, 3> header{};
  for (int m = 0; m < 3; ++m) header[m] = mode_indicator_bits + count_bits(version, static_cast<Mode>(m));

  // cost[i][s]: fewest bits for the first i bytes ending in state s;
  // from[i][s]: the state before the i-th byte (no_state at the start).
  std::vector<std::array<std::uint32_t, 6>> cost(n + 1);
  std::vector<std::array<std::uint8_t, 6>> from(n + 1);
  for (auto& row : cost) row.fill(unreachable);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t c = payload[i];
    auto relax = [&](std::uint8_t to, std::uint32_t bits, std::uint8_t prev) {
      if (bits < cost[i + 1][to]) cost[i + 1][to] = bits, from[i + 1][to] = prev;
    };
    if (i == 0) {
      for (int m = 0; m < 3; ++m)
        if (mode_allows(static_cast<Mode>(m), c)) relax(starts[m].state, header[m] + starts[m].first_bits, no_state);
      continue;
    }
    for (std::uint8_t s = 0; s < states.size(); ++s) {
      const std::uint32_t here = cost[i][s];
      if (here == unreachable) continue;
      const State& st = states[s];
      if (mode_allows(st.mode, c)) relax(st.next, here + st.step_bits, s);
      for (int m = 0; m < 3; ++m) {
        if (static_cast<Mode>(m) == st.mode || !mode_allows(static_cast<Mode>(m), c)) continue;
        relax(starts[m].state, here + header[m] + starts[m].first_bits, s);
      }
    }
  }

  std::uint8_t best = 0;
  for (std::uint8_t s = 1; s < states.size(); ++s)
    if (cost[n][s] < cost[n][best]) best = s;
  Segmentation out{{}, cost[n][best]};

  // Walk back: a change of mode (or the start) opens the segment.
  std::size_t end = n;
  std::uint8_t s = best;
  for (std::size_t i = n; i > 0; --i) {
    const std::uint8_t prev = from[i][s];
    if (prev == no_state || states[prev].mode != states[s].mode) {
      out.segments.push_back({states[s].mode, static_cast<std::uint32_t>(i - 1), static_cast<std::uint32_t>(end - (i - 1))});
      end = i - 1;
    }
    s = prev;
  }
  std::reverse(out.segments.begin(), out.segments.end());
  return out;
}

std::optional<Plan> plan_version(std::span<const std::uint8_t> payload, Level level) {
  if (payload.size() > longest_payload) return std::nullopt;
  for (const CountBits& range : count_bits_table) {
    Segmentation seg = optimal_segments(payload, range.first_version);
    if (seg.bits > 8u * data_codewords(range.last_version, level)) continue;
    if (!counts_fit(seg, range.first_version)) continue;
    for (int v = range.first_version; v <= range.last_version; ++v)
      if (seg.bits <= 8u * data_codewords(v, level)) return Plan{v, std::move(seg)};
  }
  return std::nullopt;
}

std::vector<std::uint8_t> data_codewords_of(std::span<const std::uint8_t> payload, const Plan& plan, Level level) {
  const std::size_t capacity_bits = 8u * data_codewords(plan.version, level);
  BitWriter w(capacity_bits / 8);
  for (const Segment& s : plan.segmentation.segments) write_segment(w, payload, s, plan.version);
  w.put(0, static_cast<int>(std::min<std::size_t>(4, capacity_bits - w.bits())));
  if (w.bits() % 8 != 0) w.put(0, static_cast<int>(8 - w.bits() % 8));
  for (std::uint8_t pad = 0xEC; w.bits() < capacity_bits; pad ^= 0xEC ^ 0x11) w.put(pad, 8);
  return w.take();
}

}  // namespace qim::qr
