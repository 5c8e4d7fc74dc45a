/*
 * Keeps one GameData alive as the singleton for the length of a test. SetUp prepares the roots for
 * PlayerID(), seeds rand so that random draws repeat, and builds the object unless CreateAtSetUp()
 * says no. TearDown deletes it before the roots are removed. The save paths follow PlayerID() too,
 * so overriding that one method moves the whole fixture to another player.
 */
#pragma once
// A fresh title directory and player data root per test, the debug output
// captured, and one GameData as the singleton.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "StandIn.h"
#include "game_common/GameTestSupport.h"
#include "support/TestDirs.h"

namespace gamedatatest {

using gametest::ReadFile;
using gametest::WriteFile;

// Each piece keeps its line feed: "a\nb" gives "a\n" and "b", and empty text gives no pieces.
inline std::vector<std::string> SplitLines(const std::string& p_sText)
{
    std::vector<std::string> lines;
    std::string cur;
    for (char c : p_sText) {
        cur += c;
        if (c == '\n') {
            lines.push_back(cur);
            cur.clear();
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

class GameDataTest : public gametest::TitleRootTest {
protected:
    GameDataTest() : TitleRootTest("zoq_gd") {}

    void SetUp() override
    {
        SetUpRoots(PlayerID());
        if (HasFatalFailure()) return;
        std::srand(1234);
        if (CreateAtSetUp()) NewGameData();
    }

    void TearDown() override
    {
        DeleteGameData();
        RemoveRoots();
    }

    virtual int PlayerID() const { return 1; }
    virtual bool CreateAtSetUp() const { return true; }

    void NewGameData()
    {
        // The old object goes first, so a pointer copied from m_pGD earlier dangles after this
        // call.
        DeleteGameData();
        m_pGD = new GameData();
        GameData::m_pInstance = m_pGD;
    }
    void DeleteGameData()
    {
        delete m_pGD;
        m_pGD = nullptr;
        GameData::m_pInstance = nullptr;
    }

    std::string PlayerDir() const { return m_sPlayers + std::to_string(PlayerID()) + "/zoq/"; }
    std::string GameSavePath() const { return PlayerDir() + "gamesave_3.save"; }
    std::string PermSavePath() const { return PlayerDir() + "permsave_3.save"; }
    void MakePlayerDir() const { ASSERT_TRUE(zoq_test::MakeDirs(PlayerDir())); }

    GameData* m_pGD = nullptr;
};

}  // namespace gamedatatest
