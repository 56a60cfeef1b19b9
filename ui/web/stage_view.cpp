#include "ui/web/stage_view.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

#include "calc/display_path.h"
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
constexpr std::array<std::string_view, 3> kHarmonicNames = {"2-я", "3-я", "4-я"};

const StageForm* StageFormOf(const FormLayout& layout) {
    const auto found =
        std::find_if(kStageForms.begin(), kStageForms.end(),
                     [&](const StageForm& form) { return form.form == layout.name; });
    return found != kStageForms.end() ? &*found : nullptr;
}

// A figure with two decimals, the separator of the results and a true minus sign.
std::string Figure(double value, std::string_view separator) {
    std::array<char, 400> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::fixed, 2);
    if (error != std::errc{})
        return "—";
    std::string text;
    for (const char* c = digits.data(); c != end; ++c) {
        if (*c == '-')
            text += "−";
        else if (*c == '.')
            text += separator;
        else
            text += *c;
    }
    return text;
}

std::string Levels(const StageAnalysis& analysis, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < kHarmonicNames.size(); ++i) {
        text += i > 0 ? ", " : "";
        text += kHarmonicNames[i];
        text += ' ';
        // A zero harmonic has no finite level.
        text += analysis.levels_db[i] ? Figure(*analysis.levels_db[i], separator) + " дБ"
                                      : std::string("нет");
    }
    return text;
}

std::string Phases(const StageAnalysis& analysis) {
    std::string text;
    for (std::size_t i = 0; i < kHarmonicNames.size(); ++i) {
        text += i > 0 ? ", " : "";
        text += kHarmonicNames[i];
        switch (analysis.phases[i]) {
            case RelativePhase::InPhase:
                text += " в фазе";
                break;
            case RelativePhase::Opposite:
                text += " в противофазе";
                break;
            case RelativePhase::None:
                text += " нет";
                break;
        }
    }
    return text;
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
    if (std::any_of(results.begin(), results.end(),
                    [](std::string_view text) { return text.empty(); })) {
        bridge::stage_clear(element);
        return;
    }

    plot::StageCase stage_case;
    stage_case.push_pull = stage->push_pull;
    std::array<double, 5> typed{};
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (!stage->boxes[i].empty())
            typed[i] = FieldValue(Text(form.TextBoxNamed(stage->boxes[i])));
    }
    stage_case.typed = Ordinates{typed[0], typed[1], typed[2], typed[3], typed[4]};
    if (!stage->list.empty())
        stage_case.row = ListIndex(form.ListNamed(stage->list));

    const std::string_view separator = RegionalDecimalSeparator();
    std::string picture;
    if (plot::AppendStagePicture(picture, stage_case, separator) != PassStatus::Shown) {
        // The analysis has figures beyond the range its picture can hold.
        bridge::stage_clear(element);
        return;
    }
    const StageAnalysis analysis = AnalyzeStage(plot::CaseOrdinates(stage_case));
    bridge::stage_picture(element, picture.data(), picture.size(), kPictureName.data(),
                          kPictureName.size());
    ShowFigure(form, "Уровни относительно первой", Levels(analysis, separator));
    ShowFigure(form, "Фазы относительно первой", Phases(analysis));
    ShowFigure(form, "Средний ток Ia0 + ΔI", Figure(analysis.mean_current, separator) + " mA");
    std::string shift = Figure(analysis.mean_shift, separator) + " mA";
    if (analysis.mean_shift_percent)
        shift += " (" + Figure(*analysis.mean_shift_percent, separator) + " % от Ia0)";
    ShowFigure(form, "Сдвиг среднего ΔI", shift);
    ShowFigure(form, "Чётные √(Кг2² + Кг4²)", Figure(analysis.even_part, separator) + " %");
    ShowFigure(form, "Нечётные Кг3", Figure(analysis.odd_part, separator) + " %");
    const std::string line = BatchLine(*stage, form, results);
    bridge::stage_line(element, line.data(), line.size());
}

}  // namespace harmcalc::ui::web
