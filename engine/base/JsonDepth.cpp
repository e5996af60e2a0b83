/*
 * Scans a JSON text once, character by character, tracking open brackets and whether it is inside
 * a string, without checking that the text is valid.
 */
#include "engine/base/JsonDepth.h"

#include <algorithm>

namespace engine {

int JsonDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            // With limit 2, "[[[" returns 3 at the third bracket.
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
            break;
        case ']':
        case '}':
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return deepest;
}

}  // namespace engine
