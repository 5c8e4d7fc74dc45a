/*
 * Writes texts, dates, durations and two kinds of chart as strings for the page. Escape and the
 * text functions work on their own values alone; the charts are put together from small SVG
 * helpers, which round coordinates and escape the texts they draw. ChartSvg works out the scale,
 * the margins, the bar width and the legend's rows before it writes anything, because the opening
 * element already needs the final size. No function keeps state between calls.
 */
#include "ReportHtml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace zoqreport {

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// A value within a billionth of a whole number is written without decimals, so the rounding left
// by a division does not show: 3 gives "3", 2.5 gives "2.5".
std::string Number(double p_dValue)
{
    char text[32];
    const bool whole = std::fabs(p_dValue - std::round(p_dValue)) < 1e-9;
    std::snprintf(text, sizeof(text), whole ? "%.0f" : "%.1f", p_dValue);
    return text;
}

std::string Coord(double p_d)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", p_d);
    return text;
}

// A scale top at or above p_dMax, at least 2 and an even number of a power of
// ten, so that its middle is a whole number too.
double NiceTop(double p_dMax)
{
    if (p_dMax <= 2) return 2;
    // For 37 the power is 10 and the first step to reach it is 4, so the top is 40 and the middle
    // 20. A maximum of 85 needs the last step and gives 100.
    const double power = std::pow(10.0, std::floor(std::log10(p_dMax)));
    for (double step : {2.0, 4.0, 6.0, 8.0, 10.0})
        if (step * power >= p_dMax) return step * power;
    return 10 * power;
}

}  // namespace

std::string Escape(const std::string& p_sText)
{
    std::string out;
    out.reserve(p_sText.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(p_sText.data());
    const size_t size = p_sText.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            switch (c) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                case '\'':
                    out += "&#39;";
                    break;
                default:
                    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F)
                        out += kReplacement;
                    else
                        out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        uint32_t code = 0;
        // A length of 0 means that no valid sequence starts here. Only one byte is then replaced,
        // so a good character right after a stray byte is still found and kept.
        const size_t n = standin::Utf8Sequence(p + i, size - i, code);
        if (n == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(p_sText, i, n);
            i += n;
        }
    }
    return out;
}

std::string DayText(int64_t p_iDay)
{
    static const char* const kWeekdays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int year = 0;
    int month = 0;
    int day = 0;
    standin::DateOfDay(p_iDay, year, month, day);
    // In C++ the remainder takes the sign of the day, so 7 is added for days before 1970: day -1
    // gives -1, then 6, which is Wed.
    const int64_t weekday = ((p_iDay % 7) + 7) % 7;  // 1 Jan 1970 was a Thursday
    char text[48];
    std::snprintf(text, sizeof(text), "%s %d %s %d", kWeekdays[weekday], day, kMonths[month - 1], year);
    return text;
}

std::string DurationText(int64_t p_iSeconds)
{
    // Anything below zero reads as "0 s". From an hour on the seconds are dropped: 3599 gives "59
    // min 59 s", 3930 gives "1 h 5 min".
    if (p_iSeconds < 0) p_iSeconds = 0;
    char text[48];
    if (p_iSeconds < 60)
        std::snprintf(text, sizeof(text), "%d s", static_cast<int>(p_iSeconds));
    else if (p_iSeconds < 3600)
        std::snprintf(text, sizeof(text), "%d min %d s", static_cast<int>(p_iSeconds / 60),
                      static_cast<int>(p_iSeconds % 60));
    else
        std::snprintf(text, sizeof(text), "%lld h %d min", static_cast<long long>(p_iSeconds / 3600),
                      static_cast<int>((p_iSeconds % 3600) / 60));
    return text;
}

std::string StampText(const standin::Stamp& p_stamp)
{
    char time[16];
    std::snprintf(time, sizeof(time), " at %02d:%02d", p_stamp.iHour, p_stamp.iMinute);
    return DayText(p_stamp.LocalDay()) + time;
}

std::string SpanText(int64_t p_iSeconds)
{
    // The sign is dropped, so a difference may be taken either way round. Just under two days,
    // 172799 s, reads "47 h 59 min"; 172800 s reads "2 days", and from there on parts of a day are
    // cut off.
    if (p_iSeconds < 0) p_iSeconds = -p_iSeconds;
    if (p_iSeconds < 2 * 86400) return DurationText(p_iSeconds);
    return std::to_string(p_iSeconds / 86400) + " days";
}

namespace {

// The width a text takes at the page's size, near enough for the layout.
double TextWidth(const std::string& p_sText)
{
    // Counts bytes, not characters, so text beyond ASCII is taken as wider than its letters. Three
    // ASCII letters come to 0.62 * 16 * 3 = 29.8 pixels.
    return 0.62 * kTextPx * static_cast<double>(p_sText.size());
}

// p_dY is the line the letters stand on, not their top. p_szExtra goes into the element as it is
// and has to begin with a blank; p_sText is escaped.
std::string SvgText(double p_dX, double p_dY, const char* p_szAnchor, const std::string& p_sText,
                    const char* p_szExtra = "")
{
    return "<text x=\"" + Coord(p_dX) + "\" y=\"" + Coord(p_dY) + "\" text-anchor=\"" + p_szAnchor + "\" font-size=\"" +
           std::to_string(kTextPx) + "\" fill=\"#222\"" + p_szExtra + ">" + Escape(p_sText) + "</text>";
}

std::string SvgRect(double p_dX, double p_dY, double p_dWidth, double p_dHeight, const char* p_szFill)
{
    return "<rect x=\"" + Coord(p_dX) + "\" y=\"" + Coord(p_dY) + "\" width=\"" + Coord(p_dWidth) + "\" height=\"" +
           Coord(p_dHeight) + "\" fill=\"" + p_szFill + "\"/>";
}

std::string SvgOpen(const std::string& p_sId, double p_dWidth, double p_dHeight, const std::string& p_sTitle)
{
    return "<svg id=\"" + Escape(p_sId) + "\" class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           Coord(p_dWidth) + "\" height=\"" + Coord(p_dHeight) + "\" viewBox=\"0 0 " + Coord(p_dWidth) + " " +
           Coord(p_dHeight) + "\" role=\"img\"><title>" + Escape(p_sTitle) + "</title>";
}

}  // namespace

// The lines of a label ("Thu\n10" is two).
std::vector<std::string> LabelLines(const std::string& p_sLabel)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    for (size_t nl; (nl = p_sLabel.find('\n', pos)) != std::string::npos; pos = nl + 1)
        lines.push_back(p_sLabel.substr(pos, nl - pos));
    lines.push_back(p_sLabel.substr(pos));
    return lines;
}

std::string ChartSvg(const BarChart& p_chart)
{
    const size_t bars = p_chart.lLabels.size();
    std::vector<double> totals(bars, 0.0);
    for (const ChartSeries& s : p_chart.lSeries)
        for (size_t i = 0; i < bars && i < s.lValues.size(); ++i) totals[i] += s.lValues[i];
    // A given dMax is a least top: a larger total raises it, so a higher stack still fits. Without
    // one the largest total is rounded up by NiceTop, which gives 2 or more, so the heights below
    // do not divide by zero.
    double top = p_chart.dMax;
    for (double t : totals) top = std::max(top, t);
    if (p_chart.dMax <= 0) top = NiceTop(top);
    auto format = [&](double p_d) { return p_chart.pTotal ? p_chart.pTotal(p_d) : Number(p_d); };
    auto isBreak = [&](size_t p_i) { return p_i < p_chart.lBreaks.size() && p_chart.lBreaks[p_i]; };
    const double line = 1.2 * kTextPx;

    // Room on the left for the scale's numbers and, turned upright, its title.
    double scaleWidth = 0;
    for (int step = 0; step <= 2; ++step) scaleWidth = std::max(scaleWidth, TextWidth(format(top * step / 2)));
    const double left = scaleWidth + 10 + (p_chart.sAxisTitle.empty() ? 0 : kTextPx + 8);
    const double right = 12;
    double longest = 0;
    size_t labelLines = 1;
    for (const std::string& label : p_chart.lLabels) {
        const std::vector<std::string> lines = LabelLines(label);
        labelLines = std::max(labelLines, lines.size());
        for (const std::string& l : lines) longest = std::max(longest, TextWidth(l));
    }
    // A year of days fits a wide page: the bars narrow down to a pixel and a
    // half. Few bars: each as wide as its label (and its total).
    double slot = bars == 0 ? 40 : std::max(1.5, std::min(60.0, 900.0 / static_cast<double>(bars)));
    if (bars <= 16) {
        double widest = longest;
        for (double t : totals) widest = std::max(widest, TextWidth(format(t)));
        slot = widest + 10;
    }
    double plotWidth = std::max(160.0, slot * static_cast<double>(bars));
    // The legend flows in rows as wide as the chart, or as a phone's screen.
    const double legendWidth = std::max(left + plotWidth + right, 340.0);
    std::vector<std::pair<double, double>> keys;  // each series' place in the legend
    double x = 8;
    double y = 6;
    if (p_chart.lSeries.size() > 1) {
        for (const ChartSeries& s : p_chart.lSeries) {
            const double w = kTextPx + 14 + TextWidth(s.sName);
            // A name wider than the row fits in no row; testing x > 8 leaves it at the start of
            // its row instead of first adding an empty one.
            if (x > 8 && x + w > legendWidth) {
                x = 8;
                y += line + 4;
            }
            keys.push_back({x, y});
            x += w;
        }
        // Only the plot is widened to match the legend; the slots keep their width, so the bars
        // stay to the left.
        plotWidth = std::max(plotWidth, legendWidth - left - right);
    }
    // y is now the top of the legend's last row. The further text height and 8 pixels leave room
    // for the total above a bar that reaches the top.
    const double upper = (keys.empty() ? 0 : y + line + 10) + kTextPx + 8;
    const double plotHeight = 180;
    const double lower = line * static_cast<double>(labelLines) + 8;
    const double width = left + plotWidth + right;
    const double height = upper + plotHeight + lower;
    const double bar = std::max(1.0, slot * 0.7);

    std::string svg = SvgOpen(p_chart.sId, width, height, p_chart.sTitle);
    svg += SvgRect(left, upper, plotWidth, plotHeight, p_chart.szBackground);
    if (!p_chart.sAxisTitle.empty()) {
        const double ax = kTextPx;
        const double ay = upper + plotHeight / 2;
        const std::string turn = " transform=\"rotate(-90 " + Coord(ax) + " " + Coord(ay) + ")\"";
        svg += SvgText(ax, ay, "middle", p_chart.sAxisTitle, turn.c_str());
    }
    // The scale: its bottom, middle and top.
    for (int step = 0; step <= 2; ++step) {
        const double value = top * step / 2;
        // SVG's y grows downwards, so step 0 is the bottom of the plot and step 2 its top.
        const double ly = upper + plotHeight - plotHeight * step / 2;
        svg += "<line x1=\"" + Coord(left) + "\" x2=\"" + Coord(left + plotWidth) + "\" y1=\"" + Coord(ly) +
               "\" y2=\"" + Coord(ly) + "\" stroke=\"#c8c8c8\" stroke-width=\"1\"/>";
        svg += SvgText(left - 6, ly + kTextPx * 0.35, "end", format(value));
    }
    auto label = [&](double p_dX, const std::string& p_sLabel) {
        double ly = upper + plotHeight + kTextPx + 4;
        for (const std::string& l : LabelLines(p_sLabel)) {
            svg += SvgText(p_dX, ly, "middle", l);
            ly += line;
        }
    };
    // Labels under every bar when they fit, else under every so many (and
    // always under a break).
    const size_t every = slot >= longest + 4 ? 1 : static_cast<size_t>(std::ceil((longest + 12) / slot));
    for (size_t i = 0; i < bars; ++i) {
        const double bx = left + slot * static_cast<double>(i) + (slot - bar) / 2;
        if (isBreak(i)) {
            svg += SvgRect(left + slot * static_cast<double>(i), upper, slot, plotHeight, "#d9d9d9");
            label(bx + bar / 2, p_chart.lLabels[i]);
            continue;
        }
        // The top edge of the stack so far. Each value moves it up by its share of the scale, 45
        // pixels for 10 on a top of 40, and the total is then written just above where it ended.
        double base = upper + plotHeight;
        for (const ChartSeries& s : p_chart.lSeries) {
            const double v = i < s.lValues.size() ? s.lValues[i] : 0;
            if (v <= 0) continue;
            const double h = plotHeight * std::min(v, top) / top;
            base -= h;
            svg += SvgRect(bx, base, bar, h, s.szColour);
        }
        // From 32 bars on a slot is about 28 pixels or less, narrow for a total, so neither totals
        // nor the text for zero are written.
        if (bars <= 31 && totals[i] > 0) svg += SvgText(bx + bar / 2, base - 4, "middle", format(totals[i]));
        if (bars <= 31 && totals[i] <= 0 && p_chart.szZero != nullptr)
            svg += SvgText(bx + bar / 2, base - 4, "middle", p_chart.szZero, " fill-opacity=\"0.7\"");
        if (i % every == 0) label(bx + bar / 2, p_chart.lLabels[i]);
    }
    for (size_t k = 0; k < keys.size(); ++k) {
        const ChartSeries& s = p_chart.lSeries[k];
        svg += SvgRect(keys[k].first, keys[k].second, kTextPx - 2, kTextPx - 2, s.szColour);
        svg += SvgText(keys[k].first + kTextPx + 4, keys[k].second + kTextPx - 4, "start", s.sName);
    }
    svg += "</svg>";
    return svg;
}

std::string LevelChartSvg(const std::string& p_sId, const std::string& p_sTitle, const char* p_szBackground,
                          const char* p_szColour, const std::vector<LevelRow>& p_lRows)
{
    const double width = 340;
    const double pad = 10;
    const double track = width - 2 * pad;
    const double trackHeight = 22;
    // The name's line, the track and the room below it: 16 + 8 + 22 + 32 + 14 = 92 pixels. A row
    // without a scale takes as much, so the height follows from the number of rows.
    const double rowHeight = kTextPx + 8 + trackHeight + 2 * kTextPx + 14;
    const double height = rowHeight * static_cast<double>(p_lRows.size()) + 4;
    std::string svg = SvgOpen(p_sId, width, height, p_sTitle);
    svg += SvgRect(0, 0, width, height, p_szBackground);
    double y = 0;
    for (const LevelRow& row : p_lRows) {
        svg += SvgText(pad, y + kTextPx + 2, "start", row.sName + ": " + row.sValue, " font-weight=\"bold\"");
        const double top = y + kTextPx + 8;
        svg += "<rect x=\"" + Coord(pad) + "\" y=\"" + Coord(top) + "\" width=\"" + Coord(track) + "\" height=\"" +
               Coord(trackHeight) + "\" fill=\"#fff\" stroke=\"#999\"/>";
        // A count of 0 leaves just the name and an empty track, and is kept away from the division
        // below. Level 4 of 12 fills 4 * 320 / 12 = 106.7 pixels; a level above the count fills
        // the track and no more.
        if (row.iCount > 0) {
            // Level n fills n of the list's count steps: the scale is this
            // list's own.
            const double step = track / row.iCount;
            if (row.iLevel > 0)
                svg += SvgRect(pad, top, step * std::min(row.iLevel, row.iCount), trackHeight, p_szColour);
            for (int n = 1; n < row.iCount; ++n)
                svg += "<line x1=\"" + Coord(pad + step * n) + "\" x2=\"" + Coord(pad + step * n) + "\" y1=\"" +
                       Coord(top) + "\" y2=\"" + Coord(top + trackHeight) + "\" stroke=\"#999\" stroke-width=\"1\"/>";
            const double below = top + trackHeight + kTextPx + 2;
            svg += SvgText(pad, below, "start", "1");
            svg += SvgText(pad + track, below, "end", std::to_string(row.iCount));
            svg += SvgText(pad + track / 2, below, "middle", "Level, 1 to " + std::to_string(row.iCount),
                           " font-style=\"italic\"");
        }
        y += rowHeight;
    }
    svg += "</svg>";
    return svg;
}

}  // namespace zoqreport
