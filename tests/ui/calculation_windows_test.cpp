// The two calculation windows as a user drives them: typed values, clicks, keys, the list.

#include <QAccessible>
#include <QClipboard>
#include <QScrollBar>

#include "calc/display_path.h"
#include "tests/test_names.h"
#include "tests/ui/ui_fixture.h"
#include "tests/ui/window_cases.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"

namespace harmcalc::ui {
namespace {

using harmcalc::testing_support::PrintTo;
using testing_support::ExpectedSeparator;
using testing_support::WindowTest;

// Result texts with the separator of this run's regional settings.
template <class Texts>
std::vector<std::string> Shown(const Texts& texts) {
    return cases::WithSeparator(texts, ExpectedSeparator().toStdString());
}
std::vector<std::string> Shown(std::initializer_list<const char*> texts) {
    return Shown<std::initializer_list<const char*>>(texts);
}

template <class Texts>
std::vector<QString> Typed(const Texts& texts) {
    std::vector<QString> typed;
    for (const std::string& text : texts)
        typed.push_back(QString::fromStdString(text));
    return typed;
}

class SingleEndedPasses : public WindowTest,
                          public ::testing::WithParamInterface<cases::SingleEndedPass> {};

TEST_P(SingleEndedPasses, ShowTheCoefficientsOnCalculate) {
    const auto& c = GetParam();
    Form& form = program_->Form2();
    ShowAndActivate(form);
    TypeBoxes(form, Typed(c.texts));
    Click(Button(form, "Command1"));
    EXPECT_EQ(Results(form), Shown(c.results));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(BoxTexts(form, 5), Typed(c.texts));  // the boxes keep what was typed
}

INSTANTIATE_TEST_SUITE_P(Form2, SingleEndedPasses, ::testing::ValuesIn(cases::kSingleEndedPasses),
                         harmcalc::testing_support::ByName());

class PushPullPasses : public WindowTest,
                       public ::testing::WithParamInterface<cases::PushPullPass> {};

TEST_P(PushPullPasses, ShowTheCoefficientsOnCalculate) {
    const auto& c = GetParam();
    Form& form = program_->Form3();
    ShowAndActivate(form);
    TypeBoxes(form, Typed(c.texts));
    auto& list = Control<ListBox>(form, "List1");
    if (c.row >= 0) {
        // By mouse, as a user picks a row: scrolled into view, then clicked.
        QListWidgetItem* item = list.item(c.row);
        list.scrollToItem(item);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
        ASSERT_EQ(ListIndex(list), c.row);
    }
    Click(Button(form, "Command1"));
    EXPECT_EQ(Results(form), Shown(c.results));
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(ListIndex(list), c.row);  // the list keeps its selection
}

INSTANTIATE_TEST_SUITE_P(Form3, PushPullPasses, ::testing::ValuesIn(cases::kPushPullPasses),
                         harmcalc::testing_support::ByName());

TEST_F(WindowTest, SingleEndedWindowStartsEmpty) {
    Form& form = program_->Form2();
    ShowAndActivate(form);
    for (const char* box : {"Text1", "Text2", "Text3", "Text4", "Text5"}) {
        EXPECT_TRUE(Box(form, box).text().isEmpty()) << box;
    }
    EXPECT_EQ(Results(form), (std::vector<std::string>(4)));
    EXPECT_EQ(FocusName(), "Text1");
}

TEST_F(WindowTest, ResultsChangeOnlyOnCalculate) {
    Form& form = program_->Form2();
    ShowAndActivate(form);
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    EXPECT_EQ(Results(form), (std::vector<std::string>(4)));

    Click(Button(form, "Command1"));
    const auto first = Results(form);
    TypeInto(Box(form, "Text1"), "120");
    EXPECT_EQ(Results(form), first);
    // Enter in a box starts no pass: no button is a default button.
    QTest::keyClick(&Box(form, "Text1"), Qt::Key_Return);
    QTest::keyClick(&Box(form, "Text1"), Qt::Key_Enter);
    EXPECT_EQ(Results(form), first);

    TypeInto(Box(form, "Text1"), "100");
    Click(Button(form, "Command1"));
    Click(Button(form, "Command1"));
    EXPECT_EQ(Results(form), first);
}

TEST_F(WindowTest, EnterStartsNoPassInAFreshWindow) {
    Form& form = program_->Form3();
    ShowAndActivate(form);
    TypeBoxes(form, {"120", "75"});
    QTest::keyClick(&Box(form, "Text2"), Qt::Key_Return);
    EXPECT_EQ(Results(form), (std::vector<std::string>(4)));
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(WindowTest, ListReadsNoRowAfterTakingTheFocusWithoutASelection) {
    Form& form = program_->Form3();
    ShowAndActivate(form);
    TypeBoxes(form, {"120", "75", "40"});
    auto& list = Control<ListBox>(form, "List1");
    QTest::keyClick(&Box(form, "Text3"), Qt::Key_Tab);
    ASSERT_EQ(FocusName(), "List1");
    EXPECT_EQ(ListIndex(list), -1);
    Click(Button(form, "Command1"));
    EXPECT_EQ(Results(form), Shown({"0", "7.69", "0", "7.69"}));
}

TEST_F(WindowTest, RowsAreChosenByKeyboard) {
    Form& form = program_->Form3();
    ShowAndActivate(form);
    TypeBoxes(form, {"120", "75", "40"});
    QTest::keyClick(&Box(form, "Text3"), Qt::Key_Tab);
    auto& list = Control<ListBox>(form, "List1");
    // The focus brings a current row but no selection; Space selects it.
    EXPECT_EQ(ListIndex(list), -1);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(ListIndex(list), 0);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(ListIndex(list), 2);
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(ListIndex(list), 9);
    EXPECT_GT(list.verticalScrollBar()->value(), 0);  // scrolled to the last row
    QTest::keyClick(&list, Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "Command1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(Results(form), Shown({"1.54", "7.69", "0.77", "7.88"}));
}

TEST_F(WindowTest, ChangingOnlyTheRowKeepsTheThirdHarmonic) {
    Form& form = program_->Form3();
    ShowAndActivate(form);
    TypeBoxes(form, {"80", "50", "30"});
    auto& list = Control<ListBox>(form, "List1");
    for (int row = 0; row < 10; ++row) {
        list.setCurrentRow(row);
        EXPECT_EQ(Results(form)[1], row == 0 ? "" : Shown({"7.69"})[0]);
        Click(Button(form, "Command1"));
        EXPECT_EQ(Results(form)[1], Shown({"7.69"})[0]) << "row " << row;
    }
}

class FailedPasses : public WindowTest, public ::testing::WithParamInterface<cases::FailedPass> {};

// A pass that cannot be shown clears the results, says why, and leaves the inputs and the
// program as they were; the next good pass is right.
TEST_P(FailedPasses, ClearTheResultsAndWarn) {
    const auto& c = GetParam();
    const std::vector<QString> texts = Typed(c.texts);
    Form& form = c.push_pull ? static_cast<Form&>(program_->Form3()) : program_->Form2();
    ShowAndActivate(form);
    const std::vector<QString> good = c.push_pull
                                          ? std::vector<QString>{"120", "75", "40"}
                                          : std::vector<QString>{"100", "75", "50", "27", "5"};
    TypeBoxes(form, good);
    Click(Button(form, "Command1"));
    ASSERT_FALSE(Results(form)[0].empty());

    TypeBoxes(form, texts);
    Click(Button(form, "Command1"));
    EXPECT_EQ(Results(form), (std::vector<std::string>(4)));
    ASSERT_EQ(warnings_.size(), 1U);
    EXPECT_EQ(warnings_[0].title, Widget(form).windowTitle());
    EXPECT_EQ(warnings_[0].text, QString::fromStdString(c.message));
    EXPECT_EQ(BoxTexts(form, texts.size()), texts);
    EXPECT_TRUE(Widget(form).isVisible());

    TypeBoxes(form, good);
    Click(Button(form, "Command1"));
    EXPECT_EQ(Results(form), c.push_pull ? Shown({"0", "7.69", "0", "7.69"})
                                         : Shown({"2.62", "0.35", "0.52", "2.7"}));
    EXPECT_EQ(warnings_.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Windows, FailedPasses, ::testing::ValuesIn(cases::kFailedPasses),
                         harmcalc::testing_support::ByName());

TEST_F(WindowTest, ScreenReadersAnnounceTitles) {
    Form& single_ended = program_->Form2();
    Show(single_ended);
    const std::pair<const char*, const char*> named[] = {{"Text1", "Iamax (mA)"},
                                                         {"Text2", "Ia1 (mA)"},
                                                         {"Text3", "Ia0 (mA)"},
                                                         {"Text4", "Ia2 (mA)"},
                                                         {"Text5", "Iamin (mA)"}};
    for (const auto& [control, title] : named) {
        QWidget* widget = Widget(single_ended).findChild<QWidget*>(control);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(title)) << control;
    }
    EXPECT_EQ(LabelOf(single_ended, "Label13").buddy(), &Box(single_ended, "Text3"));
    EXPECT_EQ(LabelOf(single_ended, "Label3").buddy(), &Box(single_ended, "Text4"));
    EXPECT_EQ(LabelOf(single_ended, "Label4").buddy(), &Box(single_ended, "Text5"));

    Form& push_pull = program_->Form3();
    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(&Control<ListBox>(push_pull, "List1"));
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Коэффициент асимметрии (%)"));
}

// A screen reader reaches each result as the value it shows, with its title by the label
// relation: "Кг2 (%)", then "2,62".
TEST_F(WindowTest, ResultLabelsReadAsTheirValues) {
    Form& form = program_->Form2();
    ShowAndActivate(form);
    const std::pair<const char*, const char*> titled[] = {
        {"Label9", "Label5"}, {"Label10", "Label6"}, {"Label11", "Label7"}, {"Label12", "Label8"}};
    const auto names = [&] {
        std::vector<std::string> read;
        for (const auto& [result, title] : titled) {
            QAccessibleInterface* accessible =
                QAccessible::queryAccessibleInterface(&LabelOf(form, result));
            read.push_back(accessible->text(QAccessible::Name).toStdString());
            const auto relations = accessible->relations(QAccessible::Label);
            EXPECT_EQ(relations.size(), 1) << result;
            if (!relations.isEmpty()) {
                EXPECT_EQ(relations.front().first->object(), &LabelOf(form, title)) << result;
            }
        }
        return read;
    };
    EXPECT_EQ(names(), (std::vector<std::string>(4)));
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    Click(Button(form, "Command1"));
    EXPECT_EQ(names(), Shown({"2.62", "0.35", "0.52", "2.7"}));
    TypeBoxes(form, {"", "", "", "", ""});
    Click(Button(form, "Command1"));
    EXPECT_EQ(names(), (std::vector<std::string>(4)));
}

// A result can be selected with the mouse and copied, though Tab never stops on it.
TEST_F(WindowTest, ResultsCanBeSelectedAndCopied) {
    Form& form = program_->Form2();
    ShowAndActivate(form);
    TypeBoxes(form, {"10", "6", "7", "13", "0"});
    Click(Button(form, "Command1"));
    QLabel& total = LabelOf(form, "Label12");
    QApplication::clipboard()->clear();
    const int middle = total.height() / 2;
    QTest::mousePress(&total, Qt::LeftButton, {}, QPoint(0, middle));
    QTest::mouseMove(&total, QPoint(total.width() - 1, middle));
    QTest::mouseRelease(&total, Qt::LeftButton, {}, QPoint(total.width() - 1, middle));
    EXPECT_TRUE(total.hasSelectedText());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), Shown({"458.26"})[0]);
}

TEST_F(WindowTest, EnterOnAFocusedButtonClicksIt) {
    Form& form = program_->Form2();
    ShowAndActivate(form);
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    Click(Box(form, "Text4"));
    QTest::keyClick(&Box(form, "Text4"), Qt::Key_Tab);
    ASSERT_EQ(FocusName(), "Command1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Results(form), Shown({"2.62", "0.35", "0.52", "2.7"}));
    TypeBoxes(form, {"120", "90", "55", "25", "2"});
    Click(Box(form, "Text4"));
    QTest::keyClick(&Box(form, "Text4"), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Results(form), Shown({"4.92", "3.28", "1.09", "6.01"}));
}

// The usual limit of a single-line box: a longer paste is cut there instead of making the
// window crawl.
TEST_F(WindowTest, TextBoxesHoldAtMost32767Characters) {
    Form& form = program_->Form2();
    ShowAndActivate(form);
    QApplication::clipboard()->setText(QString(100000, u'1'));
    QTest::keySequence(&Box(form, "Text1"), QKeySequence::Paste);
    EXPECT_EQ(Box(form, "Text1").text().size(), 32767);
    Box(form, "Text2").setText(QString(40000, u'2'));
    EXPECT_EQ(Box(form, "Text2").text().size(), 32767);
}

TEST_F(WindowTest, ShownValueHoldsTheLastTotal) {
    Form& form = program_->Form2();
    ShowAndActivate(form);
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    Click(Button(form, "Command1"));
    EXPECT_EQ(ShownValue, 2.7F);
}

struct EndCase {
    std::string name;
    bool push_pull;
    bool through_frame;
};

class EndingWindows : public WindowTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndingWindows, EndTheEventLoop) {
    const auto& c = GetParam();
    Form& form = c.push_pull ? static_cast<Form&>(program_->Form3()) : program_->Form2();
    ShowAndActivate(form);
    EXPECT_TRUE(EventLoopEndsAfter([&] {
        if (c.through_frame) {
            Widget(form).close();
        } else {
            QTest::mouseClick(&Button(form, "Command2"), Qt::LeftButton);
        }
    }));
}

INSTANTIATE_TEST_SUITE_P(Windows, EndingWindows,
                         ::testing::Values(EndCase{"SingleEndedExit", false, false},
                                           EndCase{"SingleEndedFrame", false, true},
                                           EndCase{"PushPullExit", true, false},
                                           EndCase{"PushPullFrame", true, true}),
                         harmcalc::testing_support::ByName());

}  // namespace
}  // namespace harmcalc::ui
