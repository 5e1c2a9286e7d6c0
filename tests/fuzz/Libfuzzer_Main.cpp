// libFuzzer's entry point for one parser entry, chosen by FUZZ_ENTRY at build time.
#include "Fuzz_Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FUZZ_ENTRY(data, size);
}
