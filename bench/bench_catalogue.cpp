// A scan of 2,000 desktop entries in four applications folders, with their icons, against the
// floor of listing the same folders and reading every entry's bytes.

#include "bench/BenchReporter.h"
#include "core/model/ApplicationInfo.h"
#include "platform/linux/KeyFileDesktopEntryReader.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int entryCount = 2000;
constexpr int folderCount = 4;

struct Fixture
{
    QTemporaryDir data;
    QStringList folders;
    KeyFileDesktopEntryReader reader;
    qint64 bytes = 0;

    Fixture()
    {
        for (int f = 0; f < folderCount; ++f) {
            folders.append(data.filePath(QStringLiteral("share%1/applications").arg(f)));
            QDir().mkpath(folders.last());
        }
        for (int i = 0; i < entryCount; ++i) {
            QFile file(folders.at(i % folderCount) + QStringLiteral("/org.dorvanquist.Bench%1.desktop").arg(i));
            if (!file.open(QIODevice::WriteOnly)) {
                continue;
            }
            // Shaped like an installed entry: a few localised names and comments, an icon for most.
            QByteArray entry = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Bench Application "
                + QByteArray::number(i) + "\nName[de]=Testanwendung " + QByteArray::number(i)
                + "\nName[fr]=Application de test " + QByteArray::number(i)
                + "\nComment=An application of the benchmark\nComment[de]=Eine Anwendung des Benchmarks\n"
                  "Exec=true %U\nTerminal=false\nCategories=Utility;\nMimeType=text/plain;\n";
            if (i % 4 != 0) {
                entry += "Icon=org.dorvanquist.Bench" + QByteArray::number(i % 50) + '\n';
            }
            bytes += file.write(entry);
        }
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_Scan(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const QList<ApplicationInfo> applications = ApplicationInfo::scanInstalledApplications(f.folders, f.reader);
        if (applications.size() != entryCount) {
            state.SkipWithError("the scan did not give every entry");
            break;
        }
        benchmark::DoNotOptimize(applications);
    }
}

void BM_ReadEntriesFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        qint64 read = 0;
        for (const QString& folder : f.folders) {
            QDirIterator entries(folder, QDir::Files);
            while (entries.hasNext()) {
                QFile file(entries.next());
                if (file.open(QIODevice::ReadOnly)) {
                    read += file.readAll().size();
                }
            }
        }
        if (read != f.bytes) {
            state.SkipWithError("the floor did not read every entry");
            break;
        }
        benchmark::DoNotOptimize(read);
    }
}

BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEntriesFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Icons belong to a GUI application, as in the program; no display is needed for them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    std::map<std::string, double> milliseconds = runBenchmarks(argc, argv);
    const double scan = milliseconds["BM_Scan"];
    const double floor = milliseconds["BM_ReadEntriesFloor"];
    std::printf(
        "entries: %d in %d folders, %lld bytes\n", entryCount, folderCount, static_cast<long long>(fixture().bytes));
    std::printf("scan: %.2f ms, read floor: %.2f ms\n", scan, floor);
    if (floor > 0) {
        // Each entry parsed once, each program looked up once a scan: at most 5 times the floor.
        std::printf("scan / floor: %.1f\n", scan / floor);
    }
    benchmark::Shutdown();
    return 0;
}
