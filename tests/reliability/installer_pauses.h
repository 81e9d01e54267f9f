// Points at which a test holds a running installer, so that it can be
// signalled there, without any sleep in the installer: a slow unzip
// program, a named pipe in place of the installer's own file, and a named
// pipe as its log that stops being read. (The dialogs and message boxes are
// held by automation scripts.)
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "dress.h"

namespace tolvane::test {

// An unzip program (a shell script, dressed as the module UNZIP) that runs
// the real UnZip; but a command that starts with `heldCommand` ("-pC",
// "-lC" or "-oC") passes its output on a line every 10 ms, writes its
// process group into `markerPath` once three lines have passed (or its
// output has ended), and then keeps the run open until it is ended,
// writing a blank line every 20 ms. The installer's readers skip blank
// lines; the writes make it end of itself as soon as nobody reads them.
dress::DressedModule holdingUnzip(const std::string &scriptPath, const std::string &heldCommand,
                                  const std::string &markerPath);

// An unzip program like the one above whose `heldCommand` first writes
// nothing at all until something carries the path `goPath` (as the real
// UnZip writes nothing while it inflates a large member), then passes its
// output on a line every 10 ms and ends.
dress::DressedModule silentUnzip(const std::string &scriptPath, const std::string &heldCommand,
                                 const std::string &goPath);

// A named pipe in place of the installer's own file. The installer's image
// stage opens it and then waits for bytes that never come.
class SilentImage {
public:
    explicit SilentImage(const std::string &path);
    ~SilentImage();
    SilentImage(const SilentImage &) = delete;
    SilentImage &operator=(const SilentImage &) = delete;

    // True once the installer holds the file open for reading.
    bool waitUntilOpened(int timeoutSeconds = 20);

private:
    std::string path_;
    int writeEnd_ = -1;
};

// A named pipe as the installer's log, read by a thread of the test until
// the log shows `stopText`. The pipe's buffer is one page, so the lines
// that follow soon fill it and the installer stands still in its next
// write, in the middle of whatever it was logging, until release().
class HeldLog {
public:
    HeldLog(const std::string &path, const std::string &stopText);
    ~HeldLog();
    HeldLog(const HeldLog &) = delete;
    HeldLog &operator=(const HeldLog &) = delete;

    // True once the text has come and the reader has stopped.
    bool waitUntilHeld(int timeoutSeconds = 20);
    // The reader goes on, to the end of the log.
    void release();
    // Everything read; complete once the installer has ended and the log
    // was released.
    std::string text();

private:
    void read();

    std::string stopText_;
    int readEnd_ = -1;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
    bool held_ = false;
    bool released_ = false;
    bool ended_ = false;
    std::thread reader_;
};

} // namespace tolvane::test
