#include "Classes/TableLayout/TableLayout.h"

namespace table_layout {

namespace {
constexpr int kStyles[29] = {
    1, 11, 9,  10,  // standing hands: the human's face, backs of positions 1 to 3
    0, 5,  2,  4,   // melds face up
    7, 6,  8,  6,   // melds face down (concealed kongs)
    3, 5,  2,  4,   // discards; hands laid open
    1, 11, 9,  10,  // drawn tiles
    8, 6,  8,  6,   // walls
    0, 6,  8,  6,   // the human's hand laid open; hands laid down after a win
    1,              // the large tile on offer
};

int Clamp(int position) { return position < 0 ? 0 : (position > 3 ? 3 : position); }

// The columns of the side hands and meld rows (fractions of W): moved out
// towards the edges in the large layout, with the side walls.
float SideColumn(int position, View v) {
    if (position == 1) return v.large ? 0.125f : 0.13f;
    return v.large ? 0.875f : 0.87f;
}
}  // namespace

int CardStyle(int cardType) { return cardType >= 0 && cardType <= 28 ? kStyles[cardType] : 9; }

bool HasLargeFrames(int style) { return (style >= 0 && style < 6) || style == 7; }

std::string TileFrame(int style, std::uint8_t tile, TileLook look) {
    static constexpr const char* kFaces[6] = {"sz_", "x_", "sfx_", "szx_", "yx_", "zx_"};
    static constexpr const char* kBacks[6] = {"bh.png", "bs.png", "bsx.png", "bxx.png", "by.png", "bz.png"};
    if (style < 0 || style > 11) style = 9;
    const std::string large = look.large && HasLargeFrames(style) ? "large_" : "";
    if (style >= 6) return large + kBacks[style - 6];
    if (tile > 26) return {};
    return (look.clear ? "clear_" : "") + large + kFaces[style] + std::to_string(tile + 1) + ".png";
}

Point WallSprite(int side, int index, Size tile, View v) {
    const float s = static_cast<float>(index / 2), e = static_cast<float>(index % 2);
    const float W = v.width, H = v.height, tw = tile.width, th = tile.height;
    // The large layout raises the bottom wall above the taller hand and moves
    // the side walls out, for the larger discards.
    const float bottom = v.large ? 0.2225f : 0.2f, left = v.large ? 0.165f : 0.18f, right = v.large ? 0.835f : 0.83f;
    switch (Clamp(side)) {
        case 0: return {v.x0 + 0.3f * W + s * tw, bottom * H + 0.3f * th * e};
        case 1: return {v.x0 + left * W, 0.78f * H - 0.7f * th * s + 0.4f * th * e};
        case 2: return {v.x0 + 0.7f * W - s * tw, 0.86f * H + 0.3f * th * e};
        default: return {v.x0 + right * W, 0.78f * H - 0.7f * th * s + 0.4f * th * e};
    }
}

int WallOffsetOfPosition(int n) {
    const int m = n - 1;
    if (m <= 29) return 0;
    if (m <= 55) return 1;
    if (m <= 81) return 2;
    return 3;
}

int WallSpriteOfPosition(int side, int n) {
    const int m = n - 1;
    const int i = m <= 3 ? 25 : 25 - ((m - 4) % 26);
    if (side != 3) return i;
    return i % 2 == 0 ? 24 - i : 26 - i;
}

Point HandSprite(int position, int t, Size tile, View v) {
    const float W = v.width, H = v.height, tw = tile.width, th = tile.height, k = static_cast<float>(t);
    switch (Clamp(position)) {
        case 1: return {v.x0 + SideColumn(1, v) * W, 0.31f * H + 0.6f * th * k};
        case 2: return {v.x0 + 0.36f * W + k * tw, H - 0.6f * th};
        default: return {v.x0 + SideColumn(3, v) * W, 0.8f * H - 0.6f * th * k};
    }
}

Point DrawnSlot(int position, Size tile, View v) {
    const float W = v.width, H = v.height, tw = tile.width, th = tile.height;
    switch (Clamp(position)) {
        case 1: return {v.x0 + SideColumn(1, v) * W, 0.31f * H - 1.2f * th};
        case 2: return {v.x0 + 0.36f * W - 1.2f * tw, H - 0.6f * th};
        default: return {v.x0 + SideColumn(3, v) * W, 0.8f * H + 1.2f * th};
    }
}

Point MeldSprite(int position, int j, Size tile, View v) {
    const int m = j / 4, k = j % 4;
    const bool fourth = k == 3;
    const float u = static_cast<float>(fourth ? 3 * m + 1 : 3 * m + k);
    const float W = v.width, H = v.height, tw = tile.width, th = tile.height;
    switch (Clamp(position)) {
        case 0: return {v.x0 + (u + 0.5f) * tw, (fourth ? 0.7f : 0.5f) * th};
        case 1: return {v.x0 + SideColumn(1, v) * W, 0.3f * H + (12.5f - u) * 0.7f * th + (fourth ? 0.3f * th : 0.0f)};
        case 2: return {v.x0 + 0.36f * W + (12.5f - u) * tw, H - (fourth ? 0.4f : 0.6f) * th};
        default: return {v.x0 + SideColumn(3, v) * W, 0.8f * H - (12.5f - u) * 0.7f * th + (fourth ? 0.3f * th : 0.0f)};
    }
}

Point DiscardSlot(int position, int q, Size tile, View v) {
    const float W = v.width, H = v.height, tw = tile.width, th = tile.height;
    if (v.large) {
        // Blocks between the walls: the bottom and top areas from the right
        // and left inner edges, the left and right areas up from the bottom
        // wall and down from the top wall.
        const float left = 0.1865f * W, right = 0.8135f * W, low = 0.28f * H, high = 0.824f * H;
        const float row7 = static_cast<float>(q / 7), col7 = static_cast<float>(q % 7);
        const float col5 = static_cast<float>(q / 5), row5 = static_cast<float>(q % 5);
        switch (Clamp(position)) {
            case 0: return {v.x0 + right - tw * (0.5f + 0.95f * col7), low + th * (0.5f + 0.75f * row7)};
            case 1: return {v.x0 + left + tw * (0.5f + col5), low + th * (0.5f + 0.7f * row5)};
            case 2: return {v.x0 + left + tw * (0.5f + 0.95f * col7), high - th * (0.5f + 0.75f * row7)};
            default: return {v.x0 + right - tw * (0.5f + col5), high - th * (0.5f + 0.7f * row5)};
        }
    }
    const float row14 = static_cast<float>(q / 14), col14 = static_cast<float>(q % 14);
    const float col9 = static_cast<float>(q / 9), row9 = static_cast<float>(q % 9);
    switch (Clamp(position)) {
        case 0: return {v.x0 + 0.78f * W - 0.95f * tw * col14, 0.3f * H + 0.8f * th * row14};
        case 1: return {v.x0 + 0.23f * W + tw * col9, 0.3f * H + 0.7f * th * row9};
        case 2: return {v.x0 + 0.23f * W + 0.95f * tw * col14, 0.77f * H - 0.8f * th * row14};
        default: return {v.x0 + 0.78f * W - tw * col9, 0.77f * H - 0.7f * th * row9};
    }
}

Point LargeDiscard(int position, View v) {
    static constexpr float kAt[4][2] = {{0.5f, 0.25f}, {0.18f, 0.55f}, {0.5f, 0.82f}, {0.82f, 0.5f}};
    const int p = Clamp(position);
    // Above the taller large hand, the bottom seat's display stands higher.
    const float y = p == 0 && v.large ? 0.28f : kAt[p][1];
    return {v.x0 + kAt[p][0] * v.width, y * v.height};
}

bool IsWide(View v) { return v.height > 0 && v.width / v.height >= 1.775f; }

Point MyHandTile(int i, Size tile, View v) {
    // The large hand spans the whole width: 13 tiles, a small gap, the drawn tile.
    const float offset = v.large ? 1.88f : (IsWide(v) ? 3.2f : 1.9f);
    return {v.x0 + v.width - tile.width * (static_cast<float>(i) + offset), 0.5f * tile.height};
}

Point MyDrawnTile(Size tile, View v) {
    return {v.x0 + v.width - (v.large ? 0.62f : (IsWide(v) ? 2.0f : 0.5f)) * tile.width, 0.5f * tile.height};
}

Point TimerCentre(View v) { return {v.x0 + 0.5f * v.width, 0.5f * v.height}; }

Point TimerPointer(int position, Size t) {
    switch (Clamp(position)) {
        case 0: return {0.5f * t.width, -0.3f * t.height};
        case 1: return {-0.3f * t.width, 0.5f * t.height};
        case 2: return {0.5f * t.width, 1.3f * t.height};
        default: return {1.3f * t.width, 0.5f * t.height};
    }
}

Point ActionButton(int button, float bw, View v) {
    static constexpr float kOffset[7] = {-1.5f, -0.5f, 0.5f, 1.5f, -1.2f, 0.0f, 1.2f};
    const int b = button < 0 ? 0 : (button > 6 ? 6 : button);
    return {0.5f * v.width + kOffset[b] * bw, 0.3f * v.height};
}

Point ActionBackground(View v) { return {0.5f * v.width, 0.3f * v.height}; }

Point DingQueCaption(float backgroundHeight, View v) {
    return {0.5f * v.width, 0.315f * v.height + 0.45f * backgroundHeight};
}

Point SeatMark(Mark mark, int position, View v) {
    // x as a fraction of W from X0, y as a fraction of H, per screen position.
    static constexpr float kAt[7][4][2] = {
        {{0.945f, 0.32f}, {0.06f, 0.66f}, {0.08f, 0.91f}, {0.945f, 0.77f}},      // avatar
        {{0.943f, 0.228f}, {0.06f, 0.568f}, {0.19f, 0.963f}, {0.943f, 0.678f}},  // name
        {{0.943f, 0.203f}, {0.06f, 0.543f}, {0.19f, 0.938f}, {0.943f, 0.653f}},  // score
        {{0.98f, 0.43f}, {0.04f, 0.49f}, {0.17f, 0.88f}, {0.98f, 0.6f}},         // missing suit
        {{0.35f, 0.2f}, {0.18f, 0.75f}, {0.55f, 0.82f}, {0.82f, 0.45f}},         // action
        {{0.965f, 0.39f}, {0.08f, 0.73f}, {0.1f, 0.87f}, {0.965f, 0.83f}},       // win
        {{0.93f, 0.43f}, {0.09f, 0.49f}, {0.22f, 0.88f}, {0.93f, 0.6f}},         // dealer
    };
    const int p = Clamp(position);
    const auto& at = kAt[static_cast<int>(mark)][p];
    return {v.x0 + at[0] * v.width, at[1] * v.height};
}

Point CoinButton(View v) { return {v.x0, 0.26f * v.height}; }
Point GoodCardsButton(View v) { return {v.x0 + 0.005f * v.width, 0.2f * v.height}; }
Point CoinLabel(View v) { return {v.x0 + 0.065f * v.width, 0.43f * v.height}; }
float CoinLabelRoom(View v) { return 0.096f * v.width; }

}  // namespace table_layout
