#include "support/environment_override.h"

#include <cstdlib>

namespace tolvane::test {

namespace {

void setVariable(const std::string &name, const std::optional<std::string> &value)
{
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

} // namespace

EnvironmentOverride::EnvironmentOverride(std::string name, const std::optional<std::string> &value)
    : name_(std::move(name))
{
    if (const char *current = std::getenv(name_.c_str()))
        previous_ = current;
    setVariable(name_, value);
}

EnvironmentOverride::~EnvironmentOverride()
{
    setVariable(name_, previous_);
}

} // namespace tolvane::test
