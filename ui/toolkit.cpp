#include "ui/toolkit.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace harmcalc::ui {

namespace {

WarningSink& CurrentWarningSink() {
    static WarningSink sink;
    return sink;
}

}  // namespace

bool ShowsAResult(const ControlLayout& control) {
    return control.kind == ControlKind::Label && control.role == ControlRole::Result;
}

std::vector<const ControlLayout*> InTabOrder(const FormLayout& form) {
    std::vector<const ControlLayout*> controls;
    controls.reserve(form.controls.size());
    for (const ControlLayout& control : form.controls)
        controls.push_back(&control);
    std::stable_sort(controls.begin(), controls.end(),
                     [](const auto* a, const auto* b) { return a->tab_index < b->tab_index; });
    return controls;
}

std::string_view AccessibleName(const FormLayout& form, const TitleLayout& title) {
    if (!title.name.empty())
        return title.name;
    const auto label = std::find_if(form.controls.begin(), form.controls.end(),
                                    [&](const ControlLayout& c) { return c.name == title.title; });
    assert(label != form.controls.end());
    std::string_view caption = label->caption;
    constexpr std::string_view kBlanks = " \t";
    const auto first = caption.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    caption = caption.substr(first);
    return caption.substr(0, caption.find_last_not_of(kBlanks) + 1);
}

void SetWarningSink(WarningSink sink) {
    CurrentWarningSink() = std::move(sink);
}

void Warn(Form& parent, std::string_view text) {
    const std::string_view title = parent.Layout().caption;
    if (const WarningSink& sink = CurrentWarningSink()) {
        sink(parent, title, text);
    } else {
        ShowWarningBox(parent, title, text);
    }
}

}  // namespace harmcalc::ui
