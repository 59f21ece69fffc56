#pragma once

#include <QWidget>

// The report frame: every printed list and form of the program runs through it.
class TFrame_Sys_Drucken_1 : public QWidget {
public:
    explicit TFrame_Sys_Drucken_1(QWidget* parent = nullptr);
};
