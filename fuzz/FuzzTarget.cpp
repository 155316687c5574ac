// One libFuzzer target: the entry named by MORVESSA_FUZZ_TARGET.

#include <cstdio>
#include <cstdlib>

#include "FuzzEntries.h"

namespace {
// Set by LLVMFuzzerInitialize, which libFuzzer calls once before any input, and not changed
// afterwards; an unknown name aborts there, so LLVMFuzzerTestOneInput can call through it without
// a null check.
const morvessa::fuzz::Entry* entry = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    entry = morvessa::fuzz::FindEntry(MORVESSA_FUZZ_TARGET);
    if (!entry) {
        std::fprintf(stderr, "no fuzz entry named %s\n", MORVESSA_FUZZ_TARGET);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    entry->run(morvessa::fuzz::Input(data, size));
    return 0;
}
