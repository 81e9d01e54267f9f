// The runtime's stream on a pipe's read end, read as the installer reads a
// child's output: line by line, from a writer in another process.
#include <os2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Read calls this process has made so far.
unsigned long readCalls()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    unsigned long value = 0;
    while (io >> key >> value)
        if (key == "syscr:")
            return value;
    return 0;
}

// A child process that runs `write` on the pipe's write end and ends.
class PipeWriter {
public:
    // pipeSize 0: the system's default size.
    template <class Writing> explicit PipeWriter(Writing writing, int pipeSize = 0)
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        if (pipeSize > 0 && fcntl(ends[1], F_SETPIPE_SZ, pipeSize) < 0) {
            close(ends[0]);
            close(ends[1]);
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            close(ends[0]);
            _exit(writing(ends[1]));
        }
        close(ends[1]);
        readEnd_ = ends[0];
    }
    ~PipeWriter() { exitCode(); }
    int readEnd() const { return readEnd_; }
    // The writer's exit code, once it has ended; -1 when it could not start.
    int exitCode()
    {
        int status = 0;
        if (child_ > 0 && waitpid(child_, &status, 0) == child_)
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        child_ = -1;
        return code_;
    }

private:
    pid_t child_ = -1;
    int readEnd_ = -1;
    int code_ = -1;
};

void say(int descriptor, const std::string &text)
{
    (void)!write(descriptor, text.data(), text.size());
}

TEST(PipeStream, LinesWrittenOneByOneArriveCompleteAndInOrderInFewReads)
{
    constexpr int lines = 500;
    PipeWriter writer([](int descriptor) {
        for (int line = 0; line < lines; ++line) {
            say(descriptor, "  inflating: member" + std::to_string(line) + ".dat\n");
            usleep(20); // a writer slower than the reader, as an unpacking child is
        }
        return 0;
    });
    ASSERT_GE(writer.readEnd(), 0);
    FILE *stream = _fdopen(writer.readEnd(), "rb");
    ASSERT_NE(stream, nullptr);

    const unsigned long readsBefore = readCalls();
    char line[260];
    int count = 0;
    while (std::fgets(line, sizeof line, stream)) {
        EXPECT_EQ(std::string(line), "  inflating: member" + std::to_string(count) + ".dat\n");
        ++count;
    }
    const unsigned long reads = readCalls() - readsBefore;
    std::fclose(stream);

    EXPECT_EQ(count, lines);
    EXPECT_LT(reads, static_cast<unsigned long>(lines / 5)) << "the reader is woken for gathers, not for every line";
}

TEST(PipeStream, AWriterThatFillsASmallPipeWithinAMillisecondSeldomFindsItFull)
{
    // Members that take no time to unpack make their lines come faster than
    // a 4 KiB pipe holds for a millisecond; a reader that slept a fixed
    // millisecond per gather would let the writer find the pipe full, and
    // wait, about once per pipe's worth.
    constexpr int lines = 12000;
    constexpr auto linePace = std::chrono::microseconds(8); // 8 KB per millisecond
    const auto writeAtPace = [&](int descriptor) {
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
        const std::string text = "   creating: lib00/part0/member-with-a-longer-name-0000.dat\n";
        int foundFull = 0;
        Clock::time_point due = Clock::now();
        for (int line = 0; line < lines; ++line) {
            while (Clock::now() < due)
                ;
            due += linePace;
            while (write(descriptor, text.data(), text.size()) < 0 && errno == EAGAIN) {
                ++foundFull;
                pollfd writable{descriptor, POLLOUT, 0};
                poll(&writable, 1, -1);
            }
        }
        return std::min(foundFull, 255);
    };
    // A loaded machine can keep the reader off its CPU for longer than the
    // pipe holds; the best of a few runs shows what the reader does.
    int fewestFull = 255;
    for (int attempt = 0; attempt < 3 && fewestFull >= 60; ++attempt) {
        PipeWriter writer(writeAtPace, 4096);
        ASSERT_GE(writer.readEnd(), 0);
        FILE *stream = _fdopen(writer.readEnd(), "rb");
        ASSERT_NE(stream, nullptr);
        char line[260];
        int count = 0;
        while (std::fgets(line, sizeof line, stream))
            ++count;
        std::fclose(stream);
        EXPECT_EQ(count, lines);
        fewestFull = std::min(fewestFull, writer.exitCode());
    }
    // 770 KB through 4 KiB: a fixed step finds it full nearly 190 times.
    EXPECT_LT(fewestFull, 60) << "the reader wakes before the writer fills the pipe";
}

TEST(PipeStream, ALineThatComesAloneArrivesWithinMillisecondsWhileTheWriterGoesOn)
{
    int release[2];
    ASSERT_EQ(pipe(release), 0);
    PipeWriter writer([&](int descriptor) {
        close(release[1]);
        say(descriptor, "alone\n");
        char ignored;
        (void)!read(release[0], &ignored, 1); // stays open until the reader has the line
        say(descriptor, "later\n");
        return 0;
    });
    close(release[0]);
    FILE *stream = _fdopen(writer.readEnd(), "r");
    ASSERT_NE(stream, nullptr);

    char line[32];
    const Clock::time_point start = Clock::now();
    ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_STREQ(line, "alone\n");
    EXPECT_LT(waited.count(), 500) << "a line is never held back until more output comes";

    close(release[1]);
    ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
    EXPECT_STREQ(line, "later\n");
    EXPECT_EQ(std::fgets(line, sizeof line, stream), nullptr);
    std::fclose(stream);
}

TEST(PipeStream, OutputLargerThanThePipeAndALastLineWithoutEndArriveWhole)
{
    const std::string block(200 * 1024, 'x');
    PipeWriter writer([&](int descriptor) {
        say(descriptor, block);
        say(descriptor, "\nlast line");
        return 0;
    });
    FILE *stream = _fdopen(writer.readEnd(), "rb");
    ASSERT_NE(stream, nullptr);

    std::string output;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        output.append(buffer, count);
    EXPECT_TRUE(std::feof(stream));
    std::fclose(stream);
    EXPECT_EQ(output, block + "\nlast line");
}

TEST(PipeStream, ClosingTheStreamClosesTheHandle)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    FILE *stream = _fdopen(ends[0], "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::fclose(stream), 0);
    errno = 0;
    EXPECT_EQ(fcntl(ends[0], F_GETFD), -1);
    EXPECT_EQ(errno, EBADF) << "the read end is closed with the stream";
    close(ends[1]);
}

} // namespace
