// The texts of the win methods, as the result panel lists them.
#include "Classes/Data/CommonFunction.h"

std::string CommonFunction::HuTypeToString(int method) {
    // One table of the texts: the rules engine's own.
    if (method < 0 || method > 255) return {};
    return MethodText(static_cast<std::uint8_t>(method));
}
