// Calls one core function natively and prints its answer, so that the
// WebAssembly tests can check that both builds answer alike:
//   core_call_native FUNCTION [ARG ...]
// Only functions whose answer does not depend on random draws are listed.

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "api.h"

namespace {

using Args = std::vector<std::string_view>;

const std::map<std::string_view, std::function<std::string(const Args&)>> functions = {
    {"transliterate", [](const Args& a) { return qim::transliterate(a.at(0)); }},
    {"read_as_cyrillic", [](const Args& a) { return qim::read_as_cyrillic(a.at(0)); }},
    {"estimate_brands", [](const Args& a) { return qim::estimate_brands(a.at(0)); }},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: core_call_native FUNCTION [ARG ...]\n", stderr);
    return 2;
  }
  const auto fn = functions.find(argv[1]);
  if (fn == functions.end()) {
    std::fprintf(stderr, "unknown function: %s\n", argv[1]);
    return 2;
  }
  Args args(argv + 2, argv + argc);
  args.resize(std::max<std::size_t>(args.size(), 8));
  const std::string answer = fn->second(args);
  std::fwrite(answer.data(), 1, answer.size(), stdout);
  return 0;
}
