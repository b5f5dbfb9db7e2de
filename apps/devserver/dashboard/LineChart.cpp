/*
 * Draws the chart in two passes over the lines: the first finds the range of the finite points,
 * the second places them. Between the passes come the axes and the marks, which use the same
 * mapping from values to pixels. Non-finite y values are skipped in both passes, so the polyline
 * joins the neighbours of a missing point.
 */
#include "apps/devserver/dashboard/LineChart.h"

#include <algorithm>
#include <cmath>

#include "apps/devserver/analyses/Breakdown.h"
#include "apps/devserver/dashboard/Dashboard.h"

namespace devserver {

std::string LineChart::Svg() const {
    const double width = 720, height = 260, left = 60, right = 14, top = 30, bottom = 44;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart line-chart\" width=\"720\" height=\"260\""
                      " viewBox=\"0 0 720 260\" role=\"img\" aria-label=\"" + Dashboard::Escape(title) +
                      "\"><text x=\"10\" y=\"18\" class=\"title\">" + Dashboard::Escape(title) + "</text>";
    // yHigh starts at 0, so the vertical axis begins at zero however high the values lie.
    double xLow = INFINITY, xHigh = -INFINITY, yHigh = 0;
    for (const Line& line : lines)
        for (size_t i = 0; i < line.x.size() && i < line.y.size(); ++i) {
            if (!std::isfinite(line.y[i])) continue;
            xLow = std::min(xLow, line.x[i]), xHigh = std::max(xHigh, line.x[i]);
            yHigh = std::max(yHigh, line.y[i]);
        }
    // No finite point was found, so there is no range to scale by.
    if (!std::isfinite(xLow)) return svg + "<text x=\"50\" y=\"130\">nothing yet</text></svg>";
    // A single x would make the mapping divide by zero; widened by one on each side, it lands in
    // the middle, at pixel 383.
    if (xHigh == xLow) xLow -= 1, xHigh += 1;
    if (yHigh <= 0) yHigh = 1;
    double plotWidth = width - left - right, plotHeight = height - top - bottom;
    // The plot is 646 by 186 pixels. SVG's y grows downwards, so 0 maps to 216 and yHigh to 30;
    // negative values are clamped onto the base line.
    auto px = [&](double x) { return left + plotWidth * (x - xLow) / (xHigh - xLow); };
    auto py = [&](double y) { return height - bottom - plotHeight * std::clamp(y / yHigh, 0.0, 1.0); };
    svg += "<line x1=\"" + Dashboard::Number(left) + "\" y1=\"" + Dashboard::Number(height - bottom) + "\" x2=\"" +
           Dashboard::Number(width - right) + "\" y2=\"" + Dashboard::Number(height - bottom) + "\" stroke=\"#555\"/>";
    for (int t = 0; t <= 4; ++t) {
        double value = yHigh * t / 4;
        svg += "<text x=\"4\" y=\"" + Dashboard::Number(py(value) + 3, 1) + "\" class=\"axis\">" +
               Dashboard::Number(value, decimals) + "</text>";
    }
    // Ticks at whole steps of the axis, about eight of them.
    double step = std::max(1.0, std::ceil((xHigh - xLow) / 8));
    for (double x = std::ceil(xLow); x <= xHigh; x += step)
        svg += "<text x=\"" + Dashboard::Number(px(x) - 14, 1) + "\" y=\"" + Dashboard::Number(height - bottom + 14) +
               "\" class=\"axis\">" + Dashboard::Escape(daysAxis ? Breakdown::DayText(static_cast<int64_t>(x)).substr(5)
                                                                 : Dashboard::Number(x)) + "</text>";
    for (const Mark& mark : marks) {
        // A change outside the data's range would be drawn beyond the plot.
        if (mark.x < xLow || mark.x > xHigh) continue;
        std::string x = Dashboard::Number(px(mark.x), 1);
        svg += "<line class=\"change\" x1=\"" + x + "\" x2=\"" + x + "\" y1=\"" + Dashboard::Number(top) + "\" y2=\"" +
               Dashboard::Number(height - bottom) + "\" stroke=\"#999\" stroke-dasharray=\"4 3\"><title>" +
               Dashboard::Escape(mark.label) + "</title></line>";
    }
    double legendX = left;
    for (const Line& line : lines) {
        std::string points;
        for (size_t i = 0; i < line.x.size() && i < line.y.size(); ++i)
            if (std::isfinite(line.y[i]))
                points += Dashboard::Number(px(line.x[i]), 1) + "," + Dashboard::Number(py(line.y[i]), 1) + " ";
        svg += "<polyline fill=\"none\" stroke=\"" + line.colour + "\" stroke-width=\"2\" points=\"" + points + "\"><title>" +
               Dashboard::Escape(line.name) + "</title></polyline>";
        svg += "<rect x=\"" + Dashboard::Number(legendX) + "\" y=\"" + Dashboard::Number(height - 14) +
               "\" width=\"10\" height=\"10\" fill=\"" + line.colour + "\"/><text x=\"" + Dashboard::Number(legendX + 14) +
               "\" y=\"" + Dashboard::Number(height - 5) + "\" class=\"axis\">" + Dashboard::Escape(line.name) + "</text>";
        // Text width is estimated at 7 pixels a byte: "revenue" moves the next entry by 79.
        legendX += 30 + 7 * static_cast<double>(line.name.size());
    }
    return svg + "</svg>";
}

}  // namespace devserver
