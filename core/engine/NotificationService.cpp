/*
 * Turns reported outcomes into desktop notifications, and a click on one into a request to show
 * the settings. The constructor installs a handler on the center that leads to handleResponse, and
 * the destructor takes it out again. The center, the application, the queue and the settings are
 * held by reference, so they must outlive the service.
 */
#include "core/engine/NotificationService.h"

#include "core/storage/BindingPersisting.h"
#include "core/support/Console.h"
#include "core/support/DecimalText.h"
#include "platform/Application.h"
#include "platform/MainQueue.h"
#include "platform/UserNotificationCenter.h"

#include <chrono>

namespace {

double secondsSince1970()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

NotificationService::NotificationService(UserNotificationCenter& center,
                                         Application& application,
                                         MainQueue& mainQueue,
                                         const BindingPersisting& settings)
    : m_center(center), m_application(application), m_mainQueue(mainQueue), m_settings(settings)
{
    // Captures this, so the handler must not stay in the center longer than the service lives.
    m_center.setResponseHandler([this](const QString& /*requestIdentifier*/, const QString& actionIdentifier) {
        handleResponse(actionIdentifier);
    });
}

NotificationService::~NotificationService()
{
    m_center.setResponseHandler({});
}

void NotificationService::requestPermission()
{
    m_center.requestAuthorization([](bool granted, const std::optional<QString>& error) {
        if (error) {
            Console::printLine(QStringLiteral("Notification permission error: ") + *error);
        } else {
            Console::printLine(QStringLiteral("Notification permission granted: ")
                               + (granted ? QStringLiteral("true") : QStringLiteral("false")));
        }
    });
}

void NotificationService::post(const QString& title, const QString& body, bool isError)
{
    // Asked at each post, so a change of the setting applies from the next notification on.
    if (!m_settings.showNotifications()) {
        return;
    }
    UserNotificationRequest request;
    // The time in seconds sets apart two posts that share a title but come at different moments.
    request.identifier = title + u'-' + DecimalText::shortest(secondsSince1970());
    request.title = title;
    request.body = body;
    request.isCritical = isError;
    request.categoryIdentifier = isError ? errorCategory : infoCategory;
    m_center.add(request, [](const std::optional<QString>& error) {
        if (error) {
            Console::printLine(QStringLiteral("Failed to post notification: ") + *error);
        }
    });
}

void NotificationService::handleResponse(const QString& actionIdentifier)
{
    if (actionIdentifier != UserNotificationCenter::defaultActionIdentifier) {
        // The job captures the application and not this, so it can still run after the service is
        // destroyed.
        return;
    }
    // Whether anyone shows the settings is the responders' affair.
    m_mainQueue.async([&application = m_application] { application.showSettingsWindow(); });
}
