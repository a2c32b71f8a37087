#include "platform/linux/QtApplication.h"

#include <QApplication>
#include <QMetaMethod>
#include <QWidget>

namespace {

bool takesNothingOrSender(const QMetaMethod& method)
{
    return method.parameterCount() == 0
        || (method.parameterCount() == 1 && method.parameterMetaType(0) == QMetaType::fromType<QObject*>());
}

// Invokes the object's answer to the action; false when it has none.
bool answer(QObject* object, const QByteArray& name)
{
    const QMetaObject* metaObject = object->metaObject();
    // From the most derived class down, so a subclass's own answer comes first.
    for (int index = metaObject->methodCount() - 1; index >= 0; --index) {
        const QMetaMethod method = metaObject->method(index);
        const bool answers = method.methodType() == QMetaMethod::Slot || method.methodType() == QMetaMethod::Method;
        if (!answers || method.name() != name || !takesNothingOrSender(method)) {
            continue;
        }
        QObject* sender = nullptr;
        return method.parameterCount() == 0 ? method.invoke(object, Qt::DirectConnection)
                                            : method.invoke(object, Qt::DirectConnection, Q_ARG(QObject*, sender));
    }
    return false;
}

} // namespace

void QtApplication::addResponder(QObject* responder)
{
    m_responders.removeIf([](const QPointer<QObject>& kept) { return kept.isNull(); });
    m_responders.append(responder);
}

void QtApplication::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
}

bool QtApplication::sendAction(const QString& action)
{
    QByteArray name = action.toUtf8();
    if (name.endsWith(':')) {
        name.chop(1);
    }
    QList<QPointer<QObject>> chain = m_responders;
    chain.append(m_delegate);
    for (const QPointer<QObject>& object : chain) {
        if (object && answer(object.data(), name)) {
            return true;
        }
    }
    return false;
}

void QtApplication::terminate()
{
    QCoreApplication::quit();
}

void QtApplication::activate()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
    }
}

QObject* QtApplication::delegate() const
{
    return m_delegate.data();
}
