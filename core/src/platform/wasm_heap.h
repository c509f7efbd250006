#pragma once
// The blocks of the running call, in the WebAssembly build.
//
// A call that stops (the page's random source fails, memory runs out, a
// broken invariant) unwinds through the page without running the core's
// destructors, so whatever it had allocated would stay allocated for the
// module's lifetime. Every block that operator new hands out while an
// exported function runs is therefore linked into one list; operator delete
// unlinks it. When the call ends normally the list is empty (or holds what a
// lazily built table keeps, which is then adopted for good); when it stops,
// `release_call_blocks` frees everything on the list.
//
// The core keeps no heap blocks from one call to the next (its tables are
// constant arrays): a table built lazily would be freed with the rest if the
// very call that built it stopped.

namespace qim::platform {

// Marks the start and the normal end of an exported call.
void begin_call();
void end_call();

// After a stopped call: frees every block the call had allocated and not
// released, and leaves the call.
void release_call_blocks();

}  // namespace qim::platform
