#include "ui/toolkit.h"

#include <algorithm>
#include <utility>

namespace harmcalc::ui {

namespace {

WarningSink& CurrentWarningSink() {
    static WarningSink sink;
    return sink;
}

}  // namespace

bool ShowsAResult(const FormLayout& form, const ControlLayout& control) {
    return control.kind == ControlKind::Label &&
           std::any_of(form.titles.begin(), form.titles.end(),
                       [&](const TitleLayout& title) { return title.control == control.name; });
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
