// The table's placement rules, written once as plain functions.
//
// Every position of the playing screen follows from a screen position (0
// bottom, 1 left, 2 top, 3 right), an index, the size of the picture placed
// and the visible area: the walls, the opponents' hands and drawn tiles, the
// meld rows, the discard areas, the large display of the tile on offer, the
// human's hand, the turn timer, the action bar and the seat marks. The
// table's drawing parts (DeskCardsBatch, MyCardsBatch, ActionBatch,
// MarkBatch, Timer), the asset generator's table preview and the layout test
// of the generated sheets all call these, so the three never disagree. The
// rules of which tile picture a sprite shows (picture styles) are here too.
// Plain C++: no engine, no rules engine, no files.
#pragma once

#include <cstdint>
#include <string>

namespace table_layout {

struct Point {
    float x = 0;
    float y = 0;
};

struct Size {
    float width = 0;
    float height = 0;
};

// The visible area: left edge, width and height; y from the bottom of the
// window. large: the "large tiles" layout, where the human's hand, the bottom
// meld row and the discard areas show the larger pictures and the walls,
// the side hands and the discard areas move to make room for them.
struct View {
    float x0 = 0;
    float width = 1138;
    float height = 640;
    bool large = false;
};

// How the tile faces are drawn: clear (every suit its own shape and colour,
// safe for the common colour-blindnesses, a large rank numeral on each face)
// and large (the larger pictures of the human's tiles and the discards).
struct TileLook {
    bool clear = false;
    bool large = false;
};

inline constexpr int kWallSprites = 26;    // per side: 13 stacks of two
inline constexpr int kHandSprites = 13;    // concealed hand of positions 1 to 3
inline constexpr int kMeldSprites = 16;    // four melds of up to four tiles
inline constexpr int kDiscardSlots = 27;   // per discard area
inline constexpr int kMyHandSprites = 15;  // the human's hand sprites (the drawn tile apart)

// ---- Tile pictures.
// The picture style of a CARDTYPE (0 to 28): 0 to 5 faces "sz_", "x_",
// "sfx_", "szx_", "yx_", "zx_"; 6 to 11 backs "bh", "bs", "bsx", "bxx",
// "by", "bz". Any other type has style 9.
int CardStyle(int cardType);
// The frame of a tile (0 to 26) in a style; "" for a face style and no tile.
// A clear look prefixes the faces with "clear_"; a large look prefixes the
// styles that have larger pictures (every face style and the bottom back
// "bs") with "large_" (after "clear_"). Other backs never change.
std::string TileFrame(int style, std::uint8_t tile, TileLook look = {});
// Whether a style has larger pictures.
bool HasLargeFrames(int style);

// ---- The walls. Side s is a screen position; index i from 0 to 25 is
// stack i / 2, level i % 2 (0 lower, 1 upper).
Point WallSprite(int side, int index, Size tile, View view);
// The seat (relative to the wall owner, the dealer) whose wall serves wall
// position n (1 to 108): the owner's wall for the first 30, then 26 each.
int WallOffsetOfPosition(int n);
// The sprite a wall position takes off its wall: 25 for the first five,
// then downwards; the right wall (side 3) is built the other way round.
int WallSpriteOfPosition(int side, int n);

// ---- The opponents' concealed hands (positions 1 to 3), index 0 to 12,
// and their drawn-tile slots.
Point HandSprite(int position, int index, Size tile, View view);
Point DrawnSlot(int position, Size tile, View view);

// ---- Meld rows: sprite j (0 to 15) of a position is place j % 4 of meld
// j / 4; place 3 is a kong's fourth tile, laid on the middle one.
Point MeldSprite(int position, int j, Size tile, View view);

// ---- Discard areas: slot q (0 to 26) in the order of the seat's discards.
// The usual layout: two rows of 14 at the bottom and top, three columns of 9
// at the sides. The large layout: four rows of 7 and six columns of 5, each
// area a block in its corner of the pinwheel around the timer.
Point DiscardSlot(int position, int q, Size tile, View view);
// The large display of the tile on offer.
Point LargeDiscard(int position, View view);

// ---- The human's hand: sprite i counted from the right (0 the rightmost),
// the drawn tile apart at the right. Wide screens (W / H >= 1.775) leave
// more room at the right edge.
bool IsWide(View view);
Point MyHandTile(int i, Size tile, View view);
Point MyDrawnTile(Size tile, View view);

// ---- The turn timer at the centre of the window, and its four pointers
// in the timer's own space (timer size t), by seat screen position.
Point TimerCentre(View view);
Point TimerPointer(int position, Size timer);

// ---- The action bar. Buttons: 0 pass, 1 pung, 2 kong, 3 win, 4
// characters, 5 bamboos, 6 dots; bw the width of the pass button.
Point ActionButton(int button, float buttonWidth, View view);
Point ActionBackground(View view);
Point DingQueCaption(float backgroundHeight, View view);

// ---- The seat marks, by screen position.
enum class Mark { Avatar, Name, Score, DingQue, Action, Hu, Zhuang };
Point SeatMark(Mark mark, int position, View view);

// ---- The table's own buttons and coin label (anchors at the bottom-left
// corner for the buttons, the centre for the label).
Point CoinButton(View view);
Point GoodCardsButton(View view);
Point CoinLabel(View view);
// The width the coin label may take, centred there: from inside the table's
// wooden rim to the left seat's hand. A longer balance is scaled to it.
float CoinLabelRoom(View view);

}  // namespace table_layout
