// The tuning file "GameConfig.cfg": flight constants, the rival chase, the
// pursuit hazards, journey step distances, parallax, upgrade tables, prices
// and a few developer settings, with the accessors that add the bought
// upgrades to the flight constants.
#include <cmath>
#include <cstdlib>

#include "data/GameData.h"
#include "data/XmlEdit.h"
#include "ZUL_DebugPrintf.h"
#include "ZUL_String.h"
#include "io/IO_File.h"
#include "xml/XML_Document.h"
#include "xml/XML_Element.h"

namespace {

// Sets the tuning values and overlays them with what the file supplies. SetTuningDefaults runs in
// the constructor; LoadConfigData later walks the top element's children and hands known sections
// to their Parse methods, which go through the small Read helpers. The helpers leave a field alone
// when its attribute is missing or refused, so the file may be partial, and a later element
// overrides an earlier one key by key. The accessors at the end join the base constants with the
// upgrade levels and factors in m_BexilData.
const char kConfigFile[] = "GameConfig.cfg";
// ReadIntArray scans up to this many entries but stores no more than its caller's table holds.
const int kMaxIntList = 16;
// ReadUpgradeFltData gets no table size, so this must not exceed the length of the BexilData
// factor tables, BexilData::LEVELS.
const int kMaxFltList = 11;

// A missing attribute keeps the present value, be it the default or one from an earlier element.
void ReadFixed(const xml::Element* p_pElement, const char* p_szKey, math::Fixed& p_fField)
{
    if (const char* text = p_pElement->GetAttribute(p_szKey)) p_fField = str::toFlt(text);
}

// Makes no range check; a value used as an index is tested by the caller.
void ReadInt(const xml::Element* p_pElement, const char* p_szKey, int& p_iField)
{
    if (const char* text = p_pElement->GetAttribute(p_szKey)) p_iField = str::toInt(text);
}

void ReadText(const xml::Element* p_pElement, const char* p_szKey, char* p_szField, unsigned p_uSize)
{
    if (const char* text = p_pElement->GetAttribute(p_szKey)) str::cpy(p_szField, p_uSize, text);
}

// A content path: refused when absolute or climbing out with "..".
void ReadPath(const xml::Element* p_pElement, const char* p_szKey, char* p_szField, unsigned p_uSize)
{
    const char* text = p_pElement->GetAttribute(p_szKey);
    if (!text) return;
    // Tested before the copy, so a refused path leaves the former one in place.
    if (!io::File::IsSafePath(text)) {
        DebugPrintf("GameConfig: %s \"%s\" is not a path under the title; ignored\n", p_szKey, text);
        return;
    }
    str::cpy(p_szField, p_uSize, text);
}

// A divisor of the flight summary: zero or negative values are refused.
void ReadDivisor(const xml::Element* p_pElement, const char* p_szKey, math::Fixed& p_fField)
{
    const char* text = p_pElement->GetAttribute(p_szKey);
    if (!text) return;
    math::Fixed value = str::toFlt(text);
    if (value <= math::Fixed()) {
        DebugPrintf("GameConfig: %s must be above 0; %s ignored\n", p_szKey, text);
        return;
    }
    p_fField = value;
}

// An upgrade level: it indexes the 11-entry tables.
void ReadLevel(const xml::Element* p_pElement, const char* p_szKey, int& p_iField)
{
    const char* text = p_pElement->GetAttribute(p_szKey);
    if (!text) return;
    int level = str::toInt(text);
    // The level later indexes the factor tables, so it must be within 0 to LEVELS - 1 before it is
    // stored.
    if (level < 0 || level >= BexilData::LEVELS) {
        DebugPrintf("GameConfig: %s %d is outside the upgrade tables; ignored\n", p_szKey, level);
        return;
    }
    p_iField = level;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

// Whole numbers go through Fixed(int), while fractions are given raw in units of 1/65536, the
// scale ReadUpgradeFltData also uses. The upgrade tables, prices and leg distances are not set
// here.
void GameData::SetTuningDefaults()
{
    const math::Fixed one = math::FIXED_ONE;
    m_fGravity = math::Fixed(75);
    m_fUpDraft = math::Fixed(100);
    // 3277 / 65536 is about 0.05.
    m_fPitchForce = math::Fixed::FromRaw(3277);
    m_fPitchUpResistance = one;
    m_fPitchDownBoost = one;
    m_fPitchForceMinSpeedThreshhold = math::Fixed(500);
    m_fUpDraftMinSpeedThreshhold = math::Fixed(1000);
    m_fTiltUpAngle = math::Fixed::FromRaw(1143);
    m_fTiltDownAngle = math::Fixed::FromRaw(1143);
    // Raw 51472 is about 0.785; the up cap is negative and the down cap positive, so an edit must
    // keep the signs apart.
    m_fTiltUpCap = math::Fixed::FromRaw(-51472);
    m_fTiltDownCap = math::Fixed::FromRaw(51471);
    m_fAccelerometerTiltUpMin = math::Fixed::FromRaw(0x8000);
    m_fAccelerometerTiltDownMin = math::Fixed(-2);
    m_fAccelerometerDegreeMultiplier = math::Fixed::FromRaw(346948);
    m_fStartX = one;
    m_fStartY = one;
    m_fMinSpeed = math::Fixed(300);
    m_fMaxBoost = one;
    m_fBoostRate = one;
    m_fBoostReductionRate = math::Fixed::FromRaw(58982);
    m_fMaxSpeed = math::Fixed(1000);
    m_fStallSpeed = math::Fixed(100);
    m_fLaunchFactor = math::Fixed(10);
    m_fLaunchTimeScale = math::Fixed(100);
    m_fLaunchMaxLength = math::Fixed(200);
    // 65470 / 65536 is about 0.999, and the 6554 used below is about 0.1.
    m_fLaunchReductionRate = math::Fixed::FromRaw(65470);
    m_fEnergyReductionRate = math::Fixed::FromRaw(6554);
    m_fDGCatchupFactor = math::Fixed::FromRaw(6554);
    m_fDGPlayerBoostFactor = math::Fixed(2);
    // 0x4000 is 0.25 and 0x8000 is 0.5.
    m_fDGStallBoostFactor = math::Fixed::FromRaw(0x4000);
    m_fDGBoostFactor = math::Fixed::FromRaw(0x8000);
    for (int i = 0; i < PURSUIT_LEGS; ++i) {
        m_iMaxVexmarObjects[i] = 2;
        m_fVexmarFrequency[i] = math::Fixed(3);
    }
    m_sPFXPath[0] = '\0';
    // The summary divides stars by these; one star, one gem until the tuning
    // file says otherwise.
    m_fStarToGem = one;
    m_fMagicStarToGem = one;
    m_iCelestialCollectorStars = 10;
    str::cpy(m_sCelestialCollectorFilename, sizeof(m_sCelestialCollectorFilename), "MG_DAT_NUM_50");
    m_iPegasusDistance = 10;
    str::cpy(m_sPegasusDistanceFilename, sizeof(m_sPegasusDistanceFilename), "MG_DAT_NUM_50");
    m_iNormalSparkValue = 1;
    m_iMagicSparkValue = 10;
    m_fHoopTime = math::Fixed(5);
    m_fVexmarCloudTime = math::Fixed(5);
    m_iSmallVexmarStarValue = 1;
    m_iLargeVexmarStarValue = 10;
    m_fSmallDarkCloudValue = math::Fixed(150);
    m_fLargeDarkCloud = math::Fixed(200);
    m_fCloudBank = math::Fixed(25);
    for (int i = 0; i < PARALLAX_LAYERS; ++i) m_fParallax[i][0] = m_fParallax[i][1] = one;
}

// Run this after Reset when the file's parallax and nis_path are to last, as Reset overwrites
// both. The parsed tree belongs to doc, a local, so the Parse methods convert or copy text instead
// of keeping pointers.
void GameData::LoadConfigData()
{
    xml::Document doc(kConfigFile, false);
    const xml::Element* root = doc.GetRoot();
    // The document root is a container, and its first child is the element whose name is tested. A
    // null or childless root gives null here and the defaults stay.
    const xml::Element* top = root ? root->IterateChildren(nullptr) : nullptr;
    if (!top || !Named(top, "ZOQGameConfig")) {
        DebugPrintf("GameData::LoadConfigData: no ZOQGameConfig in %s; the defaults stay\n", kConfigFile);
        return;
    }
    for (const xml::Element* e = top->IterateChildren(nullptr); e; e = top->IterateChildren(e)) {
        if (Named(e, "Parallax"))
            ParseParallaxData(e);
        else if (Named(e, "FlightData"))
            ParseFlightData(e);
        else if (Named(e, "JourneyData"))
            ParseJourneyData(e);
        else if (Named(e, "BexilData"))
            ParseBexilData(e);
        else if (Named(e, "ShopData"))
            ParseShopData(e);
    }
}

void GameData::ParseParallaxData(const xml::Element* p_pElement)
{
    for (const xml::Element* e = p_pElement->IterateChildren(nullptr); e; e = p_pElement->IterateChildren(e)) {
        if (!Named(e, "Layer")) continue;
        int index = e->GetAttributeInt("index");
        if (index < 0 || index >= PARALLAX_LAYERS) {
            DebugPrintf("GameConfig: parallax layer %d does not exist; ignored\n", index);
            continue;
        }
        // Slot 0 of a layer is x and slot 1 is y; a layer that gives just one of them keeps the
        // other.
        ReadFixed(e, "x", m_fParallax[index][0]);
        ReadFixed(e, "y", m_fParallax[index][1]);
    }
}

// Reads the Data children in turn, so the settings may be spread over several elements. That is
// also how the three pursuit legs are tuned, with one Data element and its own pursuit_leg for
// each.
void GameData::ParseFlightData(const xml::Element* p_pElement)
{
    // Pairs an attribute name with a member pointer, so another plain Fixed setting needs one more
    // table row and no code.
    struct FixedKey {
        const char* key;
        math::Fixed GameData::*field;
    };
    static const FixedKey kFixedKeys[] = {
        {"gravity", &GameData::m_fGravity},
        {"up_draft", &GameData::m_fUpDraft},
        {"pitch_force", &GameData::m_fPitchForce},
        {"pitch_up_resistance", &GameData::m_fPitchUpResistance},
        {"pitch_down_boost", &GameData::m_fPitchDownBoost},
        {"pitch_force_min_speed_threshhold", &GameData::m_fPitchForceMinSpeedThreshhold},
        {"up_draft_min_speed_threshhold", &GameData::m_fUpDraftMinSpeedThreshhold},
        {"tilt_up_angle", &GameData::m_fTiltUpAngle},
        {"tilt_down_angle", &GameData::m_fTiltDownAngle},
        {"tilt_up_cap", &GameData::m_fTiltUpCap},
        {"tilt_down_cap", &GameData::m_fTiltDownCap},
        {"accelerometer_tilt_up_min", &GameData::m_fAccelerometerTiltUpMin},
        {"accelerometer_tilt_down_min", &GameData::m_fAccelerometerTiltDownMin},
        {"accelerometer_degree_multiplier", &GameData::m_fAccelerometerDegreeMultiplier},
        {"start_x", &GameData::m_fStartX},
        {"start_y", &GameData::m_fStartY},
        {"min_speed", &GameData::m_fMinSpeed},
        {"max_boost", &GameData::m_fMaxBoost},
        {"boost_rate", &GameData::m_fBoostRate},
        {"boost_reduction_rate", &GameData::m_fBoostReductionRate},
        {"max_speed", &GameData::m_fMaxSpeed},
        {"stall_speed", &GameData::m_fStallSpeed},
        {"launch_factor", &GameData::m_fLaunchFactor},
        {"launch_time_scale", &GameData::m_fLaunchTimeScale},
        {"launch_max_length", &GameData::m_fLaunchMaxLength},
        {"launch_reduction_rate", &GameData::m_fLaunchReductionRate},
        {"energy_reduction_rate", &GameData::m_fEnergyReductionRate},
        {"dg_catchup_factor", &GameData::m_fDGCatchupFactor},
        {"dg_player_boost_factor", &GameData::m_fDGPlayerBoostFactor},
        {"dg_stall_boost_factor", &GameData::m_fDGStallBoostFactor},
        {"dg_boost_factor", &GameData::m_fDGBoostFactor},
    };
    for (const xml::Element* e = p_pElement->IterateChildren(nullptr); e; e = p_pElement->IterateChildren(e)) {
        if (!Named(e, "Data")) continue;
        for (const FixedKey& k : kFixedKeys) ReadFixed(e, k.key, this->*k.field);
        // Without a pursuit_leg attribute the hazard values go to leg 0.
        int leg = 0;
        ReadInt(e, "pursuit_leg", leg);
        // Checked before indexing. The else branch reports a bad leg just when the element does
        // carry hazard values that are being dropped.
        if (leg >= 0 && leg < PURSUIT_LEGS) {
            ReadInt(e, "max_vexmar_objects", m_iMaxVexmarObjects[leg]);
            ReadFixed(e, "vexmar_frequency", m_fVexmarFrequency[leg]);
        } else if (e->GetAttribute("max_vexmar_objects") || e->GetAttribute("vexmar_frequency")) {
            DebugPrintf("GameConfig: pursuit_leg %d does not exist; its values are ignored\n", leg);
        }
        if (const char* art = e->GetAttribute("art_test")) m_bArtTest = str::toBool(art);
        ReadPath(e, "pfx_path", m_sPFXPath, sizeof(m_sPFXPath));
        // Replaces the startup script set by Reset; if the path differs from it, IsNISSkippable
        // then returns true.
        ReadPath(e, "nis_path", m_sNISScript, sizeof(m_sNISScript));
        ReadDivisor(e, "star_to_gem", m_fStarToGem);
        ReadDivisor(e, "magic_star_to_gem", m_fMagicStarToGem);
        ReadInt(e, "celestial_collector_stars", m_iCelestialCollectorStars);
        ReadText(e, "celestial_collector_filename", m_sCelestialCollectorFilename,
                 sizeof(m_sCelestialCollectorFilename));
        ReadInt(e, "pegasus_distance", m_iPegasusDistance);
        ReadText(e, "pegasus_distance_filename", m_sPegasusDistanceFilename, sizeof(m_sPegasusDistanceFilename));
        ReadInt(e, "normal_spark_value", m_iNormalSparkValue);
        ReadInt(e, "magic_spark_value", m_iMagicSparkValue);
        ReadFixed(e, "hoop_time", m_fHoopTime);
        ReadFixed(e, "vexmar_cloud_time", m_fVexmarCloudTime);
        ReadInt(e, "small_vexmar_star_value", m_iSmallVexmarStarValue);
        ReadInt(e, "large_vexmar_star_value", m_iLargeVexmarStarValue);
        ReadFixed(e, "small_dark_cloud_value", m_fSmallDarkCloudValue);
        ReadFixed(e, "large_dark_cloud", m_fLargeDarkCloud);
        ReadFixed(e, "cloud_bank", m_fCloudBank);
    }
}

void GameData::ParseJourneyData(const xml::Element* p_pElement)
{
    for (const xml::Element* e = p_pElement->IterateChildren(nullptr); e; e = p_pElement->IterateChildren(e)) {
        if (!Named(e, "Legs")) continue;
        const char* idText = e->GetAttribute("id");
        // A missing id becomes -1 and is refused, where 0 would overwrite the first journey.
        int id = idText ? str::toInt(idText) : -1;
        if (id < 0 || id >= JOURNEYS) {
            DebugPrintf("GameConfig: Legs id %d is no journey; ignored\n", id);
            continue;
        }
        // A missing leg_distance arrives as null and changes nothing; a short list replaces just
        // the first steps. With the defaults in place, "30, 25" sets steps 0 and 1 and leaves step
        // 2 at 20.
        ReadIntArray(e->GetAttribute("leg_distance"), m_iLegDistance[id], LEG_STEPS);
    }
}

// Writes both the current levels and the factor tables of m_BexilData. A level key replaces
// whatever level is held at that time, so the order relative to loading a save matters.
void GameData::ParseBexilData(const xml::Element* p_pElement)
{
    struct GeneralKeys {
        const char* level;
        const char* table;
        int type;
    };
    static const GeneralKeys kGeneral[] = {{"energy_level", "energy_upgrades", UPGRADE_ENERGY},
                                           {"take_off_level", "take_off_upgrades", UPGRADE_TAKE_OFF},
                                           {"power_level", "power_upgrades", UPGRADE_POWER},
                                           {"glide_level", "glide_upgrades", UPGRADE_GLIDE}};
    struct SpecificKeys {
        const char* level;
        const char* table;
        int bexil;
        int ability;
    };
    // Rows carry their Bexil and ability explicitly, so their order is free, unlike the price
    // names in ParseShopData.
    static const SpecificKeys kSpecific[] = {
        {"lumbi_cheer_squad_level", "cheer_squad_upgrades", BEXIL_LUMBI, 0},
        {"lumbi_sixth_sense_level", "sixth_sense_upgrades", BEXIL_LUMBI, 1},
        {"corvessa_book_learning_level", "book_learning_upgrades", BEXIL_CORVESSA, 0},
        {"corvessa_shield_level", "shield_upgrades", BEXIL_CORVESSA, 1},
        {"nimbrel_karma_level", "karma_upgrades", BEXIL_NIMBREL, 0},
        {"nimbrel_stare_level", "stare_upgrades", BEXIL_NIMBREL, 1},
        {"skarra_dash_level", "dash_upgrades", BEXIL_SKARRA, 0},
        {"skarra_quorblin_level", "quorblin_upgrades", BEXIL_SKARRA, 1}};
    BexilData& b = m_BexilData;
    for (const xml::Element* e = p_pElement->IterateChildren(nullptr); e; e = p_pElement->IterateChildren(e)) {
        if (!Named(e, "Data")) continue;
        for (const GeneralKeys& k : kGeneral) {
            ReadLevel(e, k.level, b.m_iGeneralLevel[k.type]);
            ReadUpgradeFltData(e->GetAttribute(k.table), b.m_fGeneralFactor[k.type], k.table);
        }
        for (const SpecificKeys& k : kSpecific) {
            ReadLevel(e, k.level, b.m_iSpecificLevel[k.bexil][k.ability]);
            ReadUpgradeFltData(e->GetAttribute(k.table), b.m_fSpecificFactor[k.bexil][k.ability], k.table);
        }
    }
}

void GameData::ParseShopData(const xml::Element* p_pElement)
{
    // The position is the upgrade type, so these names must follow the order of the UPGRADE_
    // values.
    static const char* const kGeneral[UPGRADE_GENERAL_COUNT] = {"energy", "take_off", "power", "glide"};
    // The row is the Bexil and the column the ability, so rows must follow the PlayerBexil values
    // and columns the ability numbers in ParseBexilData.
    static const char* const kSpecific[BEXIL_COUNT][UPGRADE_SPECIFIC_COUNT] = {
        {"lumbi_cheer_squad", "lumbi_sixth_sense"},
        {"nimbrel_karma", "nimbrel_stare"},
        {"corvessa_book_learning", "corvessa_shield"},
        {"skarra_dash", "skarra_quorblin"}};
    // The longest key, price_corvessa_book_learning, takes 28 characters and the terminator.
    char key[64];
    for (const xml::Element* e = p_pElement->IterateChildren(nullptr); e; e = p_pElement->IterateChildren(e)) {
        if (!Named(e, "Data")) continue;
        for (int t = 0; t < UPGRADE_GENERAL_COUNT; ++t) {
            str::print(key, sizeof(key), "price_%s", kGeneral[t]);
            ReadIntArray(e->GetAttribute(key), m_ShopData.m_iGeneralPrice[t], ShopData::LEVELS);
        }
        for (int bx = 0; bx < BEXIL_COUNT; ++bx) {
            for (int u = 0; u < UPGRADE_SPECIFIC_COUNT; ++u) {
                str::print(key, sizeof(key), "price_%s", kSpecific[bx][u]);
                ReadIntArray(e->GetAttribute(key), m_ShopData.m_iSpecificPrice[bx][u], ShopData::LEVELS);
            }
        }
    }
}

// Reads signed whole numbers separated by commas, with blanks allowed before a number but not
// before a comma. Parsing stops at the first thing that does not fit and keeps what was stored:
// "5, -3, x" sets entries 0 and 1, and "5 ,6" sets entry 0.
void GameData::ReadIntArray(const char* p_szText, int* p_pTable, int p_iSize)
{
    if (!p_szText) return;
    const char* p = p_szText;
    for (int i = 0; i < kMaxIntList; ++i) {
        while (*p == ' ' || *p == '\t') ++p;
        const char* start = p;
        if (*p == '-' || *p == '+') ++p;
        if (!IsDigit(*p)) return;
        while (IsDigit(*p)) ++p;
        // Entries beyond the table are still parsed but dropped, so a long list cannot write past
        // the end.
        if (i < p_iSize) {
            char number[24];
            // Cuts the text at 23 characters to leave room for the terminator; start still
            // includes the sign.
            int n = static_cast<int>(p - start) < 23 ? static_cast<int>(p - start) : 23;
            for (int c = 0; c < n; ++c) number[c] = start[c];
            number[n] = '\0';
            p_pTable[i] = str::toInt(number);
        }
        if (*p != ',') return;
        ++p;
    }
}

// Reads numbers written as C float literals with a closing f, such as "0.5f, 12f", which gives raw
// 32768 and 786432. The f is needed to go on: "1.5, 2f" stores 98304 in entry 0 and stops, leaving
// the rest of the table as it was.
void GameData::ReadUpgradeFltData(const char* p_szText, math::Fixed* p_pTable, const char* /*p_szName*/)
{
    if (!p_szText) return;
    const char* p = p_szText;
    for (int i = 0; i < kMaxFltList; ++i) {
        while (*p == ' ' || *p == '\t') ++p;
        double sign = 1.0;
        if (*p == '-' || *p == '+') sign = (*p++ == '-') ? -1.0 : 1.0;
        // Needs a digit or a point followed by one, so ".5f" is accepted while a lone point or the
        // end of the text ends the list.
        if (!IsDigit(*p) && !(*p == '.' && IsDigit(p[1]))) return;
        double value = 0.0;
        while (IsDigit(*p)) value = value * 10.0 + (*p++ - '0');
        if (*p == '.') {
            ++p;
            double scale = 0.1;
            while (IsDigit(*p)) {
                value += (*p++ - '0') * scale;
                scale *= 0.1;
            }
        }
        // Rounds the magnitude and applies the sign afterwards, so positive and negative values
        // round alike: 0.05 gives 3276.8 + 0.5, floored to 3277, and -0.05 gives -3277.
        double raw = std::floor(value * 65536.0 + 0.5) * sign;
        // Converting a double outside the int32_t range is undefined, so 40000f is held at the
        // largest raw value, just under 32768.
        if (raw > 2147483647.0) raw = 2147483647.0;
        if (raw < -2147483648.0) raw = -2147483648.0;
        p_pTable[i] = math::Fixed::FromRaw(static_cast<int32_t>(raw));
        if (*p != 'f') return;
        ++p;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p != ',') return;
        ++p;
    }
}

// Takes the table entry as the whole amount, where the next three accessors add theirs to a base
// constant. A level outside the table gives 1000.
math::Fixed GameData::GetMaxEnergyAmount() const
{
    int level = m_BexilData.m_iGeneralLevel[UPGRADE_ENERGY];
    if (level < 0 || level >= BexilData::LEVELS) return math::Fixed(1000);
    return m_BexilData.m_fGeneralFactor[UPGRADE_ENERGY][level];
}

math::Fixed GameData::GetLaunchFactorWithUpgrade() const
{
    return m_fLaunchFactor + m_BexilData.GetCurrentFactorForGeneralUpgrade(UPGRADE_TAKE_OFF);
}

math::Fixed GameData::GetMaxSpeedWithUpgrade() const
{
    return m_fMaxSpeed + m_BexilData.GetCurrentFactorForGeneralUpgrade(UPGRADE_POWER);
}

math::Fixed GameData::GetUpDraftWithUpgrade() const
{
    return m_fUpDraft + m_BexilData.GetCurrentFactorForGeneralUpgrade(UPGRADE_GLIDE);
}

// Returns the level number itself as a Fixed, not the factor; level 3 gives 3.0.
// GetBexilSpecificUpgradeValue gives the factor.
math::Fixed GameData::GetBexilSpecificUpgrade(PlayerBexil p_eBexil, int p_iAbility) const
{
    return math::Fixed(m_BexilData.GetLevelForSpecificUpgrade(p_eBexil, p_iAbility));
}

// Looks up the factor for the index passed in, not for the player's current level, so a caller can
// ask about a level not yet bought. An argument out of range gives 0.
math::Fixed GameData::GetBexilSpecificUpgradeValue(PlayerBexil p_eBexil, int p_iAbility, int p_iIndex) const
{
    if (p_eBexil < 0 || p_eBexil >= BEXIL_COUNT || p_iAbility < 0 || p_iAbility >= UPGRADE_SPECIFIC_COUNT ||
        p_iIndex < 0 || p_iIndex >= BexilData::LEVELS)
        return math::Fixed();
    return m_BexilData.m_fSpecificFactor[p_eBexil][p_iAbility][p_iIndex];
}
