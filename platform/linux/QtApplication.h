#pragma once

#include "platform/Application.h"

#include <QList>
#include <QPointer>

// The application object on Qt. Its responder chain is a list of objects, kept weakly, that
// answer an action with an invokable method or slot of the action's name (without the
// trailing ':'), taking nothing or the sender as a QObject*; the delegate is asked last.
class QtApplication final : public Application
{
public:
    // Adds an object to the end of the chain, before the delegate.
    void addResponder(QObject* responder);
    void setDelegate(QObject* delegate);

    bool sendAction(const QString& action) override;
    void terminate() override;
    void activate() override;
    QObject* delegate() const override;

private:
    QList<QPointer<QObject>> m_responders;
    QPointer<QObject> m_delegate;
};
