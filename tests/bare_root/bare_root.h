// A machine with nothing but glibc and a POSIX sh, made in a folder: glibc's
// libraries and the loader copied from this machine, busybox as /bin/sh
// with its applets, empty /tmp and /var/tmp. Programs run in it through
// chroot, in a mount namespace of their own that holds /dev and /proc, so
// those mounts end with the program.
#pragma once

#include <string>
#include <vector>

namespace tolvane::test {

class BareRoot {
public:
    explicit BareRoot(const std::string &path);

    const std::string &path() const { return path_; }
    std::string path(const std::string &inside) const { return path_ + inside; }

    // Copies a library and every library that `ldd` lists for it, each to
    // its own path, as a package would install them.
    void addLibraryWithDependencies(const std::string &library);

    // Copies a folder of this machine's, with everything in it.
    void addFolder(const std::string &hostFolder);

    // The command that runs `arguments` inside the root.
    std::vector<std::string> command(const std::vector<std::string> &arguments) const;

    // Why no bare root can be used here ("" when it can): chroot and mounts
    // need root and a kernel that grants a mount namespace.
    static std::string whyImpossible();

private:
    void copyFromHost(const std::string &hostPath);

    std::string path_;
};

} // namespace tolvane::test
