#pragma once

#include <umockdev.h>

#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <vector>

// A umockdev testbed of USB devices for one test. The process must run under umockdev-wrapper;
// without it libudev reads the real /sys and the testbed is ignored.
class UmockdevBed
{
public:
    UmockdevBed() : m_testbed(umockdev_testbed_new()) { }
    ~UmockdevBed() { g_object_unref(m_testbed); }
    UmockdevBed(const UmockdevBed&) = delete;
    UmockdevBed& operator=(const UmockdevBed&) = delete;

    // Only meaningful once a testbed exists: umockdev caches the first answer.
    static bool isMocked() { return umockdev_in_mock_environment(); }

    // Adds a device with the attributes (name, value, name, value...) and sends its "add" event.
    // Gives its syspath.
    QByteArray add(const QString& name,
                   const QStringList& attributes,
                   const char* deviceType = "usb_device",
                   const QByteArray& parent = {})
    {
        QByteArrayList attributeBytes;
        for (const QString& text : attributes) {
            attributeBytes.append(text.toUtf8());
        }
        const QByteArrayList propertyBytes{"DEVTYPE", deviceType};
        std::vector<const gchar*> attributeArray = nullTerminated(attributeBytes);
        std::vector<const gchar*> propertyArray = nullTerminated(propertyBytes);
        gchar* syspath = umockdev_testbed_add_devicev(m_testbed,
                                                      "usb",
                                                      name.toUtf8().constData(),
                                                      parent.isEmpty() ? nullptr : parent.constData(),
                                                      const_cast<gchar**>(attributeArray.data()),
                                                      const_cast<gchar**>(propertyArray.data()));
        const QByteArray result(syspath);
        g_free(syspath);
        return result;
    }

    // Detaches the way the kernel does: the "remove" event, then the device leaves sysfs.
    void remove(const QByteArray& syspath)
    {
        umockdev_testbed_uevent(m_testbed, syspath.constData(), "remove");
        umockdev_testbed_remove_device(m_testbed, syspath.constData());
    }

private:
    static std::vector<const gchar*> nullTerminated(const QByteArrayList& items)
    {
        std::vector<const gchar*> array;
        for (const QByteArray& item : items) {
            array.push_back(item.constData());
        }
        array.push_back(nullptr);
        return array;
    }

    UMockdevTestbed* m_testbed;
};
