#pragma once
// What the page shows below a calculation window after each pass it shows: the stage's picture
// (the companion's SVG, drawn by the same code) and its figures as text. The window itself is
// untouched: the view takes the analysis of the pass the window handed to the toolkit, reads
// the typed case from the boxes and the list as the handler did, once that handler has run, and
// follows the results: a pass that clears them clears the view.

#include <span>
#include <string_view>

#include "ui/toolkit.h"

namespace harmcalc::ui::web {

// Whether the form has a stage view: the single-ended and the push-pull windows.
[[nodiscard]] bool HasStageView(const FormLayout& layout);

// Draws the view of the pass that the form's results show, or clears it when they show none
// or the click ran no pass. results are the captions of the four result labels as they now
// stand.
void RefreshStageView(Form& form, std::span<const std::string_view> results);

}  // namespace harmcalc::ui::web
