// Fault injection for the allocations the dialogs make with calloc: the
// next zero-filled allocation of one object of the given size, on the
// calling thread, fails as it does when memory runs out.
#pragma once

#include <cstddef>

namespace tolvane::test {

void failNextZeroFilledAllocation(std::size_t size);

} // namespace tolvane::test
