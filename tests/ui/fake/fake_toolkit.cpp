#include "tests/ui/fake/fake_toolkit.h"

#include "calc/display_path.h"

#include <cassert>
#include <string>
#include <string_view>
#include <vector>

namespace harmcalc::ui {

namespace {

template <class Control>
Control& Named(std::map<std::string, Control, std::less<>>& controls, std::string_view name) {
    const auto found = controls.find(name);
    assert(found != controls.end());
    return found->second;
}

void Record(std::string call) {
    fake::Calls().push_back(std::move(call));
}

}  // namespace

Form::Form(const FormLayout& layout) : layout_(layout), native_(std::make_unique<NativeParts>()) {
    for (const ControlLayout& control : layout.controls) {
        const std::string name(control.name);
        switch (control.kind) {
            case ControlKind::TextBox:
                native_->boxes[name] = TextBox{name, std::string(control.caption)};
                break;
            case ControlKind::Label:
                native_->labels[name] = Label{name, std::string(control.caption)};
                break;
            case ControlKind::CommandButton:
                native_->buttons[name] = CommandButton{name, {}};
                break;
            case ControlKind::ListBox:
                native_->lists[name] = ListBox{name, {}, -1};
                break;
            case ControlKind::Image:
                break;
        }
    }
}

Form::~Form() = default;

TextBox& Form::TextBoxNamed(std::string_view name) const {
    return Named(native_->boxes, name);
}
Label& Form::LabelNamed(std::string_view name) const {
    return Named(native_->labels, name);
}
CommandButton& Form::ButtonNamed(std::string_view name) const {
    return Named(native_->buttons, name);
}
ListBox& Form::ListNamed(std::string_view name) const {
    return Named(native_->lists, name);
}

void Show(Form& form) {
    form.Native().visible = true;
    Record("Show " + std::string(form.Layout().name));
}

void Hide(Form& form) {
    form.Native().visible = false;
    Record("Hide " + std::string(form.Layout().name));
}

void End() {
    Record("End");
}

std::string Text(const TextBox& box) {
    Record("Text " + box.name);
    return box.text;
}

void SetCaption(Label& label, std::string_view caption) {
    label.caption = caption;
    fake::ShownValueAtEachCaption().push_back(ShownValue);
    Record("Caption " + label.name + " " + label.caption);
}

void PassShown(Form& form, const PassReport& pass) {
    fake::Passes().push_back(
        {std::string(form.Layout().name), pass.result, pass.status, fake::Calls().size()});
}

std::int16_t ListIndex(const ListBox& list) {
    Record("ListIndex " + list.name);
    return list.selected;
}

void SetRows(ListBox& list, std::span<const std::string_view> rows) {
    list.rows.assign(rows.begin(), rows.end());
    list.selected = -1;
}

void OnClick(CommandButton& button, std::function<void()> handler) {
    button.click = std::move(handler);
}

void OnFrameClose(Form& form, std::function<void()> handler) {
    form.Native().on_frame_close = std::move(handler);
}

void ShowWarningBox(Form& parent, std::string_view title, std::string_view text) {
    (void)parent;
    Record("Warn " + std::string(title) + " " + std::string(text));
}

// The handlers' steps do not depend on it; results read with a full stop.
std::string_view RegionalDecimalSeparator() {
    return ".";
}

struct Application::Native {};

Application::Application(int&, char**) : native_(std::make_unique<Native>()) {}
Application::~Application() = default;
int Application::Run() {
    return 0;
}

namespace fake {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

std::vector<HandedPass>& Passes() {
    static std::vector<HandedPass> passes;
    return passes;
}

std::vector<float>& ShownValueAtEachCaption() {
    static std::vector<float> values;
    return values;
}

void Type(Form& form, const std::string& box, const std::string& text) {
    form.TextBoxNamed(box).text = text;
}

void Select(Form& form, const std::string& list, std::int16_t row) {
    form.ListNamed(list).selected = row;
}

void Click(Form& form, const std::string& button) {
    const auto& handler = form.ButtonNamed(button).click;
    assert(handler);
    handler();
}

void CloseByFrame(Form& form) {
    if (form.Native().on_frame_close) {
        form.Native().on_frame_close();
    } else {
        form.Native().visible = false;
    }
}

bool Visible(const Form& form) {
    return form.Native().visible;
}

const ListBox& List(const Form& form, const std::string& name) {
    return form.ListNamed(name);
}

}  // namespace fake
}  // namespace harmcalc::ui
