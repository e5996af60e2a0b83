// Review pictures written beside the assets (not loaded by the game):
// "preview/contact_sheet.png" with every frame of every sheet and its name,
// and "preview/table.png" / "preview/table_claim.png", a table at the design
// resolution laid out by the table's own placement rules (table_layout, the
// functions the game calls), using the frames exactly as packed into the sheets;
// "preview/table_clear_large.png" is the middle of a hand in the clear,
// large tile look, laid out by the large-tiles rules.
#include "tools/assetgen/Pictures.h"

#include "Classes/TableLayout/TableLayout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace assetgen {
namespace {

// Composes preview PNGs from the packed sheets, the finished picture files and a few generated
// backgrounds. Table draws one mahjong table: Compose fills in an invented state of play, asks
// table_layout where each sprite goes, and paints from back to front. Screen does the same for
// menu pages at hand-set positions. Both take y from the bottom edge and flip it when painting.
// Sheets must be written first, because frames are cut from their packed texture by rectangle. The
// current tile look lives in the file-wide gLook and kView, which Compose sets before drawing and
// resets at the end.
constexpr double W = 1138, H = 640, X0 = 0;
namespace layout = table_layout;

// A frame cut out of a packed sheet picture, as the engine will show it.
Surface Crop(const Surface& texture, const FrameRect& r) {
    Surface f = NewSurface(r.width, r.height);
    Canvas c(f);
    // The negative offset moves the frame's corner to the origin, so a frame packed at (100, 40)
    // lands at (0, 0). The small surface clips away its neighbours on the sheet.
    cairo_set_source_surface(*c, texture.get(), -r.x, -r.y);
    cairo_paint(*c);
    return f;
}

// Paints named frames from two sheets onto one surface. Calls paint at once, so their order
// decides what covers what.
class Table {
public:
    Table(const Sheet& table, const Sheet& chat, const Surface& out) : table_(table), chat_(chat), canvas_(out) {}

    Surface Frame(const std::string& name) const {
        // The table sheet wins when both sheets hold the name. A name in neither makes at() throw
        // std::out_of_range, which ends the preview and reaches the handler in main.
        const Sheet* sheet = table_.Rects().count(name) ? &table_ : &chat_;
        const FrameRect& r = sheet->Rects().at(name);
        return Crop(sheet->Texture(), r);
    }
    // Uses the same sheet choice as Frame, so the measured size belongs to the picture that is
    // drawn.
    void Size(const std::string& name, double* w, double* h) const {
        const Sheet* sheet = table_.Rects().count(name) ? &table_ : &chat_;
        const FrameRect& r = sheet->Rects().at(name);
        *w = r.width;
        *h = r.height;
    }
    // Draws a frame with its anchor at (x, y); y measured from the bottom.
    void Put(const std::string& name, double x, double y, double ax = 0.5, double ay = 0.5, double alpha = 1.0,
             double scale = 1.0) {
        double w, h;
        Size(name, &w, &h);
        w *= scale;
        h *= scale;
        Surface f = Frame(name);
        // Turns the bottom-based anchor into cairo's top-left corner. With H 640, y 100, height 40
        // and ay 0.5 the top is 540 - 20 = 520, so the centre sits at 540, which is 100 from the
        // bottom.
        PaintScaled(*canvas_, f, x - ax * w, (H - y) - (1 - ay) * h, w, h, alpha);
    }
    void Put(const std::string& name, layout::Point at, double ax = 0.5, double ay = 0.5) { Put(name, at.x, at.y, ax, ay); }
    // The layout functions work in float sizes, so the packed size is narrowed here once.
    layout::Size SizeOf(const std::string& name) const {
        double w, h;
        Size(name, &w, &h);
        return {float(w), float(h)};
    }
    void Text(const std::string& text, double x, double y, double size, Rgba color) {
        TextStyle style;
        style.face = Face::SansBold;
        style.size = size;
        style.color = color;
        style.outline = 1.5;
        style.outlineColor = Hex(0x202010, 0.8);
        DrawTextCentered(*canvas_, text, style, x, H - y);
    }
    cairo_t* cr() const { return *canvas_; }

private:
    // The sheets are held by reference and must outlive this object.
    const Sheet& table_;
    const Sheet& chat_;
    Canvas canvas_;
};

// The layout and tile look of the picture being composed.
layout::View kView{float(X0), float(W), float(H)};
// Tile reads this on each call, so it must be set before the first frame name is built. It is
// shared state: two pictures cannot be composed at the same time.
layout::TileLook gLook;

// The CARDTYPEs whose sprites the game draws larger with large tiles (the
// human's tiles, the bottom meld row, the discards and the large display).
bool Grows(int cardType) {
    // The side and top seats' hands and melds, and the walls, keep their normal size. For example
    // type 4, the bottom meld row, grows while 5 to 7 do not.
    return cardType == 0 || cardType == 16 || cardType == 24 || cardType == 28 || cardType == 4 || cardType == 8 ||
           (cardType >= 12 && cardType <= 15);
}

// The frame a sprite of that CARDTYPE shows for the tile, as the game names it.
std::string Tile(int cardType, int code) {
    // The clear look applies to whatever type is asked for, but large only where Grows agrees. The
    // frame name and the size later measured from it therefore stay in step with the layout.
    return layout::TileFrame(layout::CardStyle(cardType), static_cast<std::uint8_t>(code),
                             {gLook.clear, gLook.large && Grows(cardType)});
}

struct Meld {
    int kind;  // 1 pung, 2 kong on a discard, 3 concealed kong, 4 added kong
    int tile;
};

// What one seat shows. Hidden tiles are stored as code 0, so only a negative drawn means that
// there is no drawn tile.
struct SeatView {
    std::vector<Meld> melds;
    std::vector<int> hand;
    std::vector<int> discards;
    int drawn = -1;
};

// Builds one table picture and writes it. Painting runs from the background through walls, hands,
// melds, discards and marks to the action bar, and later steps cover earlier ones. The claim flag
// picks the later stage of the hand and adds the action bar.
void Compose(const Sheet& sheetTable, const Sheet& sheetChat, const std::string& outDir, bool claim,
             layout::TileLook look = {}) {
    gLook = look;
    // The placement functions take kView, so the flag has to change before any of them is called.
    kView.large = look.large;
    Surface out = NewSurface(int(W), int(H));
    {
        // This block ends the background's context before Table opens its own on the same surface.
        Canvas bg(out);
        cairo_set_source_surface(*bg, TableBackground().get(), 0, 0);
        cairo_paint(*bg);
        // The level name is painted straight onto the background, so tiles can cover it. Its
        // centre is 0.425 * 640 = 272 pixels above the bottom.
        Surface name = LevelNamePicture(3);
        PaintScaled(*bg, name, 0.5 * W - Width(name) / 2.0, H - 0.425 * H - Height(name) / 2.0, Width(name), Height(name));
    }
    Table t(sheetTable, sheetChat, out);

    // Early in a hand (dealer 2, 53 tiles taken) or in its middle (dealer 0, 82 taken).
    const int dealer = claim ? 0 : 2, taken = claim ? 82 : 53;
    // Starts with a full wall and clears the tiles already taken. The 26 entries must cover
    // kWallSprites and whatever WallSpriteOfPosition returns, as the indexing is unchecked.
    std::vector<std::vector<bool>> wallVisible(4, std::vector<bool>(26, true));
    // Wall positions count from 1, so the loop includes taken itself. The side wraps round the
    // table: dealer 2 with offset 3 gives 5 % 4 = side 1.
    for (int n = 1; n <= taken; ++n) {
        int side = (dealer + layout::WallOffsetOfPosition(n)) % 4;
        wallVisible[side][layout::WallSpriteOfPosition(side, n)] = false;
    }
    for (int side = 0; side < 4; ++side) {
        std::string name = Tile(20 + side, 1);
        for (int i = 0; i < layout::kWallSprites; ++i) {
            if (wallVisible[side][i]) t.Put(name, layout::WallSprite(side, i, t.SizeOf(name), kView));
        }
    }

    // Sample seats, indexed by position with 0 at the bottom. Counting a meld as three tiles, each
    // seat has 13 besides a drawn one: seat 0 has 2 * 3 + 7. Between them the melds cover the four
    // kinds, and seats 0 and 3 show the drawn-tile slots.
    SeatView seats[4];
    seats[0].melds = {{1, 22}, {3, 14}};
    seats[0].hand = {1, 2, 3, 11, 12, 13, 26};
    seats[0].drawn = 26;
    seats[1].melds = {{1, 4}, {2, 20}};
    seats[1].hand = std::vector<int>(7, 0);
    seats[2].melds = {{1, 8}};
    seats[2].hand = std::vector<int>(10, 0);
    seats[3].melds = {{2, 9}, {3, 19}, {4, 5}, {1, 16}};
    seats[3].hand = std::vector<int>(1, 0);
    seats[3].drawn = 0;
    const int discardCounts[4] = {20, 27, 27, 16};
    // Fills the discards with a fixed pattern, so the picture is the same on each run. As 7 and 27
    // share no factor, up to 27 discards of one seat get different codes: for seat 1, q 3 gives 26
    // and q 4 gives 33 % 27 = 6.
    for (int s = 0; s < 4; ++s)
        for (int q = 0; q < discardCounts[s]; ++q) seats[s].discards.push_back((q * 7 + s * 5) % 27);

    // Concealed hands of positions 1 to 3 and their drawn-tile slots.
    for (int p = 1; p <= 3; ++p) {
        std::string name = Tile(p, 0);
        int count = int(seats[p].hand.size());
        auto place = [&](int i) { t.Put(name, layout::HandSprite(p, i, t.SizeOf(name), kView)); };
        // Position 1 is painted from the last tile to the first, so where neighbours overlap the
        // lower index lies on top. The other two run the opposite way.
        if (p == 1)
            for (int i = count - 1; i >= 0; --i) place(i);
        else
            for (int i = 0; i < count; ++i) place(i);
        // The drawn tile has its own CARDTYPE, 17 to 19, and is placed by that frame's size rather
        // than by the hand tile's.
        if (seats[p].drawn >= 0) {
            std::string d = Tile(16 + p, 0);
            t.Put(d, layout::DrawnSlot(p, t.SizeOf(d), kView));
        }
    }

    // Meld rows.
    for (int p = 0; p < 4; ++p) {
        // One face-up frame supplies the size for the whole row, so backs and faces of a seat are
        // placed on the same grid even if their frames differ.
        std::string probe = Tile(4 + p, 0);
        struct Piece {
            int m, k;
            std::string name;
        };
        // Pieces are collected before painting because position 3 needs another drawing order.
        // Each keeps its meld and place number, so sorting changes what overlaps but not where a
        // tile goes.
        std::vector<Piece> pieces;
        for (int m = 0; m < int(seats[p].melds.size()); ++m) {
            const Meld& meld = seats[p].melds[m];
            for (int k = 0; k < 4; ++k) {
                // k 3 is the fourth tile of a kong, which a pung lacks.
                if (k == 3 && meld.kind == 1) continue;
                // A concealed kong shows three backs and its fourth tile face up, so {3, 14} still
                // reveals tile 14.
                bool back = meld.kind == 3 && k < 3;
                pieces.push_back({m, k, back ? Tile(8 + p, meld.tile) : Tile(4 + p, meld.tile)});
            }
        }
        if (p == 3) {
            std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
                // For position 3 the last meld is painted first, and within a meld the order is k
                // 2, 1, 0, 3. The fourth tile comes last and so lies over the other three where
                // they overlap.
                static const int rank[4] = {2, 1, 0, 3};
                if (a.m != b.m) return a.m > b.m;
                return rank[a.k] < rank[b.k];
            });
        }
        for (const Piece& piece : pieces) {
            // Each meld reserves four slots, even a pung: after a pung in slots 0 to 2 the next
            // meld starts at slot 4.
            t.Put(piece.name, layout::MeldSprite(p, 4 * piece.m + piece.k, t.SizeOf(probe), kView));
        }
    }

    // Discard areas, in creation (drawing) order.
    for (int p = 0; p < 4; ++p) {
        const auto& d = seats[p].discards;
        std::vector<int> order;
        for (int q = 0; q < 27; ++q) order.push_back(q);
        // Positions 0 and 1 paint slot 26 first and slot 0 last, so earlier discards lie over
        // later ones. The slot number q, and so the place, is unaffected.
        if (p <= 1) std::reverse(order.begin(), order.end());
        for (int q : order) {
            // Skips slots not yet filled. Seat 0 has 20 discards, so its reversed run first paints
            // at q 19.
            if (q >= int(d.size())) continue;
            std::string name = Tile(12 + p, d[q]);
            t.Put(name, layout::DiscardSlot(p, q, t.SizeOf(name), kView));
        }
    }

    // The large tile of the last discard with its halo.
    {
        int p = claim ? 3 : 2;
        // The timer's background doubles as the halo and must be painted before the tile that sits
        // on it.
        t.Put("timer_bj.png", layout::LargeDiscard(p, kView));
        t.Put(Tile(28, 16), layout::LargeDiscard(p, kView));
    }

    // Turn timer with its pointer towards the bottom seat.
    {
        layout::Point centre = layout::TimerCentre(kView);
        layout::Size timer = t.SizeOf("timer_bj.png");
        layout::Point pointer = layout::TimerPointer(0, timer);
        t.Put("timer_bj.png", centre);
        // The pointer's place is measured from the timer's bottom-left corner, hence the half size
        // taken off the centre. For a timer 100 wide centred at 569, a pointer x of 50 gives 519 +
        // 50 = 569.
        t.Put("timer_x.png", centre.x - timer.width / 2 + pointer.x, centre.y - timer.height / 2 + pointer.y);
        t.Text("12", centre.x, centre.y, 34, Hex(0xffe066));
    }

    // Seat marks.
    {
        using layout::Mark;
        const char* names[4] = {"星星", "美美", "虎小帅", "绣绣"};
        const char* scores[4] = {"36", "-12", "0", "-24"};
        const char* ques[4] = {"mark_wan.png", "mark_tiao.png", "mark_tong.png", "mark_wan.png"};
        const int icons[4] = {1, 2, 7, 10};
        for (int p = 0; p < 4; ++p) {
            t.Put("ico_" + std::to_string(icons[p]) + ".png", layout::SeatMark(Mark::Avatar, p, kView));
            layout::Point name = layout::SeatMark(Mark::Name, p, kView);
            layout::Point score = layout::SeatMark(Mark::Score, p, kView);
            t.Text(names[p], name.x, name.y, 14, {1, 1, 1, 1});
            t.Text(scores[p], score.x, score.y, 14, Hex(0xfff000));
            t.Put(ques[p], layout::SeatMark(Mark::DingQue, p, kView));
        }
        t.Put("mark_zhuang.png", layout::SeatMark(Mark::Zhuang, 0, kView));
        t.Put(claim ? "mark_jipin.png" : "mark_zimo.png", layout::SeatMark(Mark::Hu, 1, kView));
        if (claim) t.Put("action_a_p.png", layout::SeatMark(Mark::Action, 3, kView));
    }

    // Table buttons and the coin label.
    t.Put("btn_coin_1.png", layout::CoinButton(kView), 0, 0);
    // Anchor (0, 0) makes the layout point the button's bottom-left corner, not its centre.
    t.Put("btn_buycard_1.png", layout::GoodCardsButton(kView), 0, 0);
    {
        layout::Point label = layout::CoinLabel(kView);
        t.Text("剩余币:3000", label.x, label.y, 20, Hex(0xfff000));
    }
    {
        double pw, ph;
        t.Size("pause.png", &pw, &ph);
        t.Put("pause.png", X0 + W, H, 1, 1);
        // Placed by its right edge, one pause-button width left of 0.97 * W, so it moves along if
        // that frame's width changes.
        t.Put("set.png", X0 + 0.97 * W - pw, H, 1, 1);
    }

    // The human's hand: sprite i is the i-th from the right; the drawn tile apart.
    {
        const auto& hand = seats[0].hand;
        layout::Size tile = t.SizeOf(Tile(0, 0));
        int count = int(hand.size());
        for (int i = 0; i < count; ++i) {
            // The hand is stored left to right but placed from the right, so the index is
            // mirrored: with seven tiles, i 0 shows hand[6], tile 26, and the lifted i 2 shows
            // hand[4], tile 12.
            int code = hand[count - 1 - i];
            bool lifted = i == 2;
            layout::Point at = layout::MyHandTile(i, tile, kView);
            t.Put(Tile(0, code), at.x, at.y + (lifted ? 10 : 0));
        }
        // Placed by the size of an ordinary hand tile, so the gap follows the hand's own spacing.
        t.Put(Tile(16, seats[0].drawn), layout::MyDrawnTile(tile, kView));
    }

    if (claim) {
        // The first button's width is passed for the four of them, which keeps their spacing even
        // if the frames differ.
        const float bw = t.SizeOf("action_x1.png").width;
        t.Put("action_bj.png", layout::ActionBackground(kView));
        const char* looks[4] = {"action_x1.png", "action_p1.png", "action_g3.png", "action_h3.png"};
        for (int b = 0; b < 4; ++b) t.Put(looks[b], layout::ActionButton(b, bw, kView));
    }
    // A changed look takes precedence over claim in the file name, so the clear, large picture
    // does not overwrite table_claim.png.
    WritePng(outDir,
             look.clear || look.large ? "preview/table_clear_large.png"
                                      : (claim ? "preview/table_claim.png" : "preview/table.png"),
             out);
    // Back to the default look, so that nothing composed later inherits large tiles.
    gLook = {};
    kView.large = false;
}

}  // namespace

// Both sheets must already be packed, since the frames are read from their rectangles and texture.
void WriteTablePreview(const std::string& outDir, const Sheet& table, const Sheet& chat) {
    Compose(table, chat, outDir, false);
    Compose(table, chat, outDir, true);
    Compose(table, chat, outDir, true, {true, true});
}

// Lays the frames out in a grid of 16 columns, sheet after sheet, each under a title row. Names
// come from a sorted map, so the order is stable between runs.
void WriteContactSheet(const std::string& outDir, const std::vector<const Sheet*>& sheets) {
    constexpr int kCell = 112, kLabel = 16, kColumns = 16;
    int rows = 0;
    // One title row plus the frames divided by 16, rounded up: 33 frames give 1 + 48 / 16 = 4
    // rows. This has to agree with how row advances below, or the picture would be too short or
    // too tall.
    for (const Sheet* s : sheets) rows += 1 + (int(s->Rects().size()) + kColumns - 1) / kColumns;
    Surface out = NewSurface(kColumns * kCell, rows * (kCell + kLabel));
    Canvas c(out);
    SetColor(*c, Hex(0x2a2f36));
    cairo_paint(*c);
    int row = 0;
    TextStyle label;
    label.face = Face::Sans;
    label.size = 11;
    label.color = Hex(0xe8e8e8);
    TextStyle title = label;
    title.face = Face::SansBold;
    title.size = 22;
    title.color = Hex(0xffd760);
    for (const Sheet* s : sheets) {
        DrawTextCentered(*c, s->Path() + ".plist  (" + std::to_string(s->Rects().size()) + " frames)", title,
                         kColumns * kCell / 2.0, row * (kCell + kLabel) + (kCell + kLabel) / 2.0);
        ++row;
        int i = 0;
        for (const auto& [name, r] : s->Rects()) {
            int col = i % kColumns;
            double x = col * kCell, y = row * (kCell + kLabel);
            // A checker behind each frame shows its transparent parts.
            for (int cy = 0; cy < kCell; cy += 8)
                for (int cx = 0; cx < kCell; cx += 8) {
                    cairo_rectangle(*c, x + cx, y + cy, 8, 8);
                    // The sum of the square's column and row decides the shade, so squares that
                    // share an edge differ. Setting the colour after the rectangle is fine,
                    // because cairo applies it at the fill.
                    SetColor(*c, ((cx + cy) / 8) % 2 ? Hex(0x3a3f46) : Hex(0x454a52));
                    cairo_fill(*c);
                }
            // Shrinks large frames to leave 4 pixels on each side but does not enlarge small ones.
            // A 208 x 104 frame gets min(1, 0.5, 1) = 0.5 and is drawn at 104 x 52.
            double k = std::min({1.0, (kCell - 8.0) / r.width, (kCell - 8.0) / r.height});
            Surface f = Crop(s->Texture(), r);
            PaintScaled(*c, f, x + (kCell - r.width * k) / 2, y + (kCell - r.height * k) / 2, r.width * k, r.height * k);
            DrawTextFit(*c, name, label, x + kCell / 2.0, y + kCell + kLabel / 2.0 - 1, kCell - 4);
            ++i;
            if (i % kColumns == 0) ++row;
        }
        // Closes a part-filled last row. A full one was already closed inside the loop, so 32
        // frames advance two rows and 33 advance three.
        if (i % kColumns) ++row;
    }
    WritePng(outDir, "preview/contact_sheet.png", out);
}

}  // namespace assetgen

namespace assetgen {
namespace {

// A screen at the design resolution composed from sheet frames and picture files.
class Screen {
public:
    // canvas_ is built from out_, so out_ must stay declared before it: members are initialised in
    // order of declaration.
    explicit Screen(const std::string& outDir) : outDir_(outDir), out_(NewSurface(int(W), int(H))), canvas_(out_) {}
    // Draws a picture with its anchor at (x, y); y measured from the bottom.
    void Picture(const Surface& s, double x, double y, double ax = 0.5, double ay = 0.5, double scale = 1.0) {
        double w = Width(s) * scale, h = Height(s) * scale;
        PaintScaled(*canvas_, s, x - ax * w, (H - y) - (1 - ay) * h, w, h);
    }
    void Frame(const Sheet& sheet, const std::string& name, double x, double y, double ax = 0.5, double ay = 0.5,
               double scale = 1.0) {
        Picture(Crop(sheet.Texture(), sheet.Rects().at(name)), x, y, ax, ay, scale);
    }
    void File(const std::string& rel, double x, double y, double ax = 0.5, double ay = 0.5) {
        std::string path = outDir_ + "/" + rel;
        // Reads a picture back from the output folder, so it must have been written before this
        // call. The Surface made below takes ownership and releases it after painting.
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        Picture(Surface(s, SurfaceDeleter()), x, y, ax, ay);
    }
    // Centres a picture at its own size, which covers the screen only if it has the design
    // resolution.
    void Picture(const Surface& s) { Picture(s, W / 2, H / 2); }
    // Darkens what has been painted so far. Anything drawn afterwards keeps its full brightness.
    void Dim(double alpha) {
        cairo_rectangle(*canvas_, 0, 0, W, H);
        SetColor(*canvas_, {0, 0, 0, alpha});
        cairo_fill(*canvas_);
    }
    void Text(const std::string& text, double x, double y, double size, Rgba color, double ax = 0.5) {
        TextStyle style;
        style.face = Face::SansBold;
        style.size = size;
        style.color = color;
        double w, h;
        MeasureText(text, style, &w, &h);
        // The drawing helper only centres, so the anchor becomes a shift by the measured width.
        // With ax 0 and a text 200 wide, x 100 gives a centre at 200, and the text starts at x.
        DrawTextCentered(*canvas_, text, style, x + (0.5 - ax) * w, H - y);
    }
    void Write(const std::string& rel) { WritePng(outDir_, rel, out_); }

private:
    std::string outDir_;
    Surface out_;
    Canvas canvas_;
};

}  // namespace

// Each block composes one page on its own Screen. WriteScreens must have run for the same folder,
// because the frames and backgrounds drawn with File are loaded from there.
void WriteScreenPreviews(const std::string& outDir, const Sheet& menu, const Sheet& levels) {
    {
        Screen s(outDir);
        s.Picture(MainMenuBackground());
        s.Frame(menu, "djcg1_x.png", 0.5 * W, 0.30 * H, 0.5, 0);
        s.Frame(menu, "gameset1_x.png", 0.25 * W, 0.15 * H, 0.5, 0);
        s.Frame(menu, "help_x.png", 0.75 * W, 0.15 * H, 0.5, 0);
        s.Frame(menu, "gameshop1_x.png", 0.5 * W, 0.05 * H, 0.5, 0);
        s.Write("preview/main_menu.png");
    }
    {
        Screen s(outDir);
        s.Picture(TableBackground(), 0, 0, 0, 0);
        // The table is dimmed before the dialog is drawn, so only the background looks darkened.
        s.Dim(150 / 255.0);
        s.File("Image/Menu_new/frame_set.png", 0.5 * W, 0.5 * H);
        // Rows of the dialog are placed as fractions of this height from the middle of the screen:
        // 0.3 gives 320 + 156 = 476.
        const double fh = 520;
        s.Frame(menu, "return.png", 0.81 * W, 0.17 * H);
        s.Frame(menu, "set_yy.png", 0.3 * W, 0.5 * H + 0.3 * fh);
        s.Frame(menu, "set_yx.png", 0.3 * W, 0.5 * H + 0.2 * fh);
        for (double y : {0.5 * H + 0.3 * fh, 0.5 * H + 0.2 * fh}) {
            s.Frame(menu, "set_progress_bg.png", 0.52 * W, y);
            s.File("Image/Menu_new/set_progress.png", 0.52 * W, y);
            s.Frame(menu, "set_progress_button.png", 0.52 * W + 50 * 300 * 0.01, y);
        }
        // lx and bx are fractions of the screen width for the label and its box, ly a fraction of
        // fh above the middle, and on draws the tick.
        struct Row {
            const char* label;
            double lx, ly, bx;
            bool on;
        };
        const Row rows[] = {{"set_sdms.png", 0.5875, 0.07, 0.6937, false}, {"set_xzdq.png", 0.325, -0.08, 0.4312, true},
                            {"set_ptxz.png", 0.5875, -0.08, 0.6937, false}, {"set_cbz.png", 0.335, -0.19, 0.4312, false},
                            {"set_jjy.png", 0.5975, -0.19, 0.6937, true},  {"set_sfqh.png", 0.325, -0.3, 0.4312, false},
                            {"set_zmjd.png", 0.5875, -0.3, 0.6937, true}};
        for (const Row& r : rows) {
            double y = 0.5 * H + r.ly * fh;
            s.Frame(menu, r.label, r.lx * W, y);
            s.Frame(menu, "set_checkbox_bj.png", r.bx * W, y);
            // Steps from the box's centre to the corner of a 40-pixel square, then to 0.65 and
            // 0.55 of it, which puts the tick 6 pixels right of the centre and 2 above it.
            if (r.on) s.Frame(menu, "set_checkbox.png", r.bx * W - 20 + 0.65 * 40, y - 20 + 0.55 * 40);
        }
        s.Write("preview/settings.png");
    }
    {
        Screen s(outDir);
        s.File("Image/GK_new/gk_bg.png", 0.5 * W, 0.5 * H);
        const auto& r0 = levels.Rects().at("gk_dark.png");
        // Four columns share the width P with five equal gaps. With sprites 150 wide, P is about
        // 777.6 and g is (777.6 - 600) / 5, about 35.5. m is the top of the grid, measured from
        // the bottom.
        double sw = r0.width, sh = r0.height, P = 0.6833 * W, g = (P - 4 * sw) / 5, m = 0.8344 * H;
        // The same for the height: three rows and four gaps.
        double l = (0.7031 * H - 3 * sh) / 4;
        const auto& star = levels.Rects().at("gk_star.png");
        for (int i = 0; i < 12; ++i) {
            // Numbers run along the rows, so i 5 is column 1, row 1, level 6.
            int c = i % 4, r = (i % 12) / 4, id = i + 1;
            double x = 0.15 * W + (c + 1) * g + (2 * c + 1) * sw / 2;
            double y = m - (r + 1) * l - (r + 0.5) * sh;
            // Sample progress: levels 1 to 3 have 3, 2 and 1 stars, level 4 is open without stars,
            // and the rest are locked.
            int stars = id <= 3 ? 4 - id : 0;
            bool locked = id > 4;
            s.Frame(levels, locked ? "gk_un_pay.png" : "gk_" + std::to_string(id) + ".png", x, y);
            double bx = x - sw / 2, by = y - sh / 2;  // bottom-left of the level sprite
            if (locked) s.Frame(levels, "gk_lock_3.png", bx + 0.5 * sw, by + 0.5 * sh);
            else s.Frame(levels, "gk_num_" + std::to_string(id) + ".png", bx + 0.5 * sw, by + 0.55 * sh);
            if (!locked) {
                for (int k = 0; k < 3; ++k) {
                    double sx = bx + 0.5 * sw + (k - 1) * 1.25 * star.width;
                    s.Frame(levels, "gk_star_dark.png", sx, by + 0.25 * sh);
                    // Earned stars are painted over the dark ones, filling from the left.
                    if (k < stars) s.Frame(levels, "gk_star.png", sx, by + 0.25 * sh);
                }
            }
            // The caption hangs below the sprite and is drawn for locked levels too.
            s.Frame(levels, "gk_" + std::to_string(id) + "_text.png", bx + 0.5 * sw, by - 0.1 * sh);
        }
        // The border goes on after the levels, so it covers whatever reaches under it.
        s.File("Image/GK_new/gk_kuang.png", 0.5 * W, 0.5 * H);
        s.Frame(levels, "gk_selected.png", 0.485 * W, 0.1016 * H);
        s.Frame(levels, "gk_unselected.png", 0.515 * W, 0.1016 * H);
        double bx = (0.5 * W + 480) * 0.893;
        s.Frame(levels, "gk_cj.png", bx, 0.66 * H);
        s.Frame(levels, "gk_gksm.png", bx, 0.42 * H);
        s.Frame(levels, "gk_return.png", bx, 0.18 * H);
        s.Write("preview/level_map.png");
    }
    {
        Screen s(outDir);
        s.File("Image/GK_new/gk_bg.png", 0.5 * W, 0.5 * H);
        const auto& entry = levels.Rects().at("cj_list_1.png");
        const char* names[5] = {"自摸高手", "旗开得胜", "点炮新手", "天胡", "地胡"};
        const char* descs[5] = {"(第一次自摸胡牌（抢杠胡也算自摸）)", "(第一次胡牌)", "(第一次打出的牌被别家胡了（点炮）)",
                                "(做庄时起手十四张直接胡牌（天胡）)", "(不做庄时摸到第一张牌就胡牌（地胡）)"};
        for (int i = 0; i < 5; ++i) {
            // Rows touch, as the step is one entry height. The first centre lies a full height
            // below 0.91 * H, so for entries 100 high it is at 582.4 - 100 = 482.4.
            double x = 0.49 * W, y = 0.91 * H - (i + 1) * entry.height;
            s.Frame(levels, i < 2 ? "cj_list_1.png" : "cj_list_2.png", x, y);
            // Bottom-left corner of the entry, from which its texts are placed as fractions of its
            // size.
            double ex = x - entry.width / 2.0, ey = y - entry.height / 2.0;
            s.Text("成就: ", ex + 0.3 * entry.width, ey + 0.7 * entry.height, 24, Hex(0xff5674));
            s.Text(names[i], ex + 0.5 * entry.width, ey + 0.7 * entry.height, 24, Hex(0xfffa69));
            // Anchor 0 aligns the descriptions at their left edge, so lines of different length
            // start in one column.
            s.Text(descs[i], ex + 0.2 * entry.width, ey + 0.35 * entry.height, 20, Hex(0xffffff), 0);
        }
        s.File("Image/GK_new/gk_kuang.png", 0.5 * W, 0.5 * H);
        s.Frame(levels, "gk_cj_word.png", 0.5 * W, 0.925 * H);
        double bx = (0.5 * W + 480) * 0.893;
        s.Frame(levels, "gk_cj.png", bx, 0.66 * H);
        s.Frame(levels, "gk_gksm.png", bx, 0.42 * H);
        s.Frame(levels, "gk_return.png", bx, 0.18 * H);
        s.Write("preview/achievements.png");
    }
}

}  // namespace assetgen
