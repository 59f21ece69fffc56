#pragma once

// The program's start: system font, splash window, start notice, the
// long-lived forms in their order, the event loop, and the end.

class QApplication;

// The forms and data modules of one run, created in their order and freed
// in the reverse order.
class ProgramForms {
public:
    ProgramForms() = default;
    ~ProgramForms();
    ProgramForms(const ProgramForms&) = delete;
    ProgramForms& operator=(const ProgramForms&) = delete;

    // Creates every form; false when the data module could not start (its
    // message has been shown). Forms created until then stay until free().
    bool create();
    // Shows the main window (its show handler runs); false when it closed
    // itself right away (second instance, failed database upgrade).
    bool show();
    void free();
};

// The main program on an existing application object; returns the exit code.
int ProgrammAusfuehren(QApplication& app);
