/*
 * Checks how the command line selects the start mode, including which switch wins when several are
 * given.
 */
#include <gtest/gtest.h>

#include "automation/startmode.h"

namespace mirel {
namespace {

TEST(StartMode, SwitchesAndTheirPrecedence) {
    // A switch must match as a whole word, in any letter case. Automation beats the other two, and
    // -regserver beats -unregserver even when it comes second, so the order of the arguments does
    // not decide.
    const struct {
        std::vector<std::string> args;
        StartMode mode;
    } cases[] = {
        {{}, StartMode::Normal},
        {{"-start"}, StartMode::Normal},
        {{"regserver"}, StartMode::Normal},  // no "-" or "/": not a switch
        {{"--regserver"}, StartMode::Normal},
        {{"-regserverx"}, StartMode::Normal},
        {{"-regserver"}, StartMode::Register},
        {{"/RegServer"}, StartMode::Register},
        {{"/UNREGSERVER"}, StartMode::Unregister},
        {{"-unregserver", "-regserver"}, StartMode::Register},
        {{"/REGSERVER", "/EMBEDDING"}, StartMode::Automation},
        {{"-unregserver", "-automation"}, StartMode::Automation},
        {{"-Embedding"}, StartMode::Automation},
    };
    // The arguments are joined only to name the failing case.
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(detectStartMode(c.args), c.mode) << shown;
    }
}

}  // namespace
}  // namespace mirel
