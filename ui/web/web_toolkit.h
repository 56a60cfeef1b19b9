#pragma once
// The browser backend of the window toolkit. The page's script (bridge.js) owns the elements;
// this side knows each control by the number of its element and asks the script, through the
// WebAssembly imports of web_toolkit.cpp, to make, place, show and read them. Clicks come back
// through the exported harmcalc_click.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/pass.h"
#include "ui/toolkit.h"

namespace harmcalc::ui {

namespace web {

// The number by which the page's script knows an element; 0 is none.
using ElementId = std::int32_t;

// What every control keeps: its name in the layout and its element.
struct Element {
    std::string_view name;
    ElementId id = 0;
};

}  // namespace web

class TextBox : public web::Element {};

class Label : public web::Element {
  public:
    std::string caption;  // as last set, for the view of a stage
};

class CommandButton : public web::Element {
  public:
    Form* form = nullptr;
    std::function<void()> on_click;
};

class ListBox : public web::Element {};

struct Form::NativeParts {
    web::ElementId element = 0;
    web::ElementId first_focusable = 0;
    std::function<void()> on_frame_close;
    std::vector<std::unique_ptr<TextBox>> boxes;
    std::vector<std::unique_ptr<Label>> labels;
    std::vector<std::unique_ptr<CommandButton>> buttons;
    std::vector<std::unique_ptr<ListBox>> lists;
    std::vector<const Label*> results;  // the labels that show results, in tab order
    // The analysis of the pass the last click ran, as the window handed it over: the view of
    // the stage below the window is drawn from it. None when the click ran no pass.
    struct Pass {
        HarmonicResult result;
        PassStatus status = PassStatus::Undefined;
    };
    std::optional<Pass> last_pass;
};

}  // namespace harmcalc::ui
