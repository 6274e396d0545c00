#include "DefaultFields.h"
#include "files/GameFolder.h"
#include "format/AutoExec.h"
#include "format/SaveCommand.h"
#include "picture/JpegPicture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>

extern char **environ;

namespace {

constexpr int startupRuns = 21;
constexpr int saveRuns = 200;
constexpr int decodeRuns = 200;
constexpr int djpegRuns = 100;
const QSize visible(640, 480);

long long nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <typename Work> double medianMs(int runs, Work work)
{
    work(); // the first run fills caches and is not counted
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const long long start = nowNs();
        work();
        ms.push_back(double(nowNs() - start) / 1e6);
    }
    return median(ms);
}

// Runs a program to its end and returns what it printed; its messages are dropped.
std::string run(const std::vector<std::string> &args)
{
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (error != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + args[0]);
    }
    std::string output;
    char buffer[256];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, size_t(got));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(args[0] + " failed; run it alone to see why");
    return output;
}

struct Row {
    std::string measure;
    double value;
    double reference; // 0: the value itself is held against the target
    const char *unit;
    double target; // 0: no target, the row is for information
};

void printRow(const Row &row)
{
    auto text = [](const char *format, double number, const char *unit = "") {
        std::array<char, 32> buffer;
        std::snprintf(buffer.data(), buffer.size(), format, number, unit);
        return std::string(buffer.data());
    };
    const bool relative = row.reference > 0;
    const double judged = relative ? row.value / row.reference : row.value;
    const char *verdict = row.target <= 0 ? "info" : judged <= row.target ? "PASS" : "FAIL";
    std::printf("%-38s %12s %12s %7s %10s  %s\n", row.measure.c_str(),
                text("%.2f %s", row.value, row.unit).c_str(),
                relative ? text("%.2f %s", row.reference, row.unit).c_str() : "-",
                relative ? text("%.2fx", judged).c_str() : "-",
                row.target <= 0 ? "-"
                : relative      ? text("<= %.1fx", row.target).c_str()
                                : text("< %.0f %s", row.target, row.unit).c_str(),
                verdict);
}

struct Startup {
    double ms;
    double cpuMs;
    double mb;
};

// The start is taken just before the spawn, so the time includes loading the program.
Startup startOnce(const char *program)
{
    const long long start = nowNs();
    const std::string output = run({program});
    long long frameNs = 0, cpuNs = 0;
    long peakKb = 0;
    if (std::sscanf(output.c_str(), "%lld %lld %ld", &frameNs, &cpuNs, &peakKb) != 3)
        throw std::runtime_error(std::string(program) + " reported no frame");
    return {double(frameNs - start) / 1e6, double(cpuNs) / 1e6, double(peakKb) / 1024};
}

// Both programs in turn, so that a slow spell of the machine falls on both alike.
void benchStartup(const std::string &platform)
{
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    startOnce(STARTUP_FLOOR);
    startOnce(STARTUP_TORVEK);
    std::vector<Startup> torvek, floor;
    for (int i = 0; i < startupRuns; ++i) {
        if (i % 2)
            floor.push_back(startOnce(STARTUP_FLOOR));
        torvek.push_back(startOnce(STARTUP_TORVEK));
        if (i % 2 == 0)
            floor.push_back(startOnce(STARTUP_FLOOR));
    }
    auto medianOf = [](const std::vector<Startup> &runs, double Startup::*field) {
        std::vector<double> values;
        for (const Startup &one : runs)
            values.push_back(one.*field);
        return median(values);
    };
    printRow({"start-up to first frame, " + platform, medianOf(torvek, &Startup::ms),
              medianOf(floor, &Startup::ms), "ms", 1.2});
    printRow({"  processor time to it, " + platform, medianOf(torvek, &Startup::cpuMs),
              medianOf(floor, &Startup::cpuMs), "ms", 0});
    printRow({"peak resident memory, " + platform, medianOf(torvek, &Startup::mb),
              medianOf(floor, &Startup::mb), "MB", 1.2});
}

// The save replaces files that exist, as every save after the first does.
double saveMs(const QString &folderIn)
{
    QTemporaryDir folder(folderIn + QStringLiteral("/torvek-bench-XXXXXX"));
    const QString previous = QDir::currentPath();
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        throw std::runtime_error("cannot work in " + folderIn.toStdString());
    const DefaultFields fields;
    const double ms = medianMs(saveRuns, [&] {
        QString name = QStringLiteral("bench");
        saveConfigFiles(name, fields);
    });
    QDir::setCurrent(previous);
    return ms;
}

// What the disk alone asks for one flush of a new small file: the save waits for several such
// flushes, and each takes longer while other programs write to the same file system.
double fsyncMs(const QString &folderIn)
{
    QTemporaryDir folder(folderIn + QStringLiteral("/torvek-bench-XXXXXX"));
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("probe")));
    const std::string line(100, 'x');
    std::vector<double> ms;
    for (int i = 0; i < saveRuns; ++i) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, line.data(), line.size()) < 0)
            throw std::runtime_error("cannot write " + path.toStdString());
        const long long start = nowNs();
        ::fsync(fd);
        ms.push_back(double(nowNs() - start) / 1e6);
        ::close(fd);
        ::unlink(path.constData());
    }
    return median(ms);
}

// One update of a player's autoexec.cfg of a few lines: the program's line is put first, for
// another config name each time, so that every update replaces the file.
double autoExecMs(const QString &folderIn)
{
    QTemporaryDir folder(folderIn + QStringLiteral("/torvek-bench-XXXXXX"));
    QFile file(folder.filePath(QStringLiteral("autoexec.cfg")));
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot work in " + folderIn.toStdString());
    file.write("bind F5 \"weapon 2\"\r\nseta cg_fov 110\r\nexec mine\r\n");
    file.close();
    int run = 0;
    return medianMs(saveRuns, [&] {
        AutoExec::update(QFile::encodeName(folder.path()), QStringLiteral("bench%1").arg(++run % 2),
                         true);
    });
}

void benchSave()
{
    const QString temp = QDir::tempPath();
    printRow({"save, both files, in " + temp.toStdString(), saveMs(temp), 0, "ms", 5});
    printRow({"  one small-file fsync there", fsyncMs(temp), 0, "ms", 0});
    // Memory-backed, so fsync returns at once: what the save costs without the disk.
    if (QDir(QStringLiteral("/dev/shm")).exists())
        printRow({"  the save in /dev/shm", saveMs(QStringLiteral("/dev/shm")), 0, "ms", 0});
    printRow({"autoexec.cfg update, in " + temp.toStdString(), autoExecMs(temp), 0, "ms", 2});
    if (QDir(QStringLiteral("/dev/shm")).exists())
        printRow({"  the update in /dev/shm", autoExecMs(QStringLiteral("/dev/shm")), 0, "ms", 0});
}

// The game folder search of start-up in a fresh process each time, as a player started from the
// menu has it: the current folder is a home folder of 60 entries, both engines have a game folder,
// and a folder is remembered or none.
void benchGameFolder()
{
    QTemporaryDir home;
    if (!home.isValid())
        throw std::runtime_error("no temporary folder");
    QDir folder(home.path());
    for (int i = 0; i < 50; ++i)
        QFile(folder.filePath(QStringLiteral("file%1.txt").arg(i))).open(QIODevice::WriteOnly);
    for (int i = 0; i < 10; ++i)
        folder.mkdir(QStringLiteral(".folder%1").arg(i));
    for (const char *game : {".q3a/baseq3", ".openarena/baseoa"}) {
        folder.mkpath(QString::fromLatin1(game));
        QFile(folder.filePath(QString::fromLatin1(game) + QStringLiteral("/q3config.cfg")))
            .open(QIODevice::WriteOnly);
    }
    const QByteArray path = QFile::encodeName(home.path());
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    const QString previous = QDir::currentPath();
    setenv("HOME", path.constData(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/.config").constData(), 1);
    QDir::setCurrent(home.path());

    // 50 folders beside baseq3, as many mods as a keen player has: every other one holds a game.
    for (int i = 0; i < 50; ++i) {
        const QString mod = QStringLiteral(".q3a/mod%1").arg(i);
        folder.mkpath(mod);
        for (int file = 0; file < 5; ++file)
            QFile(folder.filePath(mod + QStringLiteral("/notes%1.txt").arg(file)))
                .open(QIODevice::WriteOnly);
        if (i % 2)
            QFile(folder.filePath(mod + QStringLiteral("/zz-mod.pk3"))).open(QIODevice::WriteOnly);
    }

    auto searchMs = [](const char *how) {
        std::vector<double> ms;
        for (int i = 0; i < startupRuns; ++i)
            ms.push_back(std::stod(run({GAMEFOLDER, how})) / 1e6);
        return median(ms);
    };
    printRow({"game folder search, nothing remembered", searchMs("--start-up"), 0, "ms", 1});
    // Not part of start-up: the folder button looks when it is pressed.
    printRow({"  folders to choose, at the button", searchMs("--found"), 0, "ms", 0});
    GameFolder::remember(QFile::encodeName(folder.filePath(QStringLiteral(".folder3"))));
    printRow({"  a folder remembered", searchMs("--start-up"), 0, "ms", 1});

    QDir::setCurrent(previous);
    setenv("HOME", previousHome.constData(), 1);
    if (previousConfig.isNull())
        unsetenv("XDG_CONFIG_HOME");
    else
        setenv("XDG_CONFIG_HOME", previousConfig.constData(), 1);
}

// Plain libjpeg: the whole picture, row by row, in the pixel format the program draws.
void referenceDecode(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + fileName.toStdString());
    const QByteArray data = file.readAll();
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRA;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * 4;
    std::vector<unsigned char> pixels(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

void benchDecode(const QString &fileName)
{
    const double torvek = medianMs(decodeRuns, [&] {
        if (JpegPicture::load(fileName)->pixels(visible).isNull())
            throw std::runtime_error("nothing decoded");
    });
    const double inProcess = medianMs(decodeRuns, [&] { referenceDecode(fileName); });
    const std::string path = fileName.toStdString();
    const double djpeg = medianMs(djpegRuns, [&] {
        run({"djpeg", "-bmp", "-outfile", "/dev/null", path});
    });
    const double processStart = medianMs(djpegRuns, [] { run({"djpeg", "-version"}); });

    printRow({"decode 640x480, against djpeg", torvek, djpeg, "ms", 1.3});
    printRow({"  against libjpeg in-process", torvek, inProcess, "ms", 0});
    printRow({"  djpeg -version, its process start", processStart, 0, "ms", 0});
}

} // namespace

// torvek_bench <picture.jpg> [platform...]: the start-up on each platform, the save and the decode.
int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s picture.jpg [platform...]\n", argv[0]);
        return 2;
    }
    try {
        std::printf("%-38s %12s %12s %7s %10s  %s\n", "measure", "torvek", "reference", "ratio",
                    "target", "verdict");
        for (int i = 2; i < argc; ++i)
            benchStartup(argv[i]);
        benchGameFolder();
        benchSave();
        benchDecode(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "torvek_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
