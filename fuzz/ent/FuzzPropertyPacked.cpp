// Reads a packed property stream, writes it back and reads that again; also
// reads the input as one packed value of the type named by its first byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FuzzFields.h"
#include "GLO_MemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    if (p_uSize > 1 << 20) return 0;
    {
        dravik::MemoryStream in(p_pData, static_cast<unsigned>(p_uSize), false);
        ent::PropertyStream stream(ent::PropertyStream::MODE_APPLY);
        stream.ReadFromMemoryStream(&in, nullptr);
        if (in.m_uPosition > in.m_uCapacity) std::abort();

        // What was read writes out and reads back to the same bytes.
        dravik::MemoryStream out(16);
        stream.WriteToMemoryStream(&out);
        unsigned uSize = 0;
        const unsigned char* pBytes = out.GetData(uSize);
        std::vector<unsigned char> first(pBytes, pBytes + uSize);
        dravik::MemoryStream again(first.data(), uSize, false);
        ent::PropertyStream back(ent::PropertyStream::MODE_APPLY);
        back.ReadFromMemoryStream(&again, nullptr);
        dravik::MemoryStream second(16);
        back.WriteToMemoryStream(&second);
        unsigned uSecond = 0;
        const unsigned char* pSecond = second.GetData(uSecond);
        if (uSecond != uSize || std::vector<unsigned char>(pSecond, pSecond + uSecond) != first) std::abort();

        fuzzent::ApplyToFields(stream);
    }
    if (p_uSize > 0) {
        std::unique_ptr<ent::Property> p(ent::Property::CreateFromTypeId(p_pData[0]));
        if (p) {
            dravik::MemoryStream in(p_pData + 1, static_cast<unsigned>(p_uSize - 1), false);
            p->Read(in);
            if (in.m_uPosition > in.m_uCapacity) std::abort();
        }
    }
    return 0;
}
