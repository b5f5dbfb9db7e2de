/*
 * Collects a component's problems in a local list and answers only whether it is empty; an
 * unregistered type passes.
 */
#include "engine/content/ContentChecks.h"

#include <vector>

#include "engine/content/TypeInfo.h"

namespace engine {

bool PassesContentChecks(const Component& component) {
    const TypeInfo* type = TypeRegistry::Of(component);
    if (!type || !type->HasChecks()) return true;
    std::vector<ContentProblem> problems;
    type->Check(component, problems);
    return problems.empty();
}

}  // namespace engine
