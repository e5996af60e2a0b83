// The twelve characters of the roster (avatars, small avatars, portraits)
// and the eighty emoticons. Each character has its own face, hair, clothes
// and accessory, so that the opponents are told apart at a glance; the
// women (2, 4, 6, 8, 10, 12) and the men match the voices of the roster.
#include "tools/assetgen/Pictures.h"
#include "tools/assetgen/Widgets.h"

#include <cmath>
#include <string>

namespace assetgen {
namespace {

// DrawPerson reads the style twice: first for hair that must lie behind the head (Long, Pigtails,
// Ponytail, Scholar), then for the hair on top. A style without its own case in the second switch
// gets the full fringe.
enum class Hair { Spiky, Long, Messy, Buns, Crew, Bob, Band, Pigtails, Slick, TopBun, Scholar, Ponytail };
// Drawn last, over hair and face, so an accessory may cover both. Shades also switches off the
// eyes, and None draws nothing.
enum class Extra { Star, Flower, Cap, None, Stubble, Clip, Headband, Ears, Shades, Hairpin, Mustache, Freckles };

// The four colours are 0xRRGGBB numbers passed through Hex. The woman flag changes eye height,
// brows, cheeks and lip colour; hair and clothes depend on the other fields alone.
struct Person {
    Hair hair;
    Extra extra;
    unsigned hairColor, clothes, backdrop, skin;
    bool woman;
};

// The row position is the character's identity: id 1 is the first row, so moving a row changes the
// face behind the ico_ and show_ names after it. The colours stand in the order hair, clothes,
// backdrop, skin. Lookups use (id - 1) % 12, so that 12 has to follow the table length.
const Person kPeople[12] = {
    {Hair::Spiky, Extra::Star, 0x1c1c28, 0x2f6fd0, 0x9ed0ff, 0xf6d2b0, false},
    {Hair::Long, Extra::Flower, 0x241818, 0xe2487a, 0xffc6d8, 0xf8dcc4, true},
    {Hair::Messy, Extra::Cap, 0x6a3a1a, 0x2e9e4e, 0xc8f0a8, 0xeec4a0, false},
    {Hair::Buns, Extra::None, 0x2a1a10, 0xf0b020, 0xfff0a0, 0xfadcc8, true},
    {Hair::Crew, Extra::Stubble, 0x121212, 0xe06a1a, 0xffd0a0, 0xd8a880, false},
    {Hair::Bob, Extra::Clip, 0x3a2418, 0x8a44c8, 0xe0c8ff, 0xf8dac4, true},
    {Hair::Band, Extra::Headband, 0xc8641a, 0xd8382c, 0xffd8b0, 0xf0c8a4, false},
    {Hair::Pigtails, Extra::Ears, 0x5a3014, 0xf08a20, 0xffe0b0, 0xf8d8c0, true},
    {Hair::Slick, Extra::Shades, 0x101010, 0x303038, 0xc0c8d8, 0xe4b890, false},
    {Hair::TopBun, Extra::Hairpin, 0x181010, 0x1f9c9a, 0xb8f0e8, 0xf8dcc8, true},
    {Hair::Scholar, Extra::Mustache, 0x202020, 0xe8e0d0, 0xd8d0b8, 0xeec8a8, false},
    {Hair::Ponytail, Extra::Freckles, 0x8a4a20, 0x30b8d8, 0xc0f0ff, 0xf8d8bc, true},
};

// Adds an ellipse to the current path without painting it: a unit circle is drawn under a scaled
// matrix. The matrix is restored before the caller strokes, so the pen keeps an even width, while
// the path itself survives cairo_restore. Two ellipses in a row are joined by a line, which
// encloses no area in a fill but would show in a stroke. Both radii must be non-zero, as cairo
// rejects a zero scale.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Draws the bust in a 100 x 100 box (head centred at 50, 44).
void DrawPerson(cairo_t* cr, int id) {
    // Ids count from 1 and wrap after 12, so 13 shows character 1 again. An id of 0 would give
    // index -1, so callers must pass 1 or more.
    const Person& p = kPeople[(id - 1) % 12];
    Rgba hair = Hex(p.hairColor), skin = Hex(p.skin), cloth = Hex(p.clothes);
    // Hair behind the head.
    SetColor(cr, hair);
    // These shapes have to be painted before the shoulders and the head, which then hide their
    // inner parts. Styles not named here have nothing behind the head.
    if (p.hair == Hair::Long) {
        RoundedRect(cr, 22, 30, 56, 62, 24);
        cairo_fill(cr);
    } else if (p.hair == Hair::Pigtails) {
        Ellipse(cr, 20, 58, 9, 18);
        Ellipse(cr, 80, 58, 9, 18);
        cairo_fill(cr);
    } else if (p.hair == Hair::Ponytail) {
        cairo_move_to(cr, 70, 30);
        cairo_curve_to(cr, 96, 34, 92, 66, 82, 76);
        cairo_curve_to(cr, 84, 60, 80, 44, 66, 40);
        cairo_fill(cr);
    } else if (p.hair == Hair::Scholar) {
        RoundedRect(cr, 28, 34, 44, 50, 14);
        cairo_fill(cr);
    }
    // Shoulders and clothes.
    cairo_move_to(cr, 14, 100);
    // The two curves mirror each other about x = 50 (14 and 86, 16 and 84, 30 and 70). The
    // shoulders end on the lower edge of the box at y = 100, where the callers' clip trims them.
    cairo_curve_to(cr, 16, 78, 30, 72, 50, 72);
    cairo_curve_to(cr, 70, 72, 84, 78, 86, 100);
    cairo_close_path(cr);
    FillVertical(cr, 72, 100, Lighter(cloth, 0.2), Darker(cloth, 0.25));
    // The light collar is a triangle from y = 72 down to 84. The neck is painted afterwards and
    // covers its upper middle down to y = 74.
    cairo_move_to(cr, 42, 72);
    cairo_line_to(cr, 50, 84);
    cairo_line_to(cr, 58, 72);
    cairo_close_path(cr);
    SetColor(cr, Lighter(cloth, 0.55));
    cairo_fill(cr);
    // Neck, ears, head.
    cairo_rectangle(cr, 44, 60, 12, 14);
    SetColor(cr, Darker(skin, 0.08));
    cairo_fill(cr);
    // The ears are centred on the sides of the head (50 - 21 = 29 and 50 + 21 = 71). The head
    // painted next covers the inner half of each.
    Ellipse(cr, 29, 46, 5, 7);
    Ellipse(cr, 71, 46, 5, 7);
    SetColor(cr, Darker(skin, 0.05));
    cairo_fill(cr);
    Ellipse(cr, 50, 44, 21, 24);
    FillRadial(cr, 46, 38, 30, Lighter(skin, 0.15), Darker(skin, 0.06));
    // Hair on top.
    SetColor(cr, hair);
    // The source colour was set back to the hair colour just above, since the skin fills changed
    // it. The styles fall into three groups: spikes, a short cap of hair, and the full fringe with
    // additions.
    switch (p.hair) {
    case Hair::Spiky:
        cairo_move_to(cr, 28, 40);
        // Seven spikes, each 7.3 wide, with tips alternating between y = 14 and y = 19. For i = 1,
        // x is 35.3, so the tip is at (38.9, 19) and the next valley at (42.6, 32).
        for (int i = 0; i <= 6; ++i) {
            double x = 28 + i * 7.3;
            cairo_line_to(cr, x + 3.6, 14 + (i % 2) * 5);
            cairo_line_to(cr, x + 7.3, 32);
        }
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case Hair::Messy:
    case Hair::Crew:
    case Hair::Slick:
    case Hair::Band:
    case Hair::Scholar:
        // Five styles share this cap, which runs over the crown and returns along a higher
        // hairline. They are told apart by tufts (Messy), by hair behind the head (Scholar) or by
        // their accessory.
        cairo_move_to(cr, 28, 42);
        cairo_curve_to(cr, 26, 16, 74, 16, 72, 42);
        cairo_curve_to(cr, 66, 30, 40, 28, 28, 42);
        cairo_fill(cr);
        if (p.hair == Hair::Messy) {
            // Each tuft is an open three-point path that the fill closes by itself. The four stand
            // 8 apart, starting at x = 36, 44, 52 and 60, and hang over the forehead.
            for (int i = 0; i < 4; ++i) {
                cairo_move_to(cr, 36 + i * 8, 26);
                cairo_line_to(cr, 40 + i * 8, 33);
                cairo_line_to(cr, 44 + i * 8, 25);
            }
            cairo_fill(cr);
        }
        break;
    default:
        // Long, buns, bob, pigtails, top bun, ponytail: full fringe.
        cairo_move_to(cr, 27, 48);
        cairo_curve_to(cr, 22, 14, 78, 14, 73, 48);
        cairo_curve_to(cr, 68, 34, 58, 30, 50, 32);
        cairo_curve_to(cr, 42, 30, 32, 34, 27, 48);
        cairo_fill(cr);
        // The fringe is shared, and the additions for Bob, Buns and TopBun are painted on it here.
        // Long, Pigtails and Ponytail need nothing more, because their extra hair is already
        // behind the head.
        if (p.hair == Hair::Bob) {
            RoundedRect(cr, 25, 34, 10, 30, 5);
            RoundedRect(cr, 65, 34, 10, 30, 5);
            cairo_fill(cr);
        }
        if (p.hair == Hair::Buns) {
            cairo_arc(cr, 32, 22, 9, 0, 2 * M_PI);
            cairo_arc(cr, 68, 22, 9, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        if (p.hair == Hair::TopBun) {
            cairo_arc(cr, 50, 14, 10, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        break;
    }
    // Eyes, brows, mouth, cheeks.
    double eyeY = 46;
    // The eyes are left out under the shades, whose lenses are painted over the same places later.
    if (p.extra != Extra::Shades) {
        for (double ex : {41.0, 59.0}) {
            Ellipse(cr, ex, eyeY, 3.2, p.woman ? 4.2 : 3.6);
            SetColor(cr, Hex(0x1a1410));
            cairo_fill(cr);
            // The small white glint sits up and to the right in both eyes, so the two look the
            // same way instead of mirroring each other.
            cairo_arc(cr, ex + 1, eyeY - 1.4, 1.1, 0, 2 * M_PI);
            SetColor(cr, Hex(0xffffff));
            cairo_fill(cr);
        }
    }
    // The round cap set here also applies to the mouth and to the accessories that are stroked,
    // because nothing below changes it.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColor(cr, Darker(hair, 0.1));
    cairo_set_line_width(cr, p.woman ? 1.4 : 2.4);
    cairo_move_to(cr, 36, 39);
    // The inner end of a brow is at y = 38 for women, above the outer end at 39, and at 39.5 for
    // men, just below it. This and the line width give the two their different expression.
    cairo_line_to(cr, 45, p.woman ? 38 : 39.5);
    cairo_move_to(cr, 55, p.woman ? 38 : 39.5);
    cairo_line_to(cr, 64, 39);
    cairo_stroke(cr);
    if (p.woman) {
        Ellipse(cr, 36, 54, 4.5, 2.6);
        Ellipse(cr, 64, 54, 4.5, 2.6);
        SetColor(cr, {0.95, 0.4, 0.45, 0.45});
        cairo_fill(cr);
    }
    cairo_move_to(cr, 43, 57);
    cairo_curve_to(cr, 46, 61, 54, 61, 57, 57);
    SetColor(cr, p.woman ? Hex(0xc83040) : Hex(0x7a3020));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Accessory.
    switch (p.extra) {
    case Extra::Star: {
        cairo_save(cr);
        cairo_translate(cr, 66, 86);
        for (int i = 0; i < 10; ++i) {
            // Ten corners, 36 degrees apart, alternate between radius 6 and 2.6. The first angle
            // is -90 degrees, which points up because y grows downwards, so i = 0 gives (0, -6).
            double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 2.6 : 6;
            if (i == 0) cairo_move_to(cr, std::cos(a) * r, std::sin(a) * r);
            else cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
        }
        cairo_close_path(cr);
        cairo_restore(cr);
        SetColor(cr, Hex(0xffd640));
        cairo_fill(cr);
        break;
    }
    case Extra::Flower:
        for (int i = 0; i < 5; ++i) {
            double a = i * 2 * M_PI / 5;
            cairo_arc(cr, 70 + std::cos(a) * 4.5, 26 + std::sin(a) * 4.5, 3.6, 0, 2 * M_PI);
        }
        SetColor(cr, Hex(0xff3060));
        cairo_fill(cr);
        cairo_arc(cr, 70, 26, 2.5, 0, 2 * M_PI);
        SetColor(cr, Hex(0xffe060));
        cairo_fill(cr);
        break;
    case Extra::Cap:
        cairo_move_to(cr, 27, 30);
        cairo_curve_to(cr, 28, 10, 72, 10, 73, 30);
        cairo_close_path(cr);
        SetColor(cr, Hex(0xd8382c));
        cairo_fill(cr);
        RoundedRect(cr, 22, 27, 38, 6, 3);
        SetColor(cr, Hex(0xa82018));
        cairo_fill(cr);
        break;
    case Extra::Stubble:
        // The patch covers y 54 to 66 and so lies over the mouth. Its alpha of 0.22 lets the mouth
        // drawn before show through.
        Ellipse(cr, 50, 60, 12, 6);
        SetColor(cr, {0.2, 0.15, 0.1, 0.22});
        cairo_fill(cr);
        break;
    case Extra::Clip:
        RoundedRect(cr, 60, 28, 12, 5, 2);
        SetColor(cr, Hex(0xffd640));
        cairo_fill(cr);
        break;
    case Extra::Headband:
        RoundedRect(cr, 27, 30, 46, 6, 3);
        SetColor(cr, Hex(0xf0f0f0));
        cairo_fill(cr);
        cairo_arc(cr, 50, 33, 3.4, 0, 2 * M_PI);
        SetColor(cr, Hex(0xd8382c));
        cairo_fill(cr);
        break;
    case Extra::Ears:
        for (double ex : {30.0, 70.0}) {
            cairo_move_to(cr, ex - 8, 26);
            cairo_line_to(cr, ex, 10);
            cairo_line_to(cr, ex + 8, 26);
            cairo_close_path(cr);
        }
        SetColor(cr, Hex(0xf08a20));
        cairo_fill(cr);
        break;
    case Extra::Shades:
        // The lenses end at 34 + 13 = 47 and begin again at 53, and the bridge below joins exactly
        // those two edges in the same colour.
        RoundedRect(cr, 34, 42, 13, 8, 3);
        RoundedRect(cr, 53, 42, 13, 8, 3);
        SetColor(cr, Hex(0x101018));
        cairo_fill(cr);
        cairo_move_to(cr, 47, 45);
        cairo_line_to(cr, 53, 45);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        break;
    case Extra::Hairpin:
        // The pin runs from (38, 8) to (62, 20), so its middle is (50, 14), the centre of the
        // TopBun circle. Moving the bun means moving the pin.
        cairo_move_to(cr, 38, 8);
        cairo_line_to(cr, 62, 20);
        SetColor(cr, Hex(0xe8c040));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_arc(cr, 38, 8, 3, 0, 2 * M_PI);
        SetColor(cr, Hex(0xd02a20));
        cairo_fill(cr);
        break;
    case Extra::Mustache:
        cairo_move_to(cr, 40, 55);
        cairo_curve_to(cr, 45, 51, 49, 53, 50, 54);
        cairo_curve_to(cr, 51, 53, 55, 51, 60, 55);
        SetColor(cr, hair);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
        break;
    case Extra::Freckles:
        for (double fx : {36.0, 39.0, 61.0, 64.0}) {
            cairo_arc(cr, fx, 52 + (int(fx) % 2), 0.9, 0, 2 * M_PI);
        }
        SetColor(cr, Hex(0xa05a30));
        cairo_fill(cr);
        break;
    case Extra::None:
        break;
    }
}

// Builds the picture in layers: a gold plate, the backdrop panel inside it, then the bust clipped
// to that panel. The rim shows because the panel is smaller by the inset on each side.
Surface Avatar(int id, int size) {
    Surface s = NewSurface(size, size);
    Canvas c(s);
    cairo_t* cr = *c;
    double r = size * 0.2;
    RoundedRect(cr, 0.5, 0.5, size - 1, size - 1, r);
    FillVertical(cr, 0, size, Hex(0xfff0a8), kGoldDark);
    // The rim is 5 percent of the size but at least 2 pixels: 4 for an avatar of 80, 2 for one of
    // 40.
    double inset = std::max(2.0, size * 0.05);
    RoundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, r * 0.8);
    Rgba back = Hex(kPeople[(id - 1) % 12].backdrop);
    FillRadial(cr, size / 2.0, size * 0.4, size * 0.7, Lighter(back, 0.3), back);
    cairo_save(cr);
    // The panel outline is built a second time as the clip, so the bust cannot paint over the gold
    // rim. cairo_restore removes the clip together with the scaling.
    RoundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, r * 0.8);
    cairo_clip(cr);
    double k = (size - 2 * inset) / 100.0;
    // Moves the bust down by 4 of its 100 units, which leaves room above tall hair and pushes the
    // end of the shoulders below the panel, where the clip cuts it. At size 80, k is 72 / 100 =
    // 0.72.
    cairo_translate(cr, inset, inset + 4 * k);
    cairo_scale(cr, k, k);
    DrawPerson(cr, id);
    cairo_restore(cr);
    return s;
}

Surface Portrait(int id) {
    const int w = 200, h = 260;
    Surface s = NewSurface(w, h);
    Canvas c(s);
    cairo_t* cr = *c;
    RoundedRect(cr, 1, 1, w - 2, h - 2, 20);
    FillVertical(cr, 0, h, Hex(0xfff0a8), kGoldDark);
    RoundedRect(cr, 7, 7, w - 14, h - 14, 16);
    Rgba back = Hex(kPeople[(id - 1) % 12].backdrop);
    FillVertical(cr, 7, h - 7, Lighter(back, 0.35), Darker(back, 0.15));
    cairo_save(cr);
    RoundedRect(cr, 7, 7, w - 14, h - 14, 16);
    cairo_clip(cr);
    // With scale 2.2 the head centre lands at x = -10 + 50 * 2.2 = 100, the middle of the picture.
    // The shoulders end at y = 40 + 220 = 260, past the panel edge at 253, so the bust runs to the
    // rim without a gap.
    cairo_translate(cr, -10, 40);
    cairo_scale(cr, 2.2, 2.2);
    DrawPerson(cr, id);
    cairo_restore(cr);
    return s;
}

// The product, 80, is the number of emoticons AddEmoticons makes, so each pairing of eyes and
// mouth appears once. Changing either count changes the picture behind existing names.
enum { kEyes = 10, kMouths = 8 };

void DrawEmoticon(cairo_t* cr, int n, double size) {
    // Splits n, from 1 to 80, into eyes that change with each step and a mouth that changes every
    // ten. The extra works out as -(eyes + mouth) modulo 8, so neighbours differ. For n = 37, eyes
    // are 6, mouth is 3 and extra is (252 + 3) % 8 = 7.
    int eyes = (n - 1) % kEyes, mouth = (n - 1) / kEyes, extra = ((n - 1) * 7 + (n - 1) / 10) % 8;
    double k = size / 48.0;
    // The scale is not undone at the end, so the caller has to pass a context it does not draw on
    // afterwards.
    cairo_scale(cr, k, k);
    // The slanted-brow eyes win over the mouth when both ask for a colour: n = 79 has eyes 8 and
    // mouth 7 and gets the orange face.
    Rgba face = eyes == 8 ? Hex(0xff8a5a) : mouth == 7 ? Hex(0xc8e070) : Hex(0xffd23c);
    cairo_arc(cr, 24, 24, 21, 0, 2 * M_PI);
    FillRadial(cr, 19, 17, 28, Lighter(face, 0.45), Darker(face, 0.15));
    cairo_arc(cr, 24, 24, 21, 0, 2 * M_PI);
    SetColor(cr, Darker(face, 0.45));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    Rgba ink = Hex(0x3a2008);
    // Eyes and mouths rely on this ink colour. An eye case that changes the colour must set it
    // back, or the second eye and the mouth would inherit it.
    SetColor(cr, ink);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2.2);
    for (int side = 0; side < 2; ++side) {
        double ex = side == 0 ? 16.5 : 31.5, ey = 20;
        switch (eyes) {
        case 0: Ellipse(cr, ex, ey, 2.4, 3.2); cairo_fill(cr); break;
        // Angles grow clockwise on the screen, so 1.1 to 1.9 pi is the upper part of the circle
        // and gives an arch. Case 9 uses 0.1 to 0.9 pi, the lower part.
        case 1: cairo_arc(cr, ex, ey + 2, 3.5, M_PI * 1.1, M_PI * 1.9); cairo_stroke(cr); break;
        case 2: cairo_move_to(cr, ex - 3.5, ey); cairo_line_to(cr, ex + 3.5, ey); cairo_stroke(cr); break;
        case 3:
            if (side == 0) { Ellipse(cr, ex, ey, 2.4, 3.2); cairo_fill(cr); }
            else { cairo_arc(cr, ex, ey + 2, 3.5, M_PI * 1.1, M_PI * 1.9); cairo_stroke(cr); }
            break;
        case 4:
            cairo_move_to(cr, ex, ey + 3.5);
            cairo_curve_to(cr, ex - 6, ey - 1, ex - 2, ey - 5, ex, ey - 1.5);
            cairo_curve_to(cr, ex + 2, ey - 5, ex + 6, ey - 1, ex, ey + 3.5);
            SetColor(cr, Hex(0xe8203c));
            cairo_fill(cr);
            SetColor(cr, ink);
            break;
        case 5:
            for (int i = 0; i < 10; ++i) {
                double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 1.6 : 4;
                if (i == 0) cairo_move_to(cr, ex + std::cos(a) * r, ey + std::sin(a) * r);
                else cairo_line_to(cr, ex + std::cos(a) * r, ey + std::sin(a) * r);
            }
            cairo_close_path(cr);
            SetColor(cr, Hex(0xffffff));
            // Keeps the path so that the same star can be outlined. The thinner pen for that
            // outline is set back to 2.2 afterwards for the other eye.
            cairo_fill_preserve(cr);
            SetColor(cr, Hex(0xe09010));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            cairo_set_line_width(cr, 2.2);
            SetColor(cr, ink);
            break;
        case 6:
            cairo_move_to(cr, ex - 3, ey - 3); cairo_line_to(cr, ex + 3, ey + 3);
            cairo_move_to(cr, ex + 3, ey - 3); cairo_line_to(cr, ex - 3, ey + 3);
            cairo_stroke(cr);
            break;
        case 7:
            cairo_arc(cr, ex, ey, 4.6, 0, 2 * M_PI);
            SetColor(cr, Hex(0xffffff));
            cairo_fill(cr);
            SetColor(cr, ink);
            cairo_arc(cr, ex + 0.8, ey + 0.8, 2.3, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        case 8:
            // Slants each brow down towards the nose. The left one runs from (12.5, 17) to (20.5,
            // 21), the right one from (27.5, 21) to (35.5, 17).
            cairo_move_to(cr, ex - 4, ey - (side ? -1 : 3) + 0);
            cairo_line_to(cr, ex + 4, ey - (side ? 3 : -1));
            cairo_stroke(cr);
            Ellipse(cr, ex, ey + 2.5, 2, 2);
            cairo_fill(cr);
            break;
        case 9:
            cairo_arc(cr, ex, ey - 1, 3.5, M_PI * 0.1, M_PI * 0.9);
            cairo_stroke(cr);
            break;
        }
    }
    cairo_set_line_width(cr, 2.2);
    switch (mouth) {
    case 0: cairo_arc(cr, 24, 27, 8, M_PI * 0.15, M_PI * 0.85); cairo_stroke(cr); break;
    case 1:
        cairo_move_to(cr, 15, 29);
        cairo_curve_to(cr, 17, 40, 31, 40, 33, 29);
        cairo_close_path(cr);
        SetColor(cr, Hex(0x8a1a10));
        cairo_fill(cr);
        break;
    case 2: cairo_arc(cr, 24, 39, 7, M_PI * 1.2, M_PI * 1.8); cairo_stroke(cr); break;
    case 3: Ellipse(cr, 24, 33, 3.6, 4.4); SetColor(cr, Hex(0x8a1a10)); cairo_fill(cr); break;
    case 4:
        cairo_arc(cr, 24, 28, 7, M_PI * 0.15, M_PI * 0.85);
        cairo_stroke(cr);
        Ellipse(cr, 26, 35.5, 3.4, 3);
        SetColor(cr, Hex(0xf05a70));
        cairo_fill(cr);
        break;
    case 5: cairo_move_to(cr, 17, 33); cairo_line_to(cr, 31, 33); cairo_stroke(cr); break;
    case 6:
        cairo_move_to(cr, 16, 33);
        // The points are (20, 30.8), (24, 33), (28, 30.8) and (32, 33), a zigzag that starts and
        // ends at the same height.
        for (int i = 1; i <= 4; ++i) cairo_line_to(cr, 16 + i * 4, 33 + (i % 2 ? -2.2 : 0));
        cairo_stroke(cr);
        break;
    case 7:
        RoundedRect(cr, 16, 29, 16, 8, 3);
        SetColor(cr, Hex(0xffffff));
        cairo_fill_preserve(cr);
        SetColor(cr, ink);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        cairo_move_to(cr, 16, 33);
        cairo_line_to(cr, 32, 33);
        cairo_stroke(cr);
        break;
    }
    switch (extra) {
    case 1:
        Ellipse(cr, 11, 28, 4, 2.4);
        Ellipse(cr, 37, 28, 4, 2.4);
        SetColor(cr, {1, 0.3, 0.4, 0.5});
        cairo_fill(cr);
        break;
    case 2:
        cairo_move_to(cr, 14, 25);
        cairo_curve_to(cr, 10, 31, 12, 35, 14, 35);
        cairo_curve_to(cr, 16, 35, 18, 31, 14, 25);
        SetColor(cr, Hex(0x50a8f0));
        cairo_fill(cr);
        break;
    case 3:
        cairo_move_to(cr, 38, 6);
        cairo_curve_to(cr, 33, 13, 35, 17, 38, 17);
        cairo_curve_to(cr, 41, 17, 43, 13, 38, 6);
        SetColor(cr, Hex(0x80c8ff));
        cairo_fill(cr);
        break;
    case 4:
        cairo_set_line_width(cr, 2);
        SetColor(cr, Hex(0xe02020));
        // One arm is drawn four times in quarter turns about (38, 9). The points are fixed in the
        // path as they are added, so a single stroke after the loop paints all four arms.
        for (int i = 0; i < 4; ++i) {
            cairo_save(cr);
            cairo_translate(cr, 38, 9);
            cairo_rotate(cr, i * M_PI / 2);
            cairo_move_to(cr, 1.5, 1.5);
            cairo_curve_to(cr, 2, 4, 4, 4, 5, 5);
            cairo_restore(cr);
        }
        cairo_stroke(cr);
        break;
    case 5:
        cairo_move_to(cr, 40, 12);
        cairo_curve_to(cr, 34, 7, 37, 2, 40, 5);
        cairo_curve_to(cr, 43, 2, 46, 7, 40, 12);
        SetColor(cr, Hex(0xff3a5a));
        cairo_fill(cr);
        break;
    case 6: {
        TextStyle z;
        z.face = Face::SansBold;
        z.size = 9;
        z.color = Hex(0x4060c0);
        DrawTextCentered(cr, "z", z, 39, 9);
        z.size = 7;
        DrawTextCentered(cr, "z", z, 44, 4);
        break;
    }
    case 7:
        for (int i = 0; i < 4; ++i) {
            cairo_save(cr);
            cairo_translate(cr, 9, 9);
            cairo_rotate(cr, i * M_PI / 2);
            cairo_move_to(cr, 0, -5);
            cairo_line_to(cr, 1.2, -1.2);
            cairo_line_to(cr, 0, 0);
            cairo_line_to(cr, -1.2, -1.2);
            cairo_close_path(cr);
            cairo_restore(cr);
        }
        SetColor(cr, Hex(0xffe040));
        cairo_fill(cr);
        break;
    // Extra 0 lands here and leaves the face plain, as for n = 1.
    default:
        break;
    }
}

}  // namespace

void AddAvatars(Sheet& sheet) {
    for (int id = 1; id <= 12; ++id) sheet.Add("ico_" + std::to_string(id) + ".png", Avatar(id, 80));
}

// The "ico_s" prefix keeps these names apart from the large avatars, so both sets can live in one
// sheet without a duplicate name.
void AddSmallAvatars(Sheet& sheet) {
    for (int id = 1; id <= 12; ++id) sheet.Add("ico_s" + std::to_string(id) + ".png", Avatar(id, 40));
}

void AddPortraits(Sheet& sheet) {
    for (int id = 1; id <= 12; ++id) sheet.Add("show_" + std::to_string(id) + ".png", Portrait(id));
}

void AddEmoticons(Sheet& sheet) {
    for (int n = 1; n <= 80; ++n) {
        Surface s = NewSurface(48, 48);
        {
            // The inner block ends the drawing context before the finished picture is handed to
            // the sheet.
            Canvas c(s);
            DrawEmoticon(*c, n, 48);
        }
        sheet.Add("e" + std::to_string(n) + ".png", s);
    }
}

}  // namespace assetgen
