// The program's launcher. The C library's allocator takes its huge-page setting from the
// environment only as a program starts: started without it, the program would start itself
// a second time, loading and relocating all its libraries twice. The launcher loads nothing
// but the C library, sets the environment up and executes the program (LX_LAUNCH_TARGET,
// relative to the launcher's own folder) with the arguments it was given.

#include "core/hugepagesstart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "%s: cannot find its own folder: %s\n", argc > 0 ? argv[0] : "launcher",
                     std::strerror(errno));
        return 127;
    }
    self[length] = '\0';
    // The launcher's own folder, then the program's path from there.
    char program[sizeof self + sizeof LX_LAUNCH_TARGET];
    std::snprintf(program, sizeof program, "%.*s%s", int(std::strrchr(self, '/') + 1 - self), self, LX_LAUNCH_TARGET);
    char* noArguments[] = {program, nullptr};
    executeWithHugePages(program, argc > 0 ? argv : noArguments);
    std::fprintf(stderr, "%s: cannot start %s: %s\n", argc > 0 ? argv[0] : "launcher", program, std::strerror(errno));
    return 127;
}
