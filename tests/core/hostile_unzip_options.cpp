// A user's own defaults for Info-ZIP UnZip come from these variables. The
// whole program runs with settings that would break every unzip run (no
// listing totals, no extraction lines, paths junked), set before anything
// reads the process environment, so that each test of an unzip run also
// shows that the installer's runs do not take them.
#include <cstdlib>

namespace {

__attribute__((constructor(101))) void setHostileUnzipOptions()
{
    setenv("UNZIP", "-qq", 1);
    setenv("UNZIPOPT", "-j", 1);
    setenv("ZIPINFO", "-2", 1);
    setenv("ZIPINFOOPT", "-z", 1);
}

} // namespace
