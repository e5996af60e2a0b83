// Counting how deep a JSON text nests, without parsing it: the readers of
// outside JSON (scripts, replay files, hand history) refuse deep nesting
// before a parse or a dump of it could use the stack up.
#pragma once

#include <string_view>

namespace engine {

// The deepest nesting of arrays and objects in a JSON text, brackets inside
// strings aside; the count stops once it passes `limit`.
int JsonDepth(std::string_view text, int limit);

}  // namespace engine
