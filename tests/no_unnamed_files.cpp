// Preloaded into a program, makes the file system refuse unnamed files, as some do (and as
// kernels before 3.11 did): opening with O_TMPFILE fails with EOPNOTSUPP, every other open goes
// on to the C library.
#undef _FORTIFY_SOURCE
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

namespace {

using Open = int (*)(const char *, int, ...);
using OpenAt = int (*)(int, const char *, int, ...);

// O_TMPFILE is compared as a whole mask because it also carries the O_DIRECTORY bit, so a plain
// O_DIRECTORY open must not count as a refusal. errno is set here so the wrapper only has to
// return -1.
bool refused(int flags)
{
    if ((flags & O_TMPFILE) != O_TMPFILE)
        return false;
    errno = EOPNOTSUPP;
    return true;
}

// The mode argument is there only where the flags ask for one.
mode_t modeOf(int flags, va_list args)
{
    // The variadic mode is read only when O_CREAT or the full O_TMPFILE mask is set, since the
    // caller passes one only then. It arrives promoted to int, so it is read as int and narrowed.
    // Without either flag the mode is 0.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

// RTLD_NEXT finds the next definition of the name after this library in load order, which for a
// preloaded library is the C library's own.
template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The mode is taken before the refusal check, and the real function is looked up once, on the
// first call, through a function-local static. extern "C" and default visibility export the
// unmangled name, so it takes the C library's place.
#define TORVEK_OPEN(name)                                                                          \
    extern "C" __attribute__((visibility("default"))) int name(const char *path, int flags, ...)   \
    {                                                                                              \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = modeOf(flags, args);                                                   \
        va_end(args);                                                                              \
        static const Open real = next<Open>(#name);                                                \
        return refused(flags) ? -1 : real(path, flags, mode);                                      \
    }

#define TORVEK_OPENAT(name)                                                                        \
    extern "C" __attribute__((visibility("default"))) int name(int folder, const char *path,       \
                                                               int flags, ...)                     \
    {                                                                                              \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = modeOf(flags, args);                                                   \
        va_end(args);                                                                              \
        static const OpenAt real = next<OpenAt>(#name);                                            \
        return refused(flags) ? -1 : real(folder, path, flags, mode);                              \
    }

// The 64 names are wrapped too, because programs built for 64-bit file offsets call those.
TORVEK_OPEN(open)
TORVEK_OPEN(open64)
TORVEK_OPENAT(openat)
TORVEK_OPENAT(openat64)
