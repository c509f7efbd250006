#pragma once
// The functions the core exports to the page, as plain C++: texts in, one
// answer text out. platform/wasm_exports.cpp puts each on the module's
// boundary; tests and benchmarks call them directly.

#include <string>
#include <string_view>

#include "brand.h"     // gen_brands
#include "estimate.h"  // estimate_brands
#include "lib.h"       // transliterate, read_as_cyrillic
#include "morse.h"     // morse_encode, morse_decode, morse_table, looks_like_morse
#include "nato.h"      // nato_spell, nato_table
#include "nick.h"      // gen_nicknames
#include "qr.h"        // qr_matrix, qr_wifi, qr_vcard
#include "password.h"  // gen_passwords
#include "randnick.h"  // gen_random_nicks
#include "wallet.h"    // gen_wallet, validate_mnemonic, core_version
#include "strength/check.h"  // check_password
#include "word.h"      // gen_words
