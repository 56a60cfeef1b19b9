// Each window against its layout as Qt builds it: the widget classes, fonts, focus policies and
// buttons, the frame and the icon; and that every caption fits its control in the font this
// machine gives. Places, captions and the focus order are checked on every backend (behaviour/).

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>

#include "tests/test_names.h"
#include "tests/ui/ui_fixture.h"
#include "tests/ui/window_cases.h"
#include "tests/ui/window_driver.h"
#include "ui/main_window.h"
#include "ui/push_pull_window.h"
#include "ui/single_ended_window.h"

namespace harmcalc::ui {
namespace {

using testing_support::QtWindowTest;

using cases::Kind;
using ExpectedControl = cases::Control;
using ExpectedWindow = cases::Window;

// The Qt class that stands for each kind of control.
const char* QtClass(Kind kind) {
    switch (kind) {
        case Kind::TextBox:
            return "QLineEdit";
        case Kind::Button:
            return "QPushButton";
        case Kind::List:
            return "QListWidget";
        case Kind::Label:
        case Kind::Image:
            break;
    }
    return "QLabel";
}

Form& Open(Program& program, const std::string& name) {
    if (name == "Form1")
        return program.Form1();
    if (name == "Form2")
        return program.Form2();
    return program.Form3();
}

QString CaptionOf(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (const auto* box = qobject_cast<const QLineEdit*>(&widget))
        return box->text();
    if (const auto* button = qobject_cast<const QPushButton*>(&widget))
        return button->text();
    return {};
}

using harmcalc::testing_support::PrintTo;

class QtLayout : public QtWindowTest, public ::testing::WithParamInterface<ExpectedWindow> {};

TEST_P(QtLayout, MatchesItsTable) {
    const ExpectedWindow& expected = GetParam();
    Form& form = Open(*program_, expected.name);
    Show(form);

    EXPECT_EQ(Widget(form).objectName().toStdString(), expected.name);
    EXPECT_EQ(Widget(form).windowTitle(), QString::fromUtf8(expected.caption));
    // An application display name set apart from the name would be appended to every title bar.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(Widget(form).width() * kTwipsPerPixel, expected.width);
    EXPECT_EQ(Widget(form).height() * kTwipsPerPixel, expected.height);
    // The frame stays resizable; no window sets an icon of its own.
    EXPECT_NE(Widget(form).minimumSize(), Widget(form).maximumSize());
    EXPECT_TRUE(Widget(form).windowIcon().cacheKey() == QApplication::windowIcon().cacheKey());

    const auto children = Widget(form).findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(children.size(), qsizetype(expected.controls.size()));
    for (const ExpectedControl& control : expected.controls) {
        SCOPED_TRACE(control.name);
        auto* widget = Widget(form).findChild<QWidget*>(control.name, Qt::FindDirectChildrenOnly);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), QtClass(control.kind));
        if (control.caption != nullptr) {
            EXPECT_EQ(CaptionOf(*widget), QString::fromUtf8(control.caption));
        }
        const QRect place = widget->geometry();
        EXPECT_EQ(place.x() * kTwipsPerPixel, control.left);
        EXPECT_EQ(place.y() * kTwipsPerPixel, control.top);
        EXPECT_EQ(place.width() * kTwipsPerPixel, control.width);
        EXPECT_EQ(place.height() * kTwipsPerPixel, control.height);
        if (control.points == 0) {
            EXPECT_FALSE(widget->testAttribute(Qt::WA_SetFont));
        } else {
            EXPECT_EQ(widget->font().family(), QStringLiteral("MS Sans Serif"));
            EXPECT_TRUE(widget->font().bold());
            EXPECT_EQ(widget->font().pointSizeF(), control.points);
        }
        if (qobject_cast<QLabel*>(widget) != nullptr) {
            // Only a result takes the focus, and only from the click that selects its text.
            EXPECT_EQ(widget->focusPolicy(),
                      testing_support::IsResult(form, control.name) ? Qt::ClickFocus : Qt::NoFocus);
        }
        // No caption carries an access key and no button is a default button.
        EXPECT_FALSE(CaptionOf(*widget).contains(u'&'));
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
    }
}

// Captions, and result texts of worked examples, in the font this machine actually renders.
TEST_P(QtLayout, EveryCaptionFitsItsControl) {
    const ExpectedWindow& expected = GetParam();
    Form& form = Open(*program_, expected.name);
    Show(form);
    const QStringList results = {QStringLiteral("458.26"), QStringLiteral("100"),
                                 QStringLiteral("999.99"), QStringLiteral("7.69")};
    for (QWidget* widget : Widget(form).findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(widget->objectName().toStdString());
        const QFontMetrics metrics(widget->font());
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const int margin =
                button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            EXPECT_LE(metrics.horizontalAdvance(button->text()) + margin, button->width());
            EXPECT_LE(metrics.height(), button->height() - 4);
        } else if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width());
            EXPECT_LE(metrics.height(), label->contentsRect().height());
        } else if (label != nullptr && label->pixmap().isNull()) {
            for (const QString& text : results) {
                EXPECT_LE(metrics.horizontalAdvance(text), label->contentsRect().width());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, QtLayout, ::testing::ValuesIn(cases::kWindows),
                         harmcalc::testing_support::ByName());

// The free face with Arial's metrics, the nearest to "MS Sans Serif", is what the controls get.
TEST_F(QtWindowTest, ControlFontFallsBackToAMetricCompatibleFace) {
    Form& form = program_->Form2();
    const QFontInfo info(Control<QLabel>(form, "Label1").font());
    if (QFontDatabase::families().contains(QStringLiteral("Liberation Sans"))) {
        EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans"));
    }
    EXPECT_TRUE(info.bold());
}

TEST_F(QtWindowTest, ListHoldsTenRowsAndScrolls) {
    Form& form = program_->Form3();
    ShowAndActivate(form);
    auto& list = Control<ListBox>(form, "List1");
    ASSERT_EQ(list.count(), 10);
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(list.item(row)->text(), QString::number(row + 1));
    EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_GT(list.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(ListIndex(list), -1);
}

}  // namespace
}  // namespace harmcalc::ui
