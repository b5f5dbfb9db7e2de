#pragma once

namespace engine {

class Component;

/// True when a component passes every content check of its type (and of its base types), as
/// made when its template was read. A component that content refused does nothing in play: the
/// error was logged once, at reading, and the piece stays inert instead of half working.
bool PassesContentChecks(const Component& component);

}  // namespace engine
