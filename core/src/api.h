#pragma once
// The functions the core exports to the page, as plain C++: texts in, one
// answer text out. platform/wasm_exports.cpp puts each on the module's
// boundary; tests and benchmarks call them directly.

#include <string>
#include <string_view>

#include "lib.h"   // transliterate, read_as_cyrillic
#include "nick.h"  // gen_nicknames
#include "word.h"  // gen_words
