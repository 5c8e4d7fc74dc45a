// Every name the game data looks up is in the sample title: the tuning keys,
// the badge names, the system sounds it plays.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& p_sPath)
{
    std::ifstream in(p_sPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TitleContentTest, BadgeNamesAndSoundsAreInTheTitleSources)
{
    const std::string src = std::string(ZOQ_TITLE_DIR) + "../src/";
    std::string text, sounds;
    for (const char* area : {"base", "shell", "data"}) {
        text += ReadFile(src + area + "/text.tsv");
        sounds += ReadFile(src + area + "/sounds.txt") + ReadFile(src + area + "/voices.txt");
    }
    for (int i = 1; i <= 25; ++i) {
        char key[32];
        std::snprintf(key, sizeof(key), "TXT_BADGE_NAME_%02d\t", i);
        EXPECT_NE(std::string::npos, text.find(std::string("\n") + key)) << key;
    }
    for (const char* id : {"h_ZELM_AchievementNtfctnSfx_6", "h_ZELM_CorrectAnswerSfx_6", "h_ZELM_WrongAnswerSfx_6",
                           "h_ZELM_DefaultClickSfx_6", "MG_DAT_NUM_50"})
        EXPECT_TRUE(sounds.find(std::string(" ") + id + " ") != std::string::npos ||
                    sounds.find(std::string("\n") + id + " ") != std::string::npos)
            << id;
}

TEST(TitleContentTest, TheTuningFileNamesEveryKey)
{
    const std::string cfg = ReadFile(std::string(ZOQ_TITLE_DIR) + "../src/base/files/GameConfig.cfg");
    for (const char* key : {"gravity",
                            "up_draft",
                            "pitch_force",
                            "pitch_up_resistance",
                            "pitch_down_boost",
                            "pitch_force_min_speed_threshhold",
                            "up_draft_min_speed_threshhold",
                            "tilt_up_angle",
                            "tilt_down_angle",
                            "tilt_up_cap",
                            "tilt_down_cap",
                            "accelerometer_tilt_up_min",
                            "accelerometer_tilt_down_min",
                            "accelerometer_degree_multiplier",
                            "start_x",
                            "start_y",
                            "min_speed",
                            "max_boost",
                            "boost_rate",
                            "boost_reduction_rate",
                            "max_speed",
                            "stall_speed",
                            "launch_factor",
                            "launch_time_scale",
                            "launch_max_length",
                            "launch_reduction_rate",
                            "energy_reduction_rate",
                            "dg_catchup_factor",
                            "dg_player_boost_factor",
                            "dg_stall_boost_factor",
                            "dg_boost_factor",
                            "pursuit_leg",
                            "max_vexmar_objects",
                            "vexmar_frequency",
                            "art_test",
                            "pfx_path",
                            "nis_path",
                            "star_to_gem",
                            "magic_star_to_gem",
                            "celestial_collector_stars",
                            "celestial_collector_filename",
                            "pegasus_distance",
                            "pegasus_distance_filename",
                            "normal_spark_value",
                            "magic_spark_value",
                            "hoop_time",
                            "vexmar_cloud_time",
                            "small_vexmar_star_value",
                            "large_vexmar_star_value",
                            "small_dark_cloud_value",
                            "large_dark_cloud",
                            "cloud_bank",
                            "leg_distance",
                            "energy_level",
                            "energy_upgrades",
                            "take_off_level",
                            "take_off_upgrades",
                            "power_level",
                            "power_upgrades",
                            "glide_level",
                            "glide_upgrades",
                            "lumbi_cheer_squad_level",
                            "cheer_squad_upgrades",
                            "lumbi_sixth_sense_level",
                            "sixth_sense_upgrades",
                            "corvessa_book_learning_level",
                            "book_learning_upgrades",
                            "corvessa_shield_level",
                            "shield_upgrades",
                            "nimbrel_karma_level",
                            "karma_upgrades",
                            "nimbrel_stare_level",
                            "stare_upgrades",
                            "skarra_dash_level",
                            "dash_upgrades",
                            "skarra_quorblin_level",
                            "quorblin_upgrades",
                            "price_energy",
                            "price_take_off",
                            "price_power",
                            "price_glide",
                            "price_lumbi_cheer_squad",
                            "price_lumbi_sixth_sense",
                            "price_nimbrel_karma",
                            "price_nimbrel_stare",
                            "price_corvessa_book_learning",
                            "price_corvessa_shield",
                            "price_skarra_dash",
                            "price_skarra_quorblin"})
        EXPECT_NE(std::string::npos, cfg.find(std::string(key) + "=\"")) << key;
}

}  // namespace
