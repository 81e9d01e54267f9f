/*
 * Reads the layer's environment variables afresh on each call, and most of them go through
 * hostVariable, so a set but empty value counts as unset. The two program variables are copied and
 * then removed from the environment, so later lookups and children no longer see them.
 */
#include "base/environment.h"

#include <cstdlib>
#include <cstring>

namespace os2::environment {

namespace {

std::string take(const char *name)
{
    const char *value = std::getenv(name);
    std::string taken = value ? value : "";
    // The value is copied into taken first, since the string getenv pointed at may not outlive
    // unsetenv.
    unsetenv(name);
    return taken;
}

} // namespace

const char *hostVariable(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value ? value : nullptr;
}

const char *drives() { return hostVariable("OS2_DRIVES"); }
const char *display() { return hostVariable("OS2_DISPLAY"); }
const char *automationScript() { return hostVariable("OS2_AUTOMATION"); }
const char *automationTimeout() { return hostVariable("OS2_AUTOMATION_TIMEOUT"); }
const char *scale() { return hostVariable("OS2_SCALE"); }
// Calls getenv directly instead of hostVariable, so an empty value reaches the caller rather than
// becoming nullptr.
const char *thousandsSeparator() { return std::getenv("OS2_THOUSANDS_SEPARATOR"); }

std::string takeProgramImage() { return take("OS2_PROGRAM_IMAGE"); }
std::string takeProgramCopy() { return take("OS2_PROGRAM_COPY"); }
bool execProbe() { return std::getenv("OS2_EXEC_PROBE") != nullptr; }

namespace testing {

const char *frozenMsCount() { return hostVariable("OS2_FROZEN_MS_COUNT"); }

bool noMemoryFiles()
{
    const char *value = hostVariable("OS2_EXEC_NO_MEMFD");
    // Any non-empty value other than exactly "0" turns it on, so "00" or "false" also count as on.
    return value && std::strcmp(value, "0") != 0;
}

} // namespace testing

} // namespace os2::environment
