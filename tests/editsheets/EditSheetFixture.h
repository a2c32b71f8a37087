/*
 * Gives the edit sheet tests a way to find controls by text, build sample USB and Wi-Fi rules, and
 * read back what reached the storage directory. The lookups take a root widget, so they serve a
 * sheet and its alert alike. A test builds a rule, opens a sheet over it, drives controls found by
 * text, then compares the stored bytes or the parsed records.
 */
#pragma once

#include "core/model/DeviceAppBinding.h"
#include "core/model/WiFiAppBinding.h"
#include "tests/fakes/TestRules.h"
#include "tests/support/ViewFixture.h"
#include "ui/editors/RuleEditSheet.h"
#include "ui/toolkit/ElidedLabel.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSlider>

// Finding an edit sheet's controls as a user sees them (by their texts), and reading the rule
// files back.
struct EditSheetFixture : ViewFixture
{
    // Matches the whole text or the accessible name, so a switch without a label of its own can be
    // found too. The first match wins, hidden or not, and null means there was none.
    static QAbstractButton* button(QWidget& root, const QString& text)
    {
        const auto buttons = root.findChildren<QAbstractButton*>();
        for (QAbstractButton* candidate : buttons) {
            if (candidate->text() == text || candidate->accessibleName() == text) {
                return candidate;
            }
        }
        return nullptr;
    }

    // Visibility is judged relative to the window: a label counts before the window is on screen,
    // but not inside a hidden block.
    static bool showsText(QWidget& root, const QString& text)
    {
        const auto labels = root.findChildren<QLabel*>();
        const auto lines = root.findChildren<ElidedLabel*>();
        return std::any_of(labels.cbegin(),
                           labels.cend(),
                           [&text](const QLabel* label) {
                               return label->isVisibleTo(label->window()) && label->text() == text;
                           })
            || std::any_of(lines.cbegin(), lines.cend(), [&text](const ElidedLabel* line) {
                   return line->isVisibleTo(line->window()) && line->text() == text;
               });
    }

    static QSlider* slider(QWidget& root) { return root.findChild<QSlider*>(); }

    // A file that cannot be opened reads as empty, and storedRules() then gives an empty array.
    QByteArray ruleFile(const QString& name = QStringLiteral("bindings.json")) const
    {
        QFile file(QDir(persistence.storageDirectory()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The rule file's records, as JSON.
    QJsonArray storedRules(const QString& name = QStringLiteral("bindings.json")) const
    {
        return QJsonDocument::fromJson(ruleFile(name)).array();
    }

    static DeviceAppBinding usbRule(const QString& deviceName = QStringLiteral("Stream Deck"),
                                    const QString& bundleIdentifier = QStringLiteral("org.example.Deck"),
                                    const QString& appName = QStringLiteral("Deck Control"))
    {
        DeviceAppBinding rule = makeTestRule(0x0FD9, 0x006D, deviceName, bundleIdentifier, appName);
        rule.appPath = QStringLiteral("/usr/share/applications/%1.desktop").arg(bundleIdentifier);
        rule.forceQuitTimeout = 2.5;
        return rule;
    }

    static WiFiAppBinding wifiRule(const QString& ssid = QStringLiteral("Office"),
                                   const QString& bundleIdentifier = QStringLiteral("org.example.Mail"),
                                   const QString& appName = QStringLiteral("Mail"))
    {
        WiFiAppBinding rule = makeTestWiFiRule(ssid, bundleIdentifier, appName);
        rule.appPath = QStringLiteral("/usr/share/applications/%1.desktop").arg(bundleIdentifier);
        rule.forceQuitTimeout = 2.5;
        return rule;
    }

    // Vendor and product come from the rule, so the device matches it; the location tells two
    // units of one model apart. The default rule and location give the id "4057:109:17825792".
    static USBDevice deviceFor(const DeviceAppBinding& rule, quint32 location = 0x01100000)
    {
        USBDevice device;
        device.vendorID = rule.deviceVendorID;
        device.productID = rule.deviceProductID;
        device.productName = rule.deviceName;
        device.vendorName = QStringLiteral("Elgato");
        device.locationID = location;
        device.id = QStringLiteral("%1:%2:%3").arg(device.vendorID).arg(device.productID).arg(location);
        return device;
    }
};
