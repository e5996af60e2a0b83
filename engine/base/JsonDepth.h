// Counting how deep a JSON text nests, without parsing it: the readers of
// outside JSON (scripts, replay files, hand history) refuse deep nesting
// before a parse or a dump of it could use the stack up.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The deepest nesting of arrays and objects in a JSON text, brackets inside
// strings aside; the count stops once it passes `limit`.
int JsonDepth(std::string_view text, int limit);

// What makes a JSON text unfit beyond its syntax: a NUL byte, which the
// parser takes for the end of the text (so that whatever follows it would be
// ignored). Empty when there is none.
std::string JsonTextProblem(std::string_view text);

// Reads a whole input file of at most `limit` bytes into *text; false with a
// one-line reason when it cannot be read or is larger (reading stops there,
// so an endless file such as /dev/zero costs no more than the limit).
bool ReadInputFile(const std::string& path, std::size_t limit, std::string* text, std::string* error);

}  // namespace engine
