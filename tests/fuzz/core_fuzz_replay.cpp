// core-fuzz-replay: runs the core fuzz entry point without libFuzzer, with any compiler. Usage:
// core-fuzz-replay [--random COUNT] [--seed SEED] [--keep FILE] [FILE...]. It runs each FILE as one
// input (a seed of the corpus, or a crash the fuzzer left behind), then COUNT pseudo-random inputs
// from SEED, the same on every machine; with --keep each of them is first written to FILE, so after a
// failure FILE holds the input that failed. A broken invariant aborts with its reason; exit status 0
// when all passed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/core_fuzz.h"

namespace
{

constexpr int FileSizeMax = 1 << 20; // bytes; the fuzzer's inputs are far shorter

uint8_t input[FileSizeMax];

int runFile(const char* name)
{
    FILE* file = fopen(name, "rb");
    if (file == nullptr)
    {
        fprintf(stderr, "core-fuzz-replay: cannot open %s\n", name);
        return 0;
    }
    size_t length = fread(input, 1, FileSizeMax, file);
    int whole = feof(file) != 0 || fgetc(file) == EOF;
    fclose(file);
    if (!whole)
    {
        fprintf(stderr, "core-fuzz-replay: %s is longer than %d bytes\n", name, FileSizeMax);
        return 0;
    }
    LLVMFuzzerTestOneInput(input, length);
    return 1;
}

int writeFile(const char* name, int length)
{
    FILE* file = fopen(name, "wb");
    int written = file != nullptr && fwrite(input, 1, (size_t)length, file) == (size_t)length;
    if (file != nullptr && fclose(file) != 0)
    {
        written = 0;
    }
    if (!written)
    {
        fprintf(stderr, "core-fuzz-replay: cannot write %s\n", name);
    }
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    long count = 0;
    uint64_t state = 0x9e3779b97f4a7c15ULL;
    int files = 0;
    const char* keep = nullptr;
    for (int argument = 1; argument < argc; argument++)
    {
        if (strcmp(argv[argument], "--random") == 0 && argument + 1 < argc)
        {
            count = strtol(argv[++argument], nullptr, 10);
        }
        else if (strcmp(argv[argument], "--seed") == 0 && argument + 1 < argc)
        {
            state ^= strtoull(argv[++argument], nullptr, 0) * 0xbf58476d1ce4e5b9ULL;
        }
        else if (strcmp(argv[argument], "--keep") == 0 && argument + 1 < argc)
        {
            keep = argv[++argument];
        }
        else if (!runFile(argv[argument]))
        {
            return 1;
        }
        else
        {
            files++;
        }
    }
    for (long i = 0; i < count; i++)
    {
        int length = buildCoreFuzzInput(state, input, CoreFuzzInputMax);
        if (keep != nullptr && !writeFile(keep, length))
        {
            return 1;
        }
        LLVMFuzzerTestOneInput(input, (size_t)length);
    }
    printf("core-fuzz-replay: %d files and %ld random inputs passed: %lld events, %lld physics steps, "
           "%lld shots taken, %lld judged\n",
           files, count, coreFuzzEventsRun, coreFuzzStepsRun, coreFuzzShotsRun, coreFuzzShotsEnded);
    return 0;
}
