/*
 * Brings up remote control on the session bus and hands out a MediaRemote only once the service is
 * published, so its other methods can use m_service without a null check.
 */
#include "platform/bus/MediaRemote.h"

#include "platform/bus/RemoteService.h"
#include "platform/sys/Log.h"

#include <QDBusConnection>
#include <QDBusError>

namespace platform {

std::unique_ptr<MediaRemote> MediaRemote::Connect(RemoteTarget& target, const RemoteIdentity& identity) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        LOG_WARNING("bus", "no session bus (%s): media keys and remote control are off",
                    qPrintable(bus.lastError().message()));
        return nullptr;
    }
    // On a failed Publish this pointer destroys the service, whose destructor takes back whatever
    // was already registered.
    auto service = std::make_unique<bus::RemoteService>(bus, target, identity);
    QString error;
    if (!service->Publish(error)) {
        LOG_WARNING("bus", "remote control is off: %s", qPrintable(error));
        return nullptr;
    }
    LOG_INFO("bus", "remote control on the session bus as %s", qPrintable(service->BusName()));
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<MediaRemote>(new MediaRemote(std::move(service)));
}

MediaRemote::MediaRemote(std::unique_ptr<bus::RemoteService> service) : m_service(std::move(service)) {}

// Defaulted here because the header only forward-declares RemoteService, and deleting it needs the
// complete type.
MediaRemote::~MediaRemote() = default;

void MediaRemote::Refresh() { m_service->Refresh(); }

std::string MediaRemote::BusName() const { return m_service->BusName().toStdString(); }

}  // namespace platform
