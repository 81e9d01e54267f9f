// ReadStreamLine on arbitrary child output arriving through a real pipe in
// chunks of arbitrary sizes. The first two input bytes choose the line
// buffer's size (2 to 301 bytes: 2 + the first byte + 256 when the second is
// odd, modulo 300) and the largest chunk that one write delivers (1 + the
// second byte / 2, modulo 64); the rest is the output.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/installer_setting.h"
#include "tolvane/child_runner.h"

using tolvane::fuzz::require;

namespace {

// The output, written as a child writes it, in chunks.
void writeInChunks(int descriptor, const uint8_t *data, size_t size, size_t largestChunk)
{
    size_t turn = 0;
    while (size > 0) {
        const size_t chunk = std::min(size, 1 + (turn++ * 7919) % largestChunk);
        const ssize_t written = write(descriptor, data, chunk);
        if (written <= 0)
            break;
        data += written;
        size -= static_cast<size_t>(written);
    }
    close(descriptor);
}

// How a reader that stops after a line feed or size - 1 bytes cuts the output.
std::vector<std::string> piecesOf(const uint8_t *data, size_t size, size_t bufferSize)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && end - start < bufferSize - 1 && data[end++] != '\n')
            ;
        pieces.emplace_back(reinterpret_cast<const char *>(data) + start, end - start);
        start = end;
    }
    return pieces;
}

// libFuzzer checks for slow inputs on a timer signal without SA_RESTART,
// which would end a pipe read or write with EINTR now and then, and plain
// stdio takes that for an error: the reads and writes here restart instead.
// (The installer's own stream on a pipe retries interrupted reads itself.)
bool restartAfterTimerSignal()
{
    struct sigaction action {};
    if (sigaction(SIGALRM, nullptr, &action) == 0 && action.sa_handler != SIG_DFL &&
        action.sa_handler != SIG_IGN) {
        action.sa_flags |= SA_RESTART;
        sigaction(SIGALRM, &action, nullptr);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tolvane::fuzz::InstallerSetting::get();
    static const bool restarting = restartAfterTimerSignal();
    (void)restarting;
    if (size < 2)
        return 0;
    const int bufferSize = 2 + (data[0] + ((data[1] & 1) << 8)) % 300;
    const size_t largestChunk = 1 + (data[1] >> 1) % 64;
    data += 2;
    size -= 2;

    int ends[2];
    require(pipe(ends) == 0, "a pipe can be made");
    std::thread writer(writeInChunks, ends[1], data, size, largestChunk);
    FILE *stream = fdopen(ends[0], "rb");
    require(stream != nullptr, "a stream can be opened on the pipe");

    const std::vector<std::string> pieces = piecesOf(data, size, bufferSize);
    std::unique_ptr<char[]> buffer(new char[bufferSize]);
    size_t count = 0;
    while (ReadStreamLine(buffer.get(), bufferSize, stream) != nullptr) {
        require(count < pieces.size(), "no more lines come than the output holds");
        const size_t length = strnlen(buffer.get(), bufferSize);
        require(length < static_cast<size_t>(bufferSize), "a line ends within the buffer");
        require(std::strpbrk(buffer.get(), "\r\n") == nullptr, "a line holds no line end");
        require(pieces[count].find(buffer.get(), 0, length) != std::string::npos,
                "a line is text of the piece of output it was read from");
        ++count;
    }
    require(count == pieces.size(), "every piece of the output arrives as a line");
    fclose(stream);
    writer.join();
    return 0;
}
