#pragma once

#include "core/storage/BindingPersisting.h"
#include "core/storage/FileReplacement.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class UserDefaults;

// Where the rule files go. Each is asked afresh at every load and save.
struct StorageLocations
{
    // The user's Application Support folders, the first one used; none when there is none.
    std::function<QStringList()> applicationSupportDirectories;
    // The folder used when there is no Application Support folder.
    std::function<QString()> temporaryDirectory;

    // $XDG_DATA_HOME and the system's temporary folder.
    static StorageLocations system();
};

// The rule lists live in two JSON files in the program's folder under the user's data folder.
// A list whose file cannot be written goes into a fall-back copy in the user defaults instead,
// with the time of that copy, so the newer of the two is read back. A file is replaced through
// a temporary file and a rename, so a failed save never leaves it half written, and a file that
// no longer reads is kept aside, once its replacement is written, rather than overwritten.
class PersistenceManager final : public BindingPersisting
{
public:
    static inline const QString bindingsKey = QStringLiteral("deviceAppBindings");
    static inline const QString wifiBindingsKey = QStringLiteral("wifiAppBindings");

    explicit PersistenceManager(UserDefaults& userDefaults, StorageLocations locations = StorageLocations::system());

    static PersistenceManager& shared();

    // "Dorvanquist", or "Dorvanquist-Tests-<pid>" when the environment holds
    // "XCTestConfigurationFilePath", so each test process has a folder of its own.
    static QString storageFolderName();
    static QString storageFolderName(bool underTest, qint64 processId);

    // The storage folder, created when it lies in the Application Support folder.
    QString storageDirectory() const;

    UserDefaults& userDefaults() const { return m_userDefaults; }

    void saveBindings(const QList<DeviceAppBinding>& bindings) override;
    void saveWiFiBindings(const QList<WiFiAppBinding>& bindings) override;
    QList<DeviceAppBinding> loadBindings() override;
    QList<WiFiAppBinding> loadWiFiBindings() override;

    bool showNotifications() const override;
    void setShowNotifications(bool value) override;
    bool monitoringEnabled() const override;
    void setMonitoringEnabled(bool value) override;
    bool wifiMonitoringEnabled() const override;
    void setWifiMonitoringEnabled(bool value) override;
    bool launchAtLogin() const override;
    void setLaunchAtLogin(bool value) override;

    struct ListPlace;

private:
    template<typename Rule>
    void save(const QList<Rule>& rules, const ListPlace& place);
    template<typename Rule>
    QList<Rule> load(const ListPlace& place);
    bool replaceFile(const QString& path, const QByteArray& bytes, const ListPlace& place, QString* error);
    bool isUnreadable(const QString& path) const;
    void remember(const QString& path, const std::optional<FileReplacement::Identity>& identity, bool readable);
    template<typename Rule>
    std::optional<QList<Rule>> readCopy(const ListPlace& place) const;
    bool copyIsNewerThan(const ListPlace& place, const QString& filePath) const;

    // The rule files as this manager last read or wrote them, and whether they read then.
    struct KnownFile
    {
        FileReplacement::Identity identity;
        bool readable = false;
    };

    UserDefaults& m_userDefaults;
    StorageLocations m_locations;
    std::map<QString, KnownFile> m_knownFiles;
};
