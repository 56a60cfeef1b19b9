// The controls of the Qt backend: each made from its layout, and the behaviour of each kind
// beyond Qt's own (Enter on a button, the caret's blink, a result's elision and copy, the first
// step in a list).

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "ui/qt/qt_internal.h"

namespace harmcalc::ui {

namespace qt {

namespace {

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

}  // namespace

void ResumeCaretBlink() {
    TheCaretBlink().Resume();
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
            QLabel* image = CreatePicture(layout.caption, form);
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

}  // namespace qt

using qt::kResultProperty;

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
            qt::ResumeCaretBlink();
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

}  // namespace harmcalc::ui
