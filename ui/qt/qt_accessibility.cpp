// Accessibility of the Qt backend: a result label reads as the value it shows.

#include <QAccessibleWidget>

#include "ui/qt/qt_internal.h"

namespace harmcalc::ui::qt {

namespace {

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

}  // namespace

QAccessibleInterface* ResultAccessibleFor(const QString&, QObject* object) {
    auto* label = dynamic_cast<Label*>(object);
    if (label == nullptr || !label->property(kResultProperty).toBool())
        return nullptr;
    return new ResultAccessible(*label);
}

}  // namespace harmcalc::ui::qt
