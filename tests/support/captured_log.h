// Points the installer's log (hLog) at a fresh file, as option L does, for
// the life of the object, and reads back what was logged.
#pragma once

#include <string>

#include "support/host_files.h"

namespace tolvane::test {

class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    // Everything logged since the object was made.
    std::string text() const;

private:
    ScratchDirectory directory_;
    std::string hostPath_;
};

} // namespace tolvane::test
