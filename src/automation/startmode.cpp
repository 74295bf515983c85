#include "automation/startmode.h"

#include "platform/text.h"

namespace mirel {

StartMode detectStartMode(const std::vector<std::string>& args) {
    bool automation = false, reg = false, unreg = false;
    for (const std::string& a : args) {
        if (a.empty() || (a[0] != '-' && a[0] != '/')) continue;
        const std::string name = asciiUpper(std::string_view(a).substr(1));
        automation = automation || name == "AUTOMATION" || name == "EMBEDDING";
        reg = reg || name == "REGSERVER";
        unreg = unreg || name == "UNREGSERVER";
    }
    if (automation) return StartMode::Automation;
    if (reg) return StartMode::Register;
    if (unreg) return StartMode::Unregister;
    return StartMode::Normal;
}

}  // namespace mirel
