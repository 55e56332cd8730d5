// write_demo_bars COUNT FILE.csv: the demo's random walk for COUNT bars, dates and closes only,
// for the tests that run the tool on many bars.
#include <cstdlib>
#include <iostream>

#include "demo/DemoBars.h"
#include "output/BarTable.h"
#include "output/OutputFile.h"
#include "output/TableWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: write_demo_bars COUNT FILE.csv\n";
        return 2;
    }
    const tessaryn::tool::BarData bars = tessaryn::tool::DemoBars(std::atoi(argv[1]));
    const tessaryn::tool::Table table = tessaryn::tool::BarTable(bars, {bars.Close()}, 0, "");
    tessaryn::tool::WriteFile(argv[2],
                              [&](std::ostream& out) { tessaryn::tool::WriteCsv(out, table); });
    return 0;
}
