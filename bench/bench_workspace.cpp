// One query for an application's running instances while 500 more processes of the user run,
// against the floor of one bare walk of /proc that reads every process's stat file; and a USB
// pass over 100 enabled rules, each naming a different installed application, against the same
// floor.

#include "core/engine/AppController.h"
#include "core/engine/NotificationPosting.h"
#include "core/engine/ShortcutsManaging.h"
#include "core/monitors/USBMonitoring.h"
#include "core/monitors/WiFiMonitoring.h"
#include "platform/linux/DesktopEntryWorkspace.h"
#include "platform/linux/PosixSpawnChildProcesses.h"
#include "platform/linux/QtMainQueue.h"

#include "bench/BenchReporter.h"
#include "tests/fakes/TestRules.h"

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
constexpr int passRules = 100;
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

QString passRuleId(int i)
{
    return QStringLiteral("org.dorvanquist.BenchRule%1").arg(i);
}

// The pass's other collaborators: no device attached, no network, nothing posted.
struct Quiet final : USBMonitoring, WiFiMonitoring, ShortcutsManaging, NotificationPosting
{
    QList<USBDevice> connectedDevices() const override { return {}; }
    const WifiInterface* interface() const override { return nullptr; }
    void executeShortcut(const QString&, std::function<void(bool)>) override { }
    void runRuleShortcuts(const ShortcutConfiguration&, bool, const QString&, std::function<void()>) override { }
    void post(const QString&, const QString&, bool) override { }
};

RuleState<DeviceAppBinding> passRules100()
{
    RuleState<DeviceAppBinding> state;
    // Devices are absent and nothing runs: each rule asks for its instances and skips.
    for (int i = 0; i < passRules; ++i) {
        state.bindings.append(makeTestRule(
            0x0FD9, i, QStringLiteral("Deck %1").arg(i), passRuleId(i), QStringLiteral("Bench %1").arg(i)));
    }
    return state;
}

struct Fixture
{
    QtMainQueue queue;
    DesktopEntryWorkspace workspace{queue, QDBusConnection(QString())};
    PosixSpawnChildProcesses processes{queue};
    Quiet quiet;
    RuleState<DeviceAppBinding> rules = passRules100();
    AppController controller{AppController::Collaborators{
        quiet,
        quiet,
        [this] { return rules; },
        [] { return RuleState<WiFiAppBinding>(); },
        workspace,
        quiet,
        quiet,
        queue,
        processes,
    }};
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void query(benchmark::State& state, const QString& id, qsizetype expected)
{
    for (auto _ : state) {
        const QList<RunningApplicationPtr> instances = fixture().workspace.runningApplications(id, QString());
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

// The pass prints about ten lines a rule; they go to /dev/null while it is timed.
class QuietConsole
{
public:
    QuietConsole()
    {
        std::fflush(stdout);
        ::dup2(m_null, STDOUT_FILENO);
    }
    ~QuietConsole()
    {
        std::fflush(stdout);
        ::dup2(m_console, STDOUT_FILENO);
        ::close(m_console);
        ::close(m_null);
    }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

private:
    int m_console = ::dup(STDOUT_FILENO);
    int m_null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
};

// Passes one after the other, as events bring them: each knows what the ones before it read.
void BM_UsbPassOver100Rules(benchmark::State& state)
{
    const QuietConsole quiet;
    for (auto _ : state) {
        fixture().controller.evaluateAllBindings();
    }
}

// The first pass of a program that has just started: no entry and no process read before.
void BM_UsbFirstPassOver100Rules(benchmark::State& state)
{
    const QuietConsole quiet;
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<Fixture>();
        state.ResumeTiming();
        fresh->controller.evaluateAllBindings();
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_QueryNotRunning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryRunning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatWalkFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsbPassOver100Rules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsbFirstPassOver100Rules)->Unit(benchmark::kMillisecond);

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
    for (int i = 0; i < passRules; ++i) {
        writeEntry(applications, passRuleId(i), "true " + QByteArray::number(i));
    }

    // Forked before any thread exists.
    for (int i = 0; i < extraProcesses; ++i) {
        startChild(nullptr);
    }
    startChild(program.constData());

    QCoreApplication application(argc, argv);
    std::map<std::string, double> milliseconds = runBenchmarks(argc, argv);
    const double idle = milliseconds["BM_QueryNotRunning"];
    const double running = milliseconds["BM_QueryRunning"];
    const double walk = milliseconds["BM_StatWalkFloor"];
    const double pass = milliseconds["BM_UsbPassOver100Rules"];
    const double firstPass = milliseconds["BM_UsbFirstPassOver100Rules"];
    std::printf("processes in /proc: %d (%d of them started here)\n", processCount(), extraProcesses + 1);
    std::printf("query, not running: %.3f ms, query, running: %.3f ms, stat walk: %.3f ms\n", idle, running, walk);
    if (walk > 0) {
        std::printf("query / walk: not running %.2f, running %.2f\n", idle / walk, running / walk);
    }
    std::printf("USB pass over %d rules: %.1f ms (%.2f ms a rule); the first pass of a program: %.1f ms\n",
                passRules,
                pass,
                pass / passRules,
                firstPass);
    if (walk > 0) {
        // The pass looks at /proc once for all its rules: at most 3 times the bare walk.
        std::printf("USB pass / walk: %.2f (the first pass: %.2f)\n", pass / walk, firstPass / walk);
    }
    benchmark::Shutdown();
    endChildren();
    return 0;
}
