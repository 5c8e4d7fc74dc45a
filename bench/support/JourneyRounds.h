#pragma once
// A player of journey 1 (the flight world's saves) and the input that takes
// the game from its start to journey 1's map and round after round through
// the same flight: for the host benchmarks, which run the game in the host.
#include <cstdlib>
#include <fstream>
#include <string>

namespace benchsupport {

// From the start of the host to journey 1's map: the main menu's "Play", the
// journey select and a tap on the map's "Continue" at frame 2150. Then each
// round, from that tap: the flight loads, A launches it at half strength
// (frame 900 of the round), A again boosts, Up dives to the ground, the
// summary; A there and B back to the map, where the next round's tap comes.
const int kMapAt = 2150;
const int kRoundFrames = 2600;
const int kLaunchAt = 900;
const char* const kToTheMap[] = {
    "200 touch down 240 136",  "201 touch up 240 136",  "760 button down up",    "761 button up up",
    "820 button down up",      "821 button up up",      "880 button down a",     "881 button up a",
    "1200 touch down 240 136", "1203 touch up 240 136", "1500 touch down 95 80", "1501 touch up 95 80",
};
const struct {
    int iAt;
    const char* szEvent;
} kRound[] = {
    {0, "touch down 240 246"}, {1, "touch up 240 246"}, {900, "button down a"},   {925, "button up a"},
    {1150, "button down a"},   {1210, "button up a"},   {1230, "button down up"}, {1370, "button up up"},
    {1950, "button down a"},   {1951, "button up a"},   {2150, "button down b"},  {2180, "button up b"},
};
// The round's summary is up before this frame of the round; the A here leaves it.
const int kSummaryAt = 1950;

// Writes the script of p_iRounds rounds; false when it cannot be written.
inline bool WriteRounds(const std::string& p_sPath, int p_iRounds)
{
    std::ofstream out(p_sPath);
    for (const char* szLine : kToTheMap) out << szLine << "\n";
    for (int r = 0; r < p_iRounds; ++r)
        for (const auto& e : kRound) out << kMapAt + r * kRoundFrames + e.iAt << " " << e.szEvent << "\n";
    return static_cast<bool>(out);
}

// The flight world's player of journey 1 (its saves from p_szSaves), as
// player 1 of the players' folder p_sPlayers.
inline bool CopyPlayer(const char* p_szSaves, const std::string& p_sPlayers)
{
    const std::string zoq = p_sPlayers + "1/zoq/";
    if (std::system(("mkdir -p '" + zoq + "'").c_str()) != 0) return false;
    for (const char* szSave : {"gamesave_3.save", "permsave_3.save"}) {
        std::ifstream in(std::string(p_szSaves) + szSave, std::ios::binary);
        std::ofstream out(zoq + szSave, std::ios::binary);
        out << in.rdbuf();
        if (!in || !out) return false;
    }
    return true;
}

}  // namespace benchsupport
