#pragma once

#include "platform/Application.h"
#include "platform/SettingsResponder.h"

#include <QObject>
#include <QPointer>

#include <concepts>
#include <utility>
#include <vector>

// The application object on Qt. Its responder chain is a list of settings responders, each kept
// only as long as the QObject it is; the delegate is asked last.
class QtApplication final : public Application
{
public:
    // Adds a responder to the end of the chain, before the delegate.
    template<typename Responder>
    requires std::derived_from<Responder, QObject> && std::derived_from<Responder, SettingsResponder>
    void addResponder(Responder* responder) { m_responders.push_back({responder, responder}); }

    template<typename Responder>
    requires std::derived_from<Responder, QObject> && std::derived_from<Responder, SettingsResponder>
    void setDelegate(Responder* delegate) { m_delegate = {delegate, delegate}; }

    bool showSettingsWindow() override;
    void terminate() override;
    void activate() override;

private:
    struct Link
    {
        QPointer<QObject> lifetime;
        SettingsResponder* responder = nullptr;
    };

    std::vector<Link> m_responders;
    Link m_delegate;
};
