#pragma once

#include "core/engine/NotificationPosting.h"

#include <QString>

class Application;
class BindingPersisting;
class MainQueue;
class UserNotificationCenter;

// Reports outcomes as desktop notifications while the user's "Show Notifications" setting is
// on, and answers a click on one of them by asking the program to show its settings.
class NotificationService final : public NotificationPosting
{
public:
    static inline const QString infoCategory = QStringLiteral("INFO");
    static inline const QString errorCategory = QStringLiteral("ERROR");

    // Becomes the center's response handler until destroyed.
    NotificationService(UserNotificationCenter& center,
                        Application& application,
                        MainQueue& mainQueue,
                        const BindingPersisting& settings);
    ~NotificationService() override;

    static NotificationService& shared();
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    // Asks the center and prints its answer. Returns at once.
    void requestPermission();
    void post(const QString& title, const QString& body, bool isError) override;

private:
    void handleResponse(const QString& actionIdentifier);

    UserNotificationCenter& m_center;
    Application& m_application;
    MainQueue& m_mainQueue;
    const BindingPersisting& m_settings;
};
