/*
 * Builds the pause points declared alongside: two shell scripts dressed as the UNZIP module, and
 * two named-pipe holders. Each script runs the real /usr/bin/unzip for every command except the
 * held one. SilentImage makes a FIFO and, once the installer opens it for reading, keeps a write
 * end open without writing, so the installer's reads wait. HeldLog makes a FIFO as the log and
 * opens its read end first. Its background thread copies everything it reads into text_ until
 * stopText_ appears, then stops reading until release(). HeldLog's flags and text are shared with
 * that thread under mutex_, and changes are signalled through changed_.
 */
#include "installer_pauses.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "support/host_files.h"
#include "support/unzip_fixtures.h"

namespace tolvane::test {

namespace {

using Clock = std::chrono::steady_clock;

// mkfifo fails when anything already exists at the path, so each holder needs a fresh path; mode
// 0600 keeps the pipe to this user.
void makeNamedPipe(const std::string &path)
{
    if (mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the named pipe " + path);
}

dress::DressedModule dressedUnzipScript(const std::string &scriptPath, const std::string &heldCommand,
                                        const std::string &heldLines)
{
    writeHostFile(scriptPath, "#!/bin/bash\n"
                              "case $1 in " + heldCommand + "*) ;; *) exec /usr/bin/unzip \"$@\" ;; esac\n" +
                                  heldLines);
    return dress::dress(readHostBytes(scriptPath), {"UNZIP", dress::ModuleForm::LxNonResidentNames, ""});
}

} // namespace

dress::DressedModule holdingUnzip(const std::string &scriptPath, const std::string &heldCommand,
                                  const std::string &markerPath)
{
    // mark writes $$ (which stays the script's own id inside the pipeline's subshell) to a .part
    // file and renames it, so a waiter never sees a half-written marker; the -e test makes only
    // the first call write. It is called after the third line or, for shorter output, once the
    // output has ended. The last loop then prints a blank line every 20 ms until a write that
    // nobody reads ends the script.
    return dressedUnzipScript(scriptPath, heldCommand,
                              "mark() { [ -e '" + markerPath + "' ] || { echo $$ >'" + markerPath + ".part' && mv '" +
                                  markerPath + ".part' '" + markerPath + "'; }; }\n"
                              "/usr/bin/unzip \"$@\" 2>&1 | {\n"
                              "  passed=0\n"
                              "  while IFS= read -r line; do\n"
                              "    printf '%s\\n' \"$line\"\n"
                              "    passed=$((passed + 1))\n"
                              "    [ $passed = 3 ] && mark\n"
                              "    sleep 0.01\n"
                              "  done\n"
                              "}\n"
                              "mark\n"
                              "while printf '\\n'; do sleep 0.02; done\n");
}

// Nothing, not even UnZip, starts until goPath exists, checked every 10 ms. After that the output
// is paced as in holdingUnzip, but the script ends with it.
dress::DressedModule silentUnzip(const std::string &scriptPath, const std::string &heldCommand,
                                 const std::string &goPath)
{
    return dressedUnzipScript(scriptPath, heldCommand,
                              "until [ -e '" + goPath + "' ]; do sleep 0.01; done\n"
                              "/usr/bin/unzip \"$@\" 2>&1 | while IFS= read -r line; do\n"
                              "  printf '%s\\n' \"$line\"\n"
                              "  sleep 0.01\n"
                              "done\n");
}

SilentImage::SilentImage(const std::string &path) : path_(path)
{
    // Throws if the pipe cannot be made, so an existing object always has its FIFO.
    makeNamedPipe(path);
}

SilentImage::~SilentImage()
{
    // Closing the only writer turns the installer's pending read into an end of file instead of an
    // endless wait.
    if (writeEnd_ >= 0)
        close(writeEnd_);
}

bool SilentImage::waitUntilOpened(int timeoutSeconds)
{
    // Opening the writing end without waiting succeeds only while a reader
    // has the pipe open; keeping it open makes that reader wait for data.
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    // open yields -1 on each failure, so writeEnd_ stays negative, and the destructor skips it,
    // unless one open succeeded.
    while ((writeEnd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
        // ENXIO means no reader yet and is retried every 5 ms; any other error, or passing the
        // deadline (20 s by default), gives false.
        if (errno != ENXIO || Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

HeldLog::HeldLog(const std::string &path, const std::string &stopText) : stopText_(stopText)
{
    makeNamedPipe(path);
    // Open before the installer starts, so that its own opening finds a
    // reader and does not wait.
    readEnd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (readEnd_ < 0)
        throw std::runtime_error("cannot open the named pipe " + path);
    // The pipe's capacity shrinks to one page, so once the reader stops, the installer can write
    // at most 4096 more bytes before it blocks.
    if (fcntl(readEnd_, F_SETPIPE_SZ, 4096) < 0)
        throw std::runtime_error("cannot make the buffer of " + path + " one page");
    // Reads block from here on, so the thread waits in read() for data rather than spinning. With
    // no writer yet, a read still returns 0 at once, which read() takes as "not opened yet".
    fcntl(readEnd_, F_SETFL, fcntl(readEnd_, F_GETFL) & ~O_NONBLOCK);
    // Started last, once readEnd_ is open, because the thread reads from it at once.
    reader_ = std::thread([this] { read(); });
}

HeldLog::~HeldLog()
{
    // Releasing first lets a thread held in its wait go on to the log's end, so join returns once
    // the installer has closed its log.
    release();
    reader_.join();
    close(readEnd_);
}

void HeldLog::read()
{
    // written tells an end before any writer appeared (retried) from the end after the installer
    // closed its log (stop).
    bool written = false;
    char buffer[512];
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // While held, no read happens until release(), and that is what fills the pipe and
            // stalls the writer. held_ is never cleared, but released_ makes this wait pass at
            // once afterwards.
            if (held_)
                changed_.wait(lock, [this] { return released_; });
        }
        const ssize_t count = ::read(readEnd_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // Before the installer has opened its log there is no writer
            // yet, which reads as an end too.
            if (count == 0 && !written) {
                // Retried every 5 ms until a writer appears; a release() before any write ends the
                // loop instead.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                std::lock_guard<std::mutex> lock(mutex_);
                if (!released_)
                    continue;
            }
            // A read error, or an end after data, means the log is finished.
            break;
        }
        written = true;
        std::lock_guard<std::mutex> lock(mutex_);
        text_.append(buffer, static_cast<size_t>(count));
        // The search runs over all text so far, so a stopText_ split across two 512-byte reads is
        // still found. After release it is not searched again, so the log is held at most once.
        if (!released_ && text_.find(stopText_) != std::string::npos)
            held_ = true;
        changed_.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

bool HeldLog::waitUntilHeld(int timeoutSeconds)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for returns the predicate's value, and the && keeps only held_. So a timeout, or a log
    // that ended without showing stopText_, both give false.
    return changed_.wait_for(lock, std::chrono::seconds(timeoutSeconds), [this] { return held_ || ended_; }) &&
           held_;
}

void HeldLog::release()
{
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

std::string HeldLog::text()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Before release, the text read so far comes back at once. After release, this waits up to 20
    // s for the reader to reach the log's end.
    changed_.wait_for(lock, std::chrono::seconds(20), [this] { return ended_ || !released_; });
    return text_;
}

} // namespace tolvane::test
