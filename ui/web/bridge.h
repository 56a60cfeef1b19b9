#pragma once
// The page's script, as the backend calls it: each call makes, changes or reads elements and
// returns at once. Texts travel as UTF-8 bytes and their sizes.

#include <cstddef>

#include "ui/web/web_toolkit.h"

#define HARMCALC_BRIDGE(name) __attribute__((import_module("harmcalc"), import_name(#name)))

namespace harmcalc::ui::web::bridge {

extern "C" {

// A window: its frame titled caption and a client area of width x height CSS pixels.
HARMCALC_BRIDGE(form_create)
void form_create(ElementId form, const char* name, std::size_t name_size, const char* caption,
                 std::size_t caption_size, int width, int height);
// A control of a form, placed in CSS pixels; kind is a ControlKind, points 0 for the page's
// default font of that kind of control.
HARMCALC_BRIDGE(control_create)
void control_create(ElementId form, ElementId control, int kind, const char* name,
                    std::size_t name_size, const char* caption, std::size_t caption_size, int left,
                    int top, int width, int height, double points, int centred, int result);
// title names control; name, when not empty, replaces the title's text as the announced name.
HARMCALC_BRIDGE(title_link)
void title_link(ElementId title, ElementId control, const char* name, std::size_t name_size);
HARMCALC_BRIDGE(form_show) void form_show(ElementId form, ElementId focus);
HARMCALC_BRIDGE(form_hide) void form_hide(ElementId form);
// The ended state: text, and a link to start again.
HARMCALC_BRIDGE(page_end)
void page_end(const char* text, std::size_t text_size, const char* link, std::size_t link_size);
// A box's text in UTF-8: its size, then the bytes into out.
HARMCALC_BRIDGE(text_size) std::size_t text_size(ElementId box);
HARMCALC_BRIDGE(text_copy) void text_copy(char* out);
HARMCALC_BRIDGE(caption_set)
void caption_set(ElementId label, const char* text, std::size_t text_size);
HARMCALC_BRIDGE(list_index) int list_index(ElementId list);
HARMCALC_BRIDGE(list_clear) void list_clear(ElementId list);
HARMCALC_BRIDGE(list_add) void list_add(ElementId list, const char* row, std::size_t row_size);
// The page's modal dialog over form: title, text and one button.
HARMCALC_BRIDGE(warning_show)
void warning_show(ElementId form, const char* title, std::size_t title_size, const char* text,
                  std::size_t text_size, const char* button, std::size_t button_size);
// The decimal separator of the browser's language, into out; its size.
HARMCALC_BRIDGE(decimal_separator)
std::size_t decimal_separator(char* out, std::size_t capacity);
// Leaves the program's stack as it stands and gives the page back to the browser's own event
// loop: the windows and everything start-up made stay alive in memory for the clicks to come.
[[noreturn]] HARMCALC_BRIDGE(hand_over) void hand_over();
// The view of a stage below a calculation window: a place kept for it, the picture (SVG text)
// with its name, its figures one by one, or nothing.
HARMCALC_BRIDGE(stage_create) void stage_create(ElementId form);
HARMCALC_BRIDGE(stage_picture)
void stage_picture(ElementId form, const char* svg, std::size_t svg_size, const char* name,
                   std::size_t name_size);
HARMCALC_BRIDGE(stage_figure)
void stage_figure(ElementId form, const char* term, std::size_t term_size, const char* value,
                  std::size_t value_size);
// The shown case as one tab-separated line of the companion's batch, offered for copying.
HARMCALC_BRIDGE(stage_line)
void stage_line(ElementId form, const char* line, std::size_t line_size);
HARMCALC_BRIDGE(stage_clear) void stage_clear(ElementId form);
}

}  // namespace harmcalc::ui::web::bridge
