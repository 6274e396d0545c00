#include "files/GameFolder.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstring>
#include <ctime>

// The folder search as start-up runs it, once, in a fresh process: prints the nanoseconds it took.
// With "--found", the search for the game folders the folder button offers instead.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool found = argc > 1 && std::strcmp(argv[1], "--found") == 0;
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const bool some =
        found ? !GameFolder::found(GameFolder::home(), GameFolder::remembered()).isEmpty()
              : !GameFolder::atStartUp().isEmpty();
    clock_gettime(CLOCK_MONOTONIC, &end);
    std::printf("%lld\n", (end.tv_sec - start.tv_sec) * 1000000000LL + end.tv_nsec - start.tv_nsec);
    return some ? 0 : 1;
}
