/*
 * Gives the content layer the names of TextAnchor's values and of Text's fields.
 */
#include "engine/ui/Text.h"

namespace engine {

const EnumInfo& EnumTraits<TextAnchor>::Info() {
    // Built once, on the first call. The numbers must match the enum's order: MiddleCenter is 4 in
    // both.
    static const EnumInfo info{"TextAnchor",
                               {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                                {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
                                {"LowerRight", 8}}};
    return info;
}

void Text::Reflect(TypeBuilder<Text>& type) {
    type.Field("text", &Text::text).Field("fontSize", &Text::fontSize).Field("alignment", &Text::alignment);
}

}  // namespace engine
