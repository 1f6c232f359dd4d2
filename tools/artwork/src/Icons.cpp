/*
 * Draws each icon as filled and stroked cairo paths on fixed coordinates in a 32 x 32 square. The
 * public functions set a colour and build on shared helpers for stars, pages and check marks,
 * painting from back to front. Line width, line caps and fill rule are not restored afterwards, so
 * a caller that draws several icons on one context has to save and restore its state between them.
 */
#include "Icons.h"

#include <cmath>

namespace artwork {
namespace {

constexpr double kPi = 3.14159265358979323846;

void SealRed(cairo_t* cr) { cairo_set_source_rgb(cr, 0.82, 0.11, 0.13); }
void Ink(cairo_t* cr) { cairo_set_source_rgb(cr, 0.20, 0.24, 0.30); }
void Blue(cairo_t* cr) { cairo_set_source_rgb(cr, 0.16, 0.44, 0.80); }

// Fills a five-pointed star in the current colour. Ten points alternate between the outer and the
// inner radius in steps of 36 degrees; with outer 7.5 the inner radius is 3.
void Star(cairo_t* cr, double cx, double cy, double outer) {
  const double inner = outer * 0.40;
  for (int i = 0; i < 10; ++i) {
    const double radius = i % 2 == 0 ? outer : inner;
    // y grows downwards, so -90 degrees puts the first point at the top.
    const double angle = -kPi / 2 + i * kPi / 5;
    const double x = cx + radius * std::cos(angle);
    const double y = cy + radius * std::sin(angle);
    i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  cairo_fill(cr);
}

// A page with a folded corner.
void Page(cairo_t* cr, double x, double y, double w, double h) {
  const double fold = w * 0.3;
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w - fold, y);
  cairo_line_to(cr, x + w, y + fold);
  cairo_line_to(cr, x + w, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  // Keeps the path, so the same outline can be stroked in ink over the white.
  cairo_fill_preserve(cr);
  Ink(cr);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_move_to(cr, x + w - fold, y);
  cairo_line_to(cr, x + w - fold, y + fold);
  cairo_line_to(cr, x + w, y + fold);
  cairo_stroke(cr);
}

// Strokes in the colour the caller has set. All measures follow size: at 14 the line is 3.08 wide.
void Check(cairo_t* cr, double x, double y, double size) {
  cairo_set_line_width(cr, size * 0.22);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, x, y + size * 0.5);
  cairo_line_to(cr, x + size * 0.38, y + size * 0.85);
  cairo_line_to(cr, x + size, y + size * 0.1);
  cairo_stroke(cr);
}

}  // namespace

void DrawSeal(cairo_t* cr) {
  SealRed(cr);
  cairo_set_line_width(cr, 2.6);
  // With half the line width the ring reaches 14.3 from the centre, which keeps it inside the
  // square.
  cairo_arc(cr, 16, 16, 13, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.0);
  cairo_arc(cr, 16, 16, 10, 0, 2 * kPi);
  cairo_stroke(cr);
  Star(cr, 16, 16, 7.5);
}

void DrawBatchVerify(cairo_t* cr) {
  Page(cr, 9, 3, 16, 20);
  // Drawn second, so its white fill covers part of the page behind.
  Page(cr, 5, 8, 16, 20);
  cairo_set_source_rgb(cr, 0.13, 0.60, 0.27);
  Check(cr, 13, 16, 14);
}

void DrawSettings(cairo_t* cr) {
  Ink(cr);
  const int teeth = 8;
  for (int i = 0; i < teeth * 2; ++i) {
    const double radius = i % 2 == 0 ? 14 : 11;
    // Each of the 16 arcs spans 22.5 degrees. Starting half an arc early, at -11.25, centres the
    // first tooth on angle 0; cairo joins successive arcs with straight lines, which form the
    // flanks of the teeth.
    const double from = i * kPi / teeth - kPi / (teeth * 2);
    cairo_arc(cr, 16, 16, radius, from, from + kPi / teeth);
  }
  cairo_close_path(cr);
  // Without a new sub-path, a line would run from the rim to the hole.
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 16, 16, 5, 2 * kPi, 0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
}

void DrawAbout(cairo_t* cr) {
  Blue(cr);
  cairo_arc(cr, 16, 16, 14, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_arc(cr, 16, 9.5, 2.2, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_rectangle(cr, 14, 13.5, 4, 11);
  cairo_fill(cr);
}

void DrawQRCode(cairo_t* cr) {
  Ink(cr);
  // Three finder squares and a fixed scatter of modules.
  const double finders[3][2] = {{3, 3}, {19, 3}, {3, 19}};
  for (const auto& f : finders) {
    cairo_rectangle(cr, f[0], f[1], 10, 10);
    // Under the even-odd rule this inner square is left empty, so a ring 2 units thick remains
    // around it.
    cairo_rectangle(cr, f[0] + 2, f[1] + 2, 6, 6);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_rectangle(cr, f[0] + 3.5, f[1] + 3.5, 3, 3);
    cairo_fill(cr);
  }
  const int modules[][2] = {{19, 19}, {23, 19}, {27, 21}, {21, 23}, {25, 25}, {19, 27}, {27, 27}, {23, 27}, {15, 5}, {15, 11}, {5, 15}, {11, 15}, {15, 15}, {15, 21}, {15, 27}};
  for (const auto& m : modules) cairo_rectangle(cr, m[0], m[1], 2.5, 2.5);
  cairo_fill(cr);
}

void DrawCrossPage(cairo_t* cr) {
  Page(cr, 2, 5, 14, 22);
  // The pages meet at x = 16, which is also the centre of the seal.
  Page(cr, 16, 5, 14, 22);
  // One seal across the joint of the two pages.
  SealRed(cr);
  cairo_set_line_width(cr, 2.0);
  cairo_arc(cr, 16, 16, 7.5, 0, 2 * kPi);
  cairo_stroke(cr);
  Star(cr, 16, 16, 4.5);
}

void DrawAccount(cairo_t* cr) {
  Blue(cr);
  cairo_arc(cr, 16, 10, 6, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_move_to(cr, 4, 29);
  // The control points lie at y = 19, but the curve only rises to 21.5, so the shoulders stay
  // clear of the head, which ends at 16.
  cairo_curve_to(cr, 4, 19, 28, 19, 28, 29);
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace artwork
