// The demo's synthetic bars: a fixed random walk that every platform draws alike.
#pragma once

#include "bars/BarData.h"

namespace tessaryn::tool {

constexpr int kDemoBarCount = 300;

// The demo's bars: `count` synthetic daily bars (Date, Open, High, Low, Close, Volume)
// on weekdays from 2025-01-02, a random walk from a fixed seed. Not market data; the same on
// every platform, since only exact operations turn the generator's integers into prices.
BarData DemoBars(int count = kDemoBarCount);

}  // namespace tessaryn::tool
