/*
 * EnvironmentOverride remembers one variable's value, or its absence, and restores it on
 * destruction; ReplacedEnvironment copies every entry, installs a new set after clearenv, and puts
 * the copy back on destruction.
 */
#include "support/environment_override.h"

#include <cstdlib>

extern char **environ;

namespace tolvane::test {

namespace {

void setVariable(const std::string &name, const std::optional<std::string> &value)
{
    // An empty optional unsets; an empty string sets the variable to an empty value.
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

void setEntries(const std::vector<std::string> &entries)
{
    clearenv();
    for (const std::string &entry : entries) {
        const size_t equals = entry.find('=');
        // An entry without '=' becomes a variable of that whole name with an empty value.
        setVariable(entry.substr(0, equals), equals == std::string::npos ? "" : entry.substr(equals + 1));
    }
}

} // namespace

EnvironmentOverride::EnvironmentOverride(std::string name, const std::optional<std::string> &value)
    : name_(std::move(name))
{
    // A null from getenv leaves previous_ empty, so the destructor unsets the variable again.
    if (const char *current = std::getenv(name_.c_str()))
        previous_ = current;
    setVariable(name_, value);
}

EnvironmentOverride::~EnvironmentOverride()
{
    setVariable(name_, previous_);
}

ReplacedEnvironment::ReplacedEnvironment(const std::vector<std::string> &entries)
{
    // Entries are copied as strings before setEntries calls clearenv, which would leave nothing to
    // restore.
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        saved_.emplace_back(*entry);
    setEntries(entries);
}

ReplacedEnvironment::~ReplacedEnvironment()
{
    setEntries(saved_);
}

} // namespace tolvane::test
