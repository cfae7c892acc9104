#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace host {

// One listener's place in a source of notifications (an event, an event bus,
// an input handler's listener list):
//
//     _clicks = button.OnClick().Connect([this] { ... });   // listening
//     _clicks.Disconnect();                                  // or let it go
//
// A connection removes exactly its own entry when it is disconnected, moved
// over or destroyed, so a listener that owns its connections can never be
// called after it has gone. It is safe in every order: when the source has
// gone first, or the entry was removed some other way, disconnecting does
// nothing. Move-only; a default-made one holds nothing.
class [[nodiscard]] Connection {
public:
    using EntryId = std::uint64_t;

    Connection() noexcept = default;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    // Removes the entry (if the source and the entry are still there); the
    // connection then holds nothing. Never throws.
    void Disconnect() noexcept;
    // True while the source still holds the entry.
    bool Connected() const noexcept;

private:
    friend class ConnectionPoint;
    struct Link;
    Connection(std::weak_ptr<Link> link, EntryId entry) noexcept : link_(std::move(link)), entry_(entry) {}

    std::weak_ptr<Link> link_;
    EntryId entry_ = 0;
};

// What connections reach: implemented by each source, which knows its entries
// by the identities it gave them.
class ConnectionSource {
public:
    // Removes the entry if it is still there. Must not throw.
    virtual void DisconnectEntry(Connection::EntryId entry) noexcept = 0;
    virtual bool HoldsEntry(Connection::EntryId entry) const noexcept = 0;

protected:
    ConnectionSource() = default;
    ~ConnectionSource() = default;
};

// The source's end of its connections. A source holds one, declared after
// its entries so that it goes first: from then on its connections reach
// nothing. Sharing costs one allocation, at the first Connect.
class ConnectionPoint {
public:
    explicit ConnectionPoint(ConnectionSource& source) noexcept : source_(&source) {}
    // For a source that moves: `other`'s connections now reach `source`.
    ConnectionPoint(ConnectionPoint&& other, ConnectionSource& source) noexcept;
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;
    ~ConnectionPoint() { CutAll(); }

    // For a source moved over: cuts this point's connections and takes over
    // `other`'s.
    void TakeOver(ConnectionPoint&& other) noexcept;

    // A connection to the source's entry `entry`.
    Connection Connect(Connection::EntryId entry);
    // Every connection made so far stops reaching the source.
    void CutAll() noexcept;

private:
    ConnectionSource* source_;
    std::shared_ptr<Connection::Link> link_;
};

}  // namespace host
