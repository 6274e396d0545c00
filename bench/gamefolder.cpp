#include "files/GameFolder.h"

#include <QCoreApplication>

#include <cstdio>
#include <ctime>

// The folder search as start-up runs it, once, in a fresh process: prints the nanoseconds it took.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const QByteArray folder = GameFolder::atStartUp();
    clock_gettime(CLOCK_MONOTONIC, &end);
    std::printf("%lld\n", (end.tv_sec - start.tv_sec) * 1000000000LL + end.tv_nsec - start.tv_nsec);
    return folder.isEmpty() ? 1 : 0;
}
