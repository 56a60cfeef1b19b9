#pragma once
// What a window test does to a backend, as a user and a screen reader would: find a control,
// type, click, press a key, read a text, the focus, a place, the warnings. Each backend's suite
// links one driver (MakeWindowDriver); the behaviour tests over it are written once.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ui/forms.h"
#include "ui/main_window.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"
#include "ui/toolkit.h"

namespace harmcalc::ui::testing_support {

enum class Key { Tab, Return, KeypadEnter, Space, Escape, Up, Down, Home, End };

struct Modifiers {
    bool shift = false;
    bool control = false;
};

// A rectangle in twips at 96 dpi, relative to the window's client area.
struct Place {
    int left, top, width, height;
    bool operator==(const Place&) const = default;
};
inline void PrintTo(const Place& place, std::ostream* out) {
    *out << place.width << " x " << place.height << " at (" << place.left << ", " << place.top
         << ")";
}

class WindowDriver {
  public:
    virtual ~WindowDriver() = default;

    // Shows a window and lets it settle until it is active, as a user finds it.
    virtual void ShowAndActivate(Form& form) = 0;
    // Types into a box as a user does: the box takes the focus, its text is selected and
    // replaced key by key.
    virtual void TypeInto(Form& form, std::string_view box, std::string_view text) = 0;
    // Types into whatever has the focus.
    virtual void TypeAtTheFocus(std::string_view text) = 0;
    // A click of the mouse on a button.
    virtual void Click(Form& form, std::string_view button) = 0;
    // A click of the mouse on a row of a list, scrolled into view first.
    virtual void ClickRow(Form& form, std::string_view list, int row, Modifiers modifiers) = 0;
    // A key pressed and released on the focused control.
    virtual void Press(Key key, Modifiers modifiers) = 0;
    // Closing the window by its frame (the close box).
    virtual void CloseByFrame(Form& form) = 0;
    // Resizes the window's frame to width x height pixels.
    virtual void ResizeFrame(Form& form, int width, int height) = 0;

    // What a control shows: a caption, a box's text, a label's (perhaps elided) text.
    [[nodiscard]] virtual std::string Text(const Form& form, std::string_view control) = 0;
    [[nodiscard]] virtual std::string Tooltip(const Form& form, std::string_view control) = 0;
    // The name a screen reader announces, where the platform's services can be asked.
    [[nodiscard]] virtual std::optional<std::string> AccessibleName(const Form& form,
                                                                    std::string_view control) = 0;
    // Selects the whole text of a result label and copies it: what the clipboard then holds.
    [[nodiscard]] virtual std::string CopyOfResult(Form& form, std::string_view label) = 0;
    // Whether the text a label shows fits inside it, in the font it is drawn with.
    [[nodiscard]] virtual bool TextFits(const Form& form, std::string_view label) = 0;
    // The layout name of the control with the keyboard focus, "(none)" without one.
    [[nodiscard]] virtual std::string FocusName(const Form& form) = 0;
    [[nodiscard]] virtual Place PlaceOf(const Form& form, std::string_view control) = 0;
    [[nodiscard]] virtual Place ClientArea(const Form& form) = 0;
    [[nodiscard]] virtual Place Frame(const Form& form) = 0;  // pixels, on the screen
    [[nodiscard]] virtual int ChildCount(const Form& form) = 0;
    [[nodiscard]] virtual bool Visible(const Form& form) = 0;
    [[nodiscard]] virtual std::string Title(const Form& form) = 0;

    // Runs the event loop with action as its first event; true when End stopped it (and
    // nothing else did, such as closing the last window) before a guard of ten seconds.
    [[nodiscard]] virtual bool EventLoopEndsAfter(const std::function<void()>& action) = 0;
    // Runs the event loop for while_ms with action as its first event; true when it was still
    // running then.
    [[nodiscard]] virtual bool EventLoopRunsOnAfter(const std::function<void()>& action,
                                                    int while_ms) = 0;
};

// Whether the control called name shows a result, as its window's layout says.
[[nodiscard]] inline bool IsResult(const Form& form, std::string_view name) {
    for (const ControlLayout& control : form.Layout().controls) {
        if (control.name == name)
            return ShowsAResult(control);
    }
    return false;
}

// The backend's driver; each suite links one.
std::unique_ptr<WindowDriver> MakeWindowDriver();

struct ShownWarning {
    std::string title;
    std::string text;
};

// Every behaviour test: a fresh set of windows, warnings recorded instead of shown.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetWarningSink([this](Form&, std::string_view title, std::string_view text) {
            warnings_.push_back({std::string(title), std::string(text)});
        });
        driver_ = MakeWindowDriver();
        program_ = std::make_unique<Program>();
    }
    void TearDown() override {
        program_.reset();
        driver_.reset();
        SetWarningSink({});
    }

    // A fresh program, as after a restart.
    void Restart() {
        program_.reset();
        program_ = std::make_unique<Program>();
    }

    [[nodiscard]] Form& Open(const std::string& name) {
        if (name == "Form1")
            return program_->Form1();
        if (name == "Form2")
            return program_->Form2();
        return program_->Form3();
    }

    // Types texts into Text1, Text2, ... in turn.
    void TypeBoxes(Form& form, const std::vector<std::string>& texts) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            driver_->TypeInto(form, "Text" + std::to_string(i + 1), texts[i]);
    }
    [[nodiscard]] std::vector<std::string> BoxTexts(Form& form, std::size_t count) {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < count; ++i)
            texts.push_back(driver_->Text(form, "Text" + std::to_string(i + 1)));
        return texts;
    }
    // The names of the result labels, in the order the window shows them.
    [[nodiscard]] static std::vector<std::string> ResultLabels(const Form& form) {
        std::vector<std::string> names;
        for (const ControlLayout& control : form.Layout().controls) {
            if (ShowsAResult(control))
                names.emplace_back(control.name);
        }
        return names;
    }
    // What the result labels show.
    [[nodiscard]] std::vector<std::string> Results(const Form& form) {
        std::vector<std::string> shown;
        for (const std::string& name : ResultLabels(form))
            shown.push_back(driver_->Text(form, name));
        return shown;
    }
    void Press(Key key, Modifiers modifiers = {}) { driver_->Press(key, modifiers); }

    std::unique_ptr<WindowDriver> driver_;
    std::unique_ptr<Program> program_;
    std::vector<ShownWarning> warnings_;
};

}  // namespace harmcalc::ui::testing_support
