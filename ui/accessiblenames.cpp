#include "ui/accessiblenames.h"

#include "ui/journalwindow.h"
#include "ui/shownaccessibletable.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui::a11y {

namespace {

template <typename T = QWidget> T *child(QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

// Qt announces every name set, changed or not, and a bookmaker window is refilled figure by figure.
void setName(QWidget *control, const QString &accessibleName)
{
    if (control && control->accessibleName() != accessibleName)
        control->setAccessibleName(accessibleName);
}

// Tab visits the named controls in this order; missing ones are left out.
void tabOrder(QWidget &window, std::initializer_list<const char *> names)
{
    QWidget *previous = nullptr;
    for (const char *objectName : names) {
        QWidget *control = child(window, objectName);
        if (!control)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

} // namespace

QString withFigure(const QString &purpose, const QString &figure)
{
    const QString shown = figure.trimmed();
    if (shown.isEmpty() || shown == u"-")
        return purpose;
    return purpose + QStringLiteral(": ") + shown;
}

void nameFigure(QWidget *label, const QString &purpose, const QString &figure)
{
    setName(label, withFigure(purpose, figure));
}

void nameEditorParts(QWidget &window)
{
    // A combo box's list and an editable one's field, and a date field's text, are reached on their own: they
    // take the name of the control they belong to.
    const QList<QComboBox *> combos = window.findChildren<QComboBox *>();
    for (QComboBox *combo : combos) {
        setName(combo->view(), combo->accessibleName());
        if (combo->lineEdit())
            setName(combo->lineEdit(), combo->accessibleName());
    }
    const QList<QAbstractSpinBox *> spinBoxes = window.findChildren<QAbstractSpinBox *>();
    for (QAbstractSpinBox *spinBox : spinBoxes) {
        if (auto *field = spinBox->findChild<QLineEdit *>())
            setName(field, spinBox->accessibleName());
    }
}

void nameJournalWindow(QWidget &window)
{
    presentAsWindow(window);
    nameEditorParts(window);
    // As laid out: the filter bar, the list, the totals beside it, then the buttons under them.
    namespace names = journalwindow;
    tabOrder(window,
             {names::dateRange.data(), names::from.data(), names::to.data(), names::bookmaker.data(),
              names::state.data(), names::trades.data(), names::bookmakerTotals.data(), names::monthTotals.data(),
              names::settle.data(), names::markPlaced.data(), names::markRejected.data(), names::replan.data(),
              names::voidLeg.data(), names::editLeg.data(), names::deleteTrade.data(), names::undoDelete.data(),
              names::exportCsv.data(), names::backUp.data()});
}

void replaceFace(QWidget &widget, QAccessibleInterface *face)
{
    // Qt's widget factory answers for its own classes before any factory of ours is asked, so the face is
    // swapped in the cache, where every query looks first; it goes with the widget.
    if (QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(&widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    QAccessible::registerAccessibleInterface(face);
}

void exposeShownColumnsOnly(QTableView &view)
{
    if (dynamic_cast<ShownColumnsTable *>(QAccessible::queryAccessibleInterface(&view)))
        return;
    replaceFace(view, new ShownColumnsTable(&view));
}

namespace {

const char *const WindowProperty = "velmoraReadsAsWindow";

// Answers for the program's own window classes, which Qt's widget factory does not know by name and would
// read as a plain QWidget's nameless filler. Asked by class name from the most derived one up, so a window
// asked for while a base class was being built is asked again, and answered again, as the finished class.
QAccessibleInterface *windowFace(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->property(WindowProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

// Qt leaves popups out of the application's children, so a screen reader walking the tree never finds an open
// menu (the grid's context menu), only hears its entries as the focus moves. This face lists a popup as a
// child of the application while it is shown.
class ApplicationFace final : public QAccessibleApplication
{
public:
    int childCount() const override { return int(roots().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> all = roots();
        return index >= 0 && index < all.size() ? all.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(roots().indexOf(const_cast<QAccessibleInterface *>(child))) : -1;
    }

private:
    static QList<QAccessibleInterface *> roots()
    {
        QList<QAccessibleInterface *> all;
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows) {
            if (window->type() == Qt::Desktop || (window->type() == Qt::Popup && !window->isVisible()))
                continue;
            if (QAccessibleInterface *root = window->accessibleRoot(); root && root->object())
                all.append(root);
        }
        return all;
    }
};

QAccessibleInterface *applicationFace(const QString &, QObject *object)
{
    return object && object == QCoreApplication::instance() ? new ApplicationFace : nullptr;
}

} // namespace

void presentAsWindow(QWidget &window)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&windowFace);
        QAccessible::installFactory(&applicationFace);
        // The application's face may be made already (a screen reader asks for it at once): made again, ours.
        if (QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
            existing && !dynamic_cast<ApplicationFace *>(existing)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
            QAccessible::queryAccessibleInterface(QCoreApplication::instance());
        }
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // A screen reader announces windows (frames) by their title; a plain QWidget reads as a filler. Dialogs
    // read as dialogs already.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&window);
    if (face && face->role() == QAccessible::Client) {
        window.setProperty(WindowProperty, true);
        replaceFace(window, new QAccessibleWidget(&window, QAccessible::Window));
    }
    // Plain QFrames read as frames, that is as windows: the panels only group what they hold, the rules divide.
    const QList<QFrame *> frames = window.findChildren<QFrame *>();
    for (QFrame *frame : frames) {
        if (frame->metaObject() != &QFrame::staticMetaObject)
            continue;
        const bool rule = frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine;
        const QAccessible::Role role = rule ? QAccessible::Separator : QAccessible::Grouping;
        QAccessibleInterface *frameFace = QAccessible::queryAccessibleInterface(frame);
        if (!frameFace || frameFace->role() != role)
            replaceFace(*frame, new QAccessibleWidget(frame, role));
    }
}

void tellAtField(QWidget *message, QWidget *field)
{
    const auto focusField = [field] {
        field->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->selectAll();
    };
    if (!QAccessible::isActive() || !message->isVisible() || message->window() != field->window()) {
        focusField();
        return;
    }
    message->setFocusPolicy(Qt::ClickFocus); // only for the moment it holds the focus
    message->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(400, field, [focusField, message = QPointer<QWidget>(message)] {
        if (message)
            message->setFocusPolicy(Qt::NoFocus);
        focusField();
    });
}

} // namespace ui::a11y
