// write_demo_bars COUNT FILE.csv: the demo's random walk for COUNT bars, dates and closes only,
// for the tests that run the tool on many bars.
#include <cstdlib>
#include <iostream>

#include "BarTable.h"
#include "DemoBars.h"
#include "OutputFile.h"
#include "TableWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: write_demo_bars COUNT FILE.csv\n";
        return 2;
    }
    const tool::BarData bars = tool::DemoBars(std::atoi(argv[1]));
    const tool::Table table = tool::BarTable(bars, {bars.Close()}, 0, "");
    tool::WriteFile(argv[2], [&](std::ostream& out) { tool::WriteCsv(out, table); });
    return 0;
}
