// A scan of 200 attached USB devices in a umockdev testbed (by a registry that has read them
// before, and by one that has not), and the time from a udev event to the launch request it
// leads to, less the monitor's 0.5 s delay, with 50 rules and 20 devices attached: the real
// monitor, rule engine and workspace, with only the launch itself left out.
// Runs under umockdev-wrapper; it then runs itself once more without the preload, on an
// in-memory registry, to show what the preload adds.

#include <umockdev.h>

#include "core/engine/AppController.h"
#include "core/engine/NotificationPosting.h"
#include "core/engine/ShortcutsManaging.h"
#include "core/monitors/USBMonitor.h"
#include "core/monitors/WiFiMonitoring.h"
#include "core/support/NotificationCenter.h"
#include "platform/linux/DesktopEntryWorkspace.h"
#include "platform/linux/PosixSpawnChildProcesses.h"
#include "platform/linux/QtMainQueue.h"
#include "platform/linux/UdevUsbRegistry.h"

#include "bench/BenchReporter.h"
#include "tests/fakes/TestRules.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

constexpr int deviceCount = 200;
constexpr int attachedDeviceCount = 20;
constexpr int ruleCount = 50;
constexpr int eventCount = 11;
constexpr double eventDelayMilliseconds = 500.0;
constexpr qint64 eventVendor = 0x0FD9;
const char* const withoutPreloadArgument = "--without-preload";

QString appId(int rule)
{
    return QStringLiteral("org.dorvanquist.bench.App%1").arg(rule);
}

// Desktop entries of the rules' applications, in a data folder of the benchmark's own. Set up
// before GIO is first used: it keeps the folders it has seen.
struct ApplicationFolder
{
    QTemporaryDir folder;
    ApplicationFolder()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path()));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(folder.path() + QStringLiteral("/none")));
        QDir().mkpath(folder.filePath(QStringLiteral("applications")));
        for (int rule = 0; rule < ruleCount; ++rule) {
            QFile entry(folder.filePath(QStringLiteral("applications/") + appId(rule) + QStringLiteral(".desktop")));
            if (entry.open(QIODevice::WriteOnly)) {
                entry.write(
                    QStringLiteral("[Desktop Entry]\nType=Application\nName=Bench %1\nExec=/bin/true bench-app-%1\n")
                        .arg(rule)
                        .toUtf8());
            }
        }
    }
};

struct Quiet final : WiFiMonitoring, ShortcutsManaging, NotificationPosting
{
    const WifiInterface* interface() const override { return nullptr; }
    void executeShortcut(const QString&, std::function<void(bool)>) override { }
    void runRuleShortcuts(const ShortcutConfiguration&, bool, const QString&, std::function<void()>) override { }
    void post(const QString&, const QString&, bool) override { }
};

// The desktop's workspace, except that a launch is only noted: the time of the launch request
// for the event device's application ends the wait for it.
class LaunchRecorder final : public Workspace
{
public:
    LaunchRecorder(Workspace& workspace, MainQueue& queue) : m_workspace(workspace), m_queue(queue) { }

    std::optional<QString> urlForApplication(const QString& id) const override
    {
        return m_workspace.urlForApplication(id);
    }
    void openApplication(const QString& path, OpenCompletion completion) override
    {
        if (path.contains(appId(ruleCount - 1) + QStringLiteral(".desktop"))) {
            requestedAt = clock.nsecsElapsed();
            if (loop) {
                loop->quit();
            }
        }
        m_queue.async([completion = std::move(completion)] { completion(std::nullopt); });
    }
    QIcon icon(const QString& path) const override { return m_workspace.icon(path); }
    std::unique_ptr<RunningApplicationsSnapshot> runningApplicationsSnapshot() const override
    {
        ++passes;
        if (loop && waitsForPass) {
            loop->quit();
        }
        const qint64 startedAt = clock.nsecsElapsed();
        std::unique_ptr<RunningApplicationsSnapshot> snapshot = m_workspace.runningApplicationsSnapshot();
        snapshotMilliseconds = (clock.nsecsElapsed() - startedAt) / 1e6;
        return snapshot;
    }

    QElapsedTimer clock;
    qint64 requestedAt = 0;
    mutable int passes = 0;
    // How long the last pass's look at the running processes took.
    mutable double snapshotMilliseconds = 0;
    QEventLoop* loop = nullptr;
    bool waitsForPass = false;

private:
    Workspace& m_workspace;
    MainQueue& m_queue;
};

// Rules 0 to 48 bind devices 0x1000 + i, of which the first 20 are attached; the last rule binds
// the device the events attach and detach, so its launch comes after every other rule's turn.
RuleState<DeviceAppBinding> benchRules()
{
    RuleState<DeviceAppBinding> state;
    for (int i = 0; i < ruleCount; ++i) {
        const qint64 id = i == ruleCount - 1 ? eventVendor : 0x1000 + i;
        state.bindings.append(
            makeTestRule(id, id, QStringLiteral("Device %1").arg(i), appId(i), QStringLiteral("Bench %1").arg(i)));
    }
    return state;
}

// The program's road from the registry to the launch request.
struct Road
{
    explicit Road(UsbRegistry& registry)
        : monitor{registry, queue, center, [this]() -> BindingEvaluating& { return controller; }}
    {
        workspace.clock.start();
    }

    QtMainQueue queue;
    NotificationCenter center{queue};
    DesktopEntryWorkspace desktop{queue, QDBusConnection(QString())};
    LaunchRecorder workspace{desktop, queue};
    PosixSpawnChildProcesses processes{queue};
    Quiet quiet;
    RuleState<DeviceAppBinding> rules = benchRules();
    USBMonitor monitor;
    AppController controller{AppController::Collaborators{
        monitor,
        quiet,
        [this] { return rules; },
        [] { return RuleState<WiFiAppBinding>(); },
        workspace,
        quiet,
        quiet,
        queue,
        processes,
    }};
    std::vector<double> latencies;

    // Sends the event and runs the event loop until the pass it causes is over; the time from the
    // event to the launch request, less the delay, when the pass requests the launch. The
    // sender gives the clock's time at which its event went out.
    std::optional<double> follow(const std::function<qint64()>& sendEvent, bool expectsLaunch)
    {
        // The pass's many lines go nowhere, as quickly as to a journal.
        std::fflush(stdout);
        const int console = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        QEventLoop loop;
        workspace.loop = &loop;
        workspace.waitsForPass = !expectsLaunch;
        workspace.requestedAt = 0;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        const qint64 sentAt = sendEvent();
        loop.exec();
        QCoreApplication::sendPostedEvents();
        workspace.loop = nullptr;
        std::fflush(stdout);
        ::dup2(console, STDOUT_FILENO);
        ::close(console);
        ::close(null);
        if (!expectsLaunch || workspace.requestedAt == 0) {
            return std::nullopt;
        }
        return (workspace.requestedAt - sentAt) / 1e6 - eventDelayMilliseconds;
    }
};

// A registry in memory: attaching and detaching tell the monitor at once, as udev would.
class MemoryRegistry final : public UsbRegistry
{
public:
    MemoryRegistry()
    {
        for (int i = 0; i < attachedDeviceCount; ++i) {
            entries.append(entry(0x1000 + i));
        }
    }
    static UsbRegistryEntry entry(qint64 vendor)
    {
        return UsbRegistryEntry{vendor, vendor, QStringLiteral("Vendor"), QStringLiteral("Product"), std::nullopt, 0};
    }
    std::optional<QList<UsbRegistryEntry>> attachedDevices() override { return entries; }
    UsbNotificationRegistration startNotifications(ChangeCallback callback) override
    {
        m_callback = std::move(callback);
        return {true, 0, 0};
    }
    void stopNotifications() override { m_callback = {}; }
    void change(bool attached)
    {
        if (attached) {
            entries.append(entry(eventVendor));
        } else {
            entries.removeLast();
        }
        m_callback(UsbRegistryChanges{attached, !attached});
    }

    QList<UsbRegistryEntry> entries;

private:
    ChangeCallback m_callback;
};

struct Testbed
{
    UMockdevTestbed* testbed = umockdev_testbed_new();
    UdevUsbRegistry registry;
    std::vector<QByteArray> devices;

    Testbed()
    {
        // Fifteen ports on each of up to two hub tiers, buses as needed.
        for (int i = 0; i < deviceCount; ++i) {
            const QByteArray bus = QByteArray::number(1 + i / 225);
            const QByteArray devpath = QByteArray::number(1 + (i / 15) % 15) + '.' + QByteArray::number(1 + i % 15);
            devices.push_back(addDevice(bus + '-' + devpath, bus, devpath, 0x1000 + i));
        }
    }
    ~Testbed() { g_object_unref(testbed); }

    QByteArray addDevice(const QByteArray& name, const QByteArray& bus, const QByteArray& devpath, qint64 vendor)
    {
        const QByteArray id = QByteArray::number(vendor, 16).rightJustified(4, '0');
        const QByteArray number = QByteArray::number(vendor);
        gchar* syspath = umockdev_testbed_add_device(testbed,
                                                     "usb",
                                                     name.constData(),
                                                     nullptr,
                                                     "idVendor",
                                                     id.constData(),
                                                     "idProduct",
                                                     id.constData(),
                                                     "manufacturer",
                                                     ("Vendor " + number).constData(),
                                                     "product",
                                                     ("Product " + number).constData(),
                                                     "serial",
                                                     ("SN" + number).constData(),
                                                     "busnum",
                                                     bus.constData(),
                                                     "devpath",
                                                     devpath.constData(),
                                                     nullptr,
                                                     "DEVTYPE",
                                                     "usb_device",
                                                     nullptr);
        const QByteArray result(syspath);
        g_free(syspath);
        return result;
    }

    void removeDevice(const QByteArray& syspath)
    {
        umockdev_testbed_uevent(testbed, syspath.constData(), "remove");
        umockdev_testbed_remove_device(testbed, syspath.constData());
    }
};

Testbed& testbed()
{
    static Testbed instance;
    return instance;
}

void BM_RegistryListing(benchmark::State& state)
{
    Testbed& bed = testbed();
    for (auto _ : state) {
        std::optional<QList<UsbRegistryEntry>> entries = bed.registry.attachedDevices();
        if (!entries || entries->size() != deviceCount) {
            state.SkipWithError("the testbed's devices were not listed; run under umockdev-wrapper");
            break;
        }
        benchmark::DoNotOptimize(entries);
    }
}

// The same listing by a registry that has read none of the devices before, as at start-up.
void BM_RegistryFirstListing(benchmark::State& state)
{
    testbed();
    for (auto _ : state) {
        UdevUsbRegistry registry;
        std::optional<QList<UsbRegistryEntry>> entries = registry.attachedDevices();
        if (!entries || entries->size() != deviceCount) {
            state.SkipWithError("the testbed's devices were not listed; run under umockdev-wrapper");
            break;
        }
        benchmark::DoNotOptimize(entries);
    }
}

// The whole scan: listing, building, exclusion and the publication on the main queue.
void BM_MonitorScan(benchmark::State& state)
{
    Testbed& bed = testbed();
    QtMainQueue queue;
    NotificationCenter center{queue};
    Quiet quiet;
    USBMonitor monitor{bed.registry, queue, center, []() -> BindingEvaluating& {
                           static struct : BindingEvaluating
                           {
                               void evaluateAllBindings() override { }
                               void evaluateAllWiFiBindings() override { }
                           } none;
                           return none;
                       }};
    for (auto _ : state) {
        monitor.scanDevices();
        QCoreApplication::sendPostedEvents();
        if (monitor.connectedDevices().size() != deviceCount) {
            state.SkipWithError("the scan did not publish every device");
            break;
        }
    }
}

std::vector<double>& latencies()
{
    static std::vector<double> measured;
    return measured;
}

std::vector<double>& snapshotTimes()
{
    static std::vector<double> measured;
    return measured;
}

// Alternately attaches and detaches the event device; each attach is measured. The change sends
// the event, and gives the time at which it went out by the clock it is handed.
using Change = std::function<qint64(bool attach, const QElapsedTimer& clock)>;
void eventToLaunch(benchmark::State& state, UsbRegistry& registry, const Change& change)
{
    Road road(registry);
    road.monitor.scanDevices();
    QCoreApplication::sendPostedEvents();
    road.monitor.startMonitoring();
    const QElapsedTimer& clock = road.workspace.clock;
    for (auto _ : state) {
        const std::optional<double> milliseconds = road.follow([&] { return change(true, clock); }, true);
        if (!milliseconds) {
            state.SkipWithError("no launch request within 5 s of the event");
            break;
        }
        latencies().push_back(*milliseconds);
        snapshotTimes().push_back(road.workspace.snapshotMilliseconds);
        state.SetIterationTime(*milliseconds / 1e3);
        road.follow([&] { return change(false, clock); }, false);
    }
    road.monitor.stopMonitoring();
}

void BM_EventToLaunchRequest(benchmark::State& state)
{
    Testbed& bed = testbed();
    // Twenty devices stay attached.
    while (bed.devices.size() > attachedDeviceCount) {
        bed.removeDevice(bed.devices.back());
        bed.devices.pop_back();
    }
    QByteArray extra;
    eventToLaunch(state, bed.registry, [&](bool attach, const QElapsedTimer& clock) {
        // umockdev sends the add event as the last step of adding a device, once its sysfs
        // folder is written, as the kernel does.
        if (attach) {
            extra = bed.addDevice("9-1", "9", "1", eventVendor);
            return clock.nsecsElapsed();
        }
        const qint64 sentAt = clock.nsecsElapsed();
        bed.removeDevice(extra);
        return sentAt;
    });
}

void BM_EventToLaunchRequestWithoutPreload(benchmark::State& state)
{
    MemoryRegistry registry;
    eventToLaunch(state, registry, [&](bool attach, const QElapsedTimer& clock) {
        const qint64 sentAt = clock.nsecsElapsed();
        registry.change(attach);
        return sentAt;
    });
}

QString medianLine(std::vector<double> values)
{
    if (values.empty()) {
        return QStringLiteral("no figures");
    }
    std::sort(values.begin(), values.end());
    return QStringLiteral("median %1 ms over %2 events (%3 to %4 ms)")
        .arg(values[values.size() / 2], 0, 'f', 2)
        .arg(values.size())
        .arg(values.front(), 0, 'f', 2)
        .arg(values.back(), 0, 'f', 2);
}

// The same road without umockdev's preload, in a process of its own: its one result line.
QString withoutPreload(const QString& program)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_PRELOAD"));
    environment.remove(QStringLiteral("UMOCKDEV_DIR"));
    run.setProcessEnvironment(environment);
    run.start(program, {QString::fromLatin1(withoutPreloadArgument)});
    if (!run.waitForFinished(120000) || run.exitCode() != 0) {
        return QStringLiteral("the run without the preload failed");
    }
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed().section(u'\n', -1);
}

} // namespace

int main(int argc, char** argv)
{
    const bool unpreloaded = argc > 1 && std::strcmp(argv[1], withoutPreloadArgument) == 0;
    ApplicationFolder applications;
    QCoreApplication application(argc, argv);
    if (unpreloaded) {
        benchmark::RegisterBenchmark("BM_EventToLaunchRequestWithoutPreload", BM_EventToLaunchRequestWithoutPreload)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(eventCount);
        int benchmarkArgc = 1;
        runBenchmarks(benchmarkArgc, argv);
        std::printf("%s; of which the look at the running processes: %s\n",
                    qPrintable(medianLine(latencies())),
                    qPrintable(medianLine(snapshotTimes())));
        benchmark::Shutdown();
        return 0;
    }
    benchmark::RegisterBenchmark("BM_RegistryListing", BM_RegistryListing)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RegistryFirstListing", BM_RegistryFirstListing)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MonitorScan", BM_MonitorScan)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_EventToLaunchRequest", BM_EventToLaunchRequest)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(eventCount);
    std::map<std::string, double> milliseconds = runBenchmarks(argc, argv);
    std::printf("scan of %d devices: %.3f ms (registry listing %.3f ms; %.3f ms when none was read before)\n",
                deviceCount,
                milliseconds["BM_MonitorScan"],
                milliseconds["BM_RegistryListing"],
                milliseconds["BM_RegistryFirstListing"]);
    std::printf("udev event to launch request, less the 0.5 s delay, %d rules, %d devices attached:\n",
                ruleCount,
                attachedDeviceCount);
    std::printf("  under umockdev's preload: %s; of which the look at the running processes: %s\n",
                qPrintable(medianLine(latencies())),
                qPrintable(medianLine(snapshotTimes())));
    std::printf("  without the preload (in-memory registry): %s\n",
                qPrintable(withoutPreload(QCoreApplication::applicationFilePath())));
    benchmark::Shutdown();
    return 0;
}
