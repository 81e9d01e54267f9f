// Fault injection for the allocations the dialogs make with calloc: the
// next zero-filled allocation of one object of the given size (of any size
// with kAnySize), on the calling thread, fails as it does when memory runs
// out.
#pragma once

#include <cstddef>

namespace tolvane::test {

constexpr std::size_t kAnySize = static_cast<std::size_t>(-1);

void failNextZeroFilledAllocation(std::size_t size);

} // namespace tolvane::test
