#include "BarData.h"

#include "standin/Names.h"

namespace tool {

const NumericColumn* BarData::Find(std::string_view name) const {
    for (const NumericColumn& column : columns) {
        if (standin::SameNameIgnoringCase(column.name, name)) {
            return &column;
        }
    }
    return nullptr;
}

const NumericColumn* BarData::Close() const {
    return Find("close");
}

std::string BarData::Label(int32_t bar) const {
    std::string label;
    for (const TextColumn& column : labels) {
        if (!label.empty()) {
            label += ' ';
        }
        label += column.values[static_cast<size_t>(bar)];
    }
    return label;
}

std::vector<std::string> BarData::Labels() const {
    std::vector<std::string> labels;
    for (int32_t bar = 0; bar < barCount; ++bar) {
        labels.push_back(Label(bar));
    }
    return labels;
}

}  // namespace tool
