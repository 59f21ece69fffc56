#pragma once

// Plain routines the document screens share.

#include <QString>

// The numbered error message of the document functions.
void FehlermeldungAnzeigen(int nummer, const QString& hinweis);
void MeldungAnzeigen(const QString& text);
