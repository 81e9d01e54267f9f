// Sets (or unsets) one environment variable for the life of the object and
// puts the previous state back afterwards.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// Replaces the whole process environment with the given "NAME=value"
// entries for the life of the object; a child process started meanwhile
// starts with exactly these.
class ReplacedEnvironment {
public:
    explicit ReplacedEnvironment(const std::vector<std::string> &entries);
    ~ReplacedEnvironment();
    ReplacedEnvironment(const ReplacedEnvironment &) = delete;
    ReplacedEnvironment &operator=(const ReplacedEnvironment &) = delete;

private:
    std::vector<std::string> saved_;
};

} // namespace tolvane::test
