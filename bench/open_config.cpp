/*
 * Grows the given config to about 50 kB, writes it to a temporary folder, and times loading it
 * into a fully built main window through its open flow. The first load is timed apart from the 200
 * that follow. The printed figure is the median of those 200, shown with the field count from the
 * first load.
 */
#include "main/OpenFlow.h"
#include "main/TfmMain.h"
#include "platform/Application.h"
#include "screen/TfmScreen.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

// Opens a q3config.cfg of 50 kB into the window's fields, without the report box: the engine's own
// config, its lines repeated up to that size, as a player's grows with binds and variables.
//   bench_open_config ENGINE_CONFIG
namespace {

constexpr int runs = 200;
constexpr qsizetype size = 50 * 1024;

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s q3config.cfg\n", argv[0]);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray config = source.readAll();
    // Everything after the first line, so only the first copy keeps that line.
    const QByteArray body = config.mid(config.indexOf('\n') + 1);
    QByteArray bytes = config;
    while (bytes.size() < size)
        bytes += body;
    // Cut back to the last newline at or before byte 51,200, so the file ends on a whole line:
    // with that newline at 51,180 the file is 51,181 bytes.
    bytes.truncate(bytes.lastIndexOf('\n', size) + 1);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("q3config.cfg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 1;
    file.close();

    TfmMain window;
    fmMain = &window;
    TfmScreen screen(&window);
    fmScreen = &screen;
    window.fillPages();

    const double start = nowMs();
    const int filled = window.openFlow().load(path, window.gameFolder()).filled;
    const double first = nowMs() - start;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const double begin = nowMs();
        window.openFlow().load(path, window.gameFolder());
        ms.push_back(nowMs() - begin);
    }
    // With 200 sorted runs, ms[100] is the 101st, the upper of the two middle values.
    std::sort(ms.begin(), ms.end());
    // Laid out in the same column widths as torvek_bench's table, with the reference and ratio
    // columns left blank.
    std::printf("%-38s %9.2f ms %12s %7s %7.0f ms  (%lld bytes, %d fields; first %.2f ms)\n",
                "open a 50 kB q3config.cfg", ms[ms.size() / 2], "", "", 5.0,
                static_cast<long long>(bytes.size()), filled, first);
    // Cleared before the window and screen they point at are destroyed.
    fmScreen = nullptr;
    fmMain = nullptr;
    return 0;
}
