#include "ui/toolkit.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStyleFactory>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace harmcalc::ui {

namespace {

// Told no format, Qt asks every image plugin about a picture (loading SVG, GIF, ICO and JPEG
// support at start-up); the resource's suffix names the format well enough.
QPixmap LoadPicture(const QString& path) {
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QFont ControlFont(double points) {
    QFont font(ToQString(kControlFontFamily));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QWidget* CreateControl(const ControlLayout& layout, Form& form) {
    const QString caption = ToQString(layout.caption);
    QWidget* widget = nullptr;
    switch (layout.kind) {
        case ControlKind::Label: {
            auto* label = new QLabel(&form);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setText(caption);
            widget = label;
            break;
        }
        case ControlKind::TextBox: {
            auto* box = new QLineEdit(&form);
            // Whatever the user types or pastes is kept, as long as the toolkit allows.
            box->setMaxLength(std::numeric_limits<int>::max());
            box->setText(caption);
            widget = box;
            break;
        }
        case ControlKind::CommandButton: {
            auto* button = new QPushButton(caption, &form);
            // Enter in a text box must start no pass.
            button->setAutoDefault(false);
            button->setDefault(false);
            widget = button;
            break;
        }
        case ControlKind::ListBox: {
            auto* list = new QListWidget(&form);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setSortingEnabled(false);
            // A list box scrolls only up and down.
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            widget = list;
            break;
        }
        case ControlKind::Image: {
            auto* image = new QLabel(&form);
            image->setPixmap(LoadPicture(caption));
            image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            image->setScaledContents(false);
            widget = image;
            break;
        }
    }
    widget->setObjectName(ToQString(layout.name));
    widget->setGeometry(TwipsToPixels(layout.left), TwipsToPixels(layout.top),
                        TwipsToPixels(layout.width), TwipsToPixels(layout.height));
    if (layout.font_points != kDefaultFont)
        widget->setFont(ControlFont(layout.font_points));
    return widget;
}

bool TakesFocus(ControlKind kind) {
    return kind == ControlKind::TextBox || kind == ControlKind::CommandButton ||
           kind == ControlKind::ListBox;
}

WarningSink& CurrentWarningSink() {
    static WarningSink sink = [](QWidget& parent, const QString& title, const QString& text) {
        QMessageBox::warning(&parent, title, text);
    };
    return sink;
}

}  // namespace

Form::Form(const FormLayout& layout) {
    setObjectName(ToQString(layout.name));
    setWindowTitle(ToQString(layout.caption));
    // The client area; the frame stays resizable and the controls keep their places.
    resize(TwipsToPixels(layout.width), TwipsToPixels(layout.height));

    std::vector<const ControlLayout*> by_tab_index;
    for (const ControlLayout& control : layout.controls)
        by_tab_index.push_back(&control);
    std::stable_sort(by_tab_index.begin(), by_tab_index.end(),
                     [](const auto* a, const auto* b) { return a->tab_index < b->tab_index; });

    // Created in TabIndex order, so the focus chain follows it; labels and pictures never
    // take the focus.
    QWidget* previous = nullptr;
    for (const ControlLayout* control : by_tab_index) {
        QWidget* widget = CreateControl(*control, *this);
        if (!TakesFocus(control->kind)) {
            widget->setFocusPolicy(Qt::NoFocus);
            continue;
        }
        if (first_focusable_ == nullptr)
            first_focusable_ = widget;
        if (previous != nullptr)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }

    for (const TitleLayout& title : layout.titles) {
        auto& label = Control<QLabel>(title.title);
        auto& control = Control<QWidget>(title.control);
        label.setBuddy(&control);
        control.setAccessibleName(label.text().trimmed());
    }
}

QWidget* Form::FirstFocusable() const {
    return first_focusable_;
}

void Show(Form& form) {
    form.show();
    form.raise();
    form.activateWindow();
    if (QWidget* first = form.FirstFocusable())
        first->setFocus(Qt::ActiveWindowFocusReason);
}

void Hide(Form& form) {
    form.hide();
}

void End() {
    QCoreApplication::exit(0);
}

std::string Text(const QLineEdit& box) {
    return box.text().toStdString();
}

void SetCaption(QLabel& label, std::string_view caption) {
    label.setText(ToQString(caption));
}

std::int16_t ListIndex(const QListWidget& list) {
    const QList<QListWidgetItem*> selected = list.selectedItems();
    if (selected.isEmpty())
        return -1;
    return static_cast<std::int16_t>(list.row(selected.front()));
}

void SetWarningSink(WarningSink sink) {
    CurrentWarningSink() = std::move(sink);
}

void Warn(QWidget& parent, const QString& title, const QString& text) {
    CurrentWarningSink()(parent, title, text);
}

void PrepareApplication() {
    QApplication::setApplicationName(QStringLiteral("harmcalc"));
    QApplication::setApplicationVersion(QStringLiteral(HARMCALC_VERSION_TEXT));
    // Ties the running windows to the installed desktop entry (needed on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral(HARMCALC_APP_ID));

    // Title bars and task switchers use the small sizes; the installed desktop entry's icons
    // serve the large ones, and sending those to the window system costs start-up time.
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        icon.addPixmap(LoadPicture(QStringLiteral(":/assets/icon-%1.png").arg(size)));
    }
    QApplication::setWindowIcon(icon);

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    // The calculator is a small Windows-era dialog; elsewhere its classic look keeps it so.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
        QApplication::setStyle(style);
    }
#endif

    // Faces with the metrics of "MS Sans Serif", the free one first; then the platform's sans.
    QFont::insertSubstitutions(
        ToQString(kControlFontFamily),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
         QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
}

}  // namespace harmcalc::ui
