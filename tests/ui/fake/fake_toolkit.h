#pragma once
// A toolkit that records what the windows ask of it, so the handlers' order of steps can be
// tested without any window system.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calc/pass.h"
#include "ui/toolkit.h"

namespace harmcalc::ui {

class TextBox {
  public:
    std::string name;
    std::string text;
};

class Label {
  public:
    std::string name;
    std::string caption;
};

class CommandButton {
  public:
    std::string name;
    std::function<void()> click;
};

class ListBox {
  public:
    std::string name;
    std::vector<std::string> rows;
    std::int16_t selected = -1;
};

struct Form::NativeParts {
    std::map<std::string, TextBox, std::less<>> boxes;
    std::map<std::string, Label, std::less<>> labels;
    std::map<std::string, CommandButton, std::less<>> buttons;
    std::map<std::string, ListBox, std::less<>> lists;
    std::function<void()> on_frame_close;
    bool visible = false;
};

namespace fake {

// Every toolkit call the windows made, in order, one line each ("Show Form2", "Text Text1",
// "Caption Label9 2.62", "Warn PP <text>", "End").
std::vector<std::string>& Calls();
// ShownValue at each caption written, in order: a display path ends with its caption before the
// next coefficient enters ShownValue.
std::vector<float>& ShownValueAtEachCaption();

// Each pass a window handed to the toolkit: its window, its analysis and status, and how many
// calls had been made before it.
struct HandedPass {
    std::string form;
    HarmonicResult result;
    PassStatus status;
    std::size_t after_calls;
};
std::vector<HandedPass>& Passes();

// What a user does.
void Type(Form& form, const std::string& box, const std::string& text);
void Select(Form& form, const std::string& list, std::int16_t row);
void Click(Form& form, const std::string& button);
void CloseByFrame(Form& form);

[[nodiscard]] bool Visible(const Form& form);
[[nodiscard]] const ListBox& List(const Form& form, const std::string& name);

}  // namespace fake
}  // namespace harmcalc::ui
