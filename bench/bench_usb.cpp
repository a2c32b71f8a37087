// A scan of 200 attached USB devices in a umockdev testbed, and the time from a udev event to
// the evaluation pass it causes, less the monitor's 0.5 s delay. Runs under umockdev-wrapper.

#include <umockdev.h>

#include "core/engine/BindingEvaluating.h"
#include "core/monitors/USBMonitor.h"
#include "core/support/NotificationCenter.h"
#include "platform/linux/QtMainQueue.h"
#include "platform/linux/UdevUsbRegistry.h"

#include "bench/BenchReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int deviceCount = 200;
constexpr int eventCount = 11;
constexpr double eventDelayMilliseconds = 500.0;

// Ends the waiting event loop when the pass runs, and notes the time.
struct Evaluator final : BindingEvaluating
{
    QEventLoop* loop = nullptr;
    QElapsedTimer clock;
    qint64 evaluatedAt = 0;
    void evaluateAllBindings() override
    {
        evaluatedAt = clock.nsecsElapsed();
        if (loop) {
            loop->quit();
        }
    }
    void evaluateAllWiFiBindings() override { }
};

struct Fixture
{
    UMockdevTestbed* testbed = umockdev_testbed_new();
    UdevUsbRegistry registry;
    QtMainQueue queue;
    NotificationCenter center{queue};
    Evaluator evaluator;
    USBMonitor monitor{registry, queue, center, [this]() -> BindingEvaluating& { return evaluator; }};
    std::vector<double> latencies;

    Fixture()
    {
        // Fifteen ports on each of up to two hub tiers, buses as needed.
        for (int i = 0; i < deviceCount; ++i) {
            const QByteArray bus = QByteArray::number(1 + i / 225);
            const QByteArray devpath = QByteArray::number(1 + (i / 15) % 15) + '.' + QByteArray::number(1 + i % 15);
            addDevice(bus + '-' + devpath, bus, devpath, 0x1000 + i);
        }
        evaluator.clock.start();
    }
    ~Fixture() { g_object_unref(testbed); }

    QByteArray addDevice(const QByteArray& name, const QByteArray& bus, const QByteArray& devpath, int vendor)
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
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_RegistryListing(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        std::optional<QList<UsbRegistryEntry>> entries = f.registry.attachedDevices();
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
    Fixture& f = fixture();
    for (auto _ : state) {
        f.monitor.scanDevices();
        QCoreApplication::sendPostedEvents();
        if (f.monitor.connectedDevices().size() != deviceCount) {
            state.SkipWithError("the scan did not publish every device");
            break;
        }
    }
}

// Alternately attaches and detaches one more device, and waits for the pass each event causes.
void BM_EventToEvaluation(benchmark::State& state)
{
    Fixture& f = fixture();
    f.monitor.startMonitoring();
    QByteArray extra;
    for (auto _ : state) {
        QEventLoop loop;
        f.evaluator.loop = &loop;
        f.evaluator.evaluatedAt = 0;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        const qint64 sentAt = f.evaluator.clock.nsecsElapsed();
        if (extra.isEmpty()) {
            extra = f.addDevice("9-1", "9", "1", 0x0FD9);
        } else {
            umockdev_testbed_uevent(f.testbed, extra.constData(), "remove");
            umockdev_testbed_remove_device(f.testbed, extra.constData());
            extra.clear();
        }
        loop.exec();
        f.evaluator.loop = nullptr;
        if (f.evaluator.evaluatedAt == 0) {
            state.SkipWithError("no evaluation within 5 s of the event");
            break;
        }
        const double milliseconds = (f.evaluator.evaluatedAt - sentAt) / 1e6 - eventDelayMilliseconds;
        f.latencies.push_back(milliseconds);
        state.SetIterationTime(milliseconds / 1e3);
    }
    f.monitor.stopMonitoring();
}

BENCHMARK(BM_RegistryListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonitorScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventToEvaluation)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(eventCount);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::map<std::string, double> milliseconds = runBenchmarks(argc, argv);
    std::printf("scan of %d devices: %.3f ms (registry listing %.3f ms)\n",
                deviceCount,
                milliseconds["BM_MonitorScan"],
                milliseconds["BM_RegistryListing"]);
    std::vector<double> latencies = fixture().latencies;
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        std::printf("event to evaluation, less the 0.5 s delay: median %.2f ms over %zu events (%.2f to %.2f ms)\n",
                    latencies[latencies.size() / 2],
                    latencies.size(),
                    latencies.front(),
                    latencies.back());
    }
    benchmark::Shutdown();
    return 0;
}
