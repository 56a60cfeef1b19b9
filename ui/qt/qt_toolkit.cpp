#include "ui/qt/qt_toolkit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QStyleFactory>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/qt/embedded_pictures.h"

namespace harmcalc::ui {

namespace {

// On a screen of 1.5 device pixels to the logical one or more, the picture drawn at double
// density (name@2x.ext beside name.ext) is nearer the screen than an enlargement; its pixmap
// keeps the logical size of the normal one. The pictures are decoded at build time.
QPixmap LoadPicture(const QString& name, qreal device_pixel_ratio = 1.0) {
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString dense_name = dot < 0 ? name + QStringLiteral("@2x")
                                       : name.left(dot) + QStringLiteral("@2x") + name.mid(dot);
    QImage image = device_pixel_ratio >= 1.5 ? EmbeddedImage(dense_name) : QImage();
    const bool dense = !image.isNull();
    if (!dense)
        image = EmbeddedImage(name);
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(dense ? 2.0 : 1.0);
    return pixmap;
}

// The emblem's control: the picture for its window's density, chosen again when the window
// moves to a screen of another density.
class Picture : public QLabel {
  public:
    Picture(QString path, QWidget* parent) : QLabel(parent), path_(std::move(path)) { Choose(); }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
            || event->type() == QEvent::DevicePixelRatioChange
#endif
        )
            Choose();
        return QLabel::event(event);
    }

  private:
    void Choose() {
        const qreal ratio = devicePixelRatioF();
        const bool dense = pixmap().devicePixelRatio() > 1.0;
        if (!pixmap().isNull() && dense == (ratio >= 1.5))
            return;
        setPixmap(LoadPicture(path_, ratio));
    }

    QString path_;
};

constexpr const char* kResultProperty = "harmcalcResult";

QFont ControlFont(double points) {
    QFont font(ToQString(kControlFontFamily));
    font.setPointSizeF(points);
    font.setBold(true);
    // With merging, each control font costs a fontconfig sort of every installed face for its
    // fallbacks, at start-up; the faces the controls get have every glyph of their texts
    // (Latin, Cyrillic, digits and signs), so no fallback is ever drawn.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// A result label's text can be selected with the mouse and copied; the click that selects gives
// it the focus for Ctrl+C, while Tab still passes it by.
void MakeSelectable(QLabel& label) {
    label.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label.setFocusPolicy(Qt::ClickFocus);
}

QWidget* CreateControl(const ControlLayout& layout, QWidget& form) {
    const QString caption = ToQString(layout.caption);
    QWidget* widget = nullptr;
    switch (layout.kind) {
        case ControlKind::Label: {
            auto* label = new Label(&form);
            label->setFocusPolicy(Qt::NoFocus);
            // Marked before anything can ask for its accessible interface.
            if (ShowsAResult(layout)) {
                label->setProperty(kResultProperty, true);
                MakeSelectable(*label);
            }
            label->setTextFormat(Qt::PlainText);
            label->setAlignment((layout.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
            label->SetValue(caption);
            widget = label;
            break;
        }
        case ControlKind::TextBox: {
            // Qt's own limit of 32,767 characters, the usual one of a single-line box: a longer
            // paste is cut there, and a huge one cannot freeze the window.
            auto* box = new TextBox(&form);
            box->setText(caption);
            widget = box;
            break;
        }
        case ControlKind::CommandButton: {
            // Outside a dialog no button is a default one, so Enter in a text box starts no
            // pass; the window tests press it to hold that.
            widget = new CommandButton(caption, &form);
            break;
        }
        case ControlKind::ListBox: {
            auto* list = new ListBox(&form);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setSortingEnabled(false);
            // A list box scrolls only up and down.
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            widget = list;
            break;
        }
        case ControlKind::Image: {
            auto* image = new Picture(ToQString(layout.caption), &form);
            image->setFocusPolicy(Qt::NoFocus);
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

// Qt names an empty label after the title whose buddy it is; a result must read as its whole
// value, nothing when cleared, and reach its title only by the label relation.
class ResultAccessible : public QAccessibleWidget {
  public:
    explicit ResultAccessible(Label& label) : QAccessibleWidget(&label, QAccessible::StaticText) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return static_cast<const Label*>(widget())->Value();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* ResultAccessibleFor(const QString&, QObject* object) {
    auto* label = dynamic_cast<Label*>(object);
    if (label == nullptr || !label->property(kResultProperty).toBool())
        return nullptr;
    return new ResultAccessible(*label);
}

// Windows stops the caret's blink five seconds after the last input (its CaretTimeout), and
// so do these windows: each blink repaints the box, and a box of 32,767 characters lays out
// the whole of its text each time.
constexpr int kCaretBlinksForMs = 5000;

struct CaretBlink {
    QTimer timeout;
    int flash_ms = 0;  // the blink's period while it is stopped

    CaretBlink() {
        timeout.setSingleShot(true);
        timeout.setInterval(kCaretBlinksForMs);
        QObject::connect(&timeout, &QTimer::timeout, &timeout, [this] {
            flash_ms = QApplication::cursorFlashTime();
            if (flash_ms > 0)
                QApplication::setCursorFlashTime(0);
        });
    }

    // Input again: the caret blinks, for a while.
    void Resume() {
        if (flash_ms > 0 && QApplication::cursorFlashTime() == 0)
            QApplication::setCursorFlashTime(flash_ms);
        flash_ms = 0;
        timeout.start();
    }
};

CaretBlink& TheCaretBlink() {
    static CaretBlink blink;
    return blink;
}

// The separator the windows write results with, until the regional settings change.
std::optional<std::string>& KnownDecimalSeparator() {
    static std::optional<std::string> separator;
    return separator;
}

// Set while Qt is shown a runtime folder that cannot exist (see RuntimeFolderStandIn).
bool runtime_stand_in = false;

// Qt ends the process with qFatal when no platform plugin can reach a display (an X server
// that is not there, an unknown QT_QPA_PLATFORM); say so plainly and end with our own status
// instead of its abort. Qt's complaint about the stand-in runtime folder is ours to drop.
void EndWhereNoDisplay(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        if (runtime_stand_in && message.startsWith(QLatin1StringView("QStandardPaths: ")))
            return;
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    std::fwrite(kNoDisplayMessage.data(), 1, kNoDisplayMessage.size(), stderr);
    std::_Exit(kExitNoDisplay);
}

// While it sets up, Qt looks in the runtime folder for a sandbox's marker; where
// XDG_RUNTIME_DIR is unset it makes $TMPDIR/runtime-$USER and warns, and where it names a
// missing folder it makes that. The program keeps nothing, so where there is no runtime folder
// Qt is shown one beneath a device, which it can neither use nor make (nor its fallback under
// TMPDIR), for the set-up only.
class RuntimeFolderStandIn {
  public:
    RuntimeFolderStandIn() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
            return;
        runtime_had_value_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        temp_had_value_ = qEnvironmentVariableIsSet("TMPDIR");
        runtime_ = qgetenv("XDG_RUNTIME_DIR");
        temp_ = qgetenv("TMPDIR");
        qputenv("XDG_RUNTIME_DIR", kNowhere);
        qputenv("TMPDIR", kNowhere);
        runtime_stand_in = true;
#endif
    }
    ~RuntimeFolderStandIn() {
        if (!runtime_stand_in)
            return;
        Restore("XDG_RUNTIME_DIR", runtime_had_value_, runtime_);
        Restore("TMPDIR", temp_had_value_, temp_);
        runtime_stand_in = false;
    }
    RuntimeFolderStandIn(const RuntimeFolderStandIn&) = delete;
    RuntimeFolderStandIn& operator=(const RuntimeFolderStandIn&) = delete;

  private:
    static constexpr const char* kNowhere = "/dev/null";

    static void Restore(const char* name, bool had_value, const QByteArray& value) {
        if (had_value) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }

    bool runtime_had_value_ = false;
    bool temp_had_value_ = false;
    QByteArray runtime_;
    QByteArray temp_;
};

// With no session bus to be found, libdbus would autolaunch one for the accessibility bridge,
// and that daemon outlives the program. An address it cannot use makes it give up quietly.
void KeepDBusFromAutolaunching() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
#endif
}

}  // namespace

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

bool TextBox::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::FocusIn:
        case QEvent::InputMethod:
            TheCaretBlink().Resume();
            break;
        default:
            break;
    }
    return QLineEdit::event(event);
}

void Label::SetValue(const QString& value) {
    value_ = value;
    if (!property(kResultProperty).toBool()) {
        setText(value);
        return;
    }
    // Cut at the label's edge, a value would read as another number.
    const int room = contentsRect().width();
    const QFontMetrics metrics(font());
    const bool fits = metrics.horizontalAdvance(value) <= room;
    setText(fits ? value : metrics.elidedText(value, Qt::ElideRight, room));
    setToolTip(fits ? QString() : value);
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void Label::CopyValue() const {
    QGuiApplication::clipboard()->setText(value_);
}

void Label::keyPressEvent(QKeyEvent* event) {
    if (Elided() && event->matches(QKeySequence::Copy)) {
        CopyValue();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void Label::contextMenuEvent(QContextMenuEvent* event) {
    if (!Elided()) {
        QLabel::contextMenuEvent(event);
        return;
    }
    // The elided text stands for the value: copying gives the whole of it.
    QMenu menu(this);
    QObject::connect(menu.addAction(QStringLiteral("Копировать")), &QAction::triggered, this,
                     [this] { CopyValue(); });
    menu.exec(event->globalPos());
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool first =
        event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_Home;
    if (plain && first && selectedItems().isEmpty() && count() > 0) {
        // The focus made a row current without selecting it: the first step, or Home, selects
        // the first row.
        setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FormWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        KnownDecimalSeparator().reset();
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
        QWidget* widget = CreateControl(*control, window);
        if (!TakesFocus(control->kind))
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
        if (control.property(kResultProperty).toBool())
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

void End() {
    QCoreApplication::exit(0);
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

std::string_view RegionalDecimalSeparator() {
    std::optional<std::string>& separator = KnownDecimalSeparator();
    if (!separator)
        separator = QLocale().decimalPoint().toStdString();
    return *separator;
}

struct Application::Native {
    Native(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

Application::Application(int& argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fwrite(kNoDisplayMessage.data(), 1, kNoDisplayMessage.size(), stderr);
        std::exit(kExitNoDisplay);
    }
    KeepDBusFromAutolaunching();
    const QtMessageHandler previous = qInstallMessageHandler(EndWhereNoDisplay);
    {
        const RuntimeFolderStandIn stand_in;
        native_ = std::make_unique<Native>(argc, argv);
    }
    qInstallMessageHandler(previous);
    PrepareApplication();
}

Application::~Application() = default;

int Application::Run() {
    return QApplication::exec();
}

void PrepareApplication() {
    QApplication::setApplicationName(QStringLiteral("harmcalc"));
    QApplication::setApplicationVersion(QStringLiteral(HARMCALC_VERSION_TEXT));
    QAccessible::installFactory(ResultAccessibleFor);
    // Ties the running windows to the installed desktop entry (needed on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral(HARMCALC_APP_ID));

    // Title bars and task switchers use the small sizes; the installed desktop entry's icons
    // serve the large ones, and sending those to the window system costs start-up time.
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        icon.addPixmap(LoadPicture(QStringLiteral("icon-%1.png").arg(size)));
    }
    QApplication::setWindowIcon(icon);

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    // The calculator is a small Windows-era dialog; elsewhere its classic look keeps it so.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
        QApplication::setStyle(style);
    }
#endif

    // No free face has the metrics of the bitmap "MS Sans Serif"; Liberation Sans and Arimo have
    // Arial's, the nearest common face, so they come first, then Arial, then the platform's sans.
    QFont::insertSubstitutions(
        ToQString(kControlFontFamily),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
         QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
}

}  // namespace harmcalc::ui
