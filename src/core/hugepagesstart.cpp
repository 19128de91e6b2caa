#include "core/hugepagesstart.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __GLIBC__

namespace {

constexpr const char* tunables = "GLIBC_TUNABLES";
constexpr const char* hugePages = "glibc.malloc.hugetlb";
// Set for the started image only: what it starts in turn gets the environment as it was
// ("-" when there was no setting, else "=" and the setting).
constexpr const char* before = "LEXONEDIT_TUNABLES_BEFORE";

// Plain C library calls: a launcher that uses this loads no other library.

/// The allocator's settings as they were before the huge pages went in.
struct Previous
{
    bool had = false;
    char value[4096] = {};
};

void restore(const Previous& previous)
{
    unsetenv(before);
    if (previous.had)
        setenv(tunables, previous.value, 1);
    else
        unsetenv(tunables);
}

/// Whether the system gives processes huge pages: not "[never]".
bool systemOffersHugePages()
{
    const int file = open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char mode[128];
    const ssize_t length = read(file, mode, sizeof mode - 1);
    close(file);
    if (length <= 0)
        return false;
    mode[length] = '\0';
    return std::strstr(mode, "[never]") == nullptr;
}

/// Puts the huge pages into the environment the next image starts with, noting how it was;
/// false, and the environment as it was, where the setting is there already (the user's
/// own choice stands) or the system gives no process huge pages.
bool setForNextImage(Previous* previous)
{
    const char* current = std::getenv(tunables);
    if (current && std::strstr(current, hugePages))
        return false;
    if (!systemOffersHugePages())
        return false;
    // Settings too long to note go on as they are.
    if (current && std::strlen(current) >= sizeof previous->value - 1)
        return false;
    previous->had = current != nullptr;
    std::snprintf(previous->value, sizeof previous->value, "%s", current ? current : "");
    char value[sizeof previous->value + 32];
    std::snprintf(value, sizeof value, "%s%s%s=1", previous->value, previous->value[0] ? ":" : "", hugePages);
    char restoreTo[sizeof previous->value + 1];
    std::snprintf(restoreTo, sizeof restoreTo, "%s%s", previous->had ? "=" : "-", previous->value);
    if (setenv(before, restoreTo, 1) != 0 || setenv(tunables, value, 1) != 0) {
        restore(*previous);
        return false;
    }
    return true;
}

} // namespace

void startWithHugePages(char** argv)
{
    if (const char* started = std::getenv(before)) {
        // The allocator has taken its setting by now: the environment goes back as it was.
        Previous previous;
        previous.had = started[0] == '=';
        if (previous.had)
            std::snprintf(previous.value, sizeof previous.value, "%s", started + 1);
        restore(previous);
        return;
    }
    if (!argv || !argv[0])
        return;
    Previous previous;
    if (!setForNextImage(&previous))
        return;
    // By its own name, not the link's: the process keeps the name that lists of processes show.
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        path[length] = '\0';
        execv(path, argv);
    }
    // Not started again: on as it was.
    restore(previous);
}

void executeWithHugePages(const char* program, char** argv)
{
    Previous previous;
    const bool set = setForNextImage(&previous);
    execv(program, argv);
    if (set) {
        const int error = errno;
        restore(previous);
        errno = error;
    }
}

#else

void startWithHugePages(char**)
{
}

void executeWithHugePages(const char* program, char** argv)
{
    execv(program, argv);
}

#endif
