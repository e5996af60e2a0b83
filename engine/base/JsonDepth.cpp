/*
 * Screens JSON from outside before it is parsed: one function reads a file up to a size limit, the
 * others scan the text for deep nesting and NUL bytes. They share no state, and none of them
 * checks the syntax.
 */
#include "engine/base/JsonDepth.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Utf8.h"

#include <algorithm>

namespace engine {

// A result above limit means too deep, not the true depth: "[[[[" with limit 2 returns 3.
int JsonDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // An escaped character cannot end the string, so the bracket in "a\"[" is not counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
            break;
        case ']':
        case '}':
            // Stray closing brackets must not push the depth below zero and hide later nesting.
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return deepest;
}

std::string JsonTextProblem(std::string_view text) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return {};
    return "holds a NUL byte at offset " + std::to_string(nul);
}

bool ReadInputFile(const std::string& path, std::size_t limit, std::string* text, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (error) *error = "cannot read " + QuoteForLine(path) + ": " + std::strerror(errno);
        return false;
    }
    text->clear();
    char buffer[65536];
    bool tooLarge = false;
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Checked before appending, so *text never exceeds limit; a file of exactly limit bytes
        // passes.
        if (text->size() + got > limit) {
            tooLarge = true;
            break;
        }
        text->append(buffer, got);
    }
    // fread returns 0 at the end and on an error alike; only ferror, asked before closing, tells
    // them apart.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge) {
        if (error) *error = QuoteForLine(path) + " is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    if (failed) {
        if (error) *error = "cannot read " + QuoteForLine(path);
        return false;
    }
    return true;
}

}  // namespace engine
