// tessaryn-host: a command-line host for plug-ins of this interface. It loads a plug-in as the
// charting host does, reports its records, and runs its formula functions on price bars.
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "InputError.h"
#include "standin/HostError.h"

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  tessaryn-host demo\n"
    "      run every function of the built plug-in on synthetic bars; writes demo.svg\n"
    "  tessaryn-host info [--plugin PATH]\n"
    "      the plug-in's information record and function table; status 2 when malformed\n"
    "  tessaryn-host run --data FILE.csv [--plugin PATH] [--svg OUT.svg] EXPR...\n"
    "      EXPR is one call, Name(arg, ...), of CSV column names (or BarIndex) and numbers,\n"
    "      for example \"ExampleMA(Close, 20)\"; array results are written as CSV columns\n"
    "  tessaryn-host check [--plugin PATH | PATH] [--seed N] [--threads N] [--json]\n"
    "      calls every function of the plug-in as a hostile host may; status 1 on a failure\n";

int Dispatch(const std::vector<std::string>& words) {
    if (words.empty()) {
        throw tool::UsageError("no command given");
    }
    const std::vector<std::string> args(words.begin() + 1, words.end());
    if (words[0] == "demo") {
        return tool::DemoCommand(args);
    }
    if (words[0] == "info") {
        return tool::InfoCommand(args);
    }
    if (words[0] == "check") {
        return tool::CheckCommand(args);
    }
    if (words[0] == "run") {
        return tool::RunCommand(args);
    }
    if (words[0] == "help" || words[0] == "--help" || words[0] == "-h") {
        std::cout << kUsage;
        return 0;
    }
    throw tool::UsageError("unknown command " + words[0]);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Dispatch(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const tool::UsageError& error) {
        std::cout.flush();
        std::cerr << "tessaryn-host: " << error.what() << "\n" << kUsage;
        return 2;
    } catch (const tool::InputError& error) {
        std::cout.flush();
        std::cerr << "tessaryn-host: " << error.what() << "\n";
        return 2;
    } catch (const standin::HostError& error) {
        std::cout.flush();
        std::cerr << "tessaryn-host: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "tessaryn-host: " << error.what() << "\n";
        return 1;
    }
}
