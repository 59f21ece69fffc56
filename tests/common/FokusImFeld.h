#pragma once

// After a message about what the user entered in a field: the keyboard
// focus is in that field and a line edit's text is selected, so that the
// next keys replace it.

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

inline ::testing::AssertionResult fokusImFeld(QWidget* feld)
{
    const auto name = [](const QWidget* w) {
        return w ? w->objectName().toStdString() + " (" + w->metaObject()->className() + ")" : std::string("keinem Feld");
    };
    QWidget* fokus = QApplication::focusWidget();
    if (!feld)
        return ::testing::AssertionFailure() << "kein Feld erwartet";
    if (fokus != feld)
        return ::testing::AssertionFailure() << "Fokus in " << name(fokus) << " statt in " << name(feld);
    if (const auto* zeile = qobject_cast<const QLineEdit*>(feld);
        zeile && !zeile->text().isEmpty() && zeile->selectedText() != zeile->text())
        return ::testing::AssertionFailure() << name(feld) << ": markiert ist \"" << zeile->selectedText().toStdString()
                                             << "\" von \"" << zeile->text().toStdString() << "\"";
    return ::testing::AssertionSuccess();
}
