// The two calculation windows through Qt's own facilities: what screen readers read, the
// selection and the clipboard, the boxes' limit, the regional settings. What a user does is
// checked on every backend (behaviour/).

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QTimer>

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
using testing_support::QtWindowTest;

// Result texts with the separator of this run's regional settings.
template <class Texts>
std::vector<std::string> Shown(const Texts& texts) {
    return cases::WithSeparator(texts, ExpectedSeparator().toStdString());
}
std::vector<std::string> Shown(std::initializer_list<const char*> texts) {
    return Shown<std::initializer_list<const char*>>(texts);
}

TEST_F(QtWindowTest, ScreenReadersAnnounceTitles) {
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
TEST_F(QtWindowTest, ResultLabelsReadAsTheirValues) {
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
TEST_F(QtWindowTest, ResultsCanBeSelectedAndCopied) {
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

// The usual limit of a single-line box: a longer paste is cut there instead of making the
// window crawl.
TEST_F(QtWindowTest, TextBoxesHoldAtMost32767Characters) {
    Form& form = program_->Form2();
    ShowAndActivate(form);
    QApplication::clipboard()->setText(QString(100000, u'1'));
    QTest::keySequence(&Box(form, "Text1"), QKeySequence::Paste);
    EXPECT_EQ(Box(form, "Text1").text().size(), 32767);
    Box(form, "Text2").setText(QString(40000, u'2'));
    EXPECT_EQ(Box(form, "Text2").text().size(), 32767);
}

// The menu of an elided result copies its whole value, not the elided text it shows.
TEST_F(QtWindowTest, AnElidedResultsMenuCopiesItsWholeValue) {
    Form& form = program_->Form2();
    ShowAndActivate(form);
    TypeBoxes(form, {"10", "0", "0", "0", "9.9999"});
    Click(Button(form, "Command1"));
    auto& total = static_cast<Label&>(LabelOf(form, "Label12"));
    const std::string whole = Shown({"1.581131E+07"})[0];
    ASSERT_TRUE(total.Elided());
    QApplication::clipboard()->clear();
    QString offered;
    QTimer::singleShot(0, &total, [&offered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        offered = menu->actions().front()->text();
        menu->actions().front()->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            total.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&total, &event);
    EXPECT_EQ(offered, QStringLiteral("Копировать"));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), whole);
}

// The separator is looked up once: a change of the settings that the windows were not told of
// changes nothing, and the window system's notice of a change has the next pass use the new one.
TEST_F(QtWindowTest, DecimalSeparatorIsLookedUpAgainOnlyWhenTheSettingsChange) {
    const QLocale before;
    const QString separator = before.decimalPoint();
    const QLocale other(separator == u'.' ? QLocale::Russian : QLocale::English,
                        separator == u'.' ? QLocale::Russia : QLocale::UnitedStates);
    ASSERT_NE(other.decimalPoint(), separator);
    const auto second = [](const QString& with) {
        return QStringLiteral("2") + with + QStringLiteral("62");
    };
    Form& form = program_->Form2();
    ShowAndActivate(form);
    TypeBoxes(form, {"100", "75", "50", "27", "5"});
    QLabel& shown = LabelOf(form, "Label9");
    Click(Button(form, "Command1"));
    ASSERT_EQ(shown.text(), second(separator));

    QLocale::setDefault(other);
    Click(Button(form, "Command1"));
    EXPECT_EQ(shown.text(), second(separator));
    QEvent changed(QEvent::LocaleChange);
    QApplication::sendEvent(&Widget(form), &changed);
    Click(Button(form, "Command1"));
    EXPECT_EQ(shown.text(), second(other.decimalPoint()));

    QLocale::setDefault(before);
    QApplication::sendEvent(&Widget(form), &changed);
    Click(Button(form, "Command1"));
    EXPECT_EQ(shown.text(), second(separator));
}

}  // namespace
}  // namespace harmcalc::ui
