// Regions by handle. Each region belongs to the presentation space it was
// created for and goes with it; while it is a space's clip region it cannot
// be changed or destroyed.
#pragma once

#include <os2.h>

namespace os2::gpi {

void destroyRegionsOf(HPS hps);

} // namespace os2::gpi
