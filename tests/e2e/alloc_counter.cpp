// A preloaded library that counts the heap allocations of a GLUT program once its main loop runs,
// and tells the program's own allocations from those of the libraries it calls. The game must not
// allocate after start-up; the driver, X and GLUT may, and do.
//
// Every malloc, calloc, realloc, aligned allocation and operator new made after glutMainLoop was
// entered walks its call stack. Frames in this library and in the C and C++ run-time libraries are
// skipped, since those only carry out a request; the first frame after them names who asked. If it
// lies in the main executable, the allocation is the program's own (a std::string built by the game
// goes through libstdc++ and libc, and is still the game's); otherwise it belongs to that library.
//
// Environment: ALLOC_COUNTER_LOG, the file the report is written to when the program exits:
//   frames N                 buffer swaps while counting
//   allocations TOTAL        all counted calls
//   program COUNT            calls made by the main executable
//   library NAME COUNT       calls made by each other library
//   stack KIND SIZE OFFSET...  up to eight of the program's calls, with its frames in the main
//                            executable as offsets for addr2line, innermost first
#include <GL/glx.h>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// glibc's own allocator entry points, which the replacements below hand their requests to.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);

namespace
{

constexpr int MaxFrames = 48;
constexpr int MaxStacks = 8;
constexpr int StackDepth = 16;
constexpr int MaxLibraries = 32;

struct AddressRange
{
    uintptr_t begin, end;
};

struct GameStack
{
    const char* kind;
    size_t size;
    int depth;
    uintptr_t offsets[StackDepth]; // the frames in the main executable, from its load address
};

constexpr int MaxNameLength = 160;

struct LibraryCount
{
    char name[MaxNameLength]; // copied: the driver's libraries are unloaded before the report
    int count;
};

std::atomic<int> counting;
std::atomic<int> frames;
std::atomic<int> allocations;
std::atomic<int> programAllocations;
std::atomic_flag tableLock = ATOMIC_FLAG_INIT;
GameStack stacks[MaxStacks];
int stackCount;
LibraryCount libraries[MaxLibraries];
int libraryCount;
AddressRange mainProgram;
uintptr_t mainLoadBias;
AddressRange self;

// Set while a thread is inside the counter, so the allocations of backtrace and the loader themselves,
// and the nested calls of realloc or operator new, are not counted again.
__attribute__((tls_model("initial-exec"))) thread_local int busy;

AddressRange loadedRange(const dl_phdr_info* info)
{
    AddressRange range{UINTPTR_MAX, 0};
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD)
        {
            const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
            range.begin = begin < range.begin ? begin : range.begin;
            range.end = begin + segment.p_memsz > range.end ? begin + segment.p_memsz : range.end;
        }
    }
    return range;
}

int inRange(AddressRange range, uintptr_t address)
{
    return address >= range.begin && address < range.end;
}

// The run-time libraries only carry out what their caller asked for.
int isRuntimeLibrary(const char* path)
{
    const char* name = strrchr(path, '/');
    name = name != nullptr ? name + 1 : path;
    return strncmp(name, "libc.so", 7) == 0 || strncmp(name, "libstdc++.so", 12) == 0 ||
           strncmp(name, "libgcc_s.so", 11) == 0 || strncmp(name, "libm.so", 7) == 0 ||
           strncmp(name, "ld-linux", 8) == 0;
}

int findObjects(dl_phdr_info* info, size_t, void*)
{
    // The first object the loader lists is the program itself.
    if (mainProgram.end == 0)
    {
        mainProgram = loadedRange(info);
        mainLoadBias = info->dlpi_addr;
        return 0;
    }
    const AddressRange range = loadedRange(info);
    const uintptr_t here = (uintptr_t)&findObjects;
    if (inRange(range, here))
    {
        self = range;
    }
    return 0;
}

// The loaded objects, looked up by address without dladdr, whose symbol search is far too slow to
// run for each of the many allocations the driver makes while it compiles shaders.
struct LoadedObject
{
    AddressRange range;
    const char* name; // the loader's own string, valid while the object stays loaded
    int runtime;      // 1 for the C and C++ run-time libraries
};

struct ObjectSearch
{
    uintptr_t address;
    LoadedObject found;
};

int findObjectOf(dl_phdr_info* info, size_t, void* data)
{
    ObjectSearch* search = (ObjectSearch*)data;
    const AddressRange range = loadedRange(info);
    if (!inRange(range, search->address))
    {
        return 0;
    }
    const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    search->found = {range, name, isRuntimeLibrary(name)};
    return 1;
}

void lockTable()
{
    while (tableLock.test_and_set(std::memory_order_acquire))
    {
    }
}

void unlockTable()
{
    tableLock.clear(std::memory_order_release);
}

void countLibrary(const char* name)
{
    lockTable();
    int slot = 0;
    while (slot < libraryCount && strcmp(libraries[slot].name, name) != 0)
    {
        ++slot;
    }
    if (slot == libraryCount && libraryCount < MaxLibraries)
    {
        snprintf(libraries[libraryCount].name, MaxNameLength, "%s", name);
        libraries[libraryCount++].count = 0;
    }
    if (slot < libraryCount)
    {
        libraries[slot].count++;
    }
    unlockTable();
}

void keepStack(const char* kind, size_t size, void* const* addresses, int depth)
{
    lockTable();
    if (stackCount < MaxStacks)
    {
        GameStack& stack = stacks[stackCount++];
        stack.kind = kind;
        stack.size = size;
        stack.depth = 0;
        for (int i = 0; i < depth && stack.depth < StackDepth; ++i)
        {
            if (inRange(mainProgram, (uintptr_t)addresses[i]))
            {
                stack.offsets[stack.depth++] = (uintptr_t)addresses[i] - mainLoadBias;
            }
        }
    }
    unlockTable();
}

void attribute(const char* kind, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    void* addresses[MaxFrames];
    const int depth = backtrace(addresses, MaxFrames);
    for (int i = 0; i < depth; ++i)
    {
        const uintptr_t address = (uintptr_t)addresses[i];
        if (inRange(self, address))
        {
            continue;
        }
        if (inRange(mainProgram, address))
        {
            programAllocations.fetch_add(1, std::memory_order_relaxed);
            keepStack(kind, size, addresses, depth);
            return;
        }
        // A return address points just past its call; one byte back is still inside the caller.
        ObjectSearch search{address - 1, {{0, 0}, nullptr, 0}};
        if (dl_iterate_phdr(findObjectOf, &search) == 0)
        {
            countLibrary("(code outside every loaded object)");
            return;
        }
        if (!search.found.runtime)
        {
            countLibrary(search.found.name[0] != '\0' ? search.found.name : "(unnamed object)");
            return;
        }
    }
    countLibrary("(run-time libraries only)");
}

// Wraps one allocation: counts and attributes it when it is a fresh request made while counting.
template <typename Allocate> void* track(const char* kind, size_t size, Allocate allocate)
{
    if (busy || !counting.load(std::memory_order_relaxed))
    {
        return allocate();
    }
    busy = 1;
    attribute(kind, size);
    void* result = allocate();
    busy = 0;
    return result;
}

void* allocateOrThrow(size_t size, size_t alignment)
{
    void* result = alignment <= alignof(std::max_align_t) ? __libc_malloc(size ? size : 1)
                                                          : __libc_memalign(alignment, size ? size : 1);
    if (result == nullptr)
    {
        throw std::bad_alloc();
    }
    return result;
}

void writeReport()
{
    const char* path = getenv("ALLOC_COUNTER_LOG");
    const int fd = path != nullptr ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : 2;
    if (fd < 0)
    {
        return;
    }
    dprintf(fd, "frames %d\nallocations %d\nprogram %d\n", frames.load(), allocations.load(),
            programAllocations.load());
    for (int i = 0; i < libraryCount; ++i)
    {
        dprintf(fd, "library %s %d\n", libraries[i].name, libraries[i].count);
    }
    for (int i = 0; i < stackCount; ++i)
    {
        dprintf(fd, "stack %s %zu", stacks[i].kind, stacks[i].size);
        for (int j = 0; j < stacks[i].depth; ++j)
        {
            dprintf(fd, " 0x%lx", (unsigned long)stacks[i].offsets[j]);
        }
        dprintf(fd, "\n");
    }
    if (fd != 2)
    {
        close(fd);
    }
}

__attribute__((constructor)) void startCounter()
{
    dl_iterate_phdr(findObjects, nullptr);
    // The first backtrace loads the unwinder; let that happen before anything is counted.
    void* warmUp[4];
    backtrace(warmUp, 4);
}

__attribute__((destructor)) void stopCounter()
{
    counting.store(0);
    writeReport();
}

} // namespace

extern "C" void* malloc(size_t size)
{
    return track("malloc", size, [&] { return __libc_malloc(size); });
}

extern "C" void* calloc(size_t count, size_t size)
{
    return track("calloc", count * size, [&] { return __libc_calloc(count, size); });
}

extern "C" void* realloc(void* pointer, size_t size)
{
    return track("realloc", size, [&] { return __libc_realloc(pointer, size); });
}

extern "C" void* memalign(size_t alignment, size_t size)
{
    return track("memalign", size, [&] { return __libc_memalign(alignment, size); });
}

extern "C" void* aligned_alloc(size_t alignment, size_t size)
{
    return track("aligned_alloc", size, [&] { return __libc_memalign(alignment, size); });
}

extern "C" int posix_memalign(void** result, size_t alignment, size_t size)
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
    {
        return EINVAL;
    }
    void* pointer = track("posix_memalign", size, [&] { return __libc_memalign(alignment, size); });
    if (pointer == nullptr)
    {
        return ENOMEM;
    }
    *result = pointer;
    return 0;
}

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    using Swap = void (*)(Display*, GLXDrawable);
    ((Swap)dlsym(RTLD_NEXT, "glXSwapBuffers"))(display, drawable);
    if (counting.load(std::memory_order_relaxed))
    {
        frames.fetch_add(1, std::memory_order_relaxed);
    }
}

// Start-up ends where the main loop begins: from here on every frame and every key counts.
extern "C" void glutMainLoop()
{
    using MainLoop = void (*)();
    const MainLoop real = (MainLoop)dlsym(RTLD_NEXT, "glutMainLoop");
    counting.store(1);
    real();
}

// operator new takes its memory straight from the C library, so one request is counted once; the
// library's operator delete gives it back with free.
void* operator new(size_t size)
{
    return track("operator_new", size, [&] { return allocateOrThrow(size, 0); });
}

void* operator new[](size_t size)
{
    return track("operator_new[]", size, [&] { return allocateOrThrow(size, 0); });
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return track("operator_new", size, [&] { return __libc_malloc(size ? size : 1); });
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return track("operator_new[]", size, [&] { return __libc_malloc(size ? size : 1); });
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return track("operator_new", size, [&] { return allocateOrThrow(size, (size_t)alignment); });
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return track("operator_new[]", size, [&] { return allocateOrThrow(size, (size_t)alignment); });
}
