// Reads an effect from the bytes, runs it for ten updates, writes its
// particles into the particle batch and saves it again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "io/IO_File.h"
#include "memory/MEM_sys.h"
#include "pfx/PFX_Effect.h"
#include "pfx/PFX_EmitterBatch.h"
#include "xml/XML_Writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uSize)
{
    if (p_uSize > 1 << 16) return 0;
    if (!mem::g_pMasterHeap) {
        mem::CreateMasterHeap(0x700000);
        mem::PushCurrentHeap(mem::g_pMasterHeap);
    }
    static pfx::EmitterBatch* s_pBatch = new pfx::EmitterBatch();
    pfx::EmitterBatch::m_pInstance = s_pBatch;
    std::srand(1);

    std::vector<char> text(p_pData, p_pData + p_uSize);
    text.push_back(0);
    pfx::Effect* pEffect = new pfx::Effect("fuzz.pfx", text.data(), static_cast<int>(p_uSize), nullptr);
    pEffect->Start();
    for (int i = 0; i < 10; ++i) pEffect->Update(math::Fixed::FromRaw(6554));
    pEffect->GenerateMeshes();
    pEffect->m_bUseCulling = false;
    pEffect->GenerateMeshes();
    s_pBatch->FlushBatches();

    io::File* pFile = io::File::OpenInMemory(io::File::FM_WRITE_BINARY, 256);
    {
        xml::Writer writer(pFile);
        pEffect->Save(&writer);
    }
    io::File::Close(pFile);

    // A second effect of the file is a clone of the cached prototype.
    pfx::Effect* pClone = new pfx::Effect("fuzz.pfx", nullptr, 0, nullptr);
    pClone->Start();
    pClone->Update(math::Fixed::FromRaw(6554));
    delete pClone;
    delete pEffect;
    pfx::Effect::UnloadAll();
    return 0;
}
