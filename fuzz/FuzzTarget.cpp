// One libFuzzer program: the entry named YAMAKAZE_FUZZ_TARGET (fuzz/FuzzEntries.h) over each input.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzzing::Target* target = [] {
        const fuzzing::Target* t = fuzzing::FindTarget(YAMAKAZE_FUZZ_TARGET);
        if (!t) {
            std::fprintf(stderr, "no fuzz entry named %s\n", YAMAKAZE_FUZZ_TARGET);
            std::abort();
        }
        return t;
    }();
    target->entry(data, size);
    return 0;
}
