/*
 * Points the layer's diagnostic handle at one end of a socket pair for the object's lifetime and
 * reads each write back as its own record. The constructor saves the original handle and swaps in
 * the socket, writes() drains the socket into a cache, text() and shown() build on that cache, and
 * the destructor puts the saved handle back.
 */
#include "support/message_box_capture.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

// The layer's diagnostic handle is taken when the program starts, so a test
// cannot reach it through handle 2; it is replaced underneath instead.
#include "../../os2/base/diagnostics.h"

namespace tolvane::test {

MessageBoxCapture::MessageBoxCapture()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("cannot make a socket to capture message boxes");
    reader_ = ends[0];
    const int diagnostic = os2::diagnosticHandle();
    // A copy of the original handle numbered 3 or higher, kept so that the destructor can restore
    // it with dup3.
    savedHandle_ = fcntl(diagnostic, F_DUPFD_CLOEXEC, 3);
    const bool replaced = savedHandle_ >= 0 && dup3(ends[1], diagnostic, O_CLOEXEC) >= 0;
    // The diagnostic handle now holds the writing end, so this descriptor is no longer needed.
    close(ends[1]);
    if (!replaced) {
        close(reader_);
        throw std::runtime_error("cannot capture the layer's diagnostic output");
    }
}

MessageBoxCapture::~MessageBoxCapture()
{
    dup3(savedHandle_, os2::diagnosticHandle(), O_CLOEXEC);
    close(savedHandle_);
    close(reader_);
}

std::vector<std::string> MessageBoxCapture::writes() const
{
    char record[65536];
    ssize_t length;
    // MSG_DONTWAIT stops at the first empty read instead of blocking; records drained earlier stay
    // in writes_, so every call returns all writes since construction.
    while ((length = recv(reader_, record, sizeof record, MSG_DONTWAIT)) > 0)
        writes_.emplace_back(record, static_cast<size_t>(length));
    return writes_;
}

std::string MessageBoxCapture::text() const
{
    std::string written;
    for (const std::string &write : writes())
        written += write;
    return written;
}

std::string MessageBoxCapture::shown(const std::string &caption) const
{
    std::string boxes;
    for (const std::string &write : writes())
        if (write.rfind(caption + ": ", 0) == 0)
            boxes += write;
    return boxes;
}

} // namespace tolvane::test
