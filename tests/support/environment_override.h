// Sets (or unsets) one environment variable for the life of the object and
// puts the previous state back afterwards.
#pragma once

#include <optional>
#include <string>

namespace tolvane::test {

class EnvironmentOverride {
public:
    // std::nullopt unsets the variable.
    EnvironmentOverride(std::string name, const std::optional<std::string> &value);
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace tolvane::test
