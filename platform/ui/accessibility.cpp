// Accessibility beyond Qt's own: the role of a plain widget, and scroll bars that read a
// figure of their own rather than their position.
#include "ui/accessibility.h"

#include <QAbstractSlider>
#include <QAccessibleWidget>
#include <QVariant>

namespace kelvo::ui {

namespace {

// Gives screen readers a role or a scale that Qt would not report for a widget. The setters leave
// a mark on the widget, a property for a role and a named child for a scale, and then drop the
// interface Qt has cached. The next query reaches Factory, which reads the mark and builds the
// matching interface. Marking must come before dropping, or a query in between would cache the old
// answer again.
constexpr const char* kRoleProperty = "kelvoAccessibleRole";
constexpr const char* kScaleName = "kelvoAccessibleScale";

// Carries a bar's scale; a child of the bar, so it goes when the bar goes.
class ScaleHolder : public QObject {
public:
    ScaleHolder(QAbstractSlider* bar, AccessibleScale scale)
        : QObject(bar), scale(std::move(scale)) {
        setObjectName(QString::fromLatin1(kScaleName));
    }
    AccessibleScale scale;
};

// Null when the object has no scale; the cast also rejects a child of another class that happens
// to bear the name.
ScaleHolder* HolderOf(QObject* object) {
    // Found by name: without a meta-object of its own, a holder is a QObject to findChild.
    return dynamic_cast<ScaleHolder*>(
        object->findChild<QObject*>(QString::fromLatin1(kScaleName), Qt::FindDirectChildrenOnly));
}

// Reports a bar's AccessibleScale in place of its slider position. It looks the scale up for each
// question instead of keeping a pointer, because SetAccessibleScale may replace the holder.
class AccessibleScaleBar : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleScaleBar(QAbstractSlider* bar)
        : QAccessibleWidget(bar, QAccessible::ScrollBar) {}

    // Qt finds the value interface through this call. The static_cast matters: with two base
    // classes, the value part lies at another address than the object itself.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Readers that ask for the value as text get the scale's figure too; without a scale the text
    // is empty.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return currentValue().toString();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override {
        return ask([](auto& s) { return s.value(); });
    }
    void setCurrentValue(const QVariant& value) override {
        if (const AccessibleScale* s = scale())
            s->setValue(value.toDouble());
    }
    QVariant maximumValue() const override {
        return ask([](auto& s) { return s.maximum(); });
    }
    QVariant minimumValue() const override {
        return ask([](auto& s) { return s.minimum(); });
    }
    QVariant minimumStepSize() const override {
        return ask([](auto& s) { return s.step; });
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // A disabled bar does not offer the two actions.
        if (widget()->isEnabled())
            names << increaseAction() << decreaseAction();
        return names;
    }
    // Without a scale, even increase and decrease go to the base class.
    void doAction(const QString& name) override {
        const AccessibleScale* s = scale();
        if (s && name == increaseAction())
            s->stepBy(+1);
        else if (s && name == decreaseAction())
            s->stepBy(-1);
        else
            QAccessibleWidget::doAction(name);
    }

private:
    // None while the bar is being taken down, its children already gone.
    const AccessibleScale* scale() const {
        const ScaleHolder* holder = HolderOf(object());
        return holder ? &holder->scale : nullptr;
    }
    // Puts one question to the scale and wraps the answer; an invalid QVariant stands for "no
    // scale".
    template <class Ask> QVariant ask(Ask question) const {
        const AccessibleScale* s = scale();
        return s ? QVariant(question(*s)) : QVariant();
    }
};

// Returning null leaves the object to Qt's other factories. The scale is checked before the role,
// so a bar given both is served by its scale.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (auto* bar = qobject_cast<QAbstractSlider*>(widget); bar && HolderOf(bar))
        return new AccessibleScaleBar(bar);
    const QVariant role = widget->property(kRoleProperty);
    if (role.isValid())
        return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
    return nullptr;
}

// The static's initialiser runs once, so repeated calls from the setters do not register the
// factory again.
void InstallFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

} // namespace

// The query creates an interface if none exists yet, and deleting it by its id clears it from Qt's
// cache. Pointers to the old interface are invalid afterwards.
void RenewAccessibleInterface(QObject* object) {
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
    InstallFactory();
    widget->setProperty(kRoleProperty, static_cast<int>(role));
    RenewAccessibleInterface(widget);
}

// The callbacks are called without a check, so each must be set: an empty std::function throws
// when called.
void SetAccessibleScale(QAbstractSlider* bar, AccessibleScale scale) {
    InstallFactory();
    // The old holder goes first, since two children of the same name would leave HolderOf free to
    // find the outdated one. Deleting null is harmless on the first call.
    delete HolderOf(bar);
    new ScaleHolder(bar, std::move(scale));
    RenewAccessibleInterface(bar);
}

} // namespace kelvo::ui
