// The handlers' order of steps, seen through a toolkit that records every call.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/harmonics.h"
#include "tests/ui/fake/fake_toolkit.h"
#include "ui/forms.h"
#include "ui/main_window.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"

namespace harmcalc::ui {
namespace {

using Calls = std::vector<std::string>;

class HandlerOrder : public ::testing::Test {
  protected:
    void SetUp() override {
        SetWarningSink({});
        fake::Calls().clear();
        fake::Passes().clear();
    }
    // The calls made by one user action.
    template <class Action>
    Calls CallsOf(Action action) {
        fake::Calls().clear();
        action();
        return fake::Calls();
    }
    Program program_;
};

TEST_F(HandlerOrder, SingleEndedHidesTheMainWindowFirst) {
    EXPECT_EQ(CallsOf([&] { fake::Click(program_.Form1(), "Command1"); }),
              (Calls{"Hide Form1", "Show Form2"}));
    EXPECT_FALSE(fake::Visible(program_.Form1()));
    EXPECT_FALSE(program_.HasForm3());
}

TEST_F(HandlerOrder, PushPullHidesTheMainWindowFirst) {
    EXPECT_EQ(CallsOf([&] { fake::Click(program_.Form1(), "Command2"); }),
              (Calls{"Hide Form1", "Show Form3"}));
    EXPECT_FALSE(program_.HasForm2());
}

TEST_F(HandlerOrder, ExitAndTheFrameEndTheProgram) {
    EXPECT_EQ(CallsOf([&] { fake::Click(program_.Form1(), "Command3"); }), (Calls{"End"}));
    EXPECT_EQ(CallsOf([&] { fake::CloseByFrame(program_.Form1()); }), (Calls{"End"}));
    EXPECT_EQ(CallsOf([&] { fake::Click(program_.Form2(), "Command2"); }), (Calls{"End"}));
    EXPECT_EQ(CallsOf([&] { fake::CloseByFrame(program_.Form2()); }), (Calls{"End"}));
    EXPECT_EQ(CallsOf([&] { fake::Click(program_.Form3(), "Command2"); }), (Calls{"End"}));
    EXPECT_EQ(CallsOf([&] { fake::CloseByFrame(program_.Form3()); }), (Calls{"End"}));
}

// Every box is read, in order, before the first caption is written; the captions follow in the
// order of the coefficients.
TEST_F(HandlerOrder, SingleEndedPassReadsAllBoxesThenWritesEachResult) {
    Form& form = program_.Form2();
    const char* texts[] = {"100", "75", "50", "27", "5"};
    for (int i = 0; i < 5; ++i)
        fake::Type(form, "Text" + std::to_string(i + 1), texts[i]);
    fake::ShownValueAtEachCaption().clear();
    EXPECT_EQ(CallsOf([&] { fake::Click(form, "Command1"); }),
              (Calls{"Text Text1", "Text Text2", "Text Text3", "Text Text4", "Text Text5",
                     "Caption Label9 2.62", "Caption Label10 0.35", "Caption Label11 0.52",
                     "Caption Label12 2.7"}));
    // Each caption is written while ShownValue still holds its own rounded coefficient.
    EXPECT_EQ(fake::ShownValueAtEachCaption(), (std::vector<float>{2.62f, 0.35f, 0.52f, 2.7f}));
}

TEST_F(HandlerOrder, PushPullPassReadsTheListBeforeTheBoxes) {
    Form& form = program_.Form3();
    ASSERT_EQ(fake::List(form, "List1").rows,
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    fake::Type(form, "Text1", "120");
    fake::Type(form, "Text2", "75");
    fake::Type(form, "Text3", "40");
    fake::Select(form, "List1", 2);
    EXPECT_EQ(
        CallsOf([&] { fake::Click(form, "Command1"); }),
        (Calls{"ListIndex List1", "Text Text1", "Text Text2", "Text Text3", "Caption Label9 0.46",
               "Caption Label10 7.69", "Caption Label11 0.23", "Caption Label12 7.71"}));
}

// A pass that cannot be shown clears all four results before it warns, titled with the window.
TEST_F(HandlerOrder, FailedPassClearsTheResultsThenWarns) {
    Form& form = program_.Form3();
    EXPECT_EQ(CallsOf([&] { fake::Click(form, "Command1"); }),
              (Calls{"ListIndex List1", "Text Text1", "Text Text2", "Text Text3", "Caption Label9 ",
                     "Caption Label10 ", "Caption Label11 ", "Caption Label12 ",
                     "Warn PP Коэффициенты не определены: амплитуда первой гармоники равна "
                     "нулю."}));
    fake::Type(form, "Text1", "1e400");
    const Calls calls = CallsOf([&] { fake::Click(form, "Command1"); });
    EXPECT_EQ(calls.back(),
              "Warn PP Коэффициенты не определены: значения выходят за допустимый диапазон.");
}

// Each click of "Рассчитать" hands its one analysis to the toolkit, after the results are shown
// or cleared and before any warning: whatever else the backend shows of the stage is drawn from
// it, not from an analysis of its own.
TEST_F(HandlerOrder, EachPassHandsItsOneAnalysisOverOnce) {
    struct Case {
        bool push_pull;
        std::vector<std::string> texts;  // push-pull: the arm's three, then the list's row
        PassStatus status;
    };
    const Case cases[] = {
        {false, {"100", "75", "50", "27", "5"}, PassStatus::Shown},
        {true, {"120", "75", "40", "2"}, PassStatus::Shown},
        {false, {"0", "0", "0", "0", "0"}, PassStatus::Undefined},
        {true, {"1e400", "75", "40", "2"}, PassStatus::OutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[0]);
        Form& form = c.push_pull ? static_cast<Form&>(program_.Form3()) : program_.Form2();
        const std::size_t boxes = c.push_pull ? 3 : 5;
        for (std::size_t i = 0; i < boxes; ++i)
            fake::Type(form, "Text" + std::to_string(i + 1), c.texts[i]);
        if (c.push_pull)
            fake::Select(form, "List1", static_cast<std::int16_t>(std::stoi(c.texts[3])));
        fake::Passes().clear();
        const Calls calls = CallsOf([&] { fake::Click(form, "Command1"); });
        ASSERT_EQ(fake::Passes().size(), 1U);
        const fake::HandedPass& pass = fake::Passes()[0];
        EXPECT_EQ(pass.form, form.Layout().name);
        EXPECT_EQ(pass.status, c.status);
        // After the fourth caption, before the warning if there is one.
        ASSERT_GE(pass.after_calls, 4U);
        EXPECT_EQ(calls[pass.after_calls - 1].rfind("Caption Label12", 0), 0U);
        EXPECT_EQ(pass.after_calls, calls.size() - (c.status == PassStatus::Shown ? 0 : 1));
        if (!c.push_pull && c.status == PassStatus::Shown) {
            const HarmonicResult own = AnalyzeOrdinates(Ordinates{100, 75, 50, 27, 5});
            EXPECT_EQ(pass.result.A1, own.A1);
            EXPECT_EQ(pass.result.HarmTotal, own.HarmTotal);
        }
    }
    // "Выход" runs no pass.
    fake::Passes().clear();
    fake::Click(program_.Form2(), "Command2");
    EXPECT_TRUE(fake::Passes().empty());
}

}  // namespace
}  // namespace harmcalc::ui
