// A program of the test's own, run in a child process so that each run
// starts PM and the display afresh, with its own environment; what the
// layer reports goes to a file the test reads.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace os2::test {

struct EnvironmentSetting {
    std::string name;
    std::optional<std::string> value; // none: unset
};

class ForkedProgram {
public:
    // The child sets the environment, sends standard error and the layer's
    // diagnostic handle to `reportPath`, and ends with body()'s result.
    ForkedProgram(const std::function<int()> &body,
                  const std::vector<EnvironmentSetting> &environment,
                  const std::string &reportPath);
    // A child still running is killed.
    ~ForkedProgram();
    ForkedProgram(const ForkedProgram &) = delete;
    ForkedProgram &operator=(const ForkedProgram &) = delete;

    pid_t pid() const { return pid_; }
    // The wait status, or none when the child was still running after
    // `limit` (it is then killed).
    std::optional<int> wait(std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
};

// The exit code of a normal end, or -1.
int exitCode(std::optional<int> status);

std::string readFile(const std::string &path);

} // namespace os2::test
