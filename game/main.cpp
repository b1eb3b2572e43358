// The game executable: `game --help` for the usage.
#include "game/CommandLine.h"
#include "game/GameRunner.h"
#include "game/Page.h"
#include "game/PrefsCommand.h"
#include "game/WiringCommand.h"

#include <iostream>

namespace {

// Turns the command line into an exit status. A parse error is reported before the command is even
// looked at; Help, Prefs and Wiring finish inside the switch, and Run alone breaks out of it to
// start the game.
int Run(int argc, char** argv) {
    const CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.error.empty()) {
        std::cerr << "game: " << cl.error << "\n(game --help for the usage)\n";
        return kExitBadInput;
    }
    switch (cl.command) {
        case CommandLine::Command::Help: std::cout << UsageText(); return kExitDone;
        case CommandLine::Command::Prefs: return RunPrefsCommand(cl.prefs, std::cout, std::cerr);
        case CommandLine::Command::Wiring: return RunWiringCommand(cl.wiring, std::cout, std::cerr);
        case CommandLine::Command::Run: break;
    }
    // cl is const, so the options are copied before the timeline is pointed at standard output.
    // The failure message goes to standard error and stays out of that stream.
    RunOptions options = cl.run;
    options.timeline = &std::cout;
    GameRunner runner(std::move(options));
    const GameRunner::Result result = runner.run();
    if (result.status != kExitDone) std::cerr << "game: " << result.message << '\n';
    return result.status;
}

}  // namespace

int main(int argc, char** argv) { return page::Exit(Run(argc, argv)); }
