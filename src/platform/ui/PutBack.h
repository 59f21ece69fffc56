#pragma once

// A user action that stops with an error leaves the screen as it found it,
// so that no tab, marked row, pressed button, option, date field or page
// names or shows anything else than the page below it.
//
// How it works
// - Every user action has a root. The application object opens one for
//   every event it delivers (a click, a key, a tab or a list row chosen),
//   also for an event delivered inside another action's nested event loop
//   (the buttons of a question it asks), so that such an inner action ends
//   at its own root; a mouse button's press and release are one click.
//   runAsUserAction opens one where code starts an action without an event
//   (tests, a step that reports its error and goes on). Only the program's
//   own thread has user actions: an event delivered on another thread (Qt's
//   network thread, a helper) passes untouched, and each thread has a chain
//   of guards of its own.
// - While a root or a guard is in force, whatever changes what the screen
//   shows records how to put its change back (see "What records itself").
// - An error that leaves a guard's scope puts back what that guard recorded,
//   the last change first. An error that ends the action is reported by
//   reportError (Application.h), which first puts back everything the
//   action recorded: every guard in force, from the innermost up to the
//   action's root.
// - An action that the user calls off (No to a question whether to go on)
//   stops with ActionCancelled: it is put back in the same way, and no
//   message follows.
// - A guard or root whose scope ends normally hands its steps on to the
//   guard around it: if the outer action stops with an error later, it puts
//   them back as well. The steps of an action that ends normally are dropped.
//
// Rules for the screens
// 1. A handler of a user signal is connected with onUserClick or
//    onUserSignal. The first handler of an action ends its error there
//    (reportError): nothing unwinds through Qt's own code, which is built
//    without exceptions. A handler set off by another handler (a click made
//    by code) keeps its error for that one: clickAsUser(button), or
//    throwPendingError() after the code that set it off, lets it travel on
//    from there; else the first handler ends the action with it.
// 2. A handler throws (AppError) and does not catch an error to show it
//    itself; where it must go on after a failed step, it runs that step with
//    runAsUserAction, which puts back only what the step recorded.
// 3. A program-wide variable that a handler sets before it loads is kept
//    first: PutBackOnError::keep(AktKstID).
// 4. Anything else on screen that a handler changes and no component records
//    (a label's text, a field's text): recordShown({...}) before the change,
//    or record() with the step that puts it back.
// 5. A handler needs no guard of its own; a guard (const PutBackOnError g;)
//    is for code that catches an error and goes on, so that what the failed
//    part changed goes back before it goes on, and for a step that code
//    outside any action calls (a routine code, a test calling a handler).
// 6. A test drives a control as the user does: a mouse press and release
//    through the window, keys to the field with the focus
//    (tests/common/AlsNutzer.h), each event a user action of its own, as in
//    the program; with the data file locked (FremdeSperre) it then compares
//    every marker and list with what it was, and clicks again once the lock
//    is gone.
// 7. A message or error about what the user entered in a field names the
//    field (showMessageFor, AppError(text, field)): after the put-back and
//    the message the focus is there; the put-back does not take it away.
//
// What records itself (Controls.h, GridView.h, Unit_Tools.h, the shell)
// - every screen component shown or hidden (frames, rectangles, texts,
//   buttons, fields, grids, lists, tab pages ...);
// - a button, radio button or check box checked or unchecked, with the
//   others of its exclusive group;
// - the chosen entry of a combo box and the date of a date field (a change
//   made while their signals are blocked is not seen);
// - the rows of a string grid, a grid view or a list view when they are
//   cleared, resized or filled again (once per action: the state before
//   it), and their marked row, recorded before any handler of the view runs;
//   what Qt does in the view after a refusal in the same press or key (the
//   row pressed highlighted) is undone, and the release of a refused press
//   is no click; code that writes into a string grid's rows in place
//   (setItem, an item's setText) calls rowsAboutToChange() first, as
//   setCells and FillGrid do;
// - the text the program sets in a field (TEdit::setText); what the user
//   types is his and stays, also what he typed while a refused action
//   waited (it reaches its field before the put-back, Application.cpp);
// - the active tab of a tab control, the drawer opened or closed, the panel
//   shown over the window, the report frame's place and the preview's report;
// - a dataset's insert or edit state and the row under it (Dataset.h), as
//   long as no row was written and the query not read again;
// - the keyboard focus, recorded before a widget loses it (so that an error
//   of a field's leaving handler gives it back too), and the focus ring of
//   the button clicked.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

class QAbstractButton;
class QTableWidget;
class QWidget;

class PutBackOnError {
public:
    PutBackOnError();
    ~PutBackOnError();
    PutBackOnError(const PutBackOnError&) = delete;
    PutBackOnError& operator=(const PutBackOnError&) = delete;

    // How to put back a change that is made now; nothing is kept without a
    // guard in force, nor while steps are being put back.
    static void record(std::function<void()> putBack);
    // Whether a change made now would be kept to put back.
    static bool recording();
    // Whether steps are being put back now: handlers that a change of the
    // screen would run stay still.
    static bool puttingBack();
    // Records the variable's value now, to be set again.
    template <class T>
    static void keep(T& variable)
    {
        if (recording())
            record([&variable, wert = variable] { variable = wert; });
    }
    // For a widget whose own flag "shown" is about to become `visible`: how
    // to give it back the flag it has now (called before the change).
    static void recordVisibility(QWidget* w, bool visible);
    // For the widget that is about to lose the keyboard focus: how to give
    // it back (the application object calls it for every such widget).
    static void recordFocusLeaving(QWidget* w);
    // Records what the widgets show now: shown or hidden, enabled, checked,
    // date, caption and a table's rows, as far as each has them.
    static void recordShown(const QList<QWidget*>& widgets);
    // For a button whose check mark was `checked` until now: how to give it
    // back, with the others of its exclusive group.
    static void recordChecked(QAbstractButton* button, bool checked);
    // For a table whose rows are about to change: how to give it back its
    // rows, headings and marked row.
    static void recordRows(QTableWidget* table);

    // Puts back what the action under way recorded: every guard in force,
    // from the innermost up to the action's root (reportError does this).
    static void putBackAction();
    // A number that names the innermost guard in force (0: none) and changes
    // once it has put back its steps. A component that records a whole state
    // once (a table's rows) compares it with the number of its last record:
    // the guard that holds that record puts it back, or hands it on to the
    // guard around it. So code that changes a list between the events that
    // processEvents lets through keeps one record, not one per event.
    static quint64 stamp();
    // How many actions were put back so far (a number that grows with each):
    // code that Qt runs around a handler tells by it whether the handler's
    // action was refused.
    static quint64 actionsPutBack();

protected:
    struct Root {};
    explicit PutBackOnError(Root);

private:
    void putBack();

    int m_uncaught;
    PutBackOnError* m_outer;
    std::vector<std::function<void()>> m_steps;
    quint64 m_stamp;
    bool m_root = false;
    bool m_handler = false; // a root whose first handler runs

    // The error of a handler run by another handler, for that one.
    std::exception_ptr m_pending;

    // A handler run as the first of the root's action: its error, or the
    // first error of a handler it set off, is reported here.
    static bool firstHandler(PutBackOnError* root, const std::function<void()>& handler);
    // A handler set off by another one (a click made by code): its error
    // waits in the root, for the code that set it off or the first handler.
    static bool innerHandler(PutBackOnError* root, const std::function<void()>& handler);
    // The root of the action under way; none outside any.
    static PutBackOnError* innermostRoot();

    friend class UserAction;
    friend bool runAsUserAction(const std::function<void()>& action);
    friend bool runUserHandler(const std::function<void()>& handler);
    friend void throwPendingError();
};

// The root of a user action (see above).
class UserAction : public PutBackOnError {
public:
    enum class Kind {
        Own,         // an action of its own, wherever it starts
        Event,       // an event delivered; inside Qt's delivery of another
                     // event (before any handler ran) it is part of that one
        ClickBegins, // the press of a mouse button: its changes wait for the release
        ClickEnds,   // the release: the press's changes go back with its error
    };
    explicit UserAction(Kind kind = Kind::Own);
    ~UserAction();

private:
    Kind m_kind;
};

// Stops the user action under way because the user called it off: what it
// changed on screen is put back as for an error, and reportError shows no
// message, since the user's answer was the last word.
class ActionCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "action cancelled by the user"; }
};

// Runs the code outside the actions under way, as if none were: what it
// changes on screen is not theirs to put back (the user's own typing that
// comes in while an action is refused).
void runApartFromActions(const std::function<void()>& code);

// Inside runApartFromActions: runs the code in the actions it set aside, as
// if outside it (the put-back of the refused action once the typing it
// waited for is in).
void runInActionsSetAside(const std::function<void()>& code);

// Runs the code as a user action of its own: an error that leaves it is
// reported (reportError), after what it recorded is put back. False when it
// stopped with an error.
bool runAsUserAction(const std::function<void()>& action);

// Runs each step on its own, whatever the others do (the work that waits for
// a commit that has happened): what a step that fails changed on screen goes
// back, and only that. The errors are reported once every step has run, each
// as an action of its own, so that nothing of the action under way is put
// back and it goes on. Off the program's thread, where no user is told, the
// first error is thrown on once every step has run.
void runEachOnItsOwn(const std::vector<std::function<void()>>& steps);

// Runs the handler of a user signal: as the action's first handler it ends
// an error here, like runAsUserAction. Run by another handler (a click made
// by code), it keeps the error for that one: throwPendingError throws it on
// where the click was made, else the first handler reports it when it ends
// and the action is put back. An error never unwinds through Qt's code that
// lies between the two. False when it stopped with an error.
bool runUserHandler(const std::function<void()>& handler);

// Throws on the error that a handler set off by the code just run (a click,
// a tab or a row set by code) stopped with; nothing without one.
void throwPendingError();

// Clicks the button from code inside a handler: an error of its handler
// stops the calling handler here, as if the handler had been called.
void clickAsUser(QAbstractButton* button);

namespace put_back_detail {
// Calls the handler with the signal's arguments, or without them where it
// takes none. A template of its own, so that both calls depend on its
// parameters and the one not taken is never compiled: written in the
// connected lambda, handler() would depend on nothing of the lambda, and
// clang rejects it there for a handler that takes arguments.
template <class Handler, class... Args>
void callUserHandler(const Handler& handler, Args&... args)
{
    if constexpr (std::is_invocable_v<const Handler&, Args&...>)
        handler(args...);
    else
        handler();
}
} // namespace put_back_detail

// Connects the handler to a signal the user sets off (rule 1 above). The
// handler takes the signal's arguments or none.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection onUserSignal(Sender* sender, Signal signal, const QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler = std::move(handler)](auto... args) {
        runUserHandler([&] { put_back_detail::callUserHandler(handler, args...); });
    });
}

// onUserSignal for the click of a button.
QMetaObject::Connection onUserClick(QAbstractButton* button, const QObject* context, std::function<void()> handler);
