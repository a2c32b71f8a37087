// One query for an application's running instances while 500 more processes of the user run,
// against the floor of one walk of /proc that reads every process's stat file.

#include "platform/linux/DesktopEntryWorkspace.h"
#include "platform/linux/QtMainQueue.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int extraProcesses = 500;
const auto idleId = QStringLiteral("org.dorvanquist.BenchIdle");
const auto runningId = QStringLiteral("org.dorvanquist.BenchRunning");

std::vector<pid_t>& children()
{
    static std::vector<pid_t> pids;
    return pids;
}

// Children die with the benchmark, even when it is killed.
pid_t startChild(const char* program)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (program) {
            ::execl(program, program, "100000", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (;;) {
            ::pause();
        }
    }
    if (pid > 0) {
        children().push_back(pid);
    }
    return pid;
}

void endChildren()
{
    for (const pid_t pid : children()) {
        ::kill(pid, SIGKILL);
    }
    for (const pid_t pid : children()) {
        ::waitpid(pid, nullptr, 0);
    }
}

void writeEntry(const QString& folder, const QString& id, const QByteArray& exec)
{
    QFile file(folder + u'/' + id + QStringLiteral(".desktop"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray("[Desktop Entry]\nType=Application\nName=Bench\nExec=") + exec + '\n');
    }
}

struct Fixture
{
    QtMainQueue queue;
    DesktopEntryWorkspace workspace{queue, QDBusConnection(QString())};
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void query(benchmark::State& state, const QString& id, qsizetype expected)
{
    for (auto _ : state) {
        const QList<RunningApplicationPtr> instances = fixture().workspace.runningApplications(id);
        if (instances.size() != expected) {
            state.SkipWithError("the query found another number of instances");
            break;
        }
        benchmark::DoNotOptimize(instances);
    }
}

void BM_QueryNotRunning(benchmark::State& state)
{
    query(state, idleId, 0);
}

void BM_QueryRunning(benchmark::State& state)
{
    query(state, runningId, 1);
}

void BM_StatWalkFloor(benchmark::State& state)
{
    for (auto _ : state) {
        DIR* proc = ::opendir("/proc");
        int read = 0;
        while (const dirent* entry = ::readdir(proc)) {
            if (entry->d_name[0] < '1' || entry->d_name[0] > '9') {
                continue;
            }
            char path[300];
            std::snprintf(path, sizeof path, "%s/stat", entry->d_name);
            const int fd = ::openat(::dirfd(proc), path, O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                char buffer[1024];
                read += ::read(fd, buffer, sizeof buffer) > 0;
                ::close(fd);
            }
        }
        ::closedir(proc);
        benchmark::DoNotOptimize(read);
    }
}

BENCHMARK(BM_QueryNotRunning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryRunning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatWalkFloor)->Unit(benchmark::kMillisecond);

class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions, the median stands for the benchmark.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration || median) && !run.error_occurred) {
                milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> milliseconds;
};

int processCount()
{
    int count = 0;
    DIR* proc = ::opendir("/proc");
    while (const dirent* entry = ::readdir(proc)) {
        count += entry->d_name[0] >= '1' && entry->d_name[0] <= '9';
    }
    ::closedir(proc);
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    // GIO reads the application folders once, so they are set before its first use.
    QTemporaryDir data;
    const QString applications = data.filePath(QStringLiteral("home/applications"));
    QDir().mkpath(applications);
    QDir().mkpath(data.filePath(QStringLiteral("dirs")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.filePath(QStringLiteral("home"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data.filePath(QStringLiteral("dirs"))));
    // A program of its own, so no other sleep of the system counts as an instance.
    const QByteArray program = QFile::encodeName(data.filePath(QStringLiteral("dorvanquist-bench-sleep")));
    QFile::copy(QStringLiteral("/usr/bin/sleep"), QFile::decodeName(program));
    writeEntry(applications, idleId, "true");
    writeEntry(applications, runningId, program + " 100000");

    // Forked before any thread exists.
    for (int i = 0; i < extraProcesses; ++i) {
        startChild(nullptr);
    }
    startChild(program.constData());

    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double idle = reporter.milliseconds["BM_QueryNotRunning"];
    const double running = reporter.milliseconds["BM_QueryRunning"];
    const double walk = reporter.milliseconds["BM_StatWalkFloor"];
    std::printf("processes in /proc: %d (%d of them started here)\n", processCount(), extraProcesses + 1);
    std::printf("query, not running: %.3f ms, query, running: %.3f ms, stat walk: %.3f ms\n", idle, running, walk);
    if (walk > 0) {
        std::printf("query / walk: not running %.2f, running %.2f\n", idle / walk, running / walk);
    }
    benchmark::Shutdown();
    endChildren();
    return 0;
}
