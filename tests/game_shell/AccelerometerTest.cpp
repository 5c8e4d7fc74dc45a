// The tilt filter, the calibration of the resting tilt and the steering
// preference, fed directly and through the platform's events.
#include <gtest/gtest.h>

#include "shell/AccelerometerManager.h"
#include "data/GameData.h"
#include "StandIn.h"

namespace {

using io::AccelerometerManager;

math::Fixed F(double p_d)
{
    return math::Fixed(p_d);
}

class AccelerometerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::Reset();
        standin::SetTitlePath(ZOQ_TITLE_DIR);
        standin::SetDebugEcho(false);
        standin::SetDebugCapture(true);
        GameData::m_pInstance = new GameData();
    }
    void TearDown() override
    {
        delete GameData::m_pInstance;
        GameData::m_pInstance = nullptr;
        standin::Reset();
    }
    GameData& GD() { return *GameData::m_pInstance; }
    bool Logged(const std::string& p_sText) const
    {
        for (const std::string& s : standin::CapturedDebugLines())
            if (s.find(p_sText) != std::string::npos) return true;
        return false;
    }
};

TEST_F(AccelerometerTest, FilterHalvesTowardsTheNegatedInput)
{
    AccelerometerManager accel;
    const int32_t aExpected[] = {0x8000, 0xC000, 0xE000, 0xF000};
    for (int32_t iRaw : aExpected) {
        accel.FeedAccelData(F(-1), F(-1), F(0));
        EXPECT_EQ(accel.GetRawData().x.Raw(), iRaw);
    }
    // y and z are filtered with the same weight, unnegated.
    EXPECT_EQ(accel.GetRawData().y.Raw(), -0xF000);
    EXPECT_EQ(accel.GetRawData().z.Raw(), 0);
}

TEST_F(AccelerometerTest, HoldingTheDeviceWithYAtOrAboveZeroReadsZeroX)
{
    AccelerometerManager accel;
    accel.FeedAccelData(F(-1), F(-1), F(0));
    for (double y : {0.0, 0.5, 3.0}) {
        accel.FeedAccelData(F(-7), F(y), F(0));
        EXPECT_EQ(accel.GetRawData().x.Raw(), 0) << y;
    }
}

TEST_F(AccelerometerTest, CalibrationStoresTheExtremeNegativeFirst)
{
    AccelerometerManager accel;
    // All filtered x at or above zero: the largest, in thousandths.
    accel.StartCalibration(true, 100);
    for (int i = 0; i < 100; ++i) accel.FeedAccelData(F(i == 50 ? -0.75 : -0.25), F(-1), F(0));
    EXPECT_TRUE(accel.IsCalibDone());
    EXPECT_FALSE(accel.CalibrationStarted());
    EXPECT_EQ(accel.GetCalibCounter(), 100);
    const int iMax = (accel.m_fCalibMax.Raw() * 1000) >> 16;
    EXPECT_EQ(GD().m_iAccelerometerOffset, iMax);
    EXPECT_GT(GD().m_iAccelerometerOffset, 250);
    // A further sample after the end changes nothing.
    accel.FeedAccelData(F(-0.9), F(-1), F(0));
    EXPECT_EQ(GD().m_iAccelerometerOffset, iMax);

    // One negative value wins, and a second calibration keeps the extremes of
    // the first, so a negative minimum found then still wins.
    AccelerometerManager accel2;
    accel2.StartCalibration(true, 10);
    for (int i = 0; i < 10; ++i) accel2.FeedAccelData(F(i == 3 ? 2.0 : -0.5), F(-1), F(0));
    const int iMin = static_cast<int>((static_cast<int64_t>(accel2.m_fCalibMin.Raw()) * 1000) >> 16);
    EXPECT_LT(accel2.m_fCalibMin.Raw(), 0);
    EXPECT_EQ(GD().m_iAccelerometerOffset, iMin);
    accel2.ResetCalibrator();
    EXPECT_FALSE(accel2.IsCalibDone());
    accel2.StartCalibration(true, 5);
    for (int i = 0; i < 5; ++i) accel2.FeedAccelData(F(-0.1), F(-1), F(0));
    EXPECT_EQ(GD().m_iAccelerometerOffset, iMin);
}

TEST_F(AccelerometerTest, ALargeCalibratedTiltDoesNotWrapTheThousandths)
{
    AccelerometerManager accel;
    accel.m_fFilter = F(1);
    accel.StartCalibration(true, 1);
    // 100 units of tilt: 100000 thousandths, past what a 16.16 product holds.
    accel.FeedAccelData(F(-100), F(-1), F(0));
    EXPECT_EQ(GD().m_iAccelerometerOffset, 100000);
    // Later samples have the offset taken off.
    accel.FeedAccelData(F(-100), F(-1), F(0));
    EXPECT_EQ(accel.GetRawData().x.Raw(), 0);
}

TEST_F(AccelerometerTest, SamplesArriveThroughThePlatformEvents)
{
    AccelerometerManager accel;
    ASSERT_NE(accel.m_pAccelerometerMPI, nullptr);
    standin::InjectAccelerometer(-2, -1, 4);
    standin::DispatchEvents();
    EXPECT_EQ(accel.GetRawData().x.Raw(), 0x10000);
    EXPECT_EQ(accel.GetRawData().z.Raw(), 0x20000);
    // The calibration feed reads the latest sample on demand.
    accel.FeedAccDataInstantForCalibrating();
    EXPECT_EQ(accel.GetRawData().x.Raw(), 0x18000);
    // Other events are not taken.
    EXPECT_EQ(accel.Notify(Quendrix::Tavu::IEventMessage(Quendrix::Tavu::kButtonStateChanged)), 0);
}

TEST_F(AccelerometerTest, ThePreferenceIsStoredOnlyWhenItChanges)
{
    AccelerometerManager accel;
    GD().m_bAccelerometerUserPreference = true;
    accel.SetAccelerometerOn(true);
    EXPECT_TRUE(accel.m_bAccelerometerOn);
    EXPECT_FALSE(Logged("has changed"));
    accel.SetAccelerometerOn(false);
    EXPECT_FALSE(accel.m_bAccelerometerOn);
    EXPECT_FALSE(GD().m_bAccelerometerUserPreference);
    EXPECT_TRUE(Logged("GD.m_bAccelerometerUserPreference has changed: 0"));
}

TEST_F(AccelerometerTest, ADeviceWithoutAnAccelerometerGetsNothing)
{
    standin::SetAccelerometerPresent(false);
    AccelerometerManager accel;
    EXPECT_FALSE(AccelerometerManager::HasAccelerometerOnDevice());
    EXPECT_EQ(accel.m_pAccelerometerMPI, nullptr);
    accel.SetAccelerometerOn(true);
    EXPECT_FALSE(accel.m_bAccelerometerOn);
    standin::InjectAccelerometer(-2, -1, 4);
    standin::DispatchEvents();
    EXPECT_EQ(accel.GetRawData().x.Raw(), 0);
    accel.FeedAccDataInstantForCalibrating();
    EXPECT_EQ(accel.GetRawData().x.Raw(), 0);
}

}  // namespace
