// The installer seeds the standard library's generator once per process, at
// its first temporary name, and draws every later name from it. A test that
// shares the installer's process restarts the generator at a chosen seed,
// so that it knows the suffixes drawn next.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tolvane::test {

// The next `count` suffixes, drawn after the generator is restarted at
// `seed`; the generator is left restarted at `seed` again, so that the
// installer's next draws give the same suffixes.
std::vector<std::string> suffixesDrawnNext(unsigned seed, size_t count);

// The first of them.
std::string suffixDrawnNext(unsigned seed);

} // namespace tolvane::test
