#pragma once
// Shared by the screenshot checks of the host runs at every screen size: the
// three sizes, positions of the layouts' views on each (the layouts are drawn
// for 480x272 and centred, or kept to an edge, on the others), an input
// script written by the test and the run's pictures read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ScreenShotChecks.h"
#include "support/HostRun.h"

namespace shotcheck {

struct ScreenSize {
    int w, h;
    // A point of the 480x272 layout, centred on this screen (as a view of
    // size 480x272 aligned to the centre stands).
    int X(double p_x) const { return int(p_x + (w - 480) / 2.0); }
    int Y(double p_y) const { return int(p_y + (h - 272) / 2.0); }
    Box Centred(int p_x, int p_y, int p_w, int p_h) const { return {X(p_x), Y(p_y), p_w, p_h}; }
    // A view kept to the right edge: its right side p_iFromRight from it.
    Box Right(int p_iFromRight, int p_y, int p_w, int p_h) const { return {w - p_iFromRight - p_w, p_y, p_w, p_h}; }
    std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
};

const ScreenSize kSizes[] = {{320, 240}, {480, 272}, {1024, 600}};

inline std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& p_info)
{
    return p_info.param.Name();
}

// An input script, in any order; written sorted by frame.
class Script {
public:
    void Button(int p_iFrame, const char* p_szName)
    {
        Add(p_iFrame, std::string("button down ") + p_szName);
        Add(p_iFrame + 1, std::string("button up ") + p_szName);
    }
    void Touch(int p_iFrame, int p_x, int p_y)
    {
        const std::string at = std::to_string(p_x) + " " + std::to_string(p_y);
        Add(p_iFrame, "touch down " + at);
        Add(p_iFrame + 1, "touch up " + at);
    }
    void Add(int p_iFrame, const std::string& p_sEvent) { m_lLines.emplace_back(p_iFrame, p_sEvent); }
    bool Write(const std::string& p_sPath) const
    {
        std::vector<std::pair<int, std::string>> lines = m_lLines;
        std::stable_sort(lines.begin(), lines.end(),
                         [](const std::pair<int, std::string>& a, const std::pair<int, std::string>& b) {
                             return a.first < b.first;
                         });
        std::ofstream out(p_sPath);
        for (const auto& l : lines) out << l.first << " " << l.second << "\n";
        return bool(out);
    }

private:
    std::vector<std::pair<int, std::string>> m_lLines;
};

// The frames a run saves: single ones and windows of consecutive frames
// (every p_iStep-th).
class Frames {
public:
    void One(int p_iFrame) { m_lFrames.push_back(p_iFrame); }
    void Window(int p_iFirst, int p_iLast, int p_iStep = 1)
    {
        for (int f = p_iFirst; f <= p_iLast; f += p_iStep) m_lFrames.push_back(f);
    }
    std::string List() const
    {
        std::vector<int> f = m_lFrames;
        std::sort(f.begin(), f.end());
        f.erase(std::unique(f.begin(), f.end()), f.end());
        std::string s;
        for (int n : f) s += (s.empty() ? "" : ",") + std::to_string(n);
        return s;
    }
    int Last() const { return m_lFrames.empty() ? 0 : *std::max_element(m_lFrames.begin(), m_lFrames.end()); }

private:
    std::vector<int> m_lFrames;
};

// A picture of the run, read when asked for.
inline Image Picture(const zoq_test::TempDir& p_dir, int p_iFrame)
{
    Image img;
    EXPECT_TRUE(zoq_test::ReadPng(zoq_test::Shot(p_dir, p_iFrame), img)) << "no picture of frame " << p_iFrame;
    return img;
}

// Walks frames p_iFirst to p_iLast (every p_iStep-th, each read in turn)
// through a fade check between the settled screens given.
inline ::testing::AssertionResult FadesEvenlyBetween(const zoq_test::TempDir& p_dir, int p_iFirst, int p_iLast,
                                                     int p_iStep, const std::vector<const Image*>& p_lScreens,
                                                     const std::vector<std::string>& p_lNames)
{
    FadeWalk walk(p_lScreens, p_lNames);
    for (int f = p_iFirst; f <= p_iLast; f += p_iStep) {
        const Image frame = Picture(p_dir, f);
        if (frame.lRGBA.empty()) return ::testing::AssertionFailure() << "no picture of frame " << f;
        ::testing::AssertionResult r = walk.Step(frame, f);
        if (!r) return r;
    }
    return walk.Finish();
}

}  // namespace shotcheck
