#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Reports once the window's first frame is drawn, then quits: the monotonic clock in nanoseconds,
// which the parent compares with the moment it started this process, the processor time spent so
// far in nanoseconds, which other load on the machine disturbs less, and the peak resident set in
// kB. The peak is read from /proc rather than from getrusage, which would also count the memory of
// the parent that forked this process.
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(QWidget *window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // The window is painted before its children, and the frame goes out after all of them.
            QTimer::singleShot(0, this, &FirstFrame::report);
        }
        return false;
    }

private:
    static void report()
    {
        // A round trip to the display server, so the frame has been taken in, not just sent.
        QGuiApplication::sync();
        std::printf("%lld %lld %ld\n", clockNs(CLOCK_MONOTONIC), clockNs(CLOCK_PROCESS_CPUTIME_ID),
                    peakKb());
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    static long long clockNs(clockid_t clock)
    {
        timespec now{};
        clock_gettime(clock, &now);
        return now.tv_sec * 1000000000LL + now.tv_nsec;
    }

    static long peakKb()
    {
        long kb = -1;
        if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, status)) {
                if (std::strncmp(line, "VmHWM:", 6) == 0)
                    kb = std::strtol(line + 6, nullptr, 10);
            }
            std::fclose(status);
        }
        return kb;
    }

    bool painted_ = false;
};
