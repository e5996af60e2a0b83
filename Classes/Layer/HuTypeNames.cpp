// The texts of the win methods, as the result panel lists them.
#include "Classes/Data/CommonFunction.h"

std::string CommonFunction::HuTypeToString(int method) {
    switch (method) {
    case METHOD_PING_HU: return "平胡1番";
    case METHOD_PENG_PENG_HU: return "碰碰胡2番";
    case METHOD_QING_YI_SE: return "清一色3番";
    case METHOD_YAO_JIU: return "幺九3番";
    case METHOD_QI_DUI: return "七对3番";
    case METHOD_QING_PENG: return "清碰4番";
    case METHOD_JIANG_PENG: return "将碰4番";
    case METHOD_LONG_QI_DUI: return "龙七对4番";
    case METHOD_QING_QI_DUI: return "清七对5番";
    case METHOD_QING_YAO_JIU: return "清幺九5番";
    case METHOD_QING_LONG_QI_DUI: return "青龙七对6番";
    case METHOD_TIAN_HU: return "天胡6番";
    case METHOD_DI_HU:
    case METHOD_RESERVED_DI_HU: return "地胡6番";
    case METHOD_RESERVED_ZIMO: return "自摸加番1番";
    case METHOD_GANG_KAI: return "杠开1番";
    case METHOD_GANG_PAO: return "杠炮1番";
    case METHOD_QIANG_GANG: return "抢杠1番";
    case METHOD_GEN: return "根1番";
    case METHOD_GANG: return "杠1番";
    }
    return {};
}
