/*
 * A backend whose windowsChanged ignores every announcement; makeHeadlessBackend makes a new one
 * on each call.
 */
#include "display/backend.h"

namespace os2::display {

namespace {

class HeadlessBackend final : public DisplayBackend {
public:
    void windowsChanged() override {}
};

} // namespace

std::unique_ptr<DisplayBackend> makeHeadlessBackend()
{
    return std::make_unique<HeadlessBackend>();
}

} // namespace os2::display
