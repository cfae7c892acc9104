#include "host/core/connection.h"

#include <utility>

namespace host {

// Shared by a point and its connections. The point clears `source` when it
// cuts its connections, so one that is disconnecting at that moment (and
// holds the link) reaches nothing either.
struct Connection::Link {
    ConnectionSource* source = nullptr;
};

Connection::Connection(Connection&& other) noexcept
    : link_(std::move(other.link_)), entry_(std::exchange(other.entry_, 0)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        Disconnect();
        link_ = std::move(other.link_);
        entry_ = std::exchange(other.entry_, 0);
    }
    return *this;
}

void Connection::Disconnect() noexcept {
    const std::shared_ptr<Link> link = link_.lock();
    link_.reset();
    const EntryId entry = std::exchange(entry_, 0);
    if (link && link->source) link->source->DisconnectEntry(entry);
}

bool Connection::Connected() const noexcept {
    const std::shared_ptr<Link> link = link_.lock();
    return link && link->source && link->source->HoldsEntry(entry_);
}

ConnectionPoint::ConnectionPoint(ConnectionPoint&& other, ConnectionSource& source) noexcept
    : source_(&source), link_(std::move(other.link_)) {
    if (link_) link_->source = source_;
}

void ConnectionPoint::TakeOver(ConnectionPoint&& other) noexcept {
    if (this == &other) return;
    CutAll();
    link_ = std::move(other.link_);
    if (link_) link_->source = source_;
}

Connection ConnectionPoint::Connect(Connection::EntryId entry) {
    if (!link_) link_ = std::make_shared<Connection::Link>(Connection::Link{source_});
    return Connection(link_, entry);
}

void ConnectionPoint::CutAll() noexcept {
    if (!link_) return;
    link_->source = nullptr;
    link_.reset();
}

}  // namespace host
