// tessaryn-host: a command-line host for plug-ins of this interface. It loads a plug-in as the
// charting host does, reports its records, and runs its formula functions on price bars.
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>

#include "commands/CommandLine.h"
#include "commands/Commands.h"
#include "crash/CrashReport.h"
#include "crash/StopSignals.h"
#include "host/PluginRecords.h"
#include "output/StandardStreams.h"
#include "standin/HostError.h"
#include "text/InputError.h"
#include "text/MessageText.h"

namespace {

// The interface this host speaks: the information record's length, and the integer that a
// plug-in of this interface writes at offset 148 of it (PluginInfo::integer148; what the charting
// host makes of it is the host's own, so it is named by its offset, as `info` names it).
constexpr int32_t kInteger148 = 371000;

std::string VersionText() {
    return std::string("tessaryn-host ") + TESSARYN_VERSION +
           "\nplug-in interface: " + std::to_string(sizeof(PluginInfo)) +
           "-byte information record, integer at offset 148: " + std::to_string(kInteger148);
}

// Input the tool refused before calling the plug-in gives status 2; any other failure, 1.
int StatusOf(const std::exception& error) {
    const bool refused = dynamic_cast<const tessaryn::tool::InputError*>(&error) != nullptr ||
                         dynamic_cast<const tessaryn::standin::HostError*>(&error) != nullptr;
    return refused ? 2 : 1;
}

int Finish(int status) {
    tessaryn::tool::RequireWritten(std::cout, "standard output");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    tessaryn::tool::ReportPluginCrashes();
    tessaryn::tool::RemoveTemporariesWhenStopped();
    // Standard output carries large CSV files; nothing here writes to it through stdio.
    std::ios::sync_with_stdio(false);
    tessaryn::tool::UseStandardStreamsAsBytes();
    CLI::App app(
        "Loads a plug-in of this interface as the charting host does, reports its "
        "records and runs its formula functions on price bars.",
        "tessaryn-host");
    app.set_version_flag("--version", VersionText);
    app.require_subcommand(1);
    // A command is one line here; its options are its own.
    const tessaryn::tool::Command commands[] = {
        tessaryn::tool::AddDemoCommand(app),
        tessaryn::tool::AddInfoCommand(app),
        tessaryn::tool::AddRunCommand(app),
        tessaryn::tool::AddCheckCommand(app),
    };
    tessaryn::tool::SetRefusalMessages(app);
    const std::function<int()> probe = tessaryn::tool::ProbeProcessAction(argc, argv);
    try {
        if (!probe) {
            app.parse(argc, argv);
        }
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        return status == 0 ? 0 : 2;
    }
    try {
        if (probe) {
            return Finish(probe());
        }
        for (const tessaryn::tool::Command& command : commands) {
            if (command.parser->parsed()) {
                return Finish(command.action());
            }
        }
        return 2;
    } catch (const tessaryn::tool::StandardOutputClosed&) {
        return 141;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "tessaryn-host: " << tessaryn::tool::Printable(error.what()) << "\n";
        return StatusOf(error);
    }
}
