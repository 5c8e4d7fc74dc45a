// The platform's readers of a player's files, as the progress report uses
// them: the activity log read line by line from a file, one line parsed on
// its own, and the profile's text. None may crash, hang or read out of bounds.
#include <cstdint>
#include <string>

#include "FuzzTempDir.h"
#include "PlayerRecords.h"

namespace {

struct Discard : standin::LogReadVisitor {
    void Record(const standin::LogRecord& p_record) override { m_uKinds += static_cast<unsigned>(p_record.eKind); }
    void DamagedLine(uint64_t p_uLine, const char*, const std::string& p_sText) override
    {
        m_uKinds += static_cast<unsigned>(p_uLine + p_sText.size());
    }
    unsigned m_uKinds = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    static const std::string s_sPath = fuzzsupport::MakeTempDir("activity_log") + "input";
    if (!fuzzsupport::WriteFile("input", p_pData, p_uiSize)) return 0;
    Discard visitor;
    standin::ReadActivityLog(s_sPath, visitor);
    const char* text = reinterpret_cast<const char*>(p_pData);
    standin::LogRecord record;
    const char* reason = nullptr;
    if (standin::ParseLogLine(text, p_uiSize, record, reason) && record.stamp.bPresent) {
        // A stamp that reads writes back as one that reads to the same time.
        const std::string again = standin::FormatStamp(record.stamp);
        standin::Stamp back;
        if (!standin::ParseStamp(again.data(), again.size(), back) ||
            back.EpochSeconds() != record.stamp.EpochSeconds() || back.LocalDay() != record.stamp.LocalDay())
            __builtin_trap();
    }
    standin::Profile profile;
    standin::ParseProfile(std::string(text, p_uiSize), profile);
    return 0;
}
