#pragma once

namespace qarna {

// An object whose state can be copied onto another of its class: what the undo history
// snapshots and restores.
class TPersistent
{
public:
    virtual ~TPersistent() = default;
    // Copies the state of source (an object of the same class) into this one.
    virtual void Assign(const TPersistent &source) = 0;
};

} // namespace qarna
