/*
 * Builds fixtures for extraction tests with host tools. Member lists become ZIP archives through
 * /usr/bin/zip. Programs are dressed as modules, and the installer module can be given a debug
 * area at a chosen offset. A self-extracting file is the installer, the unzip module and the
 * archive concatenated, after which zip -A adjusts the archive's offsets to the prepended bytes.
 */
#include "support/unzip_fixtures.h"

#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "support/installer_process.h"
#include "support/host_files.h"

namespace tolvane::test {

namespace {

void writeHostBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    writeHostFile(path, std::string(bytes.begin(), bytes.end()));
}

void putULong(std::vector<uint8_t> &bytes, size_t offset, uint32_t value)
{
    // Little-endian: 0x12345678 becomes the bytes 78 56 34 12.
    for (int i = 0; i < 4; i++)
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

int runHostProgram(const std::vector<std::string> &arguments, const std::string &directory)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("cannot fork for " + arguments.at(0));
    if (pid == 0) {
        // The child's output is discarded; tests only use the exit status.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (!directory.empty() && chdir(directory.c_str()) != 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // waitpid is retried while it fails, for example when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0)
        ;
    // The encoding matches InstallerProcess::waitForExit: the exit code, or 128 plus the signal
    // number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<uint8_t> readHostBytes(const std::string &path)
{
    const std::string content = readHostFile(path);
    return std::vector<uint8_t>(content.begin(), content.end());
}

void buildArchive(const std::string &archivePath, const std::vector<ArchiveMember> &members)
{
    const std::string staging = archivePath + ".members";
    makeHostDirectories(staging);
    std::vector<std::string> arguments = {"/usr/bin/zip", "-q", "-X", archivePath};
    for (const ArchiveMember &member : members) {
        const std::string path = staging + "/" + member.name;
        // A name ending in '/' becomes an empty directory entry.
        if (member.name.back() == '/') {
            makeHostDirectories(path);
        } else {
            makeHostDirectories(path.substr(0, path.rfind('/')));
            writeHostFile(path, member.content);
            if (member.executable)
                std::filesystem::permissions(path, std::filesystem::perms::owner_exec,
                                             std::filesystem::perm_options::add);
        }
        arguments.push_back(member.name);
    }
    // zip runs inside the staging directory, so each stored name is exactly member.name.
    if (runHostProgram(arguments, staging) != 0)
        throw std::runtime_error("zip could not build " + archivePath);
}

dress::DressedModule dressedUnzip(dress::ModuleForm form, const std::string &moduleName)
{
    return dress::dressProgramFile("/usr/bin/unzip", {moduleName, form, ""});
}

std::string pkunzipStandInPath()
{
    return sourceTree() + "/tests/support/pkunzip_standin.sh";
}

dress::DressedModule dressedPkunzip(dress::ModuleForm form)
{
    return dress::dressProgramFile(pkunzipStandInPath(), {"PKUNZIP", form, ""});
}

dress::DressedModule installerWithDebugInformation(uint32_t debugOffset, uint32_t debugLength)
{
    dress::DressedModule installer = dress::dressProgramFile(
        "/bin/true", {"TOLVANE", dress::ModuleForm::LxDebugInformation, ""});
    // Throws when the module already reaches the debug offset, since the debug area cannot start
    // inside it.
    if (installer.bytes.size() > debugOffset)
        throw std::runtime_error("the installer module is longer than its debug offset");
    const size_t lxHeader = installer.layout.newHeaderOffset;
    // The LX header fields at 0x98 and 0x9C receive the offset and the length; with an offset of
    // 4096 and a length of 100, the bytes are then padded with zeros to 4196.
    putULong(installer.bytes, lxHeader + 0x98, debugOffset);
    putULong(installer.bytes, lxHeader + 0x9C, debugLength);
    installer.bytes.resize(size_t(debugOffset) + debugLength, 0);
    installer.layout.debugOffset = debugOffset;
    installer.layout.debugLength = debugLength;
    installer.layout.moduleLength = debugOffset + debugLength;
    return installer;
}

dress::DressedModule installerWithoutDebugInformation()
{
    return dress::dressProgramFile("/bin/true",
                                   {"TOLVANE", dress::ModuleForm::LxNonResidentNames, ""});
}

void writeSelfExtractingFile(const std::string &path, const dress::DressedModule &installer,
                             const std::vector<uint8_t> &unzipModule,
                             const std::string &archivePath)
{
    std::vector<uint8_t> bytes = installer.bytes;
    bytes.insert(bytes.end(), unzipModule.begin(), unzipModule.end());
    const std::vector<uint8_t> archive = readHostBytes(archivePath);
    bytes.insert(bytes.end(), archive.begin(), archive.end());
    writeHostBytes(path, bytes);
    if (runHostProgram({"/usr/bin/zip", "-q", "-A", path}) != 0)
        throw std::runtime_error("zip -A could not adjust " + path);
}

} // namespace tolvane::test
