#include "support/automation_script.h"

#include "support/environment_override.h"

// Scripts are started by the layer once per process from OS2_AUTOMATION;
// a test starts its own script for each scene instead.
#include "../../os2/pm/automation.h"

namespace tolvane::test {

AutomationScript::AutomationScript(const std::vector<std::string> &steps)
{
    std::string text;
    for (const std::string &step : steps)
        text += step + "\n";
    const std::string path = directory_.path("script.txt");
    writeHostFile(path, text);
    EnvironmentOverride timeout("OS2_AUTOMATION_TIMEOUT", std::string("10"));
    result_ = os2::pm::automation::start(path);
}

AutomationScript::~AutomationScript()
{
    result_.wait();
}

bool AutomationScript::completed()
{
    return result_.get();
}

bool takeScreenshot(const std::string &path)
{
    return AutomationScript({"screenshot " + path}).completed();
}

} // namespace tolvane::test
