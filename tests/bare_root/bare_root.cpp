/*
 * Builds the bare root by copying files from this machine into a folder, and gives the command
 * line that runs a program inside it. The constructor makes the folder tree, copies the loader and
 * glibc libraries, busybox and the libraries ldd names for it, then links every applet to busybox.
 * copyFromHost skips any file already present, so overlapping dependency lists copy each file
 * once. whyImpossible checks what command relies on: root, busybox and a mount namespace.
 */
#include "bare_root.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "support/host_files.h"
#include "support/unzip_fixtures.h"

namespace fs = std::filesystem;

namespace tolvane::test {

namespace {

const char *const kLibraryFolder = "/lib/x86_64-linux-gnu";
const char *const kGlibcFiles[] = {
    "/lib64/ld-linux-x86-64.so.2",
    "/lib/x86_64-linux-gnu/libc.so.6",
    "/lib/x86_64-linux-gnu/libm.so.6",
};
const char *const kBusybox = "/bin/busybox";

// The absolute paths that `ldd FILE` names, one a line.
std::vector<std::string> librariesOf(const std::string &file)
{
    std::vector<std::string> paths;
    // Standard error is discarded, so a file that ldd cannot examine yields an empty list rather
    // than an exception.
    FILE *pipe = popen(("ldd '" + file + "' 2>/dev/null").c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run ldd " + file);
    char line[4096];
    while (fgets(line, sizeof line, pipe)) {
        std::istringstream words(line);
        std::string word;
        // Every word beginning with '/' is kept: in a line like "libc.so.6 =>
        // /lib/x86_64-linux-gnu/libc.so.6 (0x...)" that is the resolved path, and the loader's own
        // line gives its path; address words begin with '(' and are dropped.
        while (words >> word)
            if (word.rfind('/', 0) == 0)
                paths.push_back(word);
    }
    pclose(pipe);
    return paths;
}

std::vector<std::string> busyboxApplets()
{
    std::vector<std::string> applets;
    FILE *pipe = popen((std::string(kBusybox) + " --list").c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run busybox --list");
    char line[256];
    while (fgets(line, sizeof line, pipe)) {
        std::string applet(line);
        // fgets keeps the line end, which is stripped here; a line holding only a newline becomes
        // empty and is skipped.
        while (!applet.empty() && applet.back() == '\n')
            applet.pop_back();
        if (!applet.empty())
            applets.push_back(applet);
    }
    pclose(pipe);
    return applets;
}

} // namespace

BareRoot::BareRoot(const std::string &path) : path_(path)
{
    // /dev and /proc must exist as mount points for the mounts made by command.
    for (const char *folder : {"/bin", "/dev", "/proc", "/lib64", kLibraryFolder, "/var"})
        makeHostDirectories(path_ + folder);
    for (const char *folder : {"/tmp", "/var/tmp"}) {
        makeHostDirectories(path_ + folder);
        // 01777 makes the folder writable by everyone, with the sticky bit, as on an ordinary
        // system.
        chmod((path_ + folder).c_str(), 01777);
    }
    for (const char *file : kGlibcFiles)
        copyFromHost(file);
    copyFromHost(kBusybox);
    for (const std::string &library : librariesOf(kBusybox))
        copyFromHost(library);
    // The link target is the relative name "busybox", so each /bin/NAME resolves to /bin/busybox
    // both inside the chroot and from the host; the applet "busybox" is skipped because that path
    // is the binary itself.
    for (const std::string &applet : busyboxApplets())
        if (applet != "busybox")
            fs::create_symlink("busybox", path_ + "/bin/" + applet);
}

void BareRoot::copyFromHost(const std::string &hostPath)
{
    const std::string target = path_ + hostPath;
    // fs::copy_file without options throws when the target exists, so files already copied, such
    // as a library shared by several dependency lists, are skipped here.
    if (hostObjectExists(target))
        return;
    makeHostDirectories(fs::path(target).parent_path().string());
    // canonical follows host symlinks, so a link such as the loader's path gets the real file's
    // contents as a regular file at the link's own path.
    fs::copy_file(fs::canonical(hostPath), target);
}

void BareRoot::addLibraryWithDependencies(const std::string &library)
{
    copyFromHost(library);
    for (const std::string &dependency : librariesOf(library))
        copyFromHost(dependency);
}

void BareRoot::addFolder(const std::string &hostFolder)
{
    makeHostDirectories(path_ + hostFolder);
    // copy_symlinks copies links inside the folder as links instead of copying what they point to.
    fs::copy(hostFolder, path_ + hostFolder, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

std::vector<std::string> BareRoot::command(const std::vector<std::string> &arguments) const
{
    // The sh -c script gets path_ as $0 and the caller's arguments as $@: it bind-mounts /dev
    // recursively and mounts a new proc inside the root, then execs chroot so the program replaces
    // the shell.
    std::vector<std::string> command = {
        "/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
        "/usr/bin/mount --rbind /dev \"$0/dev\" && /usr/bin/mount -t proc proc \"$0/proc\" &&\n"
        "exec /usr/sbin/chroot \"$0\" \"$@\"",
        path_};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

std::string BareRoot::whyImpossible()
{
    if (!TOLVANE_SELF_CONTAINED)
        return "a sanitizer build's installer needs the system's shared libraries";
    if (geteuid() != 0)
        return "a bare root needs chroot and mounts, which need root";
    if (access(kBusybox, X_OK) != 0)
        return std::string("no ") + kBusybox + " to be the bare root's shell";
    ScratchDirectory scratch;
    // The probe really mounts a tmpfs on a scratch folder, but only inside the throwaway
    // namespace, so nothing stays mounted when unshare exits.
    if (runHostProgram({"/usr/bin/unshare", "--mount", "--propagation", "private", "mount", "-t", "tmpfs",
                        "tmpfs", scratch.path()}) != 0)
        return "no mount namespace in which to mount /dev and /proc (unshare --mount failed)";
    return "";
}

} // namespace tolvane::test
