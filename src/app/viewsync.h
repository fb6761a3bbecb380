#pragma once

#include <memory>

class QEvent;
class QObject;
class QScrollBar;
class QWidget;

namespace norvast {

class TextView;

// Whether input that reached one view is handed to the other view too: mouse presses,
// releases, double clicks and moves of every button, wheel turns in both directions, and key
// presses (auto-repeat included) that only move the caret, select or scroll: the arrows,
// Page Up/Down, Home and End, alone or with Shift or Ctrl. Typing, editing keys and edit
// shortcuts, key releases, input-method text, focus, hover and leave, the cursor shape and
// context-menu requests stay with their own view. Scroll-bar requests are not events; ViewSync
// takes them from the scroll bars' actions.
bool IsMirroredMessage(const QEvent& event);

// Keeps the two views moving together. Filters on each view, its viewport and its scroll bars
// let the view handle the user's input first and then hand a copy to the other view's own
// handling, past that view's filter: one input yields one handling in each view and never comes
// back. Afterwards the other view is put on the first line and horizontal offset of the view
// the input reached, as far as its own text reaches. What the program itself does to a view
// (loading, clearing, appending, reading) makes no input and stays in that view.
class ViewSync {
public:
    ViewSync(TextView& preFile, TextView& postFile);
    ~ViewSync();
    ViewSync(const ViewSync&) = delete;
    ViewSync& operator=(const ViewSync&) = delete;

    // The filters of rePreFile and of rePostFile, for the view and the objects inside it.
    bool PreFileWndProc(QObject* watched, QEvent* event);
    bool PostFileWndProc(QObject* watched, QEvent* event);

private:
    // The objects of one view where input arrives: keys at the view, mouse and wheel at the
    // viewport, wheel turns and requests at the scroll bars.
    struct ViewParts {
        TextView* view;
        QWidget* viewport;
        QScrollBar* verticalBar;
        QScrollBar* horizontalBar;
    };
    class Filter;

    static ViewParts partsOf(TextView& view);
    static QObject* counterpart(const ViewParts& own, const ViewParts& other, QObject* watched);

    std::unique_ptr<Filter> install(const ViewParts& own, const ViewParts& other,
                                    bool (ViewSync::*wndProc)(QObject*, QEvent*));
    bool relayInput(const ViewParts& own, const ViewParts& other, QObject* watched, QEvent* event);
    void relayScrollRequest(const ViewParts& ownView, const ViewParts& otherView, QScrollBar& own,
                            QScrollBar& other, int action);
    // Puts `view` on the first line and horizontal offset that `leader` shows.
    static void alignView(TextView& view, const TextView& leader);

    ViewParts preFile_;
    ViewParts postFile_;
    std::unique_ptr<Filter> preFileFilter_;
    std::unique_ptr<Filter> postFileFilter_;
    // Set while one input is being handled by both views: whatever reaches a filter meanwhile
    // is the copy or a consequence of the input (a wheel turn moving a scroll bar) and passes.
    bool relaying_ = false;
};

}  // namespace norvast
