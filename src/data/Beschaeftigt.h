#pragma once

// The busy indication (routine codes 10001 and 10000) for the length of an
// action, ended however the action ends (also when it stops with an error
// message). Spans nest: an action that calls another keeps the page until
// its own end, not only until the end of the inner one.

#include <QtGlobal>

class Beschaeftigt {
public:
    Beschaeftigt();
    ~Beschaeftigt();
    Beschaeftigt(const Beschaeftigt&) = delete;
    Beschaeftigt& operator=(const Beschaeftigt&) = delete;

    // Ends the span before its scope ends (before a message, a dialog or the
    // next screen that the page must not cover); a second call does nothing.
    void beenden();

    // For the handler of an action that stopped with an error: the page goes
    // whatever spans are still open, and those end without effect.
    static void alleBeenden();

private:
    quint64 m_runde;
    bool m_offen = true;
};
