#include "app/viewsync.h"

#include "widgets/textview.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include <functional>
#include <optional>

namespace norvast {
namespace {

bool isNavigationKey(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
    }
}

// Shift selects and Ctrl moves further; Alt and Meta combinations are commands, not movement.
bool isNavigationModifiers(Qt::KeyboardModifiers modifiers) {
    return (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier)) ==
           Qt::NoModifier;
}

// Keeps a view from taking edits while it handles a mouse copy: on X11 a middle-button release
// pastes the selection, and a copied drag could move text, which would edit the view the user
// is not working in. Selecting and placing the caret stay possible.
class EditLock {
public:
    explicit EditLock(TextView& view) : view_(view), flags_(view.textInteractionFlags()) {
        view_.setTextInteractionFlags(flags_ & ~Qt::TextEditable);
    }
    ~EditLock() { view_.setTextInteractionFlags(flags_); }
    EditLock(const EditLock&) = delete;
    EditLock& operator=(const EditLock&) = delete;

private:
    TextView& view_;
    Qt::TextInteractionFlags flags_;
};

// A scroll area handles its viewport's input in viewportEvent(), reached through a filter of
// its own that sits behind ours; this calls it directly.
struct ScrollAreaAccess : QAbstractScrollArea {
    static bool handleViewportEvent(QAbstractScrollArea& area, QEvent* event) {
        return (area.*(&ScrollAreaAccess::viewportEvent))(event);
    }
};

// Delivers `event` to the handling `target` has without our filter: for a viewport the view's
// own viewport handling, for anything else the object's event().
bool handleUnfiltered(TextView& view, QObject* target, QEvent* event) {
    if (target == view.viewport() && ScrollAreaAccess::handleViewportEvent(view, event))
        return true;
    return target->event(event);
}

// The same input as `event`, at the same place of `target`.
std::unique_ptr<QEvent> copyFor(const QEvent& event, const QWidget& target) {
    switch (event.type()) {
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(event);
            auto copy = std::make_unique<QKeyEvent>(
                key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                quint16(key.count()), key.device());
            copy->setTimestamp(key.timestamp());
            return copy;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto& mouse = static_cast<const QMouseEvent&>(event);
            const QPointF local = mouse.position();
            auto copy = std::make_unique<QMouseEvent>(
                mouse.type(), local, target.mapTo(target.window(), local),
                target.mapToGlobal(local), mouse.button(), mouse.buttons(), mouse.modifiers(),
                mouse.pointingDevice());
            copy->setTimestamp(mouse.timestamp());
            return copy;
        }
        case QEvent::Wheel: {
            const auto& wheel = static_cast<const QWheelEvent&>(event);
            const QPointF local = wheel.position();
            auto copy = std::make_unique<QWheelEvent>(
                local, target.mapToGlobal(local), wheel.pixelDelta(), wheel.angleDelta(),
                wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(), wheel.source(),
                wheel.pointingDevice());
            copy->setTimestamp(wheel.timestamp());
            return copy;
        }
        default:
            return nullptr;
    }
}

bool isMouseInput(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

}  // namespace

bool IsMirroredMessage(const QEvent& event) {
    switch (event.type()) {
        case QEvent::KeyPress: {
            const auto& key = static_cast<const QKeyEvent&>(event);
            return isNavigationKey(key.key()) && isNavigationModifiers(key.modifiers());
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            return true;
        default:
            return false;
    }
}

// An event filter that hands everything to one of the two view filters.
class ViewSync::Filter final : public QObject {
public:
    explicit Filter(std::function<bool(QObject*, QEvent*)> wndProc)
        : wndProc_(std::move(wndProc)) {}

    bool eventFilter(QObject* watched, QEvent* event) override { return wndProc_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> wndProc_;
};

ViewSync::ViewSync(TextView& preFile, TextView& postFile)
    : preFile_(partsOf(preFile)), postFile_(partsOf(postFile)) {
    preFileFilter_ = install(preFile_, postFile_, &ViewSync::PreFileWndProc);
    postFileFilter_ = install(postFile_, preFile_, &ViewSync::PostFileWndProc);
}

ViewSync::~ViewSync() = default;

ViewSync::ViewParts ViewSync::partsOf(TextView& view) {
    return {&view, view.viewport(), view.verticalScrollBar(), view.horizontalScrollBar()};
}

std::unique_ptr<ViewSync::Filter> ViewSync::install(const ViewParts& own, const ViewParts& other,
                                                    bool (ViewSync::*wndProc)(QObject*, QEvent*)) {
    auto filter = std::make_unique<Filter>([this, wndProc](QObject* watched, QEvent* event) {
        return (this->*wndProc)(watched, event);
    });
    for (QObject* part :
         {static_cast<QObject*>(own.view), static_cast<QObject*>(own.viewport),
          static_cast<QObject*>(own.verticalBar), static_cast<QObject*>(own.horizontalBar)})
        part->installEventFilter(filter.get());

    // Requests from the scroll bars (arrows, page areas, thumb) arrive as actions, not events.
    const std::pair<QScrollBar*, QScrollBar*> bars[] = {
        {own.verticalBar, other.verticalBar},
        {own.horizontalBar, other.horizontalBar},
    };
    for (const auto& [ownBar, otherBar] : bars) {
        QObject::connect(ownBar, &QAbstractSlider::actionTriggered, filter.get(),
                         [this, own, other, ownBar, otherBar](int action) {
                             relayScrollRequest(own, other, *ownBar, *otherBar, action);
                         });
    }
    return filter;
}

bool ViewSync::PreFileWndProc(QObject* watched, QEvent* event) {
    return relayInput(preFile_, postFile_, watched, event);
}

bool ViewSync::PostFileWndProc(QObject* watched, QEvent* event) {
    return relayInput(postFile_, preFile_, watched, event);
}

QObject* ViewSync::counterpart(const ViewParts& own, const ViewParts& other, QObject* watched) {
    if (watched == own.viewport)
        return other.viewport;
    if (watched == own.verticalBar)
        return other.verticalBar;
    if (watched == own.horizontalBar)
        return other.horizontalBar;
    return other.view;
}

bool ViewSync::relayInput(const ViewParts& own, const ViewParts& other, QObject* watched,
                          QEvent* event) {
    if (relaying_ || !IsMirroredMessage(*event))
        return false;
    // Keys arrive at the view, pointer input at the viewport, wheel turns also at the scroll
    // bars. Pointer input seen at the view came up from the viewport or lies on the frame.
    const QEvent::Type type = event->type();
    const bool arrivesHere =
        (watched == own.view && type == QEvent::KeyPress) ||
        (watched == own.viewport && type != QEvent::KeyPress) ||
        ((watched == own.verticalBar || watched == own.horizontalBar) && type == QEvent::Wheel);
    if (!arrivesHere)
        return false;

    const QScopedValueRollback relaying(relaying_, true);
    handleUnfiltered(*own.view, watched, event);

    auto* target = static_cast<QWidget*>(counterpart(own, other, watched));
    std::unique_ptr<QEvent> copy = copyFor(*event, *target);
    std::optional<EditLock> noEdits;
    if (isMouseInput(type))
        noEdits.emplace(*other.view);
    QCoreApplication::sendEvent(target, copy.get());
    noEdits.reset();
    alignView(*other.view, *own.view);
    // The event has had its own view's handling; the filters behind this one must not run it
    // again. Whether it was accepted stays the own view's answer.
    return true;
}

void ViewSync::relayScrollRequest(const ViewParts& ownView, const ViewParts& otherView,
                                  QScrollBar& own, QScrollBar& other, int action) {
    // Wheel turns and copies move scroll bars too; they are relayed as what they are.
    if (relaying_ || action == QAbstractSlider::SliderNoAction)
        return;
    const QScopedValueRollback relaying(relaying_, true);
    // The action is announced before the bar takes its new position; take it now, so that the
    // own view moves first.
    own.setValue(own.sliderPosition());
    if (action == QAbstractSlider::SliderMove)
        other.setSliderPosition(own.sliderPosition());  // the thumb asks for the same position
    else
        other.triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
    alignView(*otherView.view, *ownView.view);
}

void ViewSync::alignView(TextView& view, const TextView& leader) {
    // Each view carries out the input by its own measures: a caret that lands in a shorter
    // line scrolls its view less far sideways. The view the input reached leads.
    view.verticalScrollBar()->setValue(leader.verticalScrollBar()->value());
    view.horizontalScrollBar()->setValue(leader.horizontalScrollBar()->value());
}

}  // namespace norvast
