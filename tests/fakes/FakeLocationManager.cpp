/*
 * Stores a new status before calling the handler, so a handler that reads it sees the change.
 */
#include "tests/fakes/FakeLocationManager.h"

FakeLocationManager::FakeLocationManager(AuthorizationStatus status) : m_status(status) { }

void FakeLocationManager::changeStatus(AuthorizationStatus status)
{
    m_status = status;
    if (m_handler) {
        m_handler();
    }
}
