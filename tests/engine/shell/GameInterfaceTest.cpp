/*
 * Pins down what the game and state base classes do by default, using two subclasses whose
 * overrides are empty.
 */
#include <gtest/gtest.h>

#include "GLO_BaseState.h"
#include "GLO_Game.h"

namespace {

class MinimalGame : public dravik::Game {
public:
    void Init() override {}
    void Update(math::Fixed) override {}
    void Render() override {}
    void Cleanup() override {}
};

class MinimalState : public dravik::BaseState {
public:
    void Update(math::Fixed) override {}
    void Render() override {}
};

TEST(GameInterfaceTest, DefaultsOfAGameThatOverridesNothingOptional)
{
    MinimalGame game;
    EXPECT_EQ(game.DesiredScreenWidth(), -1);
    EXPECT_EQ(game.DesiredScreenHeight(), -1);
    EXPECT_STREQ(game.GetName(), "UnnamedGame");
}

TEST(GameInterfaceTest, ElapsedTimeAddsEachFrameStep)
{
    MinimalGame game;
    // The elapsed time is static and shared by all games, so the test measures the difference from
    // its starting value.
    math::Fixed fStart = dravik::Game::m_fElapsedTime;
    game.UpdateElapsedTime(math::Fixed(0.5f));
    game.UpdateElapsedTime(math::Fixed(0.25f));
    game.UpdateElapsedTime(math::Fixed(0.25f));
    // The steps add up to 1.0, which is 65536 in raw form with 16 fraction bits.
    EXPECT_EQ((dravik::Game::m_fElapsedTime - fStart).Raw(), 65536);
}

TEST(GameInterfaceTest, StateDefaults)
{
    MinimalState state;
    EXPECT_EQ(state.m_hState, 0u);
    EXPECT_TRUE(state.ReceiveMessage(nullptr));
    // The call through the base class must give the same answer as the direct one.
    msg::Recipient* pRecipient = &state;
    EXPECT_TRUE(pRecipient->ReceiveMessage(nullptr));
}

}  // namespace
