#include "ReportHtml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zoqreport {

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The length of the UTF-8 sequence at p_p (at most p_uLeft bytes), 0 when the
// bytes there are not one: overlong forms, surrogates and values past
// U+10FFFF are not.
size_t Utf8Length(const unsigned char* p_p, size_t p_uLeft)
{
    const unsigned char c = p_p[0];
    size_t n = 0;
    uint32_t v = 0;
    uint32_t least = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        v = c & 0x1F;
        least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        v = c & 0x0F;
        least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        v = c & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (n > p_uLeft) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p_p[i] & 0xC0) != 0x80) return 0;
        v = (v << 6) | (p_p[i] & 0x3F);
    }
    if (v < least || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    return n;
}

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
        const size_t n = Utf8Length(p + i, size - i);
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
    const int64_t weekday = ((p_iDay % 7) + 7) % 7;  // 1 Jan 1970 was a Thursday
    char text[48];
    std::snprintf(text, sizeof(text), "%s %d %s %d", kWeekdays[weekday], day, kMonths[month - 1], year);
    return text;
}

std::string DurationText(int64_t p_iSeconds)
{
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

std::string ChartSvg(const BarChart& p_chart)
{
    const size_t bars = p_chart.lLabels.size();
    std::vector<double> totals(bars, 0.0);
    for (const ChartSeries& s : p_chart.lSeries)
        for (size_t i = 0; i < bars && i < s.lValues.size(); ++i) totals[i] += s.lValues[i];
    double top = p_chart.dMax;
    for (double t : totals) top = std::max(top, t);
    if (p_chart.dMax <= 0) top = NiceTop(top);
    auto format = [&](double p_d) { return p_chart.pTotal ? p_chart.pTotal(p_d) : Number(p_d); };

    const double left = 64;
    const double right = 12;
    const double upper = p_chart.lSeries.size() > 1 ? 34 : 16;
    const double plotHeight = 170;
    const double lower = 36;
    size_t longest = 0;
    for (const std::string& label : p_chart.lLabels) longest = std::max(longest, label.size());
    // A year of days fits the page: the bars narrow down to a pixel and a half.
    double slot = bars == 0 ? 40 : std::max(1.5, std::min(56.0, 900.0 / static_cast<double>(bars)));
    // Few bars: each as wide as its label.
    if (bars <= 16) slot = std::max(slot, 6.5 * static_cast<double>(longest) + 10);
    double legend = 0;
    if (p_chart.lSeries.size() > 1)
        for (const ChartSeries& s : p_chart.lSeries) legend += 24 + 6.5 * static_cast<double>(s.sName.size());
    const double plotWidth = std::max(std::max(160.0, legend), slot * static_cast<double>(bars));
    const double width = left + plotWidth + right;
    const double height = upper + plotHeight + lower;
    const double bar = slot * 0.7;

    std::string svg = "<svg id=\"" + Escape(p_chart.sId) + "\" class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" " +
                      "width=\"" + Coord(width) + "\" height=\"" + Coord(height) + "\" viewBox=\"0 0 " + Coord(width) +
                      " " + Coord(height) + "\" role=\"img\">";
    svg += "<title>" + Escape(p_chart.sTitle) + "</title>";
    svg += "<rect x=\"" + Coord(left) + "\" y=\"" + Coord(upper) + "\" width=\"" + Coord(plotWidth) + "\" height=\"" +
           Coord(plotHeight) + "\" fill=\"" + p_chart.szBackground + "\"/>";
    // The scale: its bottom, middle and top.
    for (int step = 0; step <= 2; ++step) {
        const double value = top * step / 2;
        const double y = upper + plotHeight - plotHeight * step / 2;
        svg += "<line x1=\"" + Coord(left) + "\" x2=\"" + Coord(left + plotWidth) + "\" y1=\"" + Coord(y) + "\" y2=\"" +
               Coord(y) + "\" stroke=\"#c8c8c8\" stroke-width=\"1\"/>";
        svg += "<text x=\"" + Coord(left - 6) + "\" y=\"" + Coord(y + 4) +
               "\" text-anchor=\"end\" font-size=\"11\" fill=\"#444\">" + Escape(format(value)) + "</text>";
    }
    const size_t every = bars > 16 ? (bars + 15) / 16 : 1;
    for (size_t i = 0; i < bars; ++i) {
        const double x = left + slot * static_cast<double>(i) + (slot - bar) / 2;
        double base = upper + plotHeight;
        for (const ChartSeries& s : p_chart.lSeries) {
            const double v = i < s.lValues.size() ? s.lValues[i] : 0;
            if (v <= 0) continue;
            const double h = plotHeight * std::min(v, top) / top;
            base -= h;
            svg += "<rect x=\"" + Coord(x) + "\" y=\"" + Coord(base) + "\" width=\"" + Coord(bar) + "\" height=\"" +
                   Coord(h) + "\" fill=\"" + s.szColour + "\"/>";
        }
        if (bars <= 31 && totals[i] > 0)
            svg += "<text x=\"" + Coord(x + bar / 2) + "\" y=\"" + Coord(base - 4) +
                   "\" text-anchor=\"middle\" font-size=\"11\" fill=\"#222\">" + Escape(format(totals[i])) + "</text>";
        if (i % every == 0)
            svg += "<text x=\"" + Coord(x + bar / 2) + "\" y=\"" + Coord(upper + plotHeight + 16) +
                   "\" text-anchor=\"middle\" font-size=\"11\" fill=\"#222\">" + Escape(p_chart.lLabels[i]) + "</text>";
    }
    if (p_chart.lSeries.size() > 1) {
        double x = left;
        for (const ChartSeries& s : p_chart.lSeries) {
            svg += "<rect x=\"" + Coord(x) + "\" y=\"8\" width=\"12\" height=\"12\" fill=\"" + s.szColour + "\"/>";
            svg += "<text x=\"" + Coord(x + 16) + "\" y=\"18\" font-size=\"11\" fill=\"#222\">" + Escape(s.sName) +
                   "</text>";
            x += 24 + 6.5 * static_cast<double>(s.sName.size());
        }
    }
    svg += "</svg>";
    return svg;
}

}  // namespace zoqreport
