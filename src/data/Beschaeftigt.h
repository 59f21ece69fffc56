#pragma once

// The busy indication for the length of an action, ended however the action
// ends (also when it stops with an error message).

#include "data/Unit_DataCon.h"

class Beschaeftigt {
public:
    Beschaeftigt() { Form_DataCon->CallSubroutine(10001); }
    ~Beschaeftigt()
    {
        try {
            Form_DataCon->CallSubroutine(10000);
        } catch (...) {
            // Hiding an indicator cannot fail in a way worth reporting.
        }
    }
    Beschaeftigt(const Beschaeftigt&) = delete;
    Beschaeftigt& operator=(const Beschaeftigt&) = delete;
};
