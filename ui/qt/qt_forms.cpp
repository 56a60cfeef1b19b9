// The windows of the Qt backend: a form's window and its controls in tab order, and the
// toolkit's operations on them.

#include <QCloseEvent>
#include <QLocale>
#include <QMessageBox>
#include <optional>
#include <string>
#include <utility>

#include "ui/qt/qt_internal.h"

namespace harmcalc::ui {

// The separator the windows write results with, until the regional settings change.
std::optional<std::string>& qt::KnownDecimalSeparator() {
    static std::optional<std::string> separator;
    return separator;
}

void FormWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        qt::KnownDecimalSeparator().reset();
    QWidget::changeEvent(event);
}

void FormWidget::closeEvent(QCloseEvent* event) {
    if (on_frame_close) {
        event->ignore();
        on_frame_close();
        return;
    }
    QWidget::closeEvent(event);
}

Form::Form(const FormLayout& layout) : layout_(layout), native_(std::make_unique<NativeParts>()) {
    QWidget& window = native_->window;
    window.setObjectName(ToQString(layout.name));
    window.setWindowTitle(ToQString(layout.caption));
    // The client area; the frame stays resizable and the controls keep their places.
    window.resize(TwipsToPixels(layout.width), TwipsToPixels(layout.height));

    // Created in TabIndex order, so the focus chain follows it; labels and pictures take no
    // part in it.
    QWidget* previous = nullptr;
    for (const ControlLayout* control : InTabOrder(layout)) {
        QWidget* widget = qt::CreateControl(*control, window);
        if (!qt::TakesFocus(control->kind))
            continue;
        if (native_->first_focusable == nullptr)
            native_->first_focusable = widget;
        if (previous != nullptr)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }

    for (const TitleLayout& title : layout.titles) {
        auto& label = Control<QLabel>(*this, title.title);
        auto& control = Control<QWidget>(*this, title.control);
        // The buddy is the label relation that assistive technology follows from a control to
        // its title.
        label.setBuddy(&control);
        // A result label is announced as the value it shows; its title comes by the relation.
        if (control.property(qt::kResultProperty).toBool())
            continue;
        control.setAccessibleName(ToQString(AccessibleName(layout, title)));
    }
}

Form::~Form() = default;

TextBox& Form::TextBoxNamed(std::string_view name) const {
    return Control<TextBox>(*this, name);
}
Label& Form::LabelNamed(std::string_view name) const {
    return Control<Label>(*this, name);
}
CommandButton& Form::ButtonNamed(std::string_view name) const {
    return Control<CommandButton>(*this, name);
}
ListBox& Form::ListNamed(std::string_view name) const {
    return Control<ListBox>(*this, name);
}

QWidget& Widget(const Form& form) {
    return form.Native().window;
}

void Show(Form& form) {
    QWidget& window = Widget(form);
    window.show();
    window.raise();
    window.activateWindow();
    if (QWidget* first = form.Native().first_focusable)
        first->setFocus(Qt::ActiveWindowFocusReason);
}

void Hide(Form& form) {
    Widget(form).hide();
}

std::string Text(const TextBox& box) {
    return box.text().toStdString();
}

void SetCaption(Label& label, std::string_view caption) {
    label.SetValue(ToQString(caption));
}

std::int16_t ListIndex(const ListBox& list) {
    // A list's current row alone is no selection: Qt makes a row current when the list takes
    // the focus.
    const QList<QListWidgetItem*> selected = list.selectedItems();
    if (selected.isEmpty())
        return -1;
    return static_cast<std::int16_t>(list.row(selected.front()));
}

void SetRows(ListBox& list, std::span<const std::string_view> rows) {
    list.clear();
    for (const std::string_view row : rows)
        list.addItem(ToQString(row));
}

void OnClick(CommandButton& button, std::function<void()> handler) {
    QObject::connect(&button, &QPushButton::clicked, &button,
                     [handler = std::move(handler)] { handler(); });
}

void OnFrameClose(Form& form, std::function<void()> handler) {
    form.Native().window.on_frame_close = std::move(handler);
}

void ShowWarningBox(Form& parent, std::string_view title, std::string_view text) {
    QMessageBox::warning(&Widget(parent), ToQString(title), ToQString(text));
}

// The desktop windows show the four results alone.
void PassShown(Form&, const PassReport&) {}

std::string_view RegionalDecimalSeparator() {
    std::optional<std::string>& separator = qt::KnownDecimalSeparator();
    if (!separator)
        separator = QLocale().decimalPoint().toStdString();
    return *separator;
}

}  // namespace harmcalc::ui
