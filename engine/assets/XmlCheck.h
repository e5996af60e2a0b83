// The check every XML file passes before TinyXML parses it.
//
// TinyXML builds, frees and walks its element tree recursively, so a file
// with elements nested tens of thousands deep (a damaged or hostile data
// file) would exhaust the stack and stop the program. XmlTextTrouble answers
// whether a text may be handed to TinyXML: it must be UTF-8 text and its
// elements must not nest deeper than a bound far above what our files use
// (the data files nest four deep, the sprite sheets five). The nesting is
// measured by a scan that does not recurse and that reads markup the way
// TinyXML 2.6 does (elements and their attributes, end tags, comments, CDATA,
// declarations and other "<!" or "<?" markup), so the depth it finds is never
// below the depth TinyXML would build. Used by the game's XML reader
// (Classes/Data) and the sprite-sheet property lists; depends on the UTF-8
// helpers only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMaxXmlDepth = 64;

// The deepest nesting of elements that TinyXML would build from text (which
// it reads up to the first zero byte); once the scan passes limit it stops
// and answers limit + 1. Text that TinyXML would refuse part-way is measured
// up to where TinyXML would stop.
int XmlElementDepth(std::string_view text, int limit = kMaxXmlDepth);

// Why text must not be handed to TinyXML, for a log line ("elements nested
// more than 64 deep", "not UTF-8 text (at byte 12)"); nullopt when it may.
// A byte-order mark is allowed at the start only.
std::optional<std::string> XmlTextTrouble(std::string_view text, int maxDepth = kMaxXmlDepth);

}  // namespace engine
