#include "support/message_box_capture.h"

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

// The layer's diagnostic handle is taken when the program starts, so a test
// cannot reach it through handle 2; it is replaced underneath instead.
#include "../../os2/cp/diagnostics.h"

namespace tolvane::test {

MessageBoxCapture::MessageBoxCapture() : hostPath_(directory_.path("message-boxes.txt"))
{
    const int capture = open(hostPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (capture < 0)
        throw std::runtime_error("cannot create " + hostPath_);
    const int diagnostic = os2::diagnosticHandle();
    savedHandle_ = fcntl(diagnostic, F_DUPFD_CLOEXEC, 3);
    const bool replaced = savedHandle_ >= 0 && dup3(capture, diagnostic, O_CLOEXEC) >= 0;
    close(capture);
    if (!replaced)
        throw std::runtime_error("cannot capture the layer's diagnostic output");
}

MessageBoxCapture::~MessageBoxCapture()
{
    dup3(savedHandle_, os2::diagnosticHandle(), O_CLOEXEC);
    close(savedHandle_);
}

std::string MessageBoxCapture::text() const
{
    return readHostFile(hostPath_);
}

int MessageBoxCapture::count(const std::string &wanted) const
{
    const std::string captured = text();
    int found = 0;
    for (size_t at = captured.find(wanted); at != std::string::npos;
         at = captured.find(wanted, at + wanted.size()))
        found++;
    return found;
}

} // namespace tolvane::test
