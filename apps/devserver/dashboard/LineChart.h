#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

/// A line chart drawn as SVG whose horizontal axis is a number line (days, or days since
/// install), so that a gap in the data shows as a gap in time, with optional marks (the
/// configuration's changes) drawn as labelled vertical lines.
struct LineChart {
    struct Line {
        std::string name, colour;
        std::vector<double> x, y;
    };
    struct Mark {
        double x = 0;
        std::string label;
    };
    std::string title;
    std::vector<Line> lines;
    std::vector<Mark> marks;
    bool daysAxis = true;  ///< x are day numbers, labelled as dates; else plain numbers
    int decimals = 0;

    std::string Svg() const;
};

}  // namespace devserver
