/*
 * Turns tolvane-pack's arguments into a CommandLine with getopt_long. The loop copies each
 * option's value into its field, and help and version return at once. The checks after the loop
 * judge the whole combination, so options may come in any order. Dressing takes no product
 * directory, while packing needs exactly one, and every mistake is thrown as a UsageError whose
 * sentence names it.
 */
#include "command_line.h"

#include <getopt.h>
#include <stdexcept>

namespace tolvane::pack {

const char *const kUsage =
    "Usage: tolvane-pack [OPTIONS] PRODUCT_DIR -o OUTPUT\n"
    "       tolvane-pack --dress PROGRAM --module-name NAME [--ne] -o OUTPUT\n"
    "\n"
    "Writes a self-extracting installer: the Tolvane installer, the unzip program\n"
    "and a ZIP archive of PRODUCT_DIR in one executable file. PRODUCT_DIR holds\n"
    "TOLVANE.CFG, or the options below write one.\n"
    "\n"
    "  -o, --output FILE         the file to write (outside PRODUCT_DIR)\n"
    "      --run PROGRAM         the install program, relative to PRODUCT_DIR (RUNPROGRAM);\n"
    "                            it must be executable and its name without blanks\n"
    "      --args TEXT           its arguments (RUNPROGRAMARGS)\n"
    "      --title TEXT          the title of the installer's windows (TITLE)\n"
    "      --files PATTERN       the members to unpack (UNZIPFILES, default *)\n"
    "      --long-names          the product needs long file names (LONGNAMES=YES)\n"
    "      --no-progress         no progress window (DISPLAYWORKING=NO)\n"
    "      --compress METHOD     store, deflate (the default) or bzip2\n"
    "      --level N             compression level 0 (fastest) to 9 (smallest), for\n"
    "                            deflate and bzip2; Zip's default is 6\n"
    "      --unzip PATH          the unzip program to carry (default: the unzip beside\n"
    "                            this tool, Info-ZIP UnZip that needs only glibc)\n"
    "      --installer PATH      the installer program (default: tolvane beside this tool)\n"
    "      --dress PROGRAM       write only PROGRAM, dressed as an OS/2 module\n"
    "      --module-name NAME    the module name for --dress (UNZIP, TOLVANE, ...)\n"
    "      --ne                  dress in NE form instead of LX\n"
    "  -h, --help                show this text\n"
    "  -V, --version             show the version\n"
    "\n"
    "Every file, folder and symbolic link of PRODUCT_DIR is packed, hidden ones\n"
    "too; a symbolic link is stored as a link (one whose target is missing is\n"
    "reported). The output is reproducible: the same product and options give the\n"
    "same bytes. Members are stored in name order with their files' times (in UTC);\n"
    "a TOLVANE.CFG that the options write takes the newest of them. When\n"
    "SOURCE_DATE_EPOCH is set (seconds since 1970), no time is later than it.\n"
    "\n"
    "Exit status: 0 done, 1 the product or a file is wrong, 2 wrong usage.\n";

namespace {

// Long-only options get codes from 256 upward, above any byte value, so none can clash with the
// short options o, h and V.
enum LongOnly {
    optRun = 256,
    optArgs,
    optTitle,
    optFiles,
    optLongNames,
    optNoProgress,
    optUnzip,
    optInstaller,
    optDress,
    optModuleName,
    optNe,
    optCompress,
    optLevel,
};

// The all-null entry ends the table, as getopt_long requires.
const option kOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"run", required_argument, nullptr, optRun},
    {"args", required_argument, nullptr, optArgs},
    {"title", required_argument, nullptr, optTitle},
    {"files", required_argument, nullptr, optFiles},
    {"long-names", no_argument, nullptr, optLongNames},
    {"no-progress", no_argument, nullptr, optNoProgress},
    {"unzip", required_argument, nullptr, optUnzip},
    {"installer", required_argument, nullptr, optInstaller},
    {"dress", required_argument, nullptr, optDress},
    {"module-name", required_argument, nullptr, optModuleName},
    {"ne", no_argument, nullptr, optNe},
    {"compress", required_argument, nullptr, optCompress},
    {"level", required_argument, nullptr, optLevel},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

Compression compressionNamed(const std::string &name)
{
    // Names must match exactly, including case, so "Deflate" is refused.
    if (name == "store")
        return Compression::Store;
    if (name == "deflate")
        return Compression::Deflate;
    if (name == "bzip2")
        return Compression::Bzip2;
    throw UsageError("--compress takes store, deflate or bzip2, not " + name);
}

int levelNamed(const std::string &text)
{
    // Accepts a single digit only: "7" gives 7, while "10", "" and "-1" are refused.
    if (text.size() != 1 || text[0] < '0' || text[0] > '9')
        throw UsageError("--level takes a number from 0 to 9, not " + text);
    return text[0] - '0';
}

} // namespace

CommandLine parseCommandLine(int argc, char *argv[])
{
    CommandLine line;
    // Setting opterr to 0 silences getopt's own messages, so every error reaches the caller as a
    // UsageError. Resetting optind to 1 lets a second call scan argv from the start.
    opterr = 0;
    optind = 1;
    int choice;
    // The leading colon makes a missing value return ':' instead of '?', which separates the two
    // error messages below.
    while ((choice = getopt_long(argc, argv, ":o:hV", kOptions, nullptr)) != -1) {
        switch (choice) {
        case 'o': line.output = optarg; break;
        case optRun: line.run = optarg; break;
        case optArgs: line.args = optarg; break;
        case optTitle: line.title = optarg; break;
        case optFiles: line.files = optarg; break;
        case optLongNames: line.longNames = true; break;
        case optNoProgress: line.noProgress = true; break;
        case optUnzip: line.unzipProgram = optarg; break;
        case optInstaller: line.installerProgram = optarg; break;
        // --dress switches the action as well as naming the program.
        case optDress: line.action = Action::Dress; line.dressProgram = optarg; break;
        case optModuleName: line.moduleName = optarg; break;
        case optNe: line.neForm = true; break;
        case optCompress: line.zip.compression = compressionNamed(optarg); break;
        case optLevel: line.zip.level = levelNamed(optarg); break;
        // Help and version return before the checks below, so they need no -o.
        case 'h': line.action = Action::Help; return line;
        case 'V': line.action = Action::Version; return line;
        case ':': throw UsageError(std::string("option ") + argv[optind - 1] + " needs a value");
        default: throw UsageError(std::string("unknown option ") + argv[optind - 1]);
        }
    }
    // Every action that reaches this point needs an output file, dressing included.
    if (line.output.empty())
        throw UsageError("no output file: give -o OUTPUT");
    if (line.zip.compression == Compression::Store && line.zip.level)
        throw UsageError("--level goes with --compress deflate or bzip2: store does not compress");
    if (line.action == Action::Dress) {
        if (line.moduleName.empty())
            throw UsageError("--dress needs --module-name");
        // Dressing takes no positional argument at all.
        if (optind != argc)
            throw UsageError("--dress takes no product directory");
        return line;
    }
    // Outside dressing, --ne and --module-name are refused rather than ignored.
    if (line.neForm || !line.moduleName.empty())
        throw UsageError("--ne and --module-name go with --dress");
    // No positional argument gives "no product directory" and two or more give the other message;
    // exactly one becomes productDirectory.
    if (optind + 1 != argc)
        throw UsageError(optind == argc ? "no product directory" : "more than one product directory");
    line.productDirectory = argv[optind];
    return line;
}

} // namespace tolvane::pack
