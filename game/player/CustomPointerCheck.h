#pragma once

#include <string>

/// Whether the primary pointer is over the interface, not counting elements with a given tag.
class CustomPointerCheck {
public:
    /// True at the first element under the pointer (topmost first) whose tag is not `ignoreTag`;
    /// false over nothing or over ignored elements only.
    static bool IsPointerOverNonIgnoredGameObject(const std::string& ignoreTag);
};
