/*
 * Gives ordinary controls a Press accessible action. SetPressAction attaches a PressHandler child
 * holding the role and callback, records it in a dynamic property, and installs an accessibility
 * factory once per process. When assistive technology later asks for the control's interface, the
 * factory finds the handler through that property and builds a PressAccessible, which runs the
 * callback on Press and, for a line edit, serves its text, cursor and selection. Announcer emits
 * alerted and then raises an Alert event for the object.
 */
#include "AccessibleControls.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QObject>
#include <QVariant>

namespace {
// The dynamic property through which SetPressAction stores a control's handler and handlerOf finds
// it again.
constexpr char kPressProperty[] = "brimwellPress";

// Holds the press of one control; a child of the control, it goes with it.
class PressHandler : public QObject {
public:
    PressHandler(QWidget *control, QAccessible::Role role, std::function<void()> press)
        : QObject(control), mRole(role), mfnPress(std::move(press))
    {
    }
    QAccessible::Role mRole;
    std::function<void()> mfnPress;
};

PressHandler *handlerOf(const QObject *o)
{
    // Null when the property is absent or holds some other object, so the factory leaves such
    // controls to Qt's default interface.
    return dynamic_cast<PressHandler *>(o->property(kPressProperty).value<QObject *>());
}

// The control with the Press action first among its actions. A text box also
// gives its text, cursor and selection, as the reader needs to read it.
class PressAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    PressAccessible(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) { }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The text interface is offered only when the widget is a QLineEdit; every other interface
        // type, and every non-edit control, is answered by the base class.
        if (t == QAccessible::TextInterface && edit())
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            if (const QLineEdit *e = edit())
                return e->text();
            // A control that is not a line edit reports its "text" property, which is empty when
            // the widget has none.
            return widget()->property("text").toString();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        if (const QLineEdit *e = edit()) {
            // The reader may type only when the edit is not read-only, but its text can always be
            // selected.
            st.editable = !e->isReadOnly();
            st.selectableText = true;
        }
        return st;
    }

    QStringList actionNames() const override
    {
        // The base class's own actions follow Press, so they stay available.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == pressAction()) {
            // Press never reaches the base class; a handler without a callback makes it do
            // nothing.
            if (PressHandler *h = handlerOf(widget()); h && h->mfnPress)
                h->mfnPress();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString &action) const override
    {
        // These keys are only reported to the reader; this class binds no keys itself.
        if (action == pressAction())
            return {QStringLiteral("Space"), QStringLiteral("Return"), QStringLiteral("Alt+Down")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

    // ---- The text of a text box ----
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const QLineEdit *e = edit();
        // A line edit has at most one selection, so any other index, or no selected text, reports
        // the empty range 0 to 0.
        if (selectionIndex == 0 && e && e->hasSelectedText()) {
            *startOffset = e->selectionStart();
            *endOffset = e->selectionEnd();
        }
    }
    int selectionCount() const override { return edit() && edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        // Adding a selection replaces the current one, as a line edit holds only one.
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int) override
    {
        if (QLineEdit *e = edit())
            e->deselect();
    }
    void setSelection(int, int startOffset, int endOffset) override
    {
        // The end offset becomes a length for QLineEdit: start 2 and end 5 select 3 characters.
        if (QLineEdit *e = edit())
            e->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit() ? edit()->cursorPosition() : 0; }
    void setCursorPosition(int position) override
    {
        if (QLineEdit *e = edit())
            e->setCursorPosition(position);
    }
    QString text(int startOffset, int endOffset) const override
    {
        const QString t = edit() ? edit()->text() : QString();
        // A negative start, an end before the start, or a start past the text gives an empty
        // string; an end past the text is clipped by mid, so "abc" with 1 and 10 gives "bc".
        if (startOffset < 0 || endOffset < startOffset || startOffset > t.size())
            return QString();
        return t.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return edit() ? int(edit()->text().size()) : 0; }
    // Every character reports the whole control's rectangle.
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint &point) const override
    {
        QLineEdit *e = edit();
        // The point arrives in screen coordinates and is mapped into the edit first; -1 when the
        // control is no line edit.
        return e ? e->cursorPositionAt(e->mapFromGlobal(point)) : -1;
    }
    void scrollToSubstring(int, int) override { }
    // No text attributes are reported; the attribute range collapses to the asked offset.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    QLineEdit *edit() const { return qobject_cast<QLineEdit *>(widget()); }
};

QAccessibleInterface *pressFactory(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    // Only a control with a handler gets this interface; null lets Qt build its usual one.
    if (PressHandler *h = handlerOf(w))
        return new PressAccessible(w, h->mRole);
    return nullptr;
}
} // namespace

void SetPressAction(QWidget *control, QAccessible::Role role, std::function<void()> press)
{
    if (!control)
        return;
    // The static initialiser installs the factory on the first call only, whichever control comes
    // first.
    static const bool installed = [] {
        QAccessible::installFactory(pressFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // The handler is a child of the control, so it is deleted with it; calling again adds a new
    // handler, and the property then points to the newest one.
    auto *h = new PressHandler(control, role, std::move(press));
    control->setProperty(kPressProperty, QVariant::fromValue(static_cast<QObject *>(h)));
    // An interface made for the control before (a name given to it makes one)
    // goes, so the next one asked for has the action.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(control))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void Announcer::announceAlert(QObject *object)
{
    if (!object)
        return;
    // The signal goes out before the accessibility event and whether or not assistive technology
    // is listening.
    emit alerted(object);
    QAccessibleEvent alert(object, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
