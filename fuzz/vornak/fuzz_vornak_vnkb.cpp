// .vnkb sprite files in either layout from arbitrary bytes.
#include "FuzzVornakSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_pData, size_t p_uiSize)
{
    fuzzvnk::Run("fuzz/sprite.vnkb", p_pData, p_uiSize);
    return 0;
}
