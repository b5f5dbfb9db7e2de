#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Object;

/// The shared record behind every Ref to one object. It outlives the object while any Ref holds
/// it; the object clears `object` when it is destroyed. Main thread only, so the count is plain.
struct ObjectAnchor {
    Object* object;
    uint32_t refs;
};

/// Base of everything the engine can refer to weakly: game objects, components and assets.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// The object's name; components answer with their game object's.
    virtual const std::string& name() const { return _name; }
    virtual void setName(std::string name) { _name = std::move(name); }

    /// A number unique for the run, never reused.
    uint64_t instanceId() const { return _instanceId; }

    /// The anchor Refs share; made on first use.
    ObjectAnchor* anchor() const;

protected:
    std::string _name;

private:
    uint64_t _instanceId;
    mutable ObjectAnchor* _anchor = nullptr;
};

/// Adds a reference to an anchor (null is fine).
inline void RetainAnchor(ObjectAnchor* anchor) {
    if (anchor) ++anchor->refs;
}
/// Drops a reference; the last one frees an anchor whose object is gone.
void ReleaseAnchor(ObjectAnchor* anchor);

}  // namespace engine
