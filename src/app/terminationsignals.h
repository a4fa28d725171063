#pragma once

// Ending the session ends the program as the close box would.
//
// A desktop that ends its session with SIGTERM or SIGHUP (a logout, a session
// terminated from outside, a window manager without a session manager), and
// SIGINT from a terminal, close the main window exactly as its close box does:
// the placement and then the input values are saved, once, and the program
// exits with status 0. A second such signal while that close runs (a disk
// that hangs, an error box nobody answers) ends the process at once, with
// status 128 + the signal's number.
//
// The signal handler only writes the signal's number into a pipe; a
// QSocketNotifier on the pipe's other end does the closing on the
// user-interface thread. Install() first thing at start-up: a signal that
// comes while the window is still being made is acted on once the event loop
// runs.

#include <QObject>
#include <QPointer>
#include <QWidget>

class QSocketNotifier;

class TerminationSignals : public QObject
{
public:
    // Catches the signals from now on (once per process).
    static void Install();

    // Closes `window` on the first signal (installs the handlers when
    // Install() has not run yet).
    explicit TerminationSignals(QWidget *window, QObject *parent = nullptr);
    ~TerminationSignals() override;

private:
    void closeWindow();

    QPointer<QWidget> m_window;
    QSocketNotifier *m_notifier = nullptr;
};
