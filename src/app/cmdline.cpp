#include "app/cmdline.h"

#include "platform/text.h"

namespace mirel {

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    for (const auto& a : args) {
        if (a.empty() || (a[0] != '-' && a[0] != '/')) continue;
        const std::string name = asciiUpper(std::string_view(a).substr(1));
        if (name == "START") c.start = true;
        else if (name == "HELP" || name == "?" || name == "H" || name == "-HELP") c.help = true;
        else if (name == "AUTOMATION" || name == "EMBEDDING") c.automation = true;
        else if (name == "REGSERVER") c.regServer = true;
        else if (name == "UNREGSERVER") c.unregServer = true;
    }
    return c;
}

const char* usageText() {
    return "Usage: mirel [-start | -regserver | -unregserver | -embedding | -help]\n"
           "  (no switch)   open the window; when it is open already, bring it to the front\n"
           "  -start        write the page from the catalogue and settings in the program\n"
           "                folder, then exit (status 0; on an error the message goes to\n"
           "                standard error and the status is 1)\n"
           "  -regserver    register the program on the session bus (mirel.MirelApp) so\n"
           "                that the browser can start it, then exit\n"
           "  -unregserver  remove that registration, then exit\n"
           "  -embedding    (also -automation) started for a program that calls it on the\n"
           "                bus: it ends when the last such program has gone\n"
           "  -help         show this text\n"
           "Switches may start with \"-\" or \"/\" and are read in any letter case.\n";
}

}  // namespace mirel
