// A fresh temporary directory for one test, removed with everything in it
// when the test ends. Its path is resolved (no symbolic link in it), so that
// it compares equal to what the layer reports for the files below it.
#pragma once

#include <string>

namespace os2::test {

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory &) = delete;
    ScratchDirectory &operator=(const ScratchDirectory &) = delete;

    const std::string &path() const { return path_; }
    std::string path(const std::string &relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

} // namespace os2::test
