/*
 * Turns the toolkit's windows, controls and clicks into calls to the page's script, and keeps on
 * this side the objects that handlers work with. Building a form numbers its elements, creates
 * them on the page and then links titles to controls. From there a click drives everything: the
 * exported entry finds the button by number, runs its handler, and redraws the stage view from the
 * pass and captions the handler left behind. The element counter, the button table and the ended
 * flag are shared by all forms.
 */
#include "ui/web/web_toolkit.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <string>
#include <unordered_map>

#include "ui/web/bridge.h"
#include "ui/web/stage_view.h"

namespace harmcalc::ui {

namespace {

using web::ElementId;
namespace bridge = web::bridge;

constexpr std::string_view kEndedText = "Расчёт завершён.";
constexpr std::string_view kStartAgainLink = "Начать заново";
constexpr std::string_view kWarningButton = "ОК";

// Forms and controls draw on one sequence. It is raised before use, so numbers start at 1 and 0
// stays free for none: a first form with two controls takes 1, 2 and 3, and the next form takes 4.
ElementId next_element = 0;
bool ended = false;

ElementId NewElement() {
    return ++next_element;
}

// Holds plain pointers to buttons that their forms own, so an entry must go before its button
// does; the Form destructor sees to that.
std::unordered_map<ElementId, CommandButton*>& ButtonsByElement() {
    static std::unordered_map<ElementId, CommandButton*> buttons;
    return buttons;
}

bool TakesFocus(ControlKind kind) {
    return kind == ControlKind::TextBox || kind == ControlKind::CommandButton ||
           kind == ControlKind::ListBox;
}

// The name must exist among controls of this kind: asking for a label's name in the boxes trips
// the assert.
template <class Control>
Control& Named(const std::vector<std::unique_ptr<Control>>& controls, std::string_view name) {
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [&](const auto& control) { return control->name == name; });
    assert(found != controls.end());
    return **found;
}

// The name is kept as a view, so the layout's text must outlive the control.
template <class Control>
ElementId Add(std::vector<std::unique_ptr<Control>>& controls, std::string_view name) {
    auto control = std::make_unique<Control>();
    control->name = name;
    control->id = NewElement();
    const ElementId id = control->id;
    controls.push_back(std::move(control));
    return id;
}

}  // namespace

Form::Form(const FormLayout& layout) : layout_(layout), native_(std::make_unique<NativeParts>()) {
    NativeParts& native = *native_;
    native.element = NewElement();
    bridge::form_create(native.element, layout.name.data(), layout.name.size(),
                        layout.caption.data(), layout.caption.size(), TwipsToPixels(layout.width),
                        TwipsToPixels(layout.height));

    // Collects the numbers by name for the title links below; a title naming a control absent from
    // here makes at() throw.
    std::unordered_map<std::string_view, ElementId> elements;
    // Made in TabIndex order: the page tabs in the order of its elements.
    for (const ControlLayout* control : InTabOrder(layout)) {
        ElementId id = 0;
        switch (control->kind) {
            case ControlKind::TextBox:
                id = Add(native.boxes, control->name);
                break;
            case ControlKind::Label:
                id = Add(native.labels, control->name);
                // The pointer stays good as more labels are added, because the vector moves the
                // owning pointers and not the labels themselves.
                if (ShowsAResult(*control))
                    native.results.push_back(native.labels.back().get());
                break;
            case ControlKind::CommandButton: {
                id = Add(native.buttons, control->name);
                // Lets a click, which brings just a button number, find the form whose pass and
                // results it concerns.
                native.buttons.back()->form = this;
                ButtonsByElement()[id] = native.buttons.back().get();
                break;
            }
            case ControlKind::ListBox:
                id = Add(native.lists, control->name);
                break;
            case ControlKind::Image:
                // An image gets a number for the page but no object here, so it cannot be looked
                // up by name later.
                id = NewElement();
                break;
        }
        elements[control->name] = id;
        bridge::control_create(native.element, id, static_cast<int>(control->kind),
                               control->name.data(), control->name.size(), control->caption.data(),
                               control->caption.size(), TwipsToPixels(control->left),
                               TwipsToPixels(control->top), TwipsToPixels(control->width),
                               TwipsToPixels(control->height), control->font_points,
                               control->centred ? 1 : 0, ShowsAResult(*control) ? 1 : 0);
        // The loop runs in tab order, so the first match is where focus starts; it stays 0 if
        // nothing takes focus.
        if (native.first_focusable == 0 && TakesFocus(control->kind))
            native.first_focusable = id;
    }

    // Linked after the loop above, since both ends of a link need their numbers first.
    for (const TitleLayout& title : layout.titles) {
        const auto control =
            std::find_if(layout.controls.begin(), layout.controls.end(),
                         [&](const ControlLayout& c) { return c.name == title.control; });
        // A result reads as its value; its title comes by the label's relation alone.
        const std::string_view name = control != layout.controls.end() && ShowsAResult(*control)
                                          ? std::string_view{}
                                          : AccessibleName(layout, title);
        bridge::title_link(elements.at(title.title), elements.at(title.control), name.data(),
                           name.size());
    }
    if (web::HasStageView(layout))
        bridge::stage_create(native.element);
}

// The body runs before the members are destroyed, so the table lets go of the buttons while they
// still exist.
Form::~Form() {
    for (const auto& button : native_->buttons)
        ButtonsByElement().erase(button->id);
}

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
    bridge::form_show(form.Native().element, form.Native().first_focusable);
}

void Hide(Form& form) {
    bridge::form_hide(form.Native().element);
}

void End() {
    // A page cannot close itself: it says that the calculation is over and offers a new start.
    // No click reaches a handler after this.
    ended = true;
    bridge::page_end(kEndedText.data(), kEndedText.size(), kStartAgainLink.data(),
                     kStartAgainLink.size());
}

std::string Text(const TextBox& box) {
    std::string text(bridge::text_size(box.id), '\0');
    // The copy call names no box: it relies on the size call just before it, so nothing may come
    // between them. An empty box skips it.
    if (!text.empty())
        bridge::text_copy(text.data());
    return text;
}

void SetCaption(Label& label, std::string_view caption) {
    // Kept here as well as sent to the page, because the click entry reads the result captions
    // back from the labels.
    label.caption = caption;
    bridge::caption_set(label.id, caption.data(), caption.size());
}

std::int16_t ListIndex(const ListBox& list) {
    return static_cast<std::int16_t>(bridge::list_index(list.id));
}

void SetRows(ListBox& list, std::span<const std::string_view> rows) {
    bridge::list_clear(list.id);
    for (const std::string_view row : rows)
        bridge::list_add(list.id, row.data(), row.size());
}

void OnClick(CommandButton& button, std::function<void()> handler) {
    button.on_click = std::move(handler);
}

void OnFrameClose(Form& form, std::function<void()> handler) {
    // A page has no frame of its own to close: closing its tab ends everything with it.
    form.Native().on_frame_close = std::move(handler);
}

void ShowWarningBox(Form& parent, std::string_view title, std::string_view text) {
    // Modal at once; the handler that warns ends with the warning, so nothing waits for it.
    bridge::warning_show(parent.Native().element, title.data(), title.size(), text.data(),
                         text.size(), kWarningButton.data(), kWarningButton.size());
}

void PassShown(Form& form, const PassReport& pass) {
    // Held until the click entry has refreshed the view; a second pass in the same handler
    // replaces the first.
    form.Native().last_pass = Form::NativeParts::Pass{pass.result, pass.status};
}

std::string_view RegionalDecimalSeparator() {
    // Asked once: the language of a page does not change while it is open.
    static const std::string separator = [] {
        std::string text(8, '\0');
        // The script returns the length it wrote: for a one-byte comma the eight bytes shrink to
        // one. Zero falls back to a full stop.
        text.resize(bridge::decimal_separator(text.data(), text.size()));
        return text.empty() ? std::string(".") : text;
    }();
    return separator;
}

// Empty, but it must be complete before the constructor and destructor below, which create and
// delete it.
struct Application::Native {};

Application::Application(int&, char**) : native_(std::make_unique<Native>()) {}

Application::~Application() = default;

int Application::Run() {
    // The browser runs the event loop; clicks arrive through harmcalc_click.
    bridge::hand_over();
}

}  // namespace harmcalc::ui

// A click on a button of the page, delivered once the previous handler has returned.
extern "C" __attribute__((export_name("harmcalc_click"))) void harmcalc_click(
    harmcalc::ui::web::ElementId button) {
    using namespace harmcalc::ui;
    if (ended)
        return;
    const auto found = ButtonsByElement().find(button);
    if (found == ButtonsByElement().end() || !found->second->on_click)
        return;
    CommandButton& clicked = *found->second;
    // Cleared before the handler runs, so a click that makes no pass clears the view instead of
    // redrawing an earlier one.
    if (clicked.form != nullptr)
        clicked.form->Native().last_pass.reset();
    // The handler may call End, which is why the flag is tested again afterwards.
    clicked.on_click();
    // Below its window, the view of the stage follows the pass the handler ran, if any.
    if (ended || clicked.form == nullptr)
        return;
    // Gathered after the handler, so the captions are the new ones. The views point into the
    // labels and serve just for the call below.
    std::vector<std::string_view> results;
    for (const Label* label : clicked.form->Native().results)
        results.push_back(label->caption);
    web::RefreshStageView(*clicked.form, results);
}
