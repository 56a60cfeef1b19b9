#include "ui/web/stage_view.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "calc/field_value.h"
#include "calc/stage_analysis.h"
#include "plot/stage_picture.h"
#include "ui/web/bridge.h"
#include "ui/web/web_toolkit.h"

namespace harmcalc::ui::web {

namespace {

// Which boxes hold which ordinates, in the windows' order: Iamax, Ia1, Ia0, Ia2, Iamin.
struct StageForm {
    std::string_view form;
    bool push_pull;
    std::array<std::string_view, 5> boxes;  // push-pull: the arm's three
    std::string_view list;
};

constexpr std::array kStageForms = {
    StageForm{"Form2", false, {"Text1", "Text2", "Text3", "Text4", "Text5"}, {}},
    StageForm{"Form3", true, {"Text1", "Text2", "Text3", {}, {}}, "List1"},
};

constexpr std::string_view kPictureName =
    "Анодный ток за период, гармоники относительно первой и Кг при меньшем возбуждении";

const StageForm* StageFormOf(const FormLayout& layout) {
    const auto found =
        std::find_if(kStageForms.begin(), kStageForms.end(),
                     [&](const StageForm& form) { return form.form == layout.name; });
    return found != kStageForms.end() ? &*found : nullptr;
}

void ShowFigure(const Form& form, std::string_view term, const std::string& value) {
    bridge::stage_figure(form.Native().element, term.data(), term.size(), value.data(),
                         value.size());
}

// The case as the companion's batch reads it (the kind, the typed texts, the push-pull row or
// an empty field for none) followed by the four results it writes. A tab in a box would split
// a column: it goes as a blank, which the reader takes the same way.
std::string BatchLine(const StageForm& stage, const Form& form,
                      std::span<const std::string_view> results) {
    std::string line = stage.push_pull ? "pp" : "se";
    for (const std::string_view box : stage.boxes) {
        if (box.empty())
            continue;
        std::string typed = Text(form.TextBoxNamed(box));
        std::replace(typed.begin(), typed.end(), '\t', ' ');
        line += '\t';
        line += typed;
    }
    if (stage.push_pull) {
        line += '\t';
        const int row = ListIndex(form.ListNamed(stage.list));
        if (row >= 0)
            line += std::to_string(row + 1);
    }
    for (const std::string_view result : results) {
        line += '\t';
        line += result;
    }
    return line;
}

}  // namespace

bool HasStageView(const FormLayout& layout) {
    return StageFormOf(layout) != nullptr;
}

void RefreshStageView(Form& form, std::span<const std::string_view> results) {
    const StageForm* stage = StageFormOf(form.Layout());
    if (stage == nullptr)
        return;
    const ElementId element = form.Native().element;
    const auto& pass = form.Native().last_pass;
    if (!pass || std::any_of(results.begin(), results.end(),
                             [](std::string_view text) { return text.empty(); })) {
        bridge::stage_clear(element);
        return;
    }

    StageCase stage_case;
    stage_case.push_pull = stage->push_pull;
    std::array<double, 5> typed{};
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (!stage->boxes[i].empty())
            typed[i] = FieldValue(Text(form.TextBoxNamed(stage->boxes[i])));
    }
    stage_case.typed = Ordinates{typed[0], typed[1], typed[2], typed[3], typed[4]};
    if (!stage->list.empty())
        stage_case.row = ListIndex(form.ListNamed(stage->list));

    // The window's own analysis, for the picture and the figures beside it.
    const StageReport report =
        ReportStage(stage_case, pass->result, pass->status, RegionalDecimalSeparator());
    std::string picture;
    if (plot::AppendStagePicture(picture, report) != PassStatus::Shown) {
        // The analysis has figures beyond the range its picture can hold.
        bridge::stage_clear(element);
        return;
    }
    bridge::stage_picture(element, picture.data(), picture.size(), kPictureName.data(),
                          kPictureName.size());
    const StageFigureTexts& figures = report.figures;
    ShowFigure(form, "Уровни относительно первой", figures.levels);
    ShowFigure(form, "Фазы относительно первой", figures.phases);
    ShowFigure(form, "Средний ток Ia0 + ΔI", figures.mean_current);
    ShowFigure(form, "Сдвиг среднего ΔI", figures.mean_shift);
    ShowFigure(form, "Чётные √(Кг2² + Кг4²)", figures.even_part);
    ShowFigure(form, "Нечётные Кг3", figures.odd_part);
    const std::string line = BatchLine(*stage, form, results);
    bridge::stage_line(element, line.data(), line.size());
}

}  // namespace harmcalc::ui::web
